// Several agents at once: through a doorway in both directions past one standing in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NavFixture.h"

namespace engine::testing_nav {
namespace {

bool Arrived(const NavMeshAgent* a) {
  return !a->pathPending() && a->hasPath() && a->remainingDistance() <= std::max(a->stoppingDistance, 0.05f) &&
         a->velocity() == glm::vec3(0.0f);
}

// Two rooms, x < 0 and x > 0, joined by a door 1.6 m wide at z = 0 in a wall along x = 0.
void TwoRooms(NavWorld& w) {
  w.Floor({0, 0, 0}, {24, 12});
  w.Box("WallSouth", {0, 0, -3.4f}, {0.4f, 2.5f, 5.2f});
  w.Box("WallNorth", {0, 0, 3.4f}, {0.4f, 2.5f, 5.2f});
}

struct DoorCase {
  const char* name;
  int eastbound;
  int westbound;
  bool blockerInDoor;
  float stoppingDistance;
};

class Doorway : public ::testing::TestWithParam<DoorCase> {};

TEST_P(Doorway, EveryoneGetsThroughAndNobodyBlocksForGood) {
  const DoorCase c = GetParam();
  NavWorld w;
  TwoRooms(w);
  std::vector<NavMeshAgent*> walkers;
  std::vector<glm::vec3> goals;
  for (int i = 0; i < c.eastbound; ++i) {
    const float z = -4.0f + 8.0f * static_cast<float>(i) / std::max(1, c.eastbound - 1);
    walkers.push_back(w.Agent("East" + std::to_string(i), {-9, 0, z}, c.stoppingDistance));
    goals.push_back({8.0f + static_cast<float>(i % 2), 0, -z});
  }
  for (int i = 0; i < c.westbound; ++i) {
    const float z = -3.0f + 6.0f * static_cast<float>(i) / std::max(1, c.westbound - 1);
    walkers.push_back(w.Agent("West" + std::to_string(i), {9, 0, z}, c.stoppingDistance));
    goals.push_back({-8.0f, 0, z});
  }
  NavMeshAgent* blocker = nullptr;
  if (c.blockerInDoor) blocker = w.Agent("Blocker", {0, 0, 0});
  ASSERT_TRUE(w.nav->Build(w.world));
  if (blocker) {
    ASSERT_TRUE(blocker->SetDestination({0, 0, 0}));
    w.Step(3);
    ASSERT_TRUE(Arrived(blocker));
  }
  for (size_t i = 0; i < walkers.size(); ++i) ASSERT_TRUE(walkers[i]->SetDestination(goals[i]));

  const bool all = w.StepUntil(
      [&] {
        for (NavMeshAgent* a : walkers)
          if (!Arrived(a)) return false;
        return true;
      },
      60.0);
  for (size_t i = 0; i < walkers.size(); ++i) {
    const glm::vec3 p = walkers[i]->transform()->position();
    EXPECT_TRUE(Arrived(walkers[i])) << walkers[i]->gameObject()->name() << " stuck at " << p.x << ", " << p.z
                                     << ", " << walkers[i]->remainingDistance() << " m to go";
    // On the right side of the wall, at (about) its own goal.
    EXPECT_EQ(p.x > 0, goals[i].x > 0) << walkers[i]->gameObject()->name();
  }
  EXPECT_TRUE(all);
  if (blocker) {
    // It made way, but it is still a standing agent near the door, not sent off anywhere.
    EXPECT_EQ(blocker->velocity(), glm::vec3(0.0f));
    EXPECT_LT(Flat(blocker->transform()->position(), {0, 0, 0}), 3.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Nav, Doorway,
                         ::testing::Values(DoorCase{"OneWay", 6, 0, false, 0.0f},
                                           DoorCase{"OneWayPastAStander", 6, 0, true, 0.3f},
                                           DoorCase{"BothWaysPastAStander", 5, 3, true, 0.5f},
                                           DoorCase{"BothWaysExactStops", 4, 4, true, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NavCrowd, ArrivedAgentMakesWayAndReturnsToItsSpot) {
  NavWorld w;
  w.Floor({0, 0, 0}, {20, 6});
  NavMeshAgent* stander = w.Agent("Stander", {0, 0, 0}, 0.2f);
  NavMeshAgent* walker = w.Agent("Walker", {-7, 0, 0});
  ASSERT_TRUE(w.nav->Build(w.world));
  ASSERT_TRUE(stander->SetDestination({0, 0, 0}));
  w.Step(3);
  ASSERT_TRUE(Arrived(stander));
  const float arrivedWith = stander->remainingDistance();

  // Straight through the stander's spot, steering round nothing.
  walker->avoidance = AvoidanceQuality::None;
  ASSERT_TRUE(walker->SetDestination({7, 0, 0}));
  float furthest = 0.0f, closest = 1e9f;
  bool stillArrived = true;
  ASSERT_TRUE(w.StepUntil(
      [&] {
        furthest = std::max(furthest, Flat(stander->transform()->position(), {0, 0, 0}));
        closest = std::min(closest, Flat(stander->transform()->position(), walker->transform()->position()));
        // While it is being pushed it still reads as arrived, so a game that has not
        // looked yet sees the arrival.
        if (Flat(stander->transform()->position(), walker->transform()->position()) < 1.2f)
          stillArrived = stillArrived && Arrived(stander) && stander->remainingDistance() == arrivedWith;
        return Arrived(walker);
      },
      20.0));
  EXPECT_TRUE(stillArrived);
  EXPECT_GT(furthest, 0.5f);  // it did make way
  EXPECT_GT(closest, 0.45f);  // and was not walked through
  EXPECT_LT(Flat(walker->transform()->position(), {7, 0, 0}), 0.06f);

  // Back on its spot once the walker has passed, and settled there.
  ASSERT_TRUE(w.StepUntil([&] { return Arrived(stander); }, 10.0));
  w.Step(30);
  EXPECT_TRUE(Arrived(stander));
  EXPECT_LE(Flat(stander->transform()->position(), {0, 0, 0}), 0.2f + 1e-3f);
}

TEST(NavCrowd, WalkersKeepApartFromEachOther) {
  NavWorld w;
  w.Floor({0, 0, 0}, {30, 30});
  // Two lines of walkers crossing head on.
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 5; ++i) {
    NavMeshAgent* a = w.Agent("A" + std::to_string(i), {-8, 0, -2.0f + i});
    NavMeshAgent* b = w.Agent("B" + std::to_string(i), {8, 0, -2.0f + i});
    agents.push_back(a);
    agents.push_back(b);
  }
  ASSERT_TRUE(w.nav->Build(w.world));
  for (int i = 0; i < 5; ++i) {
    agents[2 * i]->SetDestination({8, 0, -2.0f + i});
    agents[2 * i + 1]->SetDestination({-8, 0, -2.0f + i});
  }
  float closest = 1e9f;
  const bool all = w.StepUntil(
      [&] {
        bool done = true;
        for (size_t i = 0; i < agents.size(); ++i) {
          done = done && Arrived(agents[i]);
          for (size_t j = i + 1; j < agents.size(); ++j)
            closest = std::min(closest, Flat(agents[i]->transform()->position(), agents[j]->transform()->position()));
        }
        return done;
      },
      40.0);
  EXPECT_TRUE(all);
  for (NavMeshAgent* a : agents)
    EXPECT_TRUE(Arrived(a)) << a->gameObject()->name() << " at " << a->transform()->position().x << ", "
                            << a->transform()->position().z << " " << a->remainingDistance() << " v "
                            << glm::length(a->velocity());
  // Two radii are 0.7 m; the crowd lets them brush, never pass through one another.
  EXPECT_GT(closest, 0.45f);
}

}  // namespace
}  // namespace engine::testing_nav
