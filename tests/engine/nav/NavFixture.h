#pragma once
// Small navigation worlds built in code: a floor, box and circle obstacles, agents, and a
// frame loop stepped at 1/60 s (fixed steps of 0.02 s, as the game runs).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/World.h"

namespace engine::testing_nav {

constexpr double kFrame = 1.0 / 60.0;

inline float Flat(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NavWorld {
 public:
  explicit NavWorld(std::string cacheDir = {}, NavBuildSettings build = {}, NavCrowdSettings crowd = {})
      : nav(world.AddModule(std::make_unique<Navigation>(std::move(cacheDir), build, crowd))) {}

  World world;
  Navigation* nav;

  GameObject* Floor(const glm::vec3& center, const glm::vec2& size, const std::string& name = "Floor") {
    GameObject* go = world.CreateObject(name);
    go->transform()->SetPosition(center);
    go->AddComponent<NavMeshSurface>()->size = size;
    return go;
  }
  // A box standing on the floor at height `floorY`: footprint `size.x` by `size.z`.
  NavMeshObstacle* Box(const std::string& name, const glm::vec3& footCenter, const glm::vec3& size) {
    GameObject* go = world.CreateObject(name);
    go->transform()->SetPosition(footCenter + glm::vec3(0, size.y * 0.5f, 0));
    auto* o = go->AddComponent<NavMeshObstacle>();
    o->size = size;
    return o;
  }
  NavMeshObstacle* Circle(const std::string& name, const glm::vec3& footCenter, float radius, float height) {
    GameObject* go = world.CreateObject(name);
    go->transform()->SetPosition(footCenter + glm::vec3(0, height * 0.5f, 0));
    auto* o = go->AddComponent<NavMeshObstacle>();
    o->shape = ObstacleShape::Circle;
    o->radius = radius;
    o->size = {1, height, 1};
    return o;
  }
  NavMeshAgent* Agent(const std::string& name, const glm::vec3& at, float stoppingDistance = 0.0f) {
    GameObject* go = world.CreateObject(name);
    go->transform()->SetPosition(at);
    auto* a = go->AddComponent<NavMeshAgent>();
    a->stoppingDistance = stoppingDistance;
    return a;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
  }
  // Steps until done() holds or `seconds` of game time pass; true if it held.
  template <class Done>
  bool StepUntil(Done done, double seconds) {
    const int frames = static_cast<int>(seconds / kFrame);
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      world.Step(kFrame);
    }
    return done();
  }
};

// A directory of its own under the system temp dir, removed with the object.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised names hold '/', which must not nest directories.
    std::string name = "shopstack-nav-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                       std::to_string(static_cast<long>(::getpid()));
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string str() const { return path_.string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace engine::testing_nav
