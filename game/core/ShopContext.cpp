/*
 * Looks up a world's managers by shop, worker number or object id. Registries, spawners, trucks
 * and workers are read from the entered tables at each call, while bill counters, registry facts
 * and zone markers are held here and come from the Enter calls. A lookup that finds nothing gives
 * an empty handle or a null pointer.
 */
#include "game/core/ShopContext.h"

#include <cassert>
#include <utility>

#include "engine/scene/World.h"
#include "game/core/CompulsoryActivation.h"
#include "game/core/GameSession.h"

namespace game {

ShopContext& ShopContext::Of(engine::World& world) { return AttachGameSession(world).context(); }

size_t ShopContext::Index(Helper::Shop shop) {
  const auto index = static_cast<size_t>(shop);
  assert(index < kShops && "a shop value outside Shop1..Shop6");
  return index < kShops ? index : 0;
}

namespace {
template <class T>
engine::Ref<T> EntryOf(const std::vector<engine::Ref<T>>& table, size_t index) {
  return index < table.size() ? table[index] : engine::Ref<T>();
}
}  // namespace

ShopContext::ShopHandles ShopContext::Shop(Helper::Shop shop) const {
  const size_t i = Index(shop);
  ShopHandles handles;
  if (const CompulsoryActivation* tables = tables_.Get()) {
    handles.registry = EntryOf(tables->storeManager, i);
    handles.spawner = EntryOf(tables->customerManager, i);
    handles.truck = EntryOf(tables->truck, i);
  }
  handles.billCounter = billCounters_[i];
  return handles;
}

engine::Ref<WorkerManager> ShopContext::Workers(int managerNumber) const {
  const CompulsoryActivation* tables = tables_.Get();
  // A negative number is turned away before the cast to size_t, where -1 would become the largest
  // index.
  if (!tables || managerNumber < 0) return {};
  return EntryOf(tables->workerManager, static_cast<size_t>(managerNumber));
}

const ShopContext::RegistryFacts* ShopContext::FactsOf(engine::ObjectId registry) const {
  // Facts of a destroyed registry stay in the list until Clear, so the id must still resolve
  // before they are handed out.
  if (registry.IsNull() || !engine::ObjectRegistry::Resolve(registry)) return nullptr;
  for (const RegistryFacts& f : facts_)
    if (f.registry == registry) return &f;
  return nullptr;
}

void ShopContext::EnterRegistryFacts(RegistryFacts facts) {
  for (RegistryFacts& f : facts_)
    if (f.registry == facts.registry) {
      f = std::move(facts);
      return;
    }
  // Growing the vector can move its entries, so a pointer from FactsOf must not be kept across
  // this call.
  facts_.push_back(std::move(facts));
}

const engine::Ref<engine::GameObject>* ShopContext::ZoneMarker(engine::ObjectId zone) const {
  const auto it = zoneMarkers_.find(Key(zone));
  return it == zoneMarkers_.end() ? nullptr : &it->second;
}

void ShopContext::EnterZoneMarker(engine::ObjectId zone, const engine::Ref<engine::GameObject>& marker) {
  assert(!zone.IsNull() && "a zone enters with its own object");
  // The key puts the generation above the index: index 5 of generation 2 gives (2 << 32) | 5,
  // which misses an entry made for generation 1.
  zoneMarkers_[Key(zone)] = marker;
}

void ShopContext::Clear() {
  tables_.Reset();
  billCounters_ = {};
  facts_.clear();
  zoneMarkers_.clear();
  interface_.Reset();
  tutorial_.Reset();
}

}  // namespace game
