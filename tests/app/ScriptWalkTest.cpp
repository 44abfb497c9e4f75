// Scripted walking in the player sandbox: the player's body is steered to a named point or
// object and the stick is handed back on arrival, and a plain stick command takes over.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "app/Script.h"
#include "app/ScriptWalker.h"
#include "engine/input/Joystick.h"
#include "engine/scene/Transform.h"
#include "tests/support/GameWorld.h"

namespace {

struct WalkWorld : testsupport::GameWorld {
  app::ScriptVerbs verbs;
  WalkWorld() : GameWorld(7) {
    app::AddStandardVerbs(verbs);
    world.SetSceneLoader(content->MakeSceneLoader());
    std::string loadError;
    EXPECT_TRUE(world.LoadSceneNow(engine::SceneRequest{"PlayerSandbox", -1}, loadError)) << loadError;
  }
  // Runs the script's lines as the runner does, one frame at a time, for `seconds`.
  void Play(const char* text, double seconds) {
    std::vector<app::ScriptCommand> commands;
    std::string parseError;
    ASSERT_TRUE(app::ParseScript(text, "walk.script", verbs, commands, parseError)) << parseError;
    app::ScriptPlayer player(verbs, std::move(commands));
    app::ScriptContext context{world};
    double clock = 0;
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      player.RunDue(clock, context);
      world.Step(kFrame);
      clock += kFrame;
    }
  }
  glm::vec3 Body() { return world.FindWithTag("Player")->transform()->position(); }
  float FloorDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
};

TEST(ScriptWalk, ArrivesAtThePointAndHandsTheStickBack) {
  WalkWorld w;
  const glm::vec3 start = w.Body();
  const glm::vec3 goal = start + glm::vec3(2.5f, 0.0f, -1.5f);
  std::string text = "0 walk " + std::to_string(goal.x) + " " + std::to_string(goal.z) + "\n";
  w.Play(text.c_str(), 4.0);
  EXPECT_LE(w.FloorDistance(w.Body(), goal), app::ScriptWalker::kArrivalRadius + 0.1f);
  EXPECT_FALSE(w.world.GetModule<app::ScriptWalker>()->walking());
  // At rest once the stick is handed back: the body stays where it arrived.
  const glm::vec3 arrived = w.Body();
  w.StepSeconds(1.0);
  EXPECT_LT(w.FloorDistance(w.Body(), arrived), 0.05f);
}

TEST(ScriptWalk, AStickCommandTakesOverAndAMissingObjectStopsTheWalk) {
  WalkWorld w;
  const glm::vec3 start = w.Body();
  // Walk far away, but a stick command at 0.5 s takes over and holds still.
  std::string text = "0 walk " + std::to_string(start.x + 30) + " " + std::to_string(start.z) + "\n0.5 stick 0 0\n";
  w.Play(text.c_str(), 2.0);
  EXPECT_FALSE(w.world.GetModule<app::ScriptWalker>()->walking());
  const float moved = w.FloorDistance(w.Body(), start);
  EXPECT_GT(moved, 0.5f);
  EXPECT_LT(moved, 4.0f);

  WalkWorld w2;
  w2.Play("0 walk-to Nowhere/AtAll\n", 0.2);
  EXPECT_FALSE(w2.world.GetModule<app::ScriptWalker>()->walking());
  EXPECT_LT(w2.FloorDistance(w2.Body(), start), 0.01f);
}

// A route: each waypoint is passed on the way (a walk straight to the end would not touch it).
TEST(ScriptWalk, ARoutePassesItsWaypointsInOrder) {
  WalkWorld w;
  const glm::vec3 start = w.Body();
  const glm::vec3 corner = start + glm::vec3(3.0f, 0.0f, 0.0f);
  const glm::vec3 end = start + glm::vec3(3.0f, 0.0f, 2.5f);
  std::vector<app::ScriptCommand> commands;
  std::string parseError, text = "0 walk " + std::to_string(corner.x) + " " + std::to_string(corner.z) + " " +
                                 std::to_string(end.x) + " " + std::to_string(end.z) + "\n";
  ASSERT_TRUE(app::ParseScript(text, "walk.script", w.verbs, commands, parseError)) << parseError;
  app::ScriptPlayer player(w.verbs, std::move(commands));
  app::ScriptContext context{w.world};
  float closestToCorner = 1e9f;
  for (int i = 0; i < 300; ++i) {
    player.RunDue(i * testsupport::GameWorld::kFrame, context);
    w.world.Step(testsupport::GameWorld::kFrame);
    closestToCorner = std::min(closestToCorner, w.FloorDistance(w.Body(), corner));
  }
  EXPECT_LE(closestToCorner, app::ScriptWalker::kWaypointRadius + 0.1f);
  EXPECT_LE(w.FloorDistance(w.Body(), end), app::ScriptWalker::kArrivalRadius + 0.1f);
  EXPECT_FALSE(w.world.GetModule<app::ScriptWalker>()->walking());
}

}  // namespace
