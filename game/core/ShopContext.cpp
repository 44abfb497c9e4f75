#include "game/core/ShopContext.h"

#include <cassert>

#include "engine/scene/World.h"
#include "game/core/GameSession.h"

namespace game {

ShopContext& ShopContext::Of(engine::World& world) { return AttachGameSession(world).context(); }

size_t ShopContext::Index(Helper::Shop shop) {
  const auto index = static_cast<size_t>(shop);
  assert(index < kShops && "a shop value outside Shop1..Shop6");
  return index < kShops ? index : 0;
}

engine::Ref<WorkerManager> ShopContext::Workers(int managerNumber) const {
  if (managerNumber < 0 || static_cast<size_t>(managerNumber) >= workers_.size()) return {};
  return workers_[static_cast<size_t>(managerNumber)];
}

void ShopContext::EnterWorkers(int managerNumber, const engine::Ref<WorkerManager>& workers) {
  assert(managerNumber >= 0 && "a negative worker manager number");
  if (managerNumber < 0) return;
  if (static_cast<size_t>(managerNumber) >= workers_.size()) workers_.resize(static_cast<size_t>(managerNumber) + 1);
  Keep(workers_[static_cast<size_t>(managerNumber)], workers);
}

void ShopContext::Clear() {
  shops_ = {};
  workers_.clear();
  interface_.Reset();
  tutorial_.Reset();
}

}  // namespace game
