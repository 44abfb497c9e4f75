// A worker at a counter: which workers the counter unloads, the pace of the unload, what the
// tray keeps and what the worker is left with (its next decision is its own, not built yet).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "game/staff/Worker.h"
#include "tests/game/selling/CounterFixture.h"

namespace selling_test {
namespace {

using Helper::ItemType;
using Helper::WorkerState;

// Adds a loaded worker to the counter's world, standing outside the zone until Arrive() moves him
// in. The carried kinds are given bottom first, and tray keeps the items in that order so a test
// can still name them after they have left the worker.
struct WorkerAtCounter : CounterWorld {
  engine::GameObject* workerObject = nullptr;
  Worker* worker = nullptr;
  Counter* elsewhere = nullptr;  // another rack's counter (CounterID 2), out of reach
  std::vector<engine::GameObject*> tray;

  explicit WorkerAtCounter(const CounterSetup& setup, const std::vector<ItemType>& carried) : CounterWorld(setup) {
    workerObject = w.world.CreateObject("Worker1");
    workerObject->SetTag("Worker");
    workerObject->transform()->SetPosition({-6.0f, 0.0f, 0.0f});
    workerObject->AddComponent<engine::Rigidbody>();
    auto* body = workerObject->AddComponent<engine::Collider>();
    body->shape = engine::ColliderShape::Circle;
    body->radius = 0.3f;
    worker = workerObject->AddComponent<Worker>();
    worker->Data = player_test::MakePile(0.2f);
    worker->targetCounter = counter;
    // Together with targetCounter and State this makes him a worker of this counter; tests that
    // need another kind of worker overwrite the three before Arrive().
    worker->CounterID = 0;
    worker->State = WorkerState::OnSaleCounter;
    worker->state = Helper::AIState::Running;  // walking in
    elsewhere = w.world.CreateObject("Counter3")->AddComponent<Counter>();
    elsewhere->CounterID = 2;
    for (size_t i = 0; i < carried.size(); ++i) {
      engine::GameObject* item =
          w.MakeItem(carried[i], "Carried" + std::to_string(i), glm::vec3(0.0f), workerObject->transform());
      worker->Data.items.push_back(item);
      // Items, height and count describe the same tray and have to grow together: five goods at
      // 0.2 give a count of 5 and a height of 1.0.
      worker->Data.distanceY += worker->Data.offsetY;
      worker->Data.count += 1;
      tray.push_back(item);
    }
    w.Step();
  }

  // Only sets the position; the counter notices him in a later step, so timing checks need a few
  // frames of slack.
  void Arrive() { workerObject->transform()->SetPosition(kCounterAt); }
  void Leave() { workerObject->transform()->SetPosition({-6.0f, 0.0f, 0.0f}); }
};

// Five goods meet a counter for three. The top three, tray[4] to tray[2], move; one Item and the
// Item2 at the bottom stay, so it is the lack of room that ends the unload and not the other kind.
TEST(CounterWorkerTest, AWorkerOfThisCounterIsUnloadedAfterAPauseOneItemEveryQuarterSecond) {
  WorkerAtCounter cw({ItemType::Item, 3},
                     {ItemType::Item2, ItemType::Item, ItemType::Item, ItemType::Item, ItemType::Item});
  cw.Arrive();
  const double arrivedAt = cw.w.world.time().time;
  std::vector<double> movedAt;
  // Two seconds, while the unload needs about one: 0.5 s of pause and two gaps of 0.25 s.
  for (int frame = 0; frame < 120; ++frame) {
    cw.w.Step();
    while (static_cast<int>(movedAt.size()) < cw.counter->ItemCount()) movedAt.push_back(cw.w.world.time().time);
    // About 0.1 s in, still within the opening pause, the routine must already count as running.
    if (frame == 5) {
      EXPECT_TRUE(cw.counter->isCollectRoutineRunning);
    }
  }
  ASSERT_EQ(cw.counter->ItemCount(), 3) << "the counter fills and the worker keeps the rest";
  EXPECT_GE(movedAt[0] - arrivedAt, 0.5) << "a pause before the first item";
  EXPECT_LE(movedAt[0] - arrivedAt, 0.5 + 3 * kFrame);
  EXPECT_EQ(cw.worker->state, Helper::AIState::Idle) << "stopped for the unload";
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
  // Starts at 5 x 0.2 = 1.0 and loses 0.2 for each of the three items taken.
  EXPECT_NEAR(cw.worker->Data.distanceY, 2 * 0.2f, 1e-5f);
  EXPECT_TRUE(cw.full->activeSelf());
  EXPECT_FALSE(cw.guide->activeSelf()) << "goods arrived";
  EXPECT_EQ(cw.rackPriority(), 0) << "a worker's unload leaves the priority to the next sale";
  // Sent on once, and the counter is ready for the next worker.
  EXPECT_EQ(cw.worker->CounterID, -1);
  EXPECT_EQ(cw.worker->State, WorkerState::Free);
  EXPECT_FALSE(cw.counter->isCollectRoutineRunning);

  cw.Leave();
  // The mark is cleared when the trigger zone reports him leaving, which takes physics steps
  // rather than plain frames.
  cw.w.StepFixed(2);
  EXPECT_FALSE(cw.worker->isWorkerTriger) << "leaving clears the mark";
}

// The second and third rows differ only in State, and the last one only changes where he is
// heading and for which counter, so each condition shows up on its own.
TEST(CounterWorkerTest, WhichWorkersAreUnloaded) {
  struct Case {
    const char* label;
    // 0 stands for the counter under test; any other value picks the one out of reach.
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
    cw.worker->targetCounter = c.target == 0 ? cw.counter : cw.elsewhere;
    cw.worker->CounterID = c.own;
    cw.worker->State = c.state;
    cw.Arrive();
    // Two items need about 0.75 s, so a worker who still has his goods by now was refused, not
    // merely slow.
    cw.w.StepSeconds(1.5);
    EXPECT_EQ(cw.worker->isWorkerTriger, c.marked);
    EXPECT_EQ(cw.counter->ItemCount(), c.unloaded ? 2 : 0);
    EXPECT_EQ(cw.worker->State, c.unloaded ? WorkerState::Free : c.state) << "freed once unloaded";
  }
}

// Calls the routine directly, with the worker still outside the zone, so no trigger takes part.
TEST(CounterWorkerTest, ASecondStartWhileUnloadingDoesNothing) {
  WorkerAtCounter cw({ItemType::Item, 5}, {ItemType::Item, ItemType::Item, ItemType::Item});
  cw.counter->StartCollectRoutine(*cw.worker);
  cw.w.StepSeconds(0.3);
  // Three items a quarter of a second apart take at least 0.5 s from first to last, so at 0.3 s
  // the first run is still going.
  cw.counter->StartCollectRoutine(*cw.worker);
  cw.w.StepSeconds(2.0);
  // Each good arrives once and the worker ends free with an empty tray, just as after a single
  // start.
  EXPECT_EQ(cw.counter->ItemCount(), 3);
  EXPECT_EQ(cw.worker->State, WorkerState::Free);
  EXPECT_TRUE(cw.worker->Data.items.empty());
}

}  // namespace
}  // namespace selling_test
