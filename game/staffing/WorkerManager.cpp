/*
 * Keeps one manager's staff: how many workers are hired, the speed and capacity levels they share,
 * and the panel widgets that sell more. Start loads the stored levels, then a delayed routine
 * switches the hired workers back on one by one. Purchases run through Hire or BuyTrack, which
 * check price and cash, store the new count or level and redraw the panel with UpdatePriceText.
 * The hired workers are the first HiredCount() entries of AllWorkers. Counts and levels are stored
 * through GlobalData fields shared between managers, so a field must be pointed at this manager's
 * key before it is read or written.
 */
#include "game/staff/WorkerManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/graphics/ParticleBurst.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"
#include "game/core/ShopContext.h"
#include "game/services/AnalyticsMediator.h"
#include "game/services/EventAnalyticsConnection.h"
#include "game/services/SoundManager.h"
#include "game/staff/Worker.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/ui/UIManager.h"

namespace {

constexpr int kProgressPerPurchase = 2;  // tutorial bar steps a staff purchase is worth
constexpr float kFlashSeconds = 0.6f;    // a row's purchase flash, when it is not a particle burst

// Where each hired worker stood when the manager went away (nothing reads them back).
constexpr const char* kWorkerXKey = "WorkerX";
constexpr const char* kWorkerYKey = "WorkerY";
constexpr const char* kWorkerZKey = "WorkerZ";

// An unset reference is skipped, so panel code can name widgets a scene does not have.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

// Changes only whether the button reacts, not whether it is visible; callers pair it with Show
// when both matter.
void SetInteractable(const engine::Ref<engine::GameObject>& object, bool interactable) {
  if (engine::GameObject* o = object.Get())
    if (engine::ui::Button* button = o->GetComponent<engine::ui::Button>()) button->interactable = interactable;
}

void SetText(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
  if (engine::ui::Text* t = label.Get()) t->text = text;
}

// A row's indicators are the children of its indicator object, one per worker or level: the
// first `count` are shown, the rest hidden.
void ShowFirstIndicators(const engine::Ref<engine::GameObject>& row, int count) {
  // Sets every child both ways, so it also corrects indicators left on earlier: with count 2 and
  // five children, 0 and 1 go on and 2 to 4 go off.
  engine::GameObject* o = row.Get();
  if (!o) return;
  int i = 0;
  for (engine::Transform* child : o->transform()->children()) {
    child->gameObject()->SetActive(i < count);
    ++i;
  }
}

// Turns on one indicator and leaves its neighbours alone, which suits a single purchase; an index
// outside the row is ignored.
void ShowIndicator(const engine::Ref<engine::GameObject>& row, int index) {
  engine::GameObject* o = row.Get();
  if (!o || index < 0) return;
  const auto& children = o->transform()->children();
  if (static_cast<size_t>(index) < children.size()) children[static_cast<size_t>(index)]->gameObject()->SetActive(true);
}

// The three widgets of a track row on the panel.
struct TrackRow {
  const engine::Ref<engine::ui::Text>& price;
  const engine::Ref<engine::GameObject>& paid;
  const engine::Ref<engine::GameObject>& rewarded;
  const engine::Ref<engine::GameObject>& particle;
  const engine::Ref<engine::GameObject>& indicators;
};

}  // namespace

void WorkerManager::Reflect(engine::Reflector& r) {
  r.Field("AllWorkers", AllWorkers);
  r.Field("managerNumber", managerNumber, engine::Limits{0, 5});
  r.Field("WorkerPrice", WorkerPrice, engine::Limits{0, 1e9});
  r.Field("WorkersUpgradeData", WorkersUpgradeData.source);
  r.Field("HRRoom", HRRoom);
}

std::string WorkerManager::Where() const { return "WorkerManager '" + gameObject()->Path() + "'"; }

// Only reports. A missing price, worker or upgrade table does not stop the manager; the later
// methods test for each of them again.
void WorkerManager::CheckContent() const {
  if (WorkerPrice.size() < AllWorkers.size())
    engine::Log::Error(Where() + ": WorkerPrice has " + std::to_string(WorkerPrice.size()) + " prices for " +
                       std::to_string(AllWorkers.size()) + " workers; the workers without a price cannot be hired");
  for (size_t i = 0; i < AllWorkers.size(); ++i)
    if (!AllWorkers[i]) engine::Log::Error(Where() + ": AllWorkers[" + std::to_string(i) + "] is empty");
  if (!WorkersUpgradeData)
    engine::Log::Error(Where() + ": no WorkersUpgradeData; the speed and capacity rows sell nothing");
}

// The delay in seconds is the manager's number times its own worker count: manager 2 with 3
// workers starts after 6 s, manager 0 after none.
void WorkerManager::Start() {
  CheckContent();
  LoadLevels();
  // Managers come back one after another, each after the workers of those before it.
  const float delay = static_cast<float>(managerNumber) * static_cast<float>(AllWorkers.size());
  Invoke(kStartCall, delay, [this] { DelayWorkerToStart(); });
}

void WorkerManager::DelayWorkerToStart() {
  UpdatePriceText();
  // A second call while a restore is under way refreshes the panel but starts no second routine
  // over the same workers.
  if (restoreRunning_) return;
  restoreRunning_ = true;
  StartRoutine(RestoreWorkers());
}

engine::Routine WorkerManager::RestoreWorkers() {
  co_await engine::Seconds{kRestoreWaitSeconds};
  // Levels and count are read after the wait, so a purchase made during it is included.
  LoadLevels();
  const int hired = HiredCount();
  for (int i = 0; i < hired; ++i) {
    if (Worker* worker = AllWorkers[static_cast<size_t>(i)].Get()) {
      worker->gameObject()->SetActive(true);
      // Speed and stack size are set before the worker looks for work, so its first walk already
      // uses the bought levels.
      ApplyTo(*worker);
      worker->MakeDecision();
    }
    // Shown for an empty slot too, since the indicators count hires, not the worker objects found.
    ShowHireIndicator(i);
    co_await engine::Seconds{kRestoreStepSeconds};
  }
  UpdateTabsForWorkerSpeedNCapacity();
  restoreRunning_ = false;
  restored_ = true;
}

// Copies this manager's stored levels into the upgrade data, where prices, values and indicators
// are then read from. Without upgrade data it does nothing.
void WorkerManager::LoadLevels() {
  WorkersData* tracks = Tracks();
  if (!tracks) return;
  // A level beyond the track's last is not one the game wrote: it reads as the last.
  GlobalData::UseWorkerSpeedKeyOf(managerNumber);
  // With a last level of 5, a stored 9 reads as 5. The inner max keeps the upper bound from
  // dropping below 0 if the data holds a negative last level.
  tracks->WorkerMoveSpeed.CurrentLevelUpgrade = GlobalData::GetIntClamped(
      GlobalData::WorkerMovementSpeed.key(), 0, std::max(tracks->WorkerMoveSpeed.MaxLevelUpgrade, 0));
  GlobalData::UseWorkerCapacityKeyOf(managerNumber);
  tracks->WorkerCapacity.CurrentLevelUpgrade = GlobalData::GetIntClamped(
      GlobalData::WorkerCapacity.key(), 0, std::max(tracks->WorkerCapacity.MaxLevelUpgrade, 0));
}

// The result is both the number hired and the index of the next worker to hire. Clamping it to the
// list's size is what lets the loops here index AllWorkers without a further check. It also leaves
// the shared key field pointing at this manager.
int WorkerManager::HiredCount() const {
  GlobalData::UseWorkersUnlockedKeyOf(managerNumber);
  return GlobalData::GetIntClamped(GlobalData::WorkersUnlocked.key(), 0, static_cast<int>(AllWorkers.size()));
}

// Returns -1 when there is no price, which callers must keep apart from 0, a worker given for
// free.
int WorkerManager::PriceOf(int n) const {
  if (n < 0 || static_cast<size_t>(n) >= WorkerPrice.size()) return -1;
  return WorkerPrice[static_cast<size_t>(n)];
}

// Returns a pointer into the upgrade data itself, so a level changed through it is what later
// reads see; nullptr without data.
Helper::UpgradeInfo* WorkerManager::TrackOf(Track track) {
  WorkersData* tracks = Tracks();
  if (!tracks) return nullptr;
  return track == Track::Speed ? &tracks->WorkerMoveSpeed : &tracks->WorkerCapacity;
}

float WorkerManager::SpeedInForce() {
  const Helper::UpgradeInfo* speed = TrackOf(Track::Speed);
  return speed ? speed->ValueInForce() : 0.0f;
}

// Fractions are cut, not rounded: a table value of 3.9 lets a worker carry 3.
int WorkerManager::CapacityInForce() {
  const Helper::UpgradeInfo* capacity = TrackOf(Track::Capacity);
  return capacity ? static_cast<int>(std::trunc(capacity->ValueInForce())) : 0;
}

// The early return matters: without data the getters give 0, which would leave the worker with no
// speed and no stack.
void WorkerManager::ApplyTo(Worker& worker) {
  if (!Tracks()) return;  // the workers keep what the scene gave them
  worker.MaxStack = CapacityInForce();
  if (engine::NavMeshAgent* agent = worker.agent.Get()) agent->speed = SpeedInForce();
}

void WorkerManager::ApplyToHiredWorkers() {
  const int hired = HiredCount();
  for (int i = 0; i < hired; ++i)
    if (Worker* worker = AllWorkers[static_cast<size_t>(i)].Get()) ApplyTo(*worker);
}

void WorkerManager::ShowHireIndicator(int index) {
  if (UIManager* ui = game::ShopContext::Of(*world()).Interface().Get())
    ShowIndicator(ui->ColorCurrentTabForWorkerHire, index);
}

// An object with a ParticleBurst is switched on, played and left active; one without is hidden
// again after kFlashSeconds.
void WorkerManager::PlayParticle(const engine::Ref<engine::GameObject>& particle) {
  engine::GameObject* o = particle.Get();
  if (!o) return;
  o->SetActive(true);
  if (engine::ParticleBurst* burst = o->GetComponent<engine::ParticleBurst>()) {
    burst->Play();
    return;
  }
  // A flash on the panel: shown for a moment (real time: the panel is interface).
  engine::Ref<engine::GameObject> flash = particle;
  // The reference is captured by value because the caller's is gone when the delay ends; Show
  // looks the object up again and skips it if it no longer exists.
  world()->tweens().DelayedCall(
      kFlashSeconds, [flash] { Show(flash, false); }, /*realTime=*/true);
}

// ---- purchases ------------------------------------------------------------------------------

void WorkerManager::ReportPurchase(const std::string& value) {
  if (EventAnalyticsConnection* events = EventAnalyticsConnection::instance) events->Buy_Worker(value);
  if (AnalyticsMediator* progression = AnalyticsMediator::instance) progression->ProgressionComplete("Quenlio", value);
}

void WorkerManager::HireWorker() { Hire(false); }
void WorkerManager::HireWorkerRewarded() { Hire(true); }

// Shared path of the paid and the rewarded hire. A rewarded one skips the cash check and the
// charge but still needs a worker left and a price entry for it.
void WorkerManager::Hire(bool rewarded) {
  engine::World& w = *world();
  UIManager* ui = game::ShopContext::Of(w).Interface().Get();
  const int n = HiredCount();
  if (rewarded) {
    engine::Log::Info("Worker Manager is: " + gameObject()->name());
    if (!AllWorkers.empty())
      if (Worker* first = AllWorkers.front().Get()) first->gameObject()->SetActive(true);
  }
  // A paid press opens the upgrade section once somebody is hired, even if the hire itself is then
  // refused for lack of cash.
  if (!rewarded && n > 0 && ui) Show(ui->WorkerUpgradation, true);
  // Everyone hired (the buttons say "MAX"), or no price for the next one: nothing to sell.
  if (static_cast<size_t>(n) >= AllWorkers.size()) return;
  // With 2 hired, n is 2: WorkerPrice[2] is charged, AllWorkers[2] is switched on and 3 is stored.
  const int price = PriceOf(n);
  if (price < 0) {
    engine::Log::Error(Where() + ": no WorkerPrice for worker " + std::to_string(n) + "; not hired");
    return;
  }
  // Everything that can refuse the hire lies above this point; below it progress, payment, sound
  // and reports follow without a way back.
  if (!rewarded && GlobalData::Cash < price) return;

  if (GameFlowManager* flow = game::ShopContext::Of(w).Tutorial().Get()) flow->UpgradeProgressBar(kProgressPerPurchase);
  if (!rewarded && price > 0) GlobalEvents::InvokeCoinReduction(Helper::CurrencyTypes::Cash, price);
  if (SoundManager* sound = SoundManager::Instance()) sound->Play("UnlockItem");
  if (ui) PlayParticle(ui->WorkerHireButtonParticle);
  // The number is the count before this hire: the second worker of manager 1 reports
  // Hire_Worker_1_Shop1 when paid and Hire_Worker_Rewarded1_Shop1 when rewarded.
  ReportPurchase((rewarded ? "Hire_Worker_Rewarded" : "Hire_Worker_") + std::to_string(n) + "_Shop" +
                 std::to_string(managerNumber));

  if (Worker* worker = AllWorkers[static_cast<size_t>(n)].Get()) {
    worker->gameObject()->SetActive(true);
    worker->MakeDecision();
  }
  ShowHireIndicator(n);
  // The new count must be stored before UpdatePriceText, which redraws from it and, when the
  // interface exists, gives speed and capacity to the first HiredCount() workers. Stored later,
  // the newcomer would be left out of that pass.
  GlobalData::UseWorkersUnlockedKeyOf(managerNumber);
  GlobalData::WorkersUnlocked = n + 1;
  UpdatePriceText();
}

void WorkerManager::UpdateWorkerMovementSpeed() { BuyTrack(Track::Speed, false); }
void WorkerManager::UpdateWorkerCapacity() { BuyTrack(Track::Capacity, false); }
void WorkerManager::UpdateWorkerMovementSpeedRewarded() { BuyTrack(Track::Speed, true); }
void WorkerManager::UpdateWorkerCapacityRewarded() { BuyTrack(Track::Capacity, true); }

// Shared path of the four speed and capacity purchases. A rewarded one skips the cash check and
// the charge, but not the limit of the last level.
void WorkerManager::BuyTrack(Track track, bool rewarded) {
  Helper::UpgradeInfo* info = TrackOf(track);
  if (!info) return;
  // At the last level there is nothing to buy, paid or not: a level past the table would
  // have no value to apply.
  if (info->IsAtMax()) return;
  // The price sits on the level being bought: going from level 2 to 3 costs what UpgradeElement[3]
  // says. The check for the last level has to come before this index.
  const int level = info->CurrentLevelUpgrade + 1;
  const int price = info->UpgradeElement[static_cast<size_t>(level)].UpgradePrice;
  if (!rewarded && GlobalData::Cash < price) return;

  engine::World& w = *world();
  UIManager* ui = game::ShopContext::Of(w).Interface().Get();
  if (GameFlowManager* flow = game::ShopContext::Of(w).Tutorial().Get()) flow->UpgradeProgressBar(kProgressPerPurchase);
  // The level is raised in the upgrade data as well as in storage: the panel and the workers are
  // served from the data, the next start from storage.
  info->CurrentLevelUpgrade = level;
  if (track == Track::Speed) {
    GlobalData::UseWorkerSpeedKeyOf(managerNumber);
    GlobalData::WorkerMovementSpeed = level;
  } else {
    GlobalData::UseWorkerCapacityKeyOf(managerNumber);
    GlobalData::WorkerCapacity = level;
  }
  if (!rewarded && price > 0) GlobalEvents::InvokeCoinReduction(Helper::CurrencyTypes::Cash, price);
  if (SoundManager* sound = SoundManager::Instance()) sound->Play("UnlockItem");
  if (ui) PlayParticle(track == Track::Speed ? ui->WorkerSpeedButtonParticle : ui->WorkerCapacityButtonParticle);
  // A rewarded capacity level reports as a paid one does.
  const char* what = track == Track::Capacity ? "Capacity_" : rewarded ? "Speed_Rewarded" : "Speed_";
  // Here the number is the level just reached: level 3 at manager 0 reports Speed_3_Shop0 when
  // paid and Speed_Rewarded3_Shop0 when rewarded.
  ReportPurchase(what + std::to_string(level) + "_Shop" + std::to_string(managerNumber));

  // Called directly because the refresh at the end returns early without an interface, and the
  // bought level must reach the workers then too.
  ApplyToHiredWorkers();
  if (ui)
    ShowIndicator(track == Track::Speed ? ui->ColorCurrentTabForWorkerSpeed : ui->ColorCurrentTabForWorkerCapacity,
                  level - 1);
  // Redrawn last, so the row shows the price of the following level, or MAX if this was the last.
  UpdatePriceText();
}

// ---- the panel --------------------------------------------------------------------------------

void WorkerManager::UpdateTabsForWorkerSpeedNCapacity() {
  // Only the indicators need the interface; the levels are applied to the hired workers below even
  // without one.
  if (UIManager* ui = game::ShopContext::Of(*world()).Interface().Get()) {
    const Helper::UpgradeInfo* speed = TrackOf(Track::Speed);
    const Helper::UpgradeInfo* capacity = TrackOf(Track::Capacity);
    ShowFirstIndicators(ui->ColorCurrentTabForWorkerSpeed, speed ? speed->CurrentLevelUpgrade : 0);
    ShowFirstIndicators(ui->ColorCurrentTabForWorkerCapacity, capacity ? capacity->CurrentLevelUpgrade : 0);
  }
  ApplyToHiredWorkers();
}

// Sets a row's price text and closes it when nothing is left to buy. Which of its two buttons is
// offered for the cash at hand is left to ChooseTrackButtons.
void WorkerManager::RefreshTrackRow(UIManager& ui, Track track) {
  const Helper::UpgradeInfo* info = TrackOf(track);
  const bool speed = track == Track::Speed;
  const auto& price = speed ? ui.WorkerMovementSpeedPriceText : ui.WorkerCapacityPriceText;
  const auto& paid = speed ? ui.WorkerSpeedButton : ui.WorkerCapacityButton;
  const auto& rewarded = speed ? ui.WorkerSpeedButtonRewarded : ui.WorkerCapacityButtonRewarded;
  // A track without data is treated like a finished one. The paid button is disabled but not
  // hidden here, while the rewarded one is both.
  if (!info || info->IsAtMax()) {
    SetInteractable(paid, false);
    SetInteractable(rewarded, false);
    Show(rewarded, false);
    SetText(price, "MAX");
    return;
  }
  SetText(price, info->NextPriceText());
  if (info->NextPrice() == 0) SetInteractable(paid, true);
}

// Offers exactly one of the two buttons: with a price of 150, cash of 150 or more shows the paid
// one and 149 the rewarded one. This matches BuyTrack, which refuses only when cash is below the
// price.
void WorkerManager::ChooseTrackButtons(UIManager& ui, Track track, int cash) {
  const Helper::UpgradeInfo* info = TrackOf(track);
  // Every level still to buy gets a choice, the last one too, so the buttons always match
  // what the purchase itself allows.
  if (!info || info->IsAtMax()) return;
  const bool speed = track == Track::Speed;
  const auto& paid = speed ? ui.WorkerSpeedButton : ui.WorkerCapacityButton;
  const auto& rewarded = speed ? ui.WorkerSpeedButtonRewarded : ui.WorkerCapacityButtonRewarded;
  // NextPrice is dereferenced without a test, relying on the return above for tracks with no level
  // left.
  const bool afford = cash >= *info->NextPrice();
  Show(paid, true);
  SetInteractable(paid, afford);
  Show(rewarded, !afford);
  SetInteractable(rewarded, !afford);
}

// Matches the buttons to the current cash without touching texts or indicators.
void WorkerManager::CheckCashAvaialable() {
  UIManager* ui = game::ShopContext::Of(*world()).Interface().Get();
  if (!ui) return;
  const int cash = GlobalData::Cash;
  const int n = HiredCount();
  // With nobody hired there is no one to upgrade, so the rewarded track buttons are taken away
  // instead of being chosen by cash.
  if (n == 0) {
    Show(ui->WorkerSpeedButtonRewarded, false);
    SetInteractable(ui->WorkerSpeedButtonRewarded, false);
    Show(ui->WorkerCapacityButtonRewarded, false);
    SetInteractable(ui->WorkerCapacityButtonRewarded, false);
  } else {
    ChooseTrackButtons(*ui, Track::Speed, cash);
    ChooseTrackButtons(*ui, Track::Capacity, cash);
  }
  const int price = PriceOf(n);
  // When all are hired or the next has no price, the hire buttons stay as they are;
  // UpdatePriceText closes them.
  if (static_cast<size_t>(n) < AllWorkers.size() && price >= 0) {
    const bool afford = cash >= price;
    Show(ui->WorkerHireButton, true);
    SetInteractable(ui->WorkerHireButton, afford);
    Show(ui->WorkerHireButtonRewarded, !afford);
    SetInteractable(ui->WorkerHireButtonRewarded, !afford);
  }
}

// Full redraw of the panel from the stored count and the track levels. It also reapplies speed and
// capacity to the hired workers, through UpdateTabsForWorkerSpeedNCapacity.
void WorkerManager::UpdatePriceText() {
  UIManager* ui = game::ShopContext::Of(*world()).Interface().Get();
  if (!ui) return;
  CheckCashAvaialable();
  UpdateTabsForWorkerSpeedNCapacity();
  const int n = HiredCount();
  const int workers = static_cast<int>(AllWorkers.size());
  Show(ui->WorkerUpgradation, n > 0);
  ShowFirstIndicators(ui->ColorCurrentTabForWorkerHire, n == workers ? workers : n);
  RefreshTrackRow(*ui, Track::Speed);
  RefreshTrackRow(*ui, Track::Capacity);
  const int price = PriceOf(n);
  if (n < workers && price >= 0) {
    // A price of 0 is written as FREE, and the rewarded button is disabled since there is nothing
    // to save by an ad.
    if (price != 0) {
      SetText(ui->WorkerHirePriceText, std::to_string(price));
    } else {
      SetInteractable(ui->WorkerHireButton, true);
      SetText(ui->WorkerHirePriceText, "FREE");
      SetInteractable(ui->WorkerHireButtonRewarded, false);
    }
  } else {
    // All hired, or the next one has no price (said at start): nothing more to sell here.
    SetInteractable(ui->WorkerHireButton, false);
    SetInteractable(ui->WorkerHireButtonRewarded, false);
    Show(ui->WorkerHireButtonRewarded, false);
    SetText(ui->WorkerHirePriceText, "MAX");
  }
  // Run again after the rows and texts are set, so the cash-based choice of buttons has the last
  // word over what was switched above.
  CheckCashAvaialable();
}

// ---- leaving ------------------------------------------------------------------------------------

void WorkerManager::OnDisable() {
  // A manager that never started has nothing of its own to record, so it writes nothing.
  if (!started()) return;
  const int hired = HiredCount();
  for (int i = 0; i < hired; ++i) {
    const Worker* worker = AllWorkers[static_cast<size_t>(i)].Get();
    if (!worker) continue;
    const std::string& name = worker->gameObject()->name();
    const glm::vec3 at = worker->gameObject()->transform()->localPosition();
    // The object's name completes the key, so workers need different names to keep separate
    // records. The position is relative to the worker's parent, not to the world.
    GlobalData::SetFloat(std::string(kWorkerXKey) + name, at.x);
    GlobalData::SetFloat(std::string(kWorkerYKey) + name, at.y);
    GlobalData::SetFloat(std::string(kWorkerZKey) + name, at.z);
  }
}
