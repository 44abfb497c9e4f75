#pragma once
// A delivery order: a special customer who stands at his spawn place and wants MaxOrderItem
// goods of one kind (AcceptType) within MaxOrderTime seconds. The player hands them over by
// standing in his zone (one every 0.05 s while the top of the player's pile is of his kind);
// the interface's order panel shows the count, a bar, the countdown and the reward, and its
// collect button becomes pressable when the count is exactly MaxOrderItem. Pressing it
// (UIManager::CollectCash raises the hub's GetCoinsFromSpecialOrder) pays coinCash into the
// cash balance and he leaves happy; when the time runs out first he leaves angry and the
// goods go with him. At the shop's exit he is destroyed.
//
//   waiting (countdown runs) -> complete (countdown stopped, collect pressable) -> leaving happy
//   waiting -> time out -> leaving angry
//
// Nothing of an order is stored: the reward reaches the balance in the frame of the press,
// which is also the frame the order ends in, so a kill never pays it twice or loses it once
// paid. A restart begins with no order (the goods he holds are gone, like the player's pile).
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/InstanceSlot.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Helper.h"
#include "game/core/Records.h"

namespace engine {
class Animator;
class NavMeshAgent;
namespace ui {
class WorldText;
}
}  // namespace engine

class CustomerManager;
class Stack_Controller;
class UIManager;

class DeliveryBoy final : public engine::Behaviour {
  ENGINE_COMPONENT(DeliveryBoy)

 public:
  // The one running order; a shop starts no other while it lives.
  static inline engine::InstanceSlot<DeliveryBoy> Instance;

  static constexpr float kHandOverSeconds = 0.05f;  // one item from the player's pile
  static constexpr float kBarTweenSeconds = 0.1f;   // the order bar eases to the new count
  static constexpr int kRewardMin = 300;            // coinCash is drawn in [kRewardMin, kRewardEnd)
  static constexpr int kRewardEnd = 400;

  // ---- content (the template) ---------------------------------------------------------------
  Helper::CurrentStep CustomerCurrentStep = Helper::CurrentStep::OnEnter;  // OnExit once he leaves
  int CurrentState = 0;                                                    // nothing reads it
  engine::Ref<engine::Animator> animator;   // "Run"; "Carry" and "IdleType"; found among the children when empty
  engine::Ref<engine::NavMeshAgent> agent;  // taken on start when empty
  float MaxOrderTime = 180.0f;              // seconds
  int MaxOrderItem = 25;
  Helper::ItemType AcceptType = Helper::ItemType::Item;
  engine::Ref<engine::Transform> ItemPosition;  // where the delivered goods are stacked
  std::vector<Helper::StackData> stackData;     // [0]: his stack; its count is the number delivered
  engine::Ref<engine::GameObject> AngryEmoji;
  engine::Ref<engine::GameObject> HappyEmoji;
  engine::Ref<engine::GameObject> TimerPanel;          // the panel over his head
  engine::Ref<engine::ui::WorldText> TimerText;        // on it: the countdown
  engine::Ref<engine::ui::WorldText> OrderStatusText;  // and the count

  // ---- run time -----------------------------------------------------------------------------
  float tempTimeForOrder = 0.0f;                  // seconds left
  bool isOrderFill = false;                       // the order is over, complete or failed: the countdown stops
  int coinCash = 0;                               // the reward
  engine::Ref<Stack_Controller> stackController;  // the player's, during a hand-over
  engine::RoutineHandle CollectItemRoutine;
  // The spawner that brought him in (set when it does): its SpawnPoint is his way out.
  engine::Ref<CustomerManager> customerManager;

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // The collect button's event: pays coinCash and sends him off happy, once, and only for a
  // complete order (the button cannot be pressed before; a press while he walks out, or a
  // second raise of the event, pays nothing).
  void GetCoins();
  void MovementAfterOrderFill();
  // Also ends the order (isOrderFill) and stops a hand-over under way.
  void MovementAfterOrderFail();
  // "Carry" and "IdleType" 1 while he holds goods, 0 when empty.
  void CheckCustomerCarryItems();
  // Leaving and at the exit: the special-order button goes and he is destroyed.
  void CheckStatus();
  // Lowers the player's landing marker and column top by `value`, never below the column's
  // base (x and z go to the base's).
  void UpdateTargetPoisiton(float value);

  // Goods delivered so far.
  int delivered() const { return stackData.empty() ? 0 : stackData[0].count; }
  bool handingOver() const { return handingOver_; }
  bool paid() const { return paid_; }

  // "{0} / {1} " with the trailing space: delivered, wanted.
  static std::string CountText(int delivered, int wanted);
  // "{0} min {1:F0} sec": the whole minutes of the whole seconds left, then the seconds left
  // modulo 60 rounded (59.6 s reads "0 min 60 sec").
  static std::string CountdownText(float secondsLeft);

 private:
  engine::Routine CollectItem(engine::Ref<engine::GameObject> player);
  // Leaving, happy or angry: the panel over him goes and he walks to the exit.
  void Leave();
  void WriteCount();
  void WriteCountdown();
  void StopHandOver();
  void ShowOrderPanel(bool shown);
  UIManager* Interface() const;
  std::string Where() const;

  bool handingOver_ = false;
  bool paid_ = false;
  bool panelShown_ = false;  // this order opened the interface's order panel
  bool subscribed_ = false;
  float leftFor_ = 0.0f;  // game seconds since he started walking out
  engine::TweenHandle barTween_;
};
