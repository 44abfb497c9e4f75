#pragma once
// The world's audio: the sound table, one source per named sound, the mixer and the
// backend that makes it heard.
//
//   auto* audio = world.AddModule(std::make_unique<engine::Audio>(world));  // silent to start
//   audio->LoadTable(contentDir / "sounds.json", error);                      // renders the clips
//   audio->SetBackend(engine::MakeSdlAudioBackend(error));                  // desktop only
//   audio->Play("Coin");
//
// Sources: sound i of the table has source i. Building the sources (LoadTable, SetTable,
// BuildSources) sets each one's volume, pitch and loop from the table, picks its clip
// (uniformly among the sound's clips with the world's random source, once, unless the
// sound picks anew each play) and starts the sounds marked playOnAwake. A source plays one
// clip at a time: Play restarts it, PlayOnce leaves a playing source alone.
//
// Mixer: three groups, "SFX", "UI" and "Music" (SoundType 0, 1, 2), under a master level.
// Levels are decibels set through the exposed parameters "volume" (master), "sfx", "ui"
// and "music"; all start at 0 dB. A source is heard at
//   volume x gain(master) x gain(its group),   gain(dB) = 10^(dB / 20), and 0 at -80 dB,
// and the game maps its 0..1 settings to decibels with VolumeToDecibels (value x 80 - 80:
// 1 is 0 dB, 0.5 is -40 dB, 0 is -80 dB, silence).
//
// Application pause (World::SetApplicationPaused) holds every voice where it is; resume
// goes on from there. Sounds run on real time, so the time scale does not stretch them.
// Everything here is main-loop only and allocates nothing per call once the table is loaded
// (a missing name's log line aside).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoundTable.h"
#include "engine/scene/World.h"

namespace engine {

class SilentAudioBackend;

// A sound of the table by position; empty (index -1) when a name was not found.
struct SoundId {
  int index = -1;
  explicit operator bool() const { return index >= 0; }
  bool operator==(const SoundId&) const = default;
};

class Audio final : public WorldModule {
 public:
  static constexpr float kSilentDb = -80.0f;  // and below: nothing is heard
  static constexpr float kMaxDb = 20.0f;      // the loudest a mixer parameter goes

  // Starts with an empty table and the silent backend.
  explicit Audio(World& world);
  ~Audio() override;
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // ---- the table -------------------------------------------------------------------------
  // Reads and renders a table, then builds the sources. On failure `error` is one line
  // ("<file>: <JSON pointer>: <reason>") and the current table keeps playing.
  bool LoadTable(const std::filesystem::path& path, std::string& error);
  bool LoadTableFromText(std::string_view text, std::string_view label, std::string& error);
  void SetTable(SoundTable table);
  const SoundTable& table() const { return table_; }
  // Stops every source and builds them all again from the table (see the top of the file);
  // for a game that builds its sources when its sound manager starts.
  void BuildSources();

  // ---- the backend -----------------------------------------------------------------------
  // Takes over playing (null installs the silent backend). Looping sources that were
  // playing go on in the new backend; one-shot sounds in flight are dropped.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  // No device to be had: the silent backend, and one log line saying so (only the first
  // time this module is told).
  void RunSilent(std::string_view reason);
  AudioBackend& backend() const { return *backend_; }
  // The backend when it is the silent one, else null.
  SilentAudioBackend* silentBackend() const;

  // ---- playing by name ---------------------------------------------------------------------
  // A name not in the table writes the warning "Sound: <name> not found!", plays nothing
  // and returns false.
  bool Play(std::string_view name);      // from the start, restarting a playing source
  bool PlayOnce(std::string_view name);  // only when the source is not playing already
  bool Stop(std::string_view name);
  // False for a name not in the table (a question, so no warning).
  bool IsPlaying(std::string_view name) const;

  // ---- by id (no lookup; an empty or stale id does nothing) --------------------------------
  SoundId Find(std::string_view name) const;  // the first sound of that name
  size_t soundCount() const { return table_.sounds.size(); }
  const SoundDef* sound(SoundId id) const;
  void Play(SoundId id);
  void PlayOnce(SoundId id);
  void Stop(SoundId id);
  bool IsPlaying(SoundId id) const;
  void StopAll();

  // Source properties. Volume is clamped to [0, 1] and pitch to [0.1, 3]; a volume change
  // reaches a playing source at once, pitch and loop take effect at its next play.
  float volume(SoundId id) const;
  void SetVolume(SoundId id, float volume);
  float pitch(SoundId id) const;
  void SetPitch(SoundId id, float pitch);
  bool loop(SoundId id) const;
  void SetLoop(SoundId id, bool loop);
  // Which of the sound's clips the source holds (0 for a sound with one clip).
  int clipChoice(SoundId id) const;
  // What the source is heard at now, linear: volume x master x group.
  float EffectiveGain(SoundId id) const;

  // ---- the mixer ---------------------------------------------------------------------------
  // The game's mapping of a 0..1 level to decibels: value x 80 - 80.
  static float VolumeToDecibels(float value) { return value * 80.0f - 80.0f; }
  static float DecibelsToGain(float decibels);  // 0 at or below -80 dB
  static float GainToDecibels(float gain);      // -80 at or below 1e-4 (-80 dB)
  // The exposed parameters "volume", "sfx", "ui", "music", in decibels, clamped to
  // [-80, 20]. False (and nothing changes) for another name or a value that is not a number.
  bool SetFloat(std::string_view parameter, float decibels);
  bool GetFloat(std::string_view parameter, float& decibels) const;
  // The group a mixer path names ("SFX", "UI", "Music"); false for any other path.
  static bool FindGroup(std::string_view path, SoundType& group);
  float groupDecibels(SoundType group) const { return groupDb_[GroupSlot(group)]; }
  float masterDecibels() const { return masterDb_; }

  // ---- pause -------------------------------------------------------------------------------
  // Also driven by World::SetApplicationPaused. Plays asked for while paused start held.
  void Pause();
  void Resume();
  bool paused() const { return paused_; }

  // ---- the frame -----------------------------------------------------------------------------
  void BeginFrame(World& world) override;  // the backend's clock, finished one-shot sounds
  void ApplicationPaused(World& world, bool paused) override;

 private:
  struct Source {
    int clipChoice = 0;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
  };
  static int GroupSlot(SoundType type) {
    const int t = static_cast<int>(type);
    return t >= 0 && t < 3 ? t : 0;
  }
  bool Valid(SoundId id) const { return id.index >= 0 && static_cast<size_t>(id.index) < sources_.size(); }
  SoundId FindOrWarn(std::string_view name) const;
  int PickClip(const SoundDef& def);
  void Start(int index, AudioBackend& backend);
  void ApplyLevels();  // every playing voice, after a mixer change

  World& world_;
  SoundTable table_;
  std::vector<Source> sources_;
  std::unique_ptr<AudioBackend> backend_;
  float masterDb_ = 0.0f;
  float groupDb_[3] = {0.0f, 0.0f, 0.0f};  // by SoundType
  bool paused_ = false;
  bool silentNoted_ = false;
};

}  // namespace engine
