#pragma once
// The order bubble over a customer's head (on the bubble root, the grandparent of the
// customer's OrderText): it turns to the main camera and shows the icon of the kind the
// customer wants.
#include "engine/scene/Component.h"

namespace engine {
class SpriteRenderer;
}
class CustomerMovement;

class ItemImageLookAt final : public engine::Behaviour {
  ENGINE_COMPONENT(ItemImageLookAt)

 public:
  int item = 0;  // nothing reads it
  engine::Ref<engine::SpriteRenderer> IconSprite;
  engine::Ref<CustomerMovement> cutomerMovement;
  engine::Ref<engine::GameObject> UIObject;  // the order panel

  void Reflect(engine::Reflector& r) override;

  // LookAtCamera after 1 s.
  void DelayLookAtCam();
  // Shows the order panel, then LookAtCameraUpdation.
  void LookAtCamera();
  // Faces the main camera and shows the icon of the customer's wanted kind.
  void LookAtCameraUpdation();
};
