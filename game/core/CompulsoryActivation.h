#pragma once
// The scene-wide table of per-shop managers: customer spawners, shop registries and trucks
// indexed by the Shop value, worker managers by manager number (one per HR office). Reached
// through InstanceManager::instance->compulsoryactivation.
//
// The scene-wide registry holds this table, so the class is declared with the core; its
// operations reach registries, spawners and trucks and are defined with the selling layer
// (game/selling/CompulsoryActivation.cpp), the lowest that sees all three. Code reads the
// entries through the world's shop context (ShopContext.h), which this table fills on wake.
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
  // Enters itself in the world's shop context (ShopContext.h), which reads its tables.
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
  // has none). The caller includes the entry's class.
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
