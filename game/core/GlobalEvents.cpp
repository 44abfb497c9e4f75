/*
 * Reaches the event hub through a world's game session and empties its handler lists.
 */
#include "game/core/GlobalEvents.h"

#include "engine/scene/World.h"
#include "game/core/GameSession.h"

GlobalEvents& GlobalEvents::Of(engine::World& world) { return game::AttachGameSession(world).events(); }

GlobalEvents* GlobalEvents::Current() {
  engine::World* world = engine::World::Current();
  // Of attaches a session when the world lacks one, so null here means only that no world is
  // current.
  return world ? &Of(*world) : nullptr;
}

// The lists are named one by one: an event added to the class keeps its listeners unless it is
// added here.
void GlobalEvents::ClearAll() {
  OnUpdatePlayerCapacity.Clear();
  OnUpdatePlayerCapacityRewarded.Clear();
  UpgradePlayerSpeed.Clear();
  UpgradePlayerSpeedRewarded.Clear();
  OnUpdateCurrencyText.Clear();
  OnCurrencyReduction.Clear();
  OnCurrencyAddition.Clear();
  OnUpdatePackageTable.Clear();
  OnEmployeeHire.Clear();
  OnEmployeeHireReward.Clear();
  OnUpdateEmployeeSpeed.Clear();
  OnUpdateEmployeeSpeedReward.Clear();
  OnUpdateEmployeeCapacity.Clear();
  OnUpdateEmployeeCapacityReward.Clear();
  GetCoinsFromSpecialOrder.Clear();
  OnRewardedAdSuccess.Clear();
}
