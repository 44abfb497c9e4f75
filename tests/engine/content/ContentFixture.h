/*
 * Supplies the C++ side of the JSON that the content tests load. Each Reflect pairs a key with a
 * member, so those strings are the field names a scene, prefab or asset may use. A test fills a
 * TempContent, gives its root and a registry to a ContentLibrary, loads a scene, and can then
 * fetch a component with Get to check its members. Pickup::destroyed is shared by the tests of a
 * process and is not reset here, so compare it with an earlier reading.
 */
#pragma once
// Small components covering every field kind the loader reads, and a throwaway content
// folder each test fills with the files it needs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/scene/World.h"

namespace engine::content_test {

enum class Mode { Idle = 0, Walk = 1, Run = 5 };

}  // namespace engine::content_test

namespace engine {
// Run is 5, so a value that is merely inside the range of the table is still refused.
template <>
struct EnumNames<content_test::Mode> {
  // Kept in step with Mode by hand; the unknown enum name error lists the entries in this order,
  // as "Idle=0, Walk=1, Run=5". The specialization has to sit in namespace engine with its primary
  // template, hence the closing and reopening of content_test around it.
  static constexpr EnumEntry kEntries[] = {{"Idle", 0}, {"Walk", 1}, {"Run", 5}};
};
}  // namespace engine

namespace engine::content_test {

struct EconomyData {
  int startCash = 0;
  std::vector<float> prices;
  PrefabRef reward;
  AssetRef<EconomyData> base;
  void Reflect(Reflector& r) {
    r.Field("startCash", startCash);
    r.Field("prices", prices);
    r.Field("reward", reward);
    r.Field("base", base);
  }
};

struct LabelData {
  std::string label;
  void Reflect(Reflector& r) { r.Field("label", label); }
};

struct Tuning {
  float speed = 1;
  glm::vec2 range{0, 0};
  void Reflect(Reflector& r) {
    r.Field("speed", speed);
    r.Field("range", range);
  }
};

struct Slot {
  std::string item;
  int count = 0;
  Ref<GameObject> spot;
  void Reflect(Reflector& r) {
    r.Field("item", item);
    r.Field("count", count);
    r.Field("spot", spot);
  }
};

// Registered as keyed: its saved data is keyed by its object's name.
class Counter : public Behaviour {
  ENGINE_COMPONENT(Counter)
 public:
  int stock = 0;
  Ref<Counter> next;
  void Reflect(Reflector& r) override {
    r.Field("stock", stock);
    r.Field("next", next);
  }
};

class Pickup : public Behaviour {
  ENGINE_COMPONENT(Pickup)
 public:
  int value = 1;
  Ref<GameObject> owner;
  Ref<Transform> sparkle;
  // Not passed to Reflect, so content cannot set it; only Awake changes it.
  int awakes = 0;
  inline static int destroyed = 0;
  void Awake() override { ++awakes; }
  void OnDestroy() override { ++destroyed; }
  void Reflect(Reflector& r) override {
    r.Field("value", value);
    r.Field("owner", owner);
    r.Field("sparkle", sparkle);
  }
};

class Kitchen : public Behaviour {
  ENGINE_COMPONENT(Kitchen)
 public:
  int count = 0;
  float speed = 0;
  double precise = 0;
  bool open = false;
  std::string label;
  glm::vec2 v2{0};
  glm::vec3 v3{0};
  glm::vec4 v4{0};
  // The GLM constructor takes w first, so this is the identity rotation.
  glm::quat q{1, 0, 0, 0};
  Color color, hex;
  Mode mode = Mode::Idle, modeByValue = Mode::Idle;
  std::vector<int> numbers;
  std::vector<Mode> modes;
  Tuning tuning;
  std::vector<Slot> slots;
  Ref<GameObject> target;
  Ref<Transform> anchor;
  Ref<Counter> counter;
  PrefabRef spawn;
  AssetRef<EconomyData> economy;
  AssetRef<LabelData> labels;
  // Keep count and speed first: a row in BadContentTest expects the field list in the error to
  // begin with them.
  void Reflect(Reflector& r) override {
    r.Field("count", count);
    r.Field("speed", speed);
    r.Field("precise", precise);
    r.Field("open", open);
    r.Field("label", label);
    r.Field("v2", v2);
    r.Field("v3", v3);
    r.Field("v4", v4);
    r.Field("q", q);
    r.Field("color", color);
    r.Field("hex", hex);
    r.Field("mode", mode);
    r.Field("modeByValue", modeByValue);
    r.Field("numbers", numbers);
    r.Field("modes", modes);
    r.Field("tuning", tuning);
    r.Field("slots", slots);
    r.Field("target", target);
    r.Field("anchor", anchor);
    r.Field("counter", counter);
    r.Field("spawn", spawn);
    r.Field("economy", economy);
    r.Field("labels", labels);
  }
};

// Declares the ranges it accepts, as components with pools and sizes do.
class Spawner : public Behaviour {
  ENGINE_COMPONENT(Spawner)
 public:
  int pool = 0;
  float radius = 1;
  double weight = 0;
  glm::vec3 at{0};
  std::vector<int> sizes;
  std::vector<Slot> slots;
  void Reflect(Reflector& r) override {
    r.Field("pool", pool, Limits{0, 100});
    r.Field("radius", radius, Limits{0.5, 8});
    r.Field("weight", weight, Limits{-1, 1});
    r.Field("at", at, content_limits::kCoordinate);
    // The first two numbers bound each element and the third caps the length, ends included: [1,
    // 9, 9] loads, [1, 10] is refused at sizes/1, and four elements are refused at sizes itself.
    r.Field("sizes", sizes, Limits{1, 9, 3});
    // A count for the records; their own fields declare none, so nothing bounds "count".
    r.Field("slots", slots, Limits{0, 0, 2});
  }
};

// Holds just the components above; a test that loads engine components such as Collider must
// register them as well. AddKeyed makes two Counters on objects of the same name an error.
inline ComponentRegistry TestRegistry() {
  ComponentRegistry registry;
  registry.Add<Kitchen>();
  registry.Add<Pickup>();
  registry.Add<Spawner>();
  registry.AddKeyed<Counter>();
  return registry;
}

// A content folder under the system temp directory, removed afterwards.
class TempContent {
 public:
  TempContent() {
    // The process id keeps test processes running side by side apart, and the serial does the same
    // for folders within one process. Process ids get reused, so the constructor also clears a
    // folder left by a run that never reached its destructor.
    static int serial = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("shopstack-content-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~TempContent() {
    std::error_code ec;
    // The overload with an error code does not report failure by throwing, which would end the
    // program if it escaped a destructor.
    std::filesystem::remove_all(root_, ec);
  }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  const std::filesystem::path& root() const { return root_; }
  void Write(const std::string& relative, const std::string& text) const {
    std::filesystem::path file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  void Remove(const std::string& relative) const { std::filesystem::remove(root_ / relative); }

 private:
  std::filesystem::path root_;
};

// Returns null in two cases: no object at the path, which also fails the test, and an object
// without a T, which does not. Callers must check the result before using it.
template <class T>
T* Get(World& world, std::string_view path) {
  GameObject* go = world.FindAny(path);
  EXPECT_NE(go, nullptr) << path;
  return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace engine::content_test
