/*
 * Holds the data side of the sound system: handles to voices, the description of one sound, and
 * the list of sounds with the mixer levels. A SoundSource keeps an object and an id and looks up
 * the world's audio at every call, so it falls silent by itself when its object goes. Sound keeps
 * its volume and pitch as loaded and limits them when they are read. SoundSettings checks,
 * searches and edits the list; pointers it returns point into its vector and last only until the
 * list changes.
 */
#include "game/services/SoundSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace {

// NaN reads as the bottom of the range rather than reaching the mixer.
float Clamped(float value, float low, float high) { return value >= low ? std::min(value, high) : low; }

// Shared by the pitch accessors and Validate, so a pitch that passes validation is played
// unaltered. Validate's message spells the limits out as text and has to be changed with them.
constexpr float kMinPitch = 0.1f;
constexpr float kMaxPitch = 3.0f;

// Puts "; " between faults but not before the first, so two calls on an empty string give "a; b".
void AddFault(std::string& error, const std::string& fault) {
  if (!error.empty()) error += "; ";
  error += fault;
}

}  // namespace

// ---- SoundSource ----------------------------------------------------------------------------

SoundSource::SoundSource(engine::GameObject* object, engine::SoundId id) : object_(object), id_(id) {}

// The one gate for the handle's other methods: null unless the object lives in a world and the id
// lies within the present table. In a table of 5 sounds, id 4 passes and id 5 does not. It is
// checked anew each time because objects can be destroyed and tables replaced.
engine::Audio* SoundSource::audio() const {
  engine::GameObject* object = object_.Get();
  if (!object || !id_ || !object->world()) return nullptr;
  engine::Audio* audio = object->world()->GetModule<engine::Audio>();
  return audio && static_cast<size_t>(id_.index) < audio->soundCount() ? audio : nullptr;
}

bool SoundSource::isPlaying() const {
  engine::Audio* a = audio();
  return a && a->IsPlaying(id_);
}

void SoundSource::Play() {
  if (engine::Audio* a = audio()) a->Play(id_);
}

void SoundSource::Stop() {
  if (engine::Audio* a = audio()) a->Stop(id_);
}

// An empty source reads as volume 0 but as pitch 1, so neither value shows whether the source
// exists.
float SoundSource::volume() const {
  engine::Audio* a = audio();
  return a ? a->volume(id_) : 0.0f;
}

void SoundSource::SetVolume(float value) {
  if (engine::Audio* a = audio()) a->SetVolume(id_, value);
}

float SoundSource::pitch() const {
  engine::Audio* a = audio();
  return a ? a->pitch(id_) : 1.0f;
}

void SoundSource::SetPitch(float value) {
  if (engine::Audio* a = audio()) a->SetPitch(id_, value);
}

bool SoundSource::loop() const {
  engine::Audio* a = audio();
  return a && a->loop(id_);
}

void SoundSource::SetLoop(bool value) {
  if (engine::Audio* a = audio()) a->SetLoop(id_, value);
}

// SFX is also the answer for an empty source, so it does not prove that the sound is routed there.
SoundType SoundSource::outputAudioMixerGroup() const {
  engine::Audio* a = audio();
  return a ? a->sound(id_)->type : SoundType::SFX;
}

// The view points at the label in the table, so copy it before the table is replaced.
std::string_view SoundSource::clip() const {
  engine::Audio* a = audio();
  if (!a) return {};
  const engine::SoundDef& def = *a->sound(id_);
  // Two steps: the choice picks from the entry's clips, and that value indexes the table's clips.
  // With clips {4, 7} and choice 1, the label is that of table clip 7.
  return a->table().clips[static_cast<size_t>(def.clips[static_cast<size_t>(a->clipChoice(id_))])].label;
}

// ---- Sound ----------------------------------------------------------------------------------

float Sound::volume() const { return Clamped(m_volume, 0.0f, 1.0f); }
// Limited on writing as well as on reading, because Reflect and AddTableSounds fill m_volume
// directly, without passing through here.
void Sound::SetVolume(float value) { m_volume = Clamped(value, 0.0f, 1.0f); }
float Sound::pitch() const { return Clamped(m_pitch, kMinPitch, kMaxPitch); }
// 5 is stored as 3, 0 as 0.1, and NaN as 0.1.
void Sound::SetPitch(float value) { m_pitch = Clamped(value, kMinPitch, kMaxPitch); }

// Exposes the stored fields without limiting them, which lets Validate report a value that is out
// of range. The source is not among them: it is built at run time.
void Sound::Reflect(engine::Reflector& r) {
  r.Field("name", name);
  r.Field("type", type);
  r.Field("audioClip", audioClip);
  r.Field("audioClips", audioClips);
  r.Field("loop", loop);
  r.Field("playRandomClip", playRandomClip);
  r.Field("playOnAwake", playOnAwake);
  r.Field("m_volume", m_volume);
  r.Field("m_pitch", m_pitch);
}

// ---- SoundSettings --------------------------------------------------------------------------

void SoundSettings::Reflect(engine::Reflector& r) {
  r.Field("masterVolume", masterVolume);
  r.Field("sfxVolume", sfxVolume);
  r.Field("uiVolume", uiVolume);
  r.Field("musicVolume", musicVolume);
  r.Field("mute", mute);
  r.Field("Sounds", Sounds);
}

// Gathers all the faults instead of stopping at the first, and corrects nothing. Faults are added
// to whatever `error` already holds, so only the return value tells whether this call found one.
bool SoundSettings::Validate(std::string& error) const {
  bool ok = true;
  auto fault = [&](const std::string& text) {
    AddFault(error, text);
    ok = false;
  };
  const struct {
    const char* name;
    float value;
  } levels[] = {
      {"masterVolume", masterVolume}, {"sfxVolume", sfxVolume}, {"uiVolume", uiVolume}, {"musicVolume", musicVolume}};
  // Written as "not within" rather than "below or above", because NaN fails every comparison and
  // would otherwise pass.
  for (const auto& level : levels)
    if (!(level.value >= 0.0f && level.value <= 1.0f))
      fault(std::string(level.name) + " is " + std::to_string(level.value) + " (a level is 0 to 1)");
  for (size_t i = 0; i < Sounds.size(); ++i) {
    const Sound& s = Sounds[i];
    const std::string where = "Sounds/" + std::to_string(i);
    if (s.name.empty()) fault(where + ": no name");
    // Tests the stored field, not volume(), which would hide the fault: 1.5 is reported here
    // although it plays as 1.
    if (!(s.m_volume >= 0.0f && s.m_volume <= 1.0f))
      fault(where + " (\"" + s.name + "\"): m_volume is " + std::to_string(s.m_volume) + " (0 to 1)");
    if (!(s.m_pitch >= kMinPitch && s.m_pitch <= kMaxPitch))
      fault(where + " (\"" + s.name + "\"): m_pitch is " + std::to_string(s.m_pitch) + " (0.1 to 3)");
  }
  return ok;
}

// The first entry wins when names repeat. Names are compared exactly, upper and lower case
// included.
Sound* SoundSettings::Find(std::string_view soundName) {
  for (Sound& s : Sounds)
    if (s.name == soundName) return &s;
  return nullptr;
}

const Sound* SoundSettings::Find(std::string_view soundName) const {
  // Casting const away is sound because the other overload only reads; the result is const again
  // on return.
  return const_cast<SoundSettings*>(this)->Find(soundName);
}

// The limit is a parameter because Insert allows one place more than the others. With 3 sounds,
// index 3 is refused by Get but accepted by Insert, and the message still speaks of 3 sounds.
bool SoundSettings::InRange(const char* operation, int index, int count) const {
  if (index >= 0 && index < count) return true;
  engine::Log::Error(std::string("SoundSettings.") + operation + ": index " + std::to_string(index) +
                     " is outside the " + std::to_string(Sounds.size()) + " sounds");
  return false;
}

Sound* SoundSettings::Get(int index) {
  return InRange("Get", index, Count()) ? &Sounds[static_cast<size_t>(index)] : nullptr;
}

const Sound* SoundSettings::Get(int index) const { return const_cast<SoundSettings*>(this)->Get(index); }

// Replaces the whole entry, its source included; the voice of the old source is not stopped.
bool SoundSettings::Set(int index, Sound sound) {
  if (!InRange("Set", index, Count())) return false;
  Sounds[static_cast<size_t>(index)] = std::move(sound);
  return true;
}

void SoundSettings::Add(Sound sound) { Sounds.push_back(std::move(sound)); }

bool SoundSettings::Insert(int index, Sound sound) {
  // The end is a place to insert at, so the range is one past the last index.
  if (!InRange("Insert", index, Count() + 1)) return false;
  Sounds.insert(Sounds.begin() + index, std::move(sound));
  return true;
}

// Compares by value, so the argument may be a copy; among equal entries the first is found.
int SoundSettings::IndexOf(const Sound& sound) const {
  auto it = std::find(Sounds.begin(), Sounds.end(), sound);
  return it == Sounds.end() ? -1 : static_cast<int>(it - Sounds.begin());
}

// A sound that is not in the list gives false without an error line, unlike an index out of range
// in RemoveAt.
bool SoundSettings::Remove(const Sound& sound) {
  const int index = IndexOf(sound);
  if (index < 0) return false;
  Sounds.erase(Sounds.begin() + index);
  return true;
}

bool SoundSettings::RemoveAt(int index) {
  if (!InRange("RemoveAt", index, Count())) return false;
  Sounds.erase(Sounds.begin() + index);
  return true;
}

bool SoundSettings::CopyTo(std::span<Sound> array, int arrayIndex) const {
  // The order matters: a negative index is refused before it is cast to an unsigned type, and one
  // past the end before the subtraction could wrap around. An array of 5 from index 3 has room for
  // 2, so 3 sounds are refused and nothing is copied.
  if (arrayIndex < 0 || static_cast<size_t>(arrayIndex) > array.size() ||
      array.size() - static_cast<size_t>(arrayIndex) < Sounds.size()) {
    engine::Log::Error("SoundSettings.CopyTo: " + std::to_string(Sounds.size()) + " sounds do not fit from index " +
                       std::to_string(arrayIndex) + " of an array of " + std::to_string(array.size()));
    return false;
  }
  std::copy(Sounds.begin(), Sounds.end(), array.begin() + arrayIndex);
  return true;
}

void SoundSettings::AddTableSounds(const engine::SoundTable& table) {
  // Appends without looking for names already present. Clips go from indices to labels here, and
  // MakeDef turns the labels back into indices.
  for (const engine::SoundDef& def : table.sounds) {
    Sound s;
    s.name = def.name;
    s.type = def.type;
    s.loop = def.loop;
    s.playOnAwake = def.playOnAwake;
    s.m_volume = def.volume;
    s.m_pitch = def.pitch;
    auto label = [&](int clip) -> const std::string& { return table.clips[static_cast<size_t>(clip)].label; };
    // Needs at least one clip in each table entry, since front() of an empty vector is undefined.
    s.audioClip = label(def.clips.front());
    // An entry with clips {2, 5} becomes a random sound listing both labels, with the label of
    // clip 2 as its single clip, the one MakeDef falls back on.
    if (def.clips.size() > 1) {
      s.playRandomClip = true;
      for (int clip : def.clips) s.audioClips.push_back(label(clip));
    }
    Sounds.push_back(std::move(s));
  }
}
