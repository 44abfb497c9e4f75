#pragma once
// The serving spot of a rack: hands goods from the rack's counter (ItemStorage) to the
// customers queued for that rack, one customer at a time and one item every
// TimeToSalePerItem seconds, and sends each fully served customer on to the shop's bill line
// (or, for a repeat buyer, to a second rack through the shop's CustomerManager).
//
// Serving runs while something asks for it: 2 s after the player steps into the zone, 1.2 s
// after a customer reaches its slot (the customer asks), when a served customer leaves the
// head of the queue, and after a worker unloads at the counter (CallSaleItemFromCounter).
// Only the head of the queue is served, and only once it stands at its slot (step
// OnCounter): a head still walking holds everyone behind it. A counter that runs dry stops
// the routine; the head keeps its place with the rest of its order outstanding.
//
// Bill line places: billCounterPosition + k x spacing along the manager's axis (X when
// QueueXOffset, else Z when QueueZOffset), k = the customer's index in the line.
#include <deque>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/InstanceSlot.h"

namespace engine {
class NavMeshAgent;
}
class InstanceManager;
class StoreManager;
class CustomerManager;
class CustomerMovement;
class Counter;

class SalePoint final : public engine::Behaviour {
  ENGINE_COMPONENT(SalePoint)

 public:
  // The first sale point created; the sale-counter upgrade writes TimeToSalePerItem on it.
  static inline engine::InstanceSlot<SalePoint> Instance;

  // ---- content ------------------------------------------------------------------------------
  engine::Ref<StoreManager> storeManager;
  engine::Ref<CustomerManager> customerManager;        // owner of the bill line
  engine::Ref<engine::GameObject> Point;               // floor marker with a SpriteRenderer
  engine::Ref<Counter> ItemStorage;                    // the counter the goods come from
  engine::Ref<engine::GameObject> MoneyArea;           // hidden on creation; nothing else uses it
  float TimeToSalePerItem = 1.5f;                      // seconds between two items handed over
  engine::Ref<engine::Transform> billCounterPosition;  // first place of the bill line

  // ---- run time -----------------------------------------------------------------------------
  engine::Ref<InstanceManager> Manager;  // taken on start
  bool isSaleInProgress = false;
  // Customers assigned to this rack, in arrival order; filled by the shop's CustomerManager.
  // Same element as the manager's lines, so a customer moves between them as it is.
  std::deque<engine::Ref<CustomerMovement>> CustomerQueue;
  engine::Ref<CustomerMovement> Peeker;
  engine::Ref<CustomerMovement> Poper;
  engine::Ref<CustomerMovement> PeekCustomer;
  engine::Ref<CustomerMovement> custMovement;
  engine::Ref<CustomerMovement> customerMovt;
  engine::Ref<engine::NavMeshAgent> customerAgent;
  bool SaleRoutine = false;  // guard of SaleRoutineHandle
  engine::RoutineHandle SaleRoutineHandle;
  float billCounterPosX = 0.0f;  // offset of the latest bill line place from billCounterPosition
  float billCounterPosZ = 0.0f;

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // Serves the head of the queue when it stands at its slot and the counter holds goods.
  void SaleItem();
  // The same, unless a sale is already under way.
  void CallSaleItemFromCounter();
  // The head of CustomerQueue; nullptr (and an error line) when the queue is empty.
  CustomerMovement* GetPeekCustomer();
  void StartSaleRoutine(CustomerMovement* customer);
  void StopSaleRoutine();
  // The head's patience left in seconds, 0 with no head.
  float GetActiveTime();
  // A customer's patience ran out: the head leaves for the exit if it holds nothing yet.
  void CustomerOutWithAnger();
  // The head's order is complete: it steps in place and leaves the queue (bill line or
  // second rack).
  void UpdateCustomerQue();
  // The customer has stepped in place after being served: it walks to its bill line place.
  void GoToCounter(CustomerMovement* customer);
  // billCounterPosX / billCounterPosZ for the newest customer of the bill line.
  void CheckBillCounter(CustomerMovement* customer);

 private:
  // The head of CustomerQueue, after dropping heads whose objects are gone.
  CustomerMovement* Head();
  // SaleItem's test and start, shared with CallSaleItemFromCounter.
  void ServeHead();
  // customerManager, or the customer's own when the scene left it empty.
  CustomerManager* LineOwner(const CustomerMovement& customer) const;
  engine::Routine Sale(engine::Ref<CustomerMovement> customer);
  engine::Routine DelayForGoToCounter(engine::Ref<CustomerMovement> customer);
  void SetPointColor(bool green);
};
