#pragma once
// The game's haptics front. The four feedbacks the gameplay asks for (a pick-up, the
// settings switch, a cash note, a payment step) play only while the stored "Vibration"
// setting (GlobalData::Vibration) is 1, as the haptics service's preset of that type, with
// no plain-vibration fallback, rumbling game controllers, on the default controller.
//
// One instance in the scene, reached through the instance registry. The haptics service is
// the world's (engine::PlatformServices); in a world without one every operation does
// nothing.
#include "engine/platform/Haptics.h"
#include "engine/scene/Component.h"

class VibrationExample final : public engine::Behaviour {
  ENGINE_COMPONENT(VibrationExample)

 public:
  void Start() override;  // initialises the haptics service

  // ---- used by the game (all gated by "Vibration" == 1) -------------------------------
  void VibrateSelection();  // selection
  void VibrateSuccess();    // success
  void VibrateSoft();       // soft impact
  void VibrateLight();      // light impact

  // ---- carried, not called by the game ------------------------------------------------
  void TapVibrate();        // the device's default vibration, mobile only, whatever the setting
  void TapPopVibrate();     // 50 ms while Vibration is on, mobile only
  void TapPeekVibrate();    // 100 ms while Vibration is on, mobile only
  void TapNopeVibrate();    // the short refusal pattern, whatever the setting
  void TapCancelVibrate();  // cancels a running vibration
  void TapVibrateCustom() {}
  void TapVibratePattern() {}
  void VibrateContinuous() {}

  // The stored setting as the operations read it: on only when exactly 1.
  bool vibrationOn() const;

 private:
  engine::Haptics* haptics() const;
  void Preset(engine::HapticPreset preset);
};

// The selection tick of the registry's haptics front, for stations that move items one by one;
// nothing when the scene has no registry or no front.
void VibrateSelectionOfRegistry();
