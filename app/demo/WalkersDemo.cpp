/*
 * Lets an agent roam between targets, a joystick steer a rigidbody, and zones log what crosses
 * them. The wanderer works as a loop: Start picks a target, Update watches for the arrival, and a
 * call delayed by wait picks the next. walking_ ties these steps together.
 */
#include "app/demo/WalkersDemo.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/input/Joystick.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace app {

void RegisterWalkersDemo(engine::ComponentRegistry& registry) {
  registry.Add<DemoWanderer>();
  registry.Add<DemoJoystickDriver>();
  registry.Add<DemoZone>();
}

void DemoWanderer::Reflect(engine::Reflector& r) {
  r.Field("targets", targets);
  r.Field("wait", wait);
}

void DemoWanderer::Start() { GoSomewhere(); }

void DemoWanderer::GoSomewhere() {
  auto* agent = GetComponent<engine::NavMeshAgent>();
  if (!agent || targets.empty()) return;
  int next = world()->random().Range(0, static_cast<int>(targets.size()));
  // A repeated draw moves on to the following target, wrapping round: with three targets, drawing
  // 2 while at 2 gives 0. A lone target is chosen again.
  if (next == current_) next = (next + 1) % static_cast<int>(targets.size());
  engine::Transform* target = targets[static_cast<size_t>(next)].Get();
  if (!target) return;
  current_ = next;
  walking_ = agent->SetDestination(target->position());
}

void DemoWanderer::Update() {
  auto* agent = GetComponent<engine::NavMeshAgent>();
  if (!walking_ || !agent || agent->pathPending()) return;
  if (agent->remainingDistance() > agent->stoppingDistance + 0.05f) return;
  // Cleared before the wait, so later frames return early and one arrival is counted and scheduled
  // once.
  walking_ = false;
  ++arrivals_;
  engine::Transform* target = targets[static_cast<size_t>(current_)].Get();
  engine::Log::Info(gameObject()->name() + " arrived at " + (target ? target->gameObject()->name() : "?"));
  Invoke("Next", wait, [this] { GoSomewhere(); });
}

void DemoJoystickDriver::Reflect(engine::Reflector& r) { r.Field("speed", speed); }

void DemoJoystickDriver::FixedUpdate() {
  auto* body = GetComponent<engine::Rigidbody>();
  engine::Joystick* stick = engine::Joystick::Current(*world());
  if (!body) return;
  // Without a joystick the velocity is zero, so the body stops rather than keeping its last speed.
  glm::vec2 d = stick ? stick->Direction() : glm::vec2(0.0f);
  // Screen up is the world's +Z in this scene's camera.
  body->SetVelocity({d.x * speed, 0.0f, d.y * speed});
}

void DemoZone::OnTriggerEnter(engine::Collider& other) {
  // Counts entries only; leaving does not lower it.
  ++entered;
  engine::Log::Info(gameObject()->name() + ": " + other.gameObject()->tag() + " " + other.gameObject()->name() +
                    " entered");
}

void DemoZone::OnTriggerExit(engine::Collider& other) {
  engine::Log::Info(gameObject()->name() + ": " + other.gameObject()->tag() + " " + other.gameObject()->name() +
                    " left");
}

}  // namespace app
