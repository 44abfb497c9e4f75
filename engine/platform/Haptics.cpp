#include "engine/platform/Haptics.h"

#include <algorithm>

namespace engine {

const char* HapticPresetName(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::Selection: return "Selection";
    case HapticPreset::Success: return "Success";
    case HapticPreset::LightImpact: return "LightImpact";
    case HapticPreset::SoftImpact: return "SoftImpact";
  }
  return "?";
}

// The low-frequency motor gives weight, the high-frequency one a crisp edge; a selection is
// the shortest tick, impacts are felt rather than heard, and a success lasts long enough to
// read as a reward.
Rumble RumbleHaptics::PresetRumble(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::Selection: return {0.0f, 0.35f, 20};
    case HapticPreset::Success: return {0.45f, 0.7f, 120};
    case HapticPreset::LightImpact: return {0.25f, 0.45f, 35};
    case HapticPreset::SoftImpact: return {0.4f, 0.15f, 45};
  }
  return {};
}

Rumble RumbleHaptics::Refusal() { return {0.5f, 0.5f, 60}; }

void RumbleHaptics::PlayPreset(HapticPreset preset, const HapticOptions& options) {
  const int index = static_cast<int>(preset);
  if (index < 0 || index >= kHapticPresetCount) return;  // not a preset: nothing to play
  ++presetCounts_[index];
  // A desktop has no vibration of its own to fall back on, so controllers are the only way.
  const bool played = options.rumbleControllers && Play(PresetRumble(preset));
  Record({HapticEvent::Kind::Preset, preset, 0, played});
}

void RumbleHaptics::Vibrate(int milliseconds) {
  milliseconds = std::max(milliseconds, 0);
  const bool played = milliseconds > 0 && Play({0.6f, 0.6f, milliseconds});
  Record({HapticEvent::Kind::Vibrate, HapticPreset::Selection, milliseconds, played});
}

void RumbleHaptics::VibrateDefault() {
  const bool played = Play({0.6f, 0.6f, kDefaultVibrationMs});
  Record({HapticEvent::Kind::Default, HapticPreset::Selection, kDefaultVibrationMs, played});
}

void RumbleHaptics::VibrateRefusal() {
  // Two buzzes need a gap the controller cannot time by itself; one longer pulse at the
  // refusal's strength reads the same on a gamepad.
  Rumble r = Refusal();
  r.milliseconds *= 2;
  const bool played = Play(r);
  Record({HapticEvent::Kind::Refusal, HapticPreset::Selection, r.milliseconds, played});
}

void RumbleHaptics::Cancel() {
  const bool played = Play({});
  Record({HapticEvent::Kind::Cancel, HapticPreset::Selection, 0, played});
}

void RumbleHaptics::AttachController(RumbleOutput output) { output_ = std::move(output); }
void RumbleHaptics::DetachController() { output_ = nullptr; }

bool RumbleHaptics::Play(const Rumble& rumble) {
  if (!output_) return false;
  output_(rumble);
  return true;
}

void RumbleHaptics::Record(const HapticEvent& event) {
  ring_[requests_ % kHistorySize] = event;
  ++requests_;
}

const HapticEvent& RumbleHaptics::history(size_t i) const {
  const uint64_t first = requests_ - historySize();
  return ring_[(first + std::min(i, historySize() - 1)) % kHistorySize];
}

void RumbleHaptics::ClearHistory() {
  requests_ = 0;
  presetCounts_ = {};
}

}  // namespace engine
