/*
 * Counts play time down to the next interstitial and drives the countdown badge. Awake picks the
 * first wait, and Update then runs one of two branches, chosen by the stored kFirstAdToPlayKey
 * flag. HomeScreen is reached through its instance slot and does the showing; without one the
 * countdown still runs and restarts.
 */
#include "game/services/GameManager.h"

#include <limits>
#include <string>

#include "engine/scene/Reflect.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalData.h"
#include "game/services/HomeScreen.h"

namespace {

// Both flags are written as 0 or 1 only.
int StoredFlag(std::string_view key) { return GlobalData::GetIntClamped(key, 0, 1, 0); }

// Update calls this every frame, so SetActive is reached only on a real change; an unset reference
// is skipped.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* go = object.Get(); go && go->activeSelf() != shown) go->SetActive(shown);
}

void SetSeconds(const engine::Ref<engine::ui::Text>& label, float seconds) {
  engine::ui::Text* text = label.Get();
  if (!text) return;
  // Truncated towards zero, as the badge counts: 4.99 s left reads 4.
  const std::string value = std::to_string(static_cast<int>(seconds));
  if (text->text != value) text->text = value;
}

}  // namespace

void GameManager::Reflect(engine::Reflector& r) {
  r.Field("AdsTimeInSec", AdsTimeInSec, engine::Limits{0.001, 1e6});
  r.Field("TempAdsTimeInSec", TempAdsTimeInSec);
  r.Field("AdTextImage", AdTextImage);
  r.Field("AdText", AdText);
  r.Field("adIsLoading", adIsLoading);
}

void GameManager::Awake() {
  TempAdsTimeInSec = AdsTimeInSec;
  if (StoredFlag(GlobalData::kFirstAdToPlayKey) == 0) TempAdsTimeInSec = kFirstAdSeconds;
}

void GameManager::Start() {
  if (HomeScreen* ads = HomeScreen::instance.get()) ads->ToggleBannerVisibility();
}

void GameManager::Update() {
  if (GlobalData::currentStepNumber <= kAdsAfterStep) return;
  // The first frame past the step only stores this flag; the countdown starts on the next frame.
  if (StoredFlag(GlobalData::kFirstAdKey) == 0) {
    GlobalData::SetInt(GlobalData::kFirstAdKey, 1);
    return;
  }
  TempAdsTimeInSec -= world()->time().deltaTime;

  if (StoredFlag(GlobalData::kFirstAdToPlayKey) == 1) {
    // With an interval of 60, the badge appears 55 s in and adIsLoading 58 s in. The restart at
    // zero puts the time back above 5, so the next frame hides both.
    if (TempAdsTimeInSec <= kBadgeSeconds) {
      Show(AdTextImage, true);
      SetSeconds(AdText, TempAdsTimeInSec);
      if (TempAdsTimeInSec <= kLoadingSeconds) Show(adIsLoading, true);
    } else {
      Show(AdTextImage, false);
      Show(adIsLoading, false);
    }
    if (TempAdsTimeInSec <= 0.0f) {
      TempAdsTimeInSec = AdsTimeInSec;
      if (HomeScreen* ads = HomeScreen::instance.get()) ads->ShowInterstitial();
    }
    return;
  }

  // The first interstitial of the install.
  Show(AdTextImage, true);
  SetSeconds(AdText, TempAdsTimeInSec);
  if (TempAdsTimeInSec <= kLoadingSeconds) Show(adIsLoading, true);
  if (TempAdsTimeInSec <= 0.0f) {
    // Stored here as well as in ShowInterstitial, so the first-ad branch ends even when no
    // HomeScreen exists.
    GlobalData::SetInt(GlobalData::kFirstAdToPlayKey, 1);
    if (HomeScreen* ads = HomeScreen::instance.get()) ads->ShowInterstitial();
    Show(adIsLoading, false);
    Show(AdTextImage, false);
    TempAdsTimeInSec = AdsTimeInSec;
  }
}

void GameManager::AdsScene() {
  if (engine::World* w = world()) w->LoadScene(kAdsSceneBuildIndex);
}
