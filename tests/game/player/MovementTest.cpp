// PlayerMovement and PlayerAnimations: the stick, added to the camera's yaw, gives the
// velocity at once and the facing by a slerp per physics step; animator parameters follow
// the stick, the boosts and the pile.
#include <algorithm>
#include <cmath>

#include "game/player/PlayerIAP.h"
#include "tests/game/player/PlayerFixture.h"

namespace player_test {
namespace {

// The smallest turn from a to b, in degrees (q and -q are the same orientation).
float YawBetween(const glm::quat& a, const glm::quat& b) {
  const glm::quat d = glm::inverse(a) * b;
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(d.w))));
}

struct SteerCase {
  const char* label;
  float cameraYaw;
  glm::vec2 stick;
  glm::vec3 direction;  // expected unit direction of travel
  float deflection;     // expected fraction of the full speed
};

const SteerCase kSteerCases[] = {
    {"camera yawed 90, stick up", 90.0f, {0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, 1.0f},
    {"camera yawed 90, stick half up", 90.0f, {0.0f, 0.5f}, {1.0f, 0.0f, 0.0f}, 0.5f},
    {"camera yawed 90, stick right", 90.0f, {1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, 1.0f},
    {"camera straight, stick right", 0.0f, {1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1.0f},
    {"camera yawed 270, stick 0.6 left", 270.0f, {-0.6f, 0.0f}, {0.0f, 0.0f, -1.0f}, 0.6f},
    {"camera yawed 45, stick half diagonal", 45.0f, {0.5f, 0.5f}, {1.0f, 0.0f, 0.0f}, 0.70710678f},
};

TEST(PlayerMovementTest, StickTurnsWithTheCameraAndMovesAlongTheTargetFacing) {
  for (const SteerCase& c : kSteerCases) {
    SCOPED_TRACE(c.label);
    PlayerWorld w(c.cameraYaw);
    const glm::quat start = w.player->transform()->rotation();
    const glm::quat facing =
        engine::Euler::ToQuat({0.0f, glm::degrees(std::atan2(c.direction.x, c.direction.z)), 0.0f});
    const float turnStart = YawBetween(start, facing);
    const glm::vec3 from = w.player->transform()->position();

    w.Stick(c.stick.x, c.stick.y);
    w.StepFixed(1);
    // Velocity along the target facing from the first step, although the body has barely turned.
    ExpectNear(w.body->velocity(), c.direction * 10.0f * c.deflection, 1e-4f, "velocity after one step");
    // Each step turns by dt x rotationSpeed = 0.12 of what is left, whatever the deflection.
    EXPECT_NEAR(YawBetween(w.player->transform()->rotation(), facing), turnStart * 0.88f, 0.05f);

    w.StepFixed(9);
    EXPECT_NEAR(YawBetween(w.player->transform()->rotation(), facing), turnStart * std::pow(0.88f, 10.0f), 0.05f);
    // Ten physics steps of 0.02 s at that velocity.
    ExpectNear(w.player->transform()->position() - from, c.direction * 10.0f * c.deflection * 0.2f, 2e-3f,
               "distance travelled");
    EXPECT_NEAR(w.player->transform()->position().y, from.y, 1e-6f);
  }
}

TEST(PlayerMovementTest, StickAtRestStopsThePlayerDead) {
  PlayerWorld w(30.0f);
  w.Stick(0.7f, 0.7f);
  w.StepFixed(5);
  ASSERT_GT(glm::length(w.body->velocity()), 1.0f);
  ASSERT_TRUE(w.animator->GetBool("Run"));

  w.Stick(0.0f, 0.0f);
  w.StepFixed(1);
  const glm::vec3 stoppedAt = w.player->transform()->position();
  const glm::quat facing = w.player->transform()->rotation();
  w.animator->ClearChanges();
  w.StepFixed(20);
  EXPECT_EQ(w.body->velocity(), glm::vec3(0.0f));
  EXPECT_EQ(w.player->transform()->position(), stoppedAt);
  EXPECT_EQ(w.player->transform()->rotation(), facing) << "no turn without a stick";
  EXPECT_FALSE(w.animator->GetBool("Run"));
  EXPECT_FALSE(w.animator->GetBool("Segway"));
  EXPECT_EQ(w.animator->GetFloat("MoveSpeed"), 1.0f);
}

TEST(PlayerMovementTest, UpgradedSpeedAndTurnRateApplyFromTheNextStep) {
  PlayerWorld w;
  w.movement->MovementSpeed(15.0f);
  w.movement->RotationSpeed(w.movement->RotationSpeed() * 2.0f);
  EXPECT_EQ(w.movement->MovementSpeed(), 15.0f);
  EXPECT_EQ(w.movement->RotationSpeed(), 12.0f);
  w.Stick(1.0f, 0.0f);
  w.StepFixed(1);
  ExpectNear(w.body->velocity(), {15.0f, 0.0f, 0.0f}, 1e-4f);
  // 0.02 s x 12 = 0.24 of the 90 degree turn.
  EXPECT_NEAR(YawBetween(glm::quat(1, 0, 0, 0), w.player->transform()->rotation()), 90.0f * 0.24f, 0.05f);

  // Move scales the given direction by the speed and the multiplier, on every axis.
  w.movement->Move({0.0f, 0.0f, -1.0f}, 0.5f);
  ExpectNear(w.body->velocity(), {0.0f, 0.0f, -7.5f}, 1e-6f);
}

struct BoostCase {
  const char* label;
  bool rider;
  bool skates;
  glm::vec2 stick;
  float moveSpeed;
  bool segway;
  bool run;  // "Run" was true before the case started
};

const BoostCase kBoostCases[] = {
    {"no boost, steering", false, false, {0.0f, 1.0f}, 1.0f, false, true},
    {"no boost, at rest", false, false, {0.0f, 0.0f}, 1.0f, false, false},
    {"skates, steering", false, true, {0.3f, 0.0f}, 0.5f, false, true},
    {"skates, at rest", false, true, {0.0f, 0.0f}, 0.5f, false, false},
    {"rider, steering", true, false, {0.0f, -1.0f}, 1.0f, true, true},
    {"rider, at rest: Run keeps its value", true, false, {0.0f, 0.0f}, 1.0f, false, true},
    {"rider and skates, steering", true, true, {1.0f, 0.0f}, 0.5f, true, true},
};

TEST(PlayerAnimationsTest, ParametersFollowTheStickAndTheBoosts) {
  for (const BoostCase& c : kBoostCases) {
    SCOPED_TRACE(c.label);
    PlayerWorld w;
    w.Stick(0.0f, 1.0f);
    w.StepFixed(2);
    ASSERT_TRUE(w.animator->GetBool("Run"));

    // The boosts sit beside the animations on the player; a player without them has none.
    if (c.rider || c.skates) {
      auto* boosts = w.player->AddComponent<PlayerIAP>();
      boosts->isRiderActive = c.rider;
      boosts->isMovingItemActive = c.skates;
    }
    w.Stick(c.stick.x, c.stick.y);
    w.StepFixed(2);
    EXPECT_EQ(w.animator->GetFloat("MoveSpeed"), c.moveSpeed);
    EXPECT_EQ(w.animator->GetBool("Segway"), c.segway);
    EXPECT_EQ(w.animator->GetBool("Run"), c.run);
  }
}

TEST(PlayerAnimationsTest, CarryFollowsTheFirstStackOnEveryCheck) {
  PlayerWorld w;
  w.movement->CheckCarrayState();
  EXPECT_EQ(w.animator->GetFloat("Carry"), 0.0f);

  engine::GameObject* box = w.MakeItem(Helper::ItemType::Item, "Box");
  w.pile().items.push_back(box);
  EXPECT_EQ(w.animator->GetFloat("Carry"), 0.0f) << "only a check updates it";
  w.movement->CheckCarrayState();
  EXPECT_EQ(w.animator->GetFloat("Carry"), 1.0f);
  EXPECT_EQ(w.animations->controller.Get(), w.stack);

  // A second stack does not count: only the carried pile (index 0) does.
  w.pile().items.clear();
  w.stack->stackData.push_back(MakePile());
  w.stack->stackData[1].items.push_back(box);
  w.movement->CheckCarrayState();
  EXPECT_EQ(w.animator->GetFloat("Carry"), 0.0f);
}

TEST(PlayerMovementTest, MissingPartsAreReportedOnceAndNothingBreaks) {
  engine::LogCapture log;
  engine::MemoryPreferenceStore prefs;
  engine::World world;
  world.SetPrefs(&prefs);
  game::AttachGameSession(world);
  world.AddModule(std::make_unique<engine::Input>());
  engine::GameObject* lone = world.CreateObject("Lone");
  lone->AddComponent<PlayerMovement>();
  for (int i = 0; i < 30; ++i) world.Step(kFrame);
  EXPECT_EQ(log.Count("PlayerMovement on Lone: no Rigidbody on the object"), 1u);
  EXPECT_EQ(log.Count("PlayerMovement on Lone: no enabled camera tagged \"MainCamera\""), 1u);
  EXPECT_EQ(log.Count("PlayerMovement on Lone: no joystick in the scene"), 1u);
}

// The tutorial's camera swing hides the joystick's panel: the player stops without a word,
// and steers again once the panel is back.
TEST(PlayerMovementTest, AHiddenJoystickStopsThePlayerQuietly) {
  engine::LogCapture log;
  PlayerWorld w;
  engine::GameObject* panel = w.world.Find("Joystick");
  w.Stick(1.0f, 0.0f);
  w.StepFixed(2);
  ASSERT_GT(w.body->velocity().x, 1.0f);

  panel->SetActive(false);
  w.StepFixed(3);
  EXPECT_EQ(w.body->velocity(), glm::vec3(0.0f));
  EXPECT_EQ(log.Count("no joystick in the scene"), 0u);

  panel->SetActive(true);
  w.Stick(0.0f, 0.0f);
  w.StepFixed(1);
  w.Stick(1.0f, 0.0f);
  w.StepFixed(2);
  EXPECT_GT(w.body->velocity().x, 1.0f);
}

}  // namespace
}  // namespace player_test
