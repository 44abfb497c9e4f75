#pragma once
// The room scene's character (content/scenes/Room.json): walks where the joystick points,
// up the screen being away from the camera across the floor whatever way the camera
// faces; keeps inside `bounds` (the walls); turns to face where it goes; sets the
// animator's "Run" while it moves and "Carry" while it stands in `carryZone`, so the
// window shows the procedural walk and carry poses; stepping into the zone plays the
// zone's ParticleBurst, if it has one.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace app {

class RoomDemo : public engine::Behaviour {
  ENGINE_COMPONENT(RoomDemo)
 public:
  float speed = 4.0f;         // units / s at full deflection
  float turnSpeed = 720.0f;   // degrees / s
  glm::vec4 bounds{-4.5f, -6.5f, 4.5f, 6.5f};  // min x, min z, max x, max z
  engine::Ref<engine::Transform> carryZone;
  float carryRadius = 1.0f;   // units from the zone's centre on the floor

  void Reflect(engine::Reflector& r) override;
  void Update() override;

 private:
  bool inZone_ = false;
};

}  // namespace app
