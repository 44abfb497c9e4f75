#pragma once
// The scene-wide table of per-shop managers: customer spawners, shop registries and trucks
// indexed by the Shop value, worker managers by manager number (one per HR office). Reached
// through InstanceManager::instance->compulsoryactivation.
//
// The manager classes belong to other subsystems; entries are read through the typed
// accessors, which name the table and the index when it has no such entry:
//
//   StoreManager* shop = activation->StoreManagerOf(Helper::Shop::Shop2);
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/Helper.h"

class CustomerManager;
class StoreManager;
class WorkerManager;
class ItemTruck;

class CompulsoryActivation : public engine::Behaviour {
  ENGINE_COMPONENT(CompulsoryActivation)

 public:
  // ---- content ------------------------------------------------------------------------------
  std::vector<engine::Ref<CustomerManager>> customerManager;  // index = Shop value
  std::vector<engine::Ref<StoreManager>> storeManager;        // index = Shop value
  std::vector<engine::Ref<WorkerManager>> workerManager;      // index = managerNumber
  std::vector<engine::Ref<ItemTruck>> truck;                  // index = Shop value

  void Reflect(engine::Reflector& r) override;
  // Enters its tables in the world's shop context (ShopContext.h).
  void Awake() override;

  // Every shop registry re-enables its unlocked racks; every customer spawner whose object is
  // active recomputes its customer limit and starts spawning (after a rack zone is paid).
  void RefreshStoreManager();
  // truck[i] is on its way or parked at its shop (says so in the log).
  bool CheckTruckWorking(int i);
  // Shops whose customer spawner's object is active.
  int CheckTotalShop() const;

  // The live entry, or nullptr: past the end of the table (an error line naming the table and
  // the index), or an entry left empty or destroyed (no line: callers test for a shop that
  // has none). The default template argument only defers the use of the complete class to
  // the caller, who includes its header.
  template <class T = CustomerManager>
  T* CustomerManagerOf(Helper::Shop shop) const {
    return Entry<T>(customerManager, static_cast<int>(shop), "customerManager");
  }
  template <class T = StoreManager>
  T* StoreManagerOf(Helper::Shop shop) const {
    return Entry<T>(storeManager, static_cast<int>(shop), "storeManager");
  }
  template <class T = WorkerManager>
  T* WorkerManagerOf(int managerNumber) const {
    return Entry<T>(workerManager, managerNumber, "workerManager");
  }
  template <class T = ItemTruck>
  T* TruckOf(Helper::Shop shop) const {
    return Entry<T>(truck, static_cast<int>(shop), "truck");
  }

  // The same for any table of this shape.
  template <class T>
  T* Entry(const std::vector<engine::Ref<T>>& table, int index, std::string_view tableName) const {
    if (index < 0 || static_cast<size_t>(index) >= table.size()) {
      ReportMissing(tableName, index, table.size());
      return nullptr;
    }
    return table[static_cast<size_t>(index)].Get();
  }

 private:
  void ReportMissing(std::string_view tableName, int index, size_t size) const;
};
