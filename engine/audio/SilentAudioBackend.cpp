/*
 * Imitates an audio device with a clock and keeps a record of each play. Play computes when a
 * voice will end, Advance moves the clock and ends voices that are due, and End closes the
 * matching record with a reason and a frame. Voices refer to records by serial number, not by
 * position, because old records are discarded while voices may still be playing.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {
// A clip's end is compared with the clock in double; frames of 1/60 s add up with rounding
// error, so a sound of exactly six frames must not last seven.
constexpr double kClockSlack = 1e-9;
}  // namespace

// At least 2, because Play makes room by dropping half of the records: with a limit of 1, half
// would round down to 0 and nothing would be dropped.
SilentAudioBackend::SilentAudioBackend(size_t recordLimit) : recordLimit_(std::max<size_t>(recordLimit, 2)) {
  records_.reserve(std::min<size_t>(recordLimit_, 256));
}

void SilentAudioBackend::Prepare(const std::vector<AudioClip>&, int voiceCount) {
  for (Voice& v : voices_)
    if (v.playing) End(v, VoiceEnd::Dropped, frame_);
  voices_.assign(static_cast<size_t>(std::max(voiceCount, 0)), Voice{});
}

PlayRecord* SilentAudioBackend::RecordOf(const Voice& v) {
  // records_[0] has serial firstSerial_, so with firstSerial_ 128 the voice's serial 130 is at
  // position 2. Testing for smaller serials first keeps the subtraction from going below zero.
  if (v.serial < firstSerial_ || v.serial - firstSerial_ >= records_.size()) return nullptr;  // forgotten
  return &records_[v.serial - firstSerial_];
}

// The voice stops even when its record has been forgotten.
void SilentAudioBackend::End(Voice& v, VoiceEnd why, uint64_t frame) {
  v.playing = false;
  if (PlayRecord* r = RecordOf(v)) {
    r->end = why;
    r->stopFrame = frame;
  }
}

void SilentAudioBackend::Play(const VoiceStart& start) {
  if (start.voice < 0 || static_cast<size_t>(start.voice) >= voices_.size() || !start.clip) return;
  Voice& v = voices_[static_cast<size_t>(start.voice)];
  // Closes the old record before the trim below can drop it and before v.serial moves to the new
  // play.
  if (v.playing) End(v, VoiceEnd::Restarted, start.frame);

  if (records_.size() >= recordLimit_) {
    // Forget the older half at once: a shift per play would cost a copy of every record.
    const size_t drop = records_.size() / 2;
    records_.erase(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(drop));
    // Moves with the erase so that serials still find their records.
    firstSerial_ += drop;
  }
  PlayRecord& r = records_.emplace_back();
  r.serial = nextSerial_++;
  r.voice = start.voice;
  r.sound.assign(start.sound);
  r.clipIndex = start.clipIndex;
  r.clipChoice = start.clipChoice;
  r.group = start.group;
  r.gain = start.gain;
  r.gainDb = start.gainDb;
  r.pitch = start.pitch;
  r.loop = start.loop;
  r.startFrame = start.frame;

  v.playing = true;
  v.serial = r.serial;
  v.gain = start.gain;
  v.gainDb = start.gainDb;
  const double pitch = start.pitch > 0 ? start.pitch : 1.0;
  // A 3 second clip at pitch 1.5 ends 2 seconds from now on the clock. Infinity keeps Advance from
  // ever ending a loop.
  v.endsAt = start.loop ? std::numeric_limits<double>::infinity() : clock_ + start.clip->seconds() / pitch;
  // A clip with no samples has nothing to play: it is over as soon as it starts.
  if (!start.loop && start.clip->samples.empty()) End(v, VoiceEnd::Ended, start.frame);
}

void SilentAudioBackend::Stop(int voice, uint64_t frame) {
  if (voice < 0 || static_cast<size_t>(voice) >= voices_.size()) return;
  Voice& v = voices_[static_cast<size_t>(voice)];
  if (v.playing) End(v, VoiceEnd::Stopped, frame);
}

bool SilentAudioBackend::IsPlaying(int voice) const {
  return voice >= 0 && static_cast<size_t>(voice) < voices_.size() && voices_[static_cast<size_t>(voice)].playing;
}

// Changes the voice only; its record keeps the gain the play started with.
void SilentAudioBackend::SetGain(int voice, float gain, float gainDb) {
  if (voice < 0 || static_cast<size_t>(voice) >= voices_.size()) return;
  voices_[static_cast<size_t>(voice)].gain = gain;
  voices_[static_cast<size_t>(voice)].gainDb = gainDb;
}

float SilentAudioBackend::voiceGain(int voice) const {
  return voice >= 0 && static_cast<size_t>(voice) < voices_.size() ? voices_[static_cast<size_t>(voice)].gain : 0.0f;
}

float SilentAudioBackend::voiceGainDb(int voice) const {
  return voice >= 0 && static_cast<size_t>(voice) < voices_.size() ? voices_[static_cast<size_t>(voice)].gainDb
                                                                   : -80.0f;
}

void SilentAudioBackend::Advance(double realSeconds, uint64_t frame) {
  frame_ = frame;
  // While paused the clock stands still, so each endsAt stays equally far away. The frame above is
  // still taken over.
  if (paused_ || !(realSeconds > 0)) return;
  clock_ += realSeconds;
  for (Voice& v : voices_)
    if (v.playing && v.endsAt <= clock_ + kClockSlack) End(v, VoiceEnd::Ended, frame);
}

// The pointers lead into records_, so a later Play or ClearRecords can invalidate them.
std::vector<const PlayRecord*> SilentAudioBackend::PlaysOf(std::string_view sound) const {
  std::vector<const PlayRecord*> out;
  for (const PlayRecord& r : records_)
    if (r.sound == sound) out.push_back(&r);
  return out;
}

// Counts only the records still kept, so plays forgotten by a trim or by ClearRecords are not
// included.
size_t SilentAudioBackend::PlayCount(std::string_view sound) const {
  return static_cast<size_t>(
      std::count_if(records_.begin(), records_.end(), [&](const PlayRecord& r) { return r.sound == sound; }));
}

const PlayRecord* SilentAudioBackend::Last(std::string_view sound) const {
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    if (it->sound == sound) return &*it;
  return nullptr;
}

void SilentAudioBackend::ClearRecords() {
  // Voices still playing now have serials below firstSerial_, so when they end they cannot write
  // into the record of a later play.
  firstSerial_ = nextSerial_;
  records_.clear();
}

}  // namespace engine
