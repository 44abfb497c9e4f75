#include "game/zones/HireCashier.h"

#include "engine/physics/Collider.h"
#include "engine/ui/WorldText.h"
#include "game/selling/BillCounter.h"
#include "game/zones/ZoneLinks.h"

void HireCashier::Reflect(engine::Reflector& r) {
  r.Field("Type", Type);
  r.Field("shopname", shopname);
  r.Field("CashierPrice", CashierPrice);
  r.Field("DeductCurrencyAmount", DeductCurrencyAmount);
  r.Field("PriceText", PriceText);
  r.Field("AreaObject", AreaObject);
  r.Field("billcounter", billcounter);
  r.Field("UpgradeNodeArea", UpgradeNodeArea);
}

void HireCashier::Start() {}
void HireCashier::OnDisable() {}
void HireCashier::OnTriggerEnter(engine::Collider&) {}
void HireCashier::OnTriggerExit(engine::Collider&) {}
void HireCashier::OnApplicationPause(bool) {}
void HireCashier::OnApplicationQuit() {}
void HireCashier::CheckAreaStatus() {}
void HireCashier::ReductCrrency() {}
void HireCashier::ShowUpgradeNodeArea() {}
void HireCashier::SaveRemaining() {}
