/*
 * Sells a machine's levels one after another, each with its own stored remaining price.
 * CheckUpgradeStatus is the hub: it reads the stored level, applies it to the machine's data and
 * either hides the zone or loads the price that the inherited pay-in steps work off. Complete
 * stores the next level and calls it again, so launch and purchase share one path.
 */
#include "game/zones/MachineUpgrade.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/WorldText.h"
#include "game/core/GlobalData.h"
#include "game/production/Machine.h"
#include "game/services/AnalyticsMediator.h"
#include "game/services/EventAnalyticsConnection.h"
#include "game/zones/ZoneLinks.h"

namespace {
constexpr const char* kHideEffectsName = "HideUpgradeEffects";
}

void MachineUpgrade::Reflect(engine::Reflector& r) {
  r.Field("machine", machine);
  r.Field("PriceText", PriceText);
  r.Field("BackgroundForFiller", BackgroundForFiller);
}

std::string MachineUpgrade::Where() const { return "MachineUpgrade '" + gameObject()->Path() + "'"; }

std::string MachineUpgrade::PriceKey() const {
  const Machine* m = machine.Get();
  // Level 2 of a machine named "Oven" gives "Oven2", so each level has its own price and
  // first-visit entries; without a machine the suffix is empty.
  return m ? m->gameObject()->name() + std::to_string(level_) : std::string();
}

void MachineUpgrade::Start() {
  // Read before CheckUpgradeStatus, which passes this height on to SetFill.
  if (engine::Transform* background = BackgroundForFiller.Get()) parentSizeAtY = background->localScale().y;
  CheckUpgradeStatus();
}

void MachineUpgrade::CheckUpgradeStatus() {
  Machine* m = machine.Get();
  Helper::MachineData* data = m ? m->Data() : nullptr;
  if (!data) {
    engine::Log::Error(Where() + (m ? ": the machine has no MachineData" : ": no machine set") +
                       "; the zone sells nothing");
    // Makes OnSale refuse the player and SaveRemaining write nothing.
    unpriced_ = true;
    return;
  }
  const std::string& machineName = m->gameObject()->name();
  // Levels run from 0 to MaxUpgradeLevel (bought out); a level beyond is read as the last.
  level_ = GlobalData::GetIntClamped(GlobalData::_currentMachineUpgradeLevel + machineName, 0,
                                     std::max(data->MaxUpgradeLevel, 0));
  // Done before the bought-out test, so a machine at its last level also gets its capacity on
  // every launch, although the zone then hides.
  data->ApplyLevel(level_);  // level and capacity in force
  if (level_ >= data->MaxUpgradeLevel) {
    isFullUpgraded = true;
    gameObject()->SetActive(false);
    return;
  }
  // MaxUpgradeLevel and the table are separate data: a maximum of 5 with 3 entries sells levels 0
  // to 2 and stops at 3.
  unpriced_ = level_ < 0 || static_cast<size_t>(level_) >= data->MachineUpgrades.size();
  if (unpriced_) {
    engine::Log::Error(Where() + ": the machine's MachineUpgrades has no entry for level " + std::to_string(level_));
    return;
  }
  const std::string key = PriceKey();
  priceKey_ = key;  // kept for the pay-in steps, which write what is left at every step
  if (GlobalData::GetAreaFirstVisit(key) == 0) {
    GlobalData::SetAreaPricePref(key, data->MachineUpgrades[static_cast<size_t>(level_)].Price);
    GlobalData::SetAreaFirstVisit(key, 1);
  }
  const int full = data->MachineUpgrades[static_cast<size_t>(level_)].Price;
  Price = GlobalData::GetIntChecked(GlobalData::_AreaPrice + key, 0, std::max(full, 0)).value_or(full);
  // The bar's whole is what was owed at load: with 100 of 300 left, it starts again at 100 of 100,
  // and a payment of 25 shows 75 of 100.
  totalPrice = static_cast<float>(Price);
  AfterCashDeduction = static_cast<float>(Price);
  ZoneLinks::ShowPrice(PriceText, AfterCashDeduction);
  if (engine::World* w = world())
    ZoneLinks::SetFill(*w, BackgroundForFiller, AfterCashDeduction, totalPrice, parentSizeAtY, currentPercentage,
                       childFillerSizeAtY, fill_);
}

void MachineUpgrade::ShowRemaining(int remaining) {
  AfterCashDeduction = static_cast<float>(remaining);
  ZoneLinks::ShowPrice(PriceText, AfterCashDeduction);
  ZoneLinks::SetFill(*world(), BackgroundForFiller, AfterCashDeduction, totalPrice, parentSizeAtY, currentPercentage,
                     childFillerSizeAtY, fill_);
}

// PayInStep has already ended the repetition, and only entering the trigger starts one, so the
// next level is not paid for until the player comes in again.
void MachineUpgrade::Complete() {
  CancelInvoke(kStepName);
  ZoneLinks::PlayUnlockItem();
  Machine* m = machine.Get();
  if (!m) return;
  const std::string machineName = m->gameObject()->name();
  // From the level read (and checked) on start: a damaged stored level is not carried on.
  const int newLevel = level_ + 1;
  // Stored before CheckUpgradeStatus, which takes the level from storage and would otherwise offer
  // the same one again.
  GlobalData::SetMachineUpgrade(machineName, newLevel);
  if (engine::GameObject* effects = m->UpgradeEffects.Get()) {
    effects->SetActive(true);
    engine::Ref<engine::GameObject> shown = effects;
    Invoke(kHideEffectsName, kEffectSeconds, [shown] {
      if (engine::GameObject* e = shown.Get()) e->SetActive(false);
    });
  }
  // The next level counts from zero: 50 carried over would make a price of 80 look like 30 left.
  CashReduct = 0;
  CheckUpgradeStatus();
  // Comes after CheckUpgradeStatus, because that call applies the new capacity.
  m->StartProduction();  // the new capacity leaves room on the output
  const std::string levelText = machineName + std::to_string(newLevel);
  if (EventAnalyticsConnection* events = EventAnalyticsConnection::instance) events->Upgrade_Items(levelText);
  if (AnalyticsMediator* progression = AnalyticsMediator::instance)
    progression->ProgressionComplete("Quenlio", "Machine_Upgrade" + levelText);
}

void MachineUpgrade::OnApplicationPause(bool) { SaveRemaining(); }

void MachineUpgrade::OnApplicationQuit() { SaveRemaining(); }

void MachineUpgrade::SaveRemaining() {
  if (!started() || isFullUpgraded || unpriced_ || !machine) return;
  GlobalData::SetAreaPricePref(PriceKey(), Price - CashReduct);
}
