/*
 * Lists the fields of a rack under their names for the Reflector, with the sale point and counter
 * headers included because the struct's own header only forward-declares those types.
 */
#include "game/selling/ItemRack.h"

#include "game/selling/Counter.h"
#include "game/selling/DinningSalePoint.h"
#include "game/selling/SalePoint.h"

namespace Helper {

void ItemRack::Reflect(engine::Reflector& r) {
  r.Field("itemType", itemType);
  r.Field("salePointRankItem", salePointRankItem);
  r.Field("DinningPointRankItem", DinningPointRankItem);
  r.Field("counterStorage", counterStorage);
  r.Field("isActive", isActive);
  r.Field("rackID", rackID);
  r.Field("slotPoints", slotPoints);
  r.Field("priority", priority);
  r.Field("currentActiveCustomer", currentActiveCustomer);
}

}  // namespace Helper
