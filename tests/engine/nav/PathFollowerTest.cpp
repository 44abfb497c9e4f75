// The waypoint path follower: per-segment speeds, pause and resume, stop, facing,
// callbacks, loops. Frames of 1/64 s keep the sampled times exact.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/PathFollower.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Drives a PathFollower on one object through a real World and checks position, facing, callbacks
// and run state at chosen times. The fixture builds the world, the object and the component, and
// wires the callbacks to a list of waypoint indices and a counter of finished runs. Tests set
// waypoints and speeds, call StartFromBeginning, which puts the object on waypoint 0 before any
// frame runs, and then let Run step the world. Expected positions are speed times elapsed time, so
// a changed speed or leg length means working the sampled times out again.
constexpr double kFrame = 1.0 / 64.0;

class PathFollowerTest : public ::testing::Test {
 protected:
  // Order matters: truck comes from world and path from truck, and members are initialised as
  // declared.
  World world;
  GameObject* truck = world.CreateObject("Truck");
  PathFollower* path = truck->AddComponent<PathFollower>();
  std::vector<int> reached;
  int ends = 0;

  void SetUp() override {
    path->onWaypoint = [this](int i) { reached.push_back(i); };
    path->onEnd = [this] { ++ends; };
    path->angularSpeed = 0;  // face the way at once unless a test says otherwise
  }
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame count, so a quotient a hair under a whole number does
    // not lose a frame: 1.5 s gives 96.5, cut to 96.
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
  }
  glm::vec3 Pos() const { return truck->transform()->position(); }
  glm::vec3 Forward() const { return truck->transform()->forward(); }
};

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST_F(PathFollowerTest, EachSegmentRunsAtTheSpeedOfTheWaypointItStartsFrom) {
  // 8 m at 2 m/s, then 8 m at 4 m/s (the last waypoint's speed starts no segment).
  path->waypoints = {{{0, 0, 0}, 2.0f}, {{8, 0, 0}, 4.0f}, {{8, 0, 8}, 99.0f}};
  // Only a fallback for waypoints whose own speed is 0; were it used here, the object would be at
  // x = 2 after 2 s, not 4.
  path->speed = 1.0f;
  // Away from the path, so the next check fails unless starting moves the object to waypoint 0.
  truck->transform()->SetPosition({-20, 0, 5});
  path->StartFromBeginning();
  ExpectVec(Pos(), {0, 0, 0}, 1e-6f, "starts at waypoint 0");
  ExpectVec(Forward(), {1, 0, 0}, 1e-5f, "already facing the first leg");
  EXPECT_TRUE(path->IsMoving());
  // While moving, the index is the waypoint being driven to, not the one last passed.
  EXPECT_EQ(path->currentWaypoint(), 1);

  struct Check {
    double at;  // seconds since the start
    glm::vec3 position;
    glm::vec3 forward;
    std::vector<int> reached;
  };
  const Check checks[] = {
      {2.0, {4, 0, 0}, {1, 0, 0}, {}},
      {4.0, {8, 0, 0}, {0, 0, 1}, {1}},  // the corner, turned for the next leg
      {5.0, {8, 0, 4}, {0, 0, 1}, {1}},
      {6.0, {8, 0, 8}, {0, 0, 1}, {1, 2}},
      {8.0, {8, 0, 8}, {0, 0, 1}, {1, 2}},  // ended: stays
  };
  double now = 0;
  for (const Check& c : checks) {
    // Times in the table count from the start, so only the gap to the previous row is run; rows
    // must stay in ascending order.
    Run(c.at - now);
    now = c.at;
    SCOPED_TRACE("at " + std::to_string(c.at) + " s");
    ExpectVec(Pos(), c.position, 1e-4f, "position");
    ExpectVec(Forward(), c.forward, 1e-4f, "facing");
    EXPECT_EQ(reached, c.reached);
  }
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(path->IsMoving());
  EXPECT_TRUE(path->hasEnded());
  EXPECT_EQ(path->currentWaypoint(), 2);
}

TEST_F(PathFollowerTest, ALongFrameCarriesOnPastAWaypointAtTheNextSegmentsSpeed) {
  path->waypoints = {{{0, 0, 0}, 4.0f}, {{0.5f, 0, 0}, 1.0f}, {{0.5f, 0, 5}, 0.0f}};
  path->StartFromBeginning();
  // 0.125 s to the corner at 4 m/s, the other 0.125 s at 1 m/s.
  world.Step(0.25);
  // Dropping the time left over at the corner would give z = 0, and keeping the old speed would
  // give 0.5.
  ExpectVec(Pos(), {0.5f, 0, 0.125f}, 1e-5f, "after one quarter-second frame");
  EXPECT_EQ(reached, std::vector<int>{1});
}

TEST_F(PathFollowerTest, PauseHoldsResumeDrivesOnStopEndsTheRun) {
  path->waypoints = {{{0, 0, 0}, 0}, {{10, 0, 0}, 0}};
  path->speed = 2.0f;
  path->StartFromBeginning();
  Run(1.0);
  ExpectVec(Pos(), {2, 0, 0}, 1e-4f, "after 1 s");

  path->Pause();
  EXPECT_FALSE(path->IsMoving());
  EXPECT_TRUE(path->isPaused());
  Run(1.5);
  ExpectVec(Pos(), {2, 0, 0}, 1e-6f, "paused");
  path->Resume();
  EXPECT_TRUE(path->IsMoving());
  Run(1.0);
  ExpectVec(Pos(), {4, 0, 0}, 1e-4f, "resumed for 1 s");

  path->Stop();
  Run(1.0);
  ExpectVec(Pos(), {4, 0, 0}, 1e-6f, "stopped");
  path->Resume();  // a stopped run does not resume
  Run(1.0);
  ExpectVec(Pos(), {4, 0, 0}, 1e-6f, "resume after stop");
  EXPECT_FALSE(path->IsMoving());

  path->StartFromBeginning();
  ExpectVec(Pos(), {0, 0, 0}, 1e-6f, "restarted");
  Run(5.0);
  ExpectVec(Pos(), {10, 0, 0}, 1e-4f, "restarted and finished");
  // The stopped run fired no end and never got to waypoint 1, so both results come from the second
  // run alone: 10 m at 2 m/s in 5 s.
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(reached, std::vector<int>{1});
}

TEST_F(PathFollowerTest, TurnsTowardItsWayAtItsAngularSpeed) {
  path->waypoints = {{{0, 0, 0}, 0}, {{4, 0, 0}, 0}, {{4, 0, 20}, 0}};
  path->speed = 4.0f;
  path->angularSpeed = 90.0f;
  path->StartFromBeginning();
  ExpectVec(Forward(), {1, 0, 0}, 1e-5f, "leaves facing the first leg");
  Run(1.0);  // at the corner: from +x toward +z is a quarter turn, one second at 90 deg/s
  Run(0.5);
  const float half = std::sqrt(0.5f);
  // A frame turns 90/64, about 1.4 degrees, which moves each component by about 0.017 here, so the
  // tolerance covers a turn that begins one frame off.
  ExpectVec(Forward(), {half, 0, half}, 0.02f, "half way round");
  Run(0.5);
  ExpectVec(Forward(), {0, 0, 1}, 0.02f, "round");
  Run(1.0);
  ExpectVec(Forward(), {0, 0, 1}, 1e-4f, "no overshoot");
}

TEST_F(PathFollowerTest, LoopsForEverAndCallbacksCanPauseAtAStop) {
  // A 4 m square at 4 m/s: one second a side.
  path->waypoints = {{{0, 0, 0}, 0}, {{4, 0, 0}, 0}, {{4, 0, 4}, 0}, {{0, 0, 4}, 0}};
  path->speed = 4.0f;
  path->loop = true;
  path->onWaypoint = [this](int i) {
    reached.push_back(i);
    // On a later lap the list is longer, so waypoint 2 would not pause again.
    if (i == 2 && reached.size() == 2) path->Pause();  // the truck's stop
  };
  path->StartFromBeginning();
  Run(2.5);
  ExpectVec(Pos(), {4, 0, 4}, 1e-4f, "held at the stop");
  EXPECT_EQ(reached, (std::vector<int>{1, 2}));
  path->Resume();
  Run(2.5);  // 3 -> 0 -> half way to 1
  ExpectVec(Pos(), {2, 0, 0}, 1e-4f, "round the loop");
  EXPECT_EQ(reached, (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(path->IsMoving());
  EXPECT_EQ(path->currentWaypoint(), 1);
}

TEST_F(PathFollowerTest, FrozenByTimeScaleAndWhileDisabled) {
  path->waypoints = {{{0, 0, 0}, 0}, {{10, 0, 0}, 0}};
  path->speed = 2.0f;
  path->StartFromBeginning();
  world.SetTimeScale(0);
  Run(1.0);
  ExpectVec(Pos(), {0, 0, 0}, 1e-6f, "time scale 0");
  world.SetTimeScale(2);
  Run(1.0);
  ExpectVec(Pos(), {4, 0, 0}, 1e-4f, "time scale 2");
  world.SetTimeScale(1);
  path->SetEnabled(false);
  Run(1.0);
  ExpectVec(Pos(), {4, 0, 0}, 1e-6f, "disabled");
  path->SetEnabled(true);
  Run(1.0);
  ExpectVec(Pos(), {6, 0, 0}, 1e-4f, "enabled again");
}

TEST_F(PathFollowerTest, BadPathsAreReportedAndDoNotMove) {
  LogCapture log;
  path->StartFromBeginning();
  EXPECT_TRUE(log.Contains("PathFollower on Truck: no waypoints to follow"));
  EXPECT_FALSE(path->IsMoving());
  // Both waypoints have speed 0 and so fall back to the component's speed, also 0, which the start
  // refuses.
  path->waypoints = {{{0, 0, 0}, 0}, {{10, 0, 0}, 0}};
  path->speed = 0;
  path->StartFromBeginning();
  EXPECT_TRUE(log.Contains("PathFollower on Truck: speed must be positive, got 0"));
  EXPECT_FALSE(path->IsMoving());
  // A single waypoint: there at once, and the run is over.
  path->speed = 1;
  path->waypoints = {{{3, 0, 3}, 0}};
  path->StartFromBeginning();
  ExpectVec(Pos(), {3, 0, 3}, 1e-6f, "single waypoint");
  // The two refused starts above fired no end; this run supplies the one counted.
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(path->IsMoving());
}

}  // namespace
}  // namespace engine
