#pragma once
// The component on every customer. It walks the customer with its navigation agent to its
// current Goal, notices arrival, and on each arrival advances the visit's step counter:
//
//   OnEnter   walking to a rack slot (or, with OnBillCounter, to a place in the bill line)
//   OnCounter at the slot: ordered, waiting to be served (or standing in the bill line)
//   OnTable   served and stepped in place: frees its slot and is sent to the bill line
//   OnExit    paid or out of patience: walking to the exit, where it hides for reuse
//
// The arrival routine (RoutineReachedDestination) runs once per frame for the customer's
// whole visit: it turns the order bubble to the camera, counts the patience down and
// handles arrivals. A customer never runs two of them (StartRoutineReachedDestination
// ignores a second start while one runs, whoever asks).
//
// The bubble is found from OrderText: its parent object is the order panel, its
// grandparent the bubble root carrying ItemImageLookAt.
#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/Helper.h"
#include "game/core/Records.h"
#include "game/selling/ItemRack.h"

namespace engine {
class Animator;
class NavMeshAgent;
namespace ui {
class WorldText;
}
}  // namespace engine

class StoreManager;
class CustomerManager;
class ItemImageLookAt;

class CustomerMovement final : public engine::Behaviour {
  ENGINE_COMPONENT(CustomerMovement)

 public:
  // Within this many world units of Goal an arrival counts as reaching it.
  static constexpr float kReachDistance = 1.0f;

  // ---- content (the template) ---------------------------------------------------------------
  Helper::CustomerType CustomerType = Helper::CustomerType::Normal;
  Helper::CurrentStep CustomerCurrentStep = Helper::CurrentStep::OnEnter;
  engine::Ref<StoreManager> storeManager;
  engine::Ref<CustomerManager> customerManager;
  engine::Ref<engine::Transform> Goal;
  engine::Ref<engine::Transform> TempTarget;  // nothing reads it
  engine::Ref<engine::GameObject> Table;      // the restaurant table it is seated at, while it is
  engine::Ref<engine::GameObject> Chair;      // the seat of a seated customer
  int CurrentChairNumber = 0;                 // its chair at that table
  Helper::AIState CurrentState = Helper::AIState::Idle;
  engine::Ref<engine::Animator> animator;         // found among the children on start
  engine::Ref<engine::NavMeshAgent> agent;        // taken on start when empty
  engine::Ref<engine::ui::WorldText> OrderText;   // items still wanted
  engine::Ref<engine::ui::WorldText> NoSeatText;  // its parent is the no-seat panel
  std::vector<Helper::StackData> Data;            // [0]: the bought items, parented to Items
  int OrderAmount = 0;
  int TempOrderAmount = 0;
  int initialOrderAmount = 0;
  engine::Ref<ItemImageLookAt> ImageLookAt;  // scene reference; the bubble is reached through OrderText
  bool isReached = false;
  int CustomerID = 0;
  int RackID = 0;
  int RackPositionIndex = 0;
  bool OnBillCounter = false;
  bool multiPurchase = false;
  Helper::ItemType purchasing = Helper::ItemType::Item;
  engine::Ref<engine::Transform> Items;
  engine::Ref<engine::GameObject> AngryEmoji;
  engine::Ref<engine::GameObject> HappyEmoji;
  engine::Ref<engine::GameObject> ShoppingTrayObject;
  std::vector<engine::Ref<engine::GameObject>> ShoppingBag;
  bool isDinningCustomer = false;  // seated; the rack it is sent to sets it for the visit
  float activeTimeinShop = 0.0f;  // seconds of patience left
  bool timerStart = true;
  float customerActiveTimeMin = 45.0f;  // seconds
  float customerActiveTimeMax = 60.0f;  // seconds

  // ---- run time -----------------------------------------------------------------------------
  bool updatingTheCustomer = false;  // the arrival routine runs
  engine::RoutineHandle reachedDestinationHandle;

  void Reflect(engine::Reflector& r) override;
  // Shown: tray hidden, patience restarted, step OnEnter; the slot is marked after 0.5 s and
  // the order placed after 2.5 s.
  void OnEnable() override;
  // Hiding stops the arrival routine (routines end with deactivation); the flag follows.
  void OnDisable() override;
  void Start() override;

  // CurrentState onto the animator's "Run" and "Sit".
  void CheckState();
  // Marks the customer's slot occupied while it is shown.
  void CustomerPositionChecking();
  // Starts the arrival routine if needed, colours the bags and draws the order size
  // (stored in OrderAmount, TempOrderAmount, initialOrderAmount). 0 on a fault.
  int PlaceOrder();
  void UpdateCustomer() { StartRoutineReachedDestination(); }
  // Starts the arrival routine unless it already runs. True when it was started.
  bool StartRoutineReachedDestination();
  // The arrival routine itself (see the header comment).
  engine::Routine RoutineReachedDestination();
  // "Carry" and "IdleType" = 1 with items on the customer's stack, 0 without (not seated).
  void CheckCustomerCarryItems();
  // The goal's object becomes Chair when the goal has a child.
  void AssignChairtoCustomer();
  // One frame of the patience countdown.
  void CustomerAngerScenerio();

  // ---- helpers the sale points use ------------------------------------------------------------
  // Parent of OrderText, grandparent of OrderText, parent of NoSeatText; nullptr when absent.
  engine::GameObject* OrderPanel() const;
  engine::GameObject* BubbleRoot() const;
  engine::GameObject* NoSeatPanel() const;
  void SetOrderText(int amount);
  // storeManager->itemRacks[RackID], or nullptr (with an error line) when it has none.
  Helper::ItemRack* Rack() const;
  // The slot RackPositionIndex of Rack(): occupied again / released (the rack's
  // currentActiveCustomer falls by one).
  void MarkSlotOccupied();
  void FreeSlot();
  // A new destination for the agent; isReached is cleared and the state refreshed.
  void WalkTo(const glm::vec3& destination);
  // Items has at least one child (it holds a bought item).
  bool HoldsItem() const;

 private:
  // What arriving means for the step the customer had on arrival.
  void HandleArrival();
  // Reached the exit: back into the reserve, hidden.
  void Leave();
  void TurnToCamera(engine::Transform& t) const;
  float Patience();
};
