#pragma once
// A production machine: makes items of `itemType` one at a time onto its output rack
// (stackData[0], one RackPlace per item) until it holds MaxItemProduced, and hands them one
// by one to the player or a worker standing in its trigger zone.
//
// A machine that needs supplies (isTruckNeedForItem) produces only once its shop's truck has
// arrived (ItemTruck starts it); it calls the truck when its output runs low. The output count
// (MachineData.Data.CurrentItemProcduced, items started included) is saved under
// "MachineData" + the object's name whenever it changes and on every pause notification and
// on quit, never before the machine has restored it; the items are spawned again on start.
//
// Timing, game seconds: a new item every 0.75 s while there is room; each item appears
// TimeToProduceItem s after it is started, slides 0.1 s to GeneratePosition, waits 0.1 s and
// jumps 0.5 s onto its place. The player is given one item every 0.05 s, a worker one every
// 0.25 s. A full output waits 2 s before it reports to the truck and shows MaxObject.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/ConfigAssets.h"
#include "game/core/LiveAsset.h"
#include "game/core/Records.h"

namespace engine {
class Animator;
class Collider;
}  // namespace engine

class StoreManager;
class InstanceManager;
class ItemTruck;
class Worker;

class Machine final : public engine::Behaviour {
  ENGINE_COMPONENT(Machine)

 public:
  // ---- content ------------------------------------------------------------------------------
  engine::Ref<StoreManager> storeManager;           // the shop this machine belongs to
  LiveAsset<MachineObjectData> MachineData;         // capacity, level and the output count (a working copy)
  engine::Ref<engine::Transform> StackPosition;     // configured, not used
  engine::Ref<engine::Transform> GeneratePosition;  // where a new item passes on its way out
  engine::Ref<engine::Transform> StartPosition;     // configured, not used
  Helper::ItemType itemType = Helper::ItemType::Item;
  std::vector<Helper::StackData> stackData;       // [0]: the output rack
  engine::Ref<engine::GameObject> MaxObject;      // shown while the output is at capacity
  engine::Ref<engine::Animator> MachineAnimator;  // "On" while an item is made, false after it
  std::string MachineSound;                       // the hum's sound name; empty: a silent machine
  float TimeToProduceItem = 0.1f;                 // seconds before a started item appears
  int machineID = 0;  // number in its shop; also the delay in seconds of its first truck call
  engine::Ref<engine::GameObject> UpgradeEffects;  // shown by the upgrade zone
  engine::Ref<ItemTruck> Truck;
  bool isTruckNeedForItem = true;
  bool needTruckInstant = false;  // call its own truck without asking about the shop's

  // ---- state --------------------------------------------------------------------------------
  const engine::GameObject* ItemObject = nullptr;  // the catalogue's template of itemType
  bool isProductionRunning = false;
  bool isWorkerUnloadRunning = false;
  bool isPlayerUnloadRunning = false;
  bool isActive = false;
  bool isStackHasCapacity = false;
  engine::Ref<InstanceManager> Manager;

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  // Deactivation ends the routines; their flags go with them, so the machine can start again.
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Starts the production routine unless it runs.
  void StartProduction();
  void StopProduction();
  // DelayCallTheTruck 1.5 s from now.
  void CallTheTruck();
  // The truck request: nothing with more than 9 items out; otherwise this machine's truck
  // is dispatched, or the request is left with it when the truck is on duty (its own, or
  // the shop's); a request left with a truck is served when that truck is home again.
  void DelayCallTheTruck();
  // Idle with room on its output and no more than 9 items: the truck would be sent for.
  bool WaitsForSupplies();
  // Whether the machine gives to the pile whose top is `obj`: always.
  bool CheckSaleCondition(engine::GameObject* obj) const;

  // The data in force (the working copy of MachineData); nullptr without an asset.
  Helper::MachineData* Data();
  // Items lying on the output rack.
  int ItemsOnRack() const;

 private:
  engine::Routine ProductionRoutine();
  engine::Routine PlayerUnloadRoutine(engine::Ref<engine::GameObject> player);
  engine::Routine WorkerUnloadRoutine(engine::Ref<Worker> worker);
  void GenerateItems();
  void RestoreOutput();
  void SaveOutput();
  // The truck is called, or production starts for a machine that needs none.
  void RefillOutput();
  bool FirstCounterUnlocked() const;
  // The player's full marker (UIManager.PlayerMaxTag), when there is an interface.
  void ShowPlayerMaxTag(bool show) const;
  bool TruckWorking() const;
  void StartHum();
  void StopHum();
  std::string Where() const;

  engine::RoutineHandle production_;
  engine::RoutineHandle playerUnload_;
  engine::RoutineHandle workerUnload_;
  bool reportedNoData_ = false;
  bool restored_ = false;  // the stored output is back on the rack: from now on it is saved
};
