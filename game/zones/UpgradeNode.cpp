/*
 * Sells faster serving at a station, level by level. CheckUpgradeStatus reads the stored level,
 * then hides a bought-out zone or loads the level's price for the inherited pay-in steps, and
 * WriteStationTime copies the level's seconds per item into the station. Complete moves the level
 * up, stores it and runs the same check for the next one. The station's time is written again at
 * launch from the stored level, not saved itself.
 */
#include "game/zones/UpgradeNode.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/WorldText.h"
#include "game/core/GlobalData.h"
#include "game/core/Ranges.h"
#include "game/core/ShopContext.h"
#include "game/selling/DriveThruSalePoint.h"
#include "game/selling/PackageTable.h"
#include "game/selling/SalePoint.h"
#include "game/selling/StoreManager.h"
#include "game/services/EventAnalyticsConnection.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/zones/ZoneLinks.h"

namespace {
constexpr const char* kHideEffectsName = "HideUpgradeEffects";
}

void UpgradeNode::Reflect(engine::Reflector& r) {
  r.Field("Node", Node);
  r.Field("Prices", Prices, engine::Limits{0, ranges::kMaxPrice, ranges::kMaxLevels});
  r.Field("TimeToPerformTask", TimeToPerformTask, ranges::kLevelTable);
  r.Field("MaxUpgrade", MaxUpgrade, ranges::kLevel);
  r.Field("UpgradeEffects", UpgradeEffects);
  r.Field("PriceText", PriceText);
  r.Field("BackgroundForFiller", BackgroundForFiller);
  r.Field("storeManager", storeManager);
}

std::string UpgradeNode::Where() const { return "UpgradeNode '" + gameObject()->Path() + "'"; }

// Level 1 of a zone named "Desk" gives "Desk1". The suffix follows CurrentUpgrade, so it changes
// as soon as the level does, while priceKey_ changes only when CheckUpgradeStatus puts the next
// price on sale.
std::string UpgradeNode::PriceKey() const { return gameObject()->name() + std::to_string(CurrentUpgrade); }

void UpgradeNode::Start() {
  // The height has to be known before CheckUpgradeStatus draws the bar with it.
  if (engine::Transform* background = BackgroundForFiller.Get()) parentSizeAtY = background->localScale().y;
  // Levels 0 .. MaxUpgrade - 1 are bought, levels 0 .. MaxUpgrade are in force.
  if (Prices.size() < static_cast<size_t>(std::max(MaxUpgrade, 0)) ||
      TimeToPerformTask.size() < static_cast<size_t>(std::max(MaxUpgrade, 0)) + 1)
    engine::Log::Error(Where() + ": MaxUpgrade " + std::to_string(MaxUpgrade) + " needs " + std::to_string(MaxUpgrade) +
                       " Prices and " + std::to_string(MaxUpgrade + 1) + " TimeToPerformTask entries; it has " +
                       std::to_string(Prices.size()) + " and " + std::to_string(TimeToPerformTask.size()) +
                       ", and stops at the first level it has no entry for");
  CheckUpgradeStatus();
}

void UpgradeNode::CheckUpgradeStatus() {
  // Levels run from 0 to MaxUpgrade (bought out); a level beyond is read as the last.
  const int level =
      GlobalData::GetIntClamped(GlobalData::_UpgradeNodes + gameObject()->name(), 0, std::max(MaxUpgrade, 0));
  CurrentUpgrade = level;
  // With MaxUpgrade 3, levels 0, 1 and 2 are sold and level 3 ends here. A MaxUpgrade of 0 or less
  // hides the zone at once, since the level read is then 0.
  if (level >= MaxUpgrade) {
    isFullUpgraded = true;
    // A bought-out node still has to set its station on every launch, so this comes before the
    // zone is switched off.
    WriteStationTime(level);
    gameObject()->SetActive(false);
    return;
  }
  // Guards the index into Prices below. While it is set, OnSale turns the player away and
  // SaveRemaining leaves storage alone.
  unpriced_ = level < 0 || static_cast<size_t>(level) >= Prices.size();
  if (unpriced_) {
    engine::Log::Error(Where() + ": Prices has no entry for level " + std::to_string(level) + " (it holds " +
                       std::to_string(Prices.size()) + ")");
    return;
  }
  const std::string key = PriceKey();
  priceKey_ = key;  // kept for the pay-in steps, which write what is left at every step
  // Each level is seeded on its first visit only. If a level costs 200 and 60 is paid, 140 stays
  // stored, and a restart resumes from 140 instead of 200.
  if (GlobalData::GetAreaFirstVisit(key) == 0) {
    GlobalData::SetAreaPricePref(key, Prices[static_cast<size_t>(level)]);
    GlobalData::SetAreaFirstVisit(key, 1);
  }
  const int full = Prices[static_cast<size_t>(level)];
  // A negative table price would turn the allowed range around, so its upper end is held at 0 or
  // more. When no valid amount is stored, the full price is asked.
  Price = GlobalData::GetIntChecked(GlobalData::_AreaPrice + key, 0, std::max(full, 0)).value_or(full);
  // A level resumed after a restart counts what is left as its whole price.
  totalPrice = static_cast<float>(Price);
  AfterCashDeduction = static_cast<float>(Price);
  ZoneLinks::ShowPrice(PriceText, AfterCashDeduction);
  if (engine::World* w = world())
    ZoneLinks::SetFill(*w, BackgroundForFiller, AfterCashDeduction, totalPrice, parentSizeAtY, currentPercentage,
                       childFillerSizeAtY, fill_);
  WriteStationTime(level);
}

bool UpgradeNode::WriteStationTime(int level) {
  // Refuses before touching the station, which keeps the time it had.
  if (level < 0 || static_cast<size_t>(level) >= TimeToPerformTask.size()) {
    engine::Log::Error(Where() + ": TimeToPerformTask has no entry for level " + std::to_string(level) + " (it holds " +
                       std::to_string(TimeToPerformTask.size()) + ")");
    return false;
  }
  const float seconds = TimeToPerformTask[static_cast<size_t>(level)];
  switch (Node) {
    case NodeType::SaleCounter:
      // With a shop set, its racks are the only targets, and a rack without a sale point is passed
      // over. SalePoint::Instance is used only when no shop is set, never in addition.
      if (StoreManager* shop = storeManager.Get()) {
        for (Helper::ItemRack& rack : shop->itemRacks)
          if (SalePoint* sale = rack.salePointRankItem.Get()) sale->TimeToSalePerItem = seconds;
      } else if (SalePoint* sale = SalePoint::Instance.get()) {
        sale->TimeToSalePerItem = seconds;
      }
      engine::Log::Info("Current Upgrade " + std::to_string(level));
      break;
    case NodeType::DriveThruCounter:
      if (DriveThruSalePoint* window = DriveThruSalePoint::Instance.get()) window->TimeToSalePerItem = seconds;
      break;
    case NodeType::PackageTableCounter:
      if (PackageTable* table = PackageTable::Instance.get()) table->TimeToSalePerItem = seconds;
      break;
  }
  return true;
}

void UpgradeNode::ShowRemaining(int remaining) {
  AfterCashDeduction = static_cast<float>(remaining);
  ZoneLinks::ShowPrice(PriceText, AfterCashDeduction);
  ZoneLinks::SetFill(*world(), BackgroundForFiller, AfterCashDeduction, totalPrice, parentSizeAtY, currentPercentage,
                     childFillerSizeAtY, fill_);
}

// Runs from the step that paid the last of the price, after its repetition was cancelled. The
// player has to leave and enter again to start paying for the next level.
void UpgradeNode::Complete() {
  CancelInvoke(kStepName);
  if (engine::GameObject* effects = UpgradeEffects.Get()) {
    effects->SetActive(true);
    // The delayed call looks the object up again through the reference, so effects that are gone
    // by then are skipped.
    engine::Ref<engine::GameObject> shown = effects;
    Invoke(kHideEffectsName, kEffectSeconds, [shown] {
      if (engine::GameObject* e = shown.Get()) e->SetActive(false);
    });
  }
  ZoneLinks::StopCashInvest();
  ZoneLinks::PlayUnlockItem();
  const std::string& name = gameObject()->name();
  GlobalData::SetUpgradeNode(name, GlobalData::GetUpgradeNode(name) + 1);
  if (GameFlowManager* flow = game::ShopContext::Of(*world()).Tutorial().Get()) flow->UpgradeProgressBar(2);
  CurrentUpgrade += 1;
  // This is the value that stays stored. It comes from the clamped level in force plus one, and
  // CheckUpgradeStatus reads it back below.
  GlobalData::SetUpgradeNode(name, CurrentUpgrade);
  if (!WriteStationTime(CurrentUpgrade)) return;
  // Cleared before the next price is loaded, because what is left is Price minus CashReduct: after
  // a level of 100, a next price of 150 would otherwise appear two thirds paid.
  CashReduct = 0;
  CheckUpgradeStatus();
  // Reports the level just reached, so buying level 0 of "Desk" sends "Desk1".
  if (EventAnalyticsConnection* events = EventAnalyticsConnection::instance)
    events->Upgrade_Items(name + std::to_string(CurrentUpgrade));
}

void UpgradeNode::OnApplicationPause(bool) { SaveRemaining(); }

void UpgradeNode::OnApplicationQuit() { SaveRemaining(); }

void UpgradeNode::SaveRemaining() {
  // Before Start, Price is still 0, and saving it would mark the level as fully paid. A bought-out
  // or unpriced level has no remainder to keep.
  if (!started() || isFullUpgraded || unpriced_) return;
  GlobalData::SetAreaPricePref(PriceKey(), Price - CashReduct);
}
