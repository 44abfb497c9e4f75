#pragma once
// The sound table as the game keeps it: one `Sound` per name, the mixer levels the sound
// manager applies after start-up and the master mute. `SoundSettings` is a configuration
// asset (content/assets/SoundSettings.json) and an ordered list of sounds at once.
//
//   {"masterVolume": 1, "sfxVolume": 1, "uiVolume": 1, "musicVolume": 1, "mute": false,
//    "Sounds": [{"name": "Pick", "type": "SFX", "audioClip": "Pick#0", "m_volume": 0.7}]}
//
// Clips are the rendered clips of the world's sound table (content/sounds.json, held by
// engine::Audio), named by label: the table sound's name, '#', the clip's index in it.
// An asset that lists no "Sounds" stands for that table as it is: the manager fills the
// list from it when it starts, one Sound per table entry, in table order. The shipped asset
// does that, so every sound is authored once, in content/sounds.json.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflect.h"

namespace engine {
class GameObject;

template <>
struct EnumNames<SoundType> {
  static constexpr EnumEntry kEntries[] = {{"SFX", 0}, {"UI", 1}, {"Music", 2}};
};
}  // namespace engine

// Selects a sound's mixer group: SFX = 0, UI = 1, Music = 2 (the engine's own values).
using SoundType = engine::SoundType;

// The audio source built for one sound: an object named after it (a child of the sound
// manager) and the world's source that plays for it. Copies are handles to the same
// source. Empty before it is built and once its object is destroyed; an empty source does
// nothing and reads as silent. The sound manager owns the world's sources while it lives.
class SoundSource {
 public:
  SoundSource() = default;
  SoundSource(engine::GameObject* object, engine::SoundId id);

  explicit operator bool() const { return audio() != nullptr; }
  engine::GameObject* gameObject() const { return object_.Get(); }
  engine::SoundId id() const { return id_; }

  bool isPlaying() const;
  void Play();  // from the start; a playing source restarts
  void Stop();

  // What the source was built with, live: volume [0, 1], pitch [0.1, 3] (both clamped),
  // loop, the group it plays through, the label of the clip it holds ("" when empty).
  float volume() const;
  void SetVolume(float value);
  float pitch() const;
  void SetPitch(float value);
  bool loop() const;
  void SetLoop(bool value);
  SoundType outputAudioMixerGroup() const;
  std::string_view clip() const;

  friend bool operator==(const SoundSource& a, const SoundSource& b) {
    return a.object_ == b.object_ && a.id_ == b.id_;
  }

 private:
  engine::Audio* audio() const;  // the world's, while the object lives and the id is in its table

  engine::Ref<engine::GameObject> object_;
  engine::SoundId id_;
};

// One named sound.
struct Sound {
  std::string name;  // what callers pass; compared exactly
  SoundType type = SoundType::SFX;
  std::string audioClip;                // the clip, when playRandomClip is false
  std::vector<std::string> audioClips;  // candidates, when playRandomClip is true
  bool loop = false;
  bool playRandomClip = false;  // one of audioClips, drawn once when the source is built
  bool playOnAwake = false;     // starts when the source is built, whatever the player's settings
  float m_volume = 1.0f;
  float m_pitch = 1.0f;
  SoundSource source;  // built by the manager; not content

  // The source's volume, [0, 1], and pitch, [0.1, 3]: both clamped on the way in and out,
  // so a table value out of range (or not a number) plays at the nearest allowed one.
  float volume() const;
  void SetVolume(float value);
  float pitch() const;
  void SetPitch(float value);

  void Reflect(engine::Reflector& r);
  friend bool operator==(const Sound&, const Sound&) = default;
};

class SoundSettings {
 public:
  // The mixer with the groups "Music", "UI", "SFX" and the exposed levels "volume", "sfx",
  // "ui", "music": the world's audio, set by the manager when it starts (not content).
  engine::Audio* audioMixer = nullptr;
  float masterVolume = 1.0f;  // each level 0..1, applied as value x 80 - 80 dB
  float sfxVolume = 1.0f;
  float uiVolume = 1.0f;
  float musicVolume = 1.0f;
  bool mute = false;
  std::vector<Sound> Sounds;

  bool isMute() const { return mute; }

  void Reflect(engine::Reflector& r);
  // Appends each fault of the levels and the sounds' names, volumes and pitches to `error`
  // ("sfxVolume is 1.5 (a level is 0 to 1); Sounds/2: no name"); true when there is none.
  // Clips are checked against the sound table when the manager builds the sources.
  bool Validate(std::string& error) const;

  // The first sound named exactly `soundName`, or null.
  Sound* Find(std::string_view soundName);
  const Sound* Find(std::string_view soundName) const;

  // ---- the list over Sounds ---------------------------------------------------------------
  // An index outside the list writes one error line ("SoundSettings.RemoveAt: index 4 is
  // outside the 3 sounds") and changes nothing: Get gives null, the others false.
  int Count() const { return static_cast<int>(Sounds.size()); }
  // Reported as true, as the list always has, although every operation below changes it.
  bool IsReadOnly() const { return true; }
  Sound* Get(int index);
  const Sound* Get(int index) const;
  bool Set(int index, Sound sound);
  void Add(Sound sound);
  bool Insert(int index, Sound sound);    // 0 .. Count()
  int IndexOf(const Sound& sound) const;  // the first equal entry, or -1
  bool Contains(const Sound& sound) const { return IndexOf(sound) >= 0; }
  bool Remove(const Sound& sound);  // the first equal entry; false when there is none
  bool RemoveAt(int index);
  void Clear() { Sounds.clear(); }
  // Copies every sound into `array` from `arrayIndex` on; false (nothing copied) when they
  // do not fit.
  bool CopyTo(std::span<Sound> array, int arrayIndex) const;
  std::vector<Sound>::iterator begin() { return Sounds.begin(); }
  std::vector<Sound>::iterator end() { return Sounds.end(); }
  std::vector<Sound>::const_iterator begin() const { return Sounds.begin(); }
  std::vector<Sound>::const_iterator end() const { return Sounds.end(); }

  // Appends one Sound per sound of `table`, in its order, naming its clips by label.
  void AddTableSounds(const engine::SoundTable& table);

 private:
  bool InRange(const char* operation, int index, int count) const;
};
