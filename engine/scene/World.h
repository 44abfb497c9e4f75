#pragma once
// One running game: its objects, clocks, scheduled calls, routines, tweens, random source
// and services. Step() is the frame; the frame order lives there and nowhere else.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Routine.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class World;
class PreferenceStore;

// A service that takes part in the frame (physics, navigation, input, rendering).
class WorldModule {
 public:
  virtual ~WorldModule() = default;
  virtual void BeginFrame(World&) {}                          // phase 1: input is sampled
  virtual void FixedStep(World&, float /*dt*/) {}             // phase 2, after FixedUpdate: physics, triggers
  virtual void EndFrame(World&) {}                            // phase 6, last: drawing
  virtual void SceneUnloading(World&) {}                      // before a scene's objects are destroyed
  virtual void SceneLoaded(World&) {}                         // after a scene's objects woke (navmesh build)
  virtual void ApplicationPaused(World&, bool /*paused*/) {}  // after the behaviours' OnApplicationPause
};

struct WorldConfig {
  uint64_t seed = 1;
  float fixedDeltaTime = 0.02f;
  int maxFixedStepsPerFrame = 8;  // beyond this a slow frame drops simulated time
};

// What a scene load asks for; the loader (content/) fulfils it.
struct SceneRequest {
  std::string name;     // scene name or file path; empty when loading by index
  int buildIndex = -1;  // >= 0 when loading by index
};
struct LoadedScene {
  ObjectTree tree;
  std::string name;
  int buildIndex = -1;
};
// Builds the requested scene as a detached tree, or says why it cannot (one line naming
// the file, the place in it and the reason). The current scene is untouched until the
// new one has loaded completely.
using SceneLoader = std::function<bool(World&, const SceneRequest&, LoadedScene& out, std::string& error)>;

class World {
 public:
  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- the frame ---------------------------------------------------------------------
  // Advances by `realSeconds` of real time (scaled by timeScale for game time).
  void Step(double realSeconds);

  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  void SetTimeScale(float scale) { time_.timeScale = scale >= 0 ? scale : 0; }  // NaN freezes too
  Random& random() { return random_; }
  Scheduler& scheduler() { return scheduler_; }
  RoutineRunner& routines() { return routines_; }
  TweenManager& tweens() { return *tweens_; }

  // Each frame, scene load, pause and quit writes to the store as one write group (see
  // PreferenceStore); a pause and a quit also ask it to Save.
  PreferenceStore* prefs() const { return prefs_; }
  void SetPrefs(PreferenceStore* store) { prefs_ = store; }

  // ---- objects -------------------------------------------------------------------------
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Takes a detached tree (a loaded scene or a cloned prefab); its roots go under `parent`
  // or become world roots. Awake/OnEnable run for what is active.
  std::vector<GameObject*> Adopt(ObjectTree tree, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& prefab, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& prefab, const glm::vec3& position, const glm::quat& rotation,
                          Transform* parent = nullptr);
  // Deferred to the end of the frame (or `delay` game seconds later).
  void Destroy(GameObject* object, float delay = 0.0f);
  void Destroy(Component* component);

  // Unity-style finds: by name or "A/B/C" path among active objects; by tag among active
  // objects. FindAny includes inactive objects.
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindAny(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }

  // ---- scenes --------------------------------------------------------------------------
  void SetSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
  // Deferred to the end of the frame; LoadSceneNow does it at once (start-up, tests).
  void LoadScene(std::string_view name);
  void LoadScene(int buildIndex);
  bool LoadSceneNow(const SceneRequest& request, std::string& error);
  const std::string& sceneName() const { return sceneName_; }
  int sceneBuildIndex() const { return sceneBuildIndex_; }
  void SetSceneIdentity(std::string name, int buildIndex) {
    sceneName_ = std::move(name);
    sceneBuildIndex_ = buildIndex;
  }
  // Destroys every object not marked persistent, at once.
  void UnloadScene();
  // The line of the latest deferred load (LoadScene) that failed, which kept the scene it
  // had; empty while none has. Content is checked before play, so the runner stops on it.
  const std::string& failedSceneLoad() const { return failedSceneLoad_; }

  // ---- application -------------------------------------------------------------------
  // Pause (both ways) and quit are sent to the behaviours that are active and have started,
  // never to one still waiting for its Start (see HearsApplicationEvents).
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return paused_; }
  // Sends OnApplicationQuit once and marks the world as quitting.
  void Quit();
  bool quitRequested() const { return quit_; }

  // ---- modules -----------------------------------------------------------------------
  template <class T>
  T* AddModule(std::unique_ptr<T> module) {
    T* raw = module.get();
    modules_.push_back({std::type_index(typeid(T)), std::move(module)});
    return raw;
  }
  template <class T>
  T* GetModule() const {
    for (const auto& m : modules_)
      if (m.type == std::type_index(typeid(T))) return static_cast<T*>(m.module.get());
    return nullptr;
  }

  // The world that is stepping or was created last (for code with no object at hand).
  static World* Current();

  // ---- called by GameObject and Behaviour ----------------------------------------------
  void OnBehaviourAdded(Behaviour* b);
  void OnActivationChanged(GameObject* go, bool active);
  void OnBehaviourEnabledChanged(Behaviour* b);
  void AddRoot(GameObject* go);
  void RemoveRoot(GameObject* go);
  int RootIndexOf(const GameObject* go) const;
  void SetRootIndex(GameObject* go, int index);  // clamped; for Transform::SetSiblingIndex

 private:
  void Activate(Behaviour* b);
  void Deactivate(Behaviour* b);
  static bool HearsApplicationEvents(const Behaviour* b);
  void RunPendingStarts();
  void ProcessDestroys();
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  // Cancels the scheduled calls of everything destroyed since the last sweep, in one pass.
  void SweepDestroyed();
  bool IsStored(const GameObject* go) const;  // false once destroyed (in the graveyard)
  void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) const;
  // `parent`, or nullptr (with an error line) when it cannot take children from this world.
  Transform* UsableParent(Transform* parent, std::string_view what, std::string_view name) const;
  void CompactLists();
  GameObject* FindImpl(std::string_view nameOrPath, bool includeInactive) const;

  WorldConfig config_;
  TimeState time_;
  double fixedAccumulator_ = 0.0;
  Random random_;
  Scheduler scheduler_;
  RoutineRunner routines_;
  std::unique_ptr<TweenManager> tweens_;
  PreferenceStore* prefs_ = nullptr;

  std::vector<std::unique_ptr<GameObject>> objects_;  // storage, unordered
  std::vector<GameObject*> roots_;                    // in order
  // Per-callback lists in the order behaviours woke; destroyed entries are nulled and
  // compacted at the end of the frame.
  std::vector<Behaviour*> all_, update_, fixed_, late_;
  std::vector<Ref<Behaviour>> pendingStart_, startBatch_;
  bool listsDirty_ = false;

  struct DelayedDestroy {
    Ref<GameObject> object;
    double at;
  };
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;

  SceneLoader sceneLoader_;
  std::unique_ptr<SceneRequest> pendingScene_;
  std::string failedSceneLoad_;
  std::string sceneName_;
  int sceneBuildIndex_ = -1;

  struct ModuleEntry {
    std::type_index type;
    std::unique_ptr<WorldModule> module;
  };
  std::vector<ModuleEntry> modules_;

  bool paused_ = false;
  bool quit_ = false;
  bool inStep_ = false;
};

}  // namespace engine
