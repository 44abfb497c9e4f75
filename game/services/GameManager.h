#pragma once
// The interstitial cadence of the game scene. Once the stored tutorial step is above 10 an
// interstitial is asked for every `AdsTimeInSec` seconds of play (game time), with a badge
// counting down its last 5 seconds (`AdTextImage`, `AdText` reading the whole seconds left)
// and the "ad is loading" object for its last 2. The first interstitial of an install
// ("FirstAdToPlay" still 0) comes 5 s after the step passes 10, with the badge shown all
// along; a restarted game waits a full interval first. An interstitial that is not ready
// when its time comes is skipped, and the next waits a full interval.
//
// On start it toggles the ad component's banner (shown at the first start of the scene).
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine::ui {
class Text;
}

class GameManager final : public engine::Behaviour {
  ENGINE_COMPONENT(GameManager)

 public:
  float AdsTimeInSec = 60.0f;                   // seconds between interstitials [Limit: > 0]
  float TempAdsTimeInSec = 0.0f;                // seconds left to the next one
  engine::Ref<engine::GameObject> AdTextImage;  // the countdown badge
  engine::Ref<engine::ui::Text> AdText;         // its label
  engine::Ref<engine::GameObject> adIsLoading;  // shown for the last 2 s

  static constexpr float kFirstAdSeconds = 5.0f;
  static constexpr float kBadgeSeconds = 5.0f;
  static constexpr float kLoadingSeconds = 2.0f;
  static constexpr int kAdsAfterStep = 10;
  static constexpr int kAdsSceneBuildIndex = 3;

  void Reflect(engine::Reflector& r) override;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Bound in the scene: loads the scene of build index 3.
  void AdsScene();
};
