#pragma once
// A floor of purchase zones, loaded from an inline scene the way the game loads its own: the
// currency ledger, a player body tagged "Player" standing well away from every zone, and the
// zones the test writes. The player walks into a zone by being put on it (its kinematic body
// follows at the next physics step) and leaves by being put back.
//
// A restart keeps the preference store and builds the world again from the same scene, as a
// fresh launch of the game does.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/analytics/AnalyticsServices.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/GlobalData.h"
#include "game/zones/ZoneLinks.h"
#include "tests/engine/analytics/AnalyticsTempDir.h"
#include "tests/support/GameWorld.h"

namespace zones_test {

constexpr uint64_t kSeed = 11;

// The zones' sounds as plain tones at a low rate (cheap to render at every launch). The pay-in
// sound lasts long enough not to end and start again within a test's stretch of frames.
inline const char* kZoneSounds = R"({"sampleRate": 8000, "sounds": [
  {"name": "CashInvest", "type": "SFX", "clip": {"kind": "tone", "freq": 600, "seconds": 5}},
  {"name": "UnlockItem", "type": "SFX", "clip": {"kind": "tone", "freq": 800, "seconds": 0.2}},
  {"name": "ribbon", "type": "SFX", "clip": {"kind": "tone", "freq": 900, "seconds": 0.2}}
]})";
const glm::vec3 kAway{0.0f, 0.0f, -30.0f};

// The game's two analytics wrappers on one object, to append to a test's objects; or one of them.
inline const char* kAnalyticsWrappers = R"(,
    {"name": "Analytics", "components": [{"type": "EventAnalyticsConnection"}, {"type": "AnalyticsMediator"}]})";
inline const char* kProgressionWrapperOnly = R"(,
    {"name": "Analytics", "components": [{"type": "AnalyticsMediator"}]})";

// One zone object: a 2 x 2 trigger on the floor at x, its floor marker, its price label and
// its bar (background of y scale 1 with the filler as first child), carrying `type` with the
// given fields (a JSON object body without braces, the references to its own parts included
// by the caller through Parts()).
inline std::string Zone(const std::string& name, float x, const std::string& type, const std::string& fields) {
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 0, 0],
    "components": [{"type": "Collider", "isTrigger": true, "size": [2, 1, 2]},
                   {"type": ")" +
         type + R"(", )" + fields + R"(}],
    "children": [{"name": "Marker"},
                 {"name": "Label", "components": [{"type": "WorldText"}]},
                 {"name": "Bar", "children": [{"name": "Filler"}]}]})";
}
// The references of a zone to its own parts.
inline std::string Parts(const std::string& name, bool withMarker = true) {
  std::string s = R"("PriceText": ")" + name + R"(/Label", "BackgroundForFiller": ")" + name + R"(/Bar")";
  if (withMarker) s += R"(, "AreaObject": ")" + name + R"(/Marker")";
  return s;
}

class ZoneWorld {
 public:
  // `objects`: the test's scene objects (JSON objects separated by commas); `stored`: int
  // keys already in the store when the game is launched (an earlier run's saves).
  explicit ZoneWorld(std::string objects, int cash = 0, std::initializer_list<std::pair<const char*, int>> stored = {})
      : objects_(std::move(objects)) {
    store_.SetInt("Cash", cash);
    store_.SetInt("Sound", 1);
    for (const auto& [key, value] : stored) store_.SetInt(key, value);
    Launch();
  }

  // Quits the running game (its quit notification runs) and launches it again on the same store.
  void Restart() {
    g_->world.Quit();
    Launch();
  }

  // Every line the run wrote (the test world has no audio, so sounds report themselves missing).
  const engine::LogCapture& log() const { return log_; }
  testsupport::GameWorld& game() { return *g_; }
  // What the sound manager played in this launch.
  engine::SilentAudioBackend& sounds() const { return *g_->world.GetModule<engine::Audio>()->silentBackend(); }
  engine::World& world() { return g_->world; }
  engine::PreferenceStore& prefs() { return g_->prefs; }
  engine::GameObject* Find(const char* path) const { return g_->world.FindAny(path); }
  template <class T>
  T* Get(const char* path) const {
    engine::GameObject* o = Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }

  // What the zones sent to analytics in every launch so far (the analytics wrappers are
  // objects the test puts in its scene: kAnalyticsWrappers). Each launch collects from its
  // first frame, as if the connection had already been made.
  const std::string analyticsFile() const { return analyticsDir_.File("analytics.jsonl"); }
  std::vector<std::string> Reported() const { return analyticstest::Sent(analyticsFile()); }

  // Every scene the game asked for, in every launch so far.
  std::vector<std::string> sceneRequests;

  int cash() const { return g_->prefs.GetInt("Cash"); }
  void SetCash(int cash) { g_->prefs.SetInt("Cash", cash); }

  // Puts the player on the object at `path` and runs frames until a physics step has seen it.
  void Enter(const char* path) { MovePlayer(Find(path)->transform()->position()); }
  void Leave() { MovePlayer(kAway); }
  void Step(int frames = 1) { g_->Step(frames); }
  void StepSeconds(double s) { g_->StepSeconds(s); }

  // Frames until the balance stops falling (nothing paid for `idleFrames` frames), at most
  // `limit`; the cash drawn on each frame that paid.
  std::vector<int> PayUntilIdle(int limit = 20000, int idleFrames = 30) {
    std::vector<int> steps;
    int idle = 0;
    for (int i = 0; i < limit && idle < idleFrames; ++i) {
      const int before = cash();
      Step();
      const int drawn = before - cash();
      if (drawn > 0) {
        steps.push_back(drawn);
        idle = 0;
      } else {
        ++idle;
      }
    }
    return steps;
  }

 private:
  void Launch() {
    if (g_) Keep();
    g_.reset();
    game::WorldParts parts = testsupport::GameWorld::Quiet();
    parts.analytics = std::make_unique<engine::AnalyticsServices>(analyticsFile());
    g_ = std::make_unique<testsupport::GameWorld>(kSeed, std::move(parts));
    engine::EventAnalytics& events = engine::AnalyticsServices::Of(&g_->world)->events();
    events.SetConsent({{engine::ConsentType::AnalyticsStorage, engine::ConsentStatus::Granted}});
    events.SetAnalyticsCollectionEnabled(true);
    for (const auto& e : store_.All()) {
      switch (e.type) {
        case engine::PreferenceStore::Type::Int:
          g_->prefs.SetInt(e.key, e.intValue);
          break;
        case engine::PreferenceStore::Type::Float:
          g_->prefs.SetFloat(e.key, e.floatValue);
          break;
        case engine::PreferenceStore::Type::String:
          g_->prefs.SetString(e.key, e.stringValue);
          break;
      }
    }
    const std::string scene = R"({"name": "ZoneFloor", "objects": [
      {"name": "Ledger", "components": [{"type": "_CoinsManager"}]},
      {"name": "Player", "tag": "Player", "position": [0, 0, -30],
       "components": [{"type": "Rigidbody", "isKinematic": true},
                      {"type": "Collider", "shape": "Circle", "radius": 0.4}, {"type": "Animator"}]},
      )" + objects_ + "]}";
    auto* audio = g_->world.AddModule(std::make_unique<engine::Audio>(g_->world));
    std::string soundError;
    ASSERT_TRUE(audio->LoadTableFromText(kZoneSounds, "zone-sounds.json", soundError)) << soundError;
    // Scene changes are only recorded: the floor stays loaded.
    g_->world.SetSceneLoader(
        [this](engine::World&, const engine::SceneRequest& request, engine::LoadedScene&, std::string& error) {
          sceneRequests.push_back(request.name);
          error = "scene changes are recorded, not made";
          return false;
        });
    ASSERT_TRUE(g_->LoadText(scene.c_str(), "zone-floor.json")) << g_->error;
  }
  void Keep() {
    store_.DeleteAll();
    for (const auto& e : g_->prefs.All()) {
      switch (e.type) {
        case engine::PreferenceStore::Type::Int:
          store_.SetInt(e.key, e.intValue);
          break;
        case engine::PreferenceStore::Type::Float:
          store_.SetFloat(e.key, e.floatValue);
          break;
        case engine::PreferenceStore::Type::String:
          store_.SetString(e.key, e.stringValue);
          break;
      }
    }
  }
  void MovePlayer(const glm::vec3& at) {
    engine::GameObject* player = g_->world.Find("Player");
    player->transform()->SetPosition(at);
    const uint64_t until = g_->world.time().fixedStepCount + 1;
    while (g_->world.time().fixedStepCount < until) g_->world.Step(testsupport::GameWorld::kFrame);
  }

  engine::LogCapture log_;
  std::string objects_;
  engine::MemoryPreferenceStore store_;
  analyticstest::TempDir analyticsDir_;  // every launch reports to the same file
  std::unique_ptr<testsupport::GameWorld> g_;
};

}  // namespace zones_test
