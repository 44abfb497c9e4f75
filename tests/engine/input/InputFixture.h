#pragma once
// A world with the Input module and one joystick on a 540 x 960 screen (the joystick's
// reference resolution, so a handle radius of 100 is 100 pixels).
#include <memory>

#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/scene/World.h"

namespace engine::testing {

constexpr double kFrame = 1.0 / 60.0;

struct InputWorld {
  World world;
  Input* input = world.AddModule(std::make_unique<Input>());
  GameObject* panel = world.CreateObject("JoystickPanel");
  Joystick* joystick = panel->AddComponent<Joystick>();

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
  }
  // A finger down at `from` in one frame, dragged to `to` in the next.
  void Drag(int64_t id, glm::vec2 from, glm::vec2 to) {
    input->QueueTouchDown(id, from.x, from.y);
    Step();
    input->QueueTouchMove(id, to.x, to.y);
    Step();
  }
};

}  // namespace engine::testing
