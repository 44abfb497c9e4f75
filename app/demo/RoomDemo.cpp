/*
 * Moves a character from the joystick and drives its animation, all within one Update per frame.
 * The stick is mapped onto the camera's floor axes, the step is clamped to the bounds, and the
 * clamped position then decides whether the character is in the carry zone. inZone_ carries that
 * answer to the next frame so that entering can be told from staying.
 */
#include "app/demo/RoomDemo.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/graphics/ParticleBurst.h"
#include "engine/input/Joystick.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace app {
namespace {

// The camera's axis flattened onto the floor, or `fallback` when it points straight down.
glm::vec3 OnFloor(glm::vec3 v, glm::vec3 fallback) {
  v.y = 0.0f;
  float len = glm::length(v);
  // Unit length keeps the camera's tilt from slowing the walk, and the threshold avoids dividing
  // by nearly zero.
  return len > 1e-4f ? v / len : fallback;
}

}  // namespace

void RoomDemo::Reflect(engine::Reflector& r) {
  r.Field("speed", speed);
  r.Field("turnSpeed", turnSpeed);
  r.Field("bounds", bounds);
  r.Field("carryZone", carryZone);
  r.Field("carryRadius", carryRadius);
}

void RoomDemo::Update() {
  engine::World& w = *world();
  const float dt = w.time().deltaTime;
  engine::Transform* t = transform();
  glm::vec2 stick(0.0f);
  if (const engine::Joystick* joystick = engine::Joystick::Current(w)) stick = joystick->Direction();

  glm::vec3 forward(0, 0, 1), right(1, 0, 0);
  if (const engine::Camera* camera = engine::Camera::Main(w)) {
    forward = OnFloor(camera->transform()->forward(), forward);
    right = OnFloor(camera->transform()->right(), right);
  }
  const glm::vec3 move = right * stick.x + forward * stick.y;
  // This threshold gates turning and "Run", not the position step above the clamp.
  const bool moving = glm::length(move) > 0.05f;

  glm::vec3 p = t->position() + move * (speed * dt);
  p.x = std::clamp(p.x, bounds.x, bounds.z);
  // bounds packs two floor corners, so z is held between its y and w members; each minimum must
  // not exceed its maximum.
  p.z = std::clamp(p.z, bounds.y, bounds.w);
  t->SetPosition(p);

  if (moving) {
    // Yaw 0 faces +z; turn the short way round, at most turnSpeed this frame.
    float target = glm::degrees(std::atan2(move.x, move.z));
    float yaw = t->eulerAngles().y;
    // From yaw 350 to target 10 the raw difference of -340 becomes 20; at 720 degrees per second
    // and 0.02 s, this frame turns 14.4 of it.
    float delta = std::remainder(target - yaw, 360.0f);
    float step = turnSpeed * dt;
    yaw += std::clamp(delta, -step, step);
    t->SetEulerAngles({0.0f, yaw, 0.0f});
  }

  if (auto* animator = GetComponent<engine::Animator>()) {
    animator->SetBool("Run", moving);
    bool inZone = false;
    if (engine::Transform* zone = carryZone.Get()) {
      glm::vec3 d = zone->position() - p;
      inZone = d.x * d.x + d.z * d.z <= carryRadius * carryRadius;
    }
    animator->SetFloat("Carry", inZone ? 1.0f : 0.0f);
    // Plays on the frame of entry, which includes starting inside the zone. The zone reference was
    // found non-null above, as inZone can't be true otherwise.
    if (inZone && !inZone_)
      if (auto* burst = carryZone->gameObject()->GetComponent<engine::ParticleBurst>()) burst->Play();
    inZone_ = inZone;
  }
}

}  // namespace app
