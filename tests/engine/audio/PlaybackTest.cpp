// Sources through the silent backend: what each play records, restarts against play-once,
// clip ends in frames, loops, pause, missing names and backend swaps.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/audio/AudioFixture.h"

namespace engine::audio_test {
namespace {

TEST_F(AudioTest, PlayRecordsTheSourceAndItsClipEndsOnItsFrame) {
  Frames(3);
  ASSERT_TRUE(audio->Play("Blip"));
  const PlayRecord* r = silent().Last("Blip");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->startFrame, 3u);
  EXPECT_EQ(r->group, SoundType::SFX);
  EXPECT_EQ(r->clipChoice, 0);
  EXPECT_EQ(r->clipIndex, audio->sound(audio->Find("Blip"))->clips[0]);
  EXPECT_FLOAT_EQ(r->gain, 1.0f);
  EXPECT_FLOAT_EQ(r->gainDb, 0.0f);
  EXPECT_FLOAT_EQ(r->pitch, 1.0f);
  EXPECT_FALSE(r->loop);
  EXPECT_TRUE(audio->IsPlaying("Blip"));

  // 0.1 s is six frames: still playing after five, over at the sixth.
  Frames(5);
  EXPECT_TRUE(audio->IsPlaying("Blip"));
  Frames(1);
  EXPECT_FALSE(audio->IsPlaying("Blip"));
  EXPECT_EQ(r->end, VoiceEnd::Ended);
  EXPECT_EQ(r->stopFrame, 9u);
}

TEST_F(AudioTest, ClipLengthInFramesFollowsPitchAndIgnoresTheTimeScale) {
  struct Case {
    const char* sound;
    float pitch;  // set on the source before playing; 0 keeps the table's
    float timeScale;
    uint64_t frames;  // from start to end
  } cases[] = {
      {"Blip", 0, 1, 6},   // 0.1 s
      {"Slow", 0, 1, 12},  // 0.1 s at the table's pitch 0.5
      {"Blip", 2, 1, 3},   // twice as fast
      {"Long", 0, 1, 15},  // 0.25 s
      {"Blip", 0, 0, 6},   // real time: a frozen game still hears its sounds end
      {"Blip", 0, 4, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sound) + " pitch " + std::to_string(c.pitch) + " scale " + std::to_string(c.timeScale));
    SoundId id = audio->Find(c.sound);
    if (c.pitch > 0) audio->SetPitch(id, c.pitch);
    world.SetTimeScale(c.timeScale);
    audio->Play(id);
    const uint64_t start = frame();
    while (audio->IsPlaying(id) && frame() < start + 100) Frames(1);
    const PlayRecord* r = silent().Last(c.sound);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->end, VoiceEnd::Ended);
    EXPECT_EQ(r->stopFrame - r->startFrame, c.frames);
    if (c.pitch > 0) {
      EXPECT_FLOAT_EQ(r->pitch, c.pitch);
    }
    audio->BuildSources();  // back to the table's pitch
  }
}

TEST_F(AudioTest, PlayRestartsAPlayingSourcePlayOnceLeavesItAlone) {
  audio->Play("Long");
  Frames(5);
  audio->PlayOnce("Long");  // playing: nothing happens
  EXPECT_EQ(silent().PlayCount("Long"), 1u);
  audio->Play("Long");  // restarts from the beginning
  ASSERT_EQ(silent().PlayCount("Long"), 2u);
  auto plays = silent().PlaysOf("Long");
  EXPECT_EQ(plays[0]->end, VoiceEnd::Restarted);
  EXPECT_EQ(plays[0]->stopFrame, 5u);
  // The restarted clip runs its full 15 frames from the restart.
  Frames(14);
  EXPECT_TRUE(audio->IsPlaying("Long"));
  Frames(1);
  EXPECT_FALSE(audio->IsPlaying("Long"));
  EXPECT_EQ(plays[1]->stopFrame, 20u);
}

TEST_F(AudioTest, PlayOnceEveryTenthOfASecondPlaysAgainOnlyAfterTheEnd) {
  // A 0.25 s sound asked for every 6 frames (0.1 s) for a second.
  std::vector<uint64_t> starts;
  for (int f = 0; f < 60; ++f) {
    if (f % 6 == 0) audio->PlayOnce("Long");
    Frames(1);
  }
  for (const PlayRecord* r : silent().PlaysOf("Long")) starts.push_back(r->startFrame);
  // Ends at frame 15 (started at 0); the next request at frame 18; that one ends at 33,
  // the next request is at 36, then 54.
  EXPECT_EQ(starts, (std::vector<uint64_t>{0, 18, 36, 54}));
}

TEST_F(AudioTest, LoopingSourcePlaysUntilStoppedAndLoopIsReadAtPlay) {
  audio->Play("Theme");
  Frames(600);  // ten seconds of a 0.5 s clip
  EXPECT_TRUE(audio->IsPlaying("Theme"));
  EXPECT_TRUE(silent().Last("Theme")->loop);
  EXPECT_TRUE(audio->Stop("Theme"));
  EXPECT_FALSE(audio->IsPlaying("Theme"));
  EXPECT_EQ(silent().Last("Theme")->end, VoiceEnd::Stopped);
  EXPECT_EQ(silent().Last("Theme")->stopFrame, 600u);

  // A one-shot made to loop loops from its next play on.
  SoundId blip = audio->Find("Blip");
  audio->Play(blip);
  audio->SetLoop(blip, true);
  Frames(10);
  EXPECT_FALSE(audio->IsPlaying(blip));
  audio->Play(blip);
  Frames(60);
  EXPECT_TRUE(audio->IsPlaying(blip));
  EXPECT_TRUE(silent().Last("Blip")->loop);
}

TEST_F(AudioTest, ApplicationPauseHoldsEveryVoiceAndResumeGoesOn) {
  audio->Play("Long");  // 15 frames
  audio->Play("Theme");
  Frames(5);
  world.SetApplicationPaused(true);
  EXPECT_TRUE(audio->paused());
  EXPECT_TRUE(silent().paused());
  Frames(100);  // held: neither ends, a paused voice still counts as playing
  EXPECT_TRUE(audio->IsPlaying("Long"));
  EXPECT_TRUE(audio->IsPlaying("Theme"));
  audio->Play("Blip");  // asked for while paused: starts held
  Frames(20);
  EXPECT_TRUE(audio->IsPlaying("Blip"));

  world.SetApplicationPaused(false);
  EXPECT_FALSE(silent().paused());
  Frames(9);
  EXPECT_TRUE(audio->IsPlaying("Long"));
  Frames(1);  // the ten frames it had left
  EXPECT_FALSE(audio->IsPlaying("Long"));
  EXPECT_FALSE(audio->IsPlaying("Blip"));  // six frames after resume
  EXPECT_TRUE(audio->IsPlaying("Theme"));

  // The module's own Pause/Resume (for a front end) does the same.
  audio->Play("Blip");
  audio->Pause();
  Frames(30);
  EXPECT_TRUE(audio->IsPlaying("Blip"));
  audio->Resume();
  Frames(6);
  EXPECT_FALSE(audio->IsPlaying("Blip"));
}

TEST_F(AudioTest, MissingNameWarnsOncePerCallAndPlaysNothing) {
  LogCapture log;
  EXPECT_FALSE(audio->Play("Nope"));
  EXPECT_FALSE(audio->PlayOnce("Nope"));
  EXPECT_FALSE(audio->Stop("Nope"));
  EXPECT_FALSE(audio->Play("blip"));       // names compare exactly
  EXPECT_FALSE(audio->IsPlaying("Nope"));  // a question: no warning
  EXPECT_EQ(log.Count("Sound: Nope not found!"), 3u);
  EXPECT_EQ(log.Count("Sound: blip not found!"), 1u);
  ASSERT_EQ(log.lines().size(), 4u);
  EXPECT_EQ(log.lines()[0].text, "Sound: Nope not found!");
  EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
  EXPECT_TRUE(silent().records().empty());
  // Ids of missing names are empty and do nothing.
  SoundId none = audio->Find("Nope");
  EXPECT_FALSE(none);
  audio->Play(none);
  EXPECT_FALSE(audio->IsPlaying(none));
  EXPECT_TRUE(silent().records().empty());
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenTheSourcesAreBuilt) {
  LoadTable(R"({"sampleRate": 8000, "sounds": [
    {"name": "Quiet", "type": "SFX", "clip": )" TONE(300, 0.1) R"(},
    {"name": "Hum", "type": "Music", "loop": true, "playOnAwake": true, "clip": )" TONE(110, 0.2) R"(}]})");
  EXPECT_TRUE(audio->IsPlaying("Hum"));
  EXPECT_FALSE(audio->IsPlaying("Quiet"));
  EXPECT_EQ(silent().PlayCount("Hum"), 1u);
  // Built again (a game's sound manager starting): stopped, then started afresh.
  audio->BuildSources();
  EXPECT_EQ(silent().PlayCount("Hum"), 2u);
  EXPECT_EQ(silent().PlaysOf("Hum")[0]->end, VoiceEnd::Stopped);
}

TEST_F(AudioTest, NewTableDropsWhatPlaysAndAFailedLoadKeepsTheOldOne) {
  audio->Play("Theme");
  std::string error;
  EXPECT_FALSE(audio->LoadTableFromText("{\"sounds\": 3}", "bad.json", error));
  EXPECT_NE(error.find("bad.json: /sounds: "), std::string::npos) << error;
  EXPECT_TRUE(audio->IsPlaying("Theme"));
  EXPECT_EQ(audio->soundCount(), 7u);

  LoadTable(R"({"sampleRate": 8000, "sounds": [{"name": "Only", "type": "UI", "clip": )" TONE(300, 0.1) R"(}]})");
  EXPECT_EQ(audio->soundCount(), 1u);
  EXPECT_FALSE(audio->Find("Theme"));
  EXPECT_EQ(silent().Last("Theme")->end, VoiceEnd::Stopped);
  EXPECT_TRUE(audio->Play("Only"));
}

TEST_F(AudioTest, SwappedBackendKeepsLoopsAndDropsOneShots) {
  audio->Play("Theme");
  audio->Play("Long");
  Frames(2);
  auto next = std::make_unique<SilentAudioBackend>();
  SilentAudioBackend* fresh = next.get();
  audio->SetBackend(std::move(next));
  EXPECT_EQ(audio->silentBackend(), fresh);
  EXPECT_TRUE(audio->IsPlaying("Theme"));
  EXPECT_FALSE(audio->IsPlaying("Long"));
  ASSERT_EQ(fresh->records().size(), 1u);
  EXPECT_EQ(fresh->records()[0].sound, "Theme");
  EXPECT_EQ(fresh->records()[0].startFrame, 2u);

  // A swap while paused keeps the new backend paused.
  audio->Pause();
  audio->SetBackend(nullptr);
  EXPECT_TRUE(audio->silentBackend()->paused());
}

TEST_F(AudioTest, NoDeviceIsSaidOnceAndTheGameRunsSilent) {
  LogCapture log;
  audio->RunSilent("dsp: no such audio device");
  audio->RunSilent("again");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "Audio: no audio device (dsp: no such audio device); the game runs silent");
  EXPECT_TRUE(audio->Play("Blip"));
  EXPECT_EQ(audio->backend().name(), "silent");
}

TEST_F(AudioTest, RecordsStayBoundedOnLongRuns) {
  auto small = std::make_unique<SilentAudioBackend>(8);
  SilentAudioBackend* backend = small.get();
  audio->SetBackend(std::move(small));
  for (int i = 0; i < 50; ++i) {
    audio->Play("Blip");
    Frames(1);
  }
  EXPECT_LE(backend->records().size(), 8u);
  EXPECT_EQ(backend->records().back().serial, 49u);
  EXPECT_EQ(backend->records().back().startFrame, 49u);
  // The newest play still ends with its record filled in.
  Frames(6);
  EXPECT_EQ(backend->records().back().end, VoiceEnd::Ended);
}

}  // namespace
}  // namespace engine::audio_test
