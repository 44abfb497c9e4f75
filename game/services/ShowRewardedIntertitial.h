#pragma once
// A button's handler for the rewarded interstitial. The game never shows one (its unit is
// not configured), so show() only looks for the ad component and does nothing more.
#include "engine/scene/Component.h"

class ShowRewardedIntertitial final : public engine::Behaviour {
  ENGINE_COMPONENT(ShowRewardedIntertitial)

 public:
  void show();
};
