// Trigger reports: enter / stay / exit timing, both sides, order within a step, and
// handlers that stop objects while reports are going out.
#include <cmath>

#include "PhysicsTestKit.h"

using namespace physics_test;

namespace {

class TriggerReports : public PhysicsScene {};

// What one side heard during one fixed step.
struct StepHeard {
  int enter = 0, stay = 0, exit = 0;
};

StepHeard HeardAt(const std::vector<Report>& log, const std::string& self, const std::string& other, uint64_t step) {
  StepHeard h;
  for (const Report& r : log) {
    if (r.self != self || r.other != other || r.step != step) continue;
    h.enter += r.kind == "Enter";
    h.stay += r.kind == "Stay";
    h.exit += r.kind == "Exit";
  }
  return h;
}

}  // namespace

TEST_F(TriggerReports, BodyDrivenThroughZoneEntersOnceStaysEveryOverlappingStepAndLeavesOnce) {
  // Zone 2 x 2 at the origin, body of radius 0.5 moving +x at 0.1 per step: they overlap
  // while |x| < 1.5. The start is offset so no step lands near that edge.
  Zone("Zone", {0, 0, 0}, {2, 1, 2});
  GameObject* body = Walker("Body", {-5.05f, 0, 0}, {5, 0, 0});

  bool wasInside = false;
  int insideSteps = 0;
  for (int i = 0; i < 80; ++i) {
    Step();
    const uint64_t step = world.time().fixedStepCount;
    const float x = body->transform()->position().x;
    const bool inside = std::abs(x) < 1.5f;
    insideSteps += inside;
    for (auto [self, other] : {std::pair{"Zone", "Body"}, std::pair{"Body", "Zone"}}) {
      StepHeard h = HeardAt(log, self, other, step);
      SCOPED_TRACE(std::string(self) + " at step " + std::to_string(step) + ", x = " + std::to_string(x));
      EXPECT_EQ(h.enter, inside && !wasInside ? 1 : 0);
      EXPECT_EQ(h.stay, inside ? 1 : 0);
      EXPECT_EQ(h.exit, !inside && wasInside ? 1 : 0);
    }
    wasInside = inside;
  }
  ASSERT_GT(insideSteps, 20);
  ASSERT_FALSE(wasInside) << "the body should have crossed the zone";
  EXPECT_EQ(Count("Zone", "Enter", "Body"), 1u);
  EXPECT_EQ(Count("Zone", "Exit", "Body"), 1u);
  EXPECT_EQ(Count("Zone", "Stay", "Body"), static_cast<size_t>(insideSteps));
  EXPECT_EQ(Count("Body", "Stay", "Zone"), static_cast<size_t>(insideSteps));

  // Each side reads the other's tag; the enter comes before the stay of the same step.
  std::vector<Report> zoneHeard = Heard("Zone");
  ASSERT_GE(zoneHeard.size(), 2u);
  EXPECT_EQ(zoneHeard[0].kind, "Enter");
  EXPECT_EQ(zoneHeard[1].kind, "Stay");
  EXPECT_EQ(zoneHeard[0].step, zoneHeard[1].step);
  for (const Report& r : zoneHeard) EXPECT_EQ(r.otherTag, "Player");
  for (const Report& r : Heard("Body")) EXPECT_EQ(r.otherTag, "Zone");
}

TEST_F(TriggerReports, BodiesEnteringInOneStepAreReportedInCreationOrder) {
  // Scattered along the zone, and the first two switched off and on again before the
  // first step (which reshuffles Box2D's own order of bodies and contacts), so neither
  // position nor Box2D's order matches creation order. The zone comes last, so every
  // pair's body side is the earlier one and hears first.
  const std::vector<std::pair<std::string, float>> bodies = {{"B0", 4.0f}, {"B1", -6.0f}, {"B2", 0.0f}, {"B3", 7.5f}};
  std::vector<GameObject*> made;
  for (const auto& [name, z] : bodies) made.push_back(Walker(name, {-2.05f, 0, z}, {5, 0, 0}));
  Zone("Lane", {0, 0, 0}, {2, 1, 20});
  for (GameObject* go : {made[0], made[1]}) {
    go->SetActive(false);
    go->SetActive(true);
  }

  Step(12);
  ASSERT_FALSE(log.empty());
  const uint64_t enterStep = log.front().step;
  std::vector<Report> firstStep;
  for (const Report& r : log)
    if (r.step == enterStep) firstStep.push_back(r);

  std::vector<Report> expected;
  for (const char* kind : {"Enter", "Stay"})
    for (const auto& [name, z] : bodies) {
      expected.push_back({name, kind, "Lane", "Zone", enterStep});
      expected.push_back({"Lane", kind, name, "Player", enterStep});
    }
  EXPECT_EQ(firstStep, expected);
}

TEST_F(TriggerReports, HandlersStoppingObjectsMidDeliveryKeepReportsConsistent) {
  // Two bodies enter the zone in the same step. While the zone hears the first, it
  // deactivates the second (whose enter has not gone out yet) and destroys the first.
  GameObject* zone = Zone("Zone", {0, 0, 0}, {2, 1, 6});
  GameObject* first = Walker("First", {-1.55f, 0, -2}, {5, 0, 0});
  GameObject* second = Walker("Second", {-1.55f, 0, 2}, {5, 0, 0});
  // Zone created first: the zone side hears first in both pairs.
  Recorder* zoneEars = zone->GetComponent<Recorder>();
  zoneEars->onEnter = [&](Collider& other) {
    if (other.gameObject() != first) return;
    second->SetActive(false);
    world.Destroy(first);
  };

  Step();  // the bodies reach x = -1.45: both overlap
  EXPECT_EQ(Count("Zone", "Enter", "First"), 1u);
  EXPECT_EQ(Count("First", "Enter", "Zone"), 1u);  // still alive until the frame ends
  // The second pair ended before anyone heard it begin: nothing at all about it.
  EXPECT_EQ(Heard("Second").size(), 0u);
  EXPECT_EQ(Count("Zone", "Enter", "Second"), 0u);
  EXPECT_EQ(Count("Zone", "Exit", "Second"), 0u);
  // The destroyed body left as the frame ended, and the zone heard it once.
  EXPECT_EQ(Count("Zone", "Exit", "First"), 1u);
  EXPECT_EQ(physics->touchingPairCount(), 0u);

  // The second body comes back: it enters now, once.
  zoneEars->onEnter = nullptr;
  second->SetActive(true);
  Step();
  EXPECT_EQ(Count("Zone", "Enter", "Second"), 1u);
  EXPECT_EQ(Count("Second", "Enter", "Zone"), 1u);
  EXPECT_EQ(Count("Zone", "Exit", "Second"), 0u);
}
