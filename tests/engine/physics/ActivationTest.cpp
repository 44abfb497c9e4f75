// Colliders that stop (object deactivated or destroyed, collider disabled) leave their
// pairs at once with one exit, and enter again when they come back.
#include "PhysicsTestKit.h"

using namespace physics_test;

namespace {

// Checks what is reported when one half of an overlapping pair drops out of physics. The
// parameterised test stands a body in a trigger zone, stops one of them as its table row says,
// then counts the exit, the silence after it and, where the object can return, the second enter.
// The other tests stop a zone holding several bodies and unload a whole scene. Reports from all
// listeners land in one shared log in the order heard, so a test notes the log's size before
// acting and looks at what was added.
enum class Side { Body, Zone };
enum class How { DeactivateObject, DestroyObject, DisableCollider };

struct StopCase {
  const char* name;
  Side stopped;
  How how;
  bool stoppedSideHearsExit;  // only a collider switched off on an object that stays active
  bool canComeBack;
};

const StopCase kStopCases[] = {
    {"body deactivated", Side::Body, How::DeactivateObject, false, true},
    {"body destroyed", Side::Body, How::DestroyObject, false, false},
    {"body collider disabled", Side::Body, How::DisableCollider, true, true},
    {"zone deactivated", Side::Zone, How::DeactivateObject, false, true},
    {"zone destroyed", Side::Zone, How::DestroyObject, false, false},
    {"zone collider disabled", Side::Zone, How::DisableCollider, true, true},
};

class Stopping : public PhysicsScene, public ::testing::WithParamInterface<StopCase> {};

}  // namespace

TEST_P(Stopping, LeavesOnceAtOnceAndEntersAgainWhenBack) {
  const StopCase& c = GetParam();
  GameObject* zone = Zone("Zone", {0, 0, 0}, {4, 1, 4});
  // Zero velocity keeps the body in place, so an exit can only come from the stop below.
  GameObject* body = Walker("Body", {0.5f, 0, 0}, {0, 0, 0});
  Step(3);
  ASSERT_EQ(Count("Zone", "Enter", "Body"), 1u);
  // The step that reports Enter reports Stay as well, hence three stays in three steps.
  ASSERT_EQ(Count("Zone", "Stay", "Body"), 3u);

  GameObject* stopped = c.stopped == Side::Body ? body : zone;
  GameObject* other = c.stopped == Side::Body ? zone : body;
  // Copied now because stopped must not be read once its object has been destroyed.
  const std::string stoppedName = stopped->name(), otherName = other->name();
  switch (c.how) {
    case How::DeactivateObject: stopped->SetActive(false); break;
    case How::DestroyObject: world.Destroy(stopped); break;
    case How::DisableCollider: stopped->GetComponent<Collider>()->SetEnabled(false); break;
  }
  // Deactivation reports at once; a destroy at the end of the frame it takes effect in.
  if (c.how == How::DestroyObject) Step();
  EXPECT_EQ(Count(otherName, "Exit", stoppedName), 1u);
  EXPECT_EQ(Count(stoppedName, "Exit", otherName), c.stoppedSideHearsExit ? 1u : 0u);
  // Guards the next line, since back() on an empty vector is undefined.
  ASSERT_FALSE(Heard(otherName).empty());
  EXPECT_EQ(Heard(otherName).back().kind, "Exit");

  // Nothing more about the pair while it is stopped.
  const size_t before = log.size();
  Step(3);
  EXPECT_EQ(log.size(), before);
  EXPECT_EQ(physics->touchingPairCount(), 0u);

  if (!c.canComeBack) return;
  switch (c.how) {
    case How::DeactivateObject: stopped->SetActive(true); break;
    case How::DisableCollider: stopped->GetComponent<Collider>()->SetEnabled(true); break;
    // Destroyed cases have returned above; the label keeps the switch listing each value of How.
    case How::DestroyObject: break;
  }
  EXPECT_EQ(log.size(), before) << "entering waits for the next step";
  Step();
  EXPECT_EQ(Count(otherName, "Enter", stoppedName), 2u);
  EXPECT_EQ(Count(stoppedName, "Enter", otherName), 2u);
  EXPECT_EQ(Count(otherName, "Exit", stoppedName), 1u);
}

INSTANTIATE_TEST_SUITE_P(Physics, Stopping, ::testing::ValuesIn(kStopCases),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                           std::string name = info.param.name;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "body destroyed" becomes body_destroyed.
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

TEST_F(PhysicsScene, ZoneDeactivatedSendsEveryBodyInsideOneExitInOrder) {
  GameObject* zone = Zone("Zone", {0, 0, 0}, {10, 1, 10});
  const std::vector<std::string> inside = {"A", "B", "C"};
  // Centres at x = -3, 0 and 3 with radius 0.5 fit in the zone, which reaches 5 each way, and do
  // not touch one another.
  for (size_t i = 0; i < inside.size(); ++i) Walker(inside[i], {-3.0f + 3.0f * static_cast<float>(i), 0, 0}, {0, 0, 0});
  GameObject* outside = Walker("Outside", {20, 0, 0}, {0, 0, 0});
  Step(2);
  ASSERT_EQ(physics->touchingPairCount(), inside.size());

  const size_t before = log.size();
  zone->SetActive(false);
  // The deactivated zone hears nothing itself, so the new tail holds just the bodies' exits, in
  // creation order.
  std::vector<Report> exits(log.begin() + static_cast<long>(before), log.end());
  ASSERT_EQ(exits.size(), inside.size());
  for (size_t i = 0; i < inside.size(); ++i) {
    EXPECT_EQ(exits[i].self, inside[i]);
    EXPECT_EQ(exits[i].kind, "Exit");
    EXPECT_EQ(exits[i].other, "Zone");
  }
  EXPECT_TRUE(Heard("Outside").empty());

  zone->SetActive(true);
  Step();
  for (const std::string& name : inside) {
    EXPECT_EQ(Count(name, "Enter", "Zone"), 2u) << name;
    EXPECT_EQ(Count("Zone", "Enter", name), 2u) << name;
  }
  EXPECT_TRUE(Heard("Outside").empty());
  (void)outside;
}

TEST_F(PhysicsScene, SceneUnloadEndsPairsWithoutReports) {
  Zone("Zone", {0, 0, 0}, {4, 1, 4});
  Walker("Body", {0, 0, 0}, {0, 0, 0});
  Step();
  ASSERT_EQ(physics->touchingPairCount(), 1u);
  const size_t before = log.size();
  world.UnloadScene();
  // Unlike deactivating a zone, which logs exits at once, unloading drops the pair silently.
  EXPECT_EQ(log.size(), before);
  EXPECT_EQ(physics->touchingPairCount(), 0u);
  EXPECT_EQ(physics->colliderCount(), 0u);
  EXPECT_EQ(physics->rigidbodyCount(), 0u);

  // The next scene's pairs report again.
  Zone("Zone2", {0, 0, 0}, {4, 1, 4});
  Walker("Body2", {0, 0, 0}, {0, 0, 0});
  Step();
  EXPECT_EQ(Count("Zone2", "Enter", "Body2"), 1u);
}
