// The worker's decision: which counter it stocks (by the shop's worker count, never one
// another worker holds) and which machine it fetches from.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/Animator.h"
#include "game/player/PickupItems.h"
#include "tests/game/staffing/WorkerShopFixture.h"

namespace worker_test {
namespace {

TEST(WorkerDecisionTest, StocksACounterBelowTheShopsThreshold) {
  struct Case {
    const char* label;
    int hired;
    int saved;
    bool stocks;
  };
  const Case cases[] = {
      {"one worker, 2 goods", 1, 2, true},
      {"one worker, 3 goods", 1, 3, false},
      {"two workers, 3 goods", 2, 3, true},
      {"two workers, 4 goods", 2, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CrewShop w;
    // One rack, of the kind of the machine a first-shop worker fetches from.
    CrewLayout layout;
    layout.racks = {{"Item2", c.saved}};
    layout.hired = c.hired;
    w.Load(layout);
    Counter& counter = w.CounterOf(0);
    ASSERT_EQ(counter.ItemCount(), c.saved);
    w.StepSeconds(6.0);  // the machines fill their outputs
    Worker& worker = w.Hire(0);
    EXPECT_TRUE(CrewShop::Balloon(worker)) << "looking for work";

    w.StepSeconds(0.6);
    EXPECT_EQ(worker.isWorking, c.stocks);
    EXPECT_EQ(counter.isNotWorker, !c.stocks);
    EXPECT_EQ(CrewShop::Balloon(worker), !c.stocks);
    engine::Animator* animator = worker.animator.Get();
    ASSERT_NE(animator, nullptr);
    if (c.stocks) {
      EXPECT_EQ(worker.State, Helper::WorkerState::OnSaleCounter);
      EXPECT_EQ(worker.CounterID, counter.CounterID);
      EXPECT_EQ(worker.CurrentTarget.Get(), &counter);
      EXPECT_FALSE(worker.agent->isStopped);
      EXPECT_LT(Flat(worker.agent->destination(), CrewShop::StandOf(*w.machines[1])), 0.5f);
      EXPECT_TRUE(animator->GetBool("Run"));
    } else {
      EXPECT_EQ(worker.State, Helper::WorkerState::Free);
      EXPECT_TRUE(worker.agent->isStopped);
      EXPECT_FALSE(animator->GetBool("Run"));
    }

    // It fetches one load and brings it; with the counter then at or above the threshold it
    // goes idle and stays where it stopped, never sent away while it keeps looking.
    w.StepSeconds(25.0);
    const int expected = c.stocks ? c.saved + worker.MaxStack : c.saved;
    EXPECT_EQ(counter.ItemCount(), expected);
    EXPECT_EQ(worker.Data.count, 0);
    EXPECT_FALSE(worker.isWorking);
    EXPECT_EQ(worker.CounterID, -1);
    EXPECT_TRUE(counter.isNotWorker) << "the claim is given back at the next decision";
    EXPECT_EQ(worker.CurrentTarget.Get(), nullptr);
    EXPECT_TRUE(CrewShop::Balloon(worker));
    if (!c.stocks) {
      EXPECT_LT(Flat(CrewShop::Where(worker), kWorkerPost[0]), 0.3f);
    } else {
      EXPECT_LT(Flat(CrewShop::Where(worker), counter.transform()->position()), 3.0f) << "idles by the counter";
    }
  }
}

TEST(WorkerDecisionTest, TwoWorkersNeverStockOneCounterAtOnce) {
  CrewShop w;
  CrewLayout layout;
  layout.racks = {{"Item2", 0}};
  layout.hired = 2;
  w.Load(layout);
  Counter& counter = w.CounterOf(0);
  w.StepSeconds(6.0);
  Worker& first = w.Hire(0);
  Worker& second = w.Hire(1);
  w.StepSeconds(0.6);
  EXPECT_NE(first.isWorking, second.isWorking) << "one claims the only counter, the other waits";
  Worker& waiting = first.isWorking ? second : first;
  EXPECT_TRUE(CrewShop::Balloon(waiting));
  EXPECT_TRUE(waiting.agent->isStopped);

  // Rounds of sales empty the counter and the workers stock it again, whoever decides
  // first. A worker that stocked it in an earlier round must not free it while the other
  // holds it now.
  bool shared = false;
  bool stocked[2] = {false, false};
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 60 * 20; ++i) {
      w.Step(1);
      shared |= first.isWorking && second.isWorking;
      stocked[0] |= first.isWorking;
      stocked[1] |= second.isWorking;
    }
    EXPECT_GE(counter.ItemCount(), 4) << "round " << round << ": stocked to two workers' threshold";
    // Sold: every good goes.
    std::vector<engine::Ref<engine::GameObject>>& goods = counter.stackData[0].items;
    while (!goods.empty()) {
      w.world.Destroy(goods.back().Get());
      goods.pop_back();
    }
    counter.stackData[0].distanceY = 0.0f;
  }
  EXPECT_FALSE(shared);
  EXPECT_TRUE(stocked[0] && stocked[1]) << "both took their turns";
}

// An item of `kind` on the worker's tray, as a machine would have handed it.
void GiveGood(CrewShop& w, Worker& worker, Helper::ItemType kind) {
  engine::GameObject* good = w.world.CreateObject("Good", worker.Data.parent.Get());
  good->AddComponent<PickupItems>()->ItemType = kind;
  worker.Data.items.push_back(good);
  worker.Data.count += 1;
}

TEST(WorkerDecisionTest, PicksTheMachineByShopAndByWhatItCarries) {
  struct Case {
    const char* label;
    const char* shop;
    const char* machine0;
    const char* machine1;
    bool carrying;
    Helper::ItemType carried;
    std::set<int> machines;
  };
  const Case cases[] = {
      {"empty-handed in the first shop", "Shop1", "Item", "Item2", false, {}, {1}},
      {"empty-handed in another shop", "Shop2", "Item", "Item2", false, {}, {0, 1}},
      {"carrying the first machine's kind", "Shop1", "Item", "Item2", true, Helper::ItemType::Item, {0}},
      {"carrying the second machine's kind", "Shop2", "Item", "Item2", true, Helper::ItemType::Item2, {1}},
      {"carrying a kind the first machine makes", "Shop2", "Item2", "Item", true, Helper::ItemType::Item2, {0}},
      {"carrying a kind no machine makes", "Shop2", "Item", "Item2", true, Helper::ItemType::Item3, {1}},
      {"carrying another kind no machine makes", "Shop2", "Item", "Item2", true, Helper::ItemType::Item4, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CrewShop w;
    CrewLayout layout;
    layout.shop = c.shop;
    layout.machine0 = c.machine0;
    layout.machine1 = c.machine1;
    // Both counters hold enough: the worker keeps deciding and idling, 0.5 s apart.
    layout.racks = {{"Item", 4}, {"Item2", 4}};
    w.Load(layout);
    Worker& worker = *w.workers[0];
    if (c.carrying) GiveGood(w, worker, c.carried);
    w.Hire(0);
    w.StepSeconds(0.55);  // the first attempt has looked
    std::set<int> chosen;
    // Each attempt sets the watchdog back to 10 s as it starts; in between it runs down.
    int attempts = 0;
    float watchdog = worker.timerAgainstAgent;
    for (int i = 0; i < 60 * 20; ++i) {
      w.Step(1);
      if (worker.timerAgainstAgent > watchdog) ++attempts;
      watchdog = worker.timerAgainstAgent;
      chosen.insert(worker.MachineID);
      const Machine* target = worker.targetMachine.Get();
      ASSERT_EQ(target, w.machines[worker.MachineID]);
      EXPECT_FALSE(worker.isWorking);
    }
    EXPECT_EQ(chosen, c.machines);
    EXPECT_NEAR(attempts, 40, 1) << "one attempt every 0.5 s";
    if (c.carrying) {
      EXPECT_EQ(worker.Data.count, 1) << "it keeps what it carries while it waits";
    }
  }
}

}  // namespace
}  // namespace worker_test
