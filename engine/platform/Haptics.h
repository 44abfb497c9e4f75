#pragma once
// Haptic feedback: preset feedbacks (a short tick for a selection, a double pulse for a
// success, soft and light impacts) and plain vibrations, as a phone's haptics service
// offers them.
//
// The desktop has no vibration motor; `RumbleHaptics` plays the feedbacks as gamepad rumble
// on the controller the front end attaches, and does nothing while none is attached. Every
// request is also counted and kept in a short history, whether or not it reached a
// controller, so tests and state dumps can see what the game asked for.
//
// Main-loop only. Nothing here allocates per call.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {

enum class HapticPreset { Selection = 0, Success = 1, LightImpact = 2, SoftImpact = 3 };
inline constexpr int kHapticPresetCount = 4;
const char* HapticPresetName(HapticPreset preset);

// How a preset is asked for.
struct HapticOptions {
  // Where the platform has no preset haptics, play a plain vibration instead.
  bool fallbackToVibration = false;
  // Also (on the desktop: only) rumble game controllers.
  bool rumbleControllers = true;
  int controller = -1;  // which controller; -1 = the default (the one attached)
};

class Haptics {
 public:
  virtual ~Haptics() = default;

  // Prepares the service; requests before it are still played.
  virtual void Initialise() {}
  virtual void PlayPreset(HapticPreset preset, const HapticOptions& options = {}) = 0;
  // A plain vibration of `milliseconds` [Limit: >= 0; 0 plays nothing].
  virtual void Vibrate(int milliseconds) = 0;
  // The device's default vibration.
  virtual void VibrateDefault() = 0;
  // The service's short refusal pattern (two quick buzzes).
  virtual void VibrateRefusal() = 0;
  // Stops a vibration that is still running.
  virtual void Cancel() = 0;
  // True on phones and tablets, where plain vibrations are the device's own.
  virtual bool mobile() const { return false; }
};

// One rumble as a gamepad plays it: motor strengths in [0, 1] for `milliseconds`; all zero
// stops the controller's rumble.
struct Rumble {
  float lowFrequency = 0.0f;
  float highFrequency = 0.0f;
  int milliseconds = 0;
  friend bool operator==(const Rumble&, const Rumble&) = default;
};

// One request the game made, as RumbleHaptics recorded it.
struct HapticEvent {
  enum class Kind { Preset, Vibrate, Default, Refusal, Cancel } kind = Kind::Preset;
  HapticPreset preset = HapticPreset::Selection;  // for Preset
  int milliseconds = 0;                           // for Vibrate
  bool played = false;                            // a controller was asked to rumble
};

class RumbleHaptics final : public Haptics {
 public:
  // Plays a rumble on the attached controller (the SDL front end: SDL_GameControllerRumble).
  // Called once per pulse, on the main loop.
  using RumbleOutput = std::function<void(const Rumble&)>;

  static constexpr size_t kHistorySize = 32;

  // The rumble a preset is played as (the refusal pattern is two of `Refusal()`).
  static Rumble PresetRumble(HapticPreset preset);
  static Rumble Refusal();
  static constexpr int kDefaultVibrationMs = 400;

  void Initialise() override { initialised_ = true; }
  void PlayPreset(HapticPreset preset, const HapticOptions& options = {}) override;
  void Vibrate(int milliseconds) override;
  void VibrateDefault() override;
  void VibrateRefusal() override;
  void Cancel() override;

  // A controller was connected (`output` plays on it) or went away.
  void AttachController(RumbleOutput output);
  void DetachController();
  bool controllerAttached() const { return static_cast<bool>(output_); }

  bool initialised() const { return initialised_; }
  // Requests of each kind since start (presets by preset), played or not.
  uint64_t presetCount(HapticPreset preset) const { return presetCounts_[static_cast<int>(preset)]; }
  uint64_t requestCount() const { return requests_; }
  // The last min(requestCount, kHistorySize) requests, oldest first: history(0) is the
  // oldest kept, history(historySize() - 1) the latest.
  size_t historySize() const { return requests_ < kHistorySize ? static_cast<size_t>(requests_) : kHistorySize; }
  const HapticEvent& history(size_t i) const;
  const HapticEvent* last() const { return requests_ ? &history(historySize() - 1) : nullptr; }
  void ClearHistory();

 private:
  bool Play(const Rumble& rumble);
  void Record(const HapticEvent& event);

  RumbleOutput output_;
  bool initialised_ = false;
  std::array<HapticEvent, kHistorySize> ring_{};
  std::array<uint64_t, kHapticPresetCount> presetCounts_{};
  uint64_t requests_ = 0;
};

}  // namespace engine
