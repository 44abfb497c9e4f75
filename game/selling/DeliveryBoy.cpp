/*
 * Runs one timed order from arrival to departure. Update counts the time down, the player's entry
 * into the trigger starts a coroutine that moves goods one by one onto stackData[0], and the
 * collect event pays the reward. The count of that first stack is the single progress figure
 * behind the texts, the bar and the payout test. isOrderFill stops the countdown for success and
 * failure alike, while the OnExit step marks the walk out; both endings meet in Leave, and
 * CheckStatus then removes him. Start has to run before Update, because it fills the countdown and
 * draws the reward.
 */
#include "game/selling/DeliveryBoy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"
#include "game/core/GlobalEvents.h"
#include "game/core/InstanceManager.h"
#include "game/core/Ranges.h"
#include "game/core/ShopContext.h"
#include "game/player/LerpManager.h"
#include "game/player/PickupItems.h"
#include "game/player/PlayerMovement.h"
#include "game/player/StackManager.h"
#include "game/player/Stack_Controller.h"
#include "game/selling/CustomerManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationExample.h"
#include "game/ui/UIManager.h"

namespace {

// A walk out that has not reached the exit by then (a blocked path) ends at once, so a lost
// delivery customer never holds up the next order.
constexpr float kLeaveGiveUpSeconds = 40.0f;

// An unset reference is skipped, so a template without one of the panels or emojis still runs its
// order.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* go = object.Get()) go->SetActive(shown);
}

bool Shown(const engine::Ref<engine::GameObject>& object) {
  const engine::GameObject* go = object.Get();
  return go && go->activeSelf();
}

void Write(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
  if (engine::ui::Text* t = label.Get()) t->text = text;
}

void Write(const engine::Ref<engine::ui::WorldText>& label, const std::string& text) {
  if (engine::ui::WorldText* t = label.Get()) t->text = text;
}

void SetInteractable(const engine::Ref<engine::GameObject>& object, bool interactable) {
  if (engine::GameObject* go = object.Get())
    if (engine::ui::Button* button = go->GetComponent<engine::ui::Button>()) button->interactable = interactable;
}

// The pile's height drops only for these kinds; the others leave it where it was.
bool LowersHeight(Helper::ItemType kind, const Helper::StackData& pile, float& spacing) {
  // spacing is written only when the result is true, so a caller may use it only after testing the
  // result.
  switch (kind) {
    case Helper::ItemType::Garbage:
      spacing = pile.offSetYForGarbage;
      return true;
    case Helper::ItemType::ItemPackage:
      spacing = pile.offSetYForPackageItem;
      return true;
    case Helper::ItemType::Item:
      spacing = pile.offsetY;
      return true;
    default:
      return false;
  }
}

}  // namespace

void DeliveryBoy::Reflect(engine::Reflector& r) {
  r.Field("CustomerCurrentStep", CustomerCurrentStep);
  r.Field("CurrentState", CurrentState);
  r.Field("animator", animator);
  r.Field("agent", agent);
  r.Field("MaxOrderTime", MaxOrderTime, engine::Limits{1.0, 86400.0});  // a day at most
  // The lower bound of 1 keeps content from describing an order that is complete with nothing
  // delivered.
  r.Field("MaxOrderItem", MaxOrderItem, engine::Limits{1.0, engine::content_limits::kMaxPool});
  r.Field("AcceptType", AcceptType);
  r.Field("ItemPosition", ItemPosition);
  r.Field("stackData", stackData);
  r.Field("AngryEmoji", AngryEmoji);
  r.Field("HappyEmoji", HappyEmoji);
  r.Field("TimerPanel", TimerPanel);
  r.Field("TimerText", TimerText);
  r.Field("OrderStatusText", OrderStatusText);
}

std::string DeliveryBoy::Where() const { return "DeliveryBoy on " + gameObject()->Path(); }

// Looked up on each call instead of being kept; the result can be null, so every use tests it
// first.
UIManager* DeliveryBoy::Interface() const {
  engine::World* w = world();
  return w ? game::ShopContext::Of(*w).Interface().Get() : nullptr;
}

std::string DeliveryBoy::CountText(int delivered, int wanted) {
  return std::to_string(delivered) + " / " + std::to_string(wanted) + " ";
}

std::string DeliveryBoy::CountdownText(float secondsLeft) {
  // The last frame of an order can take it a little below 0; the panel never reads negative.
  const float left = std::max(0.0f, secondsLeft);
  // Minutes come from the truncated seconds and the rest from the float remainder: 125.4 gives 125
  // / 60 = 2 and a remainder of 5.4, which reads "2 min 5 sec".
  const int minutes = static_cast<int>(left) / 60;
  const double seconds = std::round(std::fmod(static_cast<double>(left), 60.0));
  // The longest order content may set, 86400 s, reads "1440 min 0 sec" and fits easily; snprintf
  // also bounds the write.
  char text[48];
  std::snprintf(text, sizeof text, "%d min %.0f sec", minutes, seconds);
  return text;
}

void DeliveryBoy::Awake() {
  // The first one keeps the slot; a later one does not displace it.
  if (!Instance.get()) Instance = this;
}

// On the first enable started() is still false and Start does the subscribing. subscribed_ keeps
// the handler from being added twice, which would call GetCoins twice for one press.
void DeliveryBoy::OnEnable() {
  // Shown again after a hide: listening again, as on start.
  if (started() && !subscribed_) {
    GlobalEvents::Of(*world()).GetCoinsFromSpecialOrder += GlobalEvents::Handler::Of<&DeliveryBoy::GetCoins>(this);
    subscribed_ = true;
  }
}

void DeliveryBoy::Start() {
  if (!agent) agent = GetComponent<engine::NavMeshAgent>();
  if (!animator) animator = gameObject()->GetComponentInChildren<engine::Animator>(true);
  // He stands where he was brought in; the agent walks him out only when he leaves.
  if (engine::NavMeshAgent* a = agent.Get()) a->SetEnabled(false);
  // Neither error ends the order: the countdown still runs, but the loop in CollectItem does not
  // begin, so no goods change hands.
  if (stackData.empty()) {
    engine::Log::Error(Where() + ": stackData is empty; he takes no goods");
  } else if (!ItemPosition) {
    engine::Log::Error(Where() + ": ItemPosition is not set; he takes no goods");
  }
  GlobalEvents::Of(*world()).GetCoinsFromSpecialOrder += GlobalEvents::Handler::Of<&DeliveryBoy::GetCoins>(this);
  subscribed_ = true;

  tempTimeForOrder = MaxOrderTime;
  // Drawn once per order, so the amount written to the panel below is the amount GetCoins pays.
  coinCash = world()->random().Range(kRewardMin, kRewardEnd);
  WriteCount();
  WriteCountdown();
  UIManager* ui = Interface();
  if (ui) {
    if (engine::ui::Image* bar = ui->ProgressBar.Get()) bar->fillAmount = 0.0f;
    Write(ui->CashInOrderText, std::to_string(coinCash));
    // Locked until CollectItem sees the exact count; GetCoins and a failed order lock it again.
    SetInteractable(ui->GetButton, false);
    Show(ui->MainSpecialButton, true);
  }
  Show(TimerPanel, true);
  Show(AngryEmoji, false);
  Show(HappyEmoji, false);
  CheckCustomerCarryItems();
  engine::Log::Info("Delivery order: " + std::to_string(MaxOrderItem) + " " + std::string(Helper::NameOf(AcceptType)) +
                    " in " + std::to_string(static_cast<int>(MaxOrderTime)) + " s for " + std::to_string(coinCash));
}

void DeliveryBoy::OnDisable() {
  // The hub must not keep a handler to a hidden or destroyed object; OnEnable adds it back if he
  // is shown again.
  if (subscribed_) {
    GlobalEvents::Of(*world()).GetCoinsFromSpecialOrder -= GlobalEvents::Handler::Of<&DeliveryBoy::GetCoins>(this);
    subscribed_ = false;
  }
  // The engine ends the routine with the object; the flag follows.
  handingOver_ = false;
  // The panel he opened goes with him; the player cannot step out of a zone that is gone.
  if (panelShown_) ShowOrderPanel(false);
  // Only the holder clears the slot, so a second one going away leaves the running order
  // registered.
  if (Instance.get() == this) Instance = nullptr;
}

void DeliveryBoy::Update() {
  if (isOrderFill) {
    // After a timeout the angry emoji is already up and keeps the happy one hidden; after a
    // complete order it is still hidden from Start.
    if (!Shown(AngryEmoji)) Show(HappyEmoji, true);
    CheckStatus();
    return;
  }
  tempTimeForOrder -= world()->time().deltaTime;
  WriteCountdown();
  // Entered once per order: MovementAfterOrderFail sets isOrderFill, so the next frame takes the
  // branch above.
  if (tempTimeForOrder <= 0.0f) {
    if (UIManager* ui = Interface()) Show(ui->MainSpecialButton, false);
    Show(AngryEmoji, true);
    MovementAfterOrderFail();
  }
}

void DeliveryBoy::WriteCount() {
  const std::string text = CountText(delivered(), MaxOrderItem);
  Write(OrderStatusText, text);
  if (UIManager* ui = Interface()) Write(ui->OrderText, text);
}

void DeliveryBoy::WriteCountdown() {
  const std::string text = CountdownText(tempTimeForOrder);
  Write(TimerText, text);
  if (UIManager* ui = Interface()) {
    Write(ui->TimerText, text);
    Write(ui->MainTimerText, text);
  }
}

void DeliveryBoy::ShowOrderPanel(bool shown) {
  // Remembered so that OnDisable closes the panel only if he was the one who opened it.
  panelShown_ = shown;
  if (UIManager* ui = Interface()) Show(ui->SpeicalOrderPanel, shown);
}

void DeliveryBoy::CheckCustomerCarryItems() {
  engine::Animator* a = animator.Get();
  if (!a) return;
  const float carrying = !stackData.empty() && !stackData[0].items.empty() ? 1.0f : 0.0f;
  a->SetFloat("Carry", carrying);
  a->SetFloat("IdleType", carrying);
}

void DeliveryBoy::CheckStatus() {
  // A complete order whose reward has not been collected stays here without a time limit; the
  // walk-out clock starts only with Leave.
  if (CustomerCurrentStep != Helper::CurrentStep::OnExit) return;
  leftFor_ += world()->time().deltaTime;
  engine::NavMeshAgent* a = agent.Get();
  // While a path is still being computed the remaining distance says nothing yet, so a pending
  // path does not count as arrival.
  const bool arrived =
      a && a->isActiveAndEnabled() && !a->pathPending() && a->remainingDistance() <= a->stoppingDistance;
  if (!arrived && leftFor_ < kLeaveGiveUpSeconds) return;
  if (!arrived) engine::Log::Warning(Where() + ": did not reach the exit in time; he is taken out where he stands");
  if (UIManager* ui = Interface()) Show(ui->MainSpecialButton, false);
  world()->Destroy(gameObject());
}

void DeliveryBoy::UpdateTargetPoisiton(float value) {
  // Works on the pile that CollectItem stored in stackController, so it has an effect only after a
  // hand-over has begun.
  Stack_Controller* player = stackController.Get();
  LerpManager* column = player ? player->lerpManager.Get() : nullptr;
  if (!column || !column->StartPoint || !column->Target || !column->EndPoint) return;
  const glm::vec3 base = column->StartPoint->position();
  const auto lower = [&](engine::Transform* point) {
    // With a base at 1.0 and a value of 0.3, a point at 2.0 goes to 1.7, while one at 1.2 would
    // reach 0.9 and is held at 1.0.
    const float y = point->position().y;
    point->SetPosition({base.x, base.y >= y - value ? base.y : y - value, base.z});
  };
  lower(column->Target->transform());
  lower(column->EndPoint.Get());
}

void DeliveryBoy::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  // Walking out he has nothing left to show or take.
  if (CustomerCurrentStep == Helper::CurrentStep::OnExit) return;
  ShowOrderPanel(true);
  // The carry tag sits where the order panel opens; the hand-over would take it down with its
  // first good anyway.
  if (UIManager* ui = Interface()) ui->ShowPlayerMaxTag(false);
  if (isOrderFill) return;  // complete: the panel is there for the collect button
  // At most one hand-over may run; two would draw from the same pile at double pace.
  StopHandOver();
  handingOver_ = true;
  CollectItemRoutine = StartRoutine(CollectItem(other.gameObject()));
}

void DeliveryBoy::OnTriggerExit(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  StopHandOver();
  ShowOrderPanel(false);
}

// Also called with no hand-over under way, as on the player's first entry.
void DeliveryBoy::StopHandOver() {
  StopRoutine(CollectItemRoutine);
  handingOver_ = false;
}

// The player is passed as a Ref because the routine outlives the trigger call; pointers that may
// go stale during a wait are fetched again after it.
engine::Routine DeliveryBoy::CollectItem(engine::Ref<engine::GameObject> player) {
  engine::GameObject* body = player.Get();
  stackController = body ? body->GetComponent<Stack_Controller>() : nullptr;
  StackManager& manager = *StackManager::Instance();
  while (!isOrderFill && !stackData.empty() && ItemPosition) {
    Stack_Controller* pile = stackController.Get();
    // The count is tested before each take, because one good too many would break the exact match
    // that GetCoins asks for.
    if (!pile || pile->stackData.empty() || delivered() >= MaxOrderItem) break;
    // A good of another kind on top ends the hand-over. Only a new entry into the zone starts it
    // again, even if the right kind lies underneath.
    if (!TopOfKind(pile->stackData[0], AcceptType)) break;
    Helper::StackData* receiving = pile->ReceivingStack("DeliveryBoy");
    if (!receiving) break;
    if (UIManager* ui = Interface()) ui->ShowPlayerMaxTag(false);
    // Takes the item off the pile and out of the column, without touching the pile's height:
    // that is lowered below, for the kinds whose height a hand-over lowers.
    engine::GameObject* item = manager.TakeItemFromPlayer(*pile, nullptr, /*lowerHeight=*/false);
    if (!item) break;
    float spacing = 0.0f;
    if (LowersHeight(AcceptType, *receiving, spacing)) {
      // distanceY is the pile's running height. Rounding or mixed spacings can take it under zero,
      // for example 0.3 - 0.4, and the clamp below sets it back to 0.
      receiving->distanceY -= spacing;
      UpdateTargetPoisiton(spacing);
      if (receiving->distanceY < 0.0f) receiving->distanceY = 0.0f;
    }
    // The parent is set before stacking because the place in the stack is given in ItemPosition's
    // local space. Index 0 is the stack that delivered() counts.
    item->transform()->SetParent(ItemPosition.Get());
    manager.GenerateStack(item, ItemPosition.Get(), stackData, 0, Helper::WorldSpace::Local);
    CheckCustomerCarryItems();

    WriteCount();
    if (UIManager* ui = Interface())
      if (engine::ui::Image* bar = ui->ProgressBar.Get()) {
        engine::TweenManager& tweens = world()->tweens();
        // A bar tween lasts 0.1 s but goods come every 0.05 s, so the previous one is usually
        // still running and would fight over fillAmount.
        tweens.Kill(barTween_);
        engine::Ref<engine::ui::Image> barRef(bar);
        // 10 of 25 goods gives 0.4; the test keeps a wanted count of 0 from dividing by zero.
        const float to = MaxOrderItem > 0 ? static_cast<float>(delivered()) / static_cast<float>(MaxOrderItem) : 1.0f;
        barTween_ = tweens.Float(barRef, bar->fillAmount, to, kBarTweenSeconds, [barRef](float fill) {
          if (engine::ui::Image* image = barRef.Get()) image->fillAmount = fill;
        });
      }
    // The wait follows the transfer, so the first good moves at once and a full order of 25 takes
    // at least 1.25 s.
    co_await engine::Seconds{kHandOverSeconds};

    if (Stack_Controller* still = stackController.Get())
      if (LerpManager* column = still->lerpManager.Get())
        column->RunTimeFollowSpeed = TrailingRates::DeliveryOrderFromPlayer(still->stackCount);
    VibrateSelectionOfRegistry();
    if (SoundManager* sound = SoundManager::Instance()) sound->Play("Pick");
  }
  handingOver_ = false;
  // Reached after the wait of the last good. If the player steps out during that wait, the count
  // is already full but the order is not yet marked; on the next entry the loop breaks at once and
  // it is completed here.
  if (!isOrderFill && delivered() == MaxOrderItem) {
    isOrderFill = true;
    if (UIManager* ui = Interface()) SetInteractable(ui->GetButton, true);
  }
  if (engine::GameObject* carrier = player.Get())
    if (PlayerMovement* movement = carrier->GetComponent<PlayerMovement>()) movement->CheckCarrayState();
}

void DeliveryBoy::GetCoins() {
  // Only a complete order pays, and only once.
  if (paid_ || CustomerCurrentStep == Helper::CurrentStep::OnExit || delivered() != MaxOrderItem) return;
  // Set before the coins are announced, so a second raise from inside that call finds the order
  // paid.
  paid_ = true;
  GlobalEvents::InvokeCoinsAddition(Helper::CurrencyTypes::Cash, coinCash);
  engine::Log::Info("Delivery order collected: " + std::to_string(coinCash));
  if (UIManager* ui = Interface()) SetInteractable(ui->GetButton, false);
  MovementAfterOrderFill();
  ShowOrderPanel(false);
}

void DeliveryBoy::MovementAfterOrderFill() { Leave(); }

void DeliveryBoy::MovementAfterOrderFail() {
  if (!isOrderFill)
    engine::Log::Info("Delivery order failed: " + std::to_string(delivered()) + " of " + std::to_string(MaxOrderItem) +
                      " in time");
  isOrderFill = true;
  // Without this a routine caught in its wait would still vibrate and play the pick sound after
  // the order has failed.
  StopHandOver();
  if (UIManager* ui = Interface()) SetInteractable(ui->GetButton, false);
  Leave();
}

void DeliveryBoy::Leave() {
  Show(TimerPanel, false);
  CustomerCurrentStep = Helper::CurrentStep::OnExit;
  leftFor_ = 0.0f;
  if (engine::Animator* a = animator.Get()) a->SetBool("Run", true);
  // The spawner that brought him in comes first; the registry's manager is only the fallback when
  // none was set.
  const CustomerManager* spawner = customerManager.Get();
  if (!spawner)
    if (InstanceManager* registry = InstanceManager::instance.get()) spawner = registry->customerManager.Get();
  const engine::Transform* exit = spawner ? spawner->SpawnPoint.Get() : nullptr;
  engine::NavMeshAgent* a = agent.Get();
  // Start switched the agent off, and it has to be on before it can take a destination.
  if (a) a->SetEnabled(true);
  // Tested left to right, so the destination is requested only with both an agent and an exit; the
  // message below picks its reason in the same order.
  if (!a || !exit || !a->SetDestination(exit->position())) {
    engine::Log::Warning(Where() +
                         (!a      ? ": has no navigation agent"
                          : !exit ? ": knows no exit (its customer manager's SpawnPoint)"
                                  : ": cannot walk to the exit") +
                         "; he is taken out where he stands");
    leftFor_ = kLeaveGiveUpSeconds;  // CheckStatus removes him this frame or the next
  }
}
