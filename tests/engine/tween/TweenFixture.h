#pragma once
// A world with one object to tween, stepped in frames of exactly representable length so
// that tween clocks land on the sampled times without rounding.
#include <gtest/gtest.h>

#include "engine/scene/World.h"

namespace engine::testing_tween {

constexpr double kFrame = 1.0 / 16.0;

class TweenTest : public ::testing::Test {
 protected:
  World world;
  GameObject* object = world.CreateObject("Mover");
  Transform* transform = object->transform();
  TweenManager& tw = world.tweens();

  // Steps whole frames until `seconds` of real time have passed.
  void Run(double seconds, double frame = kFrame) {
    int frames = static_cast<int>(seconds / frame + 0.5);
    for (int i = 0; i < frames; ++i) world.Step(frame);
  }
};

}  // namespace engine::testing_tween
