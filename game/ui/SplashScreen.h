#pragma once
// The first scene's component: 2.5 s after it starts it loads the game scene (build index 1).
// The two objects stand for the platform services' start-up screens (the analytics
// connection and the ad mediation); the scene's buttons show them.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class SplashScreen : public engine::Behaviour {
  ENGINE_COMPONENT(SplashScreen)

 public:
  static constexpr float kSplashSeconds = 2.5f;  // game seconds before the game scene loads
  static constexpr int kGameSceneIndex = 1;

  engine::Ref<engine::GameObject> analyticsConnection;
  engine::Ref<engine::GameObject> mediationmanager;

  void Reflect(engine::Reflector& r) override;
  void Start() override;

  void GoToMainMenu();
  void ShowAnalyticsConnection();
  void ShowMediationManager();
};
