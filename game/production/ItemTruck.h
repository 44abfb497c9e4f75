#pragma once
// The supply truck of a shop. Machines that need supplies produce only while it is parked at
// the shop:
//
//   idle (hidden at home, path markers off)
//     -> UnLoadItemByTruck: on duty, driving its path (TruckisWorking, mesh and markers shown)
//     -> its trigger meets the stop marker (tag == this object's name): paused, its door part
//        and the shop's loading door slide open in 1.5 s, the shop's machines 0 and 1 start
//     -> both machines full (filledMachine reaches 2): ResumeTruck closes the doors and drives
//        on 2 s later
//     -> its trigger meets the exit marker (tag "TruckExit"): back home, hidden; a truck that
//        was asked for meanwhile (SecondTruck.TruckWorkExit) is dispatched 1 s later.
//
// Only the machines started at this stop count towards leaving, each once, and only while
// the truck is parked there: a machine that an upgrade restarted while the truck was away
// fills without it and must not send the next stop off early or count past 2 (the truck
// would then never leave). A request made while the truck is out (TruckWorkingOnExit on
// this truck) is served by the truck itself 1 s after it is home, when one of its stop's
// machines still waits for goods then, so no machine is left empty until the player walks
// into it again.
//
// The object carries the PathFollower it drives with and a trigger collider; the markers are
// trigger colliders along the path, tagged as above.
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/Helper.h"
#include "game/core/ShopContext.h"

namespace engine {
class PathFollower;
class Collider;
}  // namespace engine

class Machine;

class ItemTruck final : public engine::Behaviour {
  ENGINE_COMPONENT(ItemTruck)

 public:
  // ---- content ------------------------------------------------------------------------------
  engine::Ref<engine::PathFollower> agent;  // taken from this object on start
  engine::Ref<engine::Transform> StartPos;  // home: on leaving, the truck takes its local position
  engine::Ref<engine::GameObject> TruckMesh;
  engine::Ref<engine::GameObject> TruckDoorOpen;   // the door part, slides along its local z
  engine::Ref<engine::GameObject> TruckDoorClose;  // marks the door part's other local z
  engine::Ref<engine::GameObject> Shop1Door, Shop2Door, Shop4Door;  // loading doors of those shops
  int TruckOfStore = 0;  // index into CompulsoryActivation.storeManager: whose machines it starts
  std::vector<engine::Ref<engine::GameObject>> TruckPathColliders;  // stop and exit markers
  float ShopdoorOpenXOffset = 0.0f;   // local x of the loading door, open
  float ShopdoorCloseXOffset = 0.0f;  // local x of the loading door, closed
  Helper::Shop shop = Helper::Shop::Shop1;
  engine::Ref<ItemTruck> SecondTruck;

  // ---- state --------------------------------------------------------------------------------
  bool TruckisWorking = false;  // from dispatch until the exit
  bool TruckWorkExit = false;   // asked for while the truck was busy; served when it is home
  int filledMachine = 0;        // machines of this stop at capacity (a missing second counts)
  float doorOpenZOffset = 0.0f;   // local z of TruckDoorOpen on start
  float doorCloseZOffset = 0.0f;  // local z of TruckDoorClose on start
  int mID = 0;                    // the machine that asked last

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Dispatch: sounds, markers and mesh on, the path from its beginning.
  void UnLoadItemByTruck(int machineID);
  // Doors shut in 1.5 s; the path resumes 2 s after the call.
  void ResumeTruck();
  // A machine's output is full. Counts towards leaving only for a machine started at this
  // stop, once, while the truck is parked; the last one sends the truck on (ResumeTruck).
  void MachineFull(Machine& machine);
  // A request while the shop's truck is busy; served when that truck reaches the exit (by
  // this truck itself when it was the busy one).
  void TruckWorkingOnExit(int macID);

  // Called when the trigger meets a marker (public for tests that have no physics).
  void ArriveAtStop();
  void ReachExit();

 private:
  // The two machine places of the stop (StoreManager.Machines[0] and [1]): the machine
  // started there on this stop (empty when none was) and whether it has reported full.
  struct StopMachine {
    engine::Ref<Machine> machine;
    bool full = false;
  };
  static constexpr int kStopMachines = 2;

  bool initialised_ = false;
  bool atStop_ = false;
  StopMachine stopMachines_[kStopMachines];
  engine::PathFollower* follower();
  void SetMarkersActive(bool active);
  void SlideDoors(float truckDoorZ, float shopDoorX);
  engine::GameObject* LoadingDoor() const;
  // What the shop registry whose machines 0 and 1 this truck starts has entered in the shop
  // context; nullptr when there is none.
  const game::ShopContext::RegistryFacts* Store() const;
  // One of the stop's machines is out of goods and not producing, so the truck is needed.
  bool MachineWaits();
};
