#pragma once
// The sound table: every named sound the game can play, with its clips rendered to samples.
// It is content (content/sounds.json); the clips are synthesis recipes rendered once when
// the table loads, so no audio files ship.
//
//   {"sampleRate": 24000,                       8000..48000, default 22050; mono
//    "settings": {"masterVolume": 1, "sfxVolume": 1, "uiVolume": 1, "musicVolume": 1,
//                 "mute": false},               levels for the game to apply (0..1)
//    "sounds": [
//      {"name": "Coin", "type": "SFX",          type: SFX, UI or Music (the mixer group)
//       "loop": false, "playOnAwake": false, "volume": 1 (0..1), "pitch": 1 (0.1..3),
//       "clip": <recipe>                        or "clips": [<recipe>, ...] (1..16)
//       "pick": "once"}]}                       or "eachPlay": how one of several clips is chosen
//
// <recipe> is an object with a "kind" (Synth.h has what each part does):
//   {"kind": "tone", "freq": 880, "seconds": 0.1, "wave": "sine|square|triangle|saw",
//    "duty": 0.5, "vibrato": {"rate": Hz, "depth": semitones}}
//   {"kind": "sweep", "from": 300, "to": 1200, "seconds": 0.2, "curve": "linear|exp", + tone's}
//   {"kind": "noise", "seconds": 0.3, "color": "white|pink|brown", "lowpass": Hz or [from, to],
//    "highpass": Hz, "seed": 1}
//   {"kind": "silence", "seconds": 0.1}
//   {"kind": "notes", "notes": [["C5", 0.1], ["rest", 0.05], [660, 0.2]], "bpm": 120 (lengths
//    in beats when given), "wave", "duty", "vibrato"}; the envelope shapes each note
//   {"kind": "sequence", "items": [<recipe>, ...]}   one after another
//   {"kind": "mix", "items": [<recipe>, ...]}        layered
// and on every kind: "envelope": {"attack": s, "decay": s, "sustain": 0..1, "release": s},
// "gain": linear 0..8, "delay": seconds of silence before, "repeat": 1..64.
// Frequencies stay below half the sample rate; a clip lasts at most kMaxClipSeconds and the
// whole table kMaxTableSeconds.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Selects the mixer group a sound plays through. The values are the game's.
enum class SoundType : int { SFX = 0, UI = 1, Music = 2 };

// "SFX", "UI", "Music": also the names of the mixer groups.
const char* SoundTypeName(SoundType type);

// How a sound with several clips picks one.
enum class ClipPick {
  Once,      // when its source is built (Audio::BuildSources), kept for the whole run
  EachPlay,  // anew at every play
};

// Rendered audio: mono, float samples in [-1, 1].
struct AudioClip {
  std::string label;  // "Coin#1": the sound's name and the clip's index in it
  int sampleRate = 22050;
  std::vector<float> samples;

  double seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

struct SoundDef {
  std::string name;  // looked up with plain string equality; the first of a name wins
  SoundType type = SoundType::SFX;
  bool loop = false;
  bool playOnAwake = false;  // starts when the sources are built, whatever the game's settings
  float volume = 1.0f;       // [Limit: 0..1]
  float pitch = 1.0f;        // [Limit: 0.1..3]; playback speed, so a clip at 2 lasts half as long
  ClipPick pick = ClipPick::Once;
  std::vector<int> clips;  // indices into SoundTable::clips; never empty
};

// The levels the game applies to the mixer after start-up (value 0..1 each, mapped to
// decibels by Audio::VolumeToDecibels). The engine itself never applies them.
struct SoundLevels {
  float masterVolume = 1.0f;
  float sfxVolume = 1.0f;
  float uiVolume = 1.0f;
  float musicVolume = 1.0f;
  bool mute = false;
};

struct SoundTable {
  int sampleRate = 22050;        // of every clip
  std::vector<SoundDef> sounds;  // in file order
  std::vector<AudioClip> clips;  // every sound's clips, in file order
  SoundLevels settings;

  // The first sound with this name, or -1.
  int Find(std::string_view name) const;
};

// Limits a table must keep; past them the load fails rather than render minutes of audio.
inline constexpr int kMinSampleRate = 8000;
inline constexpr int kMaxSampleRate = 48000;
inline constexpr double kMaxClipSeconds = 30.0;    // one rendered clip
inline constexpr double kMaxTableSeconds = 180.0;  // all clips of a table together
inline constexpr size_t kMaxSounds = 256;
inline constexpr size_t kMaxClipsPerSound = 16;

// Reads and renders a table. On failure `error` is one line, "<file>: <JSON pointer>:
// <reason>", and `out` is untouched.
bool LoadSoundTable(const std::filesystem::path& path, SoundTable& out, std::string& error);
// The same from text; `label` stands in for the file name in errors.
bool ParseSoundTable(std::string_view text, std::string_view label, SoundTable& out, std::string& error);

}  // namespace engine
