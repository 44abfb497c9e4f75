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
#include "engine/tween/TweenManager.h"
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
  // Delivery orders (DeliveryBoy). A shop whose spawner has a template and a spawn place
  // brings one in after TimeToActiveDeliveryBoy seconds of free play once the stored tutorial
  // step has reached DeliveryBoyAfterStep (-1: never), and the next TimeBetweenDeliveryBoys
  // seconds of free play after an order has ended. Free play: the game screen is up with the
  // joystick and the camera follow, no full-screen panel or ad over it, the player is not
  // steering, and no order runs anywhere. The count is not stored: a restart begins it again
  // from 0.
  float OffsetAtX = 0.0f;  // the camera show stops the rig this far short of the customer
  float OffsetAtZ = 0.0f;
  float TimeToActiveDeliveryBoy = 15.0f;     // seconds before the first order of a run
  float tempTimeToActiveDeliveryBoy = 0.0f;  // seconds of free play counted towards the next
  int DeliveryBoyAfterStep = -1;
  float TimeBetweenDeliveryBoys = 120.0f;  // seconds after an order before the next
  engine::PrefabRef TemplateDeliveryBoy;
  engine::Ref<engine::Transform> SpawnPointDeliveryBoy;
  glm::vec3 CacheCameraPosition{0.0f};      // where the camera rig stood when the show began
  engine::Ref<engine::GameObject> initBoy;  // the delivery customer brought in last
  int deliveryOrdersStarted = 0;            // this run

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
  void Update() override;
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

  // ---- delivery orders ----------------------------------------------------------------------
  // A copy of TemplateDeliveryBoy at SpawnPointDeliveryBoy (no rotation), shown to the player:
  // the camera rig swings to him (x and z, 0.75 s each), holds 0.75 s and swings back in
  // 0.75 s with the follow and the joystick off meanwhile.
  void InitDeliveryBoy();
  // The rig's CameraFollow on or off, the joystick panel shown or hidden; the stick reads 0.
  void SetCameraAndJoystcik(bool value);
  // Free play: nothing covers the game screen or holds the camera, and no order runs.
  bool DeliveryOrderMayStart() const;
  // The camera show runs (the controls are off).
  bool cameraShowRunning() const { return cameraShow_; }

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
  // One frame of the count towards the next delivery order.
  void CountToDeliveryBoy(float deltaTime);
  void EndCameraShow();

  bool cameraShow_ = false;
  engine::TweenHandle showX_;
  engine::TweenHandle showZ_;
  engine::TweenHandle showHold_;
  engine::TweenHandle showBack_;
};
