// Agents on a built mesh: arrival, pending paths, obstacles, off-mesh destinations,
// stopping, warping.
#include <gtest/gtest.h>

#include <vector>

#include "NavFixture.h"
#include "engine/core/Log.h"

namespace engine::testing_nav {
namespace {

constexpr float kFloorY = 0.5f;

// Agent position inside an axis-aligned footprint grown by `margin`.
bool Inside(const glm::vec3& p, const glm::vec3& footCenter, const glm::vec3& size, float margin) {
  return std::abs(p.x - footCenter.x) < size.x * 0.5f + margin && std::abs(p.z - footCenter.z) < size.z * 0.5f + margin;
}

// Arrived as the game's walkers judge it: path answered, within the stopping distance,
// standing still.
bool Arrived(const NavMeshAgent* a) {
  return !a->pathPending() && a->hasPath() && a->remainingDistance() <= std::max(a->stoppingDistance, 0.05f) &&
         a->velocity() == glm::vec3(0.0f);
}

struct ArrivalCase {
  float stoppingDistance;
  float speed;
};

class Arrival : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(Arrival, StopsWithinStoppingDistanceAndStaysStill) {
  const ArrivalCase c = GetParam();
  NavWorld w;
  w.Floor({0, kFloorY, 0}, {20, 20});
  NavMeshAgent* agent = w.Agent("Walker", {-6, kFloorY, -6}, c.stoppingDistance);
  agent->speed = c.speed;
  ASSERT_TRUE(w.nav->Build(w.world));
  ASSERT_TRUE(agent->isOnNavMesh());

  const glm::vec3 target{5, kFloorY, 4};
  ASSERT_TRUE(agent->SetDestination(target));
  bool arrived = w.StepUntil([&] { return Arrived(agent); }, 30.0);
  ASSERT_TRUE(arrived) << "still " << agent->remainingDistance() << " m away";
  EXPECT_LE(agent->remainingDistance(), std::max(c.stoppingDistance, 0.05f));
  const glm::vec3 stop = agent->transform()->position();
  EXPECT_LE(Flat(stop, target), std::max(c.stoppingDistance, 0.05f) + 1e-3f);
  // It walked: arrival is at the stopping distance, not far short of it.
  EXPECT_GE(Flat(stop, target), c.stoppingDistance - 0.25f);
  EXPECT_NEAR(stop.y, kFloorY, 0.03f);

  // Arrived means settled: no creeping on, no turning back.
  for (int i = 0; i < 120; ++i) {
    w.Step();
    ASSERT_EQ(agent->velocity(), glm::vec3(0.0f)) << "frame " << i;
    ASSERT_LT(Flat(agent->transform()->position(), stop), 1e-4f) << "frame " << i;
  }
  EXPECT_TRUE(agent->hasPath());
  EXPECT_FALSE(agent->pathPending());
}

INSTANTIATE_TEST_SUITE_P(Nav, Arrival,
                         ::testing::Values(ArrivalCase{0.0f, 3.5f}, ArrivalCase{0.5f, 3.5f}, ArrivalCase{1.5f, 6.0f},
                                           ArrivalCase{0.2f, 1.0f}));

TEST(NavAgent, PathIsPendingFromTheCallUntilTheCrowdAnswers) {
  NavWorld w;
  w.Floor({0, kFloorY, 0}, {20, 20});
  NavMeshAgent* agent = w.Agent("Walker", {0, kFloorY, 0});
  ASSERT_TRUE(w.nav->Build(w.world));
  EXPECT_FALSE(agent->pathPending());
  EXPECT_FALSE(agent->hasPath());
  EXPECT_EQ(agent->remainingDistance(), 0.0f);

  ASSERT_TRUE(agent->SetDestination({0, kFloorY, 0.02f}));  // a step in place
  EXPECT_TRUE(agent->pathPending());
  EXPECT_FALSE(agent->hasPath());
  // The first frame (1/60 s) runs no fixed step yet: still pending.
  w.Step();
  EXPECT_EQ(w.world.time().fixedStepCount, 0u);
  EXPECT_TRUE(agent->pathPending());
  // The first fixed step answers; a step in place has arrived at once.
  w.Step();
  ASSERT_EQ(w.world.time().fixedStepCount, 1u);
  EXPECT_FALSE(agent->pathPending());
  EXPECT_TRUE(agent->hasPath());
  EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
  EXPECT_LE(agent->remainingDistance(), agent->stoppingDistance + 0.05f);

  // A new destination: pending again, and the distance read meanwhile is the new one,
  // not the finished path's zero.
  ASSERT_TRUE(agent->SetDestination({8, kFloorY, 0}));
  EXPECT_TRUE(agent->pathPending());
  EXPECT_NEAR(agent->remainingDistance(), 8.0f, 0.05f);
  w.Step(2);
  EXPECT_FALSE(agent->pathPending());
  EXPECT_TRUE(agent->hasPath());
  EXPECT_GT(agent->remainingDistance(), 7.0f);
  EXPECT_GT(glm::length(agent->velocity()), 0.0f);
}

TEST(NavAgent, WalksAroundAnObstacleWithoutEnteringItsFootprint) {
  NavWorld w;
  w.Floor({0, kFloorY, 0}, {20, 20});
  // A long crate across the straight line from start to target.
  const glm::vec3 foot{0, kFloorY, 0}, size{8, 1.2f, 1};
  w.Box("Crate", foot, size);
  // And a pillar beside the way round it on one side.
  w.Circle("Pillar", {5.5f, kFloorY, 0}, 0.6f, 3.0f);
  NavMeshAgent* agent = w.Agent("Walker", {1, kFloorY, -5});
  ASSERT_TRUE(w.nav->Build(w.world));
  const glm::vec3 target{1, kFloorY, 5};
  ASSERT_TRUE(agent->SetDestination(target));

  float walked = 0.0f;
  glm::vec3 last = agent->transform()->position();
  const float radius = w.nav->buildSettings().agentRadius;
  bool arrived = w.StepUntil(
      [&] {
        const glm::vec3 p = agent->transform()->position();
        walked += Flat(p, last);
        last = p;
        // Never inside the crate, and kept at (nearly) the carved radius from it; never
        // on top of anything.
        EXPECT_FALSE(Inside(p, foot, size, radius - 0.12f)) << p.x << ", " << p.z;
        EXPECT_GT(Flat(p, {5.5f, 0, 0}), 0.6f + radius - 0.12f) << p.x << ", " << p.z;
        EXPECT_NEAR(p.y, kFloorY, 0.05f);
        return Arrived(agent);
      },
      20.0);
  ASSERT_TRUE(arrived);
  EXPECT_LT(Flat(agent->transform()->position(), target), 0.06f);
  // Round the end of the crate: longer than the 10 m straight line.
  EXPECT_GT(walked, 11.0f);
  // It faced where it went: the last leg heads toward +z (inwards from the crate's end).
  EXPECT_GT(agent->transform()->forward().z, 0.3f);
}

struct OffMeshCase {
  const char* name;
  glm::vec3 target;
  glm::vec3 expected;  // the nearest reachable point
  float tolerance;
};

class OffMeshDestination : public ::testing::TestWithParam<OffMeshCase> {};

TEST_P(OffMeshDestination, GoesToTheNearestReachablePoint) {
  const OffMeshCase c = GetParam();
  NavWorld w;
  w.Floor({0, kFloorY, 0}, {20, 20});
  w.Box("Crate", {4, kFloorY, 0}, {2, 1, 2});
  NavMeshAgent* agent = w.Agent("Walker", {-5, kFloorY, 0});
  ASSERT_TRUE(w.nav->Build(w.world));
  ASSERT_TRUE(agent->SetDestination(c.target));
  EXPECT_NEAR(agent->destination().x, c.expected.x, c.tolerance);
  EXPECT_NEAR(agent->destination().z, c.expected.z, c.tolerance);
  ASSERT_TRUE(w.StepUntil([&] { return Arrived(agent); }, 20.0));
  const glm::vec3 p = agent->transform()->position();
  EXPECT_NEAR(p.x, c.expected.x, c.tolerance);
  EXPECT_NEAR(p.z, c.expected.z, c.tolerance);
  EXPECT_NEAR(p.y, kFloorY, 0.05f);
}

// The floor spans x, z in [-10, 10] and the crate x in [3, 5], z in [-1, 1]; the build
// carves 0.35 m, rounded up to whole 0.1 m cells: 0.4 m, give or take a cell and the
// outline's simplification (0.13 m).
INSTANTIATE_TEST_SUITE_P(Nav, OffMeshDestination,
                         ::testing::Values(OffMeshCase{"BeyondTheRim", {16, kFloorY, 3}, {9.6f, 0, 3}, 0.12f},
                                           OffMeshCase{"InTheAir", {-2, 6.0f, 2}, {-2, 0, 2}, 0.06f},
                                           OffMeshCase{"InsideTheCrate", {3.3f, kFloorY, 0.2f}, {2.6f, 0, 0.2f}, 0.2f},
                                           OffMeshCase{"OnTheCrate", {4.8f, kFloorY + 1, -0.3f}, {5.4f, 0, -0.3f}, 0.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NavAgent, DestinationInAClosedPenEndsAtTheNearestPointOutside) {
  NavWorld w;
  w.Floor({0, kFloorY, 0}, {20, 20});
  // A walled pen over x in [-7, -3], z in [-9, -1]; its inside is mesh no one can reach.
  w.Box("PenWest", {-7, kFloorY, -5}, {0.3f, 2, 8.3f});
  w.Box("PenEast", {-3, kFloorY, -5}, {0.3f, 2, 8.3f});
  w.Box("PenSouth", {-5, kFloorY, -9}, {4.3f, 2, 0.3f});
  w.Box("PenNorth", {-5, kFloorY, -1}, {4.3f, 2, 0.3f});
  NavMeshAgent* agent = w.Agent("Walker", {5, kFloorY, -5});
  ASSERT_TRUE(w.nav->Build(w.world));
  ASSERT_TRUE(agent->SetDestination({-4, kFloorY, -5}));
  ASSERT_TRUE(w.StepUntil([&] { return Arrived(agent); }, 20.0));
  // Outside the east wall (outer face x = -2.85, carved 0.4 more), level with the target.
  const glm::vec3 p = agent->transform()->position();
  EXPECT_NEAR(p.x, -2.45f, 0.2f);
  EXPECT_NEAR(p.z, -5.0f, 0.2f);
}

TEST(NavAgent, DestinationWithNoMeshNearIsRefused) {
  NavWorld w;
  w.Floor({0, kFloorY, 0}, {20, 20});
  NavMeshAgent* agent = w.Agent("Walker", {0, kFloorY, 0});
  ASSERT_TRUE(w.nav->Build(w.world));
  EXPECT_FALSE(agent->SetDestination({500, 0, 500}));
  EXPECT_FALSE(agent->pathPending());
  EXPECT_FALSE(agent->hasPath());
  LogCapture log;
  EXPECT_FALSE(agent->SetDestination({NAN, 0, 0}));
  EXPECT_TRUE(log.Contains("NavMeshAgent on Walker: SetDestination was given a point that is not finite"));
}

TEST(NavAgent, StoppedAgentHoldsStillAndResumesToTheSameDestination) {
  NavWorld w;
  w.Floor({0, kFloorY, 0}, {30, 10});
  NavMeshAgent* agent = w.Agent("Walker", {-12, kFloorY, 0}, 0.3f);
  ASSERT_TRUE(w.nav->Build(w.world));
  const glm::vec3 target{12, kFloorY, 0};
  ASSERT_TRUE(agent->SetDestination(target));
  w.Step(60);  // a second of walking
  ASSERT_GT(glm::length(agent->velocity()), 1.0f);

  agent->isStopped = true;
  EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));  // at once, as read by the game
  w.Step();
  const glm::vec3 held = agent->transform()->position();
  const float remaining = agent->remainingDistance();
  for (int i = 0; i < 120; ++i) {
    w.Step();
    ASSERT_LT(Flat(agent->transform()->position(), held), 1e-4f) << "frame " << i;
    ASSERT_EQ(agent->velocity(), glm::vec3(0.0f));
  }
  EXPECT_TRUE(agent->hasPath());
  EXPECT_NEAR(agent->remainingDistance(), remaining, 1e-3f);
  EXPECT_NEAR(agent->destination().x, target.x, 1e-3f);

  agent->isStopped = false;
  ASSERT_TRUE(w.StepUntil([&] { return Arrived(agent); }, 15.0));
  EXPECT_LE(Flat(agent->transform()->position(), target), 0.3f + 1e-3f);
  EXPECT_LE(agent->remainingDistance(), 0.3f);
}

TEST(NavAgent, WarpMovesAtOnceAndAWalkerCarriesOn) {
  NavWorld w;
  w.Floor({0, kFloorY, 0}, {20, 20});
  NavMeshAgent* agent = w.Agent("Walker", {-8, kFloorY, -8});
  ASSERT_TRUE(w.nav->Build(w.world));
  const glm::vec3 target{8, kFloorY, 8};
  ASSERT_TRUE(agent->SetDestination(target));
  w.Step(30);

  ASSERT_TRUE(agent->Warp({6, kFloorY + 0.4f, -6}));
  EXPECT_LT(Flat(agent->transform()->position(), {6, 0, -6}), 1e-3f);
  EXPECT_NEAR(agent->transform()->position().y, kFloorY, 0.05f);  // onto the mesh
  EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
  ASSERT_TRUE(w.StepUntil([&] { return Arrived(agent); }, 15.0));
  EXPECT_LT(Flat(agent->transform()->position(), target), 0.06f);

  // A standing agent just moves; its finished path is gone.
  ASSERT_TRUE(agent->Warp({0, kFloorY, 0}));
  EXPECT_FALSE(agent->hasPath());
  w.Step(30);
  EXPECT_LT(Flat(agent->transform()->position(), {0, 0, 0}), 1e-3f);

  // Nowhere near the mesh: refused, nothing moves.
  EXPECT_FALSE(agent->Warp({100, kFloorY, 0}));
  EXPECT_LT(Flat(agent->transform()->position(), {0, 0, 0}), 1e-3f);

  // Moving the transform directly is a warp too (the game resets walkers that way).
  ASSERT_TRUE(agent->SetDestination(target));
  w.Step(10);
  agent->transform()->SetPosition({-8, kFloorY, 8});
  w.Step(2);
  EXPECT_LT(Flat(agent->transform()->position(), {-8, 0, 8}), 0.2f);
  ASSERT_TRUE(w.StepUntil([&] { return Arrived(agent); }, 15.0));
  EXPECT_LT(Flat(agent->transform()->position(), target), 0.06f);
}

TEST(NavAgent, DisabledAgentLeavesTheCrowdAndComesBackWithoutAPath) {
  NavWorld w;
  w.Floor({0, kFloorY, 0}, {20, 20});
  NavMeshAgent* agent = w.Agent("Walker", {0, kFloorY, 0});
  ASSERT_TRUE(w.nav->Build(w.world));
  ASSERT_EQ(w.nav->placedAgentCount(), 1);
  ASSERT_TRUE(agent->SetDestination({6, kFloorY, 0}));
  w.Step(20);
  agent->SetEnabled(false);
  EXPECT_EQ(w.nav->placedAgentCount(), 0);
  EXPECT_FALSE(agent->hasPath());
  const glm::vec3 held = agent->transform()->position();
  w.Step(30);
  EXPECT_LT(Flat(agent->transform()->position(), held), 1e-5f);

  // Hidden, moved, shown again: placed where it now stands, standing.
  agent->gameObject()->SetActive(false);
  agent->SetEnabled(true);
  agent->transform()->SetPosition({-5, kFloorY, 5});
  agent->gameObject()->SetActive(true);
  EXPECT_EQ(w.nav->placedAgentCount(), 1);
  EXPECT_FALSE(agent->hasPath());
  w.Step(10);
  EXPECT_LT(Flat(agent->transform()->position(), {-5, 0, 5}), 1e-4f);

  // Destroyed: gone from the crowd.
  w.world.Destroy(agent->gameObject());
  w.Step();
  EXPECT_EQ(w.nav->placedAgentCount(), 0);
}

TEST(NavAgent, AgentsCreatedBeforeTheBuildArePlacedByIt) {
  NavWorld w;
  w.Floor({0, kFloorY, 0}, {20, 20});
  NavMeshAgent* agent = w.Agent("Early", {2, kFloorY, 2});
  // Asked before any mesh exists: pending until the build places it.
  ASSERT_TRUE(agent->SetDestination({-4, kFloorY, -3}));
  EXPECT_TRUE(agent->pathPending());
  EXPECT_FALSE(agent->isOnNavMesh());
  w.Step(10);
  EXPECT_TRUE(agent->pathPending());
  ASSERT_TRUE(w.nav->Build(w.world));
  EXPECT_TRUE(agent->isOnNavMesh());
  ASSERT_TRUE(w.StepUntil([&] { return Arrived(agent); }, 10.0));
  EXPECT_LT(Flat(agent->transform()->position(), {-4, 0, -3}), 0.06f);

  // Off the mesh: one warning naming it, and it waits.
  LogCapture log;
  NavMeshAgent* lost = w.Agent("Lost", {40, kFloorY, 0});
  EXPECT_FALSE(lost->isOnNavMesh());
  w.Step(10);
  EXPECT_EQ(log.Count("NavMeshAgent on Lost: its position is not on the navmesh"), 1u);
  lost->transform()->SetPosition({3, kFloorY, 0});
  w.Step(2);
  EXPECT_TRUE(lost->isOnNavMesh());
}

}  // namespace
}  // namespace engine::testing_nav
