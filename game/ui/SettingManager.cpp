/*
 * Applies the three settings switches: each toggle writes 1 or 0 to GlobalData, carries out any
 * immediate effect and redraws its pair of buttons. Start runs LoadSettingInfo, which puts the
 * stored values back through the same path, except for music.
 */
#include "game/ui/SettingManager.h"

#include "game/core/FirstRunSeeds.h"
#include "game/core/GlobalData.h"
#include "game/core/InstanceManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationExample.h"

namespace {

// Shows the "On" button of a switch and hides the "Off" one, or the other way round.
void ShowSwitch(const engine::Ref<engine::GameObject>& on, const engine::Ref<engine::GameObject>& off, bool status) {
  if (engine::GameObject* go = on.Get()) go->SetActive(status);
  if (engine::GameObject* go = off.Get()) go->SetActive(!status);
}

}  // namespace

void SettingManager::Reflect(engine::Reflector& r) {
  r.Field("MusicOn", MusicOn);
  r.Field("MusicOff", MusicOff);
  r.Field("SoundOn", SoundOn);
  r.Field("SoundOff", SoundOff);
  r.Field("VibrationOn", VibrationOn);
  r.Field("VibrationOff", VibrationOff);
}

void SettingManager::Start() { LoadSettingInfo(); }

void SettingManager::LoadSettingInfo() {
  // Must come first: the lines below read the values it seeds on a first run.
  FirstRunSeeds::LoadSettingInfo();
  ToggleSound(GlobalData::Sound == 1);
  // Going through the toggle means that loading with vibration on also gives the success haptic.
  ToggleVibration(GlobalData::Vibration == 1);
  ShowSwitch(MusicOn, MusicOff, GlobalData::Music == 1);
}

void SettingManager::ToggleSound(bool status) {
  // Only 1 counts as on when the value is read back in LoadSettingInfo.
  GlobalData::Sound = status ? 1 : 0;
  ShowSwitch(SoundOn, SoundOff, status);
}

void SettingManager::ToggleMusic(bool status) {
  GlobalData::Music = status ? 1 : 0;
  if (SoundManager* sound = SoundManager::Instance()) {
    if (status)
      sound->Play("BG");
    else
      sound->Stop("BG");
  }
  ShowSwitch(MusicOn, MusicOff, status);
}

void SettingManager::ToggleVibration(bool status) {
  // Stored before the haptic is asked for, because the haptics read this value before each
  // request; the other way round, switching on would give no buzz.
  GlobalData::Vibration = status ? 1 : 0;
  if (status)
    if (InstanceManager* registry = InstanceManager::instance.get())
      if (VibrationExample* haptics = registry->vibrationManager.Get()) haptics->VibrateSuccess();
  ShowSwitch(VibrationOn, VibrationOff, status);
}

void SettingManager::PlayClickSound() {
  if (GlobalData::Sound == 1)
    if (SoundManager* sound = SoundManager::Instance()) sound->Play("ButtonClick");
}

void SettingManager::OnClickSettingBack() { PlayClickSound(); }
