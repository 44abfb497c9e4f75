/*
 * Makes the ad-related components known to the component registry and binds operation names to
 * their member functions. Each component type is added first, then its operations are registered
 * under that type. AdsType is added with no operations.
 */
#include "engine/content/ComponentRegistry.h"
#include "engine/ui/Operations.h"
#include "game/Registration.h"
#include "game/services/AdsType.h"
#include "game/services/GameManager.h"
#include "game/services/HomeScreen.h"
#include "game/services/ShowRewardedIntertitial.h"

namespace game {

void RegisterAdMediationComponents(engine::ComponentRegistry& registry) {
  using engine::ui::Operations;
  registry.Add<HomeScreen>();
  // The name is a separate string, so renaming the method does not rename the operation, and the
  // compiler cannot catch a mismatch between the two.
  Operations::Register<HomeScreen>("ShowInterstitial", &HomeScreen::ShowInterstitial);
  Operations::Register<HomeScreen>("ShowRewardedAd", &HomeScreen::ShowRewardedAd);
  Operations::Register<HomeScreen>("ShowRewardedInterstitialAd", &HomeScreen::ShowRewardedInterstitialAd);
  Operations::Register<HomeScreen>("ToggleBannerVisibility", &HomeScreen::ToggleBannerVisibility);
  Operations::Register<HomeScreen>("HideBanner", &HomeScreen::HideBanner);
  Operations::Register<HomeScreen>("ToggleMRecVisibility", &HomeScreen::ToggleMRecVisibility);
  registry.Add<GameManager>();
  Operations::Register<GameManager>("AdsScene", &GameManager::AdsScene);
  registry.Add<AdsType>();
  registry.Add<ShowRewardedIntertitial>();
  Operations::Register<ShowRewardedIntertitial>("show", &ShowRewardedIntertitial::show);
}

}  // namespace game
