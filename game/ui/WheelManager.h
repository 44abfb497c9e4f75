#pragma once
// The prize wheel: one free spin an hour, or a spin at any time for a rewarded ad. A run
// (SpinWheel) turns the wheel for 2 to 4 s and the sector it stops on pays its prize:
// 100 / 500 / 1000 / 1500 cash, 2 or 5 skates tokens, 2 or 5 rider tokens. The time of the
// last spin is stored as local wall-clock text ("lastSpinTime", engine::WallClock's form),
// written when the spin starts, so the hour's wait survives restarts; the prize is paid
// when the run stops (cash through the ledger, tokens into their stored counts), each in the
// frame it happens, so a game killed mid-run loses only that run's prize and one killed
// after it never pays it twice.
//
// A stored time that does not parse is reported once, naming the key and the value, and
// read as "a spin is available"; it is left in the store until the next spin replaces it.
//
// A spin asked for while a run is in progress is ignored (free, rewarded request or
// payout): two runs would turn the wheel together and pay twice. Hiding the wheel ends its
// run without a prize, as closing the game does.
//
// The rewarded spin asks the ad gateway (HomeScreen) for a rewarded ad of kind SpinWheel;
// the payout comes back through the hub's OnRewardedAdSuccess, which the wheel hears while
// it is shown.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Routine.h"
#include "game/core/Helper.h"
#include "game/core/Records.h"
#include "game/ui/SpinWheel.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class WheelManager final : public engine::Behaviour {
  ENGINE_COMPONENT(WheelManager)

 public:
  static constexpr float kStartRefreshDelay = 0.1f;  // StartUpdateLeftTimerText after start
  static constexpr int kPrizeCount = 8;

  WheelManager() : wheel(kPrizeCount) {}

  // ---- scene settings ---------------------------------------------------------------------
  SpinWheel wheel;
  engine::Ref<engine::ui::Text> text;          // shows `money`
  engine::Ref<engine::GameObject> go;          // the free-spin button
  engine::Ref<engine::GameObject> rewardedGo;  // the watch-an-ad-to-spin button
  engine::Ref<engine::GameObject> win;         // the win panel
  engine::Ref<engine::ui::Text> winT;
  engine::Ref<engine::ui::Image> winImg;
  engine::Ref<engine::ui::Text> leftTimerText;   // countdown to the next free spin
  std::vector<Helper::SpinWheelReward> rewards;  // sector 1 first
  engine::Ref<engine::GameObject> timer;         // holder of the countdown
  engine::Ref<engine::GameObject> spinNow;       // "a free spin is available"
  int respinTimeHours = 1;
  int respinTimeMinutes = 0;

  // ---- state ------------------------------------------------------------------------------
  int money = 300;                // read from the store ("money"), never changed
  int64_t lastSpinTime = 0;       // local wall-clock seconds (engine::WallClock)
  int64_t timeSinceLastSpin = 0;  // seconds
  int64_t respinTime = 3600;      // seconds

  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  // ---- buttons ------------------------------------------------------------------------------
  void Spin();
  void RewardedSpin();
  void OkWin();
  void YouGotPanelCross();
  void ok();

  // ---- the rest -----------------------------------------------------------------------------
  void GiveSpinByRewardedAd();
  void HandleWinnings(int index);
  void UpdateText();
  void UpdateLeftTimerText();
  void StartUpdateLeftTimerText();
  // The hub's rewarded payout; acts on SpinWheel only.
  void OnRewardedAd(Helper::AdsTypes type);

  bool running() const { return running_; }
  // "{0} H {1} m {2} s" for a wait of `seconds` (not negative).
  static std::string CountdownText(int64_t seconds);

 private:
  // Reads "lastSpinTime" (seeding it a year back on the first start) and "money", once.
  void LoadStored();
  // Now minus one calendar year on the wall clock.
  int64_t OneYearAgo(int64_t now) const;
  // Seconds left of the free-spin wait as the countdown counts it (hours part only);
  // negative once it has passed.
  int64_t SecondsLeft() const;
  // The countdown; true when it shows the wait, false when it shows "spin now".
  bool RefreshCountdown();
  void MeasureSinceLastSpin();
  // Starts a run and restarts the wait.
  void BeginRun();
  engine::Routine Run(float runSeconds);

  bool loaded_ = false;
  bool running_ = false;
  bool subscribed_ = false;
  engine::RoutineHandle run_;
};
