#pragma once
// A world with a game session over an in-memory store, the audio module on its silent
// backend with a small table, and a sound manager that woke with the Settings a test gives
// it; stepped like the headless runner, 1/60 s a frame (a physics step every 0.02 s).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/scene/World.h"
#include "game/core/GameSession.h"
#include "game/services/SoundManager.h"

namespace sound_test {

constexpr double kFrame = 1.0 / 60.0;

// Plain sines at 8000 Hz keep rendering cheap.
// clang-format off
#define SOUND_TONE(freq, seconds) "{\"kind\": \"tone\", \"freq\": " #freq ", \"seconds\": " #seconds "}"

inline const char* kTable = R"({"sampleRate": 8000, "sounds": [
  {"name": "BG", "type": "Music", "loop": true, "clip": )" SOUND_TONE(220, 0.5) R"(},
  {"name": "Pick", "type": "SFX", "clip": )" SOUND_TONE(440, 0.1) R"(},
  {"name": "ButtonClick", "type": "UI", "clip": )" SOUND_TONE(880, 0.05) R"(},
  {"name": "CashCollect", "type": "SFX", "clip": )" SOUND_TONE(660, 0.25) R"(},
  {"name": "TruckDriving", "type": "SFX", "loop": true, "volume": 0.5, "clip": )" SOUND_TONE(60, 0.5) R"(},
  {"name": "Coins", "type": "SFX", "clips": [)"
      SOUND_TONE(500, 0.05) "," SOUND_TONE(600, 0.05) "," SOUND_TONE(700, 0.05) "," SOUND_TONE(800, 0.05) R"(]}
]})";
// clang-format on

struct SoundWorld {
  struct Options {
    const char* table = kTable;
    const char* tableFile = nullptr;                       // a table file instead of the text
    std::optional<SoundSettings> settings = std::nullopt;  // none: the manager gets no asset
    engine::AssetRef<SoundSettings> asset = {};            // or the manager's asset
    uint64_t seed = 7;
    std::optional<int> sound = 1, music = 1;  // stored settings; nullopt: never written
    bool makeManager = true;
  };

  SoundWorld() : SoundWorld(Options{}) {}
  explicit SoundWorld(Options options) : world(engine::WorldConfig{options.seed}) {
    world.SetPrefs(&prefs);
    game::AttachGameSession(world);
    if (options.sound) prefs.SetInt("Sound", *options.sound);
    if (options.music) prefs.SetInt("Music", *options.music);
    audio = world.AddModule(std::make_unique<engine::Audio>(world));
    std::string error;
    const bool loaded = options.tableFile ? audio->LoadTable(options.tableFile, error)
                                          : audio->LoadTableFromText(options.table, "test-sounds.json", error);
    EXPECT_TRUE(loaded) << error;
    if (options.makeManager) manager = MakeManager("Audio", std::move(options.settings), options.asset);
  }

  // A manager on a new root object, woken with `settings` (or `asset`) already in place.
  SoundManager* MakeManager(const char* objectName, std::optional<SoundSettings> settings,
                            engine::AssetRef<SoundSettings> asset = {}) {
    engine::GameObject* object = world.CreateObject(objectName);
    object->SetActive(false);
    auto* m = object->AddComponent<SoundManager>();
    m->Settings.source = std::move(asset);
    if (settings) m->Settings.Use(std::move(*settings));
    object->SetActive(true);
    return m;
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.Step(kFrame);
  }
  engine::SilentAudioBackend& silent() { return *audio->silentBackend(); }
  bool Playing(const char* name) const { return audio->IsPlaying(name); }
  float Decibels(const char* parameter) const {
    float db = 1000.0f;
    EXPECT_TRUE(audio->GetFloat(parameter, db)) << parameter;
    return db;
  }

  engine::MemoryPreferenceStore prefs;
  engine::World world;
  engine::Audio* audio = nullptr;
  SoundManager* manager = nullptr;
};

// Settings with these levels and no sounds of their own (so the world's table is used).
inline SoundSettings Levels(float master, float sfx, float ui, float music) {
  SoundSettings s;
  s.masterVolume = master;
  s.sfxVolume = sfx;
  s.uiVolume = ui;
  s.musicVolume = music;
  return s;
}

}  // namespace sound_test
