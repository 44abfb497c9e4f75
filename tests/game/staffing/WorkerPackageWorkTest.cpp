// Workers at the packaging station: with the racks stocked, a worker fills the package counter
// from the machine of its kind, and once a box is on the pile carries it to the drive-thru
// counter; the racks still come first.
#include <gtest/gtest.h>

#include <set>

#include "game/player/PickupItems.h"
#include "game/production/PackageItem.h"
#include "game/production/PackagePickup.h"
#include "tests/game/staffing/WorkerShopFixture.h"

namespace worker_test {
namespace {

struct PackingShop : CrewShop {
  Counter* ingredients = nullptr;
  Counter* window = nullptr;
  PackagePickup* pile = nullptr;

  void LoadPacking(int onRacks) {
    CrewLayout layout;
    layout.shop = "Shop2";
    layout.packing = true;
    layout.racks = {{"Item", onRacks}, {"Item2", onRacks}};
    Load(layout);
    ingredients = store->GetPackageCounter();
    window = store->GetDriveThruCounter();
    pile = store->GetPackageBoxCounter().Get();
    ASSERT_NE(ingredients, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(pile, nullptr);
  }
};

TEST(WorkerPackageWorkTest, AWorkerKeepsTheStationGoingUntilABoxReachesTheDriveThruCounter) {
  PackingShop w;
  w.LoadPacking(/*onRacks=*/3);  // one worker leaves racks of 3 alone
  w.StepSeconds(6.0);            // the machines fill their outputs
  Worker& worker = w.Hire(0);
  std::set<Helper::WorkerState> assignments;
  int mostOnCounter = 0;
  const bool delivered = w.StepUntil(
      [&] {
        assignments.insert(worker.State);
        mostOnCounter = std::max(mostOnCounter, w.ingredients->ItemCount());
        return w.window->ItemCount() > 0;
      },
      120.0);
  ASSERT_TRUE(delivered) << "no box reached the drive-thru counter; the worker was " << static_cast<int>(worker.State);
  EXPECT_TRUE(assignments.count(Helper::WorkerState::OnPackageCounter)) << "it fetched goods for the station";
  EXPECT_TRUE(assignments.count(Helper::WorkerState::OnPackagePickupCounter)) << "it fetched a box";
  EXPECT_GT(mostOnCounter, 0) << "goods were put on the package counter";
  const engine::GameObject* box = w.window->stackData[0].items.back().Get();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetComponent<PickupItems>()->ItemType, Helper::ItemType::ItemPackage);
  EXPECT_TRUE(box->GetComponent<PackageItem>()->isComplete);
  EXPECT_EQ(w.prefs.GetInt("CounterDataDriveThruCounter"), w.window->ItemCount()) << "the counter stores its boxes";
  EXPECT_EQ(w.CounterOf(0).ItemCount(), 3) << "the racks were left as they were";
  EXPECT_EQ(w.CounterOf(1).ItemCount(), 3);

  // Unloaded, it is free and decides again.
  w.StepSeconds(2.0);
  EXPECT_NE(worker.State, Helper::WorkerState::OnPackagePickupCounter);
}

TEST(WorkerPackageWorkTest, ARackShortOfGoodsComesBeforeTheStation) {
  PackingShop w;
  w.LoadPacking(/*onRacks=*/0);
  w.StepSeconds(6.0);
  Worker& worker = w.Hire(0);
  w.StepSeconds(0.6);
  EXPECT_EQ(worker.State, Helper::WorkerState::OnSaleCounter);
  EXPECT_TRUE(w.ingredients->isNotWorker) << "the package counter is not claimed";
}

TEST(WorkerPackageWorkTest, WithNothingToCarryTheWorkerWaits) {
  // Racks stocked, the package counter full enough (4, one of them taken into the box at once),
  // no box yet: nothing to do.
  PackingShop w;
  w.prefs.SetInt("CounterDataShop2PackageCounter", 4);
  w.LoadPacking(/*onRacks=*/3);
  w.StepSeconds(0.5);
  Worker& worker = w.Hire(0);
  w.StepSeconds(1.5);  // the table takes its next good at 3 s
  EXPECT_EQ(w.ingredients->ItemCount(), 3);
  EXPECT_EQ(worker.State, Helper::WorkerState::Free);
  EXPECT_FALSE(worker.isWorking);
  EXPECT_TRUE(CrewShop::Balloon(worker));
}

}  // namespace
}  // namespace worker_test
