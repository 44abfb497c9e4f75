#pragma once
// What the machines and trucks ask of subsystems that are built elsewhere: the shop
// registry (StoreManager), the player's full marker (UIManager), the tutorial
// (GameFlowManager), workers and customer spawners. Each is a plain function pointer that
// the owning subsystem installs when it registers its components; an empty link means that
// subsystem is not in the game, and the caller behaves as the game does without it:
//
//   - no registry: a machine counts as belonging to no shop (its first counter reads as
//     locked, so the player is never given items) and a truck starts no machine;
//   - no UI, no tutorial: the marker and the tutorial step are left alone;
//   - no workers: machines ignore bodies tagged "Worker".
#include "engine/scene/GameObject.h"
#include "game/core/Helper.h"

class StoreManager;
class Machine;

namespace ProductionLinks {

// The component behind a reference to a class of another subsystem, without its header.
template <class T>
engine::Component* ComponentOf(const engine::Ref<T>& ref) {
  return dynamic_cast<engine::Component*>(engine::ObjectRegistry::Resolve(ref.id()));
}

// ---- the shop registry (the selling subsystem's StoreManager) ---------------------------------
// Each takes the StoreManager component.
// The object of the shop's first counter (StoreManager.GetSaleCounter()); nullptr when the
// shop has none. A machine gives to the player only while this object is active.
inline engine::GameObject* (*FirstCounterOf)(engine::Component& shop) = nullptr;
// StoreManager.Machines[index], nullptr past the end or for an empty entry.
inline Machine* (*MachineOf)(engine::Component& shop, int index) = nullptr;
// StoreManager.shopnumber.
inline int (*ShopNumberOf)(engine::Component& shop) = nullptr;
// StoreManager.RefreshRacks().
inline void (*RefreshRacks)(engine::Component& shop) = nullptr;

// Points the four above, and StoreManager's view of which machines are active, at the shop
// registry. RegisterGameComponents calls it; tests that build shops in code call it too.
void InstallShopRegistry();

// ---- customer spawners -------------------------------------------------------------------------
// Recomputes the spawner's customer limit and starts its spawning routine. The component is
// the CustomerManager of CompulsoryActivation.customerManager.
inline void (*RefreshCustomerManager)(engine::Component& customerManager) = nullptr;

// ---- interface and tutorial ----------------------------------------------------------------------
// Shows or hides the player's full marker (UIManager.PlayerMaxTag).
inline void (*ShowPlayerMaxTag)(bool show) = nullptr;
// The player's full marker is shown (so a machine only hides it when it is).
inline bool (*PlayerMaxTagShown)() = nullptr;
// Advances the tutorial one step (GameFlowManager.MakeGameFlow).
inline void (*AdvanceTutorial)() = nullptr;

// ---- workers --------------------------------------------------------------------------------------
// What a machine reads of and does to a worker in its zone. Installed as a whole by the
// staff subsystem; a machine uses it only when `installed` is set.
struct WorkerAccess {
  bool installed = false;
  bool (*isWorkerTriger)(engine::GameObject& worker) = nullptr;
  void (*SetWorkerTriger)(engine::GameObject& worker, bool value) = nullptr;
  int (*MachineID)(engine::GameObject& worker) = nullptr;
  Helper::WorkerState (*State)(engine::GameObject& worker) = nullptr;
  // Stops its agent, sets its activity to idle and refreshes its state (Worker.CheckState).
  void (*HaltAtMachine)(engine::GameObject& worker) = nullptr;
  int (*StackCount)(engine::GameObject& worker) = nullptr;  // items on its tray
  int (*MaxStack)(engine::GameObject& worker) = nullptr;
  void (*CheckWorkererCarryItems)(engine::GameObject& worker) = nullptr;
  // Sends it on: to the package table's counter (OnPackageCounter) or to its counter.
  void (*SendOn)(engine::GameObject& worker, Helper::WorkerState state) = nullptr;
};
inline WorkerAccess Workers;

}  // namespace ProductionLinks
