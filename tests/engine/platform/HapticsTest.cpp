// Desktop haptics: feedbacks rumble the attached controller, and nothing happens without
// one, while every request is still counted.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Haptics.h"

namespace engine {
namespace {

// Stands in for a controller's motors. The lambda from output() captures this, so a Pad has to
// stay alive and in place for as long as a RumbleHaptics may call it.
struct Pad {
  std::vector<Rumble> played;
  RumbleHaptics::RumbleOutput output() {
    return [this](const Rumble& r) { played.push_back(r); };
  }
};

// Runs each request twice on one RumbleHaptics, first with a pad attached and then detached. For
// the presets the expected rumble comes from PresetRumble itself, so this test checks delivery and
// not the strengths; the next test is what catches two presets that feel alike.
TEST(HapticsTest, EachRequestRumblesTheControllerOnceAsItsKindSays) {
  struct Case {
    const char* label;
    // A plain function pointer, so the table's lambdas cannot capture: all they act on is the
    // object passed in, which lets the loop replay the same request after the detach.
    void (*request)(RumbleHaptics&);
    // Empty means the pad must stay silent. Cancel is different: it expects one rumble of zero
    // strength, which counts as played, while Vibrate(0) expects none.
    std::vector<Rumble> expected;
    HapticEvent::Kind kind;
  } cases[] = {
      {"selection", [](RumbleHaptics& h) { h.PlayPreset(HapticPreset::Selection); },
       {RumbleHaptics::PresetRumble(HapticPreset::Selection)}, HapticEvent::Kind::Preset},
      {"success", [](RumbleHaptics& h) { h.PlayPreset(HapticPreset::Success); },
       {RumbleHaptics::PresetRumble(HapticPreset::Success)}, HapticEvent::Kind::Preset},
      {"light impact", [](RumbleHaptics& h) { h.PlayPreset(HapticPreset::LightImpact); },
       {RumbleHaptics::PresetRumble(HapticPreset::LightImpact)}, HapticEvent::Kind::Preset},
      {"soft impact", [](RumbleHaptics& h) { h.PlayPreset(HapticPreset::SoftImpact); },
       {RumbleHaptics::PresetRumble(HapticPreset::SoftImpact)}, HapticEvent::Kind::Preset},
      {"preset without controller rumble", [](RumbleHaptics& h) {
         HapticOptions o;
         // The controller is attached when this runs, so the option alone has to keep the pad
         // silent; the request is still counted as a Preset.
         o.rumbleControllers = false;
         h.PlayPreset(HapticPreset::Success, o);
       }, {}, HapticEvent::Kind::Preset},
      {"plain 50 ms", [](RumbleHaptics& h) { h.Vibrate(50); }, {{0.6f, 0.6f, 50}}, HapticEvent::Kind::Vibrate},
      {"plain 0 ms plays nothing", [](RumbleHaptics& h) { h.Vibrate(0); }, {}, HapticEvent::Kind::Vibrate},
      {"negative ms plays nothing", [](RumbleHaptics& h) { h.Vibrate(-20); }, {}, HapticEvent::Kind::Vibrate},
      {"default", [](RumbleHaptics& h) { h.VibrateDefault(); }, {{0.6f, 0.6f, RumbleHaptics::kDefaultVibrationMs}},
       HapticEvent::Kind::Default},
      {"refusal", [](RumbleHaptics& h) { h.VibrateRefusal(); }, {{0.5f, 0.5f, 120}}, HapticEvent::Kind::Refusal},
      {"cancel stops the motors", [](RumbleHaptics& h) { h.Cancel(); }, {{0, 0, 0}}, HapticEvent::Kind::Cancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RumbleHaptics haptics;
    Pad pad;
    haptics.AttachController(pad.output());
    c.request(haptics);
    // Compares the whole list, so a rumble sent twice fails as surely as one with the wrong
    // strength or length.
    EXPECT_EQ(pad.played, c.expected);
    // Must stop the case here on failure: last() is null when nothing was recorded, and the next
    // lines dereference it.
    ASSERT_EQ(haptics.requestCount(), 1u);
    EXPECT_EQ(haptics.last()->kind, c.kind);
    EXPECT_EQ(haptics.last()->played, !c.expected.empty());

    // The same request with the controller gone: counted, not played.
    haptics.DetachController();
    c.request(haptics);
    // The pad keeps its size from the first run, which shows that the second request reached
    // nothing.
    EXPECT_EQ(pad.played.size(), c.expected.size());
    EXPECT_EQ(haptics.requestCount(), 2u);
    EXPECT_FALSE(haptics.last()->played);
  }
}

TEST(HapticsTest, PresetsAreDistinctAndCountedApart) {
  RumbleHaptics haptics;
  // Starting b at a + 1 visits each pair once and never compares a preset with itself. The casts
  // rely on the presets being numbered from 0 without gaps.
  for (int a = 0; a < kHapticPresetCount; ++a)
    for (int b = a + 1; b < kHapticPresetCount; ++b)
      EXPECT_NE(RumbleHaptics::PresetRumble(HapticPreset(a)), RumbleHaptics::PresetRumble(HapticPreset(b)))
          << HapticPresetName(HapticPreset(a)) << " feels like " << HapticPresetName(HapticPreset(b));
  for (int i = 0; i < 3; ++i) haptics.PlayPreset(HapticPreset::SoftImpact);
  haptics.PlayPreset(HapticPreset::Selection);
  EXPECT_EQ(haptics.presetCount(HapticPreset::SoftImpact), 3u);
  EXPECT_EQ(haptics.presetCount(HapticPreset::Selection), 1u);
  EXPECT_EQ(haptics.presetCount(HapticPreset::Success), 0u);
  EXPECT_EQ(haptics.presetCount(HapticPreset::LightImpact), 0u);
  // The four presets above were accepted and counted before Initialise was called, so counting
  // must not depend on it, nor on a controller, as none is attached here.
  EXPECT_FALSE(haptics.initialised());
  haptics.Initialise();
  EXPECT_TRUE(haptics.initialised());
}

TEST(HapticsTest, HistoryKeepsTheLatestRequestsOldestFirst) {
  RumbleHaptics haptics;
  EXPECT_EQ(haptics.historySize(), 0u);
  EXPECT_EQ(haptics.last(), nullptr);
  // Nine more requests than the history holds. The lengths run from 1 to kHistorySize + 9, so 1 to
  // 9 are pushed out: entry 0 is 10, entry i is 10 + i, and the last entry equals total.
  const int total = static_cast<int>(RumbleHaptics::kHistorySize) + 9;
  for (int ms = 1; ms <= total; ++ms) haptics.Vibrate(ms);
  ASSERT_EQ(haptics.historySize(), RumbleHaptics::kHistorySize);
  // The count covers dropped requests too, so it goes past the size of the history.
  EXPECT_EQ(haptics.requestCount(), static_cast<uint64_t>(total));
  for (size_t i = 0; i < haptics.historySize(); ++i)
    EXPECT_EQ(haptics.history(i).milliseconds, 10 + static_cast<int>(i)) << "entry " << i;
  EXPECT_EQ(haptics.last()->milliseconds, total);
  haptics.ClearHistory();
  EXPECT_EQ(haptics.historySize(), 0u);
}

}  // namespace
}  // namespace engine
