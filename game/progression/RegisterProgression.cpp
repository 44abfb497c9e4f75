/*
 * Adds the progression components to the engine's registry and ties operation names to the methods
 * that interface buttons run, all in one function that receives the registry from its caller.
 */
#include "engine/content/ComponentRegistry.h"
#include "engine/ui/Operations.h"
#include "game/Registration.h"
#include "game/player/PlayerIAP.h"
#include "game/player/PlayerIAPModifier.h"
#include "game/progression/EnterIntoNewWorld.h"
#include "game/progression/LoadEnvironmentTheme.h"
#include "game/progression/PlayerUpgradeCabin.h"
#include "game/progression/PlayerUpgradeManager.h"
#include "game/progression/ShopDetection.h"

namespace game {

// Components go into the registry passed in, while operations are registered through static calls
// on Operations, so the two kinds of entry do not share a target.
void RegisterProgressionComponents(engine::ComponentRegistry& registry) {
  registry.Add<PlayerUpgradeManager>();
  registry.Add<PlayerUpgradeCabin>();
  // PlayerIAP itself is registered with the player's components; its operations are defined
  // here, and these are the ones its panels' buttons call.
  registry.Add<PlayerIAPModifier>();
  using engine::ui::Operations;
  // The string is the name a button refers to and the pointer is the method it runs. If a method
  // is renamed, the string has to stay as it is, or the panels that use it must change too.
  Operations::Register<PlayerIAP>("ActiveIAPRider", &PlayerIAP::ActiveIAPRider);
  Operations::Register<PlayerIAP>("ActiveMovingItem", &PlayerIAP::ActiveMovingItem);
  Operations::Register<PlayerIAP>("ActiveGloves", &PlayerIAP::ActiveGloves);
  Operations::Register<PlayerIAP>("FreeMovingItems", &PlayerIAP::FreeMovingItems);
  Operations::Register<PlayerIAP>("ShowRewardedAds", &PlayerIAP::ShowRewardedAds);
  Operations::Register<PlayerIAP>("ShowRewardedADByButton", &PlayerIAP::ShowRewardedADByButton);
  Operations::Register<PlayerIAP>("RewardMoney", &PlayerIAP::RewardMoney);
  Operations::Register<PlayerIAP>("ActiveRandomPoints", &PlayerIAP::ActiveRandomPoints);
  Operations::Register<PlayerIAP>("ActiveRandomMoneyReward", &PlayerIAP::ActiveRandomMoneyReward);
  registry.Add<ShopDetection>();
  registry.Add<EnterIntoNewWorld>();
  registry.Add<LoadEnvironmentTheme>();
  // The second world's way back is a button.
  Operations::Register<EnterIntoNewWorld>("BackWorld", &EnterIntoNewWorld::BackWorld);
}

}  // namespace game
