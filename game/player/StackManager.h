#pragma once
// The shared transfers of items between stations and carriers, one item at a time from the
// top of a stack (last in, first out), each with a short jump-arc tween:
//
//   SaleStackToPlayer    station stack -> the player's pile (or a worker's tray)
//   GenerateStack        item -> on top of a station stack
//   GenerateStackAtRack  item -> the next free place of a rack or machine output
//   TakeItemFromPlayer   the player's pile -> the caller, who places it with one of the two above
//
// Stations decide when to move items (their own paced loops) and check capacity first;
// after every change to the player's pile they set the column's trailing rate from their
// table (TrailingRates) and call PlayerMovement::CheckCarrayState.
//
// A service, not a scene component: StackManager::Instance() makes the one instance on first
// use and it lives for the whole run. Its fields only name the item and carrier of the
// transfer in progress.
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/core/Records.h"

class Stack_Controller;
class LerpManager;

// A station's trailing-rate table: the column's RunTimeFollowSpeed for a pile size.
using TrailingRate = float (*)(int pileSize);

namespace TrailingRates {
// All but the table garbage pickup count stackCount after the transfer.
float MachineToPlayer(int stackCount);          // 15 / 12 / 5 / 4 below 3 / 6 / 9 / beyond
float CounterFromPlayer(int stackCount);        // 9 / 7 / 5 / 3.5
float PackagePickupToPlayer(int stackCount);    // 7.5 whatever the size
float DeliveryOrderFromPlayer(int stackCount);  // 9 / 7 / 5 / 3.5
// Counted on the carried pile before the transfer: below 8 -> 7, 8 to 24 -> 5, above -> 2.5.
float TableGarbageToPlayer(int carriedBefore);
}  // namespace TrailingRates

class StackManager {
 public:
  static StackManager* Instance();

  // The transfer in progress.
  engine::Ref<engine::GameObject> obj;
  engine::Ref<Stack_Controller> controller;
  engine::Ref<LerpManager> lerpManager;

  // The top item of stack[0] to `interactableObj`, a carrier tagged "Player" or "Worker"
  // (other tags: nothing). worldSpace is not consulted. animationSpeed is the player's jump
  // duration in seconds. An empty stack changes nothing; a fault is logged as
  // "Excepetion in Worker Loading: " + what, and nothing changes.
  void SaleStackToPlayer(engine::GameObject* interactableObj, std::vector<Helper::StackData>& stack,
                         Helper::WorldSpace worldSpace, float animationSpeed);

  // `item` on top of stackData[currentStack]: `position` is put under the stack's parent, and
  // the item jumps to (distanceX, distanceY, distanceZ) in its parent's space (Local, power 4)
  // or the world (Global, power 2). The caller parents the item first for Local.
  void GenerateStack(engine::GameObject* item, engine::Transform* position, std::vector<Helper::StackData>& stackData,
                     int currentStack, Helper::WorldSpace space);

  // `item` to RackPlace[n] of stackData[currentStack], n = items already there: the place's
  // local position for AreaType::Rack (a counter parents the item to its placement point
  // first), its world position for anything else (a machine's new item has no parent). A
  // jump in the item's parent space, power 4 (Local) or 2 (Global). `position` is the
  // caller's placement point; nothing here reads it. A rack with no free place refuses.
  void GenerateStackAtRack(engine::GameObject* item, engine::Transform* position,
                           std::vector<Helper::StackData>& stackData, int currentStack, Helper::WorldSpace space,
                           Helper::AreaType type);

  // Pops the top item of the player's pile and lowers the pile's height, the landing
  // marker and the column's top, drops the item from the column, sets the trailing rate
  // from `rate` (nullptr: unchanged; counted after the change) and refreshes "Carry".
  // Returns the item for the caller to place, or nullptr when the pile is empty. Taking the
  // last item puts the marker and the top back on the base and the pile's height at 0.
  // With lowerHeight false the pile's height, marker and top are left as they are (the
  // delivery order lowers them itself, for some kinds only).
  engine::GameObject* TakeItemFromPlayer(Stack_Controller& player, TrailingRate rate, bool lowerHeight = true);

 private:
  StackManager() = default;
  void GiveToPlayer(engine::GameObject& carrier, Helper::StackData& source, float animationSpeed);
  void GiveToWorker(engine::GameObject& carrier, Helper::StackData& source);
};
