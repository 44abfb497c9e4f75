#include "game/core/GlobalData.h"

#include <charconv>
#include <limits>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace {

engine::PreferenceStore* gStore = nullptr;
bool gReportedUnbound = false;
// Composed keys are built here rather than in a new string per call: the buffer keeps its
// capacity, so steady-state reads and writes of keyed values allocate nothing.
std::string gKey;

engine::PreferenceStore* Store() {
  if (gStore) return gStore;
  if (!gReportedUnbound) {
    gReportedUnbound = true;
    engine::Log::Error("GlobalData: no preference store is bound; reads give their defaults and writes are lost");
  }
  return nullptr;
}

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
void GlobalData::IntProperty::set(int value) const { WriteInt(*key_, value); }

float GlobalData::FloatProperty::get() const {
  engine::PreferenceStore* s = Store();
  return s ? s->GetFloat(*key_) : 0.0f;
}
void GlobalData::FloatProperty::set(float value) const {
  if (engine::PreferenceStore* s = Store()) s->SetFloat(*key_, value);
}

bool GlobalData::ExactlyOneProperty::get() const { return ReadInt(*key_) == 1; }
void GlobalData::ExactlyOneProperty::set(bool value) const { WriteInt(*key_, value ? 1 : 0); }

// ---- the store --------------------------------------------------------------------------------

void GlobalData::Bind(engine::PreferenceStore* store) {
  gStore = store;
  gReportedUnbound = false;
}

engine::PreferenceStore* GlobalData::Bound() { return gStore; }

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

// ---- keyed operations --------------------------------------------------------------------------

void GlobalData::SetAreaPref(std::string_view AreaName, int status) { WriteInt(Compose(_Area, AreaName), status); }
bool GlobalData::GetAreaPref(std::string_view AreaName) { return ReadInt(Compose(_Area, AreaName)) == 1; }

void GlobalData::SetAreaPricePref(std::string_view AreaName, int amount) {
  WriteInt(Compose(_AreaPrice, AreaName), amount);
}
int GlobalData::GetAreaPricePref(std::string_view AreaName) { return ReadInt(Compose(_AreaPrice, AreaName)); }

void GlobalData::SetAreaFirstVisit(std::string_view AreaName, int value) {
  WriteInt(Compose(_AreaFirstVist, AreaName), value);
}
int GlobalData::GetAreaFirstVisit(std::string_view AreaName) { return ReadInt(Compose(_AreaFirstVist, AreaName)); }

void GlobalData::SetMoneyData(std::string_view AreaName, int amount) { WriteInt(Compose(_MoneyData, AreaName), amount); }
int GlobalData::GetMoneyData(std::string_view AreaName) { return ReadInt(Compose(_MoneyData, AreaName)); }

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
  if (key.empty()) return;
  // A count at the top of the int range stays there instead of wrapping to a negative count.
  const int count = ReadInt(key);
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
  _CashierAtCustomerCounter.assign("CashierAtCustomerCounter");
  _CashierAtCustomerCounter.append(name);
}

void GlobalData::UseWorkersUnlockedKeyOf(int managerNumber) {
  _WorkersUnlocked.assign("WorkersUnlocked");
  AppendNumber(_WorkersUnlocked, managerNumber);
}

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
  return ReadInt(Compose("CashierAtCustomerCounter", name)) == 1;
}

int GlobalData::WorkersUnlockedOf(int managerNumber) {
  gKey.assign("WorkersUnlocked");
  AppendNumber(gKey, managerNumber);
  return ReadInt(gKey);
}

void GlobalData::ResetKeyFields() {
  _WorkersUnlocked = "WorkersUnlocked";
  _WorkerSpeed = "WorkerSpeed";
  _WorkerCapacity = "WorkerCapacity";
  _CashierAtCustomerCounter = "CashierAtCustomerCounter";
}
