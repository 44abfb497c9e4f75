// Hiring and the workers' tracks, through the staff panel as the player uses it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/prefs/SqlitePreferenceStore.h"
#include "tests/game/staffing/StaffingFixture.h"

using staffing_test::kCapacityRow;
using staffing_test::kHireButton;
using staffing_test::kHirePrice;
using staffing_test::kHireRewarded;
using staffing_test::kSpeedRow;
using staffing_test::StaffingWorld;

namespace {

int Stored(StaffingWorld& w, const std::string& key) { return w.prefs().GetInt(key); }

// The shipped office asks [0, 500, 1500]: the first hire is free with no cash at all, and
// the row ends on "MAX" with both hire buttons withdrawn.
TEST(WorkerHire, FreeFirstThenPricesThenMax) {
  StaffingWorld w;
  w.Load();
  w.SetCash(0);
  w.OpenPanel(0);
  ASSERT_EQ(w.manager(0).WorkerPrice, (std::vector<int>{0, 500, 1500}));
  EXPECT_EQ(w.Text(kHirePrice), "FREE");
  EXPECT_TRUE(w.Interactable(kHireButton));
  EXPECT_FALSE(w.Shown(kHireRewarded));
  EXPECT_FALSE(w.Shown(staffing_test::kUpgradation));

  ASSERT_TRUE(w.Press(kHireButton)) << w.lastPressError;
  w.Step();
  EXPECT_EQ(Stored(w, "WorkersUnlocked0"), 1);
  EXPECT_TRUE(w.worker(0, 0).gameObject()->activeSelf());
  EXPECT_FALSE(w.worker(0, 1).gameObject()->activeSelf());
  EXPECT_EQ(w.cash(), 0);
  // Now 500 with nothing in hand: the paid button is refused and the ad is offered instead.
  EXPECT_EQ(w.Text(kHirePrice), "500");
  EXPECT_FALSE(w.Interactable(kHireButton));
  EXPECT_TRUE(w.Shown(kHireRewarded));
  EXPECT_TRUE(w.Shown(staffing_test::kUpgradation));

  w.SetCash(2000);
  w.manager(0).UpdatePriceText();  // what a fresh look at the panel shows
  EXPECT_TRUE(w.Interactable(kHireButton));
  EXPECT_FALSE(w.Shown(kHireRewarded));
  ASSERT_TRUE(w.Press(kHireButton)) << w.lastPressError;
  EXPECT_EQ(w.cash(), 1500);
  EXPECT_EQ(w.Text(kHirePrice), "1500");
  ASSERT_TRUE(w.Press(kHireButton)) << w.lastPressError;
  EXPECT_EQ(w.cash(), 0);
  EXPECT_EQ(Stored(w, "WorkersUnlocked0"), 3);
  EXPECT_EQ(w.Text(kHirePrice), "MAX");
  EXPECT_FALSE(w.Interactable(kHireButton));
  EXPECT_FALSE(w.Interactable(kHireRewarded));
  EXPECT_FALSE(w.Shown(kHireRewarded));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(w.worker(0, i).gameObject()->activeSelf()) << i;
  // The hire indicators show all three; the other office hired nobody.
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(
        w.Shown(std::string(staffing_test::kHireRow) + "ColorCurrentTabForWorkerHire/Level" + std::to_string(i + 1)))
        << i;
  EXPECT_EQ(Stored(w, "WorkersUnlocked1"), 0);
  EXPECT_FALSE(w.worker(1, 0).gameObject()->activeSelf());

  // A further hire, paid or rewarded, has nothing left to give.
  w.SetCash(5000);
  w.manager(0).HireWorker();
  w.manager(0).HireWorkerRewarded();
  EXPECT_EQ(Stored(w, "WorkersUnlocked0"), 3);
  EXPECT_EQ(w.cash(), 5000);
}

// Paid purchases the balance cannot cover change nothing at all: not the count or the level
// (in play or in the save), not the cash.
TEST(WorkerHire, PaidPurchasesShortOfCashChangeNothing) {
  struct Case {
    const char* what;
    int hired, speed, capacity, cash;
    void (WorkerManager::*buy)();
  };
  // Shipped prices: hire 2 costs 500, speed level 1 costs 300, capacity level 4 costs 1500.
  const Case cases[] = {
      {"hire", 1, 0, 0, 499, &WorkerManager::HireWorker},
      {"speed", 1, 0, 0, 299, &WorkerManager::UpdateWorkerMovementSpeed},
      {"capacity at its last level", 1, 0, 3, 1499, &WorkerManager::UpdateWorkerCapacity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StaffingWorld w;
    w.prefs().SetInt("WorkersUnlocked0", c.hired);
    w.prefs().SetInt("WorkerSpeed0", c.speed);
    w.prefs().SetInt("WorkerCapacity0", c.capacity);
    w.Load();
    w.SetCash(c.cash);
    w.StepSeconds(2.0);
    w.OpenPanel(0);
    (w.manager(0).*c.buy)();
    w.Step();
    EXPECT_EQ(w.cash(), c.cash);
    EXPECT_EQ(Stored(w, "WorkersUnlocked0"), c.hired);
    EXPECT_EQ(Stored(w, "WorkerSpeed0"), c.speed);
    EXPECT_EQ(Stored(w, "WorkerCapacity0"), c.capacity);
    EXPECT_EQ(w.manager(0).Tracks()->WorkerMoveSpeed.CurrentLevelUpgrade, c.speed);
    EXPECT_EQ(w.manager(0).Tracks()->WorkerCapacity.CurrentLevelUpgrade, c.capacity);
    EXPECT_EQ(w.worker(0, c.hired).gameObject()->activeSelf(), false);
  }
}

// The last level of a track is offered like the others (paid when affordable, the ad when
// not) and the level after it reads "MAX" with both buttons withdrawn.
TEST(WorkerTracks, LastLevelIsOfferedThenMax) {
  StaffingWorld w;
  w.prefs().SetInt("WorkersUnlocked0", 1);
  w.prefs().SetInt("WorkerSpeed0", 3);  // the shipped track ends at 4, which costs 1500
  w.Load();
  w.SetCash(1000);
  w.StepSeconds(2.0);
  w.OpenPanel(0);
  const std::string row = kSpeedRow;
  EXPECT_EQ(w.Text(row + "WorkerSpeedButton/WorkerMovementSpeedPriceText"), "1500");
  EXPECT_FALSE(w.Interactable(row + "WorkerSpeedButton"));
  EXPECT_TRUE(w.Shown(row + "WorkerSpeedButtonRewarded"));
  EXPECT_TRUE(w.Interactable(row + "WorkerSpeedButtonRewarded"));
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(w.Shown(row + "ColorCurrentTabForWorkerSpeed/Level" + std::to_string(i + 1)), i < 3) << i;

  w.SetCash(1500);
  w.manager(0).UpdatePriceText();
  ASSERT_TRUE(w.Press(row + "WorkerSpeedButton")) << w.lastPressError;
  EXPECT_EQ(w.cash(), 0);
  EXPECT_EQ(Stored(w, "WorkerSpeed0"), 4);
  EXPECT_FLOAT_EQ(w.worker(0, 0).agent->speed, 5.0f);
  EXPECT_EQ(w.Text(row + "WorkerSpeedButton/WorkerMovementSpeedPriceText"), "MAX");
  EXPECT_FALSE(w.Interactable(row + "WorkerSpeedButton"));
  EXPECT_FALSE(w.Shown(row + "WorkerSpeedButtonRewarded"));
  EXPECT_TRUE(w.Shown(row + "ColorCurrentTabForWorkerSpeed/Level4"));
  // A watched ad at the last level grants nothing more (there is no level 5 to apply).
  w.manager(0).UpdateWorkerMovementSpeedRewarded();
  EXPECT_EQ(Stored(w, "WorkerSpeed0"), 4);
  // The capacity row of the same office is untouched and still priced.
  EXPECT_EQ(w.Text(std::string(kCapacityRow) + "WorkerCapacityButton/WorkerCapacityPriceText"), "300");
}

// The capacity value in force is truncated: 5.9 carries 5. Restored and newly hired workers
// take it, and so do those already working when the level rises.
TEST(WorkerTracks, CapacityValueIsTruncated) {
  StaffingWorld w;
  w.prefs().SetInt("WorkersUnlocked0", 1);
  w.prefs().SetInt("WorkerCapacity0", 1);
  w.Load();
  WorkersData data = *w.manager(0).Tracks();
  data.WorkerCapacity.UpgradeElement[1].UpgradeValue = 5.9f;
  data.WorkerCapacity.UpgradeElement[2].UpgradeValue = 7.99f;
  w.manager(0).WorkersUpgradeData.Use(data);
  w.StepSeconds(1.0);  // the first worker is back 0.5 s after start
  ASSERT_TRUE(w.worker(0, 0).gameObject()->activeSelf());
  EXPECT_EQ(w.worker(0, 0).MaxStack, 5);
  EXPECT_EQ(w.manager(0).CapacityInForce(), 5);

  w.SetCash(10000);
  w.OpenPanel(0);
  ASSERT_TRUE(w.Press(kHireButton)) << w.lastPressError;
  EXPECT_EQ(w.worker(0, 1).MaxStack, 5);
  ASSERT_TRUE(w.Press(std::string(kCapacityRow) + "WorkerCapacityButton")) << w.lastPressError;
  EXPECT_EQ(Stored(w, "WorkerCapacity0"), 2);
  EXPECT_EQ(w.worker(0, 0).MaxStack, 7);
  EXPECT_EQ(w.worker(0, 1).MaxStack, 7);
  EXPECT_EQ(w.worker(0, 2).MaxStack, 2) << "a worker not hired keeps the scene's value";
}

// Manager n starts n x (its worker count) seconds after the scene: with three workers each,
// the second office brings its workers back 3 s after the first, one a second.
TEST(WorkerRestore, SecondManagerRestoresThreeSecondsAfterTheFirst) {
  StaffingWorld w;
  w.prefs().SetInt("WorkersUnlocked0", 3);
  w.prefs().SetInt("WorkersUnlocked1", 3);
  w.Load();
  std::vector<double> shownAt[2] = {std::vector<double>(3, -1.0), std::vector<double>(3, -1.0)};
  for (int frame = 0; frame < 60 * 8; ++frame) {
    for (int shop = 0; shop < 2; ++shop)
      for (int i = 0; i < 3; ++i)
        if (shownAt[shop][i] < 0 && w.worker(shop, i).gameObject()->activeSelf())
          shownAt[shop][i] = w.world().time().time;
    w.Step();
  }
  constexpr double kFrameTolerance = 1.5 / 60.0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_GE(shownAt[0][i], 0.0) << "worker " << i << " of office 0 never came back";
    ASSERT_GE(shownAt[1][i], 0.0) << "worker " << i << " of office 1 never came back";
    EXPECT_NEAR(shownAt[1][i] - shownAt[0][i], 3.0, kFrameTolerance) << i;
    if (i > 0) {
      EXPECT_NEAR(shownAt[0][i] - shownAt[0][i - 1], 1.0, kFrameTolerance) << i;
    }
  }
  EXPECT_NEAR(shownAt[0][0], 0.5, 2 * kFrameTolerance);
  EXPECT_TRUE(w.manager(0).restored());
  EXPECT_TRUE(w.manager(1).restored());
}

// A rewarded upgrade bought in the second office is the second office's: its workers and its
// keys, never the first's.
TEST(WorkerTracks, RewardedSpeedGoesToItsOwnShop) {
  StaffingWorld w;
  w.prefs().SetInt("WorkersUnlocked0", 1);
  w.prefs().SetInt("WorkersUnlocked1", 1);
  w.Load();
  w.StepSeconds(4.0);
  w.manager(1).UpdateWorkerMovementSpeedRewarded();
  EXPECT_EQ(Stored(w, "WorkerSpeed1"), 1);
  EXPECT_EQ(Stored(w, "WorkerSpeed0"), 0);
  EXPECT_FLOAT_EQ(w.worker(1, 0).agent->speed, 3.5f);
  EXPECT_FLOAT_EQ(w.worker(0, 0).agent->speed, 3.0f);
}

// A kill at any moment leaves the save of the end of some frame: copied while the game runs
// (what SIGKILL leaves on disk), the save restarts with the workers hired and the levels
// bought, and the cash they cost already taken.
TEST(WorkerRestore, KillAndRestartKeepsHiresAndLevels) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("shopstack-staffing-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "running");
  fs::create_directories(root / "killed");
  const std::string running = (root / "running" / "prefs.sqlite3").string();
  const std::string killed = (root / "killed" / "prefs.sqlite3").string();
  {
    auto opened = engine::SqlitePreferenceStore::Open(running);
    ASSERT_TRUE(opened.problem.empty()) << opened.problem;
    StaffingWorld w(opened.store.get());
    w.Load();
    w.SetCash(2000);
    w.OpenPanel(0);
    ASSERT_TRUE(w.Press(kHireButton)) << w.lastPressError;  // free
    w.Step();
    ASSERT_TRUE(w.Press(kHireButton)) << w.lastPressError;  // 500
    w.Step();
    ASSERT_TRUE(w.Press(std::string(kSpeedRow) + "WorkerSpeedButton")) << w.lastPressError;  // 300
    w.Step(3);
    ASSERT_EQ(w.cash(), 1200);
    for (const char* suffix : {"", "-wal"}) {
      if (fs::exists(running + suffix)) fs::copy_file(running + suffix, killed + suffix);
    }
  }
  auto reopened = engine::SqlitePreferenceStore::Open(killed);
  ASSERT_TRUE(reopened.problem.empty()) << reopened.problem;
  StaffingWorld w(reopened.store.get());
  w.Load();
  w.StepSeconds(3.0);
  EXPECT_EQ(w.cash(), 1200);
  EXPECT_EQ(Stored(w, "WorkersUnlocked0"), 2);
  EXPECT_EQ(Stored(w, "WorkerSpeed0"), 1);
  EXPECT_TRUE(w.worker(0, 0).gameObject()->activeSelf());
  EXPECT_TRUE(w.worker(0, 1).gameObject()->activeSelf());
  EXPECT_FALSE(w.worker(0, 2).gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(w.worker(0, 1).agent->speed, 3.5f);
  w.OpenPanel(0);
  EXPECT_EQ(w.Text(kHirePrice), "1500");
  EXPECT_EQ(w.Text(std::string(kSpeedRow) + "WorkerSpeedButton/WorkerMovementSpeedPriceText"), "600");
  fs::remove_all(root);
}

}  // namespace
