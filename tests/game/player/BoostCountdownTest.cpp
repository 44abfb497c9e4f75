// The boost countdown's drivers: PlayerIAPModifier counts a running boost while the player's
// PlayerIAP is disabled, and once PlayerIAP is enabled as well both call the countdown every
// frame, which still takes the frame's time off once. Only the first running boost (rider,
// moving item, gloves) counts down. Frames are 1/60 s on the manual clock.
#include <gtest/gtest.h>

#include "game/player/PlayerIAP.h"
#include "game/player/PlayerIAPModifier.h"
#include "tests/support/GameWorld.h"

namespace {

constexpr const char* kScene = R"({"name": "Boosts", "objects": [
  {"name": "Registry", "components": [{"type": "InstanceManager", "playerIAP": "Player"}]},
  {"name": "Player", "components": [{"type": "PlayerIAP"}, {"type": "PlayerIAPModifier"}]}
]})";

TEST(BoostCountdown, ARunningBoostCountsOncePerFrameWhoeverDrivesIt) {
  testsupport::GameWorld w(5);
  ASSERT_TRUE(w.LoadText(kScene, "boosts.json")) << w.error;
  engine::GameObject* player = w.world.Find("Player");
  auto* boosts = player->GetComponent<PlayerIAP>();
  auto* modifier = player->GetComponent<PlayerIAPModifier>();
  EXPECT_FALSE(boosts->enabled()) << "the offers wait for the tutorial";
  EXPECT_TRUE(modifier->activate) << "it drives the countdown while PlayerIAP is disabled";

  boosts->ActiveIAPRider();
  boosts->ActiveMovingItem();
  w.Step(60);
  EXPECT_NEAR(boosts->tempTimeForIAPRider, 179.0f, 1e-3f);
  EXPECT_FLOAT_EQ(boosts->tempTimeForMovingItem, 180.0f) << "one boost counts at a time: the rider first";

  boosts->SetEnabled(true);  // both drive it from now on
  w.Step(60);
  EXPECT_NEAR(boosts->tempTimeForIAPRider, 178.0f, 1e-3f);
  // A frame driven by the component alone counts the same.
  modifier->activate = false;
  w.Step(60);
  EXPECT_NEAR(boosts->tempTimeForIAPRider, 177.0f, 1e-3f);
  modifier->activate = true;

  // The rider ends after its 180 s; then the moving item counts, from its full time.
  w.Step(177 * 60 + 1);
  EXPECT_FALSE(boosts->isRiderActive);
  EXPECT_FLOAT_EQ(boosts->tempTimeForIAPRider, boosts->MaxTimeForIAPRider);
  EXPECT_TRUE(boosts->isMovingItemActive);
  w.Step(60);
  EXPECT_NEAR(boosts->tempTimeForMovingItem, 179.0f, 0.02f);

  // A second call inside one frame takes nothing more.
  const float left = boosts->tempTimeForMovingItem;
  boosts->ModifierUpdate();
  EXPECT_FLOAT_EQ(boosts->tempTimeForMovingItem, left);
}

}  // namespace
