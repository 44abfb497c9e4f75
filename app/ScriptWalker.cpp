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

void ScriptWalker::WalkTo(const glm::vec3& point) {
  walking_ = true;
  followObject_ = false;
  point_ = point;
}

void ScriptWalker::WalkToObject(std::string path) {
  walking_ = true;
  followObject_ = true;
  path_ = std::move(path);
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
    point_ = target->transform()->position();
  }
  const glm::vec3 from = body->transform()->position();
  const float dx = point_.x - from.x;
  const float dz = point_.z - from.z;
  const float distance = std::sqrt(dx * dx + dz * dz);
  if (distance <= kArrivalRadius) {
    walking_ = false;
    pushing_ = false;
    input->ClearStick();
    return;
  }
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
  const float strength = std::clamp(distance / kSlowRadius, 0.35f, 1.0f);
  input->SetStick(h * strength, v * strength);
  pushing_ = true;
}

ScriptWalker& WalkerOf(engine::World& world) {
  if (auto* walker = world.GetModule<ScriptWalker>()) return *walker;
  return *world.AddModule(std::make_unique<ScriptWalker>());
}

}  // namespace app
