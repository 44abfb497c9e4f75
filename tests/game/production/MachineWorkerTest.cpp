// Machines and workers: only a worker sent to this machine and not yet served is taken in,
// only one carrying for a counter is loaded, one item every 0.25 s up to its capacity, and
// it is stopped while loaded and shows its load. (Where it walks next is the worker's own
// decision: tests/game/staffing.)
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "game/player/StackManager.h"
#include "game/staff/Worker.h"
#include "tests/game/production/ProductionFixture.h"

namespace production_test {
namespace {

TEST(MachineWorkerTest, LoadsOnlyTheWorkerSentToItForACounter) {
  struct Case {
    const char* label;
    int machineID;
    Helper::WorkerState state;
    bool marked;
    int loaded;
  };
  const Case cases[] = {
      {"for a sale counter", 0, Helper::WorkerState::OnSaleCounter, true, 3},
      {"for the package counter", 0, Helper::WorkerState::OnPackageCounter, true, 3},
      {"sent to another machine", 1, Helper::WorkerState::OnSaleCounter, false, 0},
      {"with nothing to carry to", 0, Helper::WorkerState::Free, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ShopWorld w;
    Machine* m = w.AddMachine({.capacity = 4});
    engine::GameObject* worker = w.world.CreateObject("Worker1");
    worker->SetTag("Worker");
    worker->transform()->SetPosition({-6.0f, 0.0f, 5.0f});
    worker->AddComponent<engine::Rigidbody>()->isKinematic = true;
    worker->AddComponent<engine::Collider>()->size = {0.6f, 1.0f, 0.6f};
    engine::Animator* animator = worker->AddComponent<engine::Animator>();
    Worker& stand = *worker->AddComponent<Worker>();
    stand.animator = animator;
    stand.MaxStack = 3;
    stand.Data = player_test::MakePile();
    stand.MachineID = c.machineID;
    stand.State = c.state;
    stand.state = Helper::AIState::Running;  // walking in
    stand.Data.parent = worker->transform();
    w.StepSeconds(6.0);
    ASSERT_EQ(ShopWorld::OnRack(*m), 4);
    const std::vector<engine::Ref<engine::GameObject>> before = m->stackData[0].items;

    worker->transform()->SetPosition(m->transform()->position());
    w.StepFixed(1);
    w.StepSeconds(0.3);
    EXPECT_EQ(stand.isWorkerTriger, c.marked);
    if (c.loaded > 0) {
      EXPECT_EQ(stand.state, Helper::AIState::Idle) << "stopped at the machine";
      EXPECT_GT(stand.Data.count, 0);
      EXPECT_LT(stand.Data.count, c.loaded) << "one item every 0.25 s";
    } else {
      EXPECT_EQ(stand.state, Helper::AIState::Running) << "passed by";
    }
    w.StepSeconds(0.7);
    EXPECT_EQ(stand.Data.count, c.loaded);
    EXPECT_EQ(animator->GetFloat("Carry"), c.loaded > 0 ? 1.0f : 0.0f);
    EXPECT_FALSE(m->isWorkerUnloadRunning);
    if (c.loaded > 0) {
      // The top of the output went first.
      ASSERT_EQ(stand.Data.items.size(), static_cast<size_t>(c.loaded));
      for (int i = 0; i < c.loaded; ++i)
        EXPECT_EQ(stand.Data.items[static_cast<size_t>(i)], before[static_cast<size_t>(3 - i)]) << i;
      EXPECT_TRUE(m->isProductionRunning) << "room on the output restarts the machine";
    } else {
      EXPECT_EQ(ShopWorld::OnRack(*m), 4);
    }

    // Leaving the zone clears the mark.
    worker->transform()->SetPosition({-6.0f, 0.0f, 5.0f});
    w.StepFixed(2);
    EXPECT_FALSE(stand.isWorkerTriger);
  }
}

}  // namespace
}  // namespace production_test
