// Callbacks that change the scene while the engine is walking it: adding components,
// reparenting, creating objects and unloading, from inside OnDisable, OnDestroy and Update.
// Each case must leave a consistent hierarchy and be clean under AddressSanitizer.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "tests/engine/scene/Recorder.h"

using namespace engine;
using namespace enginetest;

namespace {

class Hook : public Behaviour {
  ENGINE_COMPONENT(Hook)
 public:
  std::function<void(Hook&)> onDisable, onDestroy, onUpdate;
  int updates = 0;
  void OnDisable() override {
    if (onDisable) onDisable(*this);
  }
  void OnDestroy() override {
    if (onDestroy) onDestroy(*this);
  }
  void Update() override {
    ++updates;
    if (onUpdate) onUpdate(*this);
  }
};

TEST(Reentrancy, AChildLeavingDuringDeactivationDoesNotMakeItsSiblingBeSkipped) {
  CallLog log;
  World world;
  GameObject* p = world.CreateObject("P");
  GameObject* elsewhere = world.CreateObject("Elsewhere");
  GameObject* a = world.CreateObject("A", p->transform());
  GameObject* b = world.CreateObject("B", p->transform());
  GameObject* c = world.CreateObject("C", p->transform());
  a->AddComponent<Hook>()->onDisable = [&](Hook& h) { h.transform()->SetParent(elsewhere->transform()); };
  AddRecorder(b, "B", log);
  AddRecorder(c, "C", log);
  log.clear();
  p->SetActive(false);
  EXPECT_EQ(log, (CallLog{"B.OnDisable", "C.OnDisable"})) << Lines(log);
  EXPECT_FALSE(b->activeInHierarchy());
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_EQ(a->transform()->parent(), elsewhere->transform());
  EXPECT_TRUE(a->activeInHierarchy()) << "it left for an active parent";
}

TEST(Reentrancy, TheShapeOfASubtreeBeingDestroyedIsFixed) {
  World world;
  GameObject* keeper = world.CreateObject("Keeper");
  GameObject* root = world.CreateObject("Root");
  GameObject* child = world.CreateObject("Child", root->transform());
  GameObject* bystander = world.CreateObject("Bystander");
  Ref<GameObject> childRef(child), bystanderRef(bystander), keeperRef(keeper);
  GameObject* created = nullptr;
  bool rescued = true, adopted = true;
  auto* hook = child->AddComponent<Hook>();
  hook->onDisable = [&](Hook& h) {
    rescued = h.transform()->SetParent(keeper->transform());     // out of the dying subtree
    adopted = bystander->transform()->SetParent(h.transform());  // into it
    h.gameObject()->AddComponent<Hook>();                        // the component list grows
    h.gameObject()->AddComponent<Hook>();
  };
  hook->onDestroy = [&](Hook& h) { created = world.CreateObject("Orphan", h.transform()); };
  child->AddComponent<Hook>();  // a second component, so the list reallocates when it grows
  LogCapture capture;
  world.Destroy(root);
  world.Step(1.0 / 60);
  EXPECT_FALSE(rescued);
  EXPECT_FALSE(adopted);
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(bystanderRef);
  EXPECT_EQ(bystander->transform()->parent(), nullptr);
  EXPECT_EQ(keeper->transform()->childCount(), 0);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->transform()->parent(), nullptr) << "created at the root instead";
  EXPECT_TRUE(capture.Contains("Root/Child is being destroyed"));
  EXPECT_EQ(world.objectCount(), 3u);
  world.Step(1.0 / 60);
}

TEST(Reentrancy, UpdateAddingAndDestroyingComponentsElsewhere) {
  CallLog log;
  World world;
  GameObject* a = world.CreateObject("A");
  GameObject* b = world.CreateObject("B");
  auto* driver = a->AddComponent<Hook>();
  AddRecorder(b, "Old", log);
  world.Step(0.02);  // frames of one fixed step each
  log.clear();
  int frame = 0;
  driver->onUpdate = [&](Hook&) {
    if (++frame == 1) {
      AddRecorder(b, "New", log);                  // wakes now, starts and updates from next frame
      world.Destroy(b->GetComponent<Recorder>());  // the old one goes at the end of the frame
    }
  };
  world.Step(0.02);
  world.Step(0.02);
  EXPECT_EQ(log,
            (CallLog{"Old.FixedUpdate", "New.Awake", "New.OnEnable", "Old.Update", "Old.LateUpdate", "Old.OnDisable",
                     "Old.OnDestroy", "New.Start", "New.FixedUpdate", "New.Update", "New.LateUpdate"}))
      << Lines(log);
}

TEST(Reentrancy, UnloadingTheSceneFromInsideUpdate) {
  CallLog log;
  World world;
  GameObject* keeper = world.CreateObject("Services");
  keeper->MarkPersistent();
  auto* trigger = world.CreateObject("Trigger")->AddComponent<Hook>();
  GameObject* later = world.CreateObject("Later");
  AddRecorder(later, "Later", log);
  AddRecorder(keeper, "Services", log);
  GameObject* doomed = world.CreateObject("Doomed");
  world.Destroy(keeper, 0.5f);  // a pending destroy of a survivor is kept
  world.Destroy(doomed);        // a pending destroy of something unloaded is dropped
  trigger->onUpdate = [&](Hook& h) {
    h.onUpdate = nullptr;
    h.world()->UnloadScene();  // destroys the behaviour that is running
  };
  world.Step(0.01);
  // "Later" wakes before the unload, so its Start runs; its Update comes after the trigger's.
  EXPECT_EQ(log,
            (CallLog{"Later.Awake", "Later.OnEnable", "Services.Awake", "Services.OnEnable", "Later.Start",
                     "Services.Start", "Later.OnDisable", "Later.OnDestroy", "Services.Update", "Services.LateUpdate"}))
      << Lines(log);
  EXPECT_EQ(world.roots().size(), 1u);
  EXPECT_EQ(world.objectCount(), 1u);
  for (int i = 0; i < 40; ++i) world.Step(1.0 / 60);
  EXPECT_EQ(world.objectCount(), 0u) << "the survivor's delayed destroy still happened";
}

}  // namespace
