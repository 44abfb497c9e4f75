/*
 * Places an arrow a set distance from the player in the direction of a target, turns it towards
 * the target, and runs a list of configured calls on arrival. Start finds the player unless it is
 * set manually; Update waits until both target and player exist, then runs FollowTarget and, when
 * the player is close enough, ReachTarget. RunCall makes each configured call by looking up the
 * operation by name and finding a component of that type on the call's target.
 */
#include "game/tutorial/PointerArrow.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace {

// Runs one content call; false with a reason when it cannot be made.
bool RunCall(const engine::ui::ButtonCall& call, std::string& why) {
  engine::GameObject* target = call.target.Get();
  if (!target) {
    why = "its target is empty";
    return false;
  }
  const engine::ui::Operation* operation = engine::ui::Operations::Find(call.component, call.method);
  if (!operation) {
    why = call.component + " has no operation " + call.method;
    return false;
  }
  // The first component whose type name matches gets the call; a second one of the same type is
  // not reached.
  for (const auto& component : target->components())
    if (call.component == component->TypeName()) return operation->invoke(*component, call);
  why = target->Path() + " carries no " + call.component;
  return false;
}

}  // namespace

void PointerArrow::Reflect(engine::Reflector& r) {
  r.Field("setTargetFromInspector", setTargetFromInspector);
  r.Field("Target", Target);
  r.Field("setPlayerManually", setPlayerManually);
  r.Field("player", player);
  r.Field("distanceToPlayer", distanceToPlayer);
  r.Field("reachDistance", reachDistance);
  r.Field("positionOffset", positionOffset);
  r.Field("eulerAnglesOffset", eulerAnglesOffset);
  r.Field("reachAction", reachAction);
  r.Field("OnReach", OnReach);
  r.Field("Settings", Settings);
}

void PointerArrow::Start() {
  // May run before the lookup below, since it reports a missing player only when the player is set
  // manually.
  CheckForErrors();
  if (!setPlayerManually)
    if (engine::World* w = world())
      if (engine::GameObject* body = w->FindWithTag("Player")) player = body->transform();
}

void PointerArrow::CheckForErrors() {
  const PointerArrowSettings* settings = Settings.get();
  if (!settings || !settings->ShowWarnings) return;
  if (!Target) engine::Log::Warning("Pointer Arrow target is null.");
  if (setPlayerManually && !player) engine::Log::Error("Pointer Arrow player is null.");
}

void PointerArrow::Update() {
  engine::Transform* target = Target.Get();
  engine::Transform* body = player.Get();
  if (!target || !body) return;
  FollowTarget();
  // Measures from the player, not from the arrow. The comparison is strict, so a reachDistance of
  // 0 never counts as arrived.
  if (glm::distance(body->position(), target->position()) < reachDistance) ReachTarget();
}

void PointerArrow::FollowTarget() {
  engine::Transform* target = Target.Get();
  engine::Transform* body = player.Get();
  if (!target || !body) return;
  const glm::vec3 from = body->position();
  const glm::vec3 to = target->position();
  const glm::vec3 between = to - from;
  const float distance = glm::length(between);
  // Avoids dividing by a length near zero; with no direction the arrow sits at the player plus
  // positionOffset.
  const glm::vec3 direction = distance > kSamePlace ? between / distance : glm::vec3(0.0f);
  // Moved before the yaw is worked out, so the arrow turns from its own new place, positionOffset
  // included.
  transform()->SetPosition(from + direction * distanceToPlayer + positionOffset);

  // Yaw of the rotation looking from here to the target; straight up or down (or no
  // distance) looks along +Z.
  const glm::vec3 look = to - transform()->position();
  float yaw = 0.0f;
  if (look.x * look.x + look.z * look.z > 0.0f) {
    // Yaw is 0 along +Z and 90 along +X; a target along -X gives -90, which becomes 270 below.
    yaw = std::atan2(look.x, look.z) * 180.0f / glm::pi<float>();
    if (yaw < 0.0f) yaw += 360.0f;
  }
  transform()->SetEulerAngles({eulerAnglesOffset.x, yaw + eulerAnglesOffset.y, eulerAnglesOffset.z});
}

void PointerArrow::ReachTarget() {
  // A call that fails is logged with its index, counted from 0, and the remaining calls still run.
  for (size_t i = 0; i < OnReach.size(); ++i) {
    std::string why;
    if (!RunCall(OnReach[i], why))
      engine::Log::Error("Pointer Arrow " + gameObject()->Path() + ": OnReach call " + std::to_string(i) +
                         " not made: " + why);
  }
  // Comes after the calls, so a call that switches this arrow on does not keep it on.
  if (reachAction == ReachAction::Destroy) {
    if (engine::World* w = world()) w->Destroy(gameObject());
  } else {
    gameObject()->SetActive(false);
  }
}
