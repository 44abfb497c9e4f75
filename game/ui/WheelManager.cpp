/*
 * Runs a prize wheel that gives a free spin after a waiting time and further spins through
 * rewarded ads. Enabling subscribes to the ad event, loads the stored spin time once and picks
 * which button to offer; each frame then refreshes the countdown. Spin and the ad reward both lead
 * to BeginRun, which starts a coroutine and restarts the wait at once. When the wheel stops, the
 * coroutine passes its 1-based sector to HandleWinnings, which grants the prize and shows it. The
 * flag running_ keeps a second run from starting while one is in progress.
 */
#include "game/ui/WheelManager.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/WallClock.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/FirstRunSeeds.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"
#include "game/core/ShopContext.h"
#include "game/services/HomeScreen.h"
#include "game/ui/UIManager.h"

namespace {

// Scene references may be unset, so a null one is skipped here and in WriteLabel.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* go = object.Get()) go->SetActive(shown);
}

void WriteLabel(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
  if (engine::ui::Text* t = label.Get()) t->text = text;
}

// A time span as the diagnostic lines print it: [-][d.]hh:mm:ss.
std::string SpanText(int64_t seconds) {
  // The span is negative when the clock reads earlier than the stored spin. The sign is split off
  // first so that the divisions work on a positive number: 93784 gives "1.02:03:04" and -5 gives
  // "-00:00:05".
  const bool negative = seconds < 0;
  const int64_t s = std::llabs(seconds);
  const int64_t days = s / 86400;
  char text[48];
  if (days > 0)
    std::snprintf(text, sizeof text, "%s%lld.%02lld:%02lld:%02lld", negative ? "-" : "", static_cast<long long>(days),
                  static_cast<long long>(s / 3600 % 24), static_cast<long long>(s / 60 % 60),
                  static_cast<long long>(s % 60));
  else
    std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld", negative ? "-" : "", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  return text;
}

// The prize of each sector, 1 first.
struct Prize {
  enum class Kind { Cash, Skates, Rider } kind;
  int amount;
};
// Indexed by sector minus one, so the order must match both the wheel's sectors and the rewards
// list, which supplies the text and picture shown for the same sector.
constexpr Prize kPrizes[WheelManager::kPrizeCount] = {
    {Prize::Kind::Cash, 100}, {Prize::Kind::Cash, 500}, {Prize::Kind::Cash, 1000}, {Prize::Kind::Cash, 1500},
    {Prize::Kind::Skates, 2}, {Prize::Kind::Rider, 2},  {Prize::Kind::Skates, 5},  {Prize::Kind::Rider, 5},
};

}  // namespace

void WheelManager::Reflect(engine::Reflector& r) {
  r.Field("wheel", wheel);
  r.Field("text", text);
  r.Field("go", go);
  r.Field("rewardedGo", rewardedGo);
  r.Field("win", win);
  r.Field("winT", winT);
  r.Field("winImg", winImg);
  r.Field("leftTimerText", leftTimerText);
  r.Field("rewards", rewards);
  r.Field("timer", timer);
  r.Field("spinNow", spinNow);
  r.Field("respinTimeHours", respinTimeHours, engine::Limits{0, 24 * 365});
  r.Field("respinTimeMinutes", respinTimeMinutes, engine::Limits{0, 59});
}

void WheelManager::OnEnable() {
  // The flag pairs one subscription with one removal, so a repeated enable cannot make a single ad
  // pay out twice.
  if (!subscribed_) {
    GlobalEvents::Of(*world()).OnRewardedAdSuccess +=
        GlobalEvents::RewardHandler::Of<&WheelManager::OnRewardedAd>(this);
    subscribed_ = true;
  }
  // Must come before the refresh, which measures the wait from lastSpinTime.
  LoadStored();
  StartUpdateLeftTimerText();
}

void WheelManager::OnDisable() {
  if (subscribed_) {
    GlobalEvents::Of(*world()).OnRewardedAdSuccess -=
        GlobalEvents::RewardHandler::Of<&WheelManager::OnRewardedAd>(this);
    subscribed_ = false;
  }
  // A run ends with the wheel (hidden or switched off): its prize is lost, the wait already
  // began. Hiding ends the routine by itself; switching only this component off does not.
  if (running_) {
    engine::Log::Info("Spin wheel hidden during a run: no prize");
    StopRoutine(run_);
  }
  running_ = false;
  run_.Reset();
}

void WheelManager::Start() {
  Invoke("StartUpdateLeftTimerText", kStartRefreshDelay, [this] { StartUpdateLeftTimerText(); });
  LoadStored();
  wheel.setWheel(gameObject());
}

void WheelManager::Update() { UpdateLeftTimerText(); }

// Reads storage once per component; later calls return early, so they cannot replace a newer
// lastSpinTime held in memory. With nothing stored, the last spin is placed a year back, so a wait
// shorter than 365 days is already over.
void WheelManager::LoadStored() {
  if (loaded_) return;
  loaded_ = true;
  const int64_t now = engine::WallClock::Now(world());
  const std::string stored = GlobalData::LastSpinTime();
  if (stored.empty()) {
    lastSpinTime = OneYearAgo(now);
    FirstRunSeeds::SeedLastSpinTime(engine::WallClock::Format(lastSpinTime));
  } else if (const auto parsed = engine::WallClock::Parse(stored)) {
    lastSpinTime = *parsed;
  } else {
    // Not a time this game wrote: the spin is free now, and the next spin stores a good one.
    GlobalData::WarnStoredValue(GlobalData::kLastSpinTimeKey, stored,
                                "not a date and time (YYYY-MM-DDTHH:MM:SS); read as a free spin available now");
    lastSpinTime = OneYearAgo(now);
  }
  money = GlobalData::WheelMoney();
  UpdateText();
}

int64_t WheelManager::OneYearAgo(int64_t now) const {
  int64_t days = now / engine::WallClock::kSecondsPerDay;
  int64_t rest = now % engine::WallClock::kSecondsPerDay;
  // Division truncates toward zero, so a time before the epoch is moved to the previous day: -1
  // becomes day -1 with 86399 seconds left over.
  if (rest < 0) {
    rest += engine::WallClock::kSecondsPerDay;
    --days;
  }
  int year = 0, month = 0, day = 0;
  engine::WallClock::CivilFromDays(days, year, month, day);
  // The year before a leap year has no 29 February, so 2024-02-29 becomes 2023-02-28 with the time
  // of day kept.
  if (month == 2 && day == 29) day = 28;
  return engine::WallClock::DaysFromCivil(year - 1, month, day) * engine::WallClock::kSecondsPerDay + rest;
}

void WheelManager::MeasureSinceLastSpin() {
  timeSinceLastSpin = engine::WallClock::Now(world()) - lastSpinTime;
  respinTime = static_cast<int64_t>(respinTimeHours) * 3600 + static_cast<int64_t>(respinTimeMinutes) * 60;
}

int64_t WheelManager::SecondsLeft() const {
  // The countdown counts the hours part of the wait only (the minutes part is the spin's).
  return static_cast<int64_t>(respinTimeHours) * 3600 - timeSinceLastSpin;
}

// Expects a non-negative span. Hours are not split into days and nothing is zero-padded: 93784
// gives "26 H 3 m 4 s".
std::string WheelManager::CountdownText(int64_t seconds) {
  return std::to_string(seconds / 3600) + " H " + std::to_string(seconds / 60 % 60) + " m " +
         std::to_string(seconds % 60) + " s";
}

// Returns true while the countdown still runs. Exactly zero seconds left counts as waiting and
// shows "0 H 0 m 0 s"; the switch to spinNow comes a second later.
bool WheelManager::RefreshCountdown() {
  MeasureSinceLastSpin();
  const int64_t left = SecondsLeft();
  if (left < 0) {
    Show(spinNow, true);
    Show(timer, false);
    return false;
  }
  Show(spinNow, false);
  Show(timer, true);
  WriteLabel(leftTimerText, CountdownText(left));
  return true;
}

void WheelManager::UpdateLeftTimerText() { RefreshCountdown(); }

// Offers either the free spin or the rewarded one, never both. The per-frame refresh leaves these
// two objects alone, so a choice made here stays until another handler changes it.
void WheelManager::StartUpdateLeftTimerText() {
  const bool waiting = RefreshCountdown();
  Show(rewardedGo, waiting);
  Show(go, !waiting);
}

void WheelManager::UpdateText() { WriteLabel(text, std::to_string(money)); }

void WheelManager::Spin() {
  if (running_) {
    engine::Log::Info("Spin wheel: a run is in progress, spin ignored");
    return;
  }
  Show(go, false);
  MeasureSinceLastSpin();
  engine::Log::Info("TimeSinceLastSpin: " + SpanText(timeSinceLastSpin));
  engine::Log::Info("respinTime: " + SpanText(respinTime));
  if (timeSinceLastSpin >= respinTime) {
    BeginRun();
    return;
  }
  if (engine::ui::Text* label = leftTimerText.Get()) label->gameObject()->SetActive(true);
  const int64_t left = SecondsLeft();
  char hours[32];
  std::snprintf(hours, sizeof hours, "%g", static_cast<double>(left) / 3600.0);
  engine::Log::Info(std::string("You can spin again in ") + hours + " hours.");
  // The wait tested above includes the minutes part but SecondsLeft does not, so left can be
  // negative here. With 1 hour 30 minutes set and 4000 s elapsed, 4000 is below 5400 while left is
  // -400, and the line reports zeros.
  const int64_t shown = left < 0 ? 0 : left;
  engine::Log::Info("Formate is: You can spin again in " + std::to_string(shown / 3600) + " hours " +
                    std::to_string(shown / 60 % 60) + " minutes " + std::to_string(shown % 60) + " seconds");
}

void WheelManager::RewardedSpin() {
  if (running_) {
    engine::Log::Info("Spin wheel: a run is in progress, rewarded spin not asked for");
    return;
  }
  if (HomeScreen* ads = HomeScreen::instance.get()) {
    // Type is set before the ad is requested. No run starts here: that waits for
    // OnRewardedAdSuccess to arrive with SpinWheel, and without a HomeScreen nothing happens.
    ads->Type = Helper::AdsTypes::SpinWheel;
    ads->ShowRewardedAd();
  }
}

void WheelManager::OnRewardedAd(Helper::AdsTypes type) {
  if (type == Helper::AdsTypes::SpinWheel) GiveSpinByRewardedAd();
}

// Checks running_ again because a run may have begun between the request and the reward. The
// waiting time is not tested, but BeginRun still restarts it.
void WheelManager::GiveSpinByRewardedAd() {
  if (running_) {
    engine::Log::Info("Spin wheel: a run is in progress, rewarded spin ignored");
    return;
  }
  Show(rewardedGo, false);
  engine::Log::Info("SpinWheelByReward");
  BeginRun();
}

// Draws a random length between the wheel's minTime and maxTime. The spin time is stored at the
// start rather than at the end, so a run cut short by OnDisable still uses up the wait.
void WheelManager::BeginRun() {
  const float runSeconds = world()->random().Range(wheel.minTime, wheel.maxTime);
  running_ = true;
  run_ = StartRoutine(Run(runSeconds));
  UpdateText();
  lastSpinTime = engine::WallClock::Now(world());
  GlobalData::SetLastSpinTime(engine::WallClock::Format(lastSpinTime));
  UpdateLeftTimerText();
}

engine::Routine WheelManager::Run(float runSeconds) {
  co_await wheel.StartNewRun(runSeconds);
  // Cleared before the prize is handled, so that a disable from here on no longer counts as an
  // interrupted run.
  running_ = false;
  run_.Reset();
  HandleWinnings(wheel.Result());
  UpdateLeftTimerText();
}

// Sector 3, for example, reads kPrizes[2] and pays 1000 cash. An index outside 1 to kPrizeCount
// pays nothing and opens no win panel. Without a UIManager the prize is still granted and just the
// labels are skipped.
void WheelManager::HandleWinnings(int index) {
  if (index < 1 || index > kPrizeCount) {
    UpdateText();
    return;
  }
  const Prize& prize = kPrizes[index - 1];
  UIManager* ui = game::ShopContext::Of(*world()).Interface().Get();
  switch (prize.kind) {
    case Prize::Kind::Cash: {
      // Raised before the label is written, so the text shows the balance as the event's handlers
      // left it.
      GlobalEvents::InvokeCoinsAddition(Helper::CurrencyTypes::Cash, prize.amount);
      // The plain figure until the next currency refresh formats it again.
      if (ui)
        if (engine::GameObject* label = ui->CashText.Get())
          if (auto* t = label->GetComponent<engine::ui::Text>()) t->text = std::to_string(GlobalData::Cash.get());
      break;
    }
    case Prize::Kind::Skates: {
      const int count = GlobalData::IAPSkates + prize.amount;
      GlobalData::IAPSkates = count;
      if (ui) {
        WriteLabel(ui->iAPskatesRewardNoText, std::to_string(count));
        Show(ui->iAPFreeSkatesButton, true);
      }
      break;
    }
    case Prize::Kind::Rider: {
      const int count = GlobalData::IAPSpeedBoast + prize.amount;
      GlobalData::IAPSpeedBoast = count;
      if (ui) {
        WriteLabel(ui->iAPRiderRewardNoText, std::to_string(count));
        Show(ui->iAPFreeRiderButton, true);
      }
      break;
    }
  }
  Show(win, true);
  // The rewards list is filled separately from the prize table and may be shorter; the panel then
  // keeps its previous text and picture.
  if (static_cast<size_t>(index - 1) < rewards.size()) {
    const Helper::SpinWheelReward& reward = rewards[static_cast<size_t>(index - 1)];
    WriteLabel(winT, reward.rewardedText);
    if (engine::ui::Image* image = winImg.Get()) image->sprite = reward.rewardedImage;
  }
  UpdateText();
}

void WheelManager::OkWin() { Show(win, false); }

// Brings back the object that GiveSpinByRewardedAd hid, since the per-frame refresh does not.
void WheelManager::YouGotPanelCross() { Show(rewardedGo, true); }

void WheelManager::ok() { Show(go, false); }
