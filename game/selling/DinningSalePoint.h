#pragma once
// The serving spot of a dining counter. Its customers are seated: each walks to a chair slot
// at the counter (a slot object carrying a Chair), sits down, and eats its order there item by
// item, straight from the counter's goods (ItemStorage): an item is taken off the counter's
// stack at once but stays where it lies until the customer has eaten it, TimeToSalePerItem
// seconds later, when it is destroyed. A customer who has eaten gets up 0.2 s after the last
// item, its chair is turned aside, and it steps in place and joins the shop's bill line as a
// rack's customer does (SalePoint).
//
// Eating runs while something asks for it: 1 s after the player steps into the zone, 1 s after
// a seated customer sits, when a fed customer leaves its seat, and after goods arrive on the
// counter (CallSaleItemFromCounter). Only the head of the queue eats, and only once it sits
// (step OnCounter). An empty counter stops the routine: the customer keeps its seat with the
// rest of its order outstanding (seated customers have no patience), and the next request
// resumes it.
//
// A seat turned aside stays so until the next customer sits on it (SetTheChair turns it back
// to its Chair's DefaultYOffset); turning a seat already aside does nothing.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/InstanceSlot.h"
#include "game/selling/SaleQueue.h"

class InstanceManager;
class StoreManager;
class CustomerManager;
class CustomerMovement;
class Counter;

class DinningSalePoint final : public engine::Behaviour {
  ENGINE_COMPONENT(DinningSalePoint)

 public:
  // The first dining sale point created.
  static inline engine::InstanceSlot<DinningSalePoint> Instance;

  // ---- content ------------------------------------------------------------------------------
  engine::Ref<StoreManager> storeManager;
  engine::Ref<CustomerManager> customerManager;        // owner of the bill line
  engine::Ref<engine::GameObject> Point;               // floor marker with a SpriteRenderer
  engine::Ref<Counter> ItemStorage;                    // the counter whose goods are eaten
  engine::Ref<engine::GameObject> MoneyArea;           // hidden on creation; nothing else uses it
  float TimeToSalePerItem = 1.5f;                      // seconds per item eaten
  engine::Ref<engine::Transform> billCounterPosition;  // first place of the bill line
  // Carried by the content; nothing reads them.
  bool isDinningSale = false;
  engine::Ref<engine::GameObject> Garbage;
  engine::Ref<engine::Transform> garbagePosition;
  std::vector<engine::Ref<engine::GameObject>> Chairs;
  float RotationAtY = 0.0f;

  // ---- run time -----------------------------------------------------------------------------
  engine::Ref<InstanceManager> Manager;  // taken on start
  bool isSaleInProgress = false;
  // Seated customers of this counter, in arrival order; filled by the shop's CustomerManager.
  sale_queue::Queue CustomerQueue;
  engine::Ref<CustomerMovement> PeekCustomer;
  engine::Ref<CustomerMovement> custMovement;  // the customer eating
  bool SaleRoutine = false;                    // guard of SaleRoutineHandle
  engine::RoutineHandle SaleRoutineHandle;
  float billCounterPosX = 0.0f;  // offset of the latest bill line place from billCounterPosition
  float billCounterPosZ = 0.0f;

  // The turn a seat makes when its customer gets up, degrees of yaw, and how long turns take.
  static constexpr float kChairAsideDegrees = -30.0f;
  static constexpr float kChairTurnSeconds = 0.5f;

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // The head of the queue eats when it sits at its seat and the counter holds goods.
  void SaleItem();
  // The same, unless a customer is eating already.
  void CallSaleItemFromCounter();
  // Schedules CheckSaleOfTable after 2 s; the head of CustomerQueue, or nullptr.
  CustomerMovement* GetPeekCustomer();
  // "IdleType" 1 on every queued customer while someone eats, else 0.
  void CheckSaleOfTable();
  void StartSaleRoutine(CustomerMovement* customer);
  void StopSaleRoutine();
  // The customer sits: a seat turned aside turns back to its default yaw.
  void SetTheChair(CustomerMovement* customer);
  // The customer got up: its seat turns 30 degrees aside, unless it is aside already.
  void RotateChairs(CustomerMovement* customer);
  // The head has eaten: its seat turns aside and it leaves the queue for the bill line (or a
  // second rack).
  void UpdateCustomerQue();
  // The customer has stepped in place after eating: it walks to its bill line place.
  void GoToCounter(CustomerMovement* customer);
  // billCounterPosX / billCounterPosZ for the newest customer of the bill line.
  void CheckBillCounter(CustomerMovement* customer);

 private:
  void ServeHead();
  engine::Routine Sale(engine::Ref<CustomerMovement> customer);
  engine::Routine DelayForGoToCounter(engine::Ref<CustomerMovement> customer);
  void SetIdleType(CustomerMovement& customer, float value);
};
