#pragma once
// Every sound effect and the background music play by name through the one sound manager:
//
//   SingletonLocal<SoundManager>::Instance()->Play("Pick");
//
// Start-up (Awake): the manager becomes the shared instance, fills its Settings' list from
// the world's sound table when the asset lists no sounds (SoundSettings.h), and builds one
// source per sound, in order: an object named after the sound under the manager's object,
// the clip (one of audioClips drawn once here when playRandomClip is set, else audioClip),
// volume, pitch, loop and the mixer group of its type. Sounds marked playOnAwake start at
// once, whatever the player's settings. One physics step later the asset's levels are
// applied (SetVolume); until then the mixer plays at the levels it already had.
//
// Requests are gated by the player's stored settings, read at every request (1 = on):
// "Sound" for every name but "BG", "Music" for "BG" (the background music). So switching
// Sound off leaves effects already playing alone, and the settings screen stops "BG" itself
// when Music goes off. A name the Settings do not hold writes the warning
// "Sound: <name> not found!" and does nothing.
//
// The world's audio (engine::Audio) plays the sources; the manager that is the shared
// instance builds and owns them while it lives (a second manager in the scene builds
// nothing) and stops them when it goes. Main loop only.
#include <glm/vec3.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "game/core/LiveAsset.h"
#include "game/core/Singletons.h"
#include "game/services/SoundSettings.h"

// A group of the mixer: its path ("SFX", "UI", "Music") and the group itself.
struct AudioMixerGroup {
  const char* name = nullptr;  // null when the mixer has no group at that path
  SoundType group = SoundType::SFX;
  explicit operator bool() const { return name != nullptr; }
};

class SoundManager final : public SingletonLocal<SoundManager> {
  ENGINE_COMPONENT(SoundManager)

 public:
  // The asset; the manager plays from a working copy of it (mute and the list change at
  // run time). A manager given none plays the world's sound table at full levels.
  LiveAsset<SoundSettings> Settings;

  void Reflect(engine::Reflector& r) override { r.Field("Settings", Settings.source); }
  void Awake() override;
  void OnDestroy() override;

  // ---- by name -----------------------------------------------------------------------------
  // "BG" plays when Music is 1 and it is not playing already; any other name plays when
  // Sound is 1, from the start (a playing sound restarts).
  void Play(std::string_view nameOfSound);
  // The same gates, but a sound that is playing is never restarted.
  void PlayOnce(std::string_view nameOfSound);
  // Stops the sound if it plays; not gated.
  void Stop(std::string_view nameOfSound);
  // Moves the sound's source object to `position` (world) and plays it from the start; not
  // gated. Not called by the game.
  void Play(std::string_view nameOfSound, const glm::vec3& position);

  // ---- the mixer ---------------------------------------------------------------------------
  // Each level that is not -1 sets its exposed parameter ("volume" for master, "sfx", "ui",
  // "music") to value x 80 - 80 dB; -1 leaves that one as it is.
  void SetVolume(float master, float sfx, float ui, float music);
  // Keeps the flag in the Settings and sets "volume" to -80 dB, or back to the Settings'
  // masterVolume. Not called by the game.
  void SetMute(bool value);
  // "Music" for Music, "UI" for UI, "SFX" for any other value.
  AudioMixerGroup SourceOutputAudioMixerGroup(SoundType type) const;

  // ---- the table (not called by the game) ---------------------------------------------------
  // Builds a source for `sound` as start-up does and appends it to the Settings.
  void Register(Sound sound);
  // A new entry over an existing source: name and type from the arguments, clip,
  // playOnAwake and loop from the source, which is set to volume 1 and routed to the type's
  // group (so an entry it already served plays through that group too).
  void Register(std::string_view soundName, SoundSource source, SoundType type);
  // Removes the first entry with that name; its source stays where it is.
  void Unregister(std::string_view soundName);

  // A source outside the table, on a new child of `parent` named `objectName`, holding the
  // table clip labelled `clip` and routed to `type`'s group (SFX when none is given). For
  // SoundExtensions. Empty, with an error line, for a clip the table does not have.
  SoundSource AddSource(engine::GameObject& parent, std::string_view objectName, std::string_view clip,
                        std::optional<SoundType> type, float volume = 1.0f, float pitch = 1.0f, bool loop = false);

  // A source is one voice of the world's table, so every source made after start-up builds
  // the table again: one-shot sounds in flight stop there, looping ones start over.
  size_t sourceCount() const { return slots_.size(); }

 private:
  engine::Audio* audio() const;
  Sound* FindOrWarn(std::string_view nameOfSound);
  engine::Routine ApplyLevelsAfterFixedStep();
  // The table entry for `sound` with its clip candidates; false (with an error line) when
  // none of its clips is in the table.
  bool MakeDef(const Sound& sound, engine::SoundDef& def) const;
  // What an existing source plays now, as a table entry that keeps it: its one chosen clip
  // (so nothing is drawn again), its live levels, no start on building.
  engine::SoundDef KeptDef(int slot) const;
  // Installs `defs` as the world's table (slot i = defs[i]); sources other than `fresh` that
  // were looping go on from the start.
  void Rebuild(std::vector<engine::SoundDef> defs, int fresh);
  void Install(std::vector<engine::SoundDef> defs);

  struct Slot {
    SoundSource source;
    bool playOnAwake = false;  // as built; the table entry keeps it only until the next rebuild
  };
  bool owner_ = false;       // built the world's sources and owns them
  std::vector<Slot> slots_;  // index = the source's id in the world's table
};

// Sources on objects of their own, for code that wants a sound outside the table. The game
// does not call these. Each goes through the shared sound manager (made when there is none).
struct SoundExtensions {
  // A new child of `parent` named after the sound, carrying a source built from it.
  static SoundSource AddAudioSource(engine::GameObject& parent, const Sound& sound);
  // A new child of `parent` named after the clip, carrying a source for it, routed to
  // `type`'s group (SFX when none is given).
  static SoundSource AddAudioSource(engine::GameObject& parent, std::string_view clip,
                                    std::optional<SoundType> type = std::nullopt);
  // The same, playing at once.
  static SoundSource PlayClip(engine::GameObject& parent, std::string_view clip,
                              std::optional<SoundType> type = std::nullopt);
  // The same, and the object is destroyed once the clip has had its length.
  static void PlayOnShot(engine::GameObject& parent, std::string_view clip,
                         std::optional<SoundType> type = std::nullopt);
};
