#include "game/zones/Area.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/input/Joystick.h"
#include "engine/scene/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/WorldText.h"
#include "game/core/CompulsoryActivation.h"
#include "game/core/GlobalData.h"
#include "game/core/InstanceManager.h"
#include "game/core/Ranges.h"
#include "game/core/ShopContext.h"
#include "game/player/CameraFollow.h"
#include "game/player/PlayerMovement.h"
#include "game/selling/Counter.h"
#include "game/selling/DinningSalePoint.h"
#include "game/selling/DoorManager.h"
#include "game/selling/SalePoint.h"
#include "game/services/AnalyticsMediator.h"
#include "game/services/EventAnalyticsConnection.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/ui/UIManager.h"
#include "game/zones/ZoneLinks.h"

namespace {

constexpr const char* kCameraResetName = "CameraResetAfterShopUnlock";
constexpr const char* kSecondWorldScene = "SpaceScene";
constexpr const char* kShop2PurchasingKey = "Shop2Purchasing";
// The drive-thru counter's camera show: seconds of each part and the two zoom levels.
constexpr float kShowTurnSeconds = 2.0f;
constexpr float kShowZoomInSeconds = 2.0f;
constexpr float kShowHoldRealSeconds = 2.0f;
constexpr float kShowZoomOutSeconds = 1.0f;
constexpr float kShowTurnBackSeconds = 0.5f;
constexpr float kShowCloseSize = 4.0f;
constexpr float kShowWideSize = 11.0f;

engine::GameObject* PlayerObject(const engine::World& world) {
  if (InstanceManager* registry = InstanceManager::instance.get())
    if (PlayerMovement* movement = registry->playerMovement.Get()) return movement->gameObject();
  return world.FindWithTag("Player");
}

engine::Animator* PlayerAnimator(const engine::World& world) {
  engine::GameObject* player = PlayerObject(world);
  return player ? player->GetComponentInChildren<engine::Animator>(true) : nullptr;
}

// The rig that trails the player: the main camera's own object or one of its parents.
CameraFollow* CameraRig(const engine::World& world) {
  engine::Camera* camera = engine::Camera::Main(world);
  return camera ? camera->gameObject()->GetComponentInParent<CameraFollow>() : nullptr;
}

void EnableCameraFollow(const engine::World& world, bool enable) {
  if (CameraFollow* rig = CameraRig(world)) rig->SetEnabled(enable);
}

void ShowJoystickPanel(engine::World& world, bool show) {
  if (UIManager* ui = game::ShopContext::Of(world).Interface().Get())
    if (engine::GameObject* panel = ui->JoystickPanel.Get()) panel->SetActive(show);
}

// The rotation that makes `t` look at `point`, without turning it.
glm::quat LookRotation(engine::Transform& t, const glm::vec3& point) {
  const glm::quat before = t.rotation();
  t.LookAt(point);
  const glm::quat look = t.rotation();
  t.SetRotation(before);
  return look;
}

// Control is taken from the player for a show: the tutorial arrow and the joystick go, the
// stick reads zero and the camera stops following.
void FreezePlayer(engine::World& world) {
  if (GameFlowManager* flow = game::ShopContext::Of(world).Tutorial().Get())
    if (engine::GameObject* arrow = flow->Arrow.Get()) arrow->SetActive(false);
  // Zeroed before anything else goes: a hidden stick is no longer the scene's current one.
  engine::Joystick* stick = nullptr;
  if (InstanceManager* registry = InstanceManager::instance.get())
    if (PlayerMovement* movement = registry->playerMovement.Get()) stick = movement->_joystick.Get();
  if (!stick) stick = engine::Joystick::Current(world);
  if (stick) stick->ResetInput();
  ShowJoystickPanel(world, false);
  EnableCameraFollow(world, false);
}

void SetCreate(const engine::Ref<engine::GameObject>& unlocked) {
  engine::GameObject* object = unlocked.Get();
  if (!object) return;
  engine::Animator* animator = object->GetComponent<engine::Animator>();
  if (animator && animator->isActiveAndEnabled()) animator->SetBool("Create", true);
}

void PlayConfetti(const engine::Ref<engine::GameObject>& unlocked) {
  if (engine::GameObject* object = unlocked.Get())
    if (DoorManager* door = object->GetComponent<DoorManager>()) door->ConfettiParticles();
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

void Area::Reflect(engine::Reflector& r) {
  r.Field("Type", Type);
  r.Field("shopname", shopname);
  r.Field("Price", Price, ranges::kPrice);
  r.Field("PriceText", PriceText);
  r.Field("UnLockedObject", UnLockedObject);
  r.Field("AreaObject", AreaObject);
  r.Field("BackgroundForFiller", BackgroundForFiller);
  r.Field("AreaAnimationPosition", AreaAnimationPosition);
  r.Field("LooakAtCharacter", LooakAtCharacter);
  r.Field("DummyCashArea", DummyCashArea);
}

std::string Area::Where() const { return "Area '" + gameObject()->Path() + "'"; }

// The tutorial's screen arrow outlines a zone by its marker, through the context.
void Area::Awake() { game::ShopContext::Of(*world()).EnterZoneMarker(gameObject()->id(), AreaObject); }

void Area::Start() {
  if (engine::GameObject* marker = AreaObject.Get()) orignalSize = marker->transform()->localScale().x;
  if (engine::Transform* background = BackgroundForFiller.Get()) parentSizeAtY = background->localScale().y;
  if (Price < 0) {
    engine::Log::Error(Where() + ": Price " + std::to_string(Price) + " is negative; read as 0");
    Price = 0;
  }
  totalPrice = static_cast<float>(Price);
  CheckAreaStatus();
  SetShown(DummyCashArea, false);
  TimeToDeductCash = kPayInInterval;
  // The step follows what is left to pay, not the full price.
  DeductCashAmount = Price < 2500 ? 5 : (Price <= 4000 ? 50 : 100);
}

void Area::CheckAreaStatus() {
  const std::string& name = gameObject()->name();
  if (GlobalData::GetAreaPref(name)) {
    ApplyBoughtState();
    return;
  }
  if (GlobalData::GetAreaFirstVisit(name) == 0) {
    GlobalData::SetAreaPricePref(name, Price);
    GlobalData::SetAreaFirstVisit(name, 1);
  }
  // While the zone is not bought what is left lies between nothing and the full price;
  // anything else is not a value the game wrote, and the zone asks its full price.
  const int full = Price;
  Price = GlobalData::GetIntChecked(GlobalData::_AreaPrice + name, 0, full).value_or(full);
  AfterCashDeduction = static_cast<float>(Price);
  ZoneLinks::ShowPrice(PriceText, AfterCashDeduction);
  UpdateFill(static_cast<float>(Price));
}

void Area::ApplyBoughtState() {
  IsUnLocked = true;
  ZoneLinks::SetTrigger(*gameObject(), false);
  SetShown(AreaObject, false);
  SetShown(UnLockedObject, true);
  PlayConfetti(UnLockedObject);
  SetShown(DummyCashArea, false);
  SetCreate(UnLockedObject);
  CancelInvoke(kStepName);
}

void Area::UpdateFill(float remaining) {
  if (engine::World* w = world())
    ZoneLinks::SetFill(*w, BackgroundForFiller, remaining, totalPrice, parentSizeAtY, currentPercentage,
                       childFillerSizeAtY, fill_);
}

void Area::PlayerEntered() {
  if (engine::GameObject* marker = AreaObject.Get()) {
    world()->tweens().Kill(pulse_);
    pulse_ = world()->tweens().Scale(marker->transform(), kPulseScale, kPulseSeconds);
  }
}

void Area::PlayerLeft() {
  if (engine::GameObject* marker = AreaObject.Get()) {
    world()->tweens().Kill(pulse_);
    pulse_ = world()->tweens().Scale(marker->transform(), orignalSize, kPulseSeconds);
  }
}

int Area::StepAmount(int cash) {
  // Short of the step, the step is what is left in the balance, and stays that low until
  // the next launch.
  if (cash < DeductCashAmount) DeductCashAmount = cash;
  return DeductCashAmount;
}

const std::string& Area::RemainingKey() const { return gameObject()->name(); }

void Area::ShowRemaining(int remaining) {
  AfterCashDeduction = static_cast<float>(remaining);
  ZoneLinks::ShowPrice(PriceText, AfterCashDeduction);
  engine::Transform* filler = ZoneLinks::FillerOf(BackgroundForFiller);
  if (filler && filler->lossyScale().y < kFillHeightLimit) UpdateFill(AfterCashDeduction);
  if (shopname == Helper::Shop::Shop2) GlobalData::SetInt(kShop2PurchasingKey, 1);
}

void Area::Complete() {
  ZoneLinks::SetTrigger(*gameObject(), false);
  SetShown(AreaObject, false);
  SetShown(UnLockedObject, true);
  ZoneLinks::StopCashInvest();
  ZoneLinks::PlayUnlockItem();
  SetCreate(UnLockedObject);
  IsUnLocked = true;
  if (GameFlowManager* flow = game::ShopContext::Of(*world()).Tutorial().Get()) flow->UpgradeProgressBar(2);
  GlobalData::SetAreaPref(gameObject()->name(), 1);
  CompleteByType();
  ReportUnlock();
}

void Area::CompleteByType() {
  switch (Type) {
    case Helper::AreaType::DinningTable:
    case Helper::AreaType::Machine:
    case Helper::AreaType::Counter:
      if (GameFlowManager* flow = game::ShopContext::Of(*world()).Tutorial().Get()) flow->MakeGameFlow();
      break;
    case Helper::AreaType::MainDoor:
      OpenMainDoor();
      break;
    case Helper::AreaType::DriveThruCounter:
      DriveThruShow();
      break;
    case Helper::AreaType::Rack: {
      if (GameFlowManager* flow = game::ShopContext::Of(*world()).Tutorial().Get()) flow->MakeGameFlow();
      GlobalData::SetRackUnlock(shopname);
      InstanceManager* registry = InstanceManager::instance.get();
      CompulsoryActivation* activation = registry ? registry->compulsoryactivation.Get() : nullptr;
      if (activation)
        activation->RefreshStoreManager();
      else
        engine::Log::Error(Where() +
                           ": no CompulsoryActivation in the registry; the new rack waits for the next start");
      // The second rack of the first shop arms the HR tutorial.
      if (shopname == Helper::Shop::Shop1 && GlobalData::GetRackUnlock(Helper::Shop::Shop1) == 2)
        GlobalData::HRTutorialMake = 1;
      break;
    }
    case Helper::AreaType::HR:
    case Helper::AreaType::PlayerUpgradeRoom:
    case Helper::AreaType::Shop:
      break;
  }
}

void Area::OpenMainDoor() {
  engine::World& w = *world();
  FreezePlayer(w);
  PlayConfetti(UnLockedObject);
  EnableCameraFollow(w, false);
  SetShown(AreaAnimationPosition, true);
  ZoneLinks::PlaySound("ribbon");
  engine::GameObject* player = PlayerObject(w);
  engine::Transform* look = LooakAtCharacter.Get();
  if (player && look) {
    engine::Transform* body = player->transform();
    glm::vec3 toward = look->position() - body->position();
    toward.y = 0.0f;  // the character turns on the spot; it does not lean
    const float yaw = glm::degrees(std::atan2(toward.x, toward.z));
    engine::Ref<engine::Animator> animator = PlayerAnimator(w);
    w.tweens().Rotate(body, glm::vec3(0.0f, yaw, 0.0f), kPlayerTurnSeconds).OnComplete([animator] {
      if (engine::Animator* a = animator.Get()) a->SetTrigger("ChangeCloth_CafeOpen");
    });
  }
  Invoke(kCameraResetName, kDoorShowSeconds, [this] { CameraResetAfterShopUnlock(); });
  if (shopname == Helper::Shop::Shop6 && GlobalData::GetInt(GlobalData::kShopCompletedKey) == 0) {
    w.LoadScene(kSecondWorldScene);  // at the end of this frame
    GlobalData::SetInt(GlobalData::kShopCompletedKey, 1);
  }
}

void Area::CameraResetAfterShopUnlock() {
  engine::World& w = *world();
  if (engine::Animator* animator = PlayerAnimator(w)) animator->SetTrigger("Idle");
  ShowJoystickPanel(w, true);
  EnableCameraFollow(w, true);
  if (GameFlowManager* flow = game::ShopContext::Of(*world()).Tutorial().Get()) flow->MakeGameFlow();
}

void Area::DriveThruShow() {
  engine::Camera* camera = engine::Camera::Main(*world());
  if (!camera) {
    engine::Log::Error(Where() + ": no main camera for the drive-thru show; the tutorial moves on");
    if (GameFlowManager* flow = game::ShopContext::Of(*world()).Tutorial().Get()) flow->MakeGameFlow();
    return;
  }
  if (GameFlowManager* flow = game::ShopContext::Of(*world()).Tutorial().Get())
    flow->CacheCameraPosition = camera->transform()->position();
  FreezePlayer(*world());
  StopRoutine(driveThru_);
  driveThru_ = StartRoutine(DriveThruCameraRoutine());
}

engine::Routine Area::DriveThruCameraRoutine() {
  engine::World& w = *world();
  engine::Ref<engine::Camera> camera = engine::Camera::Main(w);
  auto zoom = [&w, camera](float to, float seconds) {
    if (engine::Camera* c = camera.Get())
      w.tweens().Float(camera, c->orthographicSize, to, seconds, [camera](float size) {
        if (engine::Camera* cam = camera.Get()) cam->orthographicSize = size;
      });
  };
  const glm::quat framed = camera.Get() ? camera.Get()->transform()->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  if (engine::Transform* look = LooakAtCharacter.Get())
    if (engine::Camera* c = camera.Get())
      w.tweens().Rotate(c->transform(), LookRotation(*c->transform(), look->position()), kShowTurnSeconds);
  co_await engine::Seconds{kShowTurnSeconds};
  zoom(kShowCloseSize, kShowZoomInSeconds);
  co_await engine::Seconds{kShowZoomInSeconds};
  co_await engine::RealSeconds{kShowHoldRealSeconds};
  zoom(kShowWideSize, kShowZoomOutSeconds);
  co_await engine::Seconds{kShowZoomOutSeconds};
  engine::Log::Info("ortho is 11");
  // Back to the rotation the camera had before the show. Aiming it at the player instead would
  // keep a turn for the rest of the game, since the camera's framing does not centre the player
  // and the follow moves the camera without turning it.
  if (engine::Camera* c = camera.Get()) w.tweens().Rotate(c->transform(), framed, kShowTurnBackSeconds);
  co_await engine::Seconds{kShowTurnBackSeconds};
  engine::Log::Info("Look At Player");
  EnableCameraFollow(w, true);
  // The show froze the player; nothing else gives the stick back once the tutorial is over.
  ShowJoystickPanel(w, true);
  if (GameFlowManager* flow = game::ShopContext::Of(*world()).Tutorial().Get()) flow->MakeGameFlow();
}

void Area::ReportUnlock() {
  const std::string unlocked = UnLockedObject ? UnLockedObject->name() : std::string();
  const std::string typeName(Helper::NameOf(Type));
  const std::string shopName(Helper::NameOf(shopname));
  std::string suffix;
  // The suffix is built only for the event service; without it the progression event has none.
  if (EventAnalyticsConnection* events = EventAnalyticsConnection::instance) {
    if (Type != Helper::AreaType::Rack) {
      suffix = "_";
    } else if (UnLockedObject) {
      // The rack's number is its counter's, reached through the rack's sale point; the third
      // shop's racks are dining tables, each also reported as a table.
      const bool dining = shopname == Helper::Shop::Shop3;
      Counter* counter = nullptr;
      if (dining) {
        if (DinningSalePoint* sale = UnLockedObject->GetComponentInChildren<DinningSalePoint>(true))
          counter = sale->ItemStorage.Get();
      } else if (SalePoint* sale = UnLockedObject->GetComponentInChildren<SalePoint>(true)) {
        counter = sale->ItemStorage.Get();
      }
      if (counter) {
        suffix = std::to_string(counter->CounterID);
        if (dining) events->UnlockTable(counter->CounterID);
      }
    }
    events->Unlock_Items(unlocked + "_Type_" + typeName + suffix + "_" + shopName);
  }
  if (AnalyticsMediator* progression = AnalyticsMediator::instance)
    progression->ProgressionComplete("You", "Area_Unlock" + unlocked + "_Type" + typeName + suffix + shopName);
}

void Area::OnApplicationPause(bool) { SaveRemaining(); }

void Area::OnApplicationQuit() { SaveRemaining(); }

void Area::SaveRemaining() {
  // Before Start, Price is still the scene's full price, not what is left.
  if (!started() || IsUnLocked) return;
  GlobalData::SetAreaPricePref(gameObject()->name(), Price - CashReduct);
}
