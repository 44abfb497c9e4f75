/*
 * Turns the game's named feedbacks into calls on the world's haptics service. Each operation looks
 * the service up again through haptics() and does nothing when that gives null, so no pointer is
 * kept between calls. The preset feedbacks share Preset, which tests the stored setting first,
 * while the Tap operations call the service directly, each under its own conditions.
 */
#include "game/services/VibrationExample.h"

#include "engine/platform/PlatformServices.h"
#include "game/core/GlobalData.h"
#include "game/core/InstanceManager.h"

namespace {

constexpr int kPopMs = 50;
constexpr int kPeekMs = 100;

}  // namespace

engine::Haptics* VibrationExample::haptics() const {
  engine::PlatformServices* services = engine::PlatformServices::Of(world());
  return services ? &services->haptics() : nullptr;
}

bool VibrationExample::vibrationOn() const { return GlobalData::Vibration == 1; }

void VibrationExample::Start() {
  if (engine::Haptics* h = haptics()) h->Initialise();
}

// A stored setting of 0 or 2 returns here, before the service is looked up, since vibrationOn
// accepts only 1.
void VibrationExample::Preset(engine::HapticPreset preset) {
  if (!vibrationOn()) return;
  engine::Haptics* h = haptics();
  if (!h) return;
  engine::HapticOptions options;
  options.fallbackToVibration = false;
  options.rumbleControllers = true;
  options.controller = -1;
  h->PlayPreset(preset, options);
}

void VibrationExample::VibrateSelection() { Preset(engine::HapticPreset::Selection); }
void VibrationExample::VibrateSuccess() { Preset(engine::HapticPreset::Success); }
void VibrationExample::VibrateSoft() { Preset(engine::HapticPreset::SoftImpact); }
void VibrationExample::VibrateLight() { Preset(engine::HapticPreset::LightImpact); }

void VibrationExample::TapVibrate() {
  engine::Haptics* h = haptics();
  if (h && h->mobile()) h->VibrateDefault();
}

void VibrationExample::TapPopVibrate() {
  engine::Haptics* h = haptics();
  if (h && h->mobile() && vibrationOn()) h->Vibrate(kPopMs);
}

void VibrationExample::TapPeekVibrate() {
  engine::Haptics* h = haptics();
  if (h && h->mobile() && vibrationOn()) h->Vibrate(kPeekMs);
}

void VibrationExample::TapNopeVibrate() {
  if (engine::Haptics* h = haptics()) h->VibrateRefusal();
}

void VibrationExample::TapCancelVibrate() {
  if (engine::Haptics* h = haptics()) h->Cancel();
}

// The setting is not tested here: VibrateSelection reaches Preset, which does it, so stations can
// call this for each item moved.
void VibrateSelectionOfRegistry() {
  if (InstanceManager* registry = InstanceManager::instance.get())
    if (VibrationExample* haptics = registry->vibrationManager.Get()) haptics->VibrateSelection();
}
