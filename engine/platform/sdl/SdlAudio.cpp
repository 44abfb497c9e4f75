/*
 * Plays clips through SDL_mixer, with the voice number used directly as the channel number. Open
 * takes the process's one device and records its real format; Prepare then converts the whole clip
 * table to that format and sizes the channels; Play starts either the converted clip or a
 * resampled copy kept by the voice. The mixer reads sample memory owned here, so channels are
 * halted before any of it is freed or rebuilt.
 */
#include "engine/platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {

// SDL_mixer keeps one device and one set of channels per process.
bool gDeviceHeld = false;

constexpr int kChunkSamples = 1024;  // about 23 ms at 44.1 kHz: short enough for a click to feel immediate

// A clip in the device's format, owned here: Mix_QuickLoad_RAW does not copy or free it.
struct DeviceClip {
  std::vector<Uint8> bytes;
  Mix_Chunk* chunk = nullptr;

  // There is no destructor to do this, so an owner calls it before dropping or overwriting a clip.
  void Free() {
    if (chunk) Mix_FreeChunk(chunk);
    chunk = nullptr;
    bytes.clear();
    bytes.shrink_to_fit();
  }
};

class SdlAudioBackend final : public AudioBackend {
 public:
  // A backend whose Open failed leaves at once, so it cannot close a device or clear a flag that
  // belongs to another. Otherwise the chunks go while the mixer is still open.
  ~SdlAudioBackend() override {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (DeviceClip& c : clips_) c.Free();
    for (Voice& v : voices_) v.pitched.Free();
    Mix_AllocateChannels(0);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gDeviceHeld = false;
  }

  // Each failure undoes what was started before it, and open_ and gDeviceHeld are set only once
  // the device is really open.
  bool Open(std::string& error) {
    if (gDeviceHeld) {
      error = "the audio device is already held by another SDL_mixer backend";
      return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = std::string("SDL audio: ") + SDL_GetError();
      return false;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, AUDIO_S16SYS, 2, kChunkSamples) != 0) {
      error = std::string("SDL_mixer: ") + Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    // The device may run at another rate or channel count than asked for, and Convert must target
    // the real one.
    Mix_QuerySpec(&rate_, &format_, &channels_);
    // Drops the mixer's default channels; Prepare allocates one per voice.
    Mix_AllocateChannels(0);
    open_ = true;
    gDeviceHeld = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info("Audio: SDL_mixer on " + std::string(driver ? driver : "?") + ", " + std::to_string(rate_) + " Hz, " +
              std::to_string(channels_) + " channels");
    return true;
  }

  std::string_view name() const override { return "sdl_mixer"; }

  void Prepare(const std::vector<AudioClip>& clips, int voiceCount) override {
    Mix_HaltChannel(-1);  // no channel may still read a chunk freed below
    for (DeviceClip& c : clips_) c.Free();
    for (Voice& v : voices_) v.pitched.Free();
    // Only the address is kept, and Pitched reads the samples through it later: the table must
    // stay alive and in place until the next Prepare.
    source_ = &clips;
    clips_.assign(clips.size(), DeviceClip{});
    for (size_t i = 0; i < clips.size(); ++i) Convert(clips[i].samples, clips[i].sampleRate, clips[i].label, clips_[i]);
    voices_.assign(static_cast<size_t>(std::max(voiceCount, 0)), Voice{});
    Mix_AllocateChannels(voiceCount);
  }

  void Play(const VoiceStart& start) override {
    if (start.voice < 0 || static_cast<size_t>(start.voice) >= voices_.size() || start.clipIndex < 0 ||
        static_cast<size_t>(start.clipIndex) >= clips_.size())
      return;
    Voice& v = voices_[static_cast<size_t>(start.voice)];
    // Must come before Pitched, which may free the buffer this channel is reading.
    Mix_HaltChannel(start.voice);
    Mix_Chunk* chunk = clips_[static_cast<size_t>(start.clipIndex)].chunk;
    // A pitch within 0.001 of 1 uses the shared clip and spares the voice a copy.
    if (std::fabs(start.pitch - 1.0f) > 1e-3f) chunk = Pitched(v, start.clipIndex, start.pitch);
    // Null for an empty clip or one that could not be converted: the voice just stays silent.
    if (!chunk) return;
    Mix_Volume(start.voice, Volume(start.gain));
    if (Mix_PlayChannel(start.voice, chunk, start.loop ? -1 : 0) < 0) return;
    // A channel starts out running, so one started during a pause is paused on its own;
    // SetPaused(false) later resumes it with the rest.
    if (paused_) Mix_Pause(start.voice);
  }

  void Stop(int voice, uint64_t) override {
    // The range check matters beyond bounds: SDL_mixer takes channel -1 to mean all channels.
    if (voice >= 0 && static_cast<size_t>(voice) < voices_.size()) Mix_HaltChannel(voice);
  }

  bool IsPlaying(int voice) const override {
    // Mix_Playing counts paused channels as playing, as the interface asks.
    return voice >= 0 && static_cast<size_t>(voice) < voices_.size() && Mix_Playing(voice) != 0;
  }

  void SetGain(int voice, float gain, float) override {
    if (voice >= 0 && static_cast<size_t>(voice) < voices_.size()) Mix_Volume(voice, Volume(gain));
  }

  void SetPaused(bool paused) override {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused)
      Mix_Pause(-1);
    else
      Mix_Resume(-1);
  }

  void Advance(double, uint64_t) override {}  // the device keeps its own time

 private:
  struct Voice {
    DeviceClip pitched;  // the voice's clip at a pitch other than 1, made when first asked for
    // Index of the clip that `pitched` was made from, -1 before the first.
    int clip = -1;
    float pitch = 1.0f;
  };

  static int Volume(float gain) {
    // Written as a negated test so that NaN is silent too. With a maximum of 128, gain 0.5 gives
    // 64 and gain 2 is clamped to 128.
    if (!(gain > 0.0f)) return 0;
    return std::clamp(static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
  }

  // Mono float samples to the device's rate, format and channel count.
  void Convert(const std::vector<float>& samples, int sampleRate, const std::string& label, DeviceClip& out) {
    out.Free();
    if (samples.empty()) return;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, sampleRate, format_, static_cast<Uint8>(channels_), rate_) < 0) {
      Log::Warning("Audio: cannot convert " + label + " for the device: " + SDL_GetError());
      return;
    }
    const size_t bytes = samples.size() * sizeof(float);
    // SDL converts in place, so the buffer needs room for the largest intermediate form, len_mult
    // times the input.
    out.bytes.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(out.bytes.data(), samples.data(), bytes);
    cvt.buf = out.bytes.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
      Log::Warning("Audio: cannot convert " + label + " for the device: " + SDL_GetError());
      // The chunk is still null here, which is how Play knows there is nothing to start.
      out.bytes.clear();
      return;
    }
    out.bytes.resize(cvt.needed ? static_cast<size_t>(cvt.len_cvt) : bytes);
    // The chunk points into `bytes`, so it is made after the last resize.
    out.chunk = Mix_QuickLoad_RAW(out.bytes.data(), static_cast<Uint32>(out.bytes.size()));
  }

  // SDL_mixer has no playback speed: the clip is resampled once per voice and pitch (a
  // source's pitch rarely changes, so this is not per play).
  Mix_Chunk* Pitched(Voice& v, int clip, float pitch) {
    // Only the last clip and pitch are remembered; a voice alternating between two pitches
    // resamples each time.
    if (v.clip == clip && v.pitch == pitch && v.pitched.chunk) return v.pitched.chunk;
    const AudioClip& source = (*source_)[static_cast<size_t>(clip)];
    const std::vector<float>& in = source.samples;
    // The length is divided by the pitch, which must be above 0: 1000 samples become 500 at pitch
    // 2 and 2000 at pitch 0.5.
    std::vector<float> out(static_cast<size_t>(std::ceil(in.size() / static_cast<double>(pitch))));
    for (size_t i = 0; i < out.size(); ++i) {
      const double at = i * static_cast<double>(pitch);
      const size_t k = static_cast<size_t>(at);
      // Linear interpolation, with silence past the end. At pitch 1.5, output 1 reads position
      // 1.5, halfway between in[1] and in[2].
      const float a = k < in.size() ? in[k] : 0.0f, b = k + 1 < in.size() ? in[k + 1] : 0.0f;
      out[i] = a + static_cast<float>(at - k) * (b - a);
    }
    // The source's own sample rate is passed on, so fewer samples last a shorter time and sound
    // higher.
    Convert(out, source.sampleRate, source.label, v.pitched);
    v.clip = clip;
    v.pitch = pitch;
    return v.pitched.chunk;
  }

  bool open_ = false;
  bool paused_ = false;
  int rate_ = MIX_DEFAULT_FREQUENCY;
  Uint16 format_ = AUDIO_S16SYS;
  int channels_ = 2;
  const std::vector<AudioClip>* source_ = nullptr;
  std::vector<DeviceClip> clips_;
  std::vector<Voice> voices_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSdlAudioBackend(std::string& error) {
  auto backend = std::make_unique<SdlAudioBackend>();
  // The backend is destroyed on this return, and its destructor does nothing because open_ is
  // still false.
  if (!backend->Open(error)) return nullptr;
  return backend;
}

}  // namespace engine
