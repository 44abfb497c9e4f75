// Machines: filling the output to capacity and restarting once unloaded, placing each item on
// its own rack place, unloading to the player (paced, up to the player's capacity, only once
// the shop's first counter is unlocked), saving the output count on every pause notification
// and on quit, and restoring it on start.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/core/GlobalData.h"
#include "game/ui/UIManager.h"
#include "tests/game/production/ProductionFixture.h"

namespace production_test {
namespace {

TEST(MachineTest, WithoutTruckFillsToCapacityAndRestartsWhenUnloaded) {
  ShopWorld w;
  Machine* m = w.AddMachine({.capacity = 4});
  w.Step();
  EXPECT_TRUE(m->isActive);
  EXPECT_TRUE(m->isProductionRunning);

  // Items start 0.75 s apart; each lands 0.8 s after it starts. At 2.0 s three have landed.
  w.StepSeconds(2.0);
  EXPECT_EQ(ShopWorld::OnRack(*m), 3);
  EXPECT_EQ(ShopWorld::Count(*m), 3);
  w.StepSeconds(1.5);
  EXPECT_EQ(ShopWorld::OnRack(*m), 4);
  EXPECT_TRUE(m->isProductionRunning) << "a full output waits 2 s before it stops";
  EXPECT_FALSE(ShopWorld::Full(*m));
  w.StepSeconds(2.0);
  EXPECT_FALSE(m->isProductionRunning);
  EXPECT_TRUE(ShopWorld::Full(*m));
  w.StepSeconds(3.0);
  ASSERT_EQ(ShopWorld::OnRack(*m), 4) << "nothing is made beyond capacity";
  for (int i = 0; i < 4; ++i)
    player_test::ExpectNear(m->stackData[0].items[static_cast<size_t>(i)]->transform()->position(),
                            m->stackData[0].RackPlace[static_cast<size_t>(i)]->position(), 1e-3f, "item on its place");

  // The player takes all four, one every 0.05 s; the machine starts again at once.
  w.PlayerTo(m->transform()->position());
  w.StepFixed(1);
  w.StepSeconds(0.1);
  EXPECT_GT(w.stack->stackCount, 0);
  EXPECT_LT(w.stack->stackCount, 4) << "items are given one at a time";
  w.StepSeconds(0.15);
  EXPECT_EQ(w.stack->stackCount, 4);
  EXPECT_EQ(ShopWorld::OnRack(*m), 0);
  EXPECT_TRUE(m->isProductionRunning) << "room on the output restarts a machine that needs no truck";
  EXPECT_LE(ShopWorld::Count(*m), 1) << "only the item just started is counted";
  EXPECT_FALSE(ShopWorld::Full(*m));
  EXPECT_EQ(GlobalData::CollectItemTutorial, 1);

  w.PlayerAway();
  w.StepSeconds(6.0);
  EXPECT_EQ(ShopWorld::OnRack(*m), 4);
  EXPECT_EQ(w.stack->stackCount, 4);
}

TEST(MachineTest, UnloadStopsAtThePlayersCapacityAndShowsTheFullMarker) {
  ShopWorld w;
  // The screen's full marker, hidden.
  UIManager* screen = w.world.CreateObject("HUD")->AddComponent<UIManager>();
  engine::GameObject* marker = w.world.CreateObject("PlayerMaxTag");
  marker->SetActive(false);
  screen->PlayerMaxTag = marker;
  Machine* m = w.AddMachine({.capacity = 4});
  w.stack->CheckMaxStack = 3;
  w.StepSeconds(6.0);
  ASSERT_EQ(ShopWorld::OnRack(*m), 4);

  w.PlayerTo(m->transform()->position());
  w.StepFixed(1);
  w.StepSeconds(0.25);
  EXPECT_EQ(w.stack->stackCount, 3);
  EXPECT_EQ(ShopWorld::OnRack(*m), 1);
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_FALSE(m->isPlayerUnloadRunning);

  // A full pile: the routine ends at once, shows the marker again and leaves the item.
  marker->SetActive(false);
  w.PlayerAway();
  w.StepFixed(2);
  w.PlayerTo(m->transform()->position());
  w.StepFixed(2);
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_EQ(w.stack->stackCount, 3);
}

TEST(MachineTest, NoUnloadWhileTheShopsFirstCounterIsLocked) {
  ShopWorld w(/*counterUnlocked=*/false);
  Machine* m = w.AddMachine({.capacity = 4});
  w.StepSeconds(6.0);
  ASSERT_EQ(ShopWorld::OnRack(*m), 4);

  w.PlayerTo(m->transform()->position());
  w.StepSeconds(1.0);
  EXPECT_EQ(w.stack->stackCount, 0);
  EXPECT_EQ(ShopWorld::OnRack(*m), 4);
  EXPECT_FALSE(m->isPlayerUnloadRunning);

  // Unlocked (its zone paid), the next visit takes the goods.
  w.counterObject->SetActive(true);
  w.PlayerAway();
  w.StepFixed(2);
  w.PlayerTo(m->transform()->position());
  w.StepSeconds(1.0);
  EXPECT_EQ(w.stack->stackCount, 4);
}

TEST(MachineTest, MachineHiddenWhileProducingStartsAgainWhenShown) {
  ShopWorld w;
  Machine* m = w.AddMachine({.capacity = 4});
  w.StepSeconds(1.0);
  ASSERT_TRUE(m->isProductionRunning);
  m->gameObject()->SetActive(false);
  w.StepSeconds(1.0);
  EXPECT_FALSE(m->isProductionRunning) << "its routine ended with the deactivation";
  const int made = ShopWorld::Count(*m);
  m->gameObject()->SetActive(true);
  m->StartProduction();
  EXPECT_TRUE(m->isProductionRunning);
  w.StepSeconds(6.0);
  EXPECT_GT(ShopWorld::Count(*m), made);
}

TEST(MachineTest, OutputCountIsSavedOnPauseResumeAndQuit) {
  enum class Event { Pause, Resume, Quit };
  for (Event event : {Event::Pause, Event::Resume, Event::Quit}) {
    SCOPED_TRACE(static_cast<int>(event));
    ShopWorld w;
    // Four items restored on a machine that makes nothing without its truck (it has none).
    w.prefs.SetInt("MachineDataMachine1", 4);
    Machine* m = w.AddMachine({.capacity = 4, .needsTruck = true});
    w.stack->CheckMaxStack = 1;
    w.Step();
    w.PlayerTo(m->transform()->position());
    w.StepSeconds(0.5);
    ASSERT_EQ(ShopWorld::Count(*m), 3);
    ASSERT_EQ(ShopWorld::OnRack(*m), 3);
    EXPECT_EQ(w.prefs.GetInt("MachineDataMachine1", -1), 3) << "written as the item left the rack";
    w.prefs.SetInt("MachineDataMachine1", -7);  // as if that write had not been kept
    switch (event) {
      case Event::Pause:
        w.world.SetApplicationPaused(true);
        break;
      case Event::Resume:
        w.world.SetApplicationPaused(true);
        w.prefs.SetInt("MachineDataMachine1", -7);
        w.world.SetApplicationPaused(false);
        break;
      case Event::Quit:
        w.world.Quit();
        break;
    }
    EXPECT_EQ(w.prefs.GetInt("MachineDataMachine1", -1), 3);
  }
}

TEST(MachineTest, StartRestoresTheSavedOutput) {
  struct Case {
    int saved;
    int places;
    int expected;
    bool warns;  // a count beyond the rack's places is not one the machine can have stored
  };
  for (const Case& c : {Case{3, 12, 3, false}, Case{0, 12, 0, false}, Case{5, 2, 2, true}, Case{-3, 12, 0, true},
                        Case{2147483647, 12, 12, true}}) {
    SCOPED_TRACE(c.saved);
    ShopWorld w;
    w.prefs.SetInt("MachineDataMachine1", c.saved);
    // A machine that waits for a truck it does not have: it makes nothing of its own.
    Machine* m = w.AddMachine({.capacity = 12, .places = c.places, .needsTruck = true});
    engine::LogCapture log;
    w.Step();
    ASSERT_EQ(ShopWorld::OnRack(*m), c.expected);
    EXPECT_EQ(ShopWorld::Count(*m), c.expected) << "the count follows what lies on the rack";
    for (int i = 0; i < c.expected; ++i)
      player_test::ExpectNear(m->stackData[0].items[static_cast<size_t>(i)]->transform()->position(),
                              m->stackData[0].RackPlace[static_cast<size_t>(i)]->position(), 1e-4f, "restored");
    EXPECT_EQ(log.Count("\"MachineDataMachine1\""), c.warns ? 1u : 0u);
    w.world.Quit();
    EXPECT_EQ(w.prefs.GetInt("MachineDataMachine1", -1), c.expected);
  }
}

}  // namespace
}  // namespace production_test
