#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/InstanceSlot.h"
#include "engine/scene/SceneClock.h"

namespace engine {
namespace {
World* gCurrent = nullptr;
// Live worlds in creation order: when the current one goes, the newest survivor takes over
// (worlds need not be dropped in reverse order).
std::vector<World*>& LiveWorlds() {
  static std::vector<World*> worlds;
  return worlds;
}
}  // namespace

World* World::Current() { return gCurrent; }

World::World(WorldConfig config) : config_(config), random_(config.seed), tweens_(std::make_unique<TweenManager>()) {
  time_.fixedDeltaTime = config.fixedDeltaTime > 0 ? config.fixedDeltaTime : 0.02f;
  if (config_.maxFixedStepsPerFrame < 1) config_.maxFixedStepsPerFrame = 1;
  LiveWorlds().push_back(this);
  gCurrent = this;
  AddModule(std::make_unique<SceneClock>());
}

World::~World() {
  World* previous = gCurrent;
  gCurrent = this;  // callbacks during teardown see this world
  for (auto& m : modules_) m.module->SceneUnloading(*this);
  std::vector<GameObject*> roots = roots_;
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) DestroyNow(*it);
  SweepDestroyed();
  CompactLists();
  componentGraveyard_.clear();
  graveyard_.clear();
  routines_.StopAll();
  scheduler_.Clear();
  tweens_->Clear();
  modules_.clear();
  InstanceSlots::ResetAll();
  auto& live = LiveWorlds();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  gCurrent = previous != this ? previous : live.empty() ? nullptr : live.back();
}

// ---- the frame ---------------------------------------------------------------------------

void World::Step(double realSeconds) {
  gCurrent = this;
  if (!(realSeconds > 0)) realSeconds = 0;  // also catches NaN
  // An infinite frame (a broken clock) would poison every real-time wait for good.
  if (!std::isfinite(realSeconds)) realSeconds = time_.maximumDeltaTime;
  inStep_ = true;
  // Everything the frame writes reaches the save together, when the frame ends.
  PreferenceStore::WriteGroup writes(prefs_);
  double capped = std::min(realSeconds, static_cast<double>(time_.maximumDeltaTime));
  // The clocks add in double, so hours of 1/60 s frames stay on whole frame times; the
  // per-frame deltas the game reads are floats.
  const double scaledSeconds = capped * time_.timeScale;
  float scaled = static_cast<float>(scaledSeconds);
  time_.unscaledDeltaTime = static_cast<float>(realSeconds);
  time_.deltaTime = scaled;
  time_.unscaledTime += realSeconds;
  time_.time += scaledSeconds;
  ++time_.frameCount;
  routines_.SetClock(time_.frameCount, time_.time, time_.unscaledTime);

  // 1. Input is sampled.
  for (auto& m : modules_) m.module->BeginFrame(*this);

  // 2. Fixed steps on game time: FixedUpdate, routines waiting for the step, then the
  //    physics step with its trigger reports (a module).
  //    The step is counted as the decimal it was set as (0.02, not 0.0199999996), so 60
  //    frames of 1/60 s hold exactly 50 steps of 0.02 s however long the game runs.
  if (!(time_.fixedDeltaTime >= 1e-4f)) time_.fixedDeltaTime = 0.02f;  // set from outside to nonsense
  const float fixedDt = time_.fixedDeltaTime;
  const double fixedStep = ExactSeconds(fixedDt);
  fixedAccumulator_ += scaledSeconds;
  int steps = 0;
  while (fixedAccumulator_ + 1e-9 >= fixedStep && steps < config_.maxFixedStepsPerFrame) {
    fixedAccumulator_ -= fixedStep;
    ++steps;
    time_.fixedTime += fixedStep;
    ++time_.fixedStepCount;
    time_.inFixedStep = true;
    time_.deltaTime = fixedDt;
    routines_.SetFixedStep(time_.fixedStepCount);
    RunPendingStarts();
    for (size_t i = 0; i < fixed_.size(); ++i) {
      Behaviour* b = fixed_[i];
      if (b && b->running_ && b->started_) b->FixedUpdate();
    }
    routines_.ResumeFixed();
    for (auto& m : modules_) m.module->FixedStep(*this, fixedDt);
    time_.inFixedStep = false;
    time_.deltaTime = scaled;
  }
  if (steps == config_.maxFixedStepsPerFrame && fixedAccumulator_ >= fixedStep) fixedAccumulator_ = 0.0;

  // 3. Start of newly enabled behaviours, then Update.
  RunPendingStarts();
  for (size_t i = 0; i < update_.size(); ++i) {
    Behaviour* b = update_[i];
    if (b && b->running_ && b->started_) b->Update();
  }

  // 4. Calls scheduled by name that are due; routines whose waits are over.
  scheduler_.Run(time_.time);
  routines_.ResumeFrame();

  // 5. Tweens (game or real time), then real-time delayed calls (inside the tween library).
  tweens_->Update(scaled, static_cast<float>(realSeconds));

  // 6. LateUpdate, deferred destroys, a requested scene load, then drawing.
  for (size_t i = 0; i < late_.size(); ++i) {
    Behaviour* b = late_[i];
    if (b && b->running_ && b->started_) b->LateUpdate();
  }
  ProcessDestroys();
  if (pendingScene_) {
    std::unique_ptr<SceneRequest> request = std::move(pendingScene_);
    std::string error;
    if (!LoadSceneNow(*request, error)) {
      Log::Error(error);
      failedSceneLoad_ = error;
    }
  }
  for (auto& m : modules_) m.module->EndFrame(*this);
  inStep_ = false;
}

void World::RunPendingStarts() {
  while (!pendingStart_.empty()) {
    startBatch_.swap(pendingStart_);
    for (size_t i = 0; i < startBatch_.size(); ++i) {
      Behaviour* b = startBatch_[i].Get();
      if (!b) continue;
      b->startQueued_ = false;
      if (b->started_ || !b->running_ || b->destroyed_) continue;
      b->started_ = true;
      b->Start();
    }
    startBatch_.clear();
  }
}

// ---- lifecycle -------------------------------------------------------------------------

void World::Activate(Behaviour* b) {
  GameObject* go = b->gameObject();
  if (b->destroyed_ || go->destroyed_ || !go->activeInHierarchy_) return;
  if (!b->awoken_) {
    b->awoken_ = true;
    all_.push_back(b);
    uint32_t mask = b->CallbackMask();
    if (mask & kCallsUpdate) update_.push_back(b);
    if (mask & kCallsFixedUpdate) fixed_.push_back(b);
    if (mask & kCallsLateUpdate) late_.push_back(b);
    b->Awake();
    if (b->destroyed_ || !go->activeInHierarchy_) return;  // Awake may have hidden it
  }
  if (b->enabled_ && !b->running_) {
    b->running_ = true;
    b->OnEnable();
    if (!b->started_ && !b->startQueued_ && b->running_) {
      b->startQueued_ = true;
      pendingStart_.emplace_back(b);
    }
  }
}

void World::Deactivate(Behaviour* b) {
  if (!b->running_) return;
  b->running_ = false;
  b->OnDisable();
}

void World::OnBehaviourAdded(Behaviour* b) {
  if (b->gameObject()->activeInHierarchy_) Activate(b);
}

void World::OnBehaviourEnabledChanged(Behaviour* b) {
  if (!b->gameObject()->activeInHierarchy_) return;
  if (b->enabled_)
    Activate(b);
  else
    Deactivate(b);
}

void World::OnActivationChanged(GameObject* go, bool active) {
  // Index the live list: a callback may add components to this object.
  for (size_t i = 0; i < go->components_.size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(go->components_[i].get());
    if (!b) continue;
    if (active) {
      Activate(b);
    } else {
      if (b->running_) Deactivate(b);
      // Routines end with their object's activity; scheduled calls do not.
      routines_.StopAllOf(b->id());
    }
    if (go->activeInHierarchy_ != active) return;  // a callback flipped it back
  }
}

// ---- objects -----------------------------------------------------------------------------

Transform* World::UsableParent(Transform* parent, std::string_view what, std::string_view name) const {
  if (!parent) return nullptr;
  GameObject* p = parent->gameObject();
  if (p->world_ != this || p->destroyed_) {
    Log::Error(std::string(what) + " " + std::string(name) + ": parent " + p->Path() +
               (p->destroyed_ ? " is being destroyed" : " is in another world") + "; placed at the root instead");
    return nullptr;
  }
  return parent;
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
  parent = UsableParent(parent, "CreateObject", name);
  objects_.push_back(std::make_unique<GameObject>(std::move(name)));
  GameObject* go = objects_.back().get();
  go->world_ = this;
  go->storageIndex_ = objects_.size() - 1;
  if (parent) {
    parent->AttachChild(go->transform(), -1);
    go->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
  } else {
    AddRoot(go);
  }
  return go;
}

void World::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) const {
  out.push_back(go);
  for (Transform* c : go->transform_.children_) CollectSubtree(c->gameObject(), out);
}

std::vector<GameObject*> World::Adopt(ObjectTree tree, Transform* parent) {
  std::vector<GameObject*> roots = tree.Roots();
  parent = UsableParent(parent, "Adopt", roots.empty() ? std::string_view("(empty)") : roots.front()->name());
  for (auto& owned : tree.Release()) {
    owned->world_ = this;
    owned->storageIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
  }
  std::vector<GameObject*> order;
  for (GameObject* r : roots) {
    if (parent)
      parent->AttachChild(r->transform(), -1);
    else
      AddRoot(r);
    r->transform_.dirty_ = false;
    r->transform_.MarkDirty();
    CollectSubtree(r, order);
  }
  // Effective activity first (no callbacks), then wake what is active, parents first.
  for (GameObject* go : order) {
    const Transform* p = go->transform_.parent();
    go->activeInHierarchy_ = go->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
  }
  std::vector<Ref<GameObject>> refs(order.begin(), order.end());
  for (const Ref<GameObject>& ref : refs) {
    GameObject* go = ref.Get();
    if (go && go->activeInHierarchy_) OnActivationChanged(go, true);
  }
  return roots;
}

GameObject* World::Instantiate(const GameObject& prefab, Transform* parent) {
  ObjectTree tree;
  std::string error;
  if (!ObjectTree::CloneSubtree(prefab, tree, &error)) {
    Log::Error("Instantiate " + prefab.name() + ": " + error);
    return nullptr;
  }
  std::vector<GameObject*> roots = Adopt(std::move(tree), parent);
  return roots.empty() ? nullptr : roots.front();
}

GameObject* World::Instantiate(const GameObject& prefab, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
  // Placed before it wakes, so Awake and OnEnable already see the final pose.
  ObjectTree tree;
  std::string error;
  if (!ObjectTree::CloneSubtree(prefab, tree, &error)) {
    Log::Error("Instantiate " + prefab.name() + ": " + error);
    return nullptr;
  }
  GameObject* root = tree.Roots().front();
  parent = UsableParent(parent, "Instantiate", prefab.name());  // the pose is relative to what it goes under
  if (parent) {
    root->transform_.localPosition_ = glm::vec3(parent->worldToLocalMatrix() * glm::vec4(position, 1.0f));
    root->transform_.localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * rotation);
  } else {
    root->transform_.localPosition_ = position;
    root->transform_.localRotation_ = rotation;
  }
  std::vector<GameObject*> roots = Adopt(std::move(tree), parent);
  return roots.empty() ? nullptr : roots.front();
}

void World::Destroy(GameObject* object, float delay) {
  if (!object || object->world_ != this) return;
  if (delay > 0) {
    delayedDestroys_.push_back({Ref<GameObject>(object), time_.time + ExactSeconds(delay)});
    return;
  }
  if (object->destroyPending_) return;
  object->destroyPending_ = true;
  destroyQueue_.emplace_back(object);
}

void World::Destroy(Component* component) {
  if (!component || dynamic_cast<Transform*>(component)) return;  // a transform goes with its object
  if (component->world() != this) return;                         // a template's or another world's
  componentDestroyQueue_.emplace_back(component);
}

void World::ProcessDestroys() {
  // Delayed destroys that are due join the queue; the rest stay, in order, in one pass.
  size_t kept = 0;
  for (size_t i = 0; i < delayedDestroys_.size(); ++i) {
    DelayedDestroy& d = delayedDestroys_[i];
    if (!d.object) continue;
    if (d.at <= time_.time + 1e-9)
      Destroy(d.object.Get());
    else
      delayedDestroys_[kept++] = d;
  }
  delayedDestroys_.resize(kept);

  // OnDestroy may destroy more (objects or components): both queues are indexed live and
  // drained together, so whatever a callback destroys goes in this same frame.
  size_t nextComponent = 0, nextObject = 0;
  while (nextComponent < componentDestroyQueue_.size() || nextObject < destroyQueue_.size()) {
    for (; nextComponent < componentDestroyQueue_.size(); ++nextComponent)
      if (Component* c = componentDestroyQueue_[nextComponent].Get()) DestroyComponentNow(c);
    for (; nextObject < destroyQueue_.size(); ++nextObject)
      if (GameObject* go = destroyQueue_[nextObject].Get()) DestroyNow(go);
  }
  componentDestroyQueue_.clear();
  destroyQueue_.clear();
  if (listsDirty_) {
    SweepDestroyed();
    CompactLists();
  }
  componentGraveyard_.clear();
  graveyard_.clear();
}

void World::DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject();
  auto& list = go->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& owned) { return owned.get() == c; });
  if (it == list.end()) return;  // already gone (destroyed twice)
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    Deactivate(b);
    if (b->awoken_ && !b->destroyed_) {
      b->destroyed_ = true;
      b->OnDestroy();
    }
    b->destroyed_ = true;
    routines_.StopAllOf(b->id());
  }
  // OnDestroy may have added components: find it again before taking it out.
  it = std::find_if(list.begin(), list.end(), [c](const auto& owned) { return owned.get() == c; });
  componentGraveyard_.push_back(std::move(*it));
  list.erase(it);
  listsDirty_ = true;
}

bool World::IsStored(const GameObject* go) const {
  return go->storageIndex_ < objects_.size() && objects_[go->storageIndex_].get() == go;
}

void World::DestroyNow(GameObject* root) {
  // Already gone with an ancestor this frame (it sits in the graveyard until the frame ends).
  if (!IsStored(root)) return;
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  // Later Destroy calls are no-ops, and the subtree's shape is fixed from here on (no
  // reparenting into or out of it, no new children), so what is freed is what was in it.
  for (GameObject* go : subtree) {
    go->destroyPending_ = true;
    go->destroyed_ = true;
  }
  // OnDisable for what was running, then OnDestroy for everything that woke. Indexed: a
  // callback may add components.
  for (GameObject* go : subtree)
    for (size_t i = 0; i < go->components_.size(); ++i)
      if (auto* b = dynamic_cast<Behaviour*>(go->components_[i].get())) Deactivate(b);
  for (GameObject* go : subtree)
    for (size_t i = 0; i < go->components_.size(); ++i)
      if (auto* b = dynamic_cast<Behaviour*>(go->components_[i].get()); b && b->awoken_ && !b->destroyed_) {
        b->destroyed_ = true;
        b->OnDestroy();
      }
  // Scheduled calls go in one sweep once the frame's destroys are done (SweepDestroyed).
  for (GameObject* go : subtree) {
    go->activeInHierarchy_ = false;
    for (auto& c : go->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        b->destroyed_ = true;
        routines_.StopAllOf(b->id());
      }
  }
  Transform& t = root->transform_;
  if (t.parent_)
    t.parent_->DetachChild(&t);
  else
    RemoveRoot(root);
  for (GameObject* go : subtree) {
    if (!IsStored(go)) continue;
    size_t index = go->storageIndex_;
    graveyard_.push_back(std::move(objects_[index]));
    if (index != objects_.size() - 1) {
      objects_[index] = std::move(objects_.back());
      objects_[index]->storageIndex_ = index;
    }
    objects_.pop_back();
  }
  listsDirty_ = true;
}

void World::SweepDestroyed() {
  scheduler_.CancelWhere([](ObjectId owner) {
    Object* o = ObjectRegistry::Resolve(owner);
    auto* b = dynamic_cast<Behaviour*>(o);
    return !o || (b && b->destroyed_);
  });
}

void World::CompactLists() {
  auto dead = [](Behaviour* b) { return b == nullptr || b->destroyed_; };
  for (auto* list : {&all_, &update_, &fixed_, &late_})
    list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
  listsDirty_ = false;
}

void World::AddRoot(GameObject* go) { roots_.push_back(go); }

void World::RemoveRoot(GameObject* go) {
  // From the back: teardown removes roots last to first, which makes each removal O(1).
  auto it = std::find(roots_.rbegin(), roots_.rend(), go);
  if (it != roots_.rend()) roots_.erase(std::next(it).base());
}

void World::SetRootIndex(GameObject* go, int index) {
  auto it = std::find(roots_.begin(), roots_.end(), go);
  if (it == roots_.end()) return;
  roots_.erase(it);
  index = std::clamp(index, 0, static_cast<int>(roots_.size()));
  roots_.insert(roots_.begin() + index, go);
}

int World::RootIndexOf(const GameObject* go) const {
  auto it = std::find(roots_.begin(), roots_.end(), go);
  return it == roots_.end() ? 0 : static_cast<int>(it - roots_.begin());
}

// ---- finds -------------------------------------------------------------------------------

namespace {
GameObject* FindByName(GameObject* go, std::string_view name, bool includeInactive) {
  if (!includeInactive && !go->activeInHierarchy()) return nullptr;
  if (go->name() == name) return go;
  for (Transform* c : go->transform()->children())
    if (GameObject* found = FindByName(c->gameObject(), name, includeInactive)) return found;
  return nullptr;
}
GameObject* FindByTag(GameObject* go, std::string_view tag, std::vector<GameObject*>* all) {
  if (!go->activeInHierarchy()) return nullptr;
  if (go->tag() == tag) {
    if (!all) return go;
    all->push_back(go);
  }
  for (Transform* c : go->transform()->children())
    if (GameObject* found = FindByTag(c->gameObject(), tag, all)) return found;
  return nullptr;
}
}  // namespace

GameObject* World::FindImpl(std::string_view nameOrPath, bool includeInactive) const {
  if (!nameOrPath.empty() && nameOrPath.front() == '/') nameOrPath.remove_prefix(1);  // "/A/B": from the root
  if (nameOrPath.empty()) return nullptr;
  size_t slash = nameOrPath.find('/');
  if (slash == std::string_view::npos) {
    for (GameObject* r : roots_)
      if (GameObject* found = FindByName(r, nameOrPath, includeInactive)) return found;
    return nullptr;
  }
  std::string_view first = nameOrPath.substr(0, slash);
  for (GameObject* r : roots_) {
    if (r->name() != first) continue;
    Transform* t = r->transform()->Find(nameOrPath.substr(slash + 1));
    if (t && (includeInactive || t->gameObject()->activeInHierarchy())) return t->gameObject();
  }
  return nullptr;
}

GameObject* World::Find(std::string_view nameOrPath) const { return FindImpl(nameOrPath, false); }
GameObject* World::FindAny(std::string_view nameOrPath) const { return FindImpl(nameOrPath, true); }

GameObject* World::FindWithTag(std::string_view tag) const {
  for (GameObject* r : roots_)
    if (GameObject* found = FindByTag(r, tag, nullptr)) return found;
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> all;
  for (GameObject* r : roots_) FindByTag(r, tag, &all);
  return all;
}

// ---- scenes ------------------------------------------------------------------------------

void World::LoadScene(std::string_view name) {
  pendingScene_ = std::make_unique<SceneRequest>(SceneRequest{std::string(name), -1});
}

void World::LoadScene(int buildIndex) { pendingScene_ = std::make_unique<SceneRequest>(SceneRequest{{}, buildIndex}); }

bool World::LoadSceneNow(const SceneRequest& request, std::string& error) {
  if (!sceneLoader_) {
    error = "no scene loader is set";
    return false;
  }
  LoadedScene loaded;
  if (!sceneLoader_(*this, request, loaded, error)) return false;
  // First-run seeds written as the new scene wakes land together (a marker and what it marks).
  PreferenceStore::WriteGroup writes(prefs_);
  UnloadScene();
  SetSceneIdentity(std::move(loaded.name), loaded.buildIndex);
  Adopt(std::move(loaded.tree));
  for (auto& m : modules_) m.module->SceneLoaded(*this);
  return true;
}

void World::UnloadScene() {
  for (auto& m : modules_) m.module->SceneUnloading(*this);
  std::vector<GameObject*> roots = roots_;
  for (auto it = roots.rbegin(); it != roots.rend(); ++it)
    if (!(*it)->persistent_) DestroyNow(*it);
  SweepDestroyed();
  // Inside a frame the per-callback loops may be part-way through: the lists are compacted
  // and the dead freed when the frame ends, not under the loops' feet.
  if (!inStep_) {
    CompactLists();
    componentGraveyard_.clear();
    graveyard_.clear();
  }
  destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                     [this](const Ref<GameObject>& r) { return !r || !IsStored(r.Get()); }),
                      destroyQueue_.end());
  delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                        [](const DelayedDestroy& d) { return !d.object; }),
                         delayedDestroys_.end());
  InstanceSlots::ClearDead();
}

// ---- application -----------------------------------------------------------------------

// Pause and quit reach active behaviours that have started. A behaviour that has not run
// Start has not restored what it saves yet: its working copy is the scene's empty state, and
// a save from it would overwrite the stored one (a pause or quit in the first frame, before
// the pending Starts, would wipe the save).
bool World::HearsApplicationEvents(const Behaviour* b) {
  return b && !b->destroyed_ && b->started_ && b->gameObject()->activeInHierarchy_;
}

void World::SetApplicationPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  PreferenceStore::WriteGroup writes(prefs_);
  for (size_t i = 0; i < all_.size(); ++i) {
    Behaviour* b = all_[i];
    if (HearsApplicationEvents(b)) b->OnApplicationPause(paused);
  }
  for (auto& m : modules_) m.module->ApplicationPaused(*this, paused);
  // A game in the background may never come back: leave the save one self-contained file.
  if (paused && prefs_) prefs_->Save();
}

void World::Quit() {
  if (quit_) return;
  quit_ = true;
  PreferenceStore::WriteGroup writes(prefs_);
  for (size_t i = 0; i < all_.size(); ++i) {
    Behaviour* b = all_[i];
    if (HearsApplicationEvents(b)) b->OnApplicationQuit();
  }
  if (prefs_) prefs_->Save();
}

}  // namespace engine
