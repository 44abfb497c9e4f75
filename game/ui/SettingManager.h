#pragma once
// The settings panel's Sound, Music and Vibration switches. Each switch is a pair of
// buttons of which exactly one is shown: the "On" one while the setting is on. The stored
// values are what the sound manager and the haptics read before every request, so a switch
// takes effect at the next sound or vibration (music also stops or starts at once).
//
// On start the first run turns all three settings on (the "Setting" marker); then the
// Sound and Vibration switches are applied from the store. The Music switch is only
// redrawn from the store at load: the background music itself is the interface's to start
// (UIManager.DelayMusic), so loading the settings neither starts nor stops it.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class SettingManager : public engine::Behaviour {
  ENGINE_COMPONENT(SettingManager)

 public:
  engine::Ref<engine::GameObject> MusicOn;
  engine::Ref<engine::GameObject> MusicOff;
  engine::Ref<engine::GameObject> SoundOn;
  engine::Ref<engine::GameObject> SoundOff;
  engine::Ref<engine::GameObject> VibrationOn;
  engine::Ref<engine::GameObject> VibrationOff;

  void Reflect(engine::Reflector& r) override;
  void Start() override;

  void LoadSettingInfo();
  void ToggleSound(bool status);
  void ToggleMusic(bool status);      // on: "BG" plays (not restarted if playing); off: "BG" stops
  void ToggleVibration(bool status);  // on: one success haptic
  void PlayClickSound();              // "ButtonClick", while Sound is on
  void OnClickSettingBack();
};
