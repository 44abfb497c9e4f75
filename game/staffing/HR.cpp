/*
 * Runs the staff office's floor zone: it opens the staff panel once the player has been inside
 * long enough with the screen untouched, and sets unassigned workers that walk in looking for work
 * again. While enabled it listens to the panel's events and passes purchases to the worker manager
 * of its own number. Paid purchases and ad requests count only while playerAtOffice is set, which
 * OpenPanel does and leaving the zone undoes. A rewarded purchase takes two steps: the request
 * stores the office number globally and shows an ad, and the payout is acted on by the office with
 * that number.
 */
#include "game/staffing/HR.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Camera.h"
#include "engine/scene/World.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"
#include "game/core/InstanceManager.h"
#include "game/core/ShopContext.h"
#include "game/player/CameraFollow.h"
#include "game/player/PlayerMovement.h"
#include "game/progression/PlayerUpgradeManager.h"
#include "game/services/AnalyticsMediator.h"
#include "game/services/EventAnalyticsConnection.h"
#include "game/services/HomeScreen.h"
#include "game/staff/Worker.h"
#include "game/staff/WorkerManager.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/ui/UIManager.h"

namespace {

// An empty reference is skipped, so a missing image or panel does not stop the rest of the caller.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

bool IsTagged(engine::Collider& other, std::string_view tag) {
  return other.gameObject() && other.gameObject()->CompareTag(tag);
}

}  // namespace

void HR::Reflect(engine::Reflector& r) {
  r.Field("HROfficeNumber", HROfficeNumber, engine::Limits{0, 5});
  r.Field("circularImage", circularImage);
}

void HR::Start() { Manager = InstanceManager::instance.get(); }

// Listening follows the zone being on, so an office shown again (or hidden before its start)
// never answers twice or stays deaf.
void HR::OnEnable() { Listen(true); }
void HR::OnDisable() { Listen(false); }

// The flag makes a repeated call with the same value do nothing, which keeps each handler
// subscribed at most once. The two branches must stay mirror images: the handlers are bound to
// this object, so one subscribed without its counterpart below would remain registered after the
// office is disabled.
void HR::Listen(bool on) {
  if (on == listening_) return;
  listening_ = on;
  using H = GlobalEvents::Handler;
  if (on) {
    GlobalEvents::SubscribeOnEmployeeHire(H::Of<&HR::HireEmployee>(this));
    GlobalEvents::SubscribeOnUpdateEmployeeSpeed(H::Of<&HR::UpdateEmployeeSpeed>(this));
    GlobalEvents::SubscribeOnUpdateEmployeeCapacity(H::Of<&HR::UpdateEmployeeCapacity>(this));
    GlobalEvents::SubscribeOnEmployeeHireReward(H::Of<&HR::HireEmployeeRewarded>(this));
    GlobalEvents::SubscribeOnUpdateEmployeeSpeedReward(H::Of<&HR::UpdateEmployeeSpeedRewarded>(this));
    GlobalEvents::SubscribeOnUpdateEmployeeCapacityReward(H::Of<&HR::UpdateEmployeeCapacityRewarded>(this));
    GlobalEvents::SubscribeOnRewardedAdSuccess(GlobalEvents::RewardHandler::Of<&HR::OnRewardedAd>(this));
  } else {
    GlobalEvents::UnsubscribeOnEmployeeHire(H::Of<&HR::HireEmployee>(this));
    GlobalEvents::UnsubscribeOnUpdateEmployeeSpeed(H::Of<&HR::UpdateEmployeeSpeed>(this));
    GlobalEvents::UnsubscribeOnUpdateEmployeeCapacity(H::Of<&HR::UpdateEmployeeCapacity>(this));
    GlobalEvents::UnsubscribeOnEmployeeHireReward(H::Of<&HR::HireEmployeeRewarded>(this));
    GlobalEvents::UnsubscribeOnUpdateEmployeeSpeedReward(H::Of<&HR::UpdateEmployeeSpeedRewarded>(this));
    GlobalEvents::UnsubscribeOnUpdateEmployeeCapacityReward(H::Of<&HR::UpdateEmployeeCapacityRewarded>(this));
    GlobalEvents::UnsubscribeOnRewardedAdSuccess(GlobalEvents::RewardHandler::Of<&HR::OnRewardedAd>(this));
  }
}

// Looked up by number on each call, and null without a world or without a manager of that number,
// so callers test the result. The cast is there because ShopContext::Of takes a non-const world
// while this method is const.
WorkerManager* HR::OfficeManager() const {
  const engine::World* w = world();
  return w ? game::ShopContext::Of(*const_cast<engine::World*>(w)).Workers(HROfficeNumber).Get() : nullptr;
}

// ---- the zone -------------------------------------------------------------------------------

void HR::OnTriggerEnter(engine::Collider& other) {
  if (IsTagged(other, "Player")) {
    triggerEnter = true;
    triggerTime = kStandStillSeconds;
    return;
  }
  if (IsTagged(other, "Worker")) {
    Worker* worker = other.gameObject()->GetComponent<Worker>();
    // A worker holding an assignment passes through undisturbed; stopping it here would break off
    // its walk. For an unassigned one the halt comes first, so that it ends the old walk and not
    // anything the new decision starts.
    if (!worker || worker->isWorking) return;
    worker->HaltAtStation();
    worker->MakeDecision();
  }
}

void HR::OnTriggerStay(engine::Collider& other) {
  // OpenPanel clears triggerEnter, so a player who stays in the zone does not open the panel
  // again; that takes leaving and coming back in.
  if (!triggerEnter || !IsTagged(other, "Player")) return;
  const engine::Input* input = world()->GetModule<engine::Input>();
  if (input && input->ScreenTouched()) return;  // steering through: the countdown waits
  Show(circularImage, true);
  // A touch pauses the count without refilling it: with 0.4 s left before the touch, 0.4 s are
  // left after it.
  triggerTime -= world()->time().deltaTime;
  if (triggerTime <= 0.0f) OpenPanel();
}

void HR::OpenPanel() {
  triggerEnter = false;
  Show(circularImage, false);
  engine::World& w = *world();
  if (engine::Camera* camera = engine::Camera::Main(w))
    if (CameraFollow* rig = camera->gameObject()->GetComponentInParent<CameraFollow>()) rig->MoveCameraAnimation(true);
  // The tutorial moves on only from step 1, so opening the panel at another step changes nothing.
  // The new value is stored before MakeGameFlow runs, so the flow finds step 2 in place.
  if (GlobalData::HRTutorial == 1) {
    GlobalData::HRTutorial = 2;
    if (GameFlowManager* flow = game::ShopContext::Of(w).Tutorial().Get()) flow->MakeGameFlow();
  }
  // The player's rows share the panel: their buttons follow the cash too.
  if (InstanceManager* registry = Manager.Get())
    if (PlayerUpgradeManager* upgrades = registry->playerUpgradeManager.Get()) upgrades->CheckCashAvaialable();
  // Set before the panel is filled and shown, because the purchase handlers drop their events
  // while it is false. It is set even when the office has no manager; the handlers then find null
  // and do nothing.
  playerAtOffice = true;
  if (WorkerManager* manager = OfficeManager())
    manager->UpdatePriceText();
  else
    engine::Log::Error("HR '" + gameObject()->Path() + "': no worker manager number " + std::to_string(HROfficeNumber) +
                       " in CompulsoryActivation; the panel sells nothing");
  UIManager* ui = game::ShopContext::Of(w).Interface().Get();
  if (!ui) return;
  // The panel is shared with the upgrade room, which opens it on the player's tab.
  ui->StaffButton();
  Show(ui->HRPanel, true);
  engine::GameObject* pointer = ui->PointerArrow.Get();
  // Remembers whether the arrow was showing, so that leaving the zone brings back an arrow hidden
  // here but not one that was already off.
  ui->PointerActive = pointer && pointer->activeSelf();
  if (ui->PointerActive) pointer->SetActive(false);
  // The stick reads zero before its panel goes (a hidden stick is no longer the current one).
  engine::Joystick* stick = nullptr;
  // The player's own stick is preferred; the world's current one stands in when the registry, the
  // player or its stick is missing.
  if (InstanceManager* registry = Manager.Get())
    if (PlayerMovement* movement = registry->playerMovement.Get()) stick = movement->_joystick.Get();
  if (!stick) stick = engine::Joystick::Current(w);
  if (stick) stick->ResetInput();
  Show(ui->JoystickPanel, false);
}

// Also runs when the player leaves before the panel opened: the image goes and the next visit
// starts from a full count.
void HR::OnTriggerExit(engine::Collider& other) {
  if (!IsTagged(other, "Player")) return;
  if (UIManager* ui = game::ShopContext::Of(*world()).Interface().Get())
    if (ui->PointerActive) Show(ui->PointerArrow, true);
  playerAtOffice = false;
  triggerEnter = false;
  triggerTime = kStandStillSeconds;
  Show(circularImage, false);
}

// ---- the panel's events ---------------------------------------------------------------------

void HR::HireEmployee() {
  // Every listening office hears this event; the flag limits the purchase to the one whose panel
  // the player opened.
  if (!playerAtOffice) return;
  if (WorkerManager* manager = OfficeManager()) manager->HireWorker();
}

void HR::UpdateEmployeeSpeed() {
  if (!playerAtOffice) return;
  if (WorkerManager* manager = OfficeManager()) manager->UpdateWorkerMovementSpeed();
}

void HR::UpdateEmployeeCapacity() {
  if (!playerAtOffice) return;
  if (WorkerManager* manager = OfficeManager()) manager->UpdateWorkerCapacity();
}

void HR::HireEmployeeRewarded() { RequestRewarded(Helper::AdsTypes::HireWorker, "HireWorker"); }
void HR::UpdateEmployeeSpeedRewarded() { RequestRewarded(Helper::AdsTypes::WorkerMoveSpeed, "UpdateWorkerSpeed"); }
void HR::UpdateEmployeeCapacityRewarded() { RequestRewarded(Helper::AdsTypes::WorkerCapacity, "UpdateWorkerCapacity"); }

// Shared by the three rewarded buttons: `kind` decides what the payout grants, while `what` only
// labels the analytics reports.
void HR::RequestRewarded(Helper::AdsTypes kind, const char* what) {
  if (!playerAtOffice) return;
  HomeScreen* ads = HomeScreen::instance.get();
  if (!ads) return;  // no ad component: nothing at all (no office stored, nothing granted)
  // The reward goes to the office the request came from, whichever office hears it.
  GlobalData::playerOfficeNumber = HROfficeNumber;
  if (kind == Helper::AdsTypes::HireWorker) engine::Log::Info("Hire Worker: " + std::to_string(HROfficeNumber));
  // The office's rewarded buttons report their click first, and show their ad only where the
  // event analytics wrapper exists.
  EventAnalyticsConnection* events = EventAnalyticsConnection::instance;
  if (!events) return;
  events->Show_Reward(what);
  if (AnalyticsMediator* progression = AnalyticsMediator::instance)
    progression->ProgressionComplete("Quenlio", std::string("RewardedButtonClickOfType_") + what);
  // The type is set before the ad is shown, so it is already in place when the ad starts.
  ads->Type = kind;
  ads->ShowRewardedAd();
}

// playerAtOffice is not tested here, so a reward still arrives if the player has left the zone
// meanwhile. With 2 stored by the request, offices 0 and 1 return at the first test and office 2
// grants it.
void HR::OnRewardedAd(Helper::AdsTypes kind) {
  // Every office hears every payout; the one whose number was stored with the request acts.
  if (HROfficeNumber != GlobalData::playerOfficeNumber) return;
  WorkerManager* manager = OfficeManager();
  if (!manager) return;
  switch (kind) {
    case Helper::AdsTypes::HireWorker:
      manager->HireWorkerRewarded();
      break;
    case Helper::AdsTypes::WorkerMoveSpeed:
      manager->UpdateWorkerMovementSpeedRewarded();
      break;
    case Helper::AdsTypes::WorkerCapacity:
      manager->UpdateWorkerCapacityRewarded();
      break;
    // The payout event carries the ad's type, and types other than the three staff ones grant
    // nothing here.
    default:
      break;
  }
}
