// The stand-still watchdog: a worker a station stopped and never let go leaves 10 s after
// its last decision began, for its HR office (carrying or not: this shop has no trash bin,
// so it keeps its goods), or decides again on the spot when its shop has no office. With a
// bin, a carrying worker goes there instead (WorkerTableTest).
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "game/player/PickupItems.h"
#include "tests/game/staffing/WorkerShopFixture.h"

namespace worker_test {
namespace {

TEST(WorkerWatchdogTest, AWorkerLeftStandingByAStationLeavesAfterTenSeconds) {
  struct Case {
    const char* label;
    bool carrying;
    bool office;
  };
  const Case cases[] = {
      {"empty-handed", false, true},
      {"carrying", true, true},
      {"in a shop with no office", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CrewShop w;
    CrewLayout layout;
    layout.racks = {{"Item2", 0}};
    layout.office = c.office;
    w.Load(layout);
    Worker& worker = *w.workers[0];
    if (c.carrying) {
      engine::GameObject* good = w.world.CreateObject("Good", worker.Data.parent.Get());
      good->AddComponent<PickupItems>()->ItemType = Helper::ItemType::Item2;
      worker.Data.items.push_back(good);
      worker.Data.count = 1;
    }
    EXPECT_FLOAT_EQ(worker.timerAgainstAgent, 15.0f);
    w.Hire(0);
    ASSERT_TRUE(w.StepUntil([&] { return worker.isWorking; }, 1.0));
    w.StepSeconds(0.5);  // on its way to the machine

    // A station stops it and never lets it go.
    worker.HaltAtStation();
    worker.isWorkerTriger = true;
    const float left = worker.timerAgainstAgent;
    EXPECT_GT(left, 9.0f) << "its decision set the watchdog to 10 s just before";
    EXPECT_LE(left, 10.0f);
    const glm::vec3 stoppedAt = CrewShop::Where(worker);
    w.StepSeconds(left - 0.1);
    EXPECT_TRUE(worker.isWorking) << "still held";
    EXPECT_TRUE(worker.isWorkerTriger);
    EXPECT_LT(Flat(CrewShop::Where(worker), stoppedAt), 0.05f);

    w.StepSeconds(0.2);
    EXPECT_FALSE(worker.isWorkerTriger) << "let go of the station";
    EXPECT_EQ(worker.CounterID, -1);
    EXPECT_EQ(worker.State, Helper::WorkerState::Free);
    EXPECT_EQ(worker.TableNumber, -1);
    EXPECT_EQ(worker.Data.count, c.carrying ? 1 : 0);
    if (c.office) {
      EXPECT_FALSE(worker.isWorking);
      EXPECT_FALSE(worker.agent->isStopped);
      EXPECT_EQ(worker.state, Helper::AIState::Running);
      EXPECT_LT(Flat(worker.agent->destination(), kOffice), 0.5f);
      // The office has nobody to take it in: 10 s after it stands there it looks for work
      // again where it is, and finds the counter still empty.
      ASSERT_TRUE(w.StepUntil([&] { return Flat(CrewShop::Where(worker), kOffice) < 1.0f; }, 10.0));
      ASSERT_TRUE(w.StepUntil([&] { return worker.isWorking; }, 11.0));
    } else {
      EXPECT_TRUE(worker.StartDecisionRoutine) << "deciding again where it stands";
      ASSERT_TRUE(w.StepUntil([&] { return worker.isWorking; }, 0.6));
    }
    EXPECT_LT(Flat(worker.agent->destination(), CrewShop::StandOf(*w.machines[1])), 0.5f);
  }
}

}  // namespace
}  // namespace worker_test

namespace worker_test {
namespace {

// The walks the stations send a worker on: to the target's place, running; one with nowhere
// to go is an error line and leaves the worker as it stood.
TEST(WorkerWalkTest, EachWalkHeadsForItsTargetOrSaysWhyNot) {
  struct Case {
    const char* label;
    void (Worker::*walk)();
    bool target;
    const char* line;
  };
  const Case cases[] = {
      {"to its counter", &Worker::MoveTowardCounter, true, nullptr},
      {"to the package counter", &Worker::MoveTowardPackageCounter, true, nullptr},
      {"to the drive-thru counter", &Worker::MoveTowardDriveThruCounter, true, nullptr},
      {"to no counter", &Worker::MoveTowardCounter, false,
       "Worker Shop1/Shop1Worker0 cannot walk to its counter: there is none"},
      {"to no package counter", &Worker::MoveTowardPackageCounter, false,
       "Worker Shop1/Shop1Worker0 cannot walk to the package counter: there is none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CrewShop w;
    CrewLayout layout;
    layout.racks = {{"Item", 4}, {"Item2", 4}};
    w.Load(layout);
    Worker& worker = *w.workers[0];
    worker.gameObject()->SetActive(true);
    w.Step(1);
    Counter* counter = c.target ? &w.CounterOf(1) : nullptr;
    worker.targetCounter = counter;
    worker.targetPackageTable = counter;
    worker.targetDriveThruCounter = counter;
    worker.HaltAtStation();
    engine::LogCapture log;
    (worker.*c.walk)();
    if (c.line) {
      EXPECT_TRUE(log.Contains(c.line));
      EXPECT_TRUE(worker.agent->isStopped) << "stays as it was";
      EXPECT_EQ(worker.state, Helper::AIState::Idle);
      continue;
    }
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(worker.agent->isStopped);
    EXPECT_EQ(worker.state, Helper::AIState::Running);
    EXPECT_TRUE(worker.animator->GetBool("Run"));
    EXPECT_FLOAT_EQ(worker.animator->GetFloat("MoveSpeed"), worker.agent->speed - 0.35f);
    ASSERT_TRUE(
        w.StepUntil([&] { return Flat(CrewShop::Where(worker), counter->transform()->position()) < 2.0f; }, 10.0));
  }
}

}  // namespace
}  // namespace worker_test
