// The player's boosts and the rewarded offers in the shipped first shop: nothing is offered
// before the tutorial passes step 10; the free item waits 1 s after the offers start and,
// taken, runs the skates for 180 s once and for good; a wheel token starts its boost, is
// stored spent and its button goes with the last one; a speed boost multiplies walking and
// turning by 1.5 and its end puts the stored levels back (a level bought meanwhile included);
// no speed offer comes while a speed boost runs, the next 30 s after it ends; the offer zones
// open their panels; a boost is lost with the run, the tokens are not. Frames are 1/60 s on
// the manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"
#include "game/core/ShopContext.h"
#include "game/economy/CashGenerator.h"
#include "game/player/PlayerIAP.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/tutorial/LineController.h"
#include "tests/game/progression/UpgradesFixture.h"

namespace progression_test {
namespace {

constexpr const char* kBoosts = "HUD/Game/Boosts";
const std::string kFreeItem = "Shop1/Offers/FreeItem";
const std::string kFreePanel = std::string(kBoosts) + "/FreeItemsPanel";
const std::string kTimerPanel = std::string(kBoosts) + "/TimerPanel";
const std::string kRiderToken = std::string(kBoosts) + "/RiderTokenButton";
const std::string kSkatesToken = std::string(kBoosts) + "/SkatesTokenButton";
const std::string kMoneyButton = std::string(kBoosts) + "/MoneyRewardButton";
// Looked up by index: entry 0 is the partner of the skates spots and entry 1 of the wheel spots,
// though the object names read the other way round.
const std::string kSpeedButtons[] = {std::string(kBoosts) + "/SpeedRiderButton",
                                     std::string(kBoosts) + "/SpeedWheelieButton"};
// Bare names without a path, because the same spots are looked up under the Offers object of each
// of the three shops.
const char* const kSpeedSpots[] = {"SkatesSpot0", "SkatesSpot1", "SkatesSpot2",
                                   "WheelSpot0",  "WheelSpot1",  "WheelSpot2"};
const char* const kMoneySpots[] = {"MoneySpot0", "MoneySpot1", "MoneySpot2"};
// Counted from the start of the run, of which Shop::Start has already used one second when a test
// begins to step. That is why the waits below take 1.0 off.
constexpr double kEnabledAt = 5.0;  // a returning player's offers: the tutorial enables them 5 s after start

PlayerIAP* Boosts(const Shop& shop) { return shop.Find(kPlayer)->GetComponent<PlayerIAP>(); }

// Taking the array by reference lets N be deduced, so one helper serves the six speed spots, the
// three money spots and a test's own list. It counts rather than answering yes or no, so a test
// can demand exactly one offer and catch an old spot left on beside the new one. It looks in the
// first shop alone.
template <size_t N>
int ShownAmong(const Shop& shop, const char* const (&names)[N]) {
  int shown = 0;
  for (const char* name : names) shown += shop.Shown(std::string("Shop1/Offers/") + name) ? 1 : 0;
  return shown;
}
int SpeedButtonsShown(const Shop& shop) {
  return (shop.Shown(kSpeedButtons[0]) ? 1 : 0) + (shop.Shown(kSpeedButtons[1]) ? 1 : 0);
}
// Sets the position directly in place of walking, then runs 0.2 s, 12 frames, so the zone there
// can notice the player before a test looks at panels or cash. That time also counts towards any
// running boost or offer wait.
void MovePlayerTo(Shop& shop, const std::string& path) {
  shop.Find(kPlayer)->transform()->SetPosition(shop.Find(path)->transform()->position());
  shop.StepSeconds(0.2);
}
// Goes to a point clear of the offer zones, so the zone the player stood in sees them leave.
void MovePlayerAway(Shop& shop) {
  shop.Find(kPlayer)->transform()->SetPosition({0.0f, 0.0f, -3.5f});
  shop.StepSeconds(0.2);
}

// Moves the tutorial past the threshold by hand, then checks the offers' clock just before and
// just after each mark: 1 s for the free item, 30 s for the timed offers.
TEST(BoostsTest, AFreshInstallOffersNothingUntilTheTutorialPassesStepTen) {
  engine::LogCapture log;
  Shop shop;
  shop.Start();
  PlayerIAP* boosts = Boosts(shop);
  ASSERT_NE(boosts, nullptr);
  // Even with a returning player's timing, offers on at 5 s and the first ones 30 s later,
  // something would show by 35 s, so 45 s is long enough to prove that nothing started.
  shop.StepSeconds(45.0);
  EXPECT_FALSE(boosts->enabled());
  EXPECT_EQ(ShownAmong(shop, kSpeedSpots) + ShownAmong(shop, kMoneySpots), 0);
  EXPECT_FALSE(shop.Shown(kFreeItem));
  EXPECT_FALSE(shop.Shown(kMoneyButton));
  EXPECT_EQ(SpeedButtonsShown(shop), 0);
  EXPECT_FALSE(log.Contains("Free item pref"));

  // The second shelf is bought: the step goes past 10 and the offers begin.
  GameFlowManager* flow = game::ShopContext::Of(shop.world).Tutorial().Get();
  ASSERT_NE(flow, nullptr);
  // The step is held both in the flow's own field and in the GlobalData static; both are set to 10
  // so that MakeGameFlow moves on from one consistent state.
  flow->CurrentFlowStep = 10;
  GlobalData::currentStepNumber = 10;
  flow->MakeGameFlow();
  EXPECT_TRUE(boosts->enabled());
  shop.StepSeconds(0.9);
  EXPECT_FALSE(shop.Shown(kFreeItem)) << "the free item comes 1 s after the offers start";
  shop.StepSeconds(0.2);
  EXPECT_TRUE(shop.Shown(kFreeItem));
  EXPECT_TRUE(log.Contains("Free item pref: 0"));
  EXPECT_EQ(ShownAmong(shop, kSpeedSpots) + ShownAmong(shop, kMoneySpots), 0);

  // 1.1 s have passed since the offers started, so this step reaches 29.9 s and the next one 30.1
  // s.
  shop.StepSeconds(28.8);
  EXPECT_EQ(ShownAmong(shop, kMoneySpots), 0) << "the first offers come 30 s after the start";
  shop.StepSeconds(0.2);
  // The checks fall at 30.1, 60.1 and 90.1 s, just after each renewal, and a count of one means
  // the previous offer went when the next came. The last pass steps on to 120.1 s, so fresh offers
  // are showing when the button is pressed below.
  for (int renewal = 0; renewal < 3; ++renewal) {
    SCOPED_TRACE(renewal);
    EXPECT_EQ(ShownAmong(shop, kMoneySpots), 1);
    EXPECT_EQ(ShownAmong(shop, kSpeedSpots), 1);
    EXPECT_TRUE(shop.Shown(kMoneyButton));
    EXPECT_EQ(SpeedButtonsShown(shop), 1);
    shop.StepSeconds(30.0);
  }

  // The on-screen speed offer asks for what the spot placed with it offers (no ad service
  // here: only the kind is set and the shown offers go).
  const char* const wheels[] = {"WheelSpot0", "WheelSpot1", "WheelSpot2"};
  // Either kind of speed spot may have come up, so the test reads which one from the scene and
  // derives the button and the expected kind from it.
  const bool rider = ShownAmong(shop, wheels) == 1;
  const std::string& button = kSpeedButtons[rider ? 1 : 0];
  ASSERT_TRUE(shop.Shown(button));
  ASSERT_TRUE(shop.Press(button));
  EXPECT_EQ(boosts->types, rider ? Helper::AdsTypes::IAPRider : Helper::AdsTypes::IAPMovingObject);
  EXPECT_EQ(ShownAmong(shop, kSpeedSpots), 0);
  EXPECT_EQ(SpeedButtonsShown(shop), 0);
}

TEST(BoostsTest, TheFreeItemRunsTheSkatesOnceAndIsGoneForGood) {
  engine::LogCapture log;
  // Declared outside the block so that the save outlives the first Shop, which is gone before the
  // second one is created.
  engine::MemoryPreferenceStore left;
  {
    Shop shop;
    ReturningPlayer(shop.prefs, 0);
    shop.Start();
    PlayerIAP* boosts = Boosts(shop);
    PlayerMovement* movement = shop.Movement();
    // The unboosted speeds are read first, so the boost is checked as a ratio and its end as a
    // return to these same values.
    const float speed = movement->MovementSpeed(), turn = movement->RotationSpeed();
    EXPECT_FLOAT_EQ(speed, kSpeeds[0]);
    // 5.2 s of stepping on top of the second spent in Start makes 6.2 s: the offers are on at 5 s,
    // the free item comes at 6 s, and 0.2 s are to spare.
    shop.StepSeconds(kEnabledAt + 1.2 - 1.0);
    ASSERT_TRUE(shop.Shown(kFreeItem));

    MovePlayerTo(shop, kFreeItem);
    EXPECT_TRUE(shop.Shown(kFreePanel));
    MovePlayerAway(shop);
    EXPECT_TRUE(shop.Shown(kFreePanel)) << "the free item's panel waits for its button";
    ASSERT_TRUE(shop.Press(kFreePanel + "/Watch"));

    EXPECT_TRUE(boosts->isMovingItemActive);
    EXPECT_FALSE(boosts->isRiderActive);
    // The mark is stored when the item is claimed, not when its boost ends, so a run cut short
    // during the 180 s does not bring the item back. Other tests set this key beforehand to keep
    // the free item out of their way.
    EXPECT_EQ(shop.prefs.GetFloat("_FreeItemTutorial"), 1.0f);
    EXPECT_FALSE(shop.Shown(kFreeItem));
    EXPECT_FALSE(shop.Shown(kFreePanel));
    EXPECT_TRUE(shop.Shown(kTimerPanel));
    EXPECT_TRUE(shop.Shown("PlayerRig/Player/Skates"));
    EXPECT_FLOAT_EQ(movement->MovementSpeed(), speed * 1.5f);
    EXPECT_FLOAT_EQ(movement->RotationSpeed(), turn * 1.5f);
    EXPECT_EQ(shop.Text(kTimerPanel + "/TimerText"), PlayerIAP::CountdownText(boosts->tempTimeForMovingItem));
    EXPECT_EQ(shop.Text(kTimerPanel + "/TimerText"), "2 min 60 sec") << "0.1 s into the boost: 179.9 s left";

    // 0.1 + 179.7 = 179.8 s into the boost: the 0.2 s left already read as 0 while the boost still
    // runs. The 0.3 s after that carry it past 180 s.
    shop.StepSeconds(179.7);
    EXPECT_TRUE(boosts->isMovingItemActive);
    EXPECT_EQ(shop.Text(kTimerPanel + "/TimerText"), "0 min 0 sec");
    shop.StepSeconds(0.3);
    EXPECT_FALSE(boosts->isMovingItemActive) << "180 s, not less and not more";
    EXPECT_FALSE(shop.Shown(kTimerPanel));
    EXPECT_FALSE(shop.Shown("PlayerRig/Player/Skates"));
    EXPECT_FLOAT_EQ(movement->MovementSpeed(), speed);
    EXPECT_FLOAT_EQ(movement->RotationSpeed(), turn);
    // The counter is refilled at the end, so a later skates boost starts from its full time.
    EXPECT_FLOAT_EQ(boosts->tempTimeForMovingItem, boosts->MaxTimeForMovingItem);
    shop.StepSeconds(20.0);
    EXPECT_FALSE(shop.Shown(kFreeItem));
    CopyStore(shop.prefs, left);
  }

  // The next run does not offer it again.
  log.Clear();
  Shop next;
  CopyStore(left, next.prefs);
  next.Start();
  // The item would come at 6 s, and this reaches 8 s. The log was cleared, so the line with 1 must
  // come from this run: the item is absent because the stored mark was read, not because the
  // offers were late.
  next.StepSeconds(kEnabledAt + 2.0);
  EXPECT_TRUE(Boosts(next)->enabled());
  EXPECT_TRUE(log.Contains("Free item pref: 1"));
  EXPECT_FALSE(next.Shown(kFreeItem));
}

// Plays each case as two runs: one that spends the token and sees the boost out, and one started
// from the store as it stood right after the press.
TEST(BoostsTest, ATokenStartsItsBoostIsStoredSpentAndTheLastOneTakesItsButton) {
  struct Case {
    const char* name;
    bool rider;
    int tokens;
  };
  // The two counts cover both outcomes for the button: 1 - 1 = 0 hides it, while 2 - 1 = 1 leaves
  // it shown but locked until the boost ends.
  for (const Case& c : {Case{"the last rider token", true, 1}, Case{"one of two skates tokens", false, 2}}) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    const std::string& button = c.rider ? kRiderToken : kSkatesToken;
    engine::MemoryPreferenceStore atQuit;  // what a quit during the boost leaves
    {
      Shop shop;
      ReturningPlayer(shop.prefs, 0);
      shop.prefs.SetInt(c.rider ? "_IAPSpeedBoost" : "_IAPSkates", c.tokens);
      shop.Start();
      const std::string& other = c.rider ? kSkatesToken : kRiderToken;
      ASSERT_TRUE(shop.Shown(button));
      EXPECT_FALSE(shop.Shown(other)) << "no tokens of the other kind";
      EXPECT_EQ(shop.Text(button + "/Badge/" + (c.rider ? "RiderCount" : "SkatesCount")), std::to_string(c.tokens));
      PlayerIAP* boosts = Boosts(shop);
      EXPECT_FALSE(boosts->enabled()) << "the tutorial has not enabled the offers yet";

      // Pressed while the component is still disabled, so the boost has to be counted down during
      // the seconds before the tutorial enables it as well.
      ASSERT_TRUE(shop.Press(button));
      EXPECT_EQ(c.rider ? boosts->isRiderActive : boosts->isMovingItemActive, true);
      EXPECT_EQ(shop.prefs.GetInt(c.rider ? "_IAPSpeedBoost" : "_IAPSkates"), c.tokens - 1);
      EXPECT_EQ(shop.Text(button + "/Badge/" + (c.rider ? "RiderCount" : "SkatesCount")), std::to_string(c.tokens - 1));
      EXPECT_EQ(shop.Shown(button), c.tokens > 1);
      // Compared with the case instead of expecting true: the line must be logged for the last
      // token and must be absent while one is left.
      EXPECT_EQ(log.Contains("Button False of Rewarded"), c.tokens == 1);
      if (c.tokens > 1) {
        EXPECT_FALSE(shop.Interactable(button)) << "no second token while the boost runs";
      }
      EXPECT_FLOAT_EQ(shop.Movement()->MovementSpeed(), kSpeeds[0] * 1.5f);

      CopyStore(shop.prefs, atQuit);

      // The boost lasts its 180 s though two drivers count it once the offers are enabled.
      shop.StepSeconds(179.7);
      // If both drivers took time off in the same frame, the boost would be over some 92 s after
      // the press: about 4 s counted once, then the remaining 176 s at double rate in 88 s.
      EXPECT_TRUE(boosts->enabled());
      EXPECT_TRUE(boosts->isRiderActive || boosts->isMovingItemActive);
      shop.StepSeconds(0.4);
      EXPECT_FALSE(boosts->isRiderActive || boosts->isMovingItemActive);
      EXPECT_FLOAT_EQ(shop.Movement()->MovementSpeed(), kSpeeds[0]);
      if (c.tokens > 1) {
        EXPECT_TRUE(shop.Interactable(button)) << "the token buttons are back when the boost ends";
      }
    }

    // A quit during the boost loses it and keeps the tokens left.
    Shop next;
    CopyStore(atQuit, next.prefs);
    next.Start();
    EXPECT_FALSE(Boosts(next)->isRiderActive || Boosts(next)->isMovingItemActive);
    EXPECT_FLOAT_EQ(next.Movement()->MovementSpeed(), kSpeeds[0]);
    EXPECT_EQ(next.prefs.GetInt(c.rider ? "_IAPSpeedBoost" : "_IAPSkates"), c.tokens - 1);
    EXPECT_EQ(next.Shown(button), c.tokens > 1);
  }
}

// Follows the end of the guidance line through three states: at the pick-up, hidden, and at the
// office. Moving on to step 12 takes both the free item and enough cash, so the cash is brought in
// first and must not be sufficient.
TEST(BoostsTest, TheTutorialsFreeItemStepPointsAtThePickUpThenAtTheHROffice) {
  Shop shop;
  ReturningPlayer(shop.prefs, 1500);
  shop.prefs.SetInt("HRTutorialMake", 1);  // the second shelf was bought
  // Two payments wait on the checkout's pile.
  shop.prefs.SetInt("MoneyDataBillCounterMoney", 2);
  shop.prefs.SetInt("MoneyValueBillCounterMoney", 300);
  shop.Start();
  shop.StepSeconds(kEnabledAt + 1.5);
  LineController* guidance = shop.Find("Guidance")->GetComponent<LineController>();
  ASSERT_NE(guidance, nullptr);
  // Reads the line's end point afresh at each call, because the goal changes during the test.
  auto target = [&] { return guidance->line.Get()->GetPosition(1); };
  const glm::vec3 freeItem = shop.Find(kFreeItem)->transform()->position();
  ASSERT_TRUE(shop.Shown(kFreeItem));
  EXPECT_TRUE(guidance->canDraw);
  EXPECT_FLOAT_EQ(target().x, freeItem.x);
  EXPECT_FLOAT_EQ(target().z, freeItem.z);
  EXPECT_EQ(shop.Text("HUD/Game/DialogText"), "Grab the free skates, then save $1400 for the HR office");

  // Collecting cash before the free item is taken moves nothing.
  MovePlayerTo(shop, "Shop1/BillDesk/BillCounterMoney");
  shop.StepSeconds(1.0);
  // 1500 at the start plus the 300 on the pile. That is already more than 1400, so the untaken
  // free item is what holds the step at 11.
  EXPECT_EQ(shop.prefs.GetInt("Cash"), 1800);
  EXPECT_EQ(shop.prefs.GetInt("currentStepNumber"), 11);

  MovePlayerTo(shop, kFreeItem);
  ASSERT_TRUE(shop.Press(kFreePanel + "/Watch"));
  shop.StepSeconds(0.2);
  EXPECT_FALSE(guidance->canDraw) << "the pick-up is gone: no line until the next step";

  // With the item taken, the next pile emptied with 1400 or more in hand opens the HR step.
  shop.Find("Shop1/BillDesk/BillCounterMoney")->GetComponent<CashGenerator>()->AddCash(1);
  // The pile was emptied earlier, so the 1 just added gives the player something to collect again.
  // It makes 1801 in hand, and this time the step moves on.
  MovePlayerTo(shop, "Shop1/BillDesk/BillCounterMoney");
  shop.StepSeconds(1.0);
  EXPECT_EQ(shop.prefs.GetInt("currentStepNumber"), 12);
  EXPECT_EQ(shop.prefs.GetInt("HRTutorial"), 1);
  shop.StepSeconds(1.0);
  const glm::vec3 office = shop.Find("Shop1/Upgrades/ZoneHR")->transform()->position();
  EXPECT_TRUE(guidance->canDraw);
  EXPECT_FLOAT_EQ(target().x, office.x);
  EXPECT_FLOAT_EQ(target().z, office.z);
}

TEST(BoostsTest, TheOffersComeInTheShopThePlayerIsIn) {
  struct Case {
    int shop;
    const char* spots;  // where that shop's spots are
    float x;            // a floor point inside it (world)
  };
  for (const Case& c : {Case{0, "Shop1/Offers/", 0.0f}, Case{1, "Shop2/Interior/Offers/", 24.0f},
                        Case{2, "Shop3/Interior/Offers/", 48.0f}}) {
    SCOPED_TRACE(c.spots);
    Shop shop;
    ReturningPlayer(shop.prefs, 0);
    shop.prefs.SetFloat("_FreeItemTutorial", 1.0f);
    for (const char* door : {"AreaZoneNextShop", "AreaZoneShop2NextShop"}) shop.prefs.SetInt(door, 1);
    // The shop index and the stored x have to agree: 24 lies in the shop with index 1, 48 in the
    // one with index 2.
    shop.prefs.SetInt("PlayerInShop", c.shop);
    shop.prefs.SetFloat("PlayerX", c.x);
    shop.prefs.SetFloat("PlayerY", 0.0f);
    shop.prefs.SetFloat("PlayerZ", -3.5f);
    shop.Start();
    // 34.2 s after the second spent in Start is 35.2 s, just past the first timed offers at 5 + 30
    // = 35 s.
    shop.StepSeconds(kEnabledAt - 1.0 + 30.2);
    int money = 0, speed = 0, elsewhere = 0;
    for (const char* shopSpots : {"Shop1/Offers/", "Shop2/Interior/Offers/", "Shop3/Interior/Offers/"}) {
      const bool here = std::string(shopSpots) == c.spots;
      // A shown spot adds 1 to its side's counter, so the totals below cover all 27 spots: one of
      // each kind here, none in the other two shops.
      for (const char* name : kMoneySpots) (here ? money : elsewhere) += shop.Shown(std::string(shopSpots) + name);
      for (const char* name : kSpeedSpots) (here ? speed : elsewhere) += shop.Shown(std::string(shopSpots) + name);
    }
    EXPECT_EQ(shop.prefs.GetInt("PlayerInShop"), c.shop);
    EXPECT_EQ(money, 1);
    EXPECT_EQ(speed, 1);
    EXPECT_EQ(elsewhere, 0);
  }
}

TEST(BoostsTest, TheCountdownReadsWholeMinutesAndRoundedSeconds) {
  struct Case {
    float left;
    const char* text;
  };
  // The minutes are cut off before the seconds are rounded, and the rounding does not carry: 119.5
  // is 1 min and 59.5 s, which reads 60 sec, while 60.0 reads 1 min 0 sec.
  for (const Case& c : {Case{125.4f, "2 min 5 sec"}, Case{59.6f, "0 min 60 sec"}, Case{180.0f, "3 min 0 sec"},
                        Case{119.5f, "1 min 60 sec"}, Case{60.0f, "1 min 0 sec"}, Case{0.4f, "0 min 0 sec"}})
    EXPECT_EQ(PlayerIAP::CountdownText(c.left), c.text) << c.left;
}

TEST(BoostsTest, NoSpeedOfferComesWhileTheRiderRunsAndOneComesThirtySecondsAfter) {
  Shop shop;
  ReturningPlayer(shop.prefs, 0);
  shop.prefs.SetFloat("_FreeItemTutorial", 1.0f);
  shop.Start();
  shop.StepSeconds(kEnabledAt - 1.0 + 30.2);
  ASSERT_EQ(ShownAmong(shop, kSpeedSpots), 1);
  ASSERT_EQ(SpeedButtonsShown(shop), 1);

  PlayerIAP* boosts = Boosts(shop);
  // The speed offer came up about 0.2 s ago, so this covers a boost that starts with an offer
  // already showing.
  boosts->ActiveIAPRider();  // an ad's payout
  EXPECT_EQ(ShownAmong(shop, kSpeedSpots), 0) << "the shown speed offer goes with the boost's start";
  EXPECT_EQ(SpeedButtonsShown(shop), 0);
  EXPECT_TRUE(shop.Shown("PlayerRig/Player/Rider"));
  // Looks once a second across the whole boost, which spans six of the usual 30 s renewals, so an
  // offer that came up at one of them would be caught.
  for (int second = 0; second < 180; ++second) {
    shop.StepSeconds(1.0);
    ASSERT_EQ(ShownAmong(shop, kSpeedSpots), 0) << second;
    ASSERT_EQ(SpeedButtonsShown(shop), 0) << second;
  }
  shop.StepSeconds(0.1);
  ASSERT_FALSE(boosts->isRiderActive);
  EXPECT_FALSE(shop.Shown("PlayerRig/Player/Rider"));
  // Reaches about 29.7 s after the boost's end; the 0.4 s that follow pass the 30 s mark.
  shop.StepSeconds(29.6);
  EXPECT_EQ(ShownAmong(shop, kSpeedSpots), 0);
  shop.StepSeconds(0.4);
  EXPECT_EQ(ShownAmong(shop, kSpeedSpots), 1) << "30 s after the boost ended";
  EXPECT_EQ(SpeedButtonsShown(shop), 1);
}

TEST(BoostsTest, AnOfferZoneOpensItsPanelAndHidesThePointerWhileThePlayerStandsInIt) {
  struct Case {
    const char* spot;
    Helper::AdsTypes kind;
    const char* panel;
  };
  const Case cases[] = {{"MoneySpot1", Helper::AdsTypes::Money, "IAPMoneyPanel"},
                        {"WheelSpot1", Helper::AdsTypes::IAPRider, "IAPRiderPanel"},
                        {"SkatesSpot1", Helper::AdsTypes::IAPMovingObject, "IAPMovingItemPanel"}};
  Shop shop;
  ReturningPlayer(shop.prefs, 0);
  shop.prefs.SetFloat("_FreeItemTutorial", 1.0f);
  shop.Start();
  // The offers are on, but the first timed ones are still about 29 s away, so they do not mix with
  // the spots the loop switches on by hand.
  shop.StepSeconds(kEnabledAt);
  PlayerIAP* boosts = Boosts(shop);
  engine::GameObject* indicator = shop.Find("ScreenArrow/EdgeHolder/EdgeIndicator");
  ASSERT_NE(indicator, nullptr);
  std::vector<engine::ui::Image*> images;
  // Inactive children are included, and the count is asserted so that the loops over the images
  // cannot pass on an empty list.
  indicator->GetComponentsInChildren(images, true);
  ASSERT_EQ(images.size(), 2u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spot);
    const std::string spot = std::string("Shop1/Offers/") + c.spot;
    const std::string panel = std::string(kBoosts) + "/" + c.panel;
    shop.Find(spot)->SetActive(true);
    MovePlayerTo(shop, spot);
    EXPECT_TRUE(shop.Shown(panel));
    EXPECT_TRUE(boosts->isOpened);
    EXPECT_EQ(boosts->types, c.kind);
    for (engine::ui::Image* image : images) EXPECT_FALSE(image->enabled());
    // Unlike the free item's panel, these close as soon as the player walks out.
    MovePlayerAway(shop);
    EXPECT_FALSE(shop.Shown(panel));
    EXPECT_FALSE(boosts->isOpened);
    for (engine::ui::Image* image : images) EXPECT_TRUE(image->enabled());
    shop.Find(spot)->SetActive(false);
  }
}

TEST(BoostsTest, TheGlovesCarryFifteenUntilTheyEnd) {
  Shop shop;
  ReturningPlayer(shop.prefs, 0);
  // Level 1 rather than 0 makes the end of the boost telling: the limit must return to the stored
  // level, not to the base one.
  shop.prefs.SetInt("PlayerCapacity", 1);
  shop.Start();
  EXPECT_EQ(shop.Stack()->CheckMaxStack, kCapacities[1]);
  PlayerIAP* boosts = Boosts(shop);
  boosts->ActiveGloves();
  EXPECT_EQ(shop.Stack()->CheckMaxStack, 15);
  EXPECT_TRUE(shop.Shown("PlayerRig/Player/Gloves"));
  EXPECT_FLOAT_EQ(shop.Movement()->MovementSpeed(), kSpeeds[0]) << "the gloves are no speed boost";
  shop.StepSeconds(179.8);
  EXPECT_TRUE(boosts->isGlovesActive);
  EXPECT_EQ(shop.Stack()->CheckMaxStack, 15);
  shop.StepSeconds(0.4);
  EXPECT_FALSE(boosts->isGlovesActive);
  EXPECT_EQ(shop.Stack()->CheckMaxStack, kCapacities[1]);
  EXPECT_EQ(shop.prefs.GetInt("PlayerCapacity"), 1) << "the level in the store never changed";
}

TEST(BoostsTest, OnlyTheOffersKindsOfPayoutGrantAnything) {
  Shop shop;
  ReturningPlayer(shop.prefs, 100);
  shop.Start();
  PlayerIAP* boosts = Boosts(shop);
  GlobalEvents& hub = GlobalEvents::Of(shop.world);
  for (Helper::AdsTypes kind :
       {Helper::AdsTypes::FreeItemObject, Helper::AdsTypes::SpinWheel, Helper::AdsTypes::PlayerProfit}) {
    hub.OnRewardedAdSuccess.Invoke(kind);
    shop.Step(2);
    EXPECT_FALSE(boosts->isRiderActive || boosts->isMovingItemActive || boosts->isGlovesActive) << Helper::NameOf(kind);
    EXPECT_EQ(shop.prefs.GetInt("Cash"), 100) << Helper::NameOf(kind);
  }
  // These two payouts do grant something, which shows that the hub reaches its listeners; without
  // them the loop above would pass with nobody listening. The money offer pays 2000 on top of the
  // 100.
  hub.OnRewardedAdSuccess.Invoke(Helper::AdsTypes::IAPRider);
  EXPECT_TRUE(boosts->isRiderActive);
  hub.OnRewardedAdSuccess.Invoke(Helper::AdsTypes::Money);
  shop.Step(2);
  EXPECT_EQ(shop.prefs.GetInt("Cash"), 2100);
}

}  // namespace
}  // namespace progression_test
