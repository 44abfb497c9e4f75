/*
 * Loads the game scene by a timer set in Start, and shows either start-up object when asked;
 * neither one delays the load.
 */
#include "game/ui/SplashScreen.h"

#include "engine/scene/World.h"

void SplashScreen::Reflect(engine::Reflector& r) {
  r.Field("analyticsConnection", analyticsConnection);
  r.Field("mediationmanager", mediationmanager);
}

void SplashScreen::Start() {
  Invoke("GoToMainMenu", kSplashSeconds, [this] { GoToMainMenu(); });
}

void SplashScreen::GoToMainMenu() {
  // Without a world there is nothing to load into, and the timer is not set again.
  if (engine::World* w = world()) w->LoadScene(kGameSceneIndex);
}

void SplashScreen::ShowAnalyticsConnection() {
  if (engine::GameObject* go = analyticsConnection.Get()) go->SetActive(true);
}

void SplashScreen::ShowMediationManager() {
  if (engine::GameObject* go = mediationmanager.Get()) go->SetActive(true);
}
