#pragma once
// The item catalogue: for each item kind, the template spawned for it, its icon and the
// material of a shopping bag holding it. One in the scene, reached through `Instance`.
#include <array>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/InstanceSlot.h"
#include "game/core/Records.h"

class DataHandler : public engine::Behaviour {
  ENGINE_COMPONENT(DataHandler)

 public:
  // The first catalogue created; a later one does not replace it.
  static inline engine::InstanceSlot<DataHandler> Instance;

  // ---- content ------------------------------------------------------------------------------
  std::vector<Helper::ItemData> Items;

  // Kind -> template, built from Items in array order on start (or by the first lookup, when
  // a spawner starts before the catalogue). Null for a kind the catalogue does not list.
  std::array<const engine::GameObject*, Helper::kItemTypeCount> ItemsData{};

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;

  // The template of `type`. A kind without one is a fault of the catalogue: an error line
  // naming the kind, and nullptr.
  const engine::GameObject* GetObjectAgainstType(Helper::ItemType type);
  // The first entry of `item` in Items: its sprite name / bag material name; nullptr when
  // the catalogue has no entry for the kind.
  const std::string* ReturnItemSprite(Helper::ItemType item) const;
  const std::string* ReturnItemBagMaterial(Helper::ItemType item) const;

 private:
  // A second entry for a kind, or an entry that is not an item kind, is reported with its
  // index and left out; the first entry of each kind wins.
  void BuildItemsData();
  const Helper::ItemData* FindEntry(Helper::ItemType item) const;

  bool built_ = false;
};
