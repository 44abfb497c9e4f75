/*
 * Sells one cashier for cash and remembers the sale under the zone object's name. Start corrects
 * the scene values and calls CheckAreaStatus, which sets the zone up as hired or loads what is
 * still owed. The inherited pay-in steps then raise CashReduct while CashierPrice stays at the
 * loaded amount, so the difference is what is left. Once that is paid, Complete stores the hire,
 * runs CheckAreaStatus again for its hired branch and informs the counter.
 */
#include "game/zones/HireCashier.h"

#include "engine/core/Log.h"
#include "engine/ui/WorldText.h"
#include "game/core/GlobalData.h"
#include "game/core/Ranges.h"
#include "game/core/ShopContext.h"
#include "game/selling/BillCounter.h"
#include "game/selling/DriveThruSalePoint.h"
#include "game/services/AnalyticsMediator.h"
#include "game/services/EventAnalyticsConnection.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/zones/ZoneLinks.h"

namespace {

// A hired cashier: to the event service, and as a progression completion.
void ReportHire(const std::string& value, const std::string& subLevel) {
  if (EventAnalyticsConnection* events = EventAnalyticsConnection::instance) events->Hire_Cashier(value);
  if (AnalyticsMediator* progression = AnalyticsMediator::instance)
    progression->ProgressionComplete("Quenlio", subLevel);
}

}  // namespace

namespace {
constexpr const char* kShowUpgradeNodeName = "ShowUpgradeNodeArea";
}

void HireCashier::Reflect(engine::Reflector& r) {
  r.Field("Type", Type);
  r.Field("shopname", shopname);
  r.Field("CashierPrice", CashierPrice, ranges::kPrice);
  r.Field("DeductCurrencyAmount", DeductCurrencyAmount, ranges::kPrice);
  r.Field("PriceText", PriceText);
  r.Field("AreaObject", AreaObject);
  r.Field("billcounter", billcounter);
  r.Field("UpgradeNodeArea", UpgradeNodeArea);
}

std::string HireCashier::Where() const { return "HireCashier '" + gameObject()->Path() + "'"; }

void HireCashier::Start() {
  // A step of 0 would leave CashReduct where it is, so the price would never be reached; PayInStep
  // also asserts a step of at least 1.
  if (DeductCurrencyAmount < 1) {
    engine::Log::Error(Where() + ": DeductCurrencyAmount " + std::to_string(DeductCurrencyAmount) +
                       " pays nothing; read as 1");
    DeductCurrencyAmount = 1;
  }
  // The price is the upper bound for the stored amount in CheckAreaStatus; a negative one would
  // end that range below its start of 0.
  if (CashierPrice < 0) {
    engine::Log::Error(Where() + ": CashierPrice " + std::to_string(CashierPrice) + " is negative; read as 0");
    CashierPrice = 0;
  }
  CheckAreaStatus();
}

void HireCashier::CheckAreaStatus() {
  const std::string& name = gameObject()->name();
  // Taken on a launch after the hire and also straight from Complete, so the upgrade zone waits
  // its delay in both cases.
  if (GlobalData::GetAreaPref(name)) {
    IsUnLocked = true;
    ZoneLinks::SetTrigger(*gameObject(), false);
    if (engine::GameObject* marker = AreaObject.Get()) marker->SetActive(false);
    Invoke(kShowUpgradeNodeName, kShowUpgradeNodeSeconds, [this] { ShowUpgradeNodeArea(); });
    return;
  }
  // Seeds once per name: with a price of 500 and 120 paid, 380 is stored, and the flag keeps the
  // next launch from putting 500 back.
  if (GlobalData::GetAreaFirstVisit(name) == 0) {
    GlobalData::SetAreaPricePref(name, CashierPrice);
    GlobalData::SetAreaFirstVisit(name, 1);
  }
  // Unbought, what is left lies between nothing and the full price (see Area).
  const int full = CashierPrice;
  CashierPrice = GlobalData::GetIntChecked(GlobalData::_AreaPrice + name, 0, full).value_or(full);
  ZoneLinks::ShowPrice(PriceText, static_cast<float>(CashierPrice));
}

void HireCashier::ShowUpgradeNodeArea() {
  if (engine::GameObject* node = UpgradeNodeArea.Get()) node->SetActive(true);
}

void HireCashier::ShowRemaining(int remaining) { ZoneLinks::ShowPrice(PriceText, static_cast<float>(remaining)); }

void HireCashier::Complete() {
  if (engine::GameObject* marker = AreaObject.Get()) marker->SetActive(false);
  if (shopname == Helper::Shop::Shop1)
    if (GameFlowManager* flow = game::ShopContext::Of(*world()).Tutorial().Get()) flow->StopGameFlow();
  CancelInvoke(kStepName);
  ZoneLinks::StopCashInvest();
  ZoneLinks::PlayUnlockItem();
  ZoneLinks::SetTrigger(*gameObject(), false);
  // Must come before CheckAreaStatus, which reads this value; still unset, it would load a price
  // again and leave IsUnLocked false.
  GlobalData::SetAreaPref(gameObject()->name(), 1);
  CheckAreaStatus();  // bought now: the upgrade zone comes 5 s later
  if (GameFlowManager* flow = game::ShopContext::Of(*world()).Tutorial().Get()) flow->UpgradeProgressBar(2);
  const std::string shopName(Helper::NameOf(shopname));
  switch (Type) {
    case CashierType::DriveThruCounter:
      GlobalData::IsCashierAtDriveThruCounter = true;
      if (DriveThruSalePoint* window = DriveThruSalePoint::Instance.get()) window->CheckCashier();
      ReportHire("Drive_Thru_Cashier", "Drive_Thru_Cashier");
      break;
    case CashierType::CustomerCounter:
      // The hire is recorded first and the counter told afterwards, so a missing counter does not
      // lose it.
      GlobalData::UseCashierAtCustomerCounterKeyOf(shopname);
      GlobalData::IsCashierAtCustomerCounter = true;
      if (BillCounter* counter = billcounter.Get())
        counter->CheckCashier();
      else
        engine::Log::Error(Where() + ": no billcounter; the hired cashier starts at the next launch");
      ReportHire("Sale_Point_Cashier_" + shopName, "Sale_Point_Cashier_Shop" + shopName);
      break;
  }
}

void HireCashier::OnApplicationPause(bool) { SaveRemaining(); }

void HireCashier::OnApplicationQuit() { SaveRemaining(); }

void HireCashier::SaveRemaining() {
  // Before Start, CashierPrice is still the scene price, and saving it would undo earlier
  // payments, such as 500 written over a stored 380. Once hired, nothing is owed.
  if (!started() || IsUnLocked) return;
  GlobalData::SetAreaPricePref(gameObject()->name(), CashierPrice - CashReduct);
}
