// Machines and workers, through the staff subsystem's access (a stand-in worker here): only a
// worker sent to this machine and not yet served is taken in, only one carrying for a counter
// is loaded, one item every 0.25 s up to its capacity, and it is sent on afterwards.
#include <gtest/gtest.h>

#include "game/player/StackManager.h"
#include "tests/game/production/ProductionFixture.h"

namespace production_test {
namespace {

class StandInWorker : public engine::Behaviour {
  ENGINE_COMPONENT(StandInWorker)
 public:
  bool triger = false;
  int machineID = 0;
  Helper::WorkerState state = Helper::WorkerState::OnSaleCounter;
  int maxStack = 3;
  Helper::StackData tray = player_test::MakePile();
  int halted = 0;
  int carryChecks = 0;
  int sentOn = 0;
};

StandInWorker& Of(engine::GameObject& worker) { return *worker.GetComponent<StandInWorker>(); }

struct InstallWorkers {
  InstallWorkers() {
    ProductionLinks::WorkerAccess access;
    access.installed = true;
    access.isWorkerTriger = [](engine::GameObject& w) { return Of(w).triger; };
    access.SetWorkerTriger = [](engine::GameObject& w, bool value) { Of(w).triger = value; };
    access.MachineID = [](engine::GameObject& w) { return Of(w).machineID; };
    access.State = [](engine::GameObject& w) { return Of(w).state; };
    access.HaltAtMachine = [](engine::GameObject& w) { Of(w).halted += 1; };
    access.StackCount = [](engine::GameObject& w) { return Of(w).tray.count; };
    access.MaxStack = [](engine::GameObject& w) { return Of(w).maxStack; };
    access.CheckWorkererCarryItems = [](engine::GameObject& w) { Of(w).carryChecks += 1; };
    access.SendOn = [](engine::GameObject& w, Helper::WorkerState) { Of(w).sentOn += 1; };
    ProductionLinks::Workers = access;
    StackManager::WorkerDataHook = [](engine::GameObject& w) -> Helper::StackData* { return &Of(w).tray; };
  }
  ~InstallWorkers() {
    ProductionLinks::Workers = {};
    StackManager::WorkerDataHook = nullptr;
  }
};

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
    InstallWorkers install;
    ShopWorld w;
    Machine* m = w.AddMachine({.capacity = 4});
    engine::GameObject* worker = w.world.CreateObject("Worker1");
    worker->SetTag("Worker");
    worker->transform()->SetPosition({-6.0f, 0.0f, 5.0f});
    worker->AddComponent<engine::Rigidbody>()->isKinematic = true;
    worker->AddComponent<engine::Collider>()->size = {0.6f, 1.0f, 0.6f};
    StandInWorker& stand = *worker->AddComponent<StandInWorker>();
    stand.machineID = c.machineID;
    stand.state = c.state;
    stand.tray.parent = worker->transform();
    w.StepSeconds(6.0);
    ASSERT_EQ(ShopWorld::OnRack(*m), 4);
    const std::vector<engine::Ref<engine::GameObject>> before = m->stackData[0].items;

    worker->transform()->SetPosition(m->transform()->position());
    w.StepFixed(1);
    w.StepSeconds(0.3);
    EXPECT_EQ(stand.triger, c.marked);
    if (c.loaded > 0) {
      EXPECT_EQ(stand.halted, 1);
      EXPECT_GT(stand.tray.count, 0);
      EXPECT_LT(stand.tray.count, c.loaded) << "one item every 0.25 s";
    }
    w.StepSeconds(0.7);
    EXPECT_EQ(stand.tray.count, c.loaded);
    EXPECT_EQ(stand.carryChecks, c.loaded);
    EXPECT_EQ(stand.sentOn, c.loaded > 0 ? 1 : 0);
    EXPECT_FALSE(m->isWorkerUnloadRunning);
    if (c.loaded > 0) {
      // The top of the output went first.
      ASSERT_EQ(stand.tray.items.size(), static_cast<size_t>(c.loaded));
      for (int i = 0; i < c.loaded; ++i)
        EXPECT_EQ(stand.tray.items[static_cast<size_t>(i)], before[static_cast<size_t>(3 - i)]) << i;
      EXPECT_TRUE(m->isProductionRunning) << "room on the output restarts the machine";
    } else {
      EXPECT_EQ(ShopWorld::OnRack(*m), 4);
    }

    // Leaving the zone clears the mark.
    worker->transform()->SetPosition({-6.0f, 0.0f, 5.0f});
    w.StepFixed(2);
    EXPECT_FALSE(stand.triger);
  }
}

}  // namespace
}  // namespace production_test
