// CameraFollow: the rig closes on a point `distance` behind the player by a damped fraction
// each physics step without ever turning, pauses while disabled, and zooms the camera
// between its two anchors.
#include <cmath>
#include <memory>

#include "engine/scene/Camera.h"
#include "game/player/CameraFollow.h"
#include "tests/game/player/PlayerFixture.h"

namespace player_test {
namespace {

struct RigWorld {
  engine::MemoryPreferenceStore prefs;
  engine::World world{engine::WorldConfig{3}};
  engine::GameObject* followed = world.CreateObject("Player");
  engine::GameObject* rig = world.CreateObject("CameraRig");
  engine::GameObject* camera = world.CreateObject("Main Camera", rig->transform());
  engine::GameObject* original = world.CreateObject("OriginalCameraPosition", rig->transform());
  engine::GameObject* closeUp = world.CreateObject("TempCameraPosition", rig->transform());
  CameraFollow* follow = nullptr;

  RigWorld() {
    world.SetPrefs(&prefs);
    game::AttachGameSession(world);
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>()->orthographic = true;
    camera->transform()->SetLocalPosition({0.0f, 9.0f, 0.0f});
    camera->transform()->SetLocalEulerAngles({42.0f, 0.0f, 0.0f});
    original->transform()->SetLocalPosition({0.0f, 9.0f, 0.0f});
    closeUp->transform()->SetLocalPosition({0.0f, 5.0f, 4.0f});
    follow = rig->AddComponent<CameraFollow>();
    follow->target = followed->transform();
    follow->orignalCameraPosition = original->transform();
    follow->TempCameraPosition = closeUp->transform();
  }
  void StepFixed(int steps) {
    const uint64_t until = world.time().fixedStepCount + static_cast<uint64_t>(steps);
    while (world.time().fixedStepCount < until) world.Step(kFrame);
  }
};

struct FollowCase {
  const char* label;
  float rotationDamping, heightDamping;
  float targetYaw;
  glm::vec3 wanted;  // targetPosition of the first step, rig at (20, 2, -5) and player at (3, 0, 4)
};

float Sin(float deg) { return std::sin(glm::radians(deg)); }
float Cos(float deg) { return std::cos(glm::radians(deg)); }

const FollowCase kFollowCases[] = {
    // No rotation damping: the offset stays along the rig's own facing whatever the player's.
    {"defaults, player facing +z", 0.0f, 0.0f, 0.0f, {3.0f, 2.0f, -6.0f}},
    {"defaults, player turned 90", 0.0f, 0.0f, 90.0f, {3.0f, 2.0f, -6.0f}},
    // 5 per second for 0.02 s: a tenth of the way to the player's yaw, from the rig's (0) again each step.
    {"rotation damping 5, player turned 90",
     5.0f,
     0.0f,
     90.0f,
     {3.0f - 10.0f * Sin(9.0f), 2.0f, 4.0f - 10.0f * Cos(9.0f)}},
    // The height is damped twice in one step: 2 + (2 + 0.1 x (5 - 2) - 2) x 0.1.
    {"height damping 5", 0.0f, 5.0f, 0.0f, {3.0f, 2.03f, -6.0f}},
};

TEST(CameraFollowTest, RigClosesOnThePointBehindThePlayerByTheDampedFraction) {
  for (const FollowCase& c : kFollowCases) {
    SCOPED_TRACE(c.label);
    RigWorld w;
    w.follow->rotationDamping = c.rotationDamping;
    w.follow->heightDamping = c.heightDamping;
    w.followed->transform()->SetPosition({3.0f, 0.0f, 4.0f});
    w.followed->transform()->SetEulerAngles({0.0f, c.targetYaw, 0.0f});
    const glm::vec3 start{20.0f, 2.0f, -5.0f};
    w.rig->transform()->SetPosition(start);
    const glm::quat rigFacing = w.rig->transform()->rotation();

    w.StepFixed(1);
    ExpectNear(w.follow->targetPosition, c.wanted, 1e-4f, "targetPosition");
    // moveSpeed 0.5 for 0.02 s: one hundredth of the way.
    ExpectNear(w.rig->transform()->position(), start + (c.wanted - start) * 0.01f, 1e-4f, "after one step");
    EXPECT_EQ(w.rig->transform()->rotation(), rigFacing) << "the rig never turns";
  }
}

TEST(CameraFollowTest, RigConvergesOnAStillPlayerAndPausesWhileDisabled) {
  RigWorld w;
  w.followed->transform()->SetPosition({-4.0f, 0.0f, 7.0f});
  w.rig->transform()->SetPosition({10.0f, 1.5f, 10.0f});
  const glm::vec3 wanted{-4.0f, 1.5f, -3.0f};
  const glm::vec3 gap0 = glm::vec3(10.0f, 1.5f, 10.0f) - wanted;

  w.StepFixed(200);  // 4 s: 0.99^200 of the gap is left
  ExpectNear(w.rig->transform()->position(), wanted + gap0 * std::pow(0.99f, 200.0f), 1e-3f, "after 200 steps");
  w.StepFixed(1800);
  ExpectNear(w.rig->transform()->position(), wanted, 1e-3f, "converged");

  // Disabled, the rig stays where it is while the player walks off; enabled, it follows again.
  w.follow->SetEnabled(false);
  const glm::vec3 parked = w.rig->transform()->position();
  w.followed->transform()->SetPosition({6.0f, 0.0f, 7.0f});
  w.StepFixed(50);
  EXPECT_EQ(w.rig->transform()->position(), parked);
  w.follow->SetEnabled(true);
  w.StepFixed(50);
  EXPECT_GT(w.rig->transform()->position().x, parked.x + 1.0f);

  // With no target it does nothing at all.
  w.follow->target = nullptr;
  const glm::vec3 idle = w.rig->transform()->position();
  w.StepFixed(10);
  EXPECT_EQ(w.rig->transform()->position(), idle);
}

TEST(CameraFollowTest, ZoomMovesTheCameraToEitherAnchorOverTheDuration) {
  RigWorld w;
  engine::Transform* cam = w.camera->transform();
  const glm::vec3 normal = w.original->transform()->localPosition();
  const glm::vec3 close = w.closeUp->transform()->localPosition();

  w.follow->MoveCameraAnimation(true);
  for (int i = 0; i < 60; ++i) w.world.Step(kFrame);  // 1 s of 2
  const glm::vec3 midway = cam->localPosition();
  EXPECT_LT(midway.y, normal.y - 0.5f);
  EXPECT_GT(midway.y, close.y + 0.1f);
  for (int i = 0; i < 62; ++i) w.world.Step(kFrame);
  ExpectNear(cam->localPosition(), close, 1e-5f, "close-up");

  // A zoom back started halfway through another one wins: the camera ends at the normal place.
  w.follow->MoveCameraAnimation(false);
  for (int i = 0; i < 30; ++i) w.world.Step(kFrame);
  w.follow->MoveCameraAnimation(true);
  w.follow->MoveCameraAnimation(false);
  for (int i = 0; i < 125; ++i) w.world.Step(kFrame);
  ExpectNear(cam->localPosition(), normal, 1e-5f, "back to normal");

  engine::LogCapture log;
  w.follow->TempCameraPosition = nullptr;
  w.follow->MoveCameraAnimation(true);
  EXPECT_TRUE(log.Contains("MoveCameraAnimation: CameraFollow on CameraRig: TempCameraPosition is not set"));
}

}  // namespace
}  // namespace player_test
