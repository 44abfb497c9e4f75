/*
 * Validates the authored tables and looks up currency balances. Each asset's Validate passes its
 * tables through the shared checks and then adds rules of its own. Faults gather in one `error`
 * string and checking carries on after a fault, so a single pass reports as many problems as it
 * can.
 */
#include "game/core/ConfigAssets.h"

#include <cmath>

namespace {

// Appends to what is already there: "a" followed by "b" gives "a; b".
void AddFault(std::string& error, const std::string& fault) {
  if (!error.empty()) error += "; ";
  error += fault;
}

}  // namespace

// Success is tracked in `ok` and not read from `error`, since the string may already hold faults
// from a track checked earlier.
bool ValidateUpgradeInfo(const Helper::UpgradeInfo& track, const std::string& where, std::string& error) {
  bool ok = true;
  auto fault = [&](const std::string& text) {
    AddFault(error, where + ": " + text);
    ok = false;
  };
  if (track.MaxLevelUpgrade < 0) fault("MaxLevelUpgrade is " + std::to_string(track.MaxLevelUpgrade));
  // Levels start at 0, so a maximum of 5 needs 6 entries. A negative maximum is taken as wanting
  // one entry, which keeps it from turning into a huge size_t.
  const size_t wanted = track.MaxLevelUpgrade < 0 ? 1 : static_cast<size_t>(track.MaxLevelUpgrade) + 1;
  if (track.UpgradeElement.size() != wanted)
    fault("UpgradeElement has " + std::to_string(track.UpgradeElement.size()) + " levels, expected " +
          std::to_string(wanted) + " (0 to MaxLevelUpgrade)");
  // Goes by the actual size, so the entries are checked even when their count is wrong.
  for (size_t i = 0; i < track.UpgradeElement.size(); ++i) {
    const Helper::Upgrade& u = track.UpgradeElement[i];
    if (u.UpgradePrice < 0) fault("UpgradeElement/" + std::to_string(i) + ": negative UpgradePrice");
    // NaN compares false with everything, so `< 0` alone would let it through; isfinite also
    // catches infinities.
    if (!std::isfinite(u.UpgradeValue) || u.UpgradeValue < 0)
      fault("UpgradeElement/" + std::to_string(i) + ": UpgradeValue must be a number of at least 0");
  }
  return ok;
}

// Same scheme as ValidateUpgradeInfo, with the level count taken from MaxUpgradeLevel, but an
// upgrade value must be at least 1 here where a track allows 0.
bool ValidateMachineData(const Helper::MachineData& data, const std::string& where, std::string& error) {
  bool ok = true;
  auto fault = [&](const std::string& text) {
    AddFault(error, where + ": " + text);
    ok = false;
  };
  if (data.MaxUpgradeLevel < 0) fault("MaxUpgradeLevel is " + std::to_string(data.MaxUpgradeLevel));
  const size_t wanted = data.MaxUpgradeLevel < 0 ? 1 : static_cast<size_t>(data.MaxUpgradeLevel) + 1;
  if (data.MachineUpgrades.size() != wanted)
    fault("MachineUpgrades has " + std::to_string(data.MachineUpgrades.size()) + " levels, expected " +
          std::to_string(wanted) + " (0 to MaxUpgradeLevel)");
  for (size_t i = 0; i < data.MachineUpgrades.size(); ++i) {
    const Helper::MachineUpgrade& m = data.MachineUpgrades[i];
    if (m.Price < 0) fault("MachineUpgrades/" + std::to_string(i) + ": negative Price");
    if (m.UpgradeValue < 1) fault("MachineUpgrades/" + std::to_string(i) + ": UpgradeValue must be at least 1");
  }
  if (data.CurrentItemProcduced < 0) fault("negative CurrentItemProcduced");
  return ok;
}

// ---- CurrencyProfiler ---------------------------------------------------------------------

void CurrencyProfiler::Reflect(engine::Reflector& r) { r.Field("CurrencyHandler", CurrencyHandler); }

// Position matters as well as content: entry i must hold the currency whose enum value is i.
bool CurrencyProfiler::Validate(std::string& error) const {
  bool ok = true;
  if (CurrencyHandler.size() != static_cast<size_t>(Helper::kCurrencyTypeCount)) {
    AddFault(error, "CurrencyHandler has " + std::to_string(CurrencyHandler.size()) +
                        " entries, expected one per currency (Cash, Diamonds, Coins)");
    ok = false;
  }
  for (size_t i = 0; i < CurrencyHandler.size(); ++i) {
    const auto expected = static_cast<Helper::CurrencyTypes>(i);
    const Helper::CurrencyTypes held = CurrencyHandler[i].CurrencyTypes;
    // Entries past the known currencies have no expected type, so they skip this test; the count
    // fault above already covers them, and their amounts are still checked below.
    if (i < static_cast<size_t>(Helper::kCurrencyTypeCount) && held != expected) {
      AddFault(error, "CurrencyHandler/" + std::to_string(i) + ": holds " + std::string(Helper::NameOf(held)) +
                          ", expected " + std::string(Helper::NameOf(expected)));
      ok = false;
    }
    if (CurrencyHandler[i].CurrencyAmount < 0) {
      AddFault(error, "CurrencyHandler/" + std::to_string(i) + ": negative CurrencyAmount");
      ok = false;
    }
  }
  return ok;
}

// Tries the type's own index first, then scans. If entry 1 holds Coins and entry 2 Diamonds, a
// search for Diamonds misses at 1 and finds 2 in the scan. The pointer refers into
// CurrencyHandler, so resizing that vector invalidates it.
const Helper::Currency* CurrencyProfiler::Find(Helper::CurrencyTypes type) const {
  const auto index = static_cast<size_t>(type);
  if (index < CurrencyHandler.size() && CurrencyHandler[index].CurrencyTypes == type) return &CurrencyHandler[index];
  for (const Helper::Currency& c : CurrencyHandler)
    if (c.CurrencyTypes == type) return &c;
  return nullptr;
}

Helper::Currency* CurrencyProfiler::Find(Helper::CurrencyTypes type) {
  // Casting const away is sound because this overload runs on a non-const object; both overloads
  // thus share one search.
  return const_cast<Helper::Currency*>(static_cast<const CurrencyProfiler*>(this)->Find(type));
}

// A missing entry and a balance of 0 look the same to the caller; use Find to tell them apart.
int CurrencyProfiler::AmountOf(Helper::CurrencyTypes type) const {
  const Helper::Currency* c = Find(type);
  return c ? c->CurrencyAmount : 0;
}

// ---- PlayerProfiler -----------------------------------------------------------------------

void PlayerProfiler::Reflect(engine::Reflector& r) {
  r.Field("PlayerName", PlayerName);
  r.Field("PlayerMoveSpeed", PlayerMoveSpeed);
  r.Field("PlayerRotationSpeed", PlayerRotationSpeed);
  r.Field("PlayerCapacity", PlayerCapacity);
  r.Field("PlayerProfit", PlayerProfit);
}

bool PlayerProfiler::Validate(std::string& error) const {
  bool ok = ValidateUpgradeInfo(PlayerMoveSpeed, "PlayerMoveSpeed", error);
  // `&=` and not `&&`: the right side must run even after a failure, or later tracks would go
  // unreported.
  ok &= ValidateUpgradeInfo(PlayerRotationSpeed, "PlayerRotationSpeed", error);
  ok &= ValidateUpgradeInfo(PlayerCapacity, "PlayerCapacity", error);
  ok &= ValidateUpgradeInfo(PlayerProfit, "PlayerProfit", error);
  // The rotation track has no level of its own: it is read at the speed level.
  if (PlayerRotationSpeed.UpgradeElement.size() < PlayerMoveSpeed.UpgradeElement.size()) {
    AddFault(error, "PlayerRotationSpeed has fewer levels than PlayerMoveSpeed, whose level it is read at");
    ok = false;
  }
  // Capacity is cut to an int when used, so 0.9 would mean carrying nothing. The shared check
  // accepts it, hence this stricter one.
  for (size_t i = 0; i < PlayerCapacity.UpgradeElement.size(); ++i)
    if (PlayerCapacity.UpgradeElement[i].UpgradeValue < 1.0f) {
      AddFault(error, "PlayerCapacity/UpgradeElement/" + std::to_string(i) + ": the player must carry at least 1");
      ok = false;
    }
  return ok;
}

// ---- WorkersData --------------------------------------------------------------------------

void WorkersData::Reflect(engine::Reflector& r) {
  r.Field("WorkerMoveSpeed", WorkerMoveSpeed);
  r.Field("WorkerCapacity", WorkerCapacity);
}

bool WorkersData::Validate(std::string& error) const {
  bool ok = ValidateUpgradeInfo(WorkerMoveSpeed, "WorkerMoveSpeed", error);
  ok &= ValidateUpgradeInfo(WorkerCapacity, "WorkerCapacity", error);
  return ok;
}

// ---- MachineObjectData --------------------------------------------------------------------

void MachineObjectData::Reflect(engine::Reflector& r) { r.Field("Data", Data); }

bool MachineObjectData::Validate(std::string& error) const { return ValidateMachineData(Data, "Data", error); }
