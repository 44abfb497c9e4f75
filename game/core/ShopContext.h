#pragma once
// The per-world map of who is who: typed handles to each shop's registry, customer spawner,
// bill counter and truck, the worker managers, and to the interface and tutorial managers.
// Code in game/ that needs one of them asks the context and calls it directly, including
// the class's header:
//
//   #include "game/selling/StoreManager.h"
//   if (StoreManager* shop = game::ShopContext::Of(*world()).Shop(Helper::Shop::Shop2).registry.Get()) ...
//
// The world's game session owns it. It is filled while a scene loads: each manager enters
// itself when it wakes (per-shop entries from CompulsoryActivation's tables, bill counters by
// their shop), the first of a kind keeps its place while it lives, and a scene unload empties
// it. So read it on Start or later, as with every other handle set at load; a manager whose
// object is hidden at load (a till waiting for its zone) enters when it is first shown. A handle reads
// as empty once its object is gone; an entry nobody filled is empty from the start.
#include <array>
#include <cstddef>
#include <vector>

#include "engine/scene/Object.h"
#include "game/core/Helper.h"

namespace engine {
class World;
}

class StoreManager;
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

  // ---- reading ------------------------------------------------------------------------------
  const ShopHandles& Shop(Helper::Shop shop) const { return shops_[Index(shop)]; }
  // By manager number (one per HR office); empty past the end.
  engine::Ref<WorkerManager> Workers(int managerNumber) const;
  const engine::Ref<UIManager>& Interface() const { return interface_; }
  const engine::Ref<GameFlowManager>& Tutorial() const { return tutorial_; }

  // ---- filling, by the managers as they wake --------------------------------------------------
  void EnterRegistry(Helper::Shop shop, const engine::Ref<StoreManager>& registry) {
    Keep(shops_[Index(shop)].registry, registry);
  }
  void EnterSpawner(Helper::Shop shop, const engine::Ref<CustomerManager>& spawner) {
    Keep(shops_[Index(shop)].spawner, spawner);
  }
  void EnterBillCounter(Helper::Shop shop, const engine::Ref<BillCounter>& counter) {
    Keep(shops_[Index(shop)].billCounter, counter);
  }
  void EnterTruck(Helper::Shop shop, const engine::Ref<ItemTruck>& truck) { Keep(shops_[Index(shop)].truck, truck); }
  void EnterWorkers(int managerNumber, const engine::Ref<WorkerManager>& workers);
  void EnterInterface(const engine::Ref<UIManager>& ui) { Keep(interface_, ui); }
  void EnterTutorial(const engine::Ref<GameFlowManager>& flow) { Keep(tutorial_, flow); }

  // Everything forgotten (the scene is unloading).
  void Clear();

  // A shop value outside Shop1..Shop6 is a programming fault (stored values are checked where
  // read); release builds fold it onto Shop1.
  static size_t Index(Helper::Shop shop);

 private:
  // An entry is taken while it is empty or its object is gone; an existing one stays.
  template <class T>
  static void Keep(engine::Ref<T>& slot, const engine::Ref<T>& candidate) {
    if (engine::ObjectRegistry::Resolve(slot.id()) == nullptr) slot = candidate;
  }

  std::array<ShopHandles, kShops> shops_{};
  std::vector<engine::Ref<WorkerManager>> workers_;
  engine::Ref<UIManager> interface_;
  engine::Ref<GameFlowManager> tutorial_;
};

}  // namespace game
