#pragma once
// A world with the Audio module on the silent backend and a small table whose clips have
// lengths in whole 1/60 s frames, stepped like the headless runner (1/60 s a frame).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/scene/World.h"

namespace engine::audio_test {

constexpr double kFrame = 1.0 / 60.0;

// 8000 Hz keeps rendering cheap; every tone is a plain sine.
// clang-format off
#define TONE(freq, seconds) "{\"kind\": \"tone\", \"freq\": " #freq ", \"seconds\": " #seconds "}"

inline const char* kSmallTable = R"({"sampleRate": 8000, "sounds": [
  {"name": "Blip", "type": "SFX", "clip": )" TONE(440, 0.1) R"(},
  {"name": "Tick", "type": "UI", "volume": 0.5, "clip": )" TONE(880, 0.05) R"(},
  {"name": "Theme", "type": "Music", "loop": true, "clip": )" TONE(220, 0.5) R"(},
  {"name": "Long", "type": "SFX", "clip": )" TONE(330, 0.25) R"(},
  {"name": "Slow", "type": "SFX", "pitch": 0.5, "clip": )" TONE(440, 0.1) R"(},
  {"name": "Coins", "type": "SFX", "clips": [)"
      TONE(500, 0.05) "," TONE(600, 0.05) "," TONE(700, 0.05) "," TONE(800, 0.05) R"(]},
  {"name": "Steps", "type": "SFX", "pick": "eachPlay", "clips": [)"
      TONE(100, 0.05) "," TONE(150, 0.05) "," TONE(200, 0.05) R"(]}
]})";
// clang-format on

class AudioTest : public ::testing::Test {
 protected:
  explicit AudioTest(uint64_t seed = 7) : world(WorldConfig{seed}) {}

  void SetUp() override { LoadTable(kSmallTable); }

  void LoadTable(const char* text) {
    std::string error;
    ASSERT_TRUE(audio->LoadTableFromText(text, "test-sounds.json", error)) << error;
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.Step(kFrame);
  }
  uint64_t frame() const { return world.time().frameCount; }
  SilentAudioBackend& silent() { return *audio->silentBackend(); }

  World world;
  Audio* audio = world.AddModule(std::make_unique<Audio>(world));
};

}  // namespace engine::audio_test
