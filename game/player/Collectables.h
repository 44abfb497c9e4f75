#pragma once
// Touch pickup: an item lying in the scene that jumps onto the player's pile when the player
// walks into its trigger zone (Stack_Controller::AddStack). Each pickup raises the touch
// limit (maxStack) by one the first time it is touched.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"

class Stack_Controller;

// What a pickup is worth; configured, not read.
struct CollectableBase {
  int type = 0;
  int cashPrice = 0;

  void Reflect(engine::Reflector& r);
};

class Collectables final : public engine::Behaviour {
  ENGINE_COMPONENT(Collectables)

 public:
  // ---- content ------------------------------------------------------------------------------
  engine::AssetRef<CollectableBase> collectableType;
  // The touching body is a rider whose stack sits on the first child of the first child of
  // its parent.
  bool pickUp = false;
  bool addMax = false;                           // this pickup already raised the limit
  bool inStack = false;                          // configured, not read
  engine::Ref<Stack_Controller> player;          // the controller that received it
  glm::quat initialRot{1.0f, 0.0f, 0.0f, 0.0f};  // the first child's rotation, recorded on creation

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool OnPile(const Stack_Controller& receiver) const;
};
