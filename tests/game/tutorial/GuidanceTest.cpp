// The guidance line's target per stored step and its hiding rules, the ground arrows, and
// the pointer arrow that circles the player and switches off on arrival.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/graphics/LineRenderer.h"
#include "game/tutorial/GroundArrow.h"
#include "game/tutorial/LineController.h"
#include "game/tutorial/ManageGroundArrow.h"
#include "game/tutorial/PointerArrow.h"
#include "tests/game/tutorial/TutorialFixture.h"

namespace tutorial_test {
namespace {

// Every target field of the line, each at its own place.
const char* const kTargets[] = {"registrationPoint", "passportPoint",       "busStopPoint",     "cashPoint",
                                "upgradePoint",      "arrivalCounterPoint", "cashierHirePoint", "shop1Rack2",
                                "freeItemObject",    "stackCollectPoint",   "shop1Rack3",       "stackRemovePoint",
                                "shop3Door",         "addpassengerPoint"};

// Builds the scene text for the line, its targets and the floor arrow. Target i stands at (3i + 1,
// 0, 10 - i), so the first is at (1, 0, 10), the second at (4, 0, 9) and the last, i = 13, at (40,
// 0, -3). No two share a place, so a line that uses the wrong field ends at a visibly wrong point.
// The result begins with a comma because it is appended to a list of objects that already has
// entries.
std::string GuidanceObjects() {
  std::string fields;
  std::string targets;
  int i = 0;
  for (const char* name : kTargets) {
    fields += std::string(R"(, ")") + name + R"(": "Targets/)" + name + R"(")";
    // The target objects form a list of their own, so the first takes no comma. The fields follow
    // the offset entry, so each one brings its comma along.
    if (i) targets += ",";
    targets += std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(3 * i + 1) + R"(, 0, )" +
               std::to_string(10 - i) + "]}";
    ++i;
  }
  return R"(,
  {"name": "Targets", "children": [)" +
         targets + R"(]},
  {"name": "Guidance", "components": [
    {"type": "LineRenderer", "alignment": "Floor"},
    {"type": "LineController", "arrow": "Guidance/Holder", "line": "Guidance", "offset": [0, 0.1, 0])" +
         fields + R"(}],
   "children": [{"name": "Holder", "children": [{"name": "Head"}, {"name": "Anchor", "position": [0, 0, 0.6]}]}]},
  {"name": "FloorArrow", "components": [{"type": "GroundArrow", "offset": [0, 0.05, 0]}]})";
}

// Adds the line's two components to the flow game. Its Load takes no arguments and hides the one
// of FlowGame, which it calls with 22 steps, so step objects 0 to 21 exist. The two pointers stay
// null until Load has succeeded, belong to the world and must not outlive it.
struct GuidanceGame : FlowGame {
  bool Load() {
    if (!FlowGame::Load(PlainSteps(22), GuidanceObjects())) return false;
    line = object("Guidance")->GetComponent<LineController>();
    ribbon = object("Guidance")->GetComponent<engine::LineRenderer>();
    // A missing component also counts as a failed load, so tests that assert on Load can use both
    // pointers unchecked.
    return line && ribbon;
  }
  engine::Transform* target(const char* name) const { return object(std::string("Targets/") + name)->transform(); }
  bool headShown() const { return object("Guidance/Holder/Head")->activeSelf(); }

  LineController* line = nullptr;
  engine::LineRenderer* ribbon = nullptr;
};

// One game serves all the cases. Each case writes the stored step directly and leaves the flow
// alone, so the line has to read the stored value again as the world is stepped. The cases without
// a line come after those with one, so hiding has to undo what was shown before.
TEST(GuidanceTest, TheLinePointsAtTheTargetOfTheStoredStepWhileItsStepObjectShows) {
  // The defaults describe the plain case: the step's object is shown and the free item value is 0.
  // Step 11 appears twice, with a line at 0 and without one at 1, and step 5 loses its line when
  // its object is hidden.
  struct Case {
    int step;
    const char* target;  // nullptr: no line
    bool stepObjectShown = true;
    float freeItem = 0.0f;
  };
  const Case cases[] = {
      {2, "registrationPoint"},
      {3, "passportPoint"},
      {4, "busStopPoint"},
      {5, "cashPoint"},
      {7, "upgradePoint"},
      {8, "arrivalCounterPoint"},
      {9, "cashierHirePoint"},
      {10, "shop1Rack2"},
      {11, "freeItemObject"},
      {12, "stackCollectPoint"},
      {13, "shop1Rack3"},
      {14, "stackRemovePoint"},
      {21, "shop3Door"},
      {0, nullptr},
      {1, nullptr},
      {6, nullptr},
      {15, nullptr},
      {11, nullptr, true, 1.0f},
      {5, nullptr, false},
      {22, nullptr},
      {-1, nullptr},
  };
  GuidanceGame g;
  ASSERT_TRUE(g.Load()) << g.error;
  g.player()->transform()->SetPosition({1.5f, 0.0f, -2.0f});
  // Under its rig, as the game's player is: the holder follows the body's place, not its
  // offset from the rig.
  engine::GameObject* rig = g.world.CreateObject("Rig");
  rig->transform()->SetPosition({5.0f, 0.0f, 5.0f});
  // Changing the parent keeps the world position, so the player stays at (1.5, 0, -2) while its
  // local position becomes (-3.5, 0, -7). A holder that copied the local value would land there.
  g.player()->transform()->SetParent(rig->transform());
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step) + (c.target ? std::string(" -> ") + c.target : " -> none"));
    g.prefs.SetInt("currentStepNumber", c.step);
    g.prefs.SetFloat("_FreeItemTutorial", c.freeItem);
    // Sets all the objects again for each case, which clears what the last case hid. For -1 and 22
    // no index matches and every object is shown, so a missing line there comes from the number
    // alone.
    for (int i = 0; i < 22; ++i) g.step(i)->SetActive(i != c.step || c.stepObjectShown);
    g.Step(1);
    if (!c.target) {
      EXPECT_FALSE(g.line->canDraw);
      EXPECT_FALSE(g.ribbon->enabled());
      EXPECT_FALSE(g.headShown());
      // Hidden means three things together: the ribbon is off, the head is inactive and both
      // widths are 0.
      EXPECT_EQ(g.ribbon->startWidth, 0.0f);
      EXPECT_EQ(g.ribbon->endWidth, 0.0f);
      continue;
    }
    EXPECT_TRUE(g.line->canDraw);
    EXPECT_TRUE(g.ribbon->enabled());
    EXPECT_TRUE(g.headShown());
    EXPECT_FLOAT_EQ(g.ribbon->startWidth, LineController::kStartWidth);
    EXPECT_FLOAT_EQ(g.ribbon->endWidth, LineController::kEndWidth);
    const glm::vec3 at = g.target(c.target)->position();
    EXPECT_EQ(g.ribbon->GetPosition(1), at);
    engine::Transform* holder = g.object("Guidance/Holder")->transform();
    EXPECT_EQ(holder->position(), glm::vec3(1.5f, 0.1f, -2.0f)) << "at the player, lifted by the offset";
    EXPECT_EQ(g.ribbon->GetPosition(0), g.object("Guidance/Holder/Anchor")->transform()->position());
    g.Step(1);  // one frame later the holder has turned from its new place
    const glm::vec3 facing = holder->forward();
    const glm::vec3 towards = glm::normalize(at - holder->position());
    // A dot product above 0.999 allows about 2.5 degrees between the two directions.
    EXPECT_GT(glm::dot(facing, towards), 0.999f) << "the holder looks at the target";
  }
}

TEST(GuidanceTest, TheGroundArrowFollowsThePlayerAndFacesTheStepObject) {
  GuidanceGame g;
  ASSERT_TRUE(g.Load()) << g.error;
  engine::Transform* floor = g.object("FloorArrow")->transform();
  // The player's body is a child of its rig, as in the game: the arrow goes where the body is.
  engine::GameObject* body = g.player();
  engine::GameObject* rig = g.world.CreateObject("Rig");
  rig->transform()->SetPosition({10.0f, 0.0f, 10.0f});
  body->transform()->SetParent(rig->transform());
  // Sets the world position, under a rig at (10, 0, 10). The local position is then (-14, 0, -9),
  // so an arrow that followed the local value would miss the check below.
  body->transform()->SetPosition({-4.0f, 0.0f, 1.0f});
  // The flow itself started at step 0, so object 6 is still hidden. The floor arrow faces it all
  // the same, while the line needs its step's object to be shown.
  g.prefs.SetInt("currentStepNumber", 6);
  g.Step(1);
  EXPECT_EQ(floor->position(), glm::vec3(-4.0f, 0.05f, 1.0f));
  const glm::vec3 towards = glm::normalize(g.step(6)->transform()->position() - floor->position());
  EXPECT_GT(glm::dot(floor->forward(), towards), 0.999f);

  // Past the list it stays where it was.
  g.prefs.SetInt("currentStepNumber", 40);
  // The body is moved as well, because an arrow that still followed it would otherwise pass the
  // check. The list ends at 21, so step 40 has no object to face.
  body->transform()->SetPosition({8.0f, 0.0f, 8.0f});
  g.Step(2);
  EXPECT_EQ(floor->position(), glm::vec3(-4.0f, 0.05f, 1.0f));
}

TEST(GuidanceTest, TheFloorMarkerShowsOnlyWhenTheFirstObjectIsHiddenTheSecondShownAndTheStepIsNotSix) {
  const std::string extra = R"(,
  {"name": "Checked", "active": false}, {"name": "Checked1"}, {"name": "Marker", "active": false},
  {"name": "Manager", "components": [{"type": "ManageGroundArrow", "checkedObject": "Checked",
                                      "checkedObject1": "Checked1", "activateObject": "Marker"}]})";
  FlowGame g;
  ASSERT_TRUE(g.Load(PlainSteps(8), extra)) << g.error;
  struct Case {
    bool first, second;
    int step;
    bool shown;
  };
  // The first two rows differ only in the step, 3 against 6. The last row shows the marker again
  // after four hidden rows, so hiding it must not be final.
  const Case cases[] = {{false, true, 3, true},   {false, true, 6, false}, {true, true, 3, false},
                        {false, false, 3, false}, {true, false, 7, false}, {false, true, 7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + std::to_string(c.second) + " step " + std::to_string(c.step));
    g.object("Checked")->SetActive(c.first);
    g.object("Checked1")->SetActive(c.second);
    g.prefs.SetInt("currentStepNumber", c.step);
    // A fresh capture for each case, so that the message of an earlier shown case is not counted
    // here.
    engine::LogCapture log;
    g.Step(1);
    EXPECT_EQ(g.object("Marker")->activeSelf(), c.shown);
    EXPECT_EQ(log.Contains("Arrow True"), c.shown);
  }
}

TEST(GuidanceTest, ThePointerCirclesThePlayerFacingItsTargetAndSwitchesOffOnArrival) {
  for (const char* action : {"Disable", "Destroy"}) {
    SCOPED_TRACE(action);
    // The action name is spliced into the scene text, so both ways of switching off run through
    // the same checks. OnReach calls MakeGameFlow, which makes the step number a counter of how
    // often it ran.
    const std::string extra = std::string(R"(,
  {"name": "Goal", "position": [6, 0, 8]},
  {"name": "Pointer", "components": [{"type": "PointerArrow", "Target": "Goal", "distanceToPlayer": 2,
     "reachDistance": 1.5, "positionOffset": [0, 0.5, 0], "eulerAnglesOffset": [90, 10, 0],
     "reachAction": ")") + action +
                              R"(", "OnReach": [{"target": "Tutorial", "component": "GameFlowManager",
     "method": "MakeGameFlow"}]}]})";
    FlowGame g;
    ASSERT_TRUE(g.Load(PlainSteps(5), extra)) << g.error;
    engine::GameObject* pointer = g.object("Pointer");
    g.Step(1);
    // From the player at the origin, 2 units along (0.6, 0, 0.8), half a unit up.
    const glm::vec3 p = pointer->transform()->position();
    EXPECT_NEAR(p.x, 1.2f, 1e-4f);
    EXPECT_NEAR(p.y, 0.5f, 1e-4f);
    EXPECT_NEAR(p.z, 1.6f, 1e-4f);
    // The yaw is measured from the z axis towards x and taken from the pointer's own place, not
    // the player's: atan2(4.8, 6.4) is about 36.9 degrees, and the offset of 10 makes it 46.9.
    const float yaw = glm::degrees(std::atan2(6.0f - p.x, 8.0f - p.z));
    const glm::vec3 e = pointer->transform()->eulerAngles();
    EXPECT_NEAR(e.x, 90.0f, 1e-2f);
    // Adding 360 before the remainder brings a negative angle into the range 0 to 360.
    EXPECT_NEAR(std::fmod(e.y + 360.0f, 360.0f), yaw + 10.0f, 1e-2f);
    EXPECT_EQ(g.flow->CurrentFlowStep, 0);

    g.player()->transform()->SetPosition({5.5f, 0.0f, 7.5f});  // 0.71 from the goal
    // Two frames, so that a second run of OnReach would show as step 2.
    g.Step(2);
    EXPECT_EQ(g.flow->CurrentFlowStep, 1) << "OnReach ran once";
    // After Destroy the object is gone and the pointer variable must not be used any more, so this
    // branch asks the world by name.
    if (std::string(action) == "Destroy") {
      EXPECT_EQ(g.world.FindAny("Pointer"), nullptr);
    } else {
      EXPECT_FALSE(pointer->activeSelf());
    }
  }
}

}  // namespace
}  // namespace tutorial_test
