#pragma once
// What plays the sound: a device (SDL_mixer, engine/platform/sdl/SdlAudio.h) or the silent
// backend that only records (SilentAudioBackend.h). The Audio module drives it; game code
// never calls a backend.
//
// A backend plays voices: voice i is the source of sound i of the table, so at most one
// clip sounds per named sound, and playing a voice that is still sounding restarts it.
// Everything is called on the main loop.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/audio/SoundTable.h"

namespace engine {

struct VoiceStart {
  int voice = 0;
  const AudioClip* clip = nullptr;  // one of the clips given to Prepare
  int clipIndex = 0;                // the clip's index in the backend's clip list
  std::string_view sound;           // the sound's name (valid for the call only)
  int clipChoice = 0;               // which of the sound's clips
  SoundType group = SoundType::SFX;
  float gain = 1.0f;    // linear, after the source volume, its group and the master level
  float gainDb = 0.0f;  // the same in decibels, -80 for silence
  float pitch = 1.0f;   // playback speed
  bool loop = false;
  uint64_t frame = 0;  // the world's frame count when the play was asked for
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string_view name() const = 0;
  // A new table: stops every voice, takes the clips (they outlive the next Prepare) and
  // makes room for `voiceCount` voices.
  virtual void Prepare(const std::vector<AudioClip>& clips, int voiceCount) = 0;
  // Starts a voice from the beginning of its clip.
  virtual void Play(const VoiceStart& start) = 0;
  virtual void Stop(int voice, uint64_t frame) = 0;
  // True from Play until Stop or the clip's end (never, when looping). A paused voice is
  // still playing.
  virtual bool IsPlaying(int voice) const = 0;
  // A level change (mixer parameter or source volume) reaching a voice while it plays.
  virtual void SetGain(int voice, float gain, float gainDb) = 0;
  // Everything holds where it is (application in the background) or goes on.
  virtual void SetPaused(bool paused) = 0;
  // Once a frame, with the real seconds since the last call and the frame count: a backend
  // without a device uses it as its clock.
  virtual void Advance(double realSeconds, uint64_t frame) = 0;
};

}  // namespace engine
