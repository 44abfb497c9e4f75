// The shipped game scene's workers: each is wired to its shop, its agent, animator and
// balloon, so a hired one can find work; and one hired there looks for it at once.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/World.h"
#include "game/selling/StoreManager.h"
#include "game/staff/Worker.h"
#include "game/staff/WorkerManager.h"
#include "tests/support/GameWorld.h"

namespace {

TEST(WorkerContentTest, TheShippedWorkersKnowTheirShopAndLookForWorkWhenHired) {
  testsupport::GameWorld game(5);
  // The office bought and one worker hired, as a player who got that far left it.
  game.prefs.SetInt("currentStepNumber", 13);
  game.prefs.SetInt("AreaZoneHR", 1);
  game.prefs.SetInt("WorkersUnlocked0", 1);
  engine::LoadedScene scene;
  ASSERT_TRUE(game.content->LoadScene({std::string(SHOPSTACK_CONTENT_DIR) + "/scenes/Game.json", 1}, scene, game.error))
      << game.error;
  game.world.Adopt(std::move(scene.tree));
  game.Step(1);
  const engine::GameObject* office = game.world.FindAny("Shop1/HROffice");
  ASSERT_NE(office, nullptr);
  const WorkerManager* manager = office->GetComponent<WorkerManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_FALSE(manager->AllWorkers.empty());
  const StoreManager* shop = game.world.Find("Shop1")->GetComponent<StoreManager>();
  for (const auto& entry : manager->AllWorkers) {
    const Worker* worker = entry.Get();
    ASSERT_NE(worker, nullptr);
    SCOPED_TRACE(worker->gameObject()->Path());
    EXPECT_EQ(worker->storeManager.Get(), shop);
    EXPECT_NE(worker->agent.Get(), nullptr);
    EXPECT_NE(worker->animator.Get(), nullptr);
    ASSERT_NE(worker->SleepingBalloon.Get(), nullptr);
    EXPECT_FALSE(worker->SleepingBalloon->activeSelf()) << "shown only while it waits for work";
  }

  // The manager brings the hired worker back and it starts deciding.
  const Worker& first = *manager->AllWorkers.front().Get();
  game.StepSeconds(2.0);
  EXPECT_TRUE(office->activeInHierarchy()) << "the office is bought";
  EXPECT_TRUE(first.gameObject()->activeInHierarchy());
  EXPECT_LE(first.timerAgainstAgent, 10.0f) << "its first decision set the watchdog";
  EXPECT_EQ(first.MachineID, 1) << "a first-shop worker with empty hands fetches from the second machine";
  EXPECT_FALSE(manager->AllWorkers.back()->gameObject()->activeSelf()) << "not hired";
}

}  // namespace
