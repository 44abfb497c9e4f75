// Workers at the restaurant's tables and trash bin: an empty-handed worker claims a table that
// waits for a cleaner before stocking, clears it onto its tray, empties the tray at the bin
// and decides again; one arriving at a table already clean goes straight to the bin; the
// watchdog sends a carrying worker to the bin; and customers of a restaurant eat at the table
// after paying, tip, and leave the garbage the worker clears.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/nav/NavMeshAgent.h"
#include "game/economy/CashGenerator.h"
#include "game/player/PickupItems.h"
#include "game/selling/CustomerMovement.h"
#include "game/selling/Table.h"
#include "game/selling/TableManager.h"
#include "game/selling/Trash.h"
#include "tests/game/staffing/WorkerShopFixture.h"

namespace worker_test {
namespace {

struct Restaurant : CrewShop {
  Table* table = nullptr;
  TableManager* tables = nullptr;
  Trash* bin = nullptr;

  void Load(CrewLayout layout) {
    layout.bin = true;
    layout.table = true;
    CrewShop::Load(layout);
    table = store->Tables->Tables[0].Get();
    tables = store->Tables.Get();
    bin = store->TrashBox.Get();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(bin, nullptr);
  }

  // Its customers have left: `units` of garbage and the heap, and 1 s later NeedCleaner.
  void Dirty(int units) {
    for (Helper::Chairs& chair : table->Chairs) chair.isEmpty = false;
    table->isEmpty = false;
    table->MaximumGarbage = units;
    table->RotateChairs();
    StepSeconds(1.1);
    ASSERT_TRUE(table->WantsCleaner());
  }

  bool Near(const Worker& w, const glm::vec3& at, float within) const { return Flat(Where(w), at) < within; }
};

TEST(WorkerTableTest, AnEmptyHandedWorkerClearsADirtyTableThenEmptiesItsTrayAtTheBin) {
  Restaurant w;
  CrewLayout layout;
  layout.racks = {{"Item2", 0}};  // a counter that wants stock: the table still comes first
  w.Load(layout);
  w.Dirty(3);
  Worker& worker = w.Hire(0);
  ASSERT_TRUE(w.StepUntil([&] { return worker.isWorking; }, 1.0));
  EXPECT_EQ(worker.State, Helper::WorkerState::OnTable);
  EXPECT_EQ(worker.TableNumber, w.table->TableID);
  EXPECT_EQ(worker.targetTable.Get(), w.table);
  EXPECT_FALSE(w.table->isNotWorker) << "claimed";
  EXPECT_FALSE(CrewShop::Balloon(worker));
  EXPECT_LT(Flat(worker.agent->destination(), kTable), 2.0f);
  // A second worker finds the table claimed and goes stocking.
  Worker& other = w.Hire(1);
  ASSERT_TRUE(w.StepUntil([&] { return other.isWorking; }, 1.0));
  EXPECT_EQ(other.State, Helper::WorkerState::OnSaleCounter);

  // At the table: halted, three units onto its tray 0.05 s apart, the table free again.
  ASSERT_TRUE(w.StepUntil([&] { return worker.Data.count == 3; }, 15.0));
  EXPECT_EQ(w.tables->PoolCount(), kGarbagePool - 3);
  for (const auto& unit : worker.Data.items)
    EXPECT_EQ(unit->GetComponent<PickupItems>()->ItemType, Helper::ItemType::Garbage);
  w.StepSeconds(0.1);  // the clearing's last wait
  EXPECT_TRUE(w.table->IsEmpty());
  EXPECT_EQ(w.table->Garbage.Get(), nullptr);
  EXPECT_TRUE(w.table->isNotWorker);
  EXPECT_FALSE(w.table->NeedCleaner);
  EXPECT_TRUE(worker.isGoingToTrash);
  EXPECT_LT(Flat(worker.agent->destination(), kBin), 1.5f) << "sent on to the bin";

  // The bin takes it: 0.15 s a unit, then free, and it decides again 1 s later.
  ASSERT_TRUE(w.StepUntil([&] { return worker.Data.count == 0; }, 15.0));
  EXPECT_TRUE(w.Near(worker, kBin, 2.0f));
  w.StepSeconds(0.5);
  EXPECT_EQ(w.tables->PoolCount(), kGarbagePool) << "every unit back in the pool";
  EXPECT_EQ(worker.State, Helper::WorkerState::Free);
  EXPECT_FALSE(worker.StartDecisionRoutine);
  ASSERT_TRUE(w.StepUntil([&] { return worker.StartDecisionRoutine; }, 1.0));
  w.StepSeconds(0.6);  // the attempt's wait: its counter is the other worker's, so it idles
  EXPECT_EQ(worker.State, Helper::WorkerState::Free);
  EXPECT_EQ(worker.TableNumber, -1) << "the decision let go of the table";
  EXPECT_EQ(worker.targetTable.Get(), nullptr);
}

TEST(WorkerTableTest, AWorkerArrivingAtItsTableAlreadyCleanGoesStraightToTheBin) {
  Restaurant w;
  CrewLayout layout;
  layout.racks = {{"Item2", 0}};
  w.Load(layout);
  w.Dirty(2);
  Worker& worker = w.Hire(0);
  ASSERT_TRUE(w.StepUntil([&] { return worker.State == Helper::WorkerState::OnTable; }, 1.0));
  // The player clears it while the worker is on its way.
  w.world.Destroy(w.table->Garbage.Get());
  w.table->Garbage.Reset();
  w.table->MaximumGarbage = 0;
  w.table->PutEmptyFlagOnTable();
  w.table->NeedCleaner = false;
  ASSERT_TRUE(w.StepUntil([&] { return worker.isGoingToTrash; }, 15.0));
  EXPECT_TRUE(w.Near(worker, kTable, 3.0f)) << "turned round at the table";
  EXPECT_EQ(worker.Data.count, 0);
  EXPECT_LT(Flat(worker.agent->destination(), kBin), 1.5f);
  ASSERT_TRUE(w.StepUntil([&] { return !worker.isGoingToTrash; }, 15.0)) << "the bin took it";
  ASSERT_TRUE(w.StepUntil([&] { return worker.State == Helper::WorkerState::OnSaleCounter; }, 3.0))
      << "then it goes stocking";
}

TEST(WorkerTableTest, TheWatchdogSendsACarryingWorkerToTheBinWhichEmptiesIt) {
  Restaurant w;
  CrewLayout layout;
  layout.racks = {{"Item2", 0}};
  w.Load(layout);
  Worker& worker = *w.workers[0];
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* good = w.world.CreateObject("Good" + std::to_string(i), worker.Data.parent.Get());
    good->AddComponent<PickupItems>()->ItemType = Helper::ItemType::Item2;
    worker.Data.items.push_back(good);
    worker.Data.count += 1;
  }
  w.Hire(0);
  ASSERT_TRUE(w.StepUntil([&] { return worker.isWorking; }, 1.0));
  w.StepSeconds(0.5);
  worker.HaltAtStation();  // a station that never lets go
  worker.isWorkerTriger = true;
  ASSERT_TRUE(w.StepUntil([&] { return !worker.isWorkerTriger; }, 11.0));
  EXPECT_TRUE(worker.isGoingToTrash);
  EXPECT_FALSE(worker.agent->isStopped);
  EXPECT_LT(Flat(worker.agent->destination(), kBin), 1.5f) << "the bin, not the HR office";
  ASSERT_TRUE(w.StepUntil([&] { return worker.Data.count == 0; }, 20.0));
  EXPECT_TRUE(w.Near(worker, kBin, 2.0f));
  EXPECT_EQ(w.tables->PoolCount(), kGarbagePool) << "goods never join the pool";
  ASSERT_TRUE(w.StepUntil([&] { return worker.StartDecisionRoutine; }, 2.0)) << "it decides again";
}

TEST(WorkerTableTest, RestaurantCustomersEatAtTheTableAfterPayingAndAWorkerClearsWhatTheyLeave) {
  Restaurant w;
  CrewLayout layout;
  layout.shop = "Shop3";
  layout.customers = true;
  layout.hired = 1;
  layout.racks = {{"Item", 4}, {"Item2", 4}};
  w.Load(layout);
  Worker& worker = w.Hire(0);
  CashGenerator* tips = w.table->TipCounter->GetComponent<CashGenerator>();
  ASSERT_NE(tips, nullptr);

  int meals = 0, cleared = 0, seatedSeen = 0;
  bool wasDirty = false, wasEating = false;
  for (int f = 0; f < 60 * 240 && cleared < 2; ++f) {
    w.Step(1);
    if (w.table->CustomerOnTableRoutine && !wasEating) meals += 1;
    wasEating = w.table->CustomerOnTableRoutine;
    seatedSeen = std::max(seatedSeen, static_cast<int>(w.table->Customers.size()));
    if (wasDirty && w.table->IsEmpty() && !w.table->Garbage) cleared += 1;
    wasDirty = w.table->Garbage.Get() != nullptr;
  }
  EXPECT_EQ(seatedSeen, 2) << "both chairs taken by paying customers";
  EXPECT_GE(meals, 2);
  EXPECT_GE(cleared, 2) << "the worker cleared the table after each meal";
  EXPECT_GT(tips->totalCash, 0);
  EXPECT_EQ(tips->totalCash % (Table::kTipsPerItem * CashGenerator::kPaymentValue), 0) << "five tips an item";
  // Once the tray is emptied and the last unit has landed, every unit is back in the pool.
  ASSERT_TRUE(w.StepUntil([&] { return worker.Data.count == 0; }, 20.0));
  w.StepSeconds(0.3);
  EXPECT_EQ(w.tables->PoolCount(), kGarbagePool);
}

}  // namespace
}  // namespace worker_test
