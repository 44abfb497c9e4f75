// VibrationExample: the four feedbacks play only while "Vibration" is 1, each as its own
// preset; the carried Tap operations follow their own rules.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/platform/PlatformServices.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/scene/World.h"
#include "game/core/GameSession.h"
#include "game/services/VibrationExample.h"

namespace {

using engine::HapticPreset;

// A phone's haptics, as far as the operations can tell one apart.
class PhoneHaptics final : public engine::Haptics {
 public:
  // Names are compared as text, because equal string literals need not share an address. Calls
  // without a duration keep 0 milliseconds.
  struct Call {
    const char* what;
    int milliseconds = 0;
    friend bool operator==(const Call& a, const Call& b) {
      return std::string_view(a.what) == b.what && a.milliseconds == b.milliseconds;
    }
  };
  void PlayPreset(HapticPreset preset, const engine::HapticOptions&) override {
    calls.push_back({engine::HapticPresetName(preset)});
  }
  void Vibrate(int ms) override { calls.push_back({"Vibrate", ms}); }
  void VibrateDefault() override { calls.push_back({"Default"}); }
  void VibrateRefusal() override { calls.push_back({"Refusal"}); }
  void Cancel() override { calls.push_back({"Cancel"}); }
  // Answering true lets the phones-only Tap operations through to this recorder.
  bool mobile() const override { return true; }
  std::vector<Call> calls;
};

struct VibrationWorld {
  // Preferences and session are in place before the component is created. With no haptics passed
  // in, the services supply a RumbleHaptics, which the tests reach through rumble().
  explicit VibrationWorld(std::unique_ptr<engine::Haptics> haptics = nullptr) {
    world.SetPrefs(&prefs);
    game::AttachGameSession(world);
    services = world.AddModule(std::make_unique<engine::PlatformServices>(engine::Settings{}, std::move(haptics)));
    // Null when the haptics passed in are of another kind; nothing is then attached and rumbles
    // stays empty.
    if (engine::RumbleHaptics* rumble = services->rumble())
      rumble->AttachController([this](const engine::Rumble& r) { rumbles.push_back(r); });
    vibration = world.CreateObject("VibrationManager")->AddComponent<VibrationExample>();
    // One frame lets the component's Start run, which initialises the haptics.
    world.Step(1.0 / 60.0);
  }
  // Declared before the world, which keeps a pointer to it: members are destroyed in reverse
  // order, so the store outlives the world.
  engine::MemoryPreferenceStore prefs;
  engine::World world;
  engine::PlatformServices* services = nullptr;
  VibrationExample* vibration = nullptr;
  std::vector<engine::Rumble> rumbles;
};

// Holds a pointer to a member function, so one loop can call every feedback on a fresh component.
struct FeedbackCase {
  const char* label;
  void (VibrationExample::*operation)();
  HapticPreset preset;
};

const FeedbackCase kFeedbacks[] = {
    {"VibrateSelection", &VibrationExample::VibrateSelection, HapticPreset::Selection},
    {"VibrateSuccess", &VibrationExample::VibrateSuccess, HapticPreset::Success},
    {"VibrateSoft", &VibrationExample::VibrateSoft, HapticPreset::SoftImpact},
    {"VibrateLight", &VibrationExample::VibrateLight, HapticPreset::LightImpact},
};

// The setting is compared with exactly 1: 2 and -1 count as off, and so does a key that was never
// written.
TEST(VibrationExampleTest, FeedbacksPlayOnlyWhileVibrationIsOne) {
  struct Setting {
    std::optional<int> stored;  // nullopt: never written
    bool plays;
  } settings[] = {{std::nullopt, false}, {0, false}, {1, true}, {2, false}, {-1, false}};
  for (const Setting& s : settings) {
    for (const FeedbackCase& f : kFeedbacks) {
      SCOPED_TRACE(std::string(f.label) + " with Vibration " + (s.stored ? std::to_string(*s.stored) : "unset"));
      // A new world for each pair keeps the request counts starting from zero.
      VibrationWorld w;
      // Written after Start has already run, so the operation has to read the setting when it is
      // called.
      if (s.stored) w.prefs.SetInt("Vibration", *s.stored);
      (w.vibration->*f.operation)();
      engine::RumbleHaptics& haptics = *w.services->rumble();
      if (!s.plays) {
        EXPECT_EQ(haptics.requestCount(), 0u) << "nothing is even asked for";
        EXPECT_TRUE(w.rumbles.empty());
        continue;
      }
      ASSERT_EQ(haptics.requestCount(), 1u);
      EXPECT_EQ(haptics.presetCount(f.preset), 1u);
      ASSERT_EQ(w.rumbles.size(), 1u);
      EXPECT_EQ(w.rumbles[0], engine::RumbleHaptics::PresetRumble(f.preset));
    }
  }
}

// The same component goes from silent to playing without a frame in between, so a setting cached
// at Start or once per frame would fail here.
TEST(VibrationExampleTest, SwitchingVibrationOnPlaysTheSuccessAtOnce) {
  VibrationWorld w;
  w.prefs.SetInt("Vibration", 0);
  w.vibration->VibrateSuccess();
  EXPECT_TRUE(w.rumbles.empty());
  // What the settings toggle does: store 1, then ask for the success feedback, same frame.
  w.prefs.SetInt("Vibration", 1);
  w.vibration->VibrateSuccess();
  ASSERT_EQ(w.rumbles.size(), 1u);
  EXPECT_EQ(w.rumbles[0], engine::RumbleHaptics::PresetRumble(HapticPreset::Success));
  EXPECT_TRUE(w.services->rumble()->initialised()) << "Start initialised the service";
}

TEST(VibrationExampleTest, WithoutAControllerOrServicesNothingHappens) {
  VibrationWorld w;
  w.prefs.SetInt("Vibration", 1);
  // Detaching removes only the output. The four requests are still counted, but the last one is
  // marked as not played.
  w.services->rumble()->DetachController();
  for (const FeedbackCase& f : kFeedbacks) (w.vibration->*f.operation)();
  EXPECT_TRUE(w.rumbles.empty());
  EXPECT_EQ(w.services->rumble()->requestCount(), 4u);
  EXPECT_FALSE(w.services->rumble()->last()->played);

  // A world with no platform services at all: the calls are safe no-ops.
  engine::MemoryPreferenceStore prefs;
  prefs.SetInt("Vibration", 1);
  engine::World bare;
  bare.SetPrefs(&prefs);
  game::AttachGameSession(bare);
  auto* lone = bare.CreateObject("VibrationManager")->AddComponent<VibrationExample>();
  bare.Step(1.0 / 60.0);
  for (const FeedbackCase& f : kFeedbacks) (lone->*f.operation)();
  lone->TapNopeVibrate();
  // The setting reads as on, so the calls above did nothing for want of services, not because
  // vibration was off.
  EXPECT_TRUE(lone->vibrationOn());
}

TEST(VibrationExampleTest, TapOperationsFollowTheirOwnRules) {
  using Call = PhoneHaptics::Call;
  struct Case {
    const char* label;
    void (VibrationExample::*operation)();
    std::vector<Call> onPhoneVibrationOn, onPhoneVibrationOff;
    // Tells only whether anything reached the controller, not what. Cancelling counts as well,
    // since it also sends the controller a rumble.
    bool rumblesOnDesktop;  // with Vibration on
  } cases[] = {
      {"TapVibrate: default vibration, whatever the setting, phones only", &VibrationExample::TapVibrate,
       {{"Default"}}, {{"Default"}}, false},
      {"TapPopVibrate: 50 ms while on, phones only", &VibrationExample::TapPopVibrate, {{"Vibrate", 50}}, {}, false},
      {"TapPeekVibrate: 100 ms while on, phones only", &VibrationExample::TapPeekVibrate, {{"Vibrate", 100}}, {}, false},
      {"TapNopeVibrate: refusal, whatever the setting", &VibrationExample::TapNopeVibrate, {{"Refusal"}}, {{"Refusal"}},
       true},
      {"TapCancelVibrate", &VibrationExample::TapCancelVibrate, {{"Cancel"}}, {{"Cancel"}}, true},
      {"TapVibrateCustom: no effect", &VibrationExample::TapVibrateCustom, {}, {}, false},
      {"TapVibratePattern: no effect", &VibrationExample::TapVibratePattern, {}, {}, false},
      {"VibrateContinuous: no effect", &VibrationExample::VibrateContinuous, {}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    for (int setting : {1, 0}) {
      auto phone = std::make_unique<PhoneHaptics>();
      // Ownership moves into the world on the next line, so this pointer is kept for reading the
      // calls and is valid only while that world lives.
      PhoneHaptics* calls = phone.get();
      VibrationWorld w(std::move(phone));
      w.prefs.SetInt("Vibration", setting);
      (w.vibration->*c.operation)();
      // The lists must match in number and order, and recording began before Start, so an empty
      // list also means that start-up made no haptic call.
      EXPECT_EQ(calls->calls, setting ? c.onPhoneVibrationOn : c.onPhoneVibrationOff) << "Vibration " << setting;
    }
    // The same operation with the default haptics, where the phones-only ones must leave the
    // controller still even though the setting is on.
    VibrationWorld desktop;
    desktop.prefs.SetInt("Vibration", 1);
    (desktop.vibration->*c.operation)();
    EXPECT_EQ(!desktop.rumbles.empty(), c.rumblesOnDesktop);
  }
}

}  // namespace
