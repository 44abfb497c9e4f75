/*
 * Translates the stick, the running boosts and the carried pile into animator parameters.
 * UpdateAnimator and CheckPlayerCarryItems both get their target from animator(), which can fetch
 * it before Start has run, and both leave the parameters alone when there is none. Boost flags are
 * read from the PlayerIAP on the same object at each call.
 */
#include "game/player/PlayerAnimations.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/player/PlayerIAP.h"
#include "game/player/Stack_Controller.h"

void PlayerAnimations::Reflect(engine::Reflector& r) {
  r.Field("_useAnotherAnimator", _useAnotherAnimator);
  r.Field("_animator", _animator);
  r.Field("controller", controller);
}

void PlayerAnimations::Start() {
  if (!_useAnotherAnimator) _animator = GetComponent<engine::Animator>();
}

engine::Animator* PlayerAnimations::animator() {
  // Asked before Start (a station's first transfer in the same frame): take it now.
  if (!_animator && !_useAnotherAnimator && !started()) _animator = GetComponent<engine::Animator>();
  engine::Animator* a = _animator.Get();
  // Logged once per component, since a missing animator would otherwise be reported on every call.
  if (!a && !reportedNoAnimator_) {
    engine::Log::Error("PlayerAnimations on " + gameObject()->Path() +
                       (_useAnotherAnimator ? ": _animator is not set" : ": no Animator on the object"));
    reportedNoAnimator_ = true;
  }
  return a;
}

void PlayerAnimations::UpdateAnimator(float speedMultiplier) {
  engine::Animator* a = animator();
  if (!a) return;
  const PlayerIAP* boosts = GetComponent<PlayerIAP>();
  const bool deflected = speedMultiplier > 0.0f;
  a->SetFloat("MoveSpeed", boosts && boosts->isMovingItemActive ? 0.5f : 1.0f);
  if (boosts && boosts->isRiderActive) {
    // Riding: the ride shows the motion; "Run" keeps whatever it was.
    a->SetBool("Segway", deflected);
  } else {
    // Cleared on every call without the rider, so the first call after a ride ends it and brings
    // "Run" up to date.
    a->SetBool("Segway", false);
    a->SetBool("Run", deflected);
  }
}

void PlayerAnimations::CheckPlayerCarryItems() {
  // Refreshed before the animator check, so the field is current even without an animator.
  controller = GetComponent<Stack_Controller>();
  engine::Animator* a = animator();
  if (!a) return;
  const Stack_Controller* stack = controller.Get();
  if (!stack) engine::Log::Error("PlayerAnimations on " + gameObject()->Path() + ": no Stack_Controller on the object");
  // A switch, not an amount: 1 item and 7 items both give 1. Without a controller it falls to 0.
  a->SetFloat("Carry", stack && stack->CarriedCount() >= 1 ? 1.0f : 0.0f);
}
