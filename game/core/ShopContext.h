#pragma once
// The per-world map of who is who: typed handles to each shop's registry, customer spawner,
// bill counter and truck, the worker managers, and to the interface and tutorial managers,
// and the purchase zones' floor markers.
// Code in game/ that needs one of them asks the context and calls it directly, including
// the class's header:
//
//   #include "game/selling/StoreManager.h"
//   if (StoreManager* shop = game::ShopContext::Of(*world()).Shop(Helper::Shop::Shop2).registry.Get()) ...
//
// The world's game session owns it. It is filled while a scene loads: the per-shop table
// (CompulsoryActivation) enters itself when it wakes and the registries, spawners, trucks and
// worker managers are read from its lists when asked for; the other managers enter themselves
// (bill counters by their shop when they wake, shop registries when they start). The first of
// a kind keeps its place while it lives, and a scene unload empties it. So read it on Start or
// later, as with every other handle set at load; a manager whose object is hidden at load (a
// till waiting for its zone) enters when it is first shown. A handle reads
// as empty once its object is gone; an entry nobody filled is empty from the start.
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "game/core/Helper.h"

namespace engine {
class World;
}

class StoreManager;
class Machine;
class CompulsoryActivation;
class CustomerManager;
class BillCounter;
class ItemTruck;
class WorkerManager;
class UIManager;
class GameFlowManager;

namespace game {

class ShopContext {
 public:
  static constexpr size_t kShops = 6;  // Shop1 .. Shop6

  struct ShopHandles {
    engine::Ref<StoreManager> registry;
    engine::Ref<CustomerManager> spawner;
    engine::Ref<BillCounter> billCounter;
    engine::Ref<ItemTruck> truck;
  };

  // The context of `world`'s game session (attached when the world has none yet).
  static ShopContext& Of(engine::World& world);

  // What a shop registry tells the stations below it (machines and trucks cannot see the
  // registry's class): its shop, its machines in scene order, and the object of its first
  // rack's counter (the machines give goods only while it is shown).
  struct RegistryFacts {
    engine::ObjectId registry;
    Helper::Shop shop = Helper::Shop::Shop1;
    std::vector<engine::Ref<Machine>> machines;
    engine::Ref<engine::GameObject> firstCounter;
  };

  // ---- reading ------------------------------------------------------------------------------
  ShopHandles Shop(Helper::Shop shop) const;
  // By manager number (one per HR office); empty past the end.
  engine::Ref<WorkerManager> Workers(int managerNumber) const;
  const engine::Ref<UIManager>& Interface() const { return interface_; }
  const engine::Ref<GameFlowManager>& Tutorial() const { return tutorial_; }
  // The facts of the registry `registry` refers to; nullptr when it has entered none (or is
  // gone).
  const RegistryFacts* FactsOf(engine::ObjectId registry) const;
  // The floor marker of the purchase zone (Area) on the object `zone`; nullptr when no zone
  // on it has entered (a marker that is not set reads as an empty handle). The tutorial's
  // screen arrow outlines a zone by it: the zones sit above the tutorial.
  const engine::Ref<engine::GameObject>* ZoneMarker(engine::ObjectId zone) const;

  // ---- filling, by the managers as they wake --------------------------------------------------
  void EnterTables(const engine::Ref<CompulsoryActivation>& tables) { Keep(tables_, tables); }
  void EnterBillCounter(Helper::Shop shop, const engine::Ref<BillCounter>& counter) {
    Keep(billCounters_[Index(shop)], counter);
  }
  void EnterInterface(const engine::Ref<UIManager>& ui) { Keep(interface_, ui); }
  void EnterTutorial(const engine::Ref<GameFlowManager>& flow) { Keep(tutorial_, flow); }
  void EnterRegistryFacts(RegistryFacts facts);
  void EnterZoneMarker(engine::ObjectId zone, const engine::Ref<engine::GameObject>& marker);

  // Everything forgotten (the scene is unloading).
  void Clear();

  // A shop value outside Shop1..Shop6 is a programming fault (stored values are checked where
  // read); release builds fold it onto Shop1.
  static size_t Index(Helper::Shop shop);

 private:
  static uint64_t Key(engine::ObjectId id) { return (uint64_t{id.generation} << 32) | id.index; }

  // An entry is taken while it is empty or its object is gone; an existing one stays.
  template <class T>
  static void Keep(engine::Ref<T>& slot, const engine::Ref<T>& candidate) {
    if (engine::ObjectRegistry::Resolve(slot.id()) == nullptr) slot = candidate;
  }

  engine::Ref<CompulsoryActivation> tables_;
  std::array<engine::Ref<BillCounter>, kShops> billCounters_{};
  std::vector<RegistryFacts> facts_;
  std::unordered_map<uint64_t, engine::Ref<engine::GameObject>> zoneMarkers_;  // by Key(zone)
  engine::Ref<UIManager> interface_;
  engine::Ref<GameFlowManager> tutorial_;
};

}  // namespace game
