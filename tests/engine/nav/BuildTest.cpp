// What goes into the navmesh: floors, obstacle footprints and tops, bad content named,
// and the build a scene load triggers.
#include <gtest/gtest.h>

#include "NavFixture.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/nav/PathFollower.h"

namespace engine::testing_nav {
namespace {

float PathLength(const std::vector<glm::vec3>& corners) {
  float length = 0;
  for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  return length;
}

TEST(NavBuild, ObstacleFootprintsAndTopsAreNeverWalkable) {
  NavWorld w;
  w.Floor({0, 0, 0}, {20, 20});
  w.Box("Shelf", {-4, 0, 0}, {2, 2.2f, 2});    // taller than an agent
  w.Box("Platform", {4, 0, 0}, {3, 0.2f, 3});  // lower than a step an agent could climb
  w.Circle("Pillar", {0, 0, 6}, 0.8f, 3);
  ASSERT_TRUE(w.nav->Build(w.world));
  EXPECT_EQ(w.nav->lastBuild().surfaces, 1);
  EXPECT_EQ(w.nav->lastBuild().obstacles, 3);

  // Nothing on or over a top: the nearest mesh point to the middle of each is off its edge.
  struct Probe {
    glm::vec3 point;
    glm::vec3 center;
    float halfWidth;  // or radius
    bool round;
  };
  const Probe probes[] = {{{-4, 2.2f, 0}, {-4, 0, 0}, 1.0f, false},
                          {{4, 0.2f, 0}, {4, 0, 0}, 1.5f, false},
                          {{0, 3, 6}, {0, 0, 6}, 0.8f, true}};
  for (const Probe& p : probes) {
    glm::vec3 hit;
    ASSERT_TRUE(w.nav->SamplePosition(p.point, 4.0f, hit));
    EXPECT_NEAR(hit.y, 0.0f, 0.05f) << "a top at " << p.point.y << " is walkable";
    // Out of the footprint by (about) the agent radius.
    const float out = p.round ? Flat(hit, p.center)
                              : std::max(std::abs(hit.x - p.center.x), std::abs(hit.z - p.center.z));
    EXPECT_GE(out, p.halfWidth + 0.25f) << "nearest point " << hit.x << ", " << hit.z << " is within the footprint";
  }
  // Open floor is there, at floor height.
  glm::vec3 hit;
  ASSERT_TRUE(w.nav->SamplePosition({0, 0.3f, -5}, 0.5f, hit));
  EXPECT_NEAR(hit.x, 0, 1e-4f);
  EXPECT_NEAR(hit.z, -5, 1e-4f);
  EXPECT_NEAR(hit.y, 0, 0.03f);
}

TEST(NavBuild, FloorsFollowTheirTransformsAndObstaclesTurnWithTheirs) {
  NavWorld w;
  // A raised floor, turned 90 degrees: 4 m along world x, 20 m along world z.
  GameObject* floor = w.Floor({0, 2.5f, 0}, {20, 4});
  floor->transform()->SetEulerAngles({0, 90, 0});
  ASSERT_TRUE(w.nav->Build(w.world));
  glm::vec3 hit;
  ASSERT_TRUE(w.nav->SamplePosition({0, 2.5f, 8}, 0.5f, hit));
  EXPECT_NEAR(hit.y, 2.5f, 0.03f);
  EXPECT_FALSE(w.nav->SamplePosition({8, 2.5f, 0}, 0.5f, hit));  // where it would lie unturned

  // A wall turned 45 degrees across the way: the path bends round its end.
  NavWorld v;
  v.Floor({0, 0, 0}, {20, 20});
  NavMeshObstacle* wall = v.Box("Wall", {0, 0, 0}, {10, 2, 0.4f});
  wall->transform()->SetEulerAngles({0, 45, 0});
  ASSERT_TRUE(v.nav->Build(v.world));
  std::vector<glm::vec3> path;
  // Turned, it lies along x = -z: the way from (-2, -2) to (2, 2) crosses it square on.
  ASSERT_TRUE(v.nav->CalculatePath({-2, 0, -2}, {2, 0, 2}, path));
  EXPECT_GT(path.size(), 2u);
  EXPECT_GT(PathLength(path), 7.0f);  // the straight line is 5.7 m, through the wall
  // Where it would lie unturned (x in [-5, 5] about z = 0) the way is open.
  ASSERT_TRUE(v.nav->CalculatePath({-4, 0, 1}, {-4, 0, -1}, path));
  EXPECT_EQ(path.size(), 2u);
  EXPECT_NEAR(PathLength(path), 2.0f, 0.01f);
}

TEST(NavBuild, BadSurfacesAndObstaclesAreNamedAndLeftOut) {
  NavWorld w;
  GameObject* shop = w.world.CreateObject("Shop");
  GameObject* floor = w.world.CreateObject("Floor", shop->transform());
  floor->AddComponent<NavMeshSurface>()->size = {20, 20};
  GameObject* broken = w.world.CreateObject("Annex", shop->transform());
  broken->AddComponent<NavMeshSurface>()->size = {0, 8};
  GameObject* post = w.world.CreateObject("Post", shop->transform());
  auto* bad = post->AddComponent<NavMeshObstacle>();
  bad->shape = ObstacleShape::Circle;
  bad->radius = -1;
  GameObject* crate = w.world.CreateObject("Crate", shop->transform());
  crate->AddComponent<NavMeshObstacle>()->size = {2, 0, 2};
  // Switched off: not part of the mesh either, but no complaint.
  GameObject* hidden = w.world.CreateObject("HiddenWall", shop->transform());
  hidden->AddComponent<NavMeshObstacle>()->size = {20, 2, 0.5f};
  hidden->SetActive(false);

  LogCapture log;
  ASSERT_TRUE(w.nav->Build(w.world));
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_TRUE(log.Contains("NavMeshSurface on Shop/Annex: size must be positive, got 0"));
  EXPECT_TRUE(log.Contains("NavMeshObstacle on Shop/Post: radius and size.y (height) must be positive"));
  EXPECT_TRUE(log.Contains("NavMeshObstacle on Shop/Crate: size must be positive on every axis"));
  EXPECT_EQ(w.nav->lastBuild().surfaces, 1);
  EXPECT_EQ(w.nav->lastBuild().obstacles, 0);
  std::vector<glm::vec3> path;
  ASSERT_TRUE(w.nav->CalculatePath({0, 0, -5}, {0, 0, 5}, path));
  EXPECT_EQ(path.size(), 2u);  // straight through where the hidden wall stands
}

TEST(NavBuild, NothingToWalkOnIsAnErrorAndAgentsWait) {
  NavWorld w;
  NavMeshAgent* agent = w.Agent("Walker", {0, 0, 0});
  LogCapture log;
  EXPECT_FALSE(w.nav->Build(w.world));
  EXPECT_FALSE(w.nav->hasMesh());
  EXPECT_TRUE(log.Contains("Navigation: the scene has no usable NavMeshSurface, so nothing can walk"));
  EXPECT_FALSE(agent->isOnNavMesh());
  w.Step(5);  // stepping with no mesh is harmless
  glm::vec3 hit;
  EXPECT_FALSE(w.nav->SamplePosition({0, 0, 0}, 5, hit));

  // A floor too large for the cell size is refused with the reason.
  NavBuildSettings fine;
  fine.cellSize = 0.01f;
  NavWorld v({}, fine);
  v.Floor({0, 0, 0}, {60, 60});
  log.Clear();
  EXPECT_FALSE(v.nav->Build(v.world));
  EXPECT_TRUE(log.Contains("cell grid, more than the limit of 4096 cells a side"));
}

// Sizes and places whose cell count does not even fit an int: refused like any floor too
// large, never handed to Recast. Content cannot give these (the loader refuses them), but
// scales multiply through parents and code can place objects anywhere.
TEST(NavBuild, GeometryFarBeyondTheGridLimitIsRefusedWithoutReachingRecast) {
  struct Case {
    const char* label;
    glm::vec2 floorSize;
    glm::vec3 obstacleAt;
    float parentScale;
  };
  const Case cases[] = {
      {"a floor of 1e9 m", {1e9f, 1e9f}, {0, 0, 0}, 1},
      {"an obstacle at 3e38", {20, 20}, {3e38f, 0, 0}, 1},
      {"an obstacle at -3e38", {20, 20}, {0, 0, -3e38f}, 1},
      {"a floor scaled up to 1e12 m", {1e4f, 1e4f}, {0, 0, 0}, 1e8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    NavWorld w;
    GameObject* parent = w.world.CreateObject("Site");
    parent->transform()->SetLocalScale(glm::vec3(c.parentScale));
    GameObject* floor = w.Floor({0, 0, 0}, c.floorSize);
    floor->transform()->SetParent(parent->transform(), false);
    w.Box("Crate", c.obstacleAt, {1, 1, 1});
    LogCapture log;
    EXPECT_FALSE(w.nav->Build(w.world));
    EXPECT_FALSE(w.nav->hasMesh());
    EXPECT_TRUE(log.Contains("cell grid, more than the limit of 4096 cells a side"));
  }
}

TEST(NavBuild, SceneLoadBuildsTheMeshAndPlacesItsAgents) {
  NavWorld w;
  w.world.SetSceneLoader([](World&, const SceneRequest& request, LoadedScene& out, std::string&) {
    out.name = request.name;
    GameObject* floor = out.tree.Create("Floor");
    floor->AddComponent<NavMeshSurface>()->size = {12, 12};
    GameObject* walker = out.tree.Create("Walker");
    walker->transform()->SetPosition({-3, 0, 0});
    walker->AddComponent<NavMeshAgent>();
    return true;
  });
  std::string error;
  ASSERT_TRUE(w.world.LoadSceneNow({"Shop"}, error)) << error;
  EXPECT_TRUE(w.nav->hasMesh());
  auto* agent = w.world.Find("Walker")->GetComponent<NavMeshAgent>();
  ASSERT_NE(agent, nullptr);
  EXPECT_TRUE(agent->isOnNavMesh());
  ASSERT_TRUE(agent->SetDestination({4, 0, 2}));
  ASSERT_TRUE(w.StepUntil([&] { return !agent->pathPending() && agent->velocity() == glm::vec3(0.0f) &&
                                       agent->remainingDistance() <= 0.05f; },
                          10.0));

  // Loading again replaces the scene: the old agent leaves the crowd, the new one joins.
  ASSERT_TRUE(w.world.LoadSceneNow({"Shop"}, error)) << error;
  EXPECT_EQ(w.nav->placedAgentCount(), 1);
  EXPECT_LT(Flat(w.world.Find("Walker")->transform()->position(), {-3, 0, 0}), 1e-4f);
}

TEST(NavBuild, ContentCanNameEveryNavigationComponent) {
  ComponentRegistry registry;
  RegisterNavComponents(registry);
  EXPECT_NE(dynamic_cast<NavMeshSurface*>(registry.Create("NavMeshSurface").get()), nullptr);
  EXPECT_NE(dynamic_cast<NavMeshObstacle*>(registry.Create("NavMeshObstacle").get()), nullptr);
  EXPECT_NE(dynamic_cast<NavMeshAgent*>(registry.Create("NavMeshAgent").get()), nullptr);
  EXPECT_NE(dynamic_cast<PathFollower*>(registry.Create("PathFollower").get()), nullptr);

  // A prefab copy of an agent keeps its settings.
  NavMeshAgent original;
  original.speed = 2.25f;
  original.stoppingDistance = 1.5f;
  original.avoidance = AvoidanceQuality::High;
  auto copy = original.Clone();
  auto* agent = dynamic_cast<NavMeshAgent*>(copy.get());
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(agent->speed, 2.25f);
  EXPECT_EQ(agent->stoppingDistance, 1.5f);
  EXPECT_EQ(agent->avoidance, AvoidanceQuality::High);
}

}  // namespace
}  // namespace engine::testing_nav
