// The callback sequence a behaviour sees, compared whole against a table of expected
// sequences. Fixture: root P with behaviours P1 and P2, child C with behaviour C. Frames of
// 0.02 s run exactly one fixed step each (the default fixed step).
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/scene/Recorder.h"

using namespace engine;
using namespace enginetest;

namespace {

// Equal to the default fixed step, so a whole frame runs one FixedUpdate and half a frame, 0.01 s,
// leaves time over for the next.
constexpr double kFrame = 0.02;

struct Fixture {
  CallLog log;  // outlives the world: dropping the world still logs OnDestroy
  World world;
  GameObject* p = nullptr;
  GameObject* c = nullptr;
  Recorder* p1 = nullptr;
  Recorder* p2 = nullptr;
  Recorder* rc = nullptr;
};

// Expected-sequence builders, so a table row reads as phases rather than 30 strings.
CallLog Each(std::initializer_list<const char*> labels, const std::string& what) {
  // Each({"P1", "C"}, "Start") gives "P1.Start", "C.Start".
  CallLog out;
  for (const char* l : labels) out.push_back(std::string(l) + "." + what);
  return out;
}
// Awake and OnEnable come in pairs for each behaviour: P1 is enabled before P2 wakes. Two Each
// calls would describe a different order.
CallLog Wake(std::initializer_list<const char*> labels) {
  CallLog out;
  for (const char* l : labels) {
    out.push_back(std::string(l) + ".Awake");
    out.push_back(std::string(l) + ".OnEnable");
  }
  return out;
}
// Goes phase by phase: every label's FixedUpdate, then every Update, then every LateUpdate. It
// fits only a frame with exactly one fixed step, so rows that step half a frame spell out their
// phases with Each.
CallLog Frame(std::initializer_list<const char*> labels) {
  CallLog out = Each(labels, "FixedUpdate");
  for (const auto& part : {Each(labels, "Update"), Each(labels, "LateUpdate")})
    out.insert(out.end(), part.begin(), part.end());
  return out;
}
// Joins the phases of a row in order. A bare {"C.Start"} among the parts is a log with one entry.
CallLog Cat(std::initializer_list<CallLog> parts) {
  CallLog out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Matches the entry that Mark writes. Marks split a row into stages, so it shows during which call
// a callback came and not just in what order. This and None are defined above kCases because the
// table copies them while it is being initialized.
const CallLog kMark{"--"};

// One table row. The expected log starts at adoption and is never cleared in between, so each row
// begins with the callbacks that adopting itself causes.
struct Case {
  const char* name;
  std::function<void(Fixture&)> beforeAdopt;  // adjusts the detached tree
  std::function<void(Fixture&)> act;          // after adoption
  CallLog expected;
};

void Mark(Fixture& f) { f.log.push_back("--"); }
void Step(Fixture& f, int frames = 1) {
  for (int i = 0; i < frames; ++i) f.world.Step(kFrame);
}
auto None = [](Fixture&) {};

// Within a row, callbacks follow the hierarchy: the parent's behaviours in the order they were
// added, P1 then P2, and then the child's C.
const Case kCases[] = {
    {"AdoptWakesParentsFirstAndStartsBeforeTheFirstFixedUpdate", None,
     [](Fixture& f) {
       // Waking is expected before this mark, so it happens inside Adopt; Start comes after it,
       // once, although two frames follow.
       Mark(f);
       Step(f, 2);
     },
     Cat({Wake({"P1", "P2", "C"}), kMark, Each({"P1", "P2", "C"}, "Start"), Frame({"P1", "P2", "C"}),
          Frame({"P1", "P2", "C"})})},

    {"FrameWithoutAFixedStepStillStartsAndUpdates", None,
     [](Fixture& f) {
       Mark(f);
       // 0.01 s does not fill a fixed step, so there is no FixedUpdate here, yet Start still comes
       // before the first Update.
       f.world.Step(kFrame / 2);
       Mark(f);
       f.world.Step(kFrame / 2);  // the two halves make one fixed step
     },
     Cat({Wake({"P1", "P2", "C"}), kMark, Each({"P1", "P2", "C"}, "Start"), Each({"P1", "P2", "C"}, "Update"),
          Each({"P1", "P2", "C"}, "LateUpdate"), kMark, Frame({"P1", "P2", "C"})})},

    {"ChildInactiveFromTheStartWakesOnlyWhenActivated",
     [](Fixture& f) { f.c->SetActive(false); },
     [](Fixture& f) {
       Step(f, 2);
       Mark(f);
       // Awake and OnEnable must land between the two marks, that is, inside SetActive. Start
       // waits for the next Step, and P1 and P2 do not start again.
       f.c->SetActive(true);
       Mark(f);
       Step(f);
     },
     Cat({Wake({"P1", "P2"}), Each({"P1", "P2"}, "Start"), Frame({"P1", "P2"}), Frame({"P1", "P2"}), kMark,
          Wake({"C"}), kMark, {"C.Start"}, Frame({"P1", "P2", "C"})})},

    {"DeactivatingTheParentDisablesParentsFirstAndReactivationSkipsAwakeAndStart", None,
     [](Fixture& f) {
       Step(f);
       Mark(f);
       f.p->SetActive(false);
       // Adds no entry: OnDisable is the last thing logged before the next mark.
       Step(f);  // nothing runs
       Mark(f);
       f.p->SetActive(true);
       Step(f);
     },
     Cat({Wake({"P1", "P2", "C"}), Each({"P1", "P2", "C"}, "Start"), Frame({"P1", "P2", "C"}), kMark,
          Each({"P1", "P2", "C"}, "OnDisable"), kMark, Each({"P1", "P2", "C"}, "OnEnable"),
          Frame({"P1", "P2", "C"})})},

    {"ChildActivatedUnderAnInactiveParentWaitsForTheParent", None,
     [](Fixture& f) {
       Step(f);
       Mark(f);
       // C is disabled here by itself, so deactivating the parent next logs only P1 and P2.
       // Activating C then changes just its own flag, and the parent's activation enables all
       // three.
       f.c->SetActive(false);
       f.p->SetActive(false);
       f.c->SetActive(true);  // still inactive in the hierarchy: no callback
       Mark(f);
       f.p->SetActive(true);
     },
     Cat({Wake({"P1", "P2", "C"}), Each({"P1", "P2", "C"}, "Start"), Frame({"P1", "P2", "C"}), kMark, {"C.OnDisable"},
          Each({"P1", "P2"}, "OnDisable"), kMark, Each({"P1", "P2", "C"}, "OnEnable")})},

    {"DisabledBehaviourGetsAwakeOnlyUntilEnabled",
     [](Fixture& f) { f.p2->SetEnabled(false); },
     [](Fixture& f) {
       Step(f);
       Mark(f);
       // P2 woke at adoption but had neither OnEnable nor Start. Enabling gives it OnEnable at
       // once, and its first Start comes in the next frame, ahead of that frame's FixedUpdate.
       f.p2->SetEnabled(true);
       Mark(f);
       Step(f);
     },
     Cat({{"P1.Awake", "P1.OnEnable", "P2.Awake", "C.Awake", "C.OnEnable"}, Each({"P1", "C"}, "Start"),
          Frame({"P1", "C"}), kMark, {"P2.OnEnable"}, kMark, {"P2.Start"}, Frame({"P1", "P2", "C"})})},

    {"DisablingAfterStartStopsUpdatesAndReenablingDoesNotStartAgain", None,
     [](Fixture& f) {
       Step(f);
       Mark(f);
       // Affects this behaviour alone; P2 on the same object keeps updating.
       f.p1->SetEnabled(false);
       Step(f);
       Mark(f);
       f.p1->SetEnabled(true);
       Step(f);
     },
     Cat({Wake({"P1", "P2", "C"}), Each({"P1", "P2", "C"}, "Start"), Frame({"P1", "P2", "C"}), kMark,
          {"P1.OnDisable"}, Frame({"P2", "C"}), kMark, {"P1.OnEnable"}, Frame({"P1", "P2", "C"})})},

    {"ToggledBeforeTheFirstFrameStartsOnce", None,
     [](Fixture& f) {
       // Both kinds of toggle happen while Start is still pending. Each one logs its OnDisable and
       // OnEnable pair, but the pending Start must neither be lost nor doubled.
       f.p1->SetEnabled(false);
       f.p1->SetEnabled(true);
       f.p->SetActive(false);
       f.p->SetActive(true);
       Mark(f);
       Step(f, 2);
     },
     Cat({Wake({"P1", "P2", "C"}), {"P1.OnDisable", "P1.OnEnable"}, Each({"P1", "P2", "C"}, "OnDisable"),
          Each({"P1", "P2", "C"}, "OnEnable"), kMark, Each({"P1", "P2", "C"}, "Start"), Frame({"P1", "P2", "C"}),
          Frame({"P1", "P2", "C"})})},

    {"DestroyRunsOnDisableThenOnDestroyAtTheEndOfTheFrame", None,
     [](Fixture& f) {
       Step(f);
       Mark(f);
       // Teardown comes after the frame's LateUpdate and in two passes over the subtree: OnDisable
       // for all three, then OnDestroy for all three. The last Step logs nothing.
       f.world.Destroy(f.p);
       Step(f);  // the object still updates this frame
       Mark(f);
       Step(f);
     },
     Cat({Wake({"P1", "P2", "C"}), Each({"P1", "P2", "C"}, "Start"), Frame({"P1", "P2", "C"}), kMark,
          Frame({"P1", "P2", "C"}), Each({"P1", "P2", "C"}, "OnDisable"), Each({"P1", "P2", "C"}, "OnDestroy"),
          kMark})},

    {"DestroyingAnInactiveChildSkipsOnDisableButNotOnDestroy", None,
     [](Fixture& f) {
       Step(f);
       f.c->SetActive(false);
       Mark(f);
       f.world.Destroy(f.c);
       // Half a frame keeps FixedUpdate out of the row. C had its OnDisable when it was
       // deactivated, so only OnDestroy is left for it.
       f.world.Step(kFrame / 2);
     },
     Cat({Wake({"P1", "P2", "C"}), Each({"P1", "P2", "C"}, "Start"), Frame({"P1", "P2", "C"}), {"C.OnDisable"},
          kMark, Each({"P1", "P2"}, "Update"), Each({"P1", "P2"}, "LateUpdate"), {"C.OnDestroy"}})},

    {"ObjectThatNeverWokeIsDestroyedSilently",
     [](Fixture& f) { f.c->SetActive(false); },
     [](Fixture& f) {
       Mark(f);
       // C never had Awake, so it gets no OnDestroy either; the two callbacks are paired.
       f.world.Destroy(f.c);
       f.world.Step(kFrame / 2);
       f.p->SetActive(false);
     },
     Cat({Wake({"P1", "P2"}), kMark, Each({"P1", "P2"}, "Start"), Each({"P1", "P2"}, "Update"),
          Each({"P1", "P2"}, "LateUpdate"), Each({"P1", "P2"}, "OnDisable")})},

    {"PauseAndQuitReachActiveObjectsOnlyAndQuitOnce", None,
     [](Fixture& f) {
       Step(f);
       f.c->SetActive(false);
       Mark(f);
       f.world.SetApplicationPaused(true);
       f.world.SetApplicationPaused(true);  // no change, no call
       f.world.SetApplicationPaused(false);
       f.world.Quit();
       f.world.Quit();
     },
     Cat({Wake({"P1", "P2", "C"}), Each({"P1", "P2", "C"}, "Start"), Frame({"P1", "P2", "C"}), {"C.OnDisable"},
          kMark, Each({"P1", "P2"}, "Pause(1)"), Each({"P1", "P2"}, "Pause(0)"), Each({"P1", "P2"}, "Quit")})},

    // What saves in OnApplicationPause/Quit restores in Start: before it, there is nothing
    // of its own to save, so the engine does not ask.
    {"PauseAndQuitWaitForStart", None,
     [](Fixture& f) {
       Mark(f);
       // Nothing has started yet, so neither this call nor the next leaves an entry between the
       // mark and the first Start.
       f.world.SetApplicationPaused(true);
       f.world.SetApplicationPaused(false);
       Step(f);
       Mark(f);
       // N wakes at once but has not started when the pause and the quit arrive. It is active and
       // enabled, and is skipped for that reason alone.
       AddRecorder(f.c, "N", f.log);
       f.world.SetApplicationPaused(true);
       f.world.Quit();
     },
     Cat({Wake({"P1", "P2", "C"}), kMark, Each({"P1", "P2", "C"}, "Start"), Frame({"P1", "P2", "C"}), kMark,
          Wake({"N"}), Each({"P1", "P2", "C"}, "Pause(1)"), Each({"P1", "P2", "C"}, "Quit")})},

    {"BehaviourAddedAtRunTimeWakesAtOnceAndStartsNextFrame", None,
     [](Fixture& f) {
       Step(f);
       Mark(f);
       // N is woken inside the call, before the second mark. In the next frame it runs last, after
       // C, which was on the object before it.
       AddRecorder(f.c, "N", f.log);
       Mark(f);
       Step(f);
     },
     Cat({Wake({"P1", "P2", "C"}), Each({"P1", "P2", "C"}, "Start"), Frame({"P1", "P2", "C"}), kMark, Wake({"N"}),
          kMark, {"N.Start"}, Frame({"P1", "P2", "C", "N"})})},

    {"BehaviourAddedToAnInactiveObjectWaitsForActivation", None,
     [](Fixture& f) {
       Step(f);
       f.c->SetActive(false);
       // Leaves no entry, as the object is inactive. On activation C, which has already woken,
       // gets OnEnable only, while N gets its first Awake and then OnEnable.
       AddRecorder(f.c, "N", f.log);
       Mark(f);
       f.c->SetActive(true);
     },
     Cat({Wake({"P1", "P2", "C"}), Each({"P1", "P2", "C"}, "Start"), Frame({"P1", "P2", "C"}), {"C.OnDisable"},
          kMark, {"C.OnEnable", "N.Awake", "N.OnEnable"}})},
};

class Lifecycle : public testing::TestWithParam<Case> {};

// Builds the tree detached, lets the row adjust it, adopts it and then runs the row's action. The
// logs are compared while the fixture is still alive, so the callbacks from dropping the world
// appear in no row.
TEST_P(Lifecycle, CallbackSequence) {
  const Case& tc = GetParam();
  Fixture f;
  ObjectTree tree;
  f.p = tree.Create("P");
  f.c = tree.Create("C", f.p);
  f.p1 = AddRecorder(f.p, "P1", f.log);
  f.p2 = AddRecorder(f.p, "P2", f.log);
  f.rc = AddRecorder(f.c, "C", f.log);
  tc.beforeAdopt(f);
  EXPECT_TRUE(f.log.empty()) << "a detached tree receives no callbacks:\n" << Lines(f.log);
  // Adopting moves ownership but not the objects: the fixture's pointers stay valid.
  f.world.Adopt(std::move(tree));
  tc.act(f);
  EXPECT_EQ(f.log, tc.expected) << "got:\n" << Lines(f.log) << "expected:\n" << Lines(tc.expected);
}

// The row's name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, Lifecycle, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Instantiating a template gives each copy the same sequence as adopting, and leaves the
// template itself untouched.
TEST(LifecycleInstantiate, CopiesWakeLikeAdoptedObjectsAndTheTemplateStaysAsleep) {
  // Comes before the world and the prefab so that it is destroyed last; the recorders in both hold
  // a pointer to it.
  CallLog log;
  World world;
  ObjectTree prefab;
  GameObject* root = prefab.Create("P");
  GameObject* child = prefab.Create("C", root);
  Recorder* templateRec = AddRecorder(root, "P", log);
  AddRecorder(child, "C", log);

  // The copies carry the template's label and log pointer, so both write the same names to one
  // log. Each copy wakes whole within its own call, but they start and update together, as P, C,
  // P, C.
  world.Instantiate(*root);
  world.Instantiate(*root);
  world.Step(kFrame);
  CallLog expected =
      Cat({Wake({"P", "C"}), Wake({"P", "C"}), Each({"P", "C", "P", "C"}, "Start"), Frame({"P", "C", "P", "C"})});
  EXPECT_EQ(log, expected) << Lines(log);
  EXPECT_FALSE(templateRec->awoken());
  EXPECT_EQ(templateRec->world(), nullptr);
}

// Callbacks that change activity while the engine is walking the hierarchy.
class HidesSelfInAwake : public Behaviour {
  ENGINE_COMPONENT(HidesSelfInAwake)
 public:
  explicit HidesSelfInAwake(CallLog* l) : log(l) {}
  CallLog* log;
  void Awake() override {
    log->push_back("H.Awake");
    // Turns the object off between its Awake and the OnEnable due next, so activity has to be
    // looked at again after Awake returns.
    gameObject()->SetActive(false);
  }
  void OnEnable() override { log->push_back("H.OnEnable"); }
  void Update() override { log->push_back("H.Update"); }
};

class DisablesSelfInOnEnable : public Behaviour {
  ENGINE_COMPONENT(DisablesSelfInOnEnable)
 public:
  explicit DisablesSelfInOnEnable(CallLog* l) : log(l) {}
  CallLog* log;
  void OnEnable() override {
    log->push_back("D.OnEnable");
    // OnDisable runs inside this call, while OnEnable is still on the stack. The entry is pushed
    // first so that the log shows the two in the order they began.
    SetEnabled(false);
  }
  void OnDisable() override { log->push_back("D.OnDisable"); }
  void Start() override { log->push_back("D.Start"); }
};

TEST(LifecycleReentrancy, ActivityChangedFromInsideCallbacks) {
  CallLog log;
  World world;
  GameObject* b = world.CreateObject("B");
  auto* d = b->AddComponent<DisablesSelfInOnEnable>(&log);
  // Gives Start its chance: the behaviour was enabled for a moment, but must not be started now
  // that it is off.
  world.Step(kFrame);
  EXPECT_EQ(log, (CallLog{"D.OnEnable", "D.OnDisable"})) << Lines(log);
  EXPECT_FALSE(d->started());
  EXPECT_FALSE(d->isActiveAndEnabled());

  log.clear();
  // Built detached so that H wakes during Adopt, while the engine is walking a tree that also
  // holds a child.
  ObjectTree tree;
  GameObject* h = tree.Create("H");
  tree.Create("Child", h);
  h->AddComponent<HidesSelfInAwake>(&log);
  world.Adopt(std::move(tree));
  world.Step(kFrame);
  EXPECT_EQ(log, (CallLog{"H.Awake"})) << Lines(log);
  EXPECT_FALSE(h->activeInHierarchy());
  // The child was never deactivated itself; it is inactive only through its parent.
  EXPECT_FALSE(h->transform()->GetChild(0)->gameObject()->activeInHierarchy());
}

}  // namespace
