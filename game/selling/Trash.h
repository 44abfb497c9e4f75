#pragma once
// A shop's trash bin: the player and the workers throw their stack in it, item by item.
// Garbage units go back into the garbage pool they came from (TableManager); goods thrown
// away stay hidden in the bin for good. It is how table garbage leaves a collector, and how
// the player gets rid of goods no counter takes.
//
// The player: walking in starts the throwing routine, which empties the whole carried pile in
// about a second (each item takes 1 / n s, n = items carried on entering) and goes on even if
// the player walks off. A bin whose object is named "ShopOutTrash" is the street bin: it takes
// only garbage, from the top of the pile and only while the player stands in it, so walking
// past it with goods costs nothing.
//
// A worker: only one sent here (Worker::MoveTowardTrash) is taken up: halted, emptied one item
// every 0.15 s, then free, and it decides again 1 s later. Its arrival also wakes the packaging
// table and the sale points, as a counter's unload does.
//
// Thrown items leave the carrier's stack at once and fly to DestroyPoint; they are hidden (and
// garbage pooled again) when they land.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/Helper.h"

class StoreManager;
class Stack_Controller;
class TableManager;
class Worker;

class Trash final : public engine::Behaviour {
  ENGINE_COMPONENT(Trash)

 public:
  static constexpr float kWorkerItemSeconds = 0.15f;  // per item from a worker's tray
  static constexpr float kWorkerDecideAfter = 1.0f;   // from the emptied tray to its next decision
  static constexpr float kPlayerPileSeconds = 1.0f;   // the player's whole pile
  static inline const std::string kStreetBinName = "ShopOutTrash";

  // ---- content ------------------------------------------------------------------------------
  engine::Ref<StoreManager> storeManager;       // the shop; its Tables hold the garbage pool
  engine::Ref<engine::Transform> DestroyPoint;  // where thrown items go
  bool inRange = false;                         // no operation reads it

  // ---- run time -----------------------------------------------------------------------------
  bool shopOutTrash = false;                   // the player stands in the street bin's zone
  engine::Ref<engine::GameObject> PeekObject;  // the item being thrown
  engine::Ref<Stack_Controller> stackController;
  bool CheckRoutineForPlayer = false;
  engine::RoutineHandle TrashItemByPlayerRoutineHandle;
  float trashTime = 1.0f;  // seconds per item when the player throws
  engine::Ref<Worker> WorkerData;

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  void StartTrashItemByPlayerRoutine(engine::GameObject& player);
  void StopTrashItemByPlayerRoutine();
  void StartTrashItemByWorkerRoutine(Worker& worker);

  // This is the street bin (its object is named "ShopOutTrash").
  bool IsStreetBin() const;
  // Items thrown in so far (landed), garbage and goods.
  int thrownCount() const { return thrown_; }

 private:
  engine::Routine TrashItemByPlayer(engine::Ref<engine::GameObject> player);
  engine::Routine TrashItemByWorker(engine::Ref<Worker> worker);
  // The thrown item lands: hidden, and a garbage unit goes back to its pool.
  void Land(engine::GameObject* item);
  // The item flies into the bin over `seconds`; Land when it ends.
  void Throw(engine::GameObject& item, float seconds);
  // The pool `item` was spawned into: this shop's, else any shop's that owns it.
  TableManager* PoolOf(const engine::GameObject& item) const;

  bool playerInside_ = false;
  int thrown_ = 0;
};
