/*
 * Turns reads and writes of named game values into calls on one shared preference store, which
 * Bind sets and Store() hands to each operation that touches a value. Keyed calls join a prefix
 * and a name in a shared buffer and use the result at once, before another key can be built there.
 * Properties look up their key string at each access, so a Use...KeyOf call has to come before the
 * property it is meant to redirect. Checked reads add type and range tests on top and report a bad
 * key through WarnStoredValue.
 */
#include "game/core/GlobalData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace {

// Not owned: nothing here deletes the store, so whoever binds one must unbind or replace it before
// it is destroyed.
engine::PreferenceStore* gStore = nullptr;
bool gReportedUnbound = false;
// Keys whose stored value was found unusable while this store is bound: one warning each.
std::set<std::string, std::less<>> gWarnedKeys;
// Composed keys are built here rather than in a new string per call: the buffer keeps its
// capacity, so steady-state reads and writes of keyed values allocate nothing.
std::string gKey;

// Callers must handle nullptr. The flag is set before logging and cleared only by Bind, so a loop
// of reads with no store gives one error line.
engine::PreferenceStore* Store() {
  if (gStore) return gStore;
  if (!gReportedUnbound) {
    gReportedUnbound = true;
    engine::Log::Error("GlobalData: no preference store is bound; reads give their defaults and writes are lost");
  }
  return nullptr;
}

// The result refers to gKey itself, so the next composed key overwrites it: use it straight away
// and don't keep the reference. "Area" and "Lobby" give "AreaLobby".
const std::string& Compose(std::string_view prefix, std::string_view name) {
  gKey.assign(prefix);
  gKey.append(name);
  return gKey;
}

// Decimal, no leading zeros, '-' for negatives.
void AppendNumber(std::string& out, int number) {
  char digits[16];
  // 16 characters hold any int, so the conversion cannot run out of room.
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// The shop's key name, or "" (with an error naming the caller) for a value outside Shop.
std::string_view ShopName(Helper::Shop shop, const char* caller) {
  std::string_view name = Helper::NameOf(shop);
  if (name.empty())
    engine::Log::Error(std::string("GlobalData.") + caller + ": " + std::to_string(static_cast<int>(shop)) +
                       " is not a shop (Shop1 to Shop6); nothing was read or written");
  return name;
}

int ReadInt(std::string_view key) {
  engine::PreferenceStore* s = Store();
  return s ? s->GetInt(key) : 0;
}

void WriteInt(std::string_view key, int value) {
  if (engine::PreferenceStore* s = Store()) s->SetInt(key, value);
}

}  // namespace

// ---- properties ------------------------------------------------------------------------------

int GlobalData::IntProperty::get() const { return ReadInt(*key_); }
// Can be const because the property holds only the address of its key string; the value itself
// lives in the store.
void GlobalData::IntProperty::set(int value) const { WriteInt(*key_, value); }

float GlobalData::FloatProperty::get() const {
  engine::PreferenceStore* s = Store();
  const float value = s ? s->GetFloat(*key_) : 0.0f;
  // The game writes only finite numbers; an infinite or NaN one would poison what it feeds.
  if (std::isfinite(value)) return value;
  // The stored value stays as it is, so each later read comes through here again and still returns
  // 0, while the warning appears once.
  WarnStoredValue(*key_, std::to_string(value), "read as 0");
  return 0.0f;
}
void GlobalData::FloatProperty::set(float value) const {
  if (engine::PreferenceStore* s = Store()) s->SetFloat(*key_, value);
}

bool GlobalData::ExactlyOneProperty::get() const { return ReadInt(*key_) == 1; }
void GlobalData::ExactlyOneProperty::set(bool value) const { WriteInt(*key_, value ? 1 : 0); }

// ---- the store --------------------------------------------------------------------------------

void GlobalData::Bind(engine::PreferenceStore* store) {
  // Runs in full even when the same store is bound again, which would repeat old warnings.
  // GameSession::BeginFrame avoids that by returning early while the world's store is unchanged.
  gStore = store;
  gReportedUnbound = false;
  gWarnedKeys.clear();
}

engine::PreferenceStore* GlobalData::Bound() { return gStore; }

// With no store the caller's default comes back, not 0 as in ReadInt, so WheelMoney gives 300.
int GlobalData::GetInt(std::string_view key, int defaultValue) {
  engine::PreferenceStore* s = Store();
  return s ? s->GetInt(key, defaultValue) : defaultValue;
}

float GlobalData::GetFloat(std::string_view key, float defaultValue) {
  engine::PreferenceStore* s = Store();
  return s ? s->GetFloat(key, defaultValue) : defaultValue;
}

std::string GlobalData::GetString(std::string_view key, std::string_view defaultValue) {
  engine::PreferenceStore* s = Store();
  return s ? s->GetString(key, defaultValue) : std::string(defaultValue);
}

void GlobalData::SetInt(std::string_view key, int value) { WriteInt(key, value); }

void GlobalData::SetFloat(std::string_view key, float value) {
  if (engine::PreferenceStore* s = Store()) s->SetFloat(key, value);
}

void GlobalData::SetString(std::string_view key, std::string_view value) {
  if (engine::PreferenceStore* s = Store()) s->SetString(key, value);
}

void GlobalData::Save() {
  if (engine::PreferenceStore* s = Store()) s->Save();
}

// ---- checked reads ------------------------------------------------------------------------------

bool GlobalData::HasKey(std::string_view key) {
  engine::PreferenceStore* s = Store();
  return s && s->HasKey(key);
}

void GlobalData::WarnStoredValue(std::string_view key, const std::string& value, const std::string& reading) {
  // The set's transparent std::less<> lets a string_view be looked up without building a string
  // first.
  if (gWarnedKeys.find(key) != gWarnedKeys.end()) return;
  // Stores its own copy of the text, since the key may be a view of gKey that the next composed
  // key replaces.
  gWarnedKeys.emplace(key);
  engine::Log::Warning("Saved value \"" + std::string(key) + "\" = " + value + " is not one the game writes; " +
                       reading + " (the rest of the save is kept)");
}

namespace {

// The stored int, or nullopt when absent; `wrongType` is set for a key holding a float or text.
std::optional<int> StoredInt(std::string_view key, bool& wrongType) {
  wrongType = false;
  engine::PreferenceStore* s = Store();
  // Absence has to be settled first: a missing key would also echo both defaults below and pass
  // for a wrong type.
  if (!s || !s->HasKey(key)) return std::nullopt;
  // An int reads the same whatever the default; another type gives back the default.
  constexpr int kLow = std::numeric_limits<int>::min(), kHigh = std::numeric_limits<int>::max();
  const int value = s->GetInt(key, kLow);
  // Text echoes each default, so the two reads give kLow then kHigh. A stored kLow gives kLow both
  // times and is a real value. A stored 7 fails the first test, and the second read is skipped.
  if (value == kLow && s->GetInt(key, kHigh) == kHigh) {
    wrongType = true;
    return std::nullopt;
  }
  return value;
}

std::string RangeText(int lo, int hi) { return std::to_string(lo) + " to " + std::to_string(hi); }

}  // namespace

std::optional<int> GlobalData::GetIntChecked(std::string_view key, int lo, int hi) {
  bool wrongType = false;
  std::optional<int> value = StoredInt(key, wrongType);
  if (wrongType) {
    WarnStoredValue(key, "(not a whole number)", "read as absent");
    return std::nullopt;
  }
  // Both ends are allowed: with 0 to 5, a stored 5 is returned and a stored 6 gives nullopt.
  if (value && (*value < lo || *value > hi)) {
    WarnStoredValue(key, std::to_string(*value), "expected " + RangeText(lo, hi) + ", read as absent");
    return std::nullopt;
  }
  return value;
}

int GlobalData::GetIntClamped(std::string_view key, int lo, int hi, int absent) {
  bool wrongType = false;
  std::optional<int> value = StoredInt(key, wrongType);
  if (wrongType) {
    WarnStoredValue(key, "(not a whole number)", "read as " + std::to_string(absent));
    return absent;
  }
  // `absent` is returned as given, without a range test, so a caller can pick a value outside [lo,
  // hi] to recognise a missing key.
  if (!value) return absent;
  if (*value < lo || *value > hi) {
    // With 0 to 5, a stored 9 becomes 5 and a stored -3 becomes 0.
    const int clamped = *value < lo ? lo : hi;
    WarnStoredValue(key, std::to_string(*value),
                    "expected " + RangeText(lo, hi) + ", read as " + std::to_string(clamped));
    return clamped;
  }
  return *value;
}

// ---- keyed operations --------------------------------------------------------------------------

void GlobalData::SetAreaPref(std::string_view AreaName, int status) { WriteInt(Compose(_Area, AreaName), status); }
// SetAreaPref accepts any int, but a status of 2 reads back as false here.
bool GlobalData::GetAreaPref(std::string_view AreaName) { return ReadInt(Compose(_Area, AreaName)) == 1; }

// Area names must not start with "Price": with no separator, the status of "PriceLobby" and the
// price of "Lobby" would share the key "AreaPriceLobby".
void GlobalData::SetAreaPricePref(std::string_view AreaName, int amount) {
  WriteInt(Compose(_AreaPrice, AreaName), amount);
}
int GlobalData::GetAreaPricePref(std::string_view AreaName) { return ReadInt(Compose(_AreaPrice, AreaName)); }

void GlobalData::SetAreaFirstVisit(std::string_view AreaName, int value) {
  WriteInt(Compose(_AreaFirstVist, AreaName), value);
}
// The prefix's spelling is part of the save format; changing it would leave values already stored
// under the old key unread.
int GlobalData::GetAreaFirstVisit(std::string_view AreaName) { return ReadInt(Compose(_AreaFirstVist, AreaName)); }

void GlobalData::SetMoneyData(std::string_view AreaName, int amount) {
  WriteInt(Compose(_MoneyData, AreaName), amount);
}
int GlobalData::GetMoneyData(std::string_view AreaName) { return ReadInt(Compose(_MoneyData, AreaName)); }
void GlobalData::SetMoneyValue(std::string_view AreaName, int value) {
  WriteInt(Compose(_MoneyValue, AreaName), value);
}

void GlobalData::SetMachineData(std::string_view MachineName, int value) {
  WriteInt(Compose(_MachineData, MachineName), value);
}
int GlobalData::GetMachineData(std::string_view MachineName) { return ReadInt(Compose(_MachineData, MachineName)); }

void GlobalData::SetMachineUpgrade(std::string_view MachineName, int value) {
  WriteInt(Compose(_currentMachineUpgradeLevel, MachineName), value);
}
int GlobalData::GetMachineUpgrade(std::string_view MachineName) {
  return ReadInt(Compose(_currentMachineUpgradeLevel, MachineName));
}

void GlobalData::SetUpgradeNode(std::string_view NodeName, int value) {
  WriteInt(Compose(_UpgradeNodes, NodeName), value);
}
int GlobalData::GetUpgradeNode(std::string_view NodeName) { return ReadInt(Compose(_UpgradeNodes, NodeName)); }

void GlobalData::SetCounterData(std::string_view CounterName, int value) {
  WriteInt(Compose(_CounterData, CounterName), value);
}
int GlobalData::GetCounterData(std::string_view CounterName) { return ReadInt(Compose(_CounterData, CounterName)); }

void GlobalData::SetRackUnlock(Helper::Shop shopname) {
  std::string_view key = ShopName(shopname, "SetRackUnlock");
  // The shop name is the whole key here, so going on with an empty one would read and write under
  // an empty key.
  if (key.empty()) return;
  // A count at the top of the int range stays there instead of wrapping to a negative count,
  // and a negative one (never written by the game) counts from none.
  const int count = std::max(ReadInt(key), 0);
  // The limit is tested before adding because signed overflow is undefined in C++. A stored -4 was
  // raised to 0 above, so it becomes 1.
  WriteInt(key, count == std::numeric_limits<int>::max() ? count : count + 1);
}

int GlobalData::GetRackUnlock(Helper::Shop shopname) {
  std::string_view key = ShopName(shopname, "GetRackUnlock");
  return key.empty() ? 0 : ReadInt(key);
}

// ---- the rewritten key fields ------------------------------------------------------------------

void GlobalData::UseCashierAtCustomerCounterKeyOf(Helper::Shop shop) {
  std::string_view name = ShopName(shop, "UseCashierAtCustomerCounterKeyOf");
  if (name.empty()) return;  // the field keeps the key it had
  // Starts again from the bare key, so a call for Shop2 and then Shop3 ends in "Shop3" and not
  // "Shop2Shop3". The property points at this string and follows the change.
  _CashierAtCustomerCounter.assign("CashierAtCustomerCounter");
  _CashierAtCustomerCounter.append(name);
}

// Manager 3 gives "WorkersUnlocked3". The number isn't range-checked, so -1 gives
// "WorkersUnlocked-1".
void GlobalData::UseWorkersUnlockedKeyOf(int managerNumber) {
  _WorkersUnlocked.assign("WorkersUnlocked");
  AppendNumber(_WorkersUnlocked, managerNumber);
}

// Moves only the speed field; the unlocked count and capacity keep the manager they were last
// pointed at until their own calls are made.
void GlobalData::UseWorkerSpeedKeyOf(int managerNumber) {
  _WorkerSpeed.assign("WorkerSpeed");
  AppendNumber(_WorkerSpeed, managerNumber);
}

void GlobalData::UseWorkerCapacityKeyOf(int managerNumber) {
  _WorkerCapacity.assign("WorkerCapacity");
  AppendNumber(_WorkerCapacity, managerNumber);
}

bool GlobalData::IsCashierAtCustomerCounterIn(Helper::Shop shop) {
  std::string_view name = ShopName(shop, "IsCashierAtCustomerCounterIn");
  if (name.empty()) return false;
  // Built in gKey, so the shared field, and the property reading through it, stay on the shop they
  // had.
  return ReadInt(Compose("CashierAtCustomerCounter", name)) == 1;
}

// Builds the key in gKey by hand because Compose takes text, not a number. The result doesn't
// depend on an earlier UseWorkersUnlockedKeyOf call.
int GlobalData::WorkersUnlockedOf(int managerNumber) {
  gKey.assign("WorkersUnlocked");
  AppendNumber(gKey, managerNumber);
  return ReadInt(gKey);
}

// Changes only the key strings, not stored values, so it works with no store bound. Without it,
// the next world in the same process would start on the last shop's or manager's keys. A newly
// rewritten field needs a line here too.
void GlobalData::ResetKeyFields() {
  _WorkersUnlocked = "WorkersUnlocked";
  _WorkerSpeed = "WorkerSpeed";
  _WorkerCapacity = "WorkerCapacity";
  _CashierAtCustomerCounter = "CashierAtCustomerCounter";
}
