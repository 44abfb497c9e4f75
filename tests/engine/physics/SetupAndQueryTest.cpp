// Content-facing side of the physics components (registry, reflected fields, bad values),
// overlap queries, and components that woke before the module existed.
#include <cmath>
#include <map>

#include "PhysicsTestKit.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"

using namespace physics_test;

namespace {

// Writes named values into reflected fields, as the scene loader does.
class FieldWriter final : public Reflector {
 public:
  // Values to hand out, keyed by field name; a field whose name is missing keeps what it had.
  std::map<std::string, float> floats;
  std::map<std::string, bool> bools;
  std::map<std::string, glm::vec3> vectors;
  std::map<std::string, std::string> enums;
  std::vector<std::string> seen;

  void Value(const char* n, float& v) override { Set(n, floats, v); }
  void Value(const char* n, bool& v) override { Set(n, bools, v); }
  void Value(const char* n, glm::vec3& v) override { Set(n, vectors, v); }
  // Turns the text into the number listed for that name; a text matching no entry leaves the field
  // as it was.
  void EnumValue(const char* n, int& v, std::span<const EnumEntry> names) override {
    seen.push_back(n);
    auto it = enums.find(n);
    if (it == enums.end()) return;
    for (const EnumEntry& e : names)
      if (it->second == e.name) v = e.value;
  }
  // From here to Asset the name is noted and the value left alone, as the writer holds none for
  // these types.
  void Value(const char* n, int&) override { seen.push_back(n); }
  void Value(const char* n, double&) override { seen.push_back(n); }
  void Value(const char* n, std::string&) override { seen.push_back(n); }
  void Value(const char* n, glm::vec2&) override { seen.push_back(n); }
  void Value(const char* n, glm::vec4&) override { seen.push_back(n); }
  void Value(const char* n, glm::quat&) override { seen.push_back(n); }
  void Value(const char* n, Color&) override { seen.push_back(n); }
  void RefValue(const char* n, ObjectId&, const RefKind&) override { seen.push_back(n); }
  void Prefab(const char* n, PrefabRef&) override { seen.push_back(n); }
  void Asset(const char* n, std::string&, std::shared_ptr<const void>&, const AssetType&) override { seen.push_back(n); }
  bool BeginArray(const char*, size_t&) override { return false; }
  void EndArray() override {}
  bool BeginRecord(const char*) override { return false; }
  void EndRecord() override {}
  bool Reading() const override { return true; }

 private:
  template <class T>
  void Set(const char* n, const std::map<std::string, T>& from, T& v) {
    seen.push_back(n);
    if (auto it = from.find(n); it != from.end()) v = it->second;
  }
};

class Setup : public PhysicsScene {};

}  // namespace

TEST_F(Setup, ContentMadeComponentsTakeTheirFieldsByName) {
  ComponentRegistry registry;
  RegisterPhysicsComponents(registry);
  std::unique_ptr<Component> colliderMade = registry.Create("Collider");
  std::unique_ptr<Component> bodyMade = registry.Create("Rigidbody");
  ASSERT_NE(dynamic_cast<Collider*>(colliderMade.get()), nullptr);
  ASSERT_NE(dynamic_cast<Rigidbody*>(bodyMade.get()), nullptr);

  // A trigger circle of radius 2 centred 1 to the side: with any field missed, the body
  // below would be outside it or the pair would be solid against solid.
  FieldWriter zoneFields;
  zoneFields.enums["shape"] = "Circle";
  zoneFields.floats["radius"] = 2.0f;
  zoneFields.vectors["center"] = {1, 0, 0};
  zoneFields.bools["isTrigger"] = true;
  // The fields are set before AddComponent takes ownership, while colliderMade still points at the
  // component.
  colliderMade->Reflect(zoneFields);
  GameObject* zone = Object("Zone", "Zone", {0, 0, 0});
  zone->AddComponent(std::move(colliderMade));
  Listen(zone);

  FieldWriter bodyFields;
  bodyFields.bools["isKinematic"] = true;
  bodyFields.floats["mass"] = 3.0f;
  bodyMade->Reflect(bodyFields);
  // Checked through a plain pointer before bodyMade is moved into AddComponent and left empty.
  auto* rb = dynamic_cast<Rigidbody*>(bodyMade.get());
  EXPECT_TRUE(rb->isKinematic);
  EXPECT_EQ(rb->mass, 3.0f);
  // The circle is centred at x = 1, so this body is 2.3 away and touches, as the radii add up to
  // 2.5; centred at 0 it would be 3.3 away and miss.
  GameObject* body = Object("Body", "Customer", {3.3f, 0, 0});
  body->AddComponent(std::move(bodyMade));
  Circle(body, 0.5f, false);

  Step();
  EXPECT_EQ(Count("Zone", "Enter", "Body"), 1u);
  body->transform()->SetPosition({3.6f, 0, 0});  // 2.6 from the centre: out
  Step();
  EXPECT_EQ(Count("Zone", "Exit", "Body"), 1u);
}

TEST_F(Setup, BadSizesAreReportedOnceByPathAndIgnoredUntilFixed) {
  LogCapture capture;
  // The parent puts a path into the messages: they must name Shop1/BadBox, not just BadBox.
  GameObject* shop = Object("Shop1", "Untagged", {0, 0, 0});
  GameObject* badBox = Object("BadBox", "Zone", {0, 0, 0}, shop->transform());
  Collider* box = Box(badBox, {0, 1, 2}, true);
  Listen(badBox);
  GameObject* badCircle = Object("BadCircle", "Zone", {0, 0, 0}, shop->transform());
  Collider* circle = Circle(badCircle, -1.0f, true);
  Listen(badCircle);
  GameObject* body = Walker("Body", {0, 0, 0}, {0, 0, 0});
  body->GetComponent<Rigidbody>()->mass = -2.0f;

  // Three steps, so a report repeated every step would show as a count of 3.
  Step(3);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(capture.Count("Shop1/BadBox"), 1u);
  EXPECT_EQ(capture.Count("Shop1/BadCircle"), 1u);
  EXPECT_EQ(capture.Count("Body: mass"), 1u);
  for (const LogLine& line : capture.lines()) EXPECT_EQ(line.level, LogLevel::Error) << line.text;

  // Changing the fields is enough: the next step picks the colliders up without enabling them
  // again.
  box->size = {2, 1, 2};
  circle->radius = 1.0f;
  Step();
  EXPECT_EQ(Count("BadBox", "Enter", "Body"), 1u);
  EXPECT_EQ(Count("BadCircle", "Enter", "Body"), 1u);
}

// Content cannot size or place a collider like these (the loader refuses them), but scales
// multiply through parents and objects move at run time. Box2D would abort the game.
TEST_F(Setup, CollidersBeyondWhatPhysicsHandlesAreReportedAndIgnored) {
  struct Case {
    const char* name;
    glm::vec3 position;
    glm::vec3 size;
    float radius;  // > 0: a circle
    float parentScale;
  };
  // Wall and Ring are too large in themselves, FarPost lies too far out, and Grown gets its size
  // from its parent: 1e4 times a scale of 1e4 is 1e8.
  const Case cases[] = {
      {"Wall", {0, 0, 0}, {1e20f, 1, 1}, 0, 1},
      {"Ring", {0, 0, 0}, {1, 1, 1}, 1e20f, 1},
      {"FarPost", {3e38f, 0, 0}, {1, 1, 1}, 0, 1},
      {"Grown", {0, 0, 0}, {1e4f, 1, 1e4f}, 0, 1e4f},
  };
  LogCapture capture;
  for (const Case& c : cases) {
    GameObject* parent = Object(std::string(c.name) + "Parent", "Untagged", {0, 0, 0});
    parent->transform()->SetLocalScale(glm::vec3(c.parentScale));
    GameObject* go = Object(c.name, "Zone", c.position, parent->transform());
    if (c.radius > 0)
      Circle(go, c.radius, false);
    else
      Box(go, c.size, false);
  }
  // Starts at the origin and covers 0.06 in three steps at 1 unit per second, so passing 0.03
  // shows nothing held it.
  Walker("Body", {0, 0, 0}, {1, 0, 0});
  Step(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(capture.Count(std::string(c.name) + "Parent/" + c.name + ": its size or place in the world reaches"), 1u);
  }
  // The body walks on, through where the walls would be.
  EXPECT_GT(world.Find("Body")->transform()->position().x, 0.03f);
}

TEST_F(Setup, OverlapQueriesSeeCurrentPosesInCreationOrder) {
  GameObject* zone = Zone("Zone", {0, 0, 0}, {2, 1, 2});
  Box(Object("Wall", "Untagged", {0.5f, 0, 0}), {1, 1, 1}, false);
  std::vector<Collider*> hits;

  // Nothing stepped yet: the query attaches what was enabled this frame.
  ASSERT_EQ(physics->OverlapPoint({0.6f, 5, 0}, hits), 2u);
  // Height is ignored: a point at y = 5 still hits boxes 1 high at y = 0.
  EXPECT_EQ(hits[0]->gameObject()->name(), "Zone");
  EXPECT_EQ(hits[1]->gameObject()->name(), "Wall");
  // Passing false leaves triggers out, and the list is refilled, not added to: the Zone from the
  // previous query is gone.
  ASSERT_EQ(physics->OverlapPoint({0.6f, 0, 0}, hits, false), 1u);
  EXPECT_EQ(hits[0]->gameObject()->name(), "Wall");
  // x = -0.5 lies in the zone (-1 to 1) but not in the wall (0 to 1), so without triggers there is
  // nothing to return.
  EXPECT_EQ(physics->OverlapPoint({-0.5f, 0, 0}, false), nullptr);
  EXPECT_EQ(physics->OverlapPoint({-0.5f, 0, 0})->gameObject(), zone);

  // Reaches back to x = 1.1, just short of both faces.
  EXPECT_EQ(physics->OverlapCircle({2, 0, 0}, 0.9f, hits), 0u);
  EXPECT_EQ(physics->OverlapCircle({2, 0, 0}, 1.1f, hits), 2u);  // both faces are at x = 1

  zone->transform()->SetPosition({10, 0, 0});
  // No step has run since the move, so the query itself must read the new position; z = 0.9 is
  // just inside the half width of 1.
  ASSERT_EQ(physics->OverlapPoint({10, 0, 0.9f}, hits), 1u);
  EXPECT_EQ(hits[0]->gameObject(), zone);
  zone->SetActive(false);
  EXPECT_EQ(physics->OverlapPoint({10, 0, 0}, hits), 0u);
}

// Does not use the fixture, whose constructor adds the module before a test can create anything.
TEST(PhysicsModule, ComponentsWokenBeforeTheModuleWasAddedJoinAtTheFirstStep) {
  World world(WorldConfig{7, kDt, 8});
  std::vector<Report> log;
  GameObject* zone = world.CreateObject("Zone");
  auto* c = zone->AddComponent<Collider>();
  c->isTrigger = true;
  zone->AddComponent<Recorder>()->log = &log;
  GameObject* body = world.CreateObject("Body");
  body->AddComponent<Rigidbody>();
  body->AddComponent<Collider>();

  PhysicsWorld* physics = world.AddModule(std::make_unique<PhysicsWorld>());
  world.Step(kFrame);
  EXPECT_EQ(physics->colliderCount(), 2u);
  EXPECT_EQ(physics->rigidbodyCount(), 1u);
  // Only Zone has a recorder, and it hears Enter and Stay in the same step.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].kind, "Enter");
  EXPECT_EQ(log[0].other, "Body");
}

TEST_F(Setup, NonFinitePosesAndVelocitiesNeverReachTheSimulation) {
  LogCapture capture;
  const float nan = std::nanf("");
  // Stands 1.41 from Lost, more than the two radii together, so the bodies do not push each other.
  GameObject* body = Walker("Body", {1, 0, 1}, {0, 0, 0});
  GameObject* zone = Zone("Zone", {0, 0, 0}, {4, 1, 4});
  GameObject* lost = Walker("Lost", {0, 0, 0}, {0, 0, 0});
  Step();
  ASSERT_EQ(Count("Zone", "Enter", "Body"), 1u);

  body->GetComponent<Driver>()->velocity = {nan, 0, 1};  // refused every step, logged once
  lost->transform()->SetPosition({nan, 0, 0});           // the body waits where it was
  zone->transform()->SetPosition({0, 0, nan});           // the zone is ignored until it is back
  Step(5);
  // The whole velocity is refused, not just its bad component: z = 1 alone would have carried the
  // body 0.1 in five steps.
  EXPECT_EQ(body->transform()->position(), glm::vec3(1, 0, 1));
  EXPECT_EQ(capture.Count("Rigidbody on Body: velocity"), 1u);
  EXPECT_EQ(capture.Count("Rigidbody on Lost"), 1u);
  EXPECT_EQ(capture.Count("Collider on Zone"), 1u);
  // Ignoring the zone ends its pairs like a stop does, with one exit.
  EXPECT_EQ(Count("Zone", "Exit", "Body"), 1u);

  // Body still has its refused velocity and stays put, so it is the zone's return that makes the
  // second enter.
  zone->transform()->SetPosition({0, 0, 0});
  lost->transform()->SetPosition({0.5f, 0, 0});
  Step();
  EXPECT_EQ(Count("Zone", "Enter", "Body"), 2u);
  EXPECT_EQ(Count("Zone", "Enter", "Lost"), 2u);
}
