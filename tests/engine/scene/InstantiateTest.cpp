// Instantiating prefab templates: what is copied, where references of the copy point, and
// the single-instance slots the game's managers use.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/InstanceSlot.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// A plain struct rather than a component, held by value inside Holder. A reference in here reaches
// the copy correctly only if copying follows Reflect into nested members as well as the top-level
// fields.
struct Link {
  Ref<GameObject> target;
  float weight = 0;
  void Reflect(Reflector& r) {
    r.Field("target", target);
    r.Field("weight", weight);
  }
};

// Holds one field of each kind a copy has to deal with: plain values, references to objects and to
// components, a list of references and a nested struct. The awakes counter is left out of Reflect
// on purpose of the count: each copy is expected to read 1, from its own Awake alone.
class Holder : public Behaviour {
  ENGINE_COMPONENT(Holder)
 public:
  int count = 0;
  std::string label;
  Ref<GameObject> self, outside;
  Ref<Transform> lid;
  Ref<Holder> peer;
  std::vector<Ref<GameObject>> list;
  Link link;
  int awakes = 0;
  void Awake() override { ++awakes; }
  void Reflect(Reflector& r) override {
    r.Field("count", count);
    r.Field("label", label);
    r.Field("self", self);
    r.Field("outside", outside);
    r.Field("lid", lid);
    r.Field("peer", peer);
    r.Field("list", list);
    r.Field("link", link);
  }
};

// No ENGINE_COMPONENT: it cannot be copied.
class Uncopyable : public Component {};

// Builds a detached template whose references point both inside and outside it, then copies it
// twice. The second pass matters: had the first one redirected the template's own references, the
// second copy would point into the first.
TEST(Instantiate, CopiesTheSubtreeAndPointsInnerReferencesAtTheCopy) {
  World world;
  GameObject* shelf = world.CreateObject("Shelf");  // outside the prefab
  ObjectTree prefab;
  GameObject* crate = prefab.Create("Crate");
  GameObject* lid = prefab.Create("Lid", crate);
  GameObject* label = prefab.Create("Label", crate);
  crate->SetTag("Crate");
  lid->SetActive(false);
  lid->transform()->SetLocalPosition({0, 1, 0});
  lid->transform()->SetLocalScale({2, 1, 2});
  Holder* h = crate->AddComponent<Holder>();
  Holder* peer = label->AddComponent<Holder>();
  h->count = 7;
  h->label = "seven";
  // Awake does not depend on the enabled flag, so the copy must arrive disabled and still count
  // one Awake.
  h->SetEnabled(false);
  h->self = crate;
  h->outside = shelf;
  h->lid = lid->transform();
  h->peer = peer;
  // Inner and outer targets are mixed so that each element has to be decided by itself: {lid,
  // shelf, label} must become {lidCopy, shelf, labelCopy}, in the same order.
  h->list = {lid, shelf, label};
  h->link = {label, 0.5f};
  // Closes a cycle between the two holders. Neither copy can have its peer set until the other
  // copy exists, so a single pass that resolves references while creating objects could not
  // satisfy both.
  peer->peer = h;

  for (int copyIndex = 0; copyIndex < 2; ++copyIndex) {
    SCOPED_TRACE(copyIndex);
    GameObject* copy = world.Instantiate(*crate);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, crate);
    EXPECT_EQ(copy->name(), "Crate");
    EXPECT_EQ(copy->tag(), "Crate");
    EXPECT_EQ(copy->world(), &world);
    // Must be an ASSERT, since the two GetChild calls below index into the children.
    ASSERT_EQ(copy->transform()->childCount(), 2);
    GameObject* lidCopy = copy->transform()->GetChild(0)->gameObject();
    GameObject* labelCopy = copy->transform()->GetChild(1)->gameObject();
    EXPECT_EQ(lidCopy->name(), "Lid");
    EXPECT_EQ(labelCopy->name(), "Label");
    EXPECT_FALSE(lidCopy->activeSelf());
    EXPECT_EQ(lidCopy->transform()->localPosition(), glm::vec3(0, 1, 0));
    EXPECT_EQ(lidCopy->transform()->localScale(), glm::vec3(2, 1, 2));

    auto* hc = copy->GetComponent<Holder>();
    auto* peerCopy = labelCopy->GetComponent<Holder>();
    ASSERT_NE(hc, nullptr);
    ASSERT_NE(peerCopy, nullptr);
    EXPECT_NE(hc, h);
    EXPECT_EQ(hc->gameObject(), copy);
    EXPECT_EQ(hc->count, 7);
    EXPECT_EQ(hc->label, "seven");
    EXPECT_FALSE(hc->enabled());
    EXPECT_EQ(hc->awakes, 1) << "a disabled copy still wakes";
    EXPECT_EQ(hc->self.Get(), copy);
    EXPECT_EQ(hc->lid.Get(), lidCopy->transform());
    EXPECT_EQ(hc->peer.Get(), peerCopy);
    EXPECT_EQ(peerCopy->peer.Get(), hc);
    EXPECT_EQ(hc->outside.Get(), shelf) << "references out of the prefab stay";
    EXPECT_EQ(hc->list, (std::vector<Ref<GameObject>>{lidCopy, shelf, labelCopy}));
    EXPECT_EQ(hc->link.target.Get(), labelCopy);
    EXPECT_EQ(hc->link.weight, 0.5f);
  }
  // The template is untouched and asleep.
  EXPECT_EQ(h->self.Get(), crate);
  EXPECT_EQ(h->peer.Get(), peer);
  EXPECT_EQ(h->awakes, 0);
  EXPECT_EQ(crate->world(), nullptr);
  // The shelf and the two copies. The template belongs to its own tree and is not counted.
  EXPECT_EQ(world.roots().size(), 3u);
}

// Copies the template with a world pose, once at the root and once under a moved and turned
// parent, then once without a pose.
TEST(Instantiate, PlacesTheCopyBeforeItWakes) {
  World world;
  GameObject* parent = world.CreateObject("Parent");
  parent->transform()->SetLocalPosition({5, 0, 0});
  // With this turn and the shift of 5 on x, world and local values differ. For the copy to stand
  // at (1, 2, 3) its local position must come out as (-3, 2, -4), and its local turn about y as 30
  // - 90 = -60 degrees.
  parent->transform()->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  ObjectTree prefab;
  GameObject* templ = prefab.Create("Thing");
  // Far from the requested position, so a pose that was ignored or added to the template's own
  // would fail the distance check.
  templ->transform()->SetLocalPosition({100, 100, 100});
  const glm::vec3 at(1, 2, 3);
  const glm::quat facing = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  // The cast gives both list elements the same type; a bare nullptr next to a Transform* would not
  // let the list type be deduced.
  for (Transform* under : {static_cast<Transform*>(nullptr), parent->transform()}) {
    GameObject* copy = world.Instantiate(*templ, at, facing, under);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->parent(), under);
    EXPECT_LT(glm::length(copy->transform()->position() - at), 1e-4f);
    // A quaternion and its negation are the same rotation, so the dot product may be near 1 or
    // near -1; abs accepts both.
    EXPECT_GT(std::abs(glm::dot(copy->transform()->rotation(), facing)), 1.0f - 1e-5f);
  }
  // Without a pose, the local values of the template are kept under the parent.
  GameObject* local = world.Instantiate(*templ, parent->transform());
  EXPECT_EQ(local->transform()->localPosition(), glm::vec3(100, 100, 100));
}

// The faulty component sits on the child, below a root that can be copied, so a failure found deep
// in the tree must still leave the world with no objects at all.
TEST(Instantiate, ATemplateThatCannotBeCopiedIsReportedAndNothingIsAdded) {
  World world;
  ObjectTree prefab;
  GameObject* root = prefab.Create("Broken");
  GameObject* child = prefab.Create("Part", root);
  root->AddComponent<Holder>();
  child->AddComponent(std::make_unique<Uncopyable>());
  LogCapture log;
  EXPECT_EQ(world.Instantiate(*root), nullptr);
  // The overload with a pose must fail the same way; each call logs one line, which gives the two
  // lines expected below.
  EXPECT_EQ(world.Instantiate(*root, glm::vec3(0), glm::quat(1, 0, 0, 0)), nullptr);
  EXPECT_EQ(world.objectCount(), 0u);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_TRUE(log.Contains("Broken/Part")) << log.lines()[0].text;
  EXPECT_TRUE(log.Contains("Component")) << log.lines()[0].text;
}

// Registers itself in a static slot that is shared by the whole process and so outlives any single
// World.
class Manager : public Behaviour {
  ENGINE_COMPONENT(Manager)
 public:
  static inline InstanceSlot<Manager> Instance;
  // On a live object Awake runs inside AddComponent, so the slot is already filled when that call
  // returns.
  void Awake() override { Instance = this; }
};

TEST(InstanceSlot, EmptiesWithItsObjectAndResetsWithTheWorld) {
  {
    World world;
    GameObject* go = world.CreateObject("Manager");
    Manager* m = go->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance.get(), m);
    EXPECT_EQ(Manager::Instance->gameObject(), go);
    world.Destroy(go);
    EXPECT_EQ(Manager::Instance.get(), m) << "still there until the frame ends";
    world.Step(1.0 / 60);
    EXPECT_EQ(Manager::Instance.get(), nullptr);
    // A scene's manager goes with the scene.
    Manager* next = world.CreateObject("Manager2")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance.get(), next);
    // Unlike Destroy, this empties the slot at once, with no Step in between.
    world.UnloadScene();
    EXPECT_EQ(Manager::Instance.get(), nullptr);
    world.CreateObject("Manager3")->AddComponent<Manager>();
    EXPECT_NE(Manager::Instance.get(), nullptr);
  }
  EXPECT_EQ(Manager::Instance.get(), nullptr) << "dropping the world resets every slot";
  // A slot that outlived nothing: one that lived in a scope and is gone must not be touched
  // by a later reset.
  {
    // Declared before the world, so it is destroyed after it: the world's teardown still finds
    // this slot alive. The world created and dropped next runs its reset when the slot no longer
    // exists.
    InstanceSlot<Manager> local;
    World world;
    local = world.CreateObject("M")->AddComponent<Manager>();
  }
  { World another; }
  EXPECT_EQ(Manager::Instance.get(), nullptr);
}

}  // namespace
