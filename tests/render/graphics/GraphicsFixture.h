#pragma once
// A world built from an inline scene with the engine's component types, stepped on the
// manual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/scene/World.h"

namespace engine::graphics_test {

constexpr double kFrame = 1.0 / 60.0;

class GraphicsWorld : public ::testing::Test {
 protected:
  GraphicsWorld() : library_(std::filesystem::temp_directory_path(), Registry()) {}

  static const ComponentRegistry& Registry() {
    static ComponentRegistry registry = [] {
      ComponentRegistry r;
      RegisterEngineComponents(r);
      return r;
    }();
    return registry;
  }

  // Loads the objects (a JSON array) as the world's scene.
  void Load(const std::string& objects) {
    LoadedScene scene;
    std::string error;
    ASSERT_TRUE(library_.LoadSceneFromText(R"({"name": "Test", "objects": )" + objects + "}", "test", scene, error))
        << error;
    world_.Adopt(std::move(scene.tree));
  }
  // The error a scene gives, or "" when it loads.
  std::string LoadError(const std::string& objects) {
    LoadedScene scene;
    std::string error;
    if (library_.LoadSceneFromText(R"({"name": "Test", "objects": )" + objects + "}", "test", scene, error)) return "";
    return error;
  }

  template <class T>
  T* Get(const char* path) {
    GameObject* go = world_.FindAny(path);
    EXPECT_NE(go, nullptr) << path;
    return go ? go->GetComponent<T>() : nullptr;
  }

  void StepSeconds(double seconds) {
    for (int frames = static_cast<int>(seconds / kFrame + 0.5); frames > 0; --frames) world_.Step(kFrame);
  }

  ContentLibrary library_;  // outlives the world, as every content library must
  World world_;
};

}  // namespace engine::graphics_test
