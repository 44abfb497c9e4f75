/*
 * Turns a touch by a body tagged "Player" into an item on a pile. OnTriggerEnter raises the stack
 * limit, tests it, finds the Stack_Controller that is to receive the item and hands it this
 * object's transform through AddStack. Limit and count come from Stack_Controller::instance, while
 * the receiver is looked up from the touching body and may be another controller. Awake records
 * the first child's rotation beforehand because the pickUp branch puts it back.
 */
#include "game/player/Collectables.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/player/Stack_Controller.h"

void CollectableBase::Reflect(engine::Reflector& r) {
  r.Field("type", type);
  r.Field("cashPrice", cashPrice);
}

void Collectables::Reflect(engine::Reflector& r) {
  r.Field("collectableType", collectableType);
  r.Field("pickUp", pickUp);
  r.Field("addMax", addMax);
  r.Field("inStack", inStack);
  r.Field("player", player);
  r.Field("initialRot", initialRot);
}

void Collectables::Awake() {
  if (const engine::Transform* look = transform()->GetChild(0)) initialRot = look->localRotation();
}

bool Collectables::OnPile(const Stack_Controller& receiver) const {
  for (const Helper::StackData& stack : receiver.stackData)
    if (std::find(stack.items.begin(), stack.items.end(), engine::Ref<engine::GameObject>(gameObject())) !=
        stack.items.end())
      return true;
  return false;
}

void Collectables::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  Stack_Controller* global = Stack_Controller::instance.get();
  if (!global) {
    engine::Log::Error("Collectables on " + gameObject()->Path() +
                       ": there is no Stack_Controller to raise the limit of");
    return;
  }
  // Raised before the limit is tested, so a first touch makes its own room: at stackCount 5 and
  // maxStack 5 the limit becomes 6 and the item passes. addMax keeps later touches from raising it
  // again.
  if (!addMax) {
    global->maxStack += 1;
    addMax = true;
  }
  if (global->stackCount >= global->maxStack) return;

  engine::GameObject* body = other.gameObject();
  Stack_Controller* receiver = nullptr;
  if (pickUp) {
    const engine::Transform* parent = body->transform()->parent();
    const engine::Transform* first = parent ? parent->GetChild(0) : nullptr;
    const engine::Transform* seat = first ? first->GetChild(0) : nullptr;
    receiver = seat ? seat->gameObject()->GetComponent<Stack_Controller>() : nullptr;
    // Ended before the recorded rotation goes back on, so the tween cannot move the item after
    // that.
    world()->tweens().Kill(gameObject());  // the idle motion
    if (engine::Transform* look = transform()->GetChild(0)) look->SetLocalRotation(initialRot);
  } else {
    receiver = body->GetComponent<Stack_Controller>();
    if (!receiver) receiver = body->GetComponentInParent<Stack_Controller>();
  }
  if (!receiver) {
    engine::Log::Error("Collectables on " + gameObject()->Path() + ": " + body->Path() +
                       " carries no Stack_Controller");
    return;
  }
  // Walking into a pickup that already lies on the pile again must not stack it twice.
  if (OnPile(*receiver)) return;
  player = receiver;
  receiver->AddStack(transform());
}
