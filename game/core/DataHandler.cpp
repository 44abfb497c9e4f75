/*
 * Turns the authored item list into a table indexed by kind and answers lookups from both.
 * Templates come from the table, which is built once, on Start or at the first template lookup,
 * whichever is earlier. Sprite and bag material names are searched in the list itself and need no
 * build.
 */
#include "game/core/DataHandler.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

void DataHandler::Reflect(engine::Reflector& r) { r.Field("Items", Items); }

void DataHandler::Awake() {
  if (!Instance) Instance = this;
}

void DataHandler::Start() {
  if (!built_) BuildItemsData();
}

void DataHandler::BuildItemsData() {
  // Set up front, so Start does not rebuild or repeat the error lines after an early lookup.
  built_ = true;
  ItemsData.fill(nullptr);
  // Kept apart from ItemsData because a first entry with a null template still claims its kind;
  // testing the table for null would let a duplicate replace it.
  std::array<bool, Helper::kItemTypeCount> listed{};
  const std::string where = "DataHandler on " + (gameObject() ? gameObject()->Path() : std::string("(no object)"));
  for (size_t i = 0; i < Items.size(); ++i) {
    const Helper::ItemData& entry = Items[i];
    const int kind = static_cast<int>(entry.Type);
    // Must come before the kind is used as an index into either array.
    if (kind < 0 || kind >= Helper::kItemTypeCount) {
      engine::Log::Error(where + ": Items/" + std::to_string(i) + ": " + std::to_string(kind) +
                         " is not an item kind; the entry is left out");
      continue;
    }
    if (listed[static_cast<size_t>(kind)]) {
      engine::Log::Error(where + ": Items/" + std::to_string(i) + ": " + std::string(Helper::NameOf(entry.Type)) +
                         " is listed twice; the first entry is kept");
      continue;
    }
    listed[static_cast<size_t>(kind)] = true;
    ItemsData[static_cast<size_t>(kind)] = entry.TypePrefsb.prefab;
  }
}

const engine::GameObject* DataHandler::GetObjectAgainstType(Helper::ItemType type) {
  if (!built_) BuildItemsData();
  const int kind = static_cast<int>(type);
  const engine::GameObject* prefab =
      kind >= 0 && kind < Helper::kItemTypeCount ? ItemsData[static_cast<size_t>(kind)] : nullptr;
  if (!prefab) {
    std::string name(Helper::NameOf(type));
    // A value without a name is logged as its number.
    if (name.empty()) name = std::to_string(kind);
    engine::Log::Error("DataHandler.GetObjectAgainstType: the catalogue has no template for " + name);
  }
  return prefab;
}

const Helper::ItemData* DataHandler::FindEntry(Helper::ItemType item) const {
  for (const Helper::ItemData& entry : Items)
    if (entry.Type == item) return &entry;
  return nullptr;
}

// The pointer refers to the string inside Items, so it lasts only while that vector is unchanged.
const std::string* DataHandler::ReturnItemSprite(Helper::ItemType item) const {
  const Helper::ItemData* entry = FindEntry(item);
  return entry ? &entry->ItemSprite : nullptr;
}

const std::string* DataHandler::ReturnItemBagMaterial(Helper::ItemType item) const {
  const Helper::ItemData* entry = FindEntry(item);
  return entry ? &entry->itemBagMaterial : nullptr;
}
