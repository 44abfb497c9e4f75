/*
 * Writes starting values into the stored game data once, using markers or the stored value itself
 * to recognise later runs. FirstRunCheck also works the other way, copying stored balances into
 * the profile on later runs.
 */
#include "game/core/FirstRunSeeds.h"

#include "game/core/GlobalData.h"

namespace FirstRunSeeds {

// The old-save test must come before the marker is read: with the marker at 0 and Cash at 250, the
// marker becomes 1, the profile's cash becomes 250 and the result is false. Otherwise the
// profile's amounts would overwrite the 250.
bool FirstRunCheck(CurrencyProfiler& profile) {
  using Helper::CurrencyTypes;
  // Saves made before the marker was kept have it at 0 with the player's money in them: that
  // money stays, and the run counts as a later one from now on.
  if (GlobalData::FirstRun == 0 && (GlobalData::Cash != 0 || GlobalData::Diamond != 0 || GlobalData::Coins != 0))
    GlobalData::FirstRun = 1;
  if (GlobalData::FirstRun != 0) {
    if (Helper::Currency* c = profile.Find(CurrencyTypes::Coins)) c->CurrencyAmount = GlobalData::Coins;
    if (Helper::Currency* c = profile.Find(CurrencyTypes::Diamonds)) c->CurrencyAmount = GlobalData::Diamond;
    if (Helper::Currency* c = profile.Find(CurrencyTypes::Cash)) c->CurrencyAmount = GlobalData::Cash;
    return false;
  }
  GlobalData::FirstRun = 1;
  // A currency the profile lacks is stored as 0.
  GlobalData::Coins = profile.AmountOf(CurrencyTypes::Coins);
  GlobalData::Diamond = profile.AmountOf(CurrencyTypes::Diamonds);
  GlobalData::Cash = profile.AmountOf(CurrencyTypes::Cash);
  return true;
}

bool FirstPlay() {
  if (GlobalData::GetInt(GlobalData::kFirstPlayKey) != 0) return false;
  GlobalData::Cash = 0;
  GlobalData::SetInt(GlobalData::kFirstPlayKey, 1);
  return true;
}

bool LoadSettingInfo() {
  if (GlobalData::GetInt(GlobalData::kSettingKey) != 0) return false;
  GlobalData::SetInt(GlobalData::kSettingKey, 1);
  GlobalData::Music = 1;
  GlobalData::Sound = 1;
  GlobalData::Vibration = 1;
  return true;
}

bool StarterCashDue() { return GlobalData::DoorCoins == 0; }

bool SeedAreaPrice(std::string_view name, int fullPrice) {
  // The visit marker decides, not the price, so a stored price of 0 is not seeded again.
  if (GlobalData::GetAreaFirstVisit(name) != 0) return false;
  GlobalData::SetAreaPricePref(name, fullPrice);
  GlobalData::SetAreaFirstVisit(name, 1);
  return true;
}

bool SeedLastSpinTime(std::string_view oneYearAgo) {
  if (!GlobalData::LastSpinTime().empty()) return false;
  GlobalData::SetLastSpinTime(oneYearAgo);
  return true;
}

}  // namespace FirstRunSeeds
