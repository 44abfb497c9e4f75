#pragma once
// A hired worker, as the stations see it: the fields they read and write while they load,
// unload and stop it, and the operations they call on it. The worker's own decisions (which
// machine and counter to serve, walking there, the stand-still watchdog) are not built yet:
// MakeDecision and the walks do nothing, so a worker placed in a scene stays where the
// stations leave it. Stations recognise workers by the tag "Worker".
#include "engine/scene/Component.h"
#include "game/core/Helper.h"
#include "game/core/Records.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine

class Counter;

class Worker final : public engine::Behaviour {
  ENGINE_COMPONENT(Worker)

 public:
  // ---- content ------------------------------------------------------------------------------
  engine::Ref<engine::Animator> animator;   // "Run", "MoveSpeed", "Carry"
  engine::Ref<engine::NavMeshAgent> agent;  // its speed comes from the worker speed level
  Helper::StackData Data;                   // the carried stack: count and items, top last
  int MaxStack = 2;                         // from the worker capacity level

  // ---- run time -----------------------------------------------------------------------------
  Helper::AIState state = Helper::AIState::Idle;  // animation state
  Helper::WorkerState State = Helper::WorkerState::Free;
  engine::Ref<Counter> targetCounter;  // the rack counter chosen to be stocked
  int MachineID = 0;                   // index of its machine in the shop's machine view
  int CounterID = -1;                  // CounterID of the claimed counter; -1 none
  bool isWorking = false;
  bool isWorkerTriger = false;  // a station serves it; stations ignore it while set

  void Reflect(engine::Reflector& r) override;

  // state -> animator: Running sets "Run" and "MoveSpeed" (agent speed - 0.35); Walking
  // leaves it; anything else clears "Run".
  void CheckState();
  // "Carry" = 1 while it carries an item, else 0.
  void CheckWorkererCarryItems();
  // How a station stops a worker: agent stopped, state Idle, CheckState.
  void HaltAtStation();

  // Not built yet: looking for work and the walks to the counters.
  void MakeDecision() {}
  void MoveTowardCounter() {}
  void MoveTowardPackageCounter() {}
};
