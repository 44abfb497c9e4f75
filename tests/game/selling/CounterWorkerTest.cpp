// A worker at a counter, through the access the staff subsystem installs: which workers the
// counter unloads, the pace of the unload, what the tray keeps and how the worker is sent on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "tests/game/selling/CounterFixture.h"

namespace selling_test {
namespace {

using Helper::ItemType;
using Helper::WorkerState;

// The worker's side, as the staff subsystem's Worker keeps it.
class FakeWorker : public engine::Behaviour {
  ENGINE_COMPONENT(FakeWorker)
 public:
  int targetCounterID = 0;
  int CounterID = 0;
  WorkerState State = WorkerState::OnSaleCounter;
  bool isWorkerTriger = false;
  int stops = 0;
  int finished = 0;
  Helper::StackData Data = player_test::MakePile(0.2f);
};

FakeWorker& Of(engine::GameObject& worker) { return *worker.GetComponent<FakeWorker>(); }

const CounterWorkerAccess kAccess{
    [](engine::GameObject& w) { return Of(w).targetCounterID; },
    [](engine::GameObject& w) { return Of(w).CounterID; },
    [](engine::GameObject& w) { return Of(w).State; },
    [](engine::GameObject& w) { return Of(w).isWorkerTriger; },
    [](engine::GameObject& w, bool value) { Of(w).isWorkerTriger = value; },
    [](engine::GameObject& w) { Of(w).stops += 1; },
    [](engine::GameObject& w) -> Helper::StackData* { return &Of(w).Data; },
    [](engine::GameObject& w) {
      FakeWorker& worker = Of(w);
      worker.finished += 1;
      worker.CounterID = -1;
      worker.State = WorkerState::Free;
    },
};

struct WorkerAtCounter : CounterWorld {
  engine::GameObject* workerObject = nullptr;
  FakeWorker* worker = nullptr;
  std::vector<engine::GameObject*> tray;

  explicit WorkerAtCounter(const CounterSetup& setup, const std::vector<ItemType>& carried) : CounterWorld(setup) {
    Counter::WorkerHook = &kAccess;
    workerObject = w.world.CreateObject("Worker1");
    workerObject->SetTag("Worker");
    workerObject->transform()->SetPosition({-6.0f, 0.0f, 0.0f});
    workerObject->AddComponent<engine::Rigidbody>();
    auto* body = workerObject->AddComponent<engine::Collider>();
    body->shape = engine::ColliderShape::Circle;
    body->radius = 0.3f;
    worker = workerObject->AddComponent<FakeWorker>();
    for (size_t i = 0; i < carried.size(); ++i) {
      engine::GameObject* item =
          w.MakeItem(carried[i], "Carried" + std::to_string(i), glm::vec3(0.0f), workerObject->transform());
      worker->Data.items.push_back(item);
      worker->Data.distanceY += worker->Data.offsetY;
      worker->Data.count += 1;
      tray.push_back(item);
    }
    w.Step();
  }
  ~WorkerAtCounter() { Counter::WorkerHook = nullptr; }

  void Arrive() { workerObject->transform()->SetPosition(kCounterAt); }
  void Leave() { workerObject->transform()->SetPosition({-6.0f, 0.0f, 0.0f}); }
};

TEST(CounterWorkerTest, AWorkerOfThisCounterIsUnloadedAfterAPauseOneItemEveryQuarterSecond) {
  WorkerAtCounter cw({ItemType::Item, 3},
                     {ItemType::Item2, ItemType::Item, ItemType::Item, ItemType::Item, ItemType::Item});
  cw.Arrive();
  const double arrivedAt = cw.w.world.time().time;
  std::vector<double> movedAt;
  for (int frame = 0; frame < 120; ++frame) {
    cw.w.Step();
    while (static_cast<int>(movedAt.size()) < cw.counter->ItemCount()) movedAt.push_back(cw.w.world.time().time);
    if (frame == 5) {
      EXPECT_TRUE(cw.counter->isCollectRoutineRunning);
    }
  }
  ASSERT_EQ(cw.counter->ItemCount(), 3) << "the counter fills and the worker keeps the rest";
  EXPECT_GE(movedAt[0] - arrivedAt, 0.5) << "a pause before the first item";
  EXPECT_LE(movedAt[0] - arrivedAt, 0.5 + 3 * kFrame);
  EXPECT_EQ(cw.worker->stops, 1);
  EXPECT_TRUE(cw.worker->isWorkerTriger);
  for (size_t i = 1; i < movedAt.size(); ++i) {
    EXPECT_GE(movedAt[i] - movedAt[i - 1], 0.25 - 1e-9) << "item " << i;
    EXPECT_LE(movedAt[i] - movedAt[i - 1], 0.25 + kFrame + 1e-9) << "item " << i;
  }
  // From the top of the tray down.
  EXPECT_EQ(cw.shelf().items[0], cw.tray[4]);
  EXPECT_EQ(cw.shelf().items[2], cw.tray[2]);
  EXPECT_EQ(cw.worker->Data.items.size(), 2u);
  EXPECT_EQ(cw.worker->Data.count, 2);
  EXPECT_NEAR(cw.worker->Data.distanceY, 2 * 0.2f, 1e-5f);
  EXPECT_TRUE(cw.full->activeSelf());
  EXPECT_FALSE(cw.guide->activeSelf()) << "goods arrived";
  EXPECT_EQ(cw.rackPriority(), 0) << "a worker's unload leaves the priority to the next sale";
  // Sent on once, and the counter is ready for the next worker.
  EXPECT_EQ(cw.worker->finished, 1);
  EXPECT_EQ(cw.worker->CounterID, -1);
  EXPECT_EQ(cw.worker->State, WorkerState::Free);
  EXPECT_FALSE(cw.counter->isCollectRoutineRunning);

  cw.Leave();
  cw.w.StepFixed(2);
  EXPECT_FALSE(cw.worker->isWorkerTriger) << "leaving clears the mark";
}

TEST(CounterWorkerTest, WhichWorkersAreUnloaded) {
  struct Case {
    const char* label;
    int target;
    int own;
    WorkerState state;
    bool marked;
    bool unloaded;
  };
  const Case cases[] = {
      {"its own counter", 0, 0, WorkerState::OnSaleCounter, true, true},
      {"bringing goods to the package counter", 0, 4, WorkerState::OnPackageCounter, true, true},
      {"passing through on the way to this counter for another: only marked", 0, 4, WorkerState::OnSaleCounter, true,
       false},
      {"heading elsewhere: ignored", 2, 2, WorkerState::OnSaleCounter, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WorkerAtCounter cw({ItemType::Item, 5}, {ItemType::Item, ItemType::Item});
    cw.worker->targetCounterID = c.target;
    cw.worker->CounterID = c.own;
    cw.worker->State = c.state;
    cw.Arrive();
    cw.w.StepSeconds(1.5);
    EXPECT_EQ(cw.worker->isWorkerTriger, c.marked);
    EXPECT_EQ(cw.counter->ItemCount(), c.unloaded ? 2 : 0);
    EXPECT_EQ(cw.worker->finished, c.unloaded ? 1 : 0);
  }
}

TEST(CounterWorkerTest, ASecondStartWhileUnloadingDoesNothing) {
  WorkerAtCounter cw({ItemType::Item, 5}, {ItemType::Item, ItemType::Item, ItemType::Item});
  cw.counter->StartCollectRoutine(*cw.workerObject);
  cw.w.StepSeconds(0.3);
  cw.counter->StartCollectRoutine(*cw.workerObject);
  cw.w.StepSeconds(2.0);
  EXPECT_EQ(cw.counter->ItemCount(), 3);
  EXPECT_EQ(cw.worker->finished, 1) << "one unload, sent on once";
  EXPECT_TRUE(cw.worker->Data.items.empty());
}

}  // namespace
}  // namespace selling_test
