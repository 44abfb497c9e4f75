#pragma once
// One shop's customer spawner. It creates the shop's customers one every 2 s up to a cap that
// grows with the unlocked racks: first customers who walk straight to a rack slot, then a
// hidden reserve. A customer who leaves is hidden and parked in BackupCustomerQueue, and
// 1 to 2.1 s after any customer finishes a parked one is sent in again, so after the spawn
// routine ends the shop's population stays constant. It also owns the shop's bill line
// (CustomerQueueOnCounter) and sends repeat buyers to a rack of the other kind.
//
// Started when its object is first shown (rack counters show it); a rack purchase recomputes
// the cap and starts spawning again (CompulsoryActivation.RefreshStoreManager). Only one
// spawn routine runs at a time: a start while one runs is ignored.
#include <deque>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "game/core/Helper.h"
#include "game/core/Records.h"
#include "game/selling/ItemRack.h"

namespace engine {
class NavMeshAgent;
}

class InstanceManager;
class StoreManager;
class CustomerMovement;

class CustomerManager final : public engine::Behaviour {
  ENGINE_COMPONENT(CustomerManager)

 public:
  using CustomerLine = std::deque<engine::Ref<CustomerMovement>>;

  // ---- content ------------------------------------------------------------------------------
  engine::Ref<InstanceManager> Manager;  // InstanceManager::instance on start when empty
  int managernumber = 0;                 // the shop's index
  engine::Ref<StoreManager> storeManager;
  engine::Ref<engine::Transform> SpawnPoint;  // where customers appear and where they leave
  std::vector<engine::PrefabRef> TemplateAI;  // drawn uniformly for each new customer
  std::vector<int> AIPositions;               // nothing reads it
  engine::Ref<engine::Transform> counterPathTarget;  // nothing reads it
  float billCounterQueueXOffset = 0.0f;  // spacing of the bill line, world units
  float billCounterQueueYOffset = 0.0f;
  float billCounterQueueZOffset = 0.0f;
  bool QueueXOffset = false;  // the line runs along X; else along Z with QueueZOffset
  bool QueueYOffset = false;  // not read
  bool QueueZOffset = false;
  float customerActiveTimeMin = 45.0f;  // patience range, seconds
  float customerActiveTimeMax = 60.0f;
  Helper::ItemType itemToPurchase1 = Helper::ItemType::Item;
  Helper::ItemType itemToPurchase2 = Helper::ItemType::Item2;
  int MaxCustomerAgainstRack = 0;  // customers per active rack
  int defaultMaxValOfCustomerInShop = 0;  // above 0: replaces the rack count in the cap
  float waitForinstantiate = 2.0f;        // set to 0.5 with each hidden customer; not read
  // Delivery-order customer (not built): kept so scenes can carry the values.
  float OffsetAtX = 0.0f;
  float OffsetAtZ = 0.0f;
  float TimeToActiveDeliveryBoy = 15.0f;
  float tempTimeToActiveDeliveryBoy = 0.0f;
  engine::PrefabRef TemplateDeliveryBoy;
  engine::Ref<engine::Transform> SpawnPointDeliveryBoy;
  glm::vec3 CacheCameraPosition{0.0f};
  engine::Ref<engine::GameObject> initBoy;

  // ---- run time -----------------------------------------------------------------------------
  std::vector<engine::Ref<CustomerMovement>> AIList;  // every customer created, in order
  CustomerLine CustomerQueue;           // never filled here
  CustomerLine CustomerQueueOnCounter;  // the bill line; front() pays next
  CustomerLine BackupCustomerQueue;     // hidden customers waiting to be sent in again
  // Customers sent into the shop and not yet back at the exit (a repeat buyer sent on to a
  // second rack is still one of them); also the next CustomerID.
  int counter = 0;
  int MaxCounter = 0;              // cap on AIList's size
  int MaxItemToShop = 2;           // exclusive upper bound of order sizes
  int backUpCustomersCounter = 0;  // created straight into the shop below this `counter`
  engine::Ref<CustomerMovement> initAI;  // created last
  int RandomrackID = 0;  // rack and slot index of the last slot assignment
  int RandomSlotID = 0;
  engine::Ref<CustomerMovement> PeekCustomer;  // scratch of the bill line operations
  engine::Ref<CustomerMovement> customerMovt;
  engine::Ref<engine::NavMeshAgent> customerAgent;
  bool instantiateRunning = false;  // the spawn routine runs
  engine::RoutineHandle instantiateHandle;

  void Reflect(engine::Reflector& r) override;
  // Takes the shared registry when empty and schedules StartScript after 0.1 s.
  void Start() override;
  void OnDisable() override;

  void StartScript() { StartInstantiateAI(); }
  void RoutineInitAI() { StartInstantiateAI(); }
  // Starts the spawn routine unless it runs already. True when it was started.
  bool StartInstantiateAI();
  // The spawn routine: one cycle every 2 s until AIList holds MaxCounter customers.
  engine::Routine InstantiateAI();
  // Recomputes backUpCustomersCounter and MaxCounter from the active racks; returns the cap.
  int MaxCustomerToSpawn();
  // Sends a hidden customer (the reserve's first when none is named) back into the shop.
  void ReuseAI(CustomerMovement* customer);
  // After 1 to 2.1 s, ReuseAI with the same argument.
  void DelayReUse(CustomerMovement* customer = nullptr);
  void EnqueueReUSeCustomer(CustomerMovement* customer);
  // A served repeat buyer goes on to a rack of the other kind, or to the bill line when no
  // slot is free.
  void PurchaseAgain(CustomerMovement* customer);

  // ---- the bill line -----------------------------------------------------------------------
  // The first customer of the bill line, or nullptr.
  CustomerMovement* GetPeekCustomerOnCounter();
  // Sends the first of the line up to its sale point's billCounterPosition when it stands
  // 0.01 or more away from it.
  void CheckPeekCustomerState();
  // The paid first customer walks out (a reserve customer follows 1 to 2.1 s later) and
  // the customers still walking to their places move up one place.
  void UpdateCustomerQueBilling();

  // ---- helpers ----------------------------------------------------------------------------------
  // itemToPurchase1 or itemToPurchase2, each with probability one half.
  Helper::ItemType DrawWantedKind();
  // Patience in [customerActiveTimeMin, customerActiveTimeMax].
  float DrawPatience();

 private:
  // A copy of a random template under SpawnPoint; nullptr (with an error line) on failure.
  CustomerMovement* CreateCustomer();
  engine::Routine DelayReUseRoutine(engine::Ref<CustomerMovement> customer);
  // Puts the customer on the queue of the sale point serving its rack.
  void EnqueueAtRack(CustomerMovement& customer, Helper::ItemRack& rack);
  Helper::ItemRack* RackAt(int rackIndex) const;
  // The rack of a slot just handed out. RandomrackID / RandomSlotID come from the shop
  // registry's assignment hook; when they do not name `slot` (the registry's customerManager
  // is another spawner) they are looked up here, with an error line.
  Helper::ItemRack* AssignedRack(engine::Transform* slot);
  StoreManager* Store() const;
};
