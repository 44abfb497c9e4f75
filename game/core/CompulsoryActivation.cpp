#include "game/core/CompulsoryActivation.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/NamedRef.h"

void CompulsoryActivation::Reflect(engine::Reflector& r) {
  ReflectNamedRefs<"CustomerManager">(r, "customerManager", customerManager);
  ReflectNamedRefs<"StoreManager">(r, "storeManager", storeManager);
  ReflectNamedRefs<"WorkerManager">(r, "workerManager", workerManager);
  ReflectNamedRefs<"ItemTruck">(r, "truck", truck);
}

void CompulsoryActivation::ReportMissing(std::string_view tableName, int index, size_t size) const {
  const std::string where = gameObject() ? gameObject()->Path() : std::string("(no object)");
  engine::Log::Error("CompulsoryActivation on " + where + ": " + std::string(tableName) + " has no entry " +
                     std::to_string(index) + " (it holds " + std::to_string(size) + ")");
}
