#pragma once
// The game screen as the game builds it: the HUD prefab from content, with the scene's sound
// manager (on the silent backend, a two-sound table), haptics that record what they play, the
// instance registry and the camera rig; stepped like the runner, 1/60 s a frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/UiQuery.h"
#include "game/ui/SettingManager.h"
#include "game/ui/UIManager.h"
#include "tests/support/GameWorld.h"

namespace hud_test {

inline constexpr double kFrame = testsupport::GameWorld::kFrame;

class RecordingHaptics final : public engine::Haptics {
 public:
  void PlayPreset(engine::HapticPreset preset, const engine::HapticOptions&) override { presets.push_back(preset); }
  void Vibrate(int) override {}
  void VibrateDefault() override {}
  void VibrateRefusal() override {}
  void Cancel() override {}
  std::vector<engine::HapticPreset> presets;
};

inline const char* kSounds = R"({"sampleRate": 8000, "sounds": [
  {"name": "BG", "type": "Music", "loop": true, "clip": {"kind": "tone", "freq": 220, "seconds": 0.5}},
  {"name": "ButtonClick", "type": "UI", "clip": {"kind": "tone", "freq": 880, "seconds": 0.05}}
]})";

inline const char* kScene = R"({"objects": [
  {"name": "Audio", "components": [{"type": "SoundManager"}]},
  {"name": "VibrationManager", "components": [{"type": "VibrationExample"}]},
  {"name": "Managers", "components": [{"type": "InstanceManager", "vibrationManager": "VibrationManager",
                                        "uIManager": "HUD"}]},
  {"prefab": "CameraRig"},
  {"prefab": "HUD"}
]})";

struct HudWorld {
  testsupport::GameWorld game{11};
  engine::World& world = game.world;
  engine::MemoryPreferenceStore& prefs = game.prefs;
  engine::Audio* audio = nullptr;
  RecordingHaptics* haptics = nullptr;
  UIManager* ui = nullptr;
  SettingManager* settings = nullptr;

  HudWorld() {
    audio = world.AddModule(std::make_unique<engine::Audio>(world));
    std::string error;
    EXPECT_TRUE(audio->LoadTableFromText(kSounds, "hud-sounds.json", error)) << error;
    auto recording = std::make_unique<RecordingHaptics>();
    haptics = recording.get();
    world.AddModule(std::make_unique<engine::PlatformServices>(engine::Settings{}, std::move(recording)));
  }

  // Wakes the scene (one frame): what the store holds before this is what the game finds.
  void Load() {
    ASSERT_TRUE(game.LoadText(kScene, "hud-scene.json")) << game.error;
    engine::GameObject* hud = world.Find("HUD");
    ASSERT_NE(hud, nullptr);
    ui = hud->GetComponent<UIManager>();
    settings = hud->GetComponent<SettingManager>();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(settings, nullptr);
  }

  void Step(int frames) { game.Step(frames); }
  void StepSeconds(double seconds) { game.StepSeconds(seconds); }

  engine::GameObject& Object(const char* path) {
    engine::GameObject* go = world.FindAny(path);
    EXPECT_NE(go, nullptr) << path;
    static engine::GameObject missing("missing");
    return go ? *go : missing;
  }
  bool Active(const char* path) { return Object(path).activeSelf(); }
  // Taps the button at `path` as a finger would; fails the test with the reason if it cannot.
  void Press(const char* path) {
    std::string error;
    EXPECT_TRUE(engine::ui::PressButton(world, path, error)) << path << ": " << error;
  }
  size_t PlaysOf(const char* sound) { return audio->silentBackend()->PlaysOf(sound).size(); }
};

}  // namespace hud_test
