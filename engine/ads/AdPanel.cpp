/*
 * Copies the state of the world's ad network onto scene objects once a frame and passes button
 * presses back to it. LateUpdate pulls everything it shows from the network, so nothing about the
 * ad is kept here between frames. Close and Click touch only the network; the objects on screen
 * follow at the next LateUpdate.
 */
#include "engine/ads/AdPanel.h"

#include <cmath>

#include "engine/ads/AdNetwork.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Acts only on a difference, so calling it every frame repeats no activation; an unset reference
// is skipped.
void SetShown(const Ref<GameObject>& object, bool shown) {
  if (GameObject* go = object.Get(); go && go->activeSelf() != shown) go->SetActive(shown);
}

void SetText(const Ref<ui::Text>& label, const std::string& text) {
  if (ui::Text* t = label.Get(); t && t->text != text) t->text = text;
}

const char* TitleOf(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded:
      return "Rewarded ad";
    case AdFormat::RewardedInterstitial:
      return "Rewarded interstitial ad";
    case AdFormat::AppOpen:
      return "Welcome back ad";
    default:
      return "Ad";
  }
}

}  // namespace

void AdPanel::Reflect(Reflector& r) {
  r.Field("fullScreen", fullScreen);
  r.Field("title", title);
  r.Field("countdown", countdown);
  r.Field("closeLabel", closeLabel);
  r.Field("banner", banner);
  r.Field("mrec", mrec);
}

// After the game's Update: an ad the game showed this frame is up in the frame's picture.
void AdPanel::LateUpdate() {
  const AdNetwork* network = AdNetwork::Of(world());
  const ShowingAd* ad = network ? network->showing() : nullptr;
  SetShown(fullScreen, ad != nullptr);
  SetShown(banner, network && network->bannerShown(AdFormat::Banner));
  SetShown(mrec, network && network->bannerShown(AdFormat::MRec));
  // Without an ad the labels keep their last text; the pass that shows the next ad rewrites them.
  if (!ad) return;
  SetText(title, TitleOf(ad->format));
  // Whole seconds left, rounded up, so the count reads 5 4 3 2 1 and then ends.
  const int left = static_cast<int>(std::ceil(ad->secondsLeft() - 1e-6));
  // The small subtraction absorbs rounding: 4.2 seconds left reads 5, but 4.0000001 reads 4 and
  // not 5.
  std::string count;
  if (!ad->finished)
    count = ad->rewarded() ? "Reward in " + std::to_string(left) + " s" : "Ad ends in " + std::to_string(left) + " s";
  else
    count = ad->rewarded() ? "Reward earned" : "";
  SetText(countdown, count);
  SetText(closeLabel, ad->rewarded() && !ad->finished ? "Skip (no reward)" : "Close");
}

void AdPanel::Close() {
  if (AdNetwork* network = AdNetwork::Of(world())) network->CloseAd();
}

void AdPanel::Click() {
  if (AdNetwork* network = AdNetwork::Of(world())) network->ClickAd();
}

}  // namespace engine
