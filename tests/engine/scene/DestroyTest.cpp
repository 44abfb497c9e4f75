// Destroying objects and components: when it happens, what handles read afterwards, and
// destroys requested from inside callbacks (run under AddressSanitizer).
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/scene/Recorder.h"

using namespace engine;
using namespace enginetest;

namespace {

constexpr double kFrame = 1.0 / 60;

// A behaviour whose callbacks are given by the test.
class Hooks : public Behaviour {
  ENGINE_COMPONENT(Hooks)
 public:
  std::function<void(Hooks&)> onUpdate, onDestroy;
  int updates = 0;
  void Update() override {
    ++updates;
    if (onUpdate) onUpdate(*this);
  }
  void OnDestroy() override {
    if (onDestroy) onDestroy(*this);
  }
};

class Plain : public Component {
  ENGINE_COMPONENT(Plain)
};

TEST(Destroy, EveryHandleIntoADestroyedSubtreeReadsEmpty) {
  World world;
  GameObject* root = world.CreateObject("Root");
  GameObject* child = world.CreateObject("Child", root->transform());
  GameObject* grandchild = world.CreateObject("Grandchild", child->transform());
  GameObject* bystander = world.CreateObject("Bystander");
  Ref<GameObject> objects[] = {root, child, grandchild};
  Ref<Transform> transforms[] = {root->transform(), child->transform(), grandchild->transform()};
  Ref<Hooks> behaviour(grandchild->AddComponent<Hooks>());
  Ref<Plain> plain(child->AddComponent<Plain>());
  uint32_t liveBefore = ObjectRegistry::LiveCount();
  world.Step(kFrame);

  world.Destroy(child);
  for (const auto& o : objects) EXPECT_TRUE(o) << "destroy waits for the end of the frame";
  world.Step(kFrame);
  EXPECT_TRUE(objects[0]);
  EXPECT_TRUE(transforms[0]);
  for (int i = 1; i < 3; ++i) {
    EXPECT_FALSE(objects[i]) << i;
    EXPECT_FALSE(transforms[i]) << i;
  }
  EXPECT_FALSE(behaviour);
  EXPECT_FALSE(plain);
  EXPECT_EQ(root->transform()->childCount(), 0);
  EXPECT_EQ(world.FindAny("Child"), nullptr);
  EXPECT_EQ(world.objectCount(), 2u);
  // Two objects with their transforms, one behaviour, one plain component.
  EXPECT_EQ(ObjectRegistry::LiveCount(), liveBefore - 6);
  EXPECT_TRUE(Ref<GameObject>(bystander));

  // New objects reusing the freed slots do not revive the old handles.
  for (int i = 0; i < 8; ++i) world.CreateObject("Next")->AddComponent<Hooks>();
  for (const auto& o : objects) EXPECT_TRUE(!o || o == objects[0]);
  EXPECT_FALSE(behaviour);
  EXPECT_FALSE(plain);
}

TEST(Destroy, DestroyingAComponentLeavesItsObjectRunning) {
  CallLog log;
  World world;
  GameObject* go = world.CreateObject("Go");
  Recorder* doomed = AddRecorder(go, "A", log);
  AddRecorder(go, "B", log);
  Ref<Recorder> ref(doomed);
  world.Step(0.02);
  log.clear();
  world.Destroy(doomed);
  world.Destroy(doomed);           // twice is once
  world.Destroy(go->transform());  // refused: a transform goes with its object
  world.Step(0.02);
  EXPECT_EQ(log, (CallLog{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate",
                          "A.OnDisable", "A.OnDestroy"}))
      << Lines(log);
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->components().size(), 1u);
  EXPECT_TRUE(Ref<Transform>(go->transform()));
  log.clear();
  world.Step(0.02);
  EXPECT_EQ(log, (CallLog{"B.FixedUpdate", "B.Update", "B.LateUpdate"})) << Lines(log);
}

TEST(Destroy, AComponentOfATemplateOrAnotherWorldIsNotTouched) {
  World world, other;
  ObjectTree prefab;
  GameObject* templ = prefab.Create("Template");
  Plain* templatePart = templ->AddComponent<Plain>();
  GameObject* foreign = other.CreateObject("Foreign");
  Plain* foreignPart = foreign->AddComponent<Plain>();
  world.Destroy(templatePart);
  world.Destroy(foreignPart);
  world.Destroy(foreign);
  world.Step(kFrame);
  EXPECT_EQ(templ->components().size(), 1u);
  EXPECT_EQ(foreign->components().size(), 1u);
  EXPECT_TRUE(Ref<GameObject>(foreign));
}

// Destroy(object, seconds) on game time: the frame on which the handle first reads empty.
struct DelayCase {
  float delay;
  float timeScale;
  int expectedFrame;  // 1-based frame at whose end the object is gone
};

TEST(Destroy, DelayedDestroyHappensOnTheFrameTheDelayRunsOut) {
  const DelayCase cases[] = {
      {0.0f, 1.0f, 1},  {0.5f, 1.0f, 30},                     // 30 frames of 1/60 s reach 0.5 s
      {1.0f, 1.0f, 60}, {0.1f, 1.0f, 6},  {1.0f, 0.5f, 120},  // game time runs at half speed
  };
  for (const DelayCase& tc : cases) {
    World world;
    world.SetTimeScale(tc.timeScale);
    Ref<GameObject> ref(world.CreateObject("Doomed"));
    world.Destroy(ref.Get(), tc.delay);
    int gone = 0;
    for (int frame = 1; frame <= 200 && !gone; ++frame) {
      world.Step(kFrame);
      if (!ref) gone = frame;
    }
    EXPECT_EQ(gone, tc.expectedFrame) << "delay " << tc.delay << " scale " << tc.timeScale;
  }
}

TEST(Destroy, DelayedDestroyOfSomethingAlreadyGoneIsHarmless) {
  World world;
  GameObject* parent = world.CreateObject("Parent");
  GameObject* child = world.CreateObject("Child", parent->transform());
  Ref<GameObject> childRef(child);
  world.Destroy(child, 0.1f);
  world.Destroy(parent, 0.05f);
  for (int i = 0; i < 10; ++i) world.Step(kFrame);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST(Destroy, FromInsideCallbacks) {
  CallLog log;
  World world;
  GameObject* a = world.CreateObject("A");
  GameObject* b = world.CreateObject("B");
  GameObject* c = world.CreateObject("C");
  GameObject* d = world.CreateObject("D");
  Ref<GameObject> refs[] = {a, b, c, d};
  auto* killer = a->AddComponent<Hooks>();
  auto* selfKiller = b->AddComponent<Hooks>();
  auto* victimB = AddRecorder(b, "B", log);
  AddRecorder(c, "C", log);
  AddRecorder(d, "D", log);
  Ref<Recorder> dRecorder(d->GetComponent<Recorder>());
  world.Step(0.02);
  log.clear();

  // A destroys C during Update; B destroys itself; B's OnDestroy destroys D's recorder.
  killer->onUpdate = [&](Hooks&) { world.Destroy(c); };
  selfKiller->onUpdate = [&](Hooks& self) {
    world.Destroy(self.gameObject());
    world.Destroy(self.gameObject());
  };
  selfKiller->onDestroy = [&](Hooks&) { world.Destroy(dRecorder.Get()); };
  (void)victimB;
  world.Step(0.02);  // one fixed step per frame
  // C and B still update this frame; everything goes at the end of it.
  EXPECT_EQ(log, (CallLog{"B.FixedUpdate", "C.FixedUpdate", "D.FixedUpdate", "B.Update", "C.Update", "D.Update",
                          "B.LateUpdate", "C.LateUpdate", "D.LateUpdate", "C.OnDisable", "C.OnDestroy", "B.OnDisable",
                          "B.OnDestroy", "D.OnDisable", "D.OnDestroy"}))
      << Lines(log);
  EXPECT_TRUE(refs[0]);
  EXPECT_FALSE(refs[1]);
  EXPECT_FALSE(refs[2]);
  EXPECT_TRUE(refs[3]);
  EXPECT_FALSE(dRecorder) << "a component destroyed from OnDestroy goes in the same frame";
  log.clear();
  killer->onUpdate = nullptr;
  world.Step(0.02);
  EXPECT_TRUE(log.empty()) << Lines(log);
}

TEST(Destroy, ParentAndChildDestroyedTogetherGetOneOnDestroyEach) {
  CallLog log;
  World world;
  GameObject* parent = world.CreateObject("Parent");
  GameObject* child = world.CreateObject("Child", parent->transform());
  AddRecorder(parent, "P", log);
  auto* hooks = child->AddComponent<Hooks>();
  AddRecorder(child, "C", log);
  world.Step(kFrame);
  log.clear();
  // The child, already on its way out with its parent, asks again for itself and its parent.
  hooks->onDestroy = [&](Hooks& self) {
    world.Destroy(self.gameObject());
    world.Destroy(parent);
  };
  world.Destroy(child);
  world.Destroy(parent);
  world.Step(kFrame);
  CallLog tail(log.end() - 4, log.end());
  EXPECT_EQ(tail, (CallLog{"C.OnDisable", "C.OnDestroy", "P.OnDisable", "P.OnDestroy"})) << Lines(log);
  EXPECT_EQ(std::count(log.begin(), log.end(), "C.OnDestroy"), 1);
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST(Destroy, DroppingTheWorldDestroysEverythingOnce) {
  CallLog log;
  uint32_t liveBefore = ObjectRegistry::LiveCount();
  {
    World world;
    GameObject* parent = world.CreateObject("Parent");
    GameObject* child = world.CreateObject("Child", parent->transform());
    AddRecorder(parent, "P", log);
    AddRecorder(child, "C", log);
    world.Destroy(child);  // pending when the world goes
    world.Step(kFrame / 2);
    log.clear();
    world.Destroy(parent);
  }
  EXPECT_EQ(log, (CallLog{"P.OnDisable", "P.OnDestroy"})) << Lines(log);
  EXPECT_EQ(ObjectRegistry::LiveCount(), liveBefore);
}

}  // namespace
