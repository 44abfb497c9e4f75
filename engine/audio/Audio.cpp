/*
 * Maps named sounds to voices of an audio backend and works out how loud each one is heard. A
 * table load replaces the table, sizes sources_ to match and prepares the backend, so sound,
 * source and voice share one index. Every play goes through Start, which packs the source's
 * current state into a VoiceStart; level changes reach voices already sounding through SetGain.
 * The paused state and mixer levels live here, so they survive a change of backend.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

Audio::Audio(World& world) : world_(world), backend_(std::make_unique<SilentAudioBackend>()) {
  backend_->Prepare(table_.clips, 0);
}

Audio::~Audio() = default;

// ---- the table ------------------------------------------------------------------------------

bool Audio::LoadTable(const std::filesystem::path& path, std::string& error) {
  SoundTable table;
  if (!LoadSoundTable(path, table, error)) return false;
  SetTable(std::move(table));
  return true;
}

bool Audio::LoadTableFromText(std::string_view text, std::string_view label, std::string& error) {
  SoundTable table;
  if (!ParseSoundTable(text, label, table, error)) return false;
  SetTable(std::move(table));
  return true;
}

// The order matters: the old voices are stopped while sources_ still has their count, and the
// backend is prepared with the new clips before BuildSources may start a playOnAwake sound.
void Audio::SetTable(SoundTable table) {
  StopAll();
  table_ = std::move(table);
  sources_.assign(table_.sounds.size(), Source{});
  backend_->Prepare(table_.clips, static_cast<int>(sources_.size()));
  BuildSources();
}

int Audio::PickClip(const SoundDef& def) {
  // A single clip draws nothing, so adding a sound with one clip leaves the game's random
  // sequence as it was.
  if (def.clips.size() < 2) return 0;
  return world_.random().Range(0, static_cast<int>(def.clips.size()));
}

// Resets volume, pitch and loop to the table's values, so anything set through SetVolume, SetPitch
// or SetLoop is lost. Mixer levels are kept.
void Audio::BuildSources() {
  StopAll();
  for (size_t i = 0; i < sources_.size(); ++i) {
    const SoundDef& def = table_.sounds[i];
    Source& s = sources_[i];
    s.volume = def.volume;
    s.pitch = def.pitch;
    s.loop = def.loop;
    // Sounds that pick at every play draw then, not here.
    s.clipChoice = def.pick == ClipPick::Once ? PickClip(def) : 0;
  }
  // Started after every source is built, in table order, so a sound that starts at once
  // never hears a half-built table.
  for (size_t i = 0; i < sources_.size(); ++i)
    if (table_.sounds[i].playOnAwake) Start(static_cast<int>(i), *backend_);
}

// ---- the backend ----------------------------------------------------------------------------

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) backend = std::make_unique<SilentAudioBackend>();
  // The new backend gets its clips and the paused state before any voice starts, so a loop handed
  // over during a pause starts held.
  backend->Prepare(table_.clips, static_cast<int>(sources_.size()));
  backend->SetPaused(paused_);
  // This asks the old backend what is playing, so it must run before StopAll. Start plays a clip
  // from its beginning, so a loop does not keep its position.
  for (size_t i = 0; i < sources_.size(); ++i)
    if (sources_[i].loop && backend_->IsPlaying(static_cast<int>(i))) Start(static_cast<int>(i), *backend);
  // backend_ is still the old backend here; the voices just started in the new one are not
  // touched.
  StopAll();
  backend_ = std::move(backend);
}

// The silent backend is installed on every call; silentNoted_ limits only the log line.
void Audio::RunSilent(std::string_view reason) {
  SetBackend(nullptr);
  if (silentNoted_) return;
  silentNoted_ = true;
  std::string line = "Audio: no audio device";
  if (!reason.empty()) line += " (" + std::string(reason) + ")";
  line += "; the game runs silent";
  Log::Warning(line);
}

SilentAudioBackend* Audio::silentBackend() const { return dynamic_cast<SilentAudioBackend*>(backend_.get()); }

// ---- playing --------------------------------------------------------------------------------

SoundId Audio::Find(std::string_view name) const { return SoundId{table_.Find(name)}; }

SoundId Audio::FindOrWarn(std::string_view name) const {
  SoundId id = Find(name);
  if (!id) Log::Warning("Sound: " + std::string(name) + " not found!");
  return id;
}

const SoundDef* Audio::sound(SoundId id) const {
  return Valid(id) ? &table_.sounds[static_cast<size_t>(id.index)] : nullptr;
}

// Needs an index inside the table and a sound with at least one clip, since neither is checked
// here. The backend is a parameter because SetBackend starts voices in one that is not installed
// yet.
void Audio::Start(int index, AudioBackend& backend) {
  const SoundDef& def = table_.sounds[static_cast<size_t>(index)];
  Source& s = sources_[static_cast<size_t>(index)];
  // Drawn before clipIndex is read, so this play already uses the new choice.
  if (def.pick == ClipPick::EachPlay) s.clipChoice = PickClip(def);
  VoiceStart start;
  start.voice = index;
  // clipChoice counts within the sound's own clips, clipIndex within the whole table: with
  // def.clips = {4, 7} and choice 1, clip 7 of the table plays.
  start.clipIndex = def.clips[static_cast<size_t>(s.clipChoice)];
  start.clip = &table_.clips[static_cast<size_t>(start.clipIndex)];
  start.sound = def.name;
  start.clipChoice = s.clipChoice;
  start.group = def.type;
  start.gain = EffectiveGain(SoundId{index});
  start.gainDb = GainToDecibels(start.gain);
  start.pitch = s.pitch;
  start.loop = s.loop;
  start.frame = world_.time().frameCount;
  backend.Play(start);
}

bool Audio::Play(std::string_view name) {
  SoundId id = FindOrWarn(name);
  Play(id);
  return static_cast<bool>(id);
}

// The result tells whether the name was found, not whether a play began: it is also true when the
// source was already playing.
bool Audio::PlayOnce(std::string_view name) {
  SoundId id = FindOrWarn(name);
  PlayOnce(id);
  return static_cast<bool>(id);
}

bool Audio::Stop(std::string_view name) {
  SoundId id = FindOrWarn(name);
  Stop(id);
  return static_cast<bool>(id);
}

bool Audio::IsPlaying(std::string_view name) const { return IsPlaying(Find(name)); }

void Audio::Play(SoundId id) {
  if (Valid(id)) Start(id.index, *backend_);
}

void Audio::PlayOnce(SoundId id) {
  if (Valid(id) && !backend_->IsPlaying(id.index)) Start(id.index, *backend_);
}

void Audio::Stop(SoundId id) {
  if (Valid(id) && backend_->IsPlaying(id.index)) backend_->Stop(id.index, world_.time().frameCount);
}

bool Audio::IsPlaying(SoundId id) const { return Valid(id) && backend_->IsPlaying(id.index); }

void Audio::StopAll() {
  for (size_t i = 0; i < sources_.size(); ++i) Stop(SoundId{static_cast<int>(i)});
}

// ---- source properties ----------------------------------------------------------------------

float Audio::volume(SoundId id) const { return Valid(id) ? sources_[static_cast<size_t>(id.index)].volume : 0.0f; }

void Audio::SetVolume(SoundId id, float volume) {
  if (!Valid(id)) return;
  // NaN reads as silence rather than reaching the device.
  sources_[static_cast<size_t>(id.index)].volume = volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;
  // An idle source needs no call, because Start works out the gain afresh at its next play.
  if (backend_->IsPlaying(id.index)) {
    const float gain = EffectiveGain(id);
    backend_->SetGain(id.index, gain, GainToDecibels(gain));
  }
}

float Audio::pitch(SoundId id) const { return Valid(id) ? sources_[static_cast<size_t>(id.index)].pitch : 1.0f; }

void Audio::SetPitch(SoundId id, float pitch) {
  // Written so that NaN fails the comparison and gives 0.1.
  if (Valid(id)) sources_[static_cast<size_t>(id.index)].pitch = pitch >= 0.1f ? std::min(pitch, 3.0f) : 0.1f;
}

bool Audio::loop(SoundId id) const { return Valid(id) && sources_[static_cast<size_t>(id.index)].loop; }

void Audio::SetLoop(SoundId id, bool loop) {
  if (Valid(id)) sources_[static_cast<size_t>(id.index)].loop = loop;
}

int Audio::clipChoice(SoundId id) const { return Valid(id) ? sources_[static_cast<size_t>(id.index)].clipChoice : 0; }

// For example, volume 0.5 with the master at -20 dB (gain 0.1) and the group at 0 dB (gain 1)
// gives 0.05, about -26 dB.
float Audio::EffectiveGain(SoundId id) const {
  if (!Valid(id)) return 0.0f;
  const SoundDef& def = table_.sounds[static_cast<size_t>(id.index)];
  return sources_[static_cast<size_t>(id.index)].volume * DecibelsToGain(masterDb_) *
         DecibelsToGain(groupDb_[GroupSlot(def.type)]);
}

// ---- the mixer ------------------------------------------------------------------------------

float Audio::DecibelsToGain(float decibels) {
  // The negated comparison also sends NaN to silence. Above the limit, -20 dB gives 10^-1 = 0.1.
  if (!(decibels > kSilentDb)) return 0.0f;
  return std::pow(10.0f, decibels / 20.0f);
}

float Audio::GainToDecibels(float gain) {
  // The cut-off matches kSilentDb, as 20 x log10(1e-4) is -80. It also keeps zero and negative
  // gains away from the logarithm.
  if (!(gain > 1e-4f)) return kSilentDb;
  return 20.0f * std::log10(gain);
}

namespace {
// Exposed parameter names to their level: -1 the master, else the group's SoundType.
int ParameterSlot(std::string_view parameter) {
  if (parameter == "volume") return -1;
  if (parameter == "sfx") return static_cast<int>(SoundType::SFX);
  if (parameter == "ui") return static_cast<int>(SoundType::UI);
  if (parameter == "music") return static_cast<int>(SoundType::Music);
  // Kept apart from -1, which is the master; callers must test for it before they index groupDb_.
  return -2;
}
}  // namespace

bool Audio::SetFloat(std::string_view parameter, float decibels) {
  const int slot = ParameterSlot(parameter);
  // NaN is refused here because clamp would let it through into the stored level.
  if (slot == -2 || std::isnan(decibels)) return false;
  const float db = std::clamp(decibels, kSilentDb, kMaxDb);
  if (slot == -1)
    masterDb_ = db;
  else
    groupDb_[slot] = db;
  ApplyLevels();
  return true;
}

bool Audio::GetFloat(std::string_view parameter, float& decibels) const {
  const int slot = ParameterSlot(parameter);
  if (slot == -2) return false;
  decibels = slot == -1 ? masterDb_ : groupDb_[slot];
  return true;
}

// Matches the names exactly and leaves `group` unchanged when it returns false.
bool Audio::FindGroup(std::string_view path, SoundType& group) {
  for (SoundType t : {SoundType::SFX, SoundType::UI, SoundType::Music})
    if (path == SoundTypeName(t)) {
      group = t;
      return true;
    }
  return false;
}

void Audio::ApplyLevels() {
  for (size_t i = 0; i < sources_.size(); ++i) {
    const int voice = static_cast<int>(i);
    if (!backend_->IsPlaying(voice)) continue;
    const float gain = EffectiveGain(SoundId{voice});
    backend_->SetGain(voice, gain, GainToDecibels(gain));
  }
}

// ---- pause and the frame --------------------------------------------------------------------

void Audio::Pause() {
  // Remembered as well as passed on, so that SetBackend can give the state to a later backend.
  paused_ = true;
  backend_->SetPaused(true);
}

void Audio::Resume() {
  paused_ = false;
  backend_->SetPaused(false);
}

void Audio::ApplicationPaused(World&, bool paused) {
  if (paused)
    Pause();
  else
    Resume();
}

// Uses unscaled time, so a slowed or stopped time scale does not delay the end of a sound.
void Audio::BeginFrame(World& world) { backend_->Advance(world.time().unscaledDeltaTime, world.time().frameCount); }

}  // namespace engine
