/*
 * Turns the Settings' list of sounds into entries of the world's sound table and plays them by
 * name. Awake builds one object, one slot and one table entry per playable sound; Play, PlayOnce
 * and Stop then look the name up in the Settings and act through the source stored there. The
 * index of a slot, of its table entry and the id inside its source are the same number, and each
 * path that adds a source must keep them so. Later additions copy the existing entries with
 * KeptDef, add or replace one, and install the whole table again through Rebuild.
 */
#include "game/services/SoundManager.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/GlobalData.h"

namespace {

// The one name gated by the Music setting, and never restarted while it plays.
constexpr std::string_view kMusic = "BG";
// SetVolume compares with this exactly, so a level must be passed as -1 itself to be skipped.
constexpr float kUnchanged = -1.0f;

// Labels are compared exactly and the first match wins when two clips share one. The result -1
// means no such clip and must not be used as an index.
int FindClip(const engine::SoundTable& table, std::string_view label) {
  for (size_t i = 0; i < table.clips.size(); ++i)
    if (table.clips[i].label == label) return static_cast<int>(i);
  return -1;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

// Looked up at each call rather than kept. MakeDef, KeptDef, Install and Rebuild use the result
// unchecked, so call them only where the world has audio.
engine::Audio* SoundManager::audio() const { return world() ? world()->GetModule<engine::Audio>() : nullptr; }

// ---- start-up -------------------------------------------------------------------------------

void SoundManager::Awake() {
  // The base class goes first, because the check below depends on which manager holds the shared
  // instance.
  SingletonLocal<SoundManager>::Awake();
  // Cleared before the early return, so a manager that is not the shared one owns nothing:
  // OnDestroy then stops no sounds, and Register and AddSource build no sources.
  owner_ = false;
  slots_.clear();
  if (instance.get() != this) {
    engine::Log::Warning("SoundManager on " + Quoted(gameObject()->Path()) + ": the one on " +
                         Quoted(instance->gameObject()->Path()) + " plays the world's sounds; this one builds none");
    return;
  }
  owner_ = true;
  // Gives a manager without an asset a default, empty list, so the dereference below is valid and
  // the table's own sounds fill it.
  if (!Settings.get()) Settings.Use(SoundSettings{});
  SoundSettings& settings = *Settings.get();
  engine::Audio* a = audio();
  settings.audioMixer = a;
  if (!a) {
    engine::Log::Error("SoundManager on " + Quoted(gameObject()->Path()) + ": the world has no audio; no sound plays");
  } else {
    // Has to happen before Install, which replaces the table's sounds with the ones built here. A
    // list that already has entries is used alone, with nothing merged from the table.
    if (settings.Sounds.empty()) settings.AddTableSounds(a->table());
    std::string faults;
    if (!settings.Validate(faults))
      engine::Log::Error("SoundManager on " + Quoted(gameObject()->Path()) + ": SoundSettings" +
                         (Settings.source ? " " + Quoted(Settings.source.name) : "") + ": " + faults);

    std::vector<engine::SoundDef> defs;
    defs.reserve(settings.Sounds.size());
    // By reference, so the source is stored in the Settings' own entry, where Play and Stop will
    // find it.
    for (Sound& sound : settings.Sounds) {
      engine::SoundDef def;
      // A sound without a usable clip stays in the list with no source built, so playing it by
      // name finds it and gives no "not found" warning.
      if (!MakeDef(sound, def)) continue;
      engine::GameObject* object = world()->CreateObject(sound.name, transform());
      // The id is the count of entries kept so far, not the position in Sounds. If the second of
      // three sounds is skipped, the third gets id 1. The entry is pushed after this line, which
      // is what makes the id match.
      sound.source = SoundSource(object, engine::SoundId{static_cast<int>(defs.size())});
      slots_.push_back({sound.source, sound.playOnAwake});
      defs.push_back(std::move(def));
    }
    // The engine draws each random clip here, once, and starts the sounds that play on awake.
    Install(std::move(defs));
  }
  // Started with or without audio; SetVolume does nothing when there is none.
  StartRoutine(ApplyLevelsAfterFixedStep());
}

// The Settings are read after the wait, so levels changed before that step are the ones applied.
engine::Routine SoundManager::ApplyLevelsAfterFixedStep() {
  co_await engine::NextFixedStep{};
  if (const SoundSettings* s = Settings.get()) SetVolume(s->masterVolume, s->sfxVolume, s->uiVolume, s->musicVolume);
}

void SoundManager::OnDestroy() {
  // A manager that built nothing must not stop the sounds of the one that did.
  if (!owner_) return;
  // The sources die with their objects; their voices go with them.
  if (engine::Audio* a = audio())
    for (size_t i = 0; i < slots_.size() && i < a->soundCount(); ++i) a->Stop(engine::SoundId{static_cast<int>(i)});
  owner_ = false;
}

// Succeeds when at least one clip was found, even if faults were logged. With audioClips {"a",
// "x"} and only "a" in the table, the error names "x", the entry holds "a" alone and the result is
// true.
bool SoundManager::MakeDef(const Sound& sound, engine::SoundDef& def) const {
  const engine::SoundTable& table = audio()->table();
  def = engine::SoundDef{};
  def.name = sound.name;
  def.type = SourceOutputAudioMixerGroup(sound.type).group;
  def.loop = sound.loop;
  def.playOnAwake = sound.playOnAwake;
  // Read through the accessors, so the entry gets values within range even when the stored fields
  // are not.
  def.volume = sound.volume();
  def.pitch = sound.pitch();
  def.pick = engine::ClipPick::Once;

  std::string faults;
  auto fault = [&](const std::string& text) { faults += (faults.empty() ? "" : "; ") + text; };
  if (sound.playRandomClip) {
    if (sound.audioClips.empty()) fault("it picks a random clip but audioClips is empty");
    for (const std::string& label : sound.audioClips) {
      const int clip = FindClip(table, label);
      if (clip < 0)
        fault("audioClips names " + Quoted(label) + ", which the sound table does not have");
      else
        def.clips.push_back(clip);
    }
  }
  // With nothing to pick from, the single clip stands in rather than nothing playing.
  const bool standIn = sound.playRandomClip && def.clips.empty();
  if (!sound.playRandomClip || standIn) {
    // Reached for a sound with a single clip, or for a random one whose list gave nothing. An
    // empty label is kept apart from an unknown one only so that the error can say which it was.
    const int clip = sound.audioClip.empty() ? -1 : FindClip(table, sound.audioClip);
    if (clip >= 0)
      def.clips.push_back(clip);
    else if (sound.audioClip.empty())
      fault("it has no audioClip");
    else
      fault("audioClip " + Quoted(sound.audioClip) + " is not in the sound table");
  }
  if (!faults.empty()) {
    // Three cases: no clip at all, the single clip standing in, or a random list that lost some
    // labels but still has others. The last adds nothing to the message.
    std::string outcome = def.clips.empty() ? "it stays silent" : standIn ? "it plays " + Quoted(sound.audioClip) : "";
    engine::Log::Error("SoundManager: the sound " + Quoted(sound.name) + ": " + faults +
                       (outcome.empty() ? "" : "; " + outcome));
  }
  return !def.clips.empty();
}

// ---- the world's table ----------------------------------------------------------------------

void SoundManager::Install(std::vector<engine::SoundDef> defs) {
  engine::Audio* a = audio();
  // Only the sounds change. The clips are carried over in the same order, so the clip indices
  // already stored in the new entries stay valid.
  const engine::SoundTable& now = a->table();
  engine::SoundTable table;
  table.sampleRate = now.sampleRate;
  table.clips = now.clips;  // every clip stays available by its label, used or not
  table.settings = now.settings;
  table.sounds = std::move(defs);
  a->SetTable(std::move(table));
}

// Must be called while the present table is still installed, since the volume, pitch, loop and
// clip choice are read from the live sound.
engine::SoundDef SoundManager::KeptDef(int slot) const {
  engine::Audio* a = audio();
  const engine::SoundId id{slot};
  engine::SoundDef def = *a->sound(id);
  // The choice is a position within the entry's own clips, not within the table's. With clips {4,
  // 7, 9} and choice 1, the kept entry has {7}.
  def.clips = {def.clips[static_cast<size_t>(a->clipChoice(id))]};
  def.volume = a->volume(id);
  def.pitch = a->pitch(id);
  def.loop = a->loop(id);
  // Installing a table starts the entries marked to play on awake, so a kept flag would start this
  // sound again at every rebuild.
  def.playOnAwake = false;
  return def;
}

// Notes which loops are playing before Install, because that state is lost once the table is
// replaced. Pass -1 as `fresh` when no slot is new.
void SoundManager::Rebuild(std::vector<engine::SoundDef> defs, int fresh) {
  engine::Audio* a = audio();
  std::vector<int> looping;
  for (size_t i = 0; i < slots_.size(); ++i) {
    const engine::SoundId id{static_cast<int>(i)};
    // The fresh slot is ruled out first: an appended one has no entry in the present table yet,
    // and a reused one may still show the voice of its former source.
    if (static_cast<int>(i) != fresh && a->IsPlaying(id) && a->loop(id)) looping.push_back(id.index);
  }
  Install(std::move(defs));
  for (int i : looping) a->Play(engine::SoundId{i});
}

// ---- by name --------------------------------------------------------------------------------

Sound* SoundManager::FindOrWarn(std::string_view nameOfSound) {
  SoundSettings* settings = Settings.get();
  // Points into the Settings' vector, so use it at once; adding or removing a sound can leave it
  // dangling.
  Sound* sound = settings ? settings->Find(nameOfSound) : nullptr;
  if (!sound) engine::Log::Warning("Sound: " + std::string(nameOfSound) + " not found!");
  return sound;
}

void SoundManager::Play(std::string_view nameOfSound) {
  // The lookup comes before the player's settings are checked, so an unknown name is reported even
  // when sound is switched off.
  Sound* sound = FindOrWarn(nameOfSound);
  if (!sound) return;
  if (nameOfSound != kMusic) {
    if (GlobalData::Sound == 1) sound->source.Play();
    return;
  }
  if (GlobalData::Music == 1 && !sound->source.isPlaying()) sound->source.Play();
}

// For "BG" this behaves as Play does; the difference is for the other names, which Play would
// restart.
void SoundManager::PlayOnce(std::string_view nameOfSound) {
  Sound* sound = FindOrWarn(nameOfSound);
  if (!sound) return;
  const bool on = nameOfSound == kMusic ? GlobalData::Music == 1 : GlobalData::Sound == 1;
  if (on && !sound->source.isPlaying()) sound->source.Play();
}

void SoundManager::Stop(std::string_view nameOfSound) {
  Sound* sound = FindOrWarn(nameOfSound);
  if (sound && sound->source.isPlaying()) sound->source.Stop();
}

void SoundManager::Play(std::string_view nameOfSound, const glm::vec3& position) {
  Sound* sound = FindOrWarn(nameOfSound);
  if (!sound) return;
  // If the object is gone there is nothing to move, and the Play below then has no effect either.
  if (engine::GameObject* object = sound->source.gameObject()) object->transform()->SetPosition(position);
  sound->source.Play();
}

// ---- the mixer ------------------------------------------------------------------------------

void SoundManager::SetVolume(float master, float sfx, float ui, float music) {
  engine::Audio* a = audio();
  if (!a) return;
  const struct {
    const char* parameter;
    float value;
  } levels[] = {{"volume", master}, {"sfx", sfx}, {"ui", ui}, {"music", music}};
  // With master 0.5 and the rest -1, only "volume" is set, to 0.5 x 80 - 80 = -40 dB.
  for (const auto& level : levels)
    if (level.value != kUnchanged) a->SetFloat(level.parameter, engine::Audio::VolumeToDecibels(level.value));
}

void SoundManager::SetMute(bool value) {
  if (!Settings.get()) Settings.Use(SoundSettings{});
  SoundSettings& settings = *Settings.get();
  settings.mute = value;
  // Only the master parameter moves, so the sfx, ui and music levels need no restoring. Without
  // audio the flag is still stored.
  if (engine::Audio* a = audio())
    a->SetFloat("volume", value ? engine::Audio::kSilentDb : engine::Audio::VolumeToDecibels(settings.masterVolume));
}

AudioMixerGroup SoundManager::SourceOutputAudioMixerGroup(SoundType type) const {
  const char* path = type == SoundType::Music ? "Music" : type == SoundType::UI ? "UI" : "SFX";
  AudioMixerGroup group;
  // The name is set only when the mixer has the group, which is what makes the result test as
  // true.
  if (engine::Audio::FindGroup(path, group.group)) group.name = path;
  return group;
}

// ---- the table ------------------------------------------------------------------------------

void SoundManager::Register(Sound sound) {
  if (!Settings.get()) Settings.Use(SoundSettings{});
  engine::SoundDef def;
  // If this fails the sound is still listed below, but no source is built for it.
  if (owner_ && audio() && MakeDef(sound, def)) {
    std::vector<engine::SoundDef> defs;
    defs.reserve(slots_.size() + 1);
    // Existing entries keep their order and the new one goes last, so ids already held by other
    // sources stay right.
    for (size_t i = 0; i < slots_.size(); ++i) defs.push_back(KeptDef(static_cast<int>(i)));
    defs.push_back(std::move(def));
    const int slot = static_cast<int>(slots_.size());
    sound.source = SoundSource(world()->CreateObject(sound.name, transform()), engine::SoundId{slot});
    slots_.push_back({sound.source, sound.playOnAwake});
    Rebuild(std::move(defs), slot);
  }
  // Duplicate names are accepted, but lookups return the first, so a later entry with the same
  // name is not reached by name.
  Settings->Sounds.push_back(std::move(sound));
}

void SoundManager::Register(std::string_view soundName, SoundSource source, SoundType type) {
  int slot = -1;
  // An empty source matches no slot, so it is refused along with sources built elsewhere.
  for (size_t i = 0; i < slots_.size(); ++i)
    if (source && slots_[i].source == source) slot = static_cast<int>(i);
  if (slot < 0) {
    engine::Log::Error("SoundManager.Register: the source for " + Quoted(soundName) +
                       " is not one this sound manager built");
    return;
  }
  if (!Settings.get()) Settings.Use(SoundSettings{});
  Sound sound;
  sound.name = std::string(soundName);
  sound.type = type;
  // Copied into a string of its own, because clip() returns a view and the rebuild below replaces
  // the table.
  sound.audioClip = std::string(source.clip());
  sound.playOnAwake = slots_[static_cast<size_t>(slot)].playOnAwake;
  sound.loop = source.loop();
  sound.m_volume = 1.0f;
  sound.source = source;
  // Set before the entries are copied: KeptDef reads the live volume, so the 1 is carried into a
  // rebuilt table.
  source.SetVolume(1.0f);
  const SoundType group = SourceOutputAudioMixerGroup(type).group;
  // The group belongs to the table entry, so changing it means a rebuild. When it already matches,
  // skipping the rebuild leaves sounds in flight alone.
  if (source.outputAudioMixerGroup() != group) {
    std::vector<engine::SoundDef> defs;
    defs.reserve(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i) defs.push_back(KeptDef(static_cast<int>(i)));
    defs[static_cast<size_t>(slot)].type = group;
    // No slot is fresh here, so the rerouted source also goes on if it was looping.
    Rebuild(std::move(defs), -1);
  }
  Settings->Sounds.push_back(std::move(sound));
}

void SoundManager::Unregister(std::string_view soundName) {
  SoundSettings* settings = Settings.get();
  if (!settings) return;
  // Subtracting the start of the vector turns the pointer into an index. The slot is left in
  // place, because removing it would shift the ids of the slots after it.
  if (const Sound* sound = settings->Find(soundName))
    settings->Sounds.erase(settings->Sounds.begin() + (sound - settings->Sounds.data()));
}

SoundSource SoundManager::AddSource(engine::GameObject& parent, std::string_view objectName, std::string_view clip,
                                    std::optional<SoundType> type, float volume, float pitch, bool loop) {
  engine::Audio* a = audio();
  if (!owner_ || !a) {
    engine::Log::Error("SoundManager on " + Quoted(gameObject()->Path()) + ": cannot build a source for " +
                       Quoted(objectName) + (a ? " (another sound manager owns the world's sounds)" : " (no audio)"));
    return {};
  }
  const int clipIndex = FindClip(a->table(), clip);
  if (clipIndex < 0) {
    engine::Log::Error("SoundManager: no clip " + Quoted(clip) + " in the sound table for " + Quoted(objectName));
    return {};
  }
  Sound sound;
  sound.name = std::string(objectName);
  sound.type = type.value_or(SoundType::SFX);
  sound.loop = loop;
  sound.SetVolume(volume);
  sound.SetPitch(pitch);
  engine::SoundDef def;
  sound.audioClip = std::string(clip);
  // The result needs no check: the clip was found above, so the entry has one.
  MakeDef(sound, def);

  // A slot whose object is gone is free: every handle to it already reads as empty.
  int slot = static_cast<int>(slots_.size());
  for (size_t i = 0; i < slots_.size(); ++i)
    if (!slots_[i].source.gameObject()) {
      // With five slots and the object of slot 2 gone, the new source takes id 2 and the table
      // stays at five entries; with none free it takes id 5 and the table grows to six.
      slot = static_cast<int>(i);
      break;
    }
  std::vector<engine::SoundDef> defs;
  defs.reserve(slots_.size() + 1);
  // A freed slot is copied too and overwritten below, which keeps defs[i] in step with slots_[i].
  for (size_t i = 0; i < slots_.size(); ++i) defs.push_back(KeptDef(static_cast<int>(i)));
  SoundSource source(world()->CreateObject(std::string(objectName), parent.transform()), engine::SoundId{slot});
  if (slot == static_cast<int>(slots_.size())) {
    defs.push_back(std::move(def));
    slots_.push_back({source, false});
  } else {
    defs[static_cast<size_t>(slot)] = std::move(def);
    slots_[static_cast<size_t>(slot)] = {source, false};
  }
  // Passing the slot as fresh keeps a loop left by a reused slot's former source from being
  // started for the new one.
  Rebuild(std::move(defs), slot);
  return source;
}

// ---- SoundExtensions ------------------------------------------------------------------------

SoundSource SoundExtensions::AddAudioSource(engine::GameObject& parent, const Sound& sound) {
  SoundManager* manager = SingletonLocal<SoundManager>::Instance();
  if (!manager) return {};
  // One clip for the source, drawn as start-up draws it.
  std::string_view clip = sound.audioClip;
  if (sound.playRandomClip && !sound.audioClips.empty()) {
    engine::World* world = manager->world();
    // The view refers to a string inside `sound`, which outlives the call below.
    clip = sound.audioClips[static_cast<size_t>(world->random().Range(0, static_cast<int>(sound.audioClips.size())))];
  }
  return manager->AddSource(parent, sound.name, clip, sound.type, sound.volume(), sound.pitch(), sound.loop);
}

SoundSource SoundExtensions::AddAudioSource(engine::GameObject& parent, std::string_view clip,
                                            std::optional<SoundType> type) {
  SoundManager* manager = SingletonLocal<SoundManager>::Instance();
  return manager ? manager->AddSource(parent, clip, clip, type) : SoundSource{};
}

SoundSource SoundExtensions::PlayClip(engine::GameObject& parent, std::string_view clip,
                                      std::optional<SoundType> type) {
  SoundSource source = AddAudioSource(parent, clip, type);
  // Does nothing when the source is empty, so a failed build needs no check here.
  source.Play();
  return source;
}

void SoundExtensions::PlayOnShot(engine::GameObject& parent, std::string_view clip, std::optional<SoundType> type) {
  SoundSource source = PlayClip(parent, clip, type);
  engine::GameObject* object = source.gameObject();
  // Also covers a source that could not be built, for instance for an unknown clip. Past this
  // point the clip is known to be in the table, so the index below is valid.
  if (!object || !object->world()) return;
  const engine::SoundTable& table = object->world()->GetModule<engine::Audio>()->table();
  const int index = FindClip(table, clip);
  // The source was made with the default pitch of 1, so the clip's own length is its playing time.
  // Once the object is gone its slot is free for the next AddSource.
  object->world()->Destroy(object, static_cast<float>(table.clips[static_cast<size_t>(index)].seconds()));
}
