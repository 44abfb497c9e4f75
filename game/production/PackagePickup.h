#pragma once
// The pile of finished boxes beside the packaging table. The player standing in its zone is
// given one box every 0.05 s while there is room; a worker sent to fetch boxes (State
// OnPackagePickupCounter) is stopped, given one every 0.25 s after a 0.1 s pause, and sent on
// to the drive-thru counter. Boxes are never mixed with loose goods in one carried pile: a
// carrier whose top item is not a box gets none.
//
// The player and the worker have routines of their own (flags and handles), so both load at
// once and each leaving the zone stops only its own. Nothing of the pile is stored.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/Records.h"

class Worker;

class PackagePickup final : public engine::Behaviour {
  ENGINE_COMPONENT(PackagePickup)

 public:
  static constexpr float kPlayerStepSeconds = 0.05f;  // one box to the player
  static constexpr float kWorkerPauseSeconds = 0.1f;  // before a worker's first box
  static constexpr float kWorkerStepSeconds = 0.25f;  // one box to a worker
  static constexpr float kJumpSeconds = 0.5f;

  // ---- content ------------------------------------------------------------------------------
  std::vector<Helper::StackData> stackData;  // [0]: the finished boxes; its parent holds them
  int MaxPackagePickupStack = 0;             // configured, not used

  // ---- run time -----------------------------------------------------------------------------
  bool isUnloadRunning = false;  // the player's routine
  engine::RoutineHandle unloadRoutine;
  bool isWorkerUnloadRunning = false;  // the worker's routine
  engine::RoutineHandle workerUnloadRoutine;
  engine::Ref<engine::GameObject> item;  // the carrier's top item, peeked by the checks
  bool isStackHasCapacity = false;       // set while an unload runs

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnDisable() override;

  // The player's carried pile is empty or its top item is a box. A fault in the check is
  // logged and counts as true.
  bool CheckSaleCondition(engine::GameObject* obj);
  // The same on a worker's tray.
  bool CheckSaleConditionWorker(engine::GameObject* obj);

  // Boxes lying on the pile.
  int BoxCount() const { return stackData.empty() ? 0 : static_cast<int>(stackData[0].items.size()); }

  void StartUnload(engine::GameObject& player);
  void StopUnload();
  void StartWorkerUnload(Worker& worker);
  void StopWorkerUnload();

 private:
  engine::Routine UnloadToPlayer(engine::Ref<engine::GameObject> player);
  engine::Routine UnloadToWorker(engine::Ref<Worker> worker);

  engine::Ref<Worker> servedWorker_;  // the worker the worker routine loads
};
