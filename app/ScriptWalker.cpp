#include "app/ScriptWalker.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/trigonometric.hpp>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace app {

void ScriptWalker::WalkRoute(std::vector<glm::vec3> points) {
  walking_ = !points.empty();
  followObject_ = false;
  route_ = std::move(points);
  next_ = 0;
}

void ScriptWalker::WalkToObject(std::string path) {
  walking_ = true;
  followObject_ = true;
  path_ = std::move(path);
  route_.assign(1, glm::vec3(0.0f));
  next_ = 0;
}

void ScriptWalker::Stop() {
  walking_ = false;
  pushing_ = false;
}

void ScriptWalker::BeginFrame(engine::World& world) {
  if (!walking_) return;
  auto* input = world.GetModule<engine::Input>();
  engine::GameObject* body = world.FindWithTag("Player");
  if (!input || !body) return;
  if (followObject_) {
    engine::GameObject* target = world.Find(path_);
    if (!target) {
      engine::Log::Warning("script: walk-to: no object '" + path_ + "'; the walk stops");
      walking_ = false;
      input->ClearStick();
      return;
    }
    route_[0] = target->transform()->position();
  }
  const glm::vec3 from = body->transform()->position();
  float dx = 0.0f, dz = 0.0f, distance = 0.0f;
  for (;;) {
    const glm::vec3& point = route_[next_];
    dx = point.x - from.x;
    dz = point.z - from.z;
    distance = std::sqrt(dx * dx + dz * dz);
    const bool last = next_ + 1 == route_.size();
    if (distance > (last ? kArrivalRadius : kWaypointRadius)) break;
    if (last) {
      walking_ = false;
      pushing_ = false;
      input->ClearStick();
      return;
    }
    ++next_;
  }
  const bool last = next_ + 1 == route_.size();
  // The player walks relative to the main camera's yaw, so the stick is the floor direction
  // turned back by it. Full stick until close, then proportionally less so the body does not
  // overshoot.
  float h = dx / distance, v = dz / distance;
  if (engine::Camera* camera = engine::Camera::Main(world)) {
    const float yaw = glm::radians(camera->transform()->eulerAngles().y);
    const float c = std::cos(yaw), s = std::sin(yaw);
    const float rh = h * c - v * s, rv = h * s + v * c;
    h = rh;
    v = rv;
  }
  // A joystick that was reset (the tutorial's camera swing, a panel) ignores a held stick
  // until it is let go: a deflection that reads as nothing is released for one frame, as a
  // player lifts the finger and presses again.
  if (pushing_) {
    const engine::Joystick* stick = engine::Joystick::Current(world);
    if (stick && stick->Horizontal() == 0.0f && stick->Vertical() == 0.0f) {
      input->SetStick(0.0f, 0.0f);
      pushing_ = false;
      return;
    }
  }
  const float strength = last ? std::clamp(distance / kSlowRadius, 0.35f, 1.0f) : 1.0f;
  input->SetStick(h * strength, v * strength);
  pushing_ = true;
}

ScriptWalker& WalkerOf(engine::World& world) {
  if (auto* walker = world.GetModule<ScriptWalker>()) return *walker;
  return *world.AddModule(std::make_unique<ScriptWalker>());
}

}  // namespace app
