// PlayerIAP's members (declared in game/player/PlayerIAP.h): the boosts and the rewarded
// offers reach the interface, the tutorial's screen arrow, the player's upgrades, the ad
// gateway and analytics, all of which sit at or below this folder.
#include "game/player/PlayerIAP.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/graphics/Sprites.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/CompulsoryActivation.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"
#include "game/core/InstanceManager.h"
#include "game/core/ShopContext.h"
#include "game/player/PlayerMovement.h"
#include "game/player/Stack_Controller.h"
#include "game/progression/PlayerUpgradeManager.h"
#include "game/services/AdsType.h"
#include "game/services/AnalyticsMediator.h"
#include "game/services/EventAnalyticsConnection.h"
#include "game/services/HomeScreen.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationExample.h"
#include "game/tutorial/ArrowController.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/ui/UIManager.h"

namespace {

// Names under which delayed calls are booked. Invoke and CancelInvoke must use the same one, or a
// cancelled call would survive and run beside its replacement.
constexpr const char* kActiveRandomPoints = "ActiveRandomPoints";
constexpr const char* kActiveRandomMoneyReward = "ActiveRandomMoneyReward";
constexpr const char* kActiveFreeItemPanel = "ActiveFreeItemPanel";
constexpr const char* kDelayCheckTotalShop = "DelayCheckTotalShop";
constexpr const char* kOfferTag = "ADArea";

// An empty reference is skipped, so the content may leave objects unset.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

void ShowAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool shown) {
  for (const engine::Ref<engine::GameObject>& o : objects) Show(o, shown);
}

// Touches the first entry alone, unlike ShowAll; an empty list changes nothing.
void ShowFirst(const std::vector<engine::Ref<engine::GameObject>>& objects, bool shown) {
  if (!objects.empty()) Show(objects.front(), shown);
}

void SetInteractable(const engine::Ref<engine::GameObject>& object, bool interactable) {
  if (engine::GameObject* o = object.Get())
    if (engine::ui::Button* b = o->GetComponent<engine::ui::Button>()) b->interactable = interactable;
}

// Looked up at each call rather than kept. Null without a world or an interface, so callers test
// it before they touch its panels.
UIManager* Interface(engine::World* world) { return world ? game::ShopContext::Of(*world).Interface().Get() : nullptr; }

}  // namespace

void PlayerIAP::Reflect(engine::Reflector& r) {
  // One day, 24 * 3600 = 86400 seconds, is the upper limit of the six timer fields.
  const engine::Limits seconds{0.0f, 24.0f * 3600.0f};
  r.Field("IAPRider", IAPRider);
  r.Field("isRiderActive", isRiderActive);
  r.Field("MaxTimeForIAPRider", MaxTimeForIAPRider, seconds);
  r.Field("tempTimeForIAPRider", tempTimeForIAPRider, seconds);
  r.Field("IAPMovingItem", IAPMovingItem);
  r.Field("isMovingItemActive", isMovingItemActive);
  r.Field("MaxTimeForMovingItem", MaxTimeForMovingItem, seconds);
  r.Field("FreeItemsPanel", FreeItemsPanel);
  r.Field("FreeItemsObject", FreeItemsObject);
  r.Field("tempTimeForMovingItem", tempTimeForMovingItem, seconds);
  r.Field("IAPGlovesItem", IAPGlovesItem);
  r.Field("isGlovesActive", isGlovesActive);
  r.Field("MaxTimeForGloves", MaxTimeForGloves, seconds);
  r.Field("tempTimeForGloves", tempTimeForGloves, seconds);
  r.Field("playerManger", playerManger);
  r.Field("IAPObjects", IAPObjects);
  r.Field("IAPWheelsObjects", IAPWheelsObjects);
  r.Field("MoneyObject", MoneyObject);
  r.Field("rewardedObjects", rewardedObjects, engine::Limits{0, 0, game::ShopContext::kShops});
  r.Field("types", types);
  r.Field("TimerPanel", TimerPanel);
  r.Field("TimerText", TimerText);
  r.Field("RewardedImage", RewardedImage);
  r.Field("TimerCircle", TimerCircle);
  r.Field("RewardSprite", RewardSprite);
  r.Field("totalShops", totalShops);
  r.Field("prevRandomPoint", prevRandomPoint);
  r.Field("prevRandomPointForWheels", prevRandomPointForWheels);
  r.Field("prevSkatesObject", prevSkatesObject);
  r.Field("prevWheelObject", prevWheelObject);
  r.Field("prevMoneyObject", prevMoneyObject);
  r.Field("RandomPoint", RandomPoint);
  r.Field("RandomPointForWheels", RandomPointForWheels);
  r.Field("isOpened", isOpened);
}

void PlayerIAP::Awake() {
  // The offers wait for the tutorial: it enables this component once the step is above 10
  // (GameFlowManager), so every copy starts disabled, as it would be placed in the scene.
  SetEnabled(false);
  // The payouts of the offers' ads come while this component is still disabled too (a wheel
  // token boost can run before the tutorial enables it), so it listens for its whole life.
  if (world() && !subscribed_) {
    // The flag pairs this with OnDestroy: the handler is added once and removed only if it was
    // added.
    GlobalEvents::Of(*world()).OnRewardedAdSuccess += GlobalEvents::RewardHandler::Of<&PlayerIAP::OnRewardedAd>(this);
    subscribed_ = true;
  }
  // A boost started before the first frame of this component (a wheel token while the
  // tutorial still keeps it disabled) must run its whole duration, not end at once.
  tempTimeForIAPRider = MaxTimeForIAPRider;
  tempTimeForMovingItem = MaxTimeForMovingItem;
  tempTimeForGloves = MaxTimeForGloves;
  // Icon names that are no sprite are reported on waking, not when a boost first needs the icon;
  // the entries stay as they are.
  for (size_t i = 0; i < RewardSprite.size(); ++i) {
    engine::SpriteShape shape;
    if (!engine::FindSpriteShape(RewardSprite[i], shape))
      engine::Log::Error("PlayerIAP on " + gameObject()->Path() + ": RewardSprite[" + std::to_string(i) + "] \"" +
                         RewardSprite[i] + "\" is not a sprite (" + std::string(engine::SpriteShapeList()) + ")");
  }
}

// The handler is bound to this object's address, so it has to be removed before the object goes,
// or the next rewarded ad would call into freed memory.
void PlayerIAP::OnDestroy() {
  if (subscribed_ && world()) {
    GlobalEvents::Of(*world()).OnRewardedAdSuccess -= GlobalEvents::RewardHandler::Of<&PlayerIAP::OnRewardedAd>(this);
    subscribed_ = false;
  }
}

void PlayerIAP::Start() {
  // A boost already running (started while this was disabled) keeps its time left.
  if (!isRiderActive) tempTimeForIAPRider = MaxTimeForIAPRider;
  if (!isMovingItemActive) tempTimeForMovingItem = MaxTimeForMovingItem;
  if (!isGlovesActive) tempTimeForGloves = MaxTimeForGloves;
  Invoke(kActiveFreeItemPanel, kFreeItemDelaySeconds, [this] { ActiveFreeItemPanel(); });
  // The repeating calls last until their first run: each function cancels its own name and books a
  // single next run itself.
  if (GlobalData::currentStepNumber.get() > kOffersAfterStep) {
    InvokeRepeating(kActiveRandomPoints, kOfferSeconds, kOfferRepeatSeconds, [this] { ActiveRandomPoints(); });
    InvokeRepeating(kActiveRandomMoneyReward, kOfferSeconds, kOfferRepeatSeconds,
                    [this] { ActiveRandomMoneyReward(); });
  }
  Invoke(kDelayCheckTotalShop, kCheckShopsDelaySeconds, [this] { DelayCheckTotalShop(); });
}

void PlayerIAP::Update() { ModifierUpdate(); }

// ---- boosts --------------------------------------------------------------------------------------

void PlayerIAP::ActiveIAPRider() { StartBoost(Boost::Rider); }
void PlayerIAP::ActiveMovingItem() { StartBoost(Boost::MovingItem); }
void PlayerIAP::ActiveGloves() { StartBoost(Boost::Gloves); }

// Shows the boost's props and countdown, closes its offer, then changes the player. It does not
// set the time left, which Awake and Start fill, and CountDown refills after each run. From here
// ModifierUpdate counts the time down and EndBoost takes everything back.
void PlayerIAP::StartBoost(Boost boost) {
  UIManager* ui = Interface(world());
  // Rider and moving item change the speed, so the speed offers on show are withdrawn; gloves
  // change the stack's capacity.
  const bool speed = boost != Boost::Gloves;
  if (speed) falseActiveRewardedSpeedObject();

  // The order in RewardSprite is fixed: 0 rider, 1 moving item, 2 gloves. A list of two entries
  // serves the first two and logs an error for gloves, but the boost itself still starts.
  const size_t icon = boost == Boost::Rider ? 0 : boost == Boost::MovingItem ? 1 : 2;
  if (engine::ui::Image* image = RewardedImage.Get()) {
    if (icon < RewardSprite.size())
      image->sprite = RewardSprite[icon];
    else
      engine::Log::Error("PlayerIAP on " + gameObject()->Path() + ": RewardSprite has no icon " + std::to_string(icon) +
                         "; the countdown keeps the icon it had");
  }
  Show(TimerPanel, true);
  if (engine::ui::Image* circle = TimerCircle.Get()) {
    // A tween left from an earlier countdown would pull the ring down again right after it is set
    // full.
    if (world()) world()->tweens().Kill(circleTween_);
    circle->SetFillAmount(1.0f);
  }
  // The offer's panel is closed below, so the next offer zone may open one again.
  isOpened = false;
  switch (boost) {
    case Boost::Rider:
      isRiderActive = true;
      ShowAll(IAPRider, true);
      break;
    case Boost::MovingItem:
      isMovingItemActive = true;
      ShowAll(IAPMovingItem, true);
      break;
    case Boost::Gloves:
      isGlovesActive = true;
      ShowAll(IAPGlovesItem, true);
      break;
  }
  // Drops the pending offer; EndBoost books the next one if the component is enabled.
  CancelInvoke(kActiveRandomPoints);
  // The rider has its own list and panel; moving item and gloves share the others.
  ShowFirst(boost == Boost::Rider ? IAPWheelsObjects : IAPObjects, false);
  if (ui) Show(boost == Boost::Rider ? ui->IAPRiderPanel : ui->IAPMovingItemPanel, false);

  InstanceManager* registry = InstanceManager::instance.get();
  if (speed) {
    // The movement on this object is preferred; the registry's is the fallback when there is none
    // here.
    PlayerMovement* movement = GetComponent<PlayerMovement>();
    if (!movement && registry) movement = registry->playerMovement.Get();
    if (movement) {
      // Multiplied onto the current speeds and not divided out later: EndBoost has the upgrade
      // manager apply the stored levels again.
      movement->MovementSpeed(movement->MovementSpeed() * kSpeedBoostFactor);
      movement->RotationSpeed(movement->RotationSpeed() * kSpeedBoostFactor);
    }
  } else {
    // Capacity is raised in two places, the profile's level and the stack's own limit. Both get
    // fixed values, so a second gloves boost does not add to the first.
    if (PlayerProfiler* profile = registry ? registry->playerProfiler.get() : nullptr)
      profile->PlayerCapacity.CurrentLevelUpgrade = kGlovesCapacityLevel;
    Stack_Controller* stack = GetComponent<Stack_Controller>();
    if (!stack && registry) stack = registry->playerStack.Get();
    if (stack) stack->CheckMaxStack = kGlovesMaxStack;
  }
}

// At most one boost loses time in a frame, in the order rider, moving item, gloves. With the rider
// at 10 s and gloves at 30 s, both running, gloves stay at 30 until the rider has ended.
void PlayerIAP::ModifierUpdate() {
  engine::World* w = world();
  if (!w) return;
  // Two drivers (this component and PlayerIAPModifier) may both call in one frame; the boost
  // counts the frame's time once.
  const uint64_t frame = w->time().frameCount;
  if (frame == countedFrame_) return;
  countedFrame_ = frame;
  if (CountDown(Boost::Rider)) return;
  if (CountDown(Boost::MovingItem)) return;
  CountDown(Boost::Gloves);
}

// Takes the frame's time from one boost and updates text and ring. Returns whether the boost was
// running, true also on the frame that ends it, which is how ModifierUpdate knows to stop there.
bool PlayerIAP::CountDown(Boost boost) {
  struct Timer {
    bool running;
    // A pointer, because the countdown has to change the member itself and not a copy.
    float* left;
    float duration;
  };
  const Timer timer = boost == Boost::Rider ? Timer{isRiderActive, &tempTimeForIAPRider, MaxTimeForIAPRider}
                      : boost == Boost::MovingItem
                          ? Timer{isMovingItemActive, &tempTimeForMovingItem, MaxTimeForMovingItem}
                          : Timer{isGlovesActive, &tempTimeForGloves, MaxTimeForGloves};
  const bool running = timer.running;
  float* left = timer.left;
  const float duration = timer.duration;
  if (!running) return false;
  engine::World* w = world();
  *left -= w->time().deltaTime;
  if (engine::ui::Text* text = TimerText.Get()) text->text = CountdownText(*left);
  if (engine::ui::Image* circle = TimerCircle.Get()) {
    // The share of time left: 45 of 60 s gives 0.75. A duration of zero gives 0 instead of a
    // division by zero.
    const float to = duration > 0.0f ? *left / duration : 0.0f;
    // Each frame replaces the last tween and starts from the ring's present fill, so the ring
    // glides on and two tweens do not write to it at once.
    w->tweens().Kill(circleTween_);
    // The Ref is resolved at every tween step, since the image may be gone before the tween ends.
    engine::Ref<engine::ui::Image> target(circle);
    circleTween_ = w->tweens()
                       .Float(engine::Ref<engine::Object>(circle), circle->fillAmount, to, kCircleTweenSeconds,
                              [target](float v) {
                                if (engine::ui::Image* c = target.Get()) c->SetFillAmount(v);
                              })
                       .handle();
  }
  // The time is refilled here because StartBoost does not do it; otherwise the next run of this
  // boost would end on its first frame.
  if (*left <= 0.0f) {
    *left = duration;
    EndBoost(boost);
  }
  return true;
}

void PlayerIAP::EndBoost(Boost boost) {
  Show(TimerPanel, false);
  switch (boost) {
    case Boost::Rider:
      isRiderActive = false;
      ShowAll(IAPRider, false);
      break;
    case Boost::MovingItem:
      isMovingItemActive = false;
      ShowAll(IAPMovingItem, false);
      break;
    case Boost::Gloves:
      isGlovesActive = false;
      ShowAll(IAPGlovesItem, false);
      break;
  }
  // The two speed buttons become usable again; the end of a gloves boost leaves them as they are.
  if (boost != Boost::Gloves) {
    if (UIManager* ui = Interface(world())) {
      SetInteractable(ui->iAPFreeRiderButton, true);
      SetInteractable(ui->iAPFreeSkatesButton, true);
    }
  }
  // The stored levels back on the player: this takes the boost's speed or capacity away.
  if (PlayerUpgradeManager* upgrades = Upgrades()) upgrades->StartUpgrades();
  // While the tutorial keeps this component disabled, a boost that ends books no offer. Cancelling
  // first leaves one pending call at most.
  if (enabled()) {
    CancelInvoke(kActiveRandomPoints);
    Invoke(kActiveRandomPoints, kOfferSeconds, [this] { ActiveRandomPoints(); });
  }
}

// For 90.4 s the minutes are 90 / 60 = 1 and the rest of 30.4 is rounded to 30, which reads "1 min
// 30 sec".
std::string PlayerIAP::CountdownText(float secondsLeft) {
  const int whole = static_cast<int>(secondsLeft);  // truncated, as the whole seconds left
  const long rest = std::lround(std::fmod(secondsLeft, 60.0f));
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%d min %ld sec", whole / 60, rest);
  return buffer;
}

// A manager set in the content wins; otherwise the registry's is fetched on first need and kept.
// The result can still be null.
PlayerUpgradeManager* PlayerIAP::Upgrades() {
  if (!playerManger.Get())
    if (InstanceManager* registry = InstanceManager::instance.get()) playerManger = registry->playerUpgradeManager;
  return playerManger.Get();
}

// ---- offers ---------------------------------------------------------------------------------------

const Helper::RewardedObjects* PlayerIAP::CurrentShopSpots() {
  // The clamp keeps the stored shop within 0 to kShops - 1, but the authored list may be shorter,
  // so its size is tested as well.
  const int shop =
      GlobalData::GetIntClamped(GlobalData::_PlayerInShop, 0, static_cast<int>(game::ShopContext::kShops) - 1);
  if (shop < static_cast<int>(rewardedObjects.size())) return &rewardedObjects[static_cast<size_t>(shop)];
  // Warns once while the shop stays the same, not at every offer. Another shop without an entry
  // replaces the remembered number, so coming back warns again.
  if (reportedShop_ != shop) {
    engine::Log::Warning("PlayerIAP on " + gameObject()->Path() + ": rewardedObjects has no entry for shop " +
                         std::to_string(shop) + "; no offers there");
    reportedShop_ = shop;
  }
  return nullptr;
}

// Moves the money offer to a random spot of the current shop. The interface's button comes back
// even when the shop has no money spots, so the offer can still be taken there.
void PlayerIAP::ActiveRandomMoneyReward() {
  UIManager* ui = Interface(world());
  if (ui) Show(ui->MoneyRewardButton, false);
  Show(prevMoneyObject, false);
  if (const Helper::RewardedObjects* spots = CurrentShopSpots(); spots && !spots->moneyObjects.empty()) {
    // The upper bound is excluded: 3 spots give 0, 1 or 2. The emptiness test above keeps the
    // range from being empty.
    const int index = world()->random().Range(0, static_cast<int>(spots->moneyObjects.size()));
    prevMoneyObject = spots->moneyObjects[static_cast<size_t>(index)];
    Show(prevMoneyObject, true);
  }
  if (ui) Show(ui->MoneyRewardButton, true);
  // Whatever is booked under this name goes first, the repeating call from Start included, so one
  // run leads to one next run.
  CancelInvoke(kActiveRandomMoneyReward);
  Invoke(kActiveRandomMoneyReward, kOfferSeconds, [this] { ActiveRandomMoneyReward(); });
}

// Draws a speed offer and shows it as an object in the shop, then passes the same number to the
// interface for its button. A draw of 3, for instance, takes the wheel list; if that list is
// empty, the interface still gets its number.
void PlayerIAP::ActiveRandomPoints() {
  const int number = world()->random().Range(1, 5);  // 1..4: 1 and 2 skates, 3 and 4 the rider's wheels
  const bool wheels = number >= 3;
  if (const Helper::RewardedObjects* spots = CurrentShopSpots()) {
    const std::vector<engine::Ref<engine::GameObject>>& list = wheels ? spots->wheelObjects : spots->skatesObjects;
    // Hiding comes before showing: the draw may pick the object that was on show already, and
    // hiding it afterwards would leave no offer.
    falseActiveRewardedSpeedObject();
    if (!list.empty()) {
      const int index = world()->random().Range(0, static_cast<int>(list.size()));
      Show(list[static_cast<size_t>(index)], true);
      if (wheels) {
        // The index is kept with the object; the prev reference is what
        // falseActiveRewardedSpeedObject hides next time.
        RandomPointForWheels = index;
        prevWheelObject = list[static_cast<size_t>(index)];
      } else {
        RandomPoint = index;
        prevSkatesObject = list[static_cast<size_t>(index)];
      }
    }
  }
  if (UIManager* ui = Interface(world())) ui->ActiveRandomRewardedButtonOnScreen(number);
  CancelInvoke(kActiveRandomPoints);
  // While a speed boost runs no new speed offer comes; its end schedules the next one.
  if (!isMovingItemActive && !isRiderActive)
    Invoke(kActiveRandomPoints, kOfferSeconds, [this] { ActiveRandomPoints(); });
}

// Takes down the money object along with both speed offers. The money button and the booked money
// call are left alone, so the object can return with the next ActiveRandomMoneyReward.
void PlayerIAP::falseActiveRewardedSpeedObject() {
  if (UIManager* ui = Interface(world())) {
    Show(ui->PlayerSpeedIAPRider, false);
    Show(ui->PlayerSpeedIAPWheelie, false);
  }
  Show(prevMoneyObject, false);
  Show(prevWheelObject, false);
  Show(prevSkatesObject, false);
}

// 0 means the free item has not been taken. FreeMovingItems sets 1, after which this shows
// nothing.
void PlayerIAP::ActiveFreeItemPanel() {
  const float taken = GlobalData::FreeItemTutorial;
  char value[32];
  std::snprintf(value, sizeof value, "%g", static_cast<double>(taken));
  engine::Log::Info(std::string("Free item pref: ") + value);
  if (taken == 0.0f) Show(FreeItemsObject, true);
}

// The boost goes to the registered PlayerIAP if there is one, so the countdown runs there even
// when the button calls another copy. The panel and object hidden below are this copy's own.
void PlayerIAP::FreeMovingItems() {
  PlayerIAP* boosts = this;
  if (InstanceManager* registry = InstanceManager::instance.get())
    if (PlayerIAP* registered = registry->playerIAP.Get()) boosts = registered;
  boosts->ActiveMovingItem();
  GlobalData::FreeItemTutorial = 1.0f;
  Show(FreeItemsPanel, false);
  Show(FreeItemsObject, false);
}

// Requests an ad of the kind in types, which OnTriggerEnter sets as it opens an ad offer's panel.
// Nothing is paid here: the reward comes later through OnRewardedAd. The click is reported even
// when there is no HomeScreen to show an ad.
void PlayerIAP::ShowRewardedAds() {
  if (HomeScreen* ads = HomeScreen::instance.get()) {
    // The kind is handed over before the ad is requested, so the request does not go out under an
    // earlier offer's kind.
    ads->Type = types;
    ads->ShowRewardedAd();
  }
  if (EventAnalyticsConnection* events = EventAnalyticsConnection::instance) {
    const std::string name(Helper::NameOf(types));
    events->Show_Reward(name);
    if (AnalyticsMediator* progression = AnalyticsMediator::instance)
      progression->ProgressionComplete("Quenlio", "RewardedButtonClickOfType_" + name);
  }
}

// Withdraws the offers on show before the ad is requested; the kind is whatever types holds at
// that moment.
void PlayerIAP::ShowRewardedADByButton() {
  falseActiveRewardedSpeedObject();
  ShowRewardedAds();
}

// Closes the money offer wherever it shows, gives sound and vibration, then pays. Each helper
// object is optional, and the payment does not depend on any of them.
void PlayerIAP::RewardMoney(int amount) {
  UIManager* ui = Interface(world());
  if (ui) Show(ui->MoneyRewardButton, false);
  Show(prevMoneyObject, false);
  isOpened = false;
  ShowFirst(IAPObjects, false);
  ShowFirst(IAPWheelsObjects, false);
  if (ui) Show(ui->IAPMoneyPanel, false);
  if (SoundManager* sound = SoundManager::Instance()) sound->Play("CashCollect");
  if (InstanceManager* registry = InstanceManager::instance.get())
    if (VibrationExample* haptics = registry->vibrationManager.Get()) haptics->VibrateSelection();
  // The amount goes out as an event; this class keeps no balance of its own.
  GlobalEvents::InvokeCoinsAddition(Helper::CurrencyTypes::Cash, amount);
  // Brings a new speed offer at once and restarts its wait. While a speed boost runs, the pending
  // call is cancelled and no other is booked.
  ActiveRandomPoints();
}

// totalShops keeps its earlier value when the registry or its shop list is absent.
void PlayerIAP::DelayCheckTotalShop() {
  if (InstanceManager* registry = InstanceManager::instance.get())
    if (CompulsoryActivation* shops = registry->compulsoryactivation.Get()) totalShops = shops->CheckTotalShop();
}

// Called for rewarded ads of other features too, so kinds that are not handled here must pass
// without effect. It goes by the kind in the event and not by types, which may have changed since
// the ad was requested.
void PlayerIAP::OnRewardedAd(Helper::AdsTypes kind) {
  switch (kind) {
    case Helper::AdsTypes::Money:
      RewardMoney(kRewardMoney);
      break;
    case Helper::AdsTypes::IAPRider:
      ActiveIAPRider();
      break;
    case Helper::AdsTypes::IAPMovingObject:
      ActiveMovingItem();
      break;
    default:
      // The free item is taken with its own button, never by an ad; the other kinds are
      // the upgrades', the offices' and the wheel's.
      break;
  }
}

// ---- offer zones ----------------------------------------------------------------------------------

void PlayerIAP::ShowPointerImage(bool shown) {
  // Follows the links from the tutorial to the arrow's indicator and does nothing if one is
  // missing. The images are switched and not the object, whose active state is left alone.
  engine::World* w = world();
  GameFlowManager* flow = w ? game::ShopContext::Of(*w).Tutorial().Get() : nullptr;
  engine::GameObject* arrowObject = flow ? flow->Arrow.Get() : nullptr;
  ArrowController* arrow = arrowObject ? arrowObject->GetComponent<ArrowController>() : nullptr;
  engine::GameObject* indicator = arrow ? arrow->LookAtArrow.Get() : nullptr;
  if (!indicator) return;
  // The indicator is drawn by its own image and its tip's.
  std::vector<engine::ui::Image*> images;
  indicator->GetComponentsInChildren(images, true);
  for (engine::ui::Image* image : images) image->SetEnabled(shown);
}

// Opens the panel that matches the zone's AdsType and notes the kind for ShowRewardedAds. isOpened
// admits one offer at a time: a second zone entered while a panel is open is ignored.
void PlayerIAP::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject* zone = other.gameObject();
  if (!zone || !zone->CompareTag(kOfferTag) || isOpened) return;
  const AdsType* offer = zone->GetComponent<AdsType>();
  if (!offer) {
    engine::Log::Error("PlayerIAP: the offer zone " + zone->Path() + " (tag ADArea) has no AdsType; nothing opens");
    return;
  }
  UIManager* ui = Interface(world());
  switch (offer->Type) {
    case Helper::AdsTypes::Money:
      // Set inside the cases and not ahead of the switch, so a zone of an unknown kind does not
      // block the zones after it.
      isOpened = true;
      types = Helper::AdsTypes::Money;
      if (ui) Show(ui->IAPMoneyPanel, true);
      ShowPointerImage(false);
      break;
    case Helper::AdsTypes::IAPRider:
      isOpened = true;
      types = Helper::AdsTypes::IAPRider;
      if (ui) Show(ui->IAPRiderPanel, true);
      ShowPointerImage(false);
      break;
    case Helper::AdsTypes::IAPMovingObject:
      isOpened = true;
      types = Helper::AdsTypes::IAPMovingObject;
      if (ui) Show(ui->IAPMovingItemPanel, true);
      ShowPointerImage(false);
      break;
    case Helper::AdsTypes::FreeItemObject:
      // types stays as it was, since no ad pays for this item, and the pointer stays visible.
      isOpened = true;
      Show(FreeItemsPanel, true);
      break;
    default:
      engine::Log::Error("PlayerIAP: the offer zone " + zone->Path() + " is of kind " +
                         std::string(Helper::NameOf(offer->Type)) + ", which no offer panel shows");
      break;
  }
}

void PlayerIAP::OnTriggerExit(engine::Collider& other) {
  engine::GameObject* zone = other.gameObject();
  if (!zone || !zone->CompareTag(kOfferTag)) return;
  // Cleared for every offer zone, even one without an AdsType, so that the next zone can open its
  // panel.
  isOpened = false;
  const AdsType* offer = zone->GetComponent<AdsType>();
  if (!offer) return;
  UIManager* ui = Interface(world());
  switch (offer->Type) {
    case Helper::AdsTypes::Money:
      // Brings back the pointer that entering the zone had hidden. The same holds for the two
      // speed offers below.
      ShowPointerImage(true);
      if (ui) Show(ui->IAPMoneyPanel, false);
      break;
    case Helper::AdsTypes::IAPRider:
      ShowPointerImage(true);
      if (ui) Show(ui->IAPRiderPanel, false);
      break;
    case Helper::AdsTypes::IAPMovingObject:
      ShowPointerImage(true);
      if (ui) Show(ui->IAPMovingItemPanel, false);
      break;
    default:
      break;  // the free-item panel stays until its button is used
  }
}
