// The player's upgrades in the shipped first shop: the upgrade room opens the panel on its
// Player tab, the rows follow the levels and the cash ("FREE", the price, "MAX"; the paid or
// the rewarded button), a paid level takes its price once and is refused without it, levels
// and cash survive a kill in any frame together, and a speed level bought during a boost
// waits for the boost to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/GlobalEvents.h"
#include "game/player/PlayerIAP.h"
#include "tests/game/progression/UpgradesFixture.h"

namespace progression_test {
namespace {

const std::string kSpeedPaid = std::string(kSpeedRow) + "/PlayerSpeedButton";
const std::string kSpeedRewarded = std::string(kSpeedRow) + "/PlayerSpeedButtonRewarded";
const std::string kSpeedPrice = kSpeedPaid + "/PlayerMovementSpeedPriceText";
const std::string kCapacityPaid = std::string(kCapacityRow) + "/PlayerCapacityButton";
const std::string kCapacityRewarded = std::string(kCapacityRow) + "/PlayerCapacityButtonRewarded";
const std::string kCapacityPrice = kCapacityPaid + "/PlayerCapacityPriceText";

TEST(PlayerUpgradesTest, TheRoomOpensThePlayerTabWithRowsForTheLevelsAndTheCash) {
  struct Case {
    const char* name;
    int cash, speedLevel, capacityLevel;
    const char* speedText;
    bool speedPaid, speedRewardedShown;
    const char* capacityText;
    bool capacityPaid, capacityRewardedShown;
  };
  const Case cases[] = {
      {"no cash: the ads are offered", 0, 0, 0, "250", false, true, "200", false, true},
      {"cash for both", 1000, 0, 0, "250", true, false, "200", true, false},
      {"cash for capacity only", 220, 0, 0, "250", false, true, "200", true, false},
      // The last level is offered like the others: paid when affordable, else the ad.
      {"one level left, short of it", 1000, 3, 3, "1400", false, true, "1300", false, true},
      {"speed at the top", 5000, kLastLevel, 1, "MAX", false, false, "450", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shop shop;
    ReturningPlayer(shop.prefs, c.cash);
    shop.prefs.SetInt("PlayerSpeed", c.speedLevel);
    shop.prefs.SetInt("PlayerCapacity", c.capacityLevel);
    shop.Start();
    EXPECT_FALSE(shop.Shown(kPanel));
    ASSERT_TRUE(shop.Shown(kRoom)) << "bought rooms are shown at start";
    shop.EnterRoom();

    ASSERT_TRUE(shop.Shown(kPanel));
    EXPECT_TRUE(shop.Shown(std::string(kPanel) + "/Card/PlayerPanel"));
    EXPECT_FALSE(shop.Shown(std::string(kPanel) + "/Card/StaffPanel"));
    EXPECT_FALSE(shop.Shown("HUD/Game/JoystickPanel")) << "no steering behind the panel";

    EXPECT_EQ(shop.Text(kSpeedPrice), c.speedText);
    EXPECT_EQ(shop.Interactable(kSpeedPaid), c.speedPaid);
    EXPECT_EQ(shop.Shown(kSpeedRewarded), c.speedRewardedShown);
    EXPECT_EQ(shop.Interactable(kSpeedRewarded), c.speedRewardedShown);
    EXPECT_EQ(shop.Text(kCapacityPrice), c.capacityText);
    EXPECT_EQ(shop.Interactable(kCapacityPaid), c.capacityPaid);
    EXPECT_EQ(shop.Shown(kCapacityRewarded), c.capacityRewardedShown);
    EXPECT_EQ(shop.IndicatorsShown(kSpeedRow, "ColorCurrentTabForPlayerSpeed"), c.speedLevel);
    EXPECT_EQ(shop.IndicatorsShown(kCapacityRow, "ColorCurrentTabForPlayerCapacity"), c.capacityLevel);
    EXPECT_FLOAT_EQ(shop.Movement()->MovementSpeed(), kSpeeds[c.speedLevel]);
    EXPECT_EQ(shop.Stack()->CheckMaxStack, kCapacities[c.capacityLevel]);

    // Closing gives the joystick back.
    ASSERT_TRUE(shop.Press(std::string(kPanel) + "/Card/CloseButton"));
    shop.StepSeconds(1.0);
    EXPECT_FALSE(shop.Shown(kPanel));
    EXPECT_TRUE(shop.Shown("HUD/Game/JoystickPanel"));
  }
}

TEST(PlayerUpgradesTest, ANextPriceOfZeroReadsFreeAndIsOfferedWithNoCash) {
  Shop shop;
  ReturningPlayer(shop.prefs, 0);
  shop.Start();
  PlayerProfiler profile = *InstanceManager::instance->playerProfiler.config();
  profile.PlayerCapacity.UpgradeElement[1].UpgradePrice = 0;
  InstanceManager::instance->playerProfiler.Use(profile);
  shop.Upgrades()->StartUpgrades();
  EXPECT_EQ(shop.Text(kCapacityPrice), "FREE");
  EXPECT_TRUE(shop.Interactable(kCapacityPaid));
  EXPECT_FALSE(shop.Shown(kCapacityRewarded));
  shop.EnterRoom();
  ASSERT_TRUE(shop.Press(kCapacityPaid));
  EXPECT_EQ(shop.prefs.GetInt("PlayerCapacity"), 1);
  EXPECT_EQ(shop.prefs.GetInt("Cash"), 0);
  EXPECT_EQ(shop.Stack()->CheckMaxStack, kCapacities[1]);
  EXPECT_EQ(shop.Text(kCapacityPrice), "450");
}

TEST(PlayerUpgradesTest, WithNoAdServiceTheRewardedButtonsGrantNothing) {
  Shop shop;
  ReturningPlayer(shop.prefs, 0);
  shop.Start();
  shop.EnterRoom();
  for (const std::string& button : {kSpeedRewarded, kCapacityRewarded}) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(shop.Press(button)) << "offered: the cash is short";
    shop.StepSeconds(1.0);
  }
  EXPECT_FALSE(shop.prefs.HasKey("PlayerSpeed"));
  EXPECT_FALSE(shop.prefs.HasKey("PlayerCapacity"));
  EXPECT_FLOAT_EQ(shop.Movement()->MovementSpeed(), kSpeeds[0]);
  EXPECT_EQ(shop.Stack()->CheckMaxStack, kCapacities[0]);
  EXPECT_TRUE(shop.Shown(kSpeedRewarded));
}

TEST(PlayerUpgradesTest, PaidLevelsCostTheirPriceOnceAndAreRefusedWithoutIt) {
  Shop shop;
  ReturningPlayer(shop.prefs, 400);
  shop.Start();
  shop.EnterRoom();

  ASSERT_TRUE(shop.Press(kSpeedPaid));
  EXPECT_EQ(shop.prefs.GetInt("PlayerSpeed"), 1);
  EXPECT_EQ(shop.prefs.GetInt("Cash"), 150);
  EXPECT_FLOAT_EQ(shop.Movement()->MovementSpeed(), kSpeeds[1]);
  EXPECT_EQ(shop.IndicatorsShown(kSpeedRow, "ColorCurrentTabForPlayerSpeed"), 1);
  EXPECT_EQ(shop.Text(kSpeedPrice), "500");
  EXPECT_FALSE(shop.Interactable(kSpeedPaid)) << "150 does not buy the 500 level";
  EXPECT_TRUE(shop.Shown(kSpeedRewarded));
  EXPECT_FALSE(shop.Interactable(kCapacityPaid)) << "nor the 200 capacity level any more";

  // The refused purchases, whether the button is pressed or the event raised some other way.
  std::string why;
  EXPECT_FALSE(shop.Press(kSpeedPaid, &why));
  EXPECT_NE(why.find("interactable"), std::string::npos) << why;
  GlobalEvents::InvokePlayerSpeed();
  GlobalEvents::InvokePlayerCapacity();
  shop.StepSeconds(0.1);
  EXPECT_EQ(shop.prefs.GetInt("PlayerSpeed"), 1);
  EXPECT_EQ(shop.prefs.GetInt("PlayerCapacity"), 0);
  EXPECT_EQ(shop.prefs.GetInt("Cash"), 150);
  EXPECT_FLOAT_EQ(shop.Movement()->MovementSpeed(), kSpeeds[1]);
  EXPECT_EQ(shop.Stack()->CheckMaxStack, kCapacities[0]);

  // Up to the top: each level its own price, then "MAX" and nothing more.
  shop.prefs.SetInt("Cash", 500 + 900 + 1400 + 77);
  shop.Upgrades()->CheckCashAvaialable();
  for (int level = 2; level <= kLastLevel; ++level) {
    SCOPED_TRACE(level);
    ASSERT_TRUE(shop.Press(kSpeedPaid));
    EXPECT_EQ(shop.prefs.GetInt("PlayerSpeed"), level);
    EXPECT_FLOAT_EQ(shop.Movement()->MovementSpeed(), kSpeeds[level]);
  }
  EXPECT_EQ(shop.prefs.GetInt("Cash"), 77);
  EXPECT_EQ(shop.Text(kSpeedPrice), "MAX");
  EXPECT_FALSE(shop.Interactable(kSpeedPaid));
  EXPECT_FALSE(shop.Shown(kSpeedRewarded));
  EXPECT_EQ(shop.IndicatorsShown(kSpeedRow, "ColorCurrentTabForPlayerSpeed"), kLastLevel);
  shop.prefs.SetInt("Cash", 5000);
  GlobalEvents::InvokePlayerSpeed();
  shop.Upgrades()->UpgradeSpeedRewarded();  // an ad paying out after the top was bought
  shop.StepSeconds(0.1);
  EXPECT_EQ(shop.prefs.GetInt("PlayerSpeed"), kLastLevel);
  EXPECT_EQ(shop.prefs.GetInt("Cash"), 5000);
  EXPECT_EQ(shop.Text(kSpeedPrice), "MAX");
}

TEST(PlayerUpgradesTest, AKillInAnyFrameKeepsTheCashAndTheLevelsTogether) {
  // Each frame's end is what a kill during the next frame leaves (the store commits a frame
  // at a time). In every one of them the cash and the levels add up to the starting cash.
  constexpr int kStart = 1000;
  std::vector<std::unique_ptr<engine::MemoryPreferenceStore>> ends;
  {
    Shop shop;
    ReturningPlayer(shop.prefs, kStart);
    shop.Start();
    shop.EnterRoom();
    const auto frameEnd = [&] {
      ends.push_back(std::make_unique<engine::MemoryPreferenceStore>());
      CopyStore(shop.prefs, *ends.back());
    };
    std::string why;
    for (const std::string& button : {kSpeedPaid, kCapacityPaid, kSpeedPaid}) {
      ASSERT_TRUE(engine::ui::PressButton(shop.world, button, why)) << why;
      for (int frame = 0; frame < 3; ++frame) {
        shop.Step(1);
        frameEnd();
      }
    }
  }  // the game is killed: one world at a time, as the game runs
  int spentSeen = -1;
  for (const auto& end : ends) {
    const int speed = end->GetInt("PlayerSpeed"), capacity = end->GetInt("PlayerCapacity");
    int spent = 0;
    for (int l = 1; l <= speed; ++l) spent += kSpeedPrices[l];
    for (int l = 1; l <= capacity; ++l) spent += kCapacityPrices[l];
    EXPECT_EQ(end->GetInt("Cash") + spent, kStart) << "speed " << speed << ", capacity " << capacity;
    EXPECT_GE(spent, spentSeen) << "nothing bought is taken back";
    spentSeen = spent;
  }
  EXPECT_EQ(spentSeen, 250 + 200 + 500);

  // The run after the kill starts with the levels bought and the cash left, and buys on.
  Shop next;
  CopyStore(*ends.back(), next.prefs);
  next.Start();
  EXPECT_FLOAT_EQ(next.Movement()->MovementSpeed(), kSpeeds[2]);
  EXPECT_EQ(next.Stack()->CheckMaxStack, kCapacities[1]);
  EXPECT_EQ(next.prefs.GetInt("Cash"), 50);
  next.EnterRoom();
  EXPECT_EQ(next.Text(kSpeedPrice), "900");
  EXPECT_FALSE(next.Press(kCapacityPaid)) << "50 does not buy 450";
  EXPECT_EQ(next.prefs.GetInt("Cash"), 50);
}

TEST(PlayerUpgradesTest, ASpeedLevelBoughtDuringABoostTakesEffectWhenTheBoostEnds) {
  struct Case {
    const char* name;
    bool rider;  // else the skates
    bool byAd;   // the level comes from an ad's payout instead of cash
  };
  const Case cases[] = {{"rider, paid", true, false}, {"skates, paid", false, false}, {"rider, by an ad", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shop shop;
    ReturningPlayer(shop.prefs, 1000);
    shop.Start();
    PlayerMovement* movement = shop.Movement();
    const float turn = movement->RotationSpeed();
    // The boost starts (as an ad's payout starts it): the speeds times 1.5.
    PlayerIAP* boosts = movement->gameObject()->GetComponent<PlayerIAP>();
    ASSERT_NE(boosts, nullptr);
    if (c.rider)
      boosts->ActiveIAPRider();
    else
      boosts->ActiveMovingItem();
    EXPECT_FLOAT_EQ(movement->MovementSpeed(), kSpeeds[0] * 1.5f);
    shop.StepSeconds(0.5);

    if (c.byAd)
      shop.Upgrades()->UpgradeSpeedRewarded();
    else
      GlobalEvents::InvokePlayerSpeed();
    shop.StepSeconds(0.5);
    EXPECT_EQ(shop.prefs.GetInt("PlayerSpeed"), 1) << "the level is bought and stored at once";
    EXPECT_EQ(shop.prefs.GetInt("Cash"), c.byAd ? 1000 : 750);
    EXPECT_FLOAT_EQ(movement->MovementSpeed(), kSpeeds[0] * 1.5f) << "the boost keeps its speed";
    EXPECT_FLOAT_EQ(movement->RotationSpeed(), turn * 1.5f);

    shop.StepSeconds(178.9);
    EXPECT_FLOAT_EQ(movement->MovementSpeed(), kSpeeds[0] * 1.5f) << "still boosted";
    shop.StepSeconds(0.2);  // the boost's 180 s are up
    ASSERT_FALSE(boosts->isRiderActive || boosts->isMovingItemActive);
    EXPECT_FLOAT_EQ(movement->MovementSpeed(), kSpeeds[1]) << "the new level, not the old one";
    EXPECT_GT(movement->RotationSpeed(), turn) << "turning at the new level too";
    EXPECT_LT(movement->RotationSpeed(), turn * 1.5f);
  }
}

}  // namespace
}  // namespace progression_test
