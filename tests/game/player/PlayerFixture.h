#pragma once
// A small shop floor built in code: the input and physics modules, a joystick, a main camera
// looking down at an angle, and the player's rig as the prefab lays it out (the rig root
// with the column, the tagged player with its body, movement, animations and pile, and the
// column points beside it). Helpers make items and station stacks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/scene/Camera.h"
#include "engine/scene/World.h"
#include "game/core/GameSession.h"
#include "game/player/LerpManager.h"
#include "game/player/PickupItems.h"
#include "game/player/PlayerAnimations.h"
#include "game/player/PlayerMovement.h"
#include "game/player/Stack_Controller.h"

namespace player_test {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kOffsetY = 0.3f;
constexpr float kGarbageStep = 0.5f;
constexpr float kPackageStep = 0.4f;

inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

inline Helper::StackData MakePile(float offsetY = kOffsetY) {
  Helper::StackData s;
  s.offsetY = offsetY;
  s.offSetYForGarbage = kGarbageStep;
  s.offSetYForPackageItem = kPackageStep;
  return s;
}

// Runs a call in its Update, after the column has put its base on the anchor for the frame, as
// a station's loop would (calls made between frames see the base's idle shake).
class Caller : public engine::Behaviour {
  ENGINE_COMPONENT(Caller)
 public:
  std::function<void()> pending;
  void Update() override {
    if (!pending) return;
    std::function<void()> call = std::move(pending);
    pending = nullptr;
    call();
  }
};

struct PlayerWorld {
  engine::MemoryPreferenceStore prefs;
  engine::World world;
  engine::Input* input = nullptr;
  engine::PhysicsWorld* physics = nullptr;

  engine::GameObject* cameraObject = nullptr;
  engine::GameObject* rig = nullptr;
  engine::GameObject* player = nullptr;
  engine::GameObject* flowPoint = nullptr;
  engine::GameObject* startPoint = nullptr;
  engine::GameObject* endPoint = nullptr;
  engine::GameObject* target = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::Animator* animator = nullptr;
  PlayerAnimations* animations = nullptr;
  PlayerMovement* movement = nullptr;
  Stack_Controller* stack = nullptr;
  LerpManager* column = nullptr;
  Caller* caller = nullptr;

  explicit PlayerWorld(float cameraYaw = 0.0f) : world(engine::WorldConfig{7}) {
    world.SetPrefs(&prefs);
    game::AttachGameSession(world);
    input = world.AddModule(std::make_unique<engine::Input>());
    physics = world.AddModule(std::make_unique<engine::PhysicsWorld>());
    world.CreateObject("Joystick")->AddComponent<engine::Joystick>();

    cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition({0.0f, 9.0f, -10.0f});
    cameraObject->transform()->SetEulerAngles({42.0f, cameraYaw, 0.0f});
    cameraObject->AddComponent<engine::Camera>()->orthographic = true;

    rig = world.CreateObject("PlayerRig");
    player = world.CreateObject("Player", rig->transform());
    player->SetTag("Player");
    body = player->AddComponent<engine::Rigidbody>();
    auto* circle = player->AddComponent<engine::Collider>();
    circle->shape = engine::ColliderShape::Circle;
    circle->radius = 0.4f;
    animator = player->AddComponent<engine::Animator>();
    animations = player->AddComponent<PlayerAnimations>();
    stack = player->AddComponent<Stack_Controller>();
    stack->stackData.push_back(MakePile());
    stack->CheckMaxStack = 10;
    movement = player->AddComponent<PlayerMovement>();
    flowPoint = world.CreateObject("FlowPoint", player->transform());
    flowPoint->transform()->SetLocalPosition({0.0f, 1.0f, -0.4f});

    column = rig->AddComponent<LerpManager>();
    startPoint = world.CreateObject("StartPoint", rig->transform());
    endPoint = world.CreateObject("EndPoint", rig->transform());
    target = world.CreateObject("Target", rig->transform());
    column->StartPoint = startPoint->transform();
    column->EndPoint = endPoint->transform();
    column->Target = target;
    column->FlowPoint = flowPoint;
    column->Resolution = 0.0f;
    stack->lerpManager = column;
    caller = world.CreateObject("Caller")->AddComponent<Caller>();
    StepFixed(1);  // starts everything; the column points settle on the anchor
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
  }
  void StepSeconds(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }
  // Frames until `steps` more physics steps have run.
  void StepFixed(int steps) {
    const uint64_t until = world.time().fixedStepCount + static_cast<uint64_t>(steps);
    while (world.time().fixedStepCount < until) world.Step(kFrame);
  }
  void Stick(float h, float v) { input->SetStick(h, v); }
  // One frame, with `call` made during it.
  void InFrame(std::function<void()> call) {
    caller->pending = std::move(call);
    Step();
  }

  engine::GameObject* MakeItem(Helper::ItemType kind, const std::string& name, const glm::vec3& at = glm::vec3(0.0f),
                               engine::Transform* parent = nullptr) {
    engine::GameObject* item = world.CreateObject(name, parent);
    item->transform()->SetPosition(at);
    item->AddComponent<PickupItems>()->ItemType = kind;
    return item;
  }

  // Where the column's base stands each frame: on the anchor.
  glm::vec3 base() const { return flowPoint->transform()->position(); }
  Helper::StackData& pile() { return stack->stackData[0]; }
};

// A station's stacks: [0] holds `kinds` bottom first (the last is the top), spaced by its own
// offsets.
struct Station {
  std::vector<Helper::StackData> stacks{MakePile(0.25f)};
  std::vector<engine::GameObject*> items;

  Station(PlayerWorld& w, const std::vector<Helper::ItemType>& kinds, const glm::vec3& at = {3.0f, 0.0f, 0.0f}) {
    for (size_t i = 0; i < kinds.size(); ++i) {
      engine::GameObject* item = w.MakeItem(kinds[i], "Good" + std::to_string(i), at + glm::vec3(0, 0.25f * i, 0));
      stacks[0].items.push_back(item);
      stacks[0].distanceY += stacks[0].OffsetFor(kinds[i]);
      items.push_back(item);
    }
  }
  Helper::StackData& top() { return stacks[0]; }
};

}  // namespace player_test
