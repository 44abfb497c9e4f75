#pragma once
// One rack of a shop as the shop registry sees it: the kind it sells, its sale point (or its
// dining sale point in a shop with tables), its counter and the slots customers stand in.
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Reflect.h"
#include "game/core/Helper.h"
#include "game/core/Records.h"

class SalePoint;
class DinningSalePoint;
class Counter;

namespace Helper {

struct ItemRack {
  ItemType itemType = ItemType::Item;
  engine::Ref<SalePoint> salePointRankItem;
  engine::Ref<DinningSalePoint> DinningPointRankItem;
  engine::Ref<Counter> counterStorage;
  bool isActive = false;
  int rackID = 0;
  std::vector<SlotPoint> slotPoints;
  int priority = 0;  // ordering key: the number of items on the rack's counter
  int currentActiveCustomer = 0;

  void Reflect(engine::Reflector& r);
};

}  // namespace Helper
