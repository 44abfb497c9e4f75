#pragma once
// What the simulated ad network puts on screen: the full-screen ad (its kind, a countdown to
// its end, a close button that skips a rewarded ad while it still counts down, and a tap on
// the ad itself), the top banner and the medium rectangle. Content gives the look (a canvas
// over everything the game draws); this component only shows, hides and labels it from the
// world's AdNetwork each frame, and a world without a network never shows it.
//
//   {"type": "AdPanel", "fullScreen": "FullScreenAd", "title": "FullScreenAd/Title",
//    "countdown": "FullScreenAd/Countdown", "closeLabel": "FullScreenAd/Close/Label",
//    "banner": "Banner", "mrec": "MRec"}
//
// Buttons call its operations "Close" and "Click" by name. The full-screen panel takes every
// touch while it is up, so the shop under it cannot be steered by the finger.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine::ui {
class Text;
}

namespace engine {

class AdPanel final : public Behaviour {
  ENGINE_COMPONENT(AdPanel)

 public:
  Ref<GameObject> fullScreen;
  Ref<ui::Text> title;
  Ref<ui::Text> countdown;
  Ref<ui::Text> closeLabel;
  Ref<GameObject> banner;
  Ref<GameObject> mrec;

  void Reflect(Reflector& r) override;
  void LateUpdate() override;

  // The close button: ends the ad on screen (a rewarded ad closed before its end pays nothing).
  void Close();
  // A tap on the ad.
  void Click();

 private:
  std::string lastCountdown_;
};

}  // namespace engine
