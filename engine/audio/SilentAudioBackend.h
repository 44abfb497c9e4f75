#pragma once
// The backend with no device: voices run on a clock fed by Advance (real seconds, so a
// time scale of 0 does not hold a sound), and every play is recorded, for tests and for
// headless runs that want to know what would have been heard.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

enum class VoiceEnd {
  Playing,    // still sounding (or looping)
  Stopped,    // Stop was asked for
  Ended,      // the clip ran out
  Restarted,  // played again before it ended
  Dropped,    // a new table (Prepare) or the backend went away
};

struct PlayRecord {
  uint64_t serial = 0;  // counts every play since the backend was made, from 0
  int voice = 0;
  std::string sound;
  int clipIndex = 0;   // in the table's clip list
  int clipChoice = 0;  // among the sound's clips
  SoundType group = SoundType::SFX;
  float gain = 1.0f;    // linear, at the start
  float gainDb = 0.0f;  // decibels, at the start
  float pitch = 1.0f;
  bool loop = false;
  uint64_t startFrame = 0;
  uint64_t stopFrame = 0;  // valid once `end` is not Playing
  VoiceEnd end = VoiceEnd::Playing;
};

class SilentAudioBackend final : public AudioBackend {
 public:
  // Keeps the last `recordLimit` plays (older ones are forgotten in blocks), so a long
  // headless run stays bounded.
  explicit SilentAudioBackend(size_t recordLimit = 4096);

  std::string_view name() const override { return "silent"; }
  void Prepare(const std::vector<AudioClip>& clips, int voiceCount) override;
  void Play(const VoiceStart& start) override;
  void Stop(int voice, uint64_t frame) override;
  bool IsPlaying(int voice) const override;
  void SetGain(int voice, float gain, float gainDb) override;
  void SetPaused(bool paused) override { paused_ = paused; }
  void Advance(double realSeconds, uint64_t frame) override;

  // ---- what was played -------------------------------------------------------------------
  const std::vector<PlayRecord>& records() const { return records_; }
  // Plays of one sound among the kept records, oldest first.
  std::vector<const PlayRecord*> PlaysOf(std::string_view sound) const;
  size_t PlayCount(std::string_view sound) const;
  // The newest record of a sound, or null.
  const PlayRecord* Last(std::string_view sound) const;
  void ClearRecords();

  bool paused() const { return paused_; }
  double clock() const { return clock_; }  // seconds of unpaused playback time
  // The level a voice plays at now (after SetGain), linear and in decibels.
  float voiceGain(int voice) const;
  float voiceGainDb(int voice) const;

 private:
  struct Voice {
    bool playing = false;
    double endsAt = 0.0;  // on clock_; loops never end
    uint64_t serial = 0;
    float gain = 0.0f, gainDb = -80.0f;
  };
  PlayRecord* RecordOf(const Voice& v);
  void End(Voice& v, VoiceEnd why, uint64_t frame);

  size_t recordLimit_;
  std::vector<PlayRecord> records_;
  uint64_t firstSerial_ = 0;  // serial of records_[0]
  uint64_t nextSerial_ = 0;
  std::vector<Voice> voices_;
  double clock_ = 0.0;
  uint64_t frame_ = 0;
  bool paused_ = false;
};

}  // namespace engine
