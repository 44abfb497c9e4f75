// The interface's buttons as scene content reaches them (by operation name), the events they
// raise, and the links through which other subsystems show and hide the interface's markers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Operations.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"
#include "game/economy/CashParent.h"
#include "game/core/ShopContext.h"
#include "game/selling/Counter.h"
#include "tests/game/ui/HudFixture.h"

namespace {

using engine::ui::ArgumentKind;
using hud_test::HudWorld;

// Drives the HUD from outside: a button click that names a component and method must raise the
// matching global event, and direct calls must change stored values, label text and marker
// visibility. Each test builds its own HudWorld and writes any stored values before a screen
// wakes. Load fills in w.ui, so tests that use that pointer call it first, while the offers test
// wires a bare screen by hand. Listener counts hits for the click test, which subscribes one to
// each event that ButtonEvents lists.
struct Listener {
  int hits = 0;
  void Hit() { ++hits; }
};

struct EventEntry {
  const char* name;
  // A pointer to member names the event without tying it to a hub; the test applies it to its own
  // world's hub with .* when subscribing.
  GameEvent<> GlobalEvents::*event;
};

// Every argument-less event of the hub a button can raise.
std::vector<EventEntry> ButtonEvents() {
  // The names are matched as text against Case::event below. A case whose event has no row here
  // would expect 0 from every listener, so a new event needs its row too.
  return {{"OnUpdatePlayerCapacity", &GlobalEvents::OnUpdatePlayerCapacity},
          {"OnUpdatePlayerCapacityRewarded", &GlobalEvents::OnUpdatePlayerCapacityRewarded},
          {"UpgradePlayerSpeed", &GlobalEvents::UpgradePlayerSpeed},
          {"UpgradePlayerSpeedRewarded", &GlobalEvents::UpgradePlayerSpeedRewarded},
          {"OnEmployeeHire", &GlobalEvents::OnEmployeeHire},
          {"OnEmployeeHireReward", &GlobalEvents::OnEmployeeHireReward},
          {"OnUpdateEmployeeSpeed", &GlobalEvents::OnUpdateEmployeeSpeed},
          {"OnUpdateEmployeeSpeedReward", &GlobalEvents::OnUpdateEmployeeSpeedReward},
          {"OnUpdateEmployeeCapacity", &GlobalEvents::OnUpdateEmployeeCapacity},
          {"OnUpdateEmployeeCapacityReward", &GlobalEvents::OnUpdateEmployeeCapacityReward},
          {"GetCoinsFromSpecialOrder", &GlobalEvents::GetCoinsFromSpecialOrder}};
}

TEST(HudButtons, EachHandlerCalledByNameRaisesExactlyItsEventOnce) {
  struct Case {
    const char* handler;
    const char* event;
  };
  // Two handlers may share an event: OnUpgradeWorkerCapacity and OnUpdateEmployeeCapacity both end
  // in OnUpdateEmployeeCapacity.
  const Case cases[] = {
      {"OnUpgradePlayerCapacity", "OnUpdatePlayerCapacity"},
      {"OnUpgradePlayerCapacityRewarded", "OnUpdatePlayerCapacityRewarded"},
      {"OnUpgradePlayerMovement", "UpgradePlayerSpeed"},
      {"OnUpgradePlayerMovementRewarded", "UpgradePlayerSpeedRewarded"},
      {"OnHireEmployee", "OnEmployeeHire"},
      {"OnHireEmployeeRewarded", "OnEmployeeHireReward"},
      {"OnUpdateEmployeeSpeed", "OnUpdateEmployeeSpeed"},
      {"OnUpdateEmployeeSpeedRewarded", "OnUpdateEmployeeSpeedReward"},
      {"OnUpdateEmployeeCapacity", "OnUpdateEmployeeCapacity"},
      {"OnUpdateEmployeeCapacityRewarded", "OnUpdateEmployeeCapacityReward"},
      {"OnUpgradeWorkerCapacity", "OnUpdateEmployeeCapacity"},  // the paid event
      {"OnUpgradeWorkerSpeed", "OnUpdateEmployeeSpeed"},
      {"CollectCash", "GetCoinsFromSpecialOrder"},
  };
  HudWorld w;
  w.Load();
  const std::vector<EventEntry> events = ButtonEvents();
  // Sized once up front, because the handlers are bound to element addresses and growing the
  // vector could move the elements.
  std::vector<Listener> listeners(events.size());
  for (size_t i = 0; i < events.size(); ++i)
    (GlobalEvents::Of(w.world).*events[i].event).Add(GameEvent<>::Handler::Of<&Listener::Hit>(&listeners[i]));

  // The button stands outside the HUD and reaches it through call.target, so one button can serve
  // all the cases.
  engine::GameObject* object = w.world.CreateObject("TestButton");
  auto* button = object->AddComponent<engine::ui::Button>();
  for (const Case& c : cases) {
    // Hits left from the previous case would break the exact count of 1 or 0.
    for (Listener& l : listeners) l.hits = 0;
    engine::ui::ButtonCall call;
    call.target = w.world.Find("HUD");
    call.component = "UIManager";
    call.method = c.handler;
    // Assigning replaces the whole list, so the earlier case's call does not fire again with this
    // one.
    button->onClick = {call};
    std::string error;
    ASSERT_TRUE(button->Click(error)) << c.handler << ": " << error;
    // Checks silence as well as the hit: for CollectCash, GetCoinsFromSpecialOrder must read 1 and
    // the other ten 0. The string_view compares characters, where two const char* would compare
    // addresses.
    for (size_t i = 0; i < events.size(); ++i)
      EXPECT_EQ(listeners[i].hits, std::string_view(events[i].name) == c.event ? 1 : 0)
          << c.handler << " -> " << events[i].name;
  }
  // The listeners are declared after the world and so are destroyed before it; unsubscribing keeps
  // the hub from holding pointers to dead elements.
  for (size_t i = 0; i < events.size(); ++i)
    (GlobalEvents::Of(w.world).*events[i].event).Remove(GameEvent<>::Handler::Of<&Listener::Hit>(&listeners[i]));
}

// The lookup goes to the operation table by type and method name, so no scene is loaded and
// nothing is called. A renamed method or a changed argument kind shows up here.
TEST(HudButtons, EveryScreenOperationIsCallableByNameWithItsArgument) {
  HudWorld w;  // registers the game's components and operations
  struct Case {
    const char* type;
    const char* method;
    ArgumentKind argument;
  };
  const Case cases[] = {
      {"UIManager", "UpdateProgress", ArgumentKind::Float},
      {"UIManager", "ActiveProgress", ArgumentKind::Bool},
      {"UIManager", "StaffButton", ArgumentKind::None},
      {"UIManager", "PlayerButton", ArgumentKind::None},
      {"UIManager", "CharaterUnSelectButton", ArgumentKind::Int},
      {"UIManager", "ButtonTutorials", ArgumentKind::None},
      {"UIManager", "OpenPanel", ArgumentKind::Object},
      {"UIManager", "ClosePanel", ArgumentKind::Object},
      {"UIManager", "MakeTutorialFlowAtHR", ArgumentKind::None},
      {"UIManager", "MakeTutorialFlowUpgrade", ArgumentKind::None},
      {"UIManager", "ShowInterAds", ArgumentKind::None},
      {"UIManager", "AddCashManually", ArgumentKind::None},
      {"UIManager", "RemoveCashManually", ArgumentKind::None},
      {"UIManager", "CheckFreeIAPRewards", ArgumentKind::None},
      {"UIManager", "OnClickIAPRewardButton", ArgumentKind::Int},
      {"UIManager", "OnClickRewardButton", ArgumentKind::Int},
      {"UIManager", "ActiveRandomRewardedButtonOnScreen", ArgumentKind::Int},
      {"SettingManager", "ToggleSound", ArgumentKind::Bool},
      {"SettingManager", "ToggleMusic", ArgumentKind::Bool},
      {"SettingManager", "ToggleVibration", ArgumentKind::Bool},
      {"SettingManager", "PlayClickSound", ArgumentKind::None},
      {"SettingManager", "OnClickSettingBack", ArgumentKind::None},
      {"SplashScreen", "ShowAnalyticsConnection", ArgumentKind::None},
      {"SplashScreen", "ShowMediationManager", ArgumentKind::None},
  };
  for (const Case& c : cases) {
    const engine::ui::Operation* op = engine::ui::Operations::Find(c.type, c.method);
    // Must stop the test on null, since the next line reads through op.
    ASSERT_NE(op, nullptr) << c.type << "." << c.method;
    EXPECT_EQ(op->argument, c.argument) << c.type << "." << c.method;
  }
}

TEST(HudButtons, RewardedHireLogsItsLineAndManualCashIsStoredForTheNextRefresh) {
  HudWorld w;
  w.Load();
  {
    // The capture lives in its own block, so the count covers the hire call and none of the cash
    // steps below.
    engine::LogCapture log;
    w.ui->OnHireEmployeeRewarded();
    EXPECT_EQ(log.Count("Hire Worker button"), 1u);
  }
  GlobalEvents::InvokeUpdateCurrencyText();
  // A copy of the text taken after a refresh, so the comparison after AddCashManually shows that
  // storing cash leaves the label alone.
  const std::string before = w.Object("HUD/Game/CashPanel/CashText").GetComponent<engine::ui::Text>()->text;
  w.ui->AddCashManually();
  EXPECT_EQ(w.prefs.GetInt("Cash"), 100000);
  EXPECT_EQ(w.Object("HUD/Game/CashPanel/CashText").GetComponent<engine::ui::Text>()->text, before);
  GlobalEvents::InvokeUpdateCurrencyText();
  // The refresh reads the stored 100000 and shows it in thousands with two decimals: 100000 / 1000
  // gives $100.00K.
  EXPECT_EQ(w.Object("HUD/Game/CashPanel/CashText").GetComponent<engine::ui::Text>()->text, "$100.00K");
  w.ui->RemoveCashManually();
  EXPECT_EQ(w.prefs.GetInt("Cash"), 0);
}

TEST(HudLinks, TheWorldsScreenIsTheOneStationsReachAndItsMarkersFollowTheCalls) {
  HudWorld w;
  w.Load();
  constexpr const char* kMax = "HUD/Game/PlayerMaxTag";
  constexpr const char* kHint = "HUD/Game/DialogTextCollectCash";
  // Machines, counters and cash piles find the screen through the world's shop context.
  UIManager* screen = game::ShopContext::Of(w.world).Interface().Get();
  // Compares identity, not just presence: the calls below go through screen while the checks read
  // the HUD's objects, so both must be the same screen.
  ASSERT_EQ(screen, w.ui);

  EXPECT_FALSE(screen->PlayerMaxTagShown());
  screen->ShowPlayerMaxTag(true);
  EXPECT_TRUE(w.Active(kMax));
  EXPECT_TRUE(screen->PlayerMaxTagShown());
  screen->ShowPlayerMaxTag(false);
  EXPECT_FALSE(w.Active(kMax));
  EXPECT_FALSE(screen->PlayerMaxTagShown());

  // Switched on first, so that finding it inactive afterwards proves the hide call did the work.
  w.Object(kHint).SetActive(true);
  screen->HideDialogTextCollectCash();
  EXPECT_FALSE(w.Active(kHint));

  // A second screen does not take the first one's place; once the screen is gone the
  // context hands out none.
  engine::GameObject* second = w.world.CreateObject("SecondScreen");
  second->AddComponent<UIManager>();
  EXPECT_EQ(game::ShopContext::Of(w.world).Interface().Get(), w.ui);
  w.world.Destroy(w.world.Find("HUD"));
  w.world.Destroy(second);
  // Both screens are destroyed and a frame passes before the lookup. The test therefore makes no
  // claim about the context in between, or about whether a surviving second screen would be handed
  // out.
  w.Step(1);
  EXPECT_EQ(game::ShopContext::Of(w.world).Interface().Get(), nullptr);
}

// The boost tokens and the random speed offers, on a screen without the player's boosts.
TEST(HudOffers, TokenCountsShowOnCreationAndTheRandomOfferPicksRiderOrWheelie) {
  HudWorld w;
  // Stored before the screen exists, because the counts are shown when it wakes: 2 skates and 0
  // speed boosts.
  w.prefs.SetInt("_IAPSkates", 2);
  w.prefs.SetInt("_IAPSpeedBoost", 0);
  engine::GameObject* host = w.world.CreateObject("Offers");
  // Kept inactive while the component is added and its references are set, so the screen wakes
  // with its labels and buttons already bound.
  host->SetActive(false);
  auto* ui = host->AddComponent<UIManager>();
  auto make = [&](const char* name, bool active) {
    engine::GameObject* go = w.world.CreateObject(name);
    go->SetActive(active);
    return go;
  };
  engine::GameObject* skatesLabel = make("SkatesCount", true);
  engine::GameObject* riderLabel = make("RiderCount", true);
  ui->iAPskatesRewardNoText = skatesLabel->AddComponent<engine::ui::Text>();
  ui->iAPRiderRewardNoText = riderLabel->AddComponent<engine::ui::Text>();
  // Both token buttons start hidden, so a visible skates button must have been switched on by the
  // screen.
  engine::GameObject* skatesButton = make("SkatesButton", false);
  engine::GameObject* riderButton = make("RiderButton", false);
  ui->iAPFreeSkatesButton = skatesButton;
  ui->iAPFreeRiderButton = riderButton;
  engine::GameObject* rider = make("Rider", false);
  engine::GameObject* wheelie = make("Wheelie", false);
  ui->PlayerSpeedIAPRider = rider;
  ui->PlayerSpeedIAPWheelie = wheelie;
  host->SetActive(true);

  // The stored 2 gives the text "2" and a visible button; the stored 0 still writes "0" but leaves
  // its button hidden.
  EXPECT_EQ(ui->iAPskatesRewardNoText->text, "2");
  EXPECT_EQ(ui->iAPRiderRewardNoText->text, "0");
  EXPECT_TRUE(skatesButton->activeSelf());
  EXPECT_FALSE(riderButton->activeSelf());

  struct Case {
    int number;
    bool rider, wheelie;  // after the call, from rider shown / wheelie hidden
  };
  // 3 and 4 swap to the wheelie offer. The other numbers, including the out-of-range 0, 5 and -1,
  // must end with the rider offer shown.
  const Case cases[] = {{1, true, false}, {2, true, false}, {3, false, true}, {4, false, true},
                        {0, true, false}, {5, true, false}, {-1, true, false}};
  for (const Case& c : cases) {
    // Back to the same start before each call, otherwise the swap made by 3 would carry over into
    // the cases after it.
    rider->SetActive(true);
    wheelie->SetActive(false);
    ui->ActiveRandomRewardedButtonOnScreen(c.number);
    EXPECT_EQ(rider->activeSelf(), c.rider) << c.number;
    EXPECT_EQ(wheelie->activeSelf(), c.wheelie) << c.number;
  }

  // No rewarded-offer component in the scene: a token press spends nothing.
  ui->OnClickIAPRewardButton(0);
  ui->OnClickRewardButton(2);
  EXPECT_EQ(w.prefs.GetInt("_IAPSkates"), 2);
  EXPECT_TRUE(skatesButton->activeSelf());
}

}  // namespace
