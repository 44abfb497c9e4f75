// The world groups what the game writes: each frame, scene load, pause and quit reaches the
// store as one write group, and a pause or quit asks for the save to be folded into one file
// after that group has committed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Records every write with whether a group was open, every group end and every Save, in order.
class RecordingStore final : public PreferenceStore {
 public:
  std::vector<std::string> events;

  int GetInt(std::string_view key, int defaultValue) const override { return values_.GetInt(key, defaultValue); }
  float GetFloat(std::string_view key, float defaultValue) const override {
    return values_.GetFloat(key, defaultValue);
  }
  std::string GetString(std::string_view key, std::string_view defaultValue) const override {
    return values_.GetString(key, defaultValue);
  }
  bool HasKey(std::string_view key) const override { return values_.HasKey(key); }
  void SetInt(std::string_view key, int value) override {
    values_.SetInt(key, value);
    Note(key);
  }
  void SetFloat(std::string_view key, float value) override {
    values_.SetFloat(key, value);
    Note(key);
  }
  void SetString(std::string_view key, std::string_view value) override {
    values_.SetString(key, value);
    Note(key);
  }
  void DeleteKey(std::string_view key) override {
    values_.DeleteKey(key);
    Note(key);
  }
  void DeleteAll() override { values_.DeleteAll(); }
  void Save() override { events.push_back(inWriteGroup() ? "save (in group)" : "save"); }
  std::vector<Entry> All() const override { return values_.All(); }

 protected:
  void GroupEnded() override { events.push_back("commit"); }

 private:
  void Note(std::string_view key) {
    events.push_back(std::string(inWriteGroup() ? "" : "alone ") + "write " + std::string(key));
  }
  MemoryPreferenceStore values_;
};

// Writes one key from each callback it is given a name for.
class Writer : public Behaviour {
  ENGINE_COMPONENT(Writer)

 public:
  void Awake() override { Write("Awake"); }
  void Update() override { Write("Update"); }
  void LateUpdate() override { Write("LateUpdate"); }
  void OnApplicationPause(bool paused) override { Write(paused ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Write("Quit"); }

 private:
  void Write(const char* what) {
    if (World* w = world(); w && w->prefs()) w->prefs()->SetInt(what, 1);
  }
};

struct Occasion {
  const char* name;
  std::function<void(World&)> run;
  std::vector<std::string> expected;
};

TEST(FrameWrites, EachOccasionOfTheWorldIsOneGroup) {
  const Occasion occasions[] = {
      {"a frame", [](World& w) { w.Step(1.0 / 60.0); }, {"write Update", "write LateUpdate", "commit"}},
      {"a scene load",
       [](World& w) {
         std::string error;
         EXPECT_TRUE(w.LoadSceneNow(SceneRequest{"Next", -1}, error)) << error;
       },
       {"write Awake", "commit"}},
      {"a pause", [](World& w) { w.SetApplicationPaused(true); }, {"write Pause", "save (in group)", "commit"}},
      {"a quit", [](World& w) { w.Quit(); }, {"write Quit", "save (in group)", "commit"}},
  };
  for (const Occasion& occasion : occasions) {
    SCOPED_TRACE(occasion.name);
    RecordingStore store;
    World world;
    world.SetPrefs(&store);
    world.SetSceneLoader([](World&, const SceneRequest& request, LoadedScene& out, std::string&) {
      out.name = request.name;
      out.tree.Create("writer")->AddComponent<Writer>();
      return true;
    });
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow(SceneRequest{"First", -1}, error)) << error;
    world.Step(1.0 / 60.0);  // the writer has started
    store.events.clear();
    occasion.run(world);
    EXPECT_EQ(store.events, occasion.expected);
  }
}

TEST(FrameWrites, ResumingWritesInAGroupWithoutFoldingTheSave) {
  RecordingStore store;
  World world;
  world.SetPrefs(&store);
  world.CreateObject("writer")->AddComponent<Writer>();
  world.Step(1.0 / 60.0);  // only started behaviours hear the application's pause
  world.SetApplicationPaused(true);
  store.events.clear();
  world.SetApplicationPaused(false);
  EXPECT_EQ(store.events, (std::vector<std::string>{"write Resume", "commit"}));
}

// Writes made between frames (a script's set-int, start-up code) stay lone writes.
TEST(FrameWrites, WritesOutsideTheWorldsOccasionsAreAlone) {
  RecordingStore store;
  World world;
  world.SetPrefs(&store);
  world.Step(1.0 / 60.0);
  store.SetInt("between", 1);
  EXPECT_EQ(store.events, (std::vector<std::string>{"commit", "alone write between"}));
}

}  // namespace
}  // namespace engine
