#pragma once
// The shelf of a rack: the player or a worker unloads carried goods of one kind onto it, and
// sale points hand them from it to customers. It takes only AcceptType, holds at most MaxItem
// items, keeps its item count under "CounterData" + its object's name, tells its shop's
// registry how well stocked it is (the rack priority that steers new customers) and wakes the
// shop's customer spawner. The drive-thru and package counters are counters too.
//
// Start: the saved items are put back (GenerateStackAtPrevValue), then the shop is woken
// (ActiveCustomerManager: in Shop1 only after tutorial step 5).
// Player in the zone: the routine CollectItem moves the player's top item onto the counter
// every 0.05 s while it is of the counter's kind and there is room; leaving stops it.
// Worker in the zone: its unload (CollectItemFromWorker) runs under isCollectRoutineRunning,
// one item every 0.25 s after a 0.5 s pause.
// The item count is saved whenever it changes and on pause, resume and quit.
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/Helper.h"
#include "game/core/Records.h"

class DinningSalePoint;
class SalePoint;
class Stack_Controller;
class Counter;
class Worker;

class Counter final : public engine::Behaviour {
  ENGINE_COMPONENT(Counter)

 public:
  // ---- content ------------------------------------------------------------------------------
  int CounterID = 0;  // index of this counter's rack in its shop's StoreManager::itemRacks
  Helper::Shop ShopNumber = Helper::Shop::Shop1;
  Helper::ItemType AcceptType = Helper::ItemType::Item;
  engine::Ref<engine::Transform> GeneratePosition;  // parent of the items on the counter
  std::vector<Helper::StackData> stackData;         // [0]: the shelf; RackPlace needs MaxItem places
  int MaxItem = 0;
  engine::Ref<engine::GameObject> MaxObject;  // "full" marker: shown exactly when the count >= MaxItem
  engine::Ref<engine::GameObject> NeedToActiveCustomerManager;  // nothing reads it
  engine::Ref<engine::GameObject> Guide;                        // may be absent; hidden when goods arrive
  engine::Ref<DinningSalePoint> DinningsalePoint;               // may be absent
  engine::Ref<SalePoint> salePoint;                             // may be absent
  bool isNotWorker = true;  // no worker has claimed this counter; workers set and clear it

  // ---- run time -----------------------------------------------------------------------------
  engine::RoutineHandle CollectItemRoutine;
  engine::RoutineHandle CollectItemRoutineWorker;
  bool isCollectRoutineRunning = false;
  engine::Ref<Stack_Controller> stackController;  // the player's, during a player unload
  engine::Ref<engine::GameObject> a;              // the item just taken from the player
  engine::Ref<engine::GameObject> peeker;         // the worker's top item being examined

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  int ItemCount() const { return stackData.empty() ? 0 : static_cast<int>(stackData[0].items.size()); }

  void GenerateStackAtPrevValue();
  void ActiveCustomerManager();
  // Shows the shop's customer spawner object (which starts spawning), when the shop has one.
  void ActiveManager();
  // The item count into the priority of this counter's rack.
  void SetRackPriority();
  void CheckMaxStatus();
  void StartCollectRoutine(Worker& worker);
  void StopCollectRoutine();
  // Lowers the player's landing marker (the column's Target) and column top (EndPoint) by
  // `value`, never below the column's base; x and z go to the base's.
  // StackManager::TakeItemFromPlayer already does this for each item it takes.
  void UpdateTargetPoisiton(float value);
  // Stores the item count under "CounterData" + the object's name; called whenever an item
  // lands on or leaves the shelf, and on pause, resume and quit. Nothing is written before
  // the restore has put the saved items back.
  void SaveCount();

 private:
  engine::Routine CollectItem(engine::Ref<engine::GameObject> player);
  engine::Routine CollectItemFromWorker(engine::Ref<Worker> worker);
  // The item jumping onto the shelf: its placed size and look, then the rack place.
  void PlaceOnShelf(engine::GameObject& item);
  bool Usable() const;
  bool HasRoom() const;  // needs Usable()

  bool collecting_ = false;  // a player unload runs
  bool restored_ = false;    // the saved items are back: from now on the count is saved
  // The worker being unloaded. Its tray (Worker.Data) is read through the handle at every
  // step rather than kept, so a worker that goes away ends the unload.
  engine::Ref<Worker> unloadingWorker_;
};
