#pragma once
// A standalone fill animation on zone graphics: each time it is enabled the image's fill goes
// to 0 and runs linearly to 1 over timeToFill seconds (game time).
#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"

namespace engine::ui {
class Image;
}

class CircularBarFiller final : public engine::Behaviour {
  ENGINE_COMPONENT(CircularBarFiller)

 public:
  engine::Ref<engine::ui::Image> fillImage;
  float timeToFill = 1.0f;  // seconds from empty to full

  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::TweenHandle fill_;
};
