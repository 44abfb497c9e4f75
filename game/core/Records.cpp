/*
 * Binds the records' fields to their content names and works out the values that depend on a level
 * or an item kind. Prices, pool sizes and table lengths are limited as they pass through Reflect,
 * but current levels are not, so the methods bring a level into range when they look it up. The
 * upgrade queries build on one another: NextPriceText words the result of NextPrice, which indexes
 * the table only after IsAtMax has ruled out a missing entry.
 */
#include "game/core/Records.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/core/Ranges.h"

namespace Helper {

void Currency::Reflect(engine::Reflector& r) {
  r.Field("CurrencyTypes", CurrencyTypes);
  r.Field("CurrencyAmount", CurrencyAmount, ranges::kPrice);
}

void Upgrade::Reflect(engine::Reflector& r) {
  r.Field("UpgradePrice", UpgradePrice, ranges::kPrice);
  r.Field("UpgradeValue", UpgradeValue);
}

void UpgradeInfo::Reflect(engine::Reflector& r) {
  r.Field("CurrentLevelUpgrade", CurrentLevelUpgrade);
  r.Field("MaxLevelUpgrade", MaxLevelUpgrade, ranges::kLevel);
  // The table may hold 1001 entries against a top level of 1000, because level 0 has an entry too.
  r.Field("UpgradeElement", UpgradeElement, ranges::kLevelTable);
}

namespace {
// A negative stored level can only be damage; it reads as level 0.
int LevelRead(int level) { return level < 0 ? 0 : level; }
}  // namespace

bool UpgradeInfo::IsAtMax() const {
  // In 64 bits: a stored INT_MAX plus one must not wrap round to "not at the maximum".
  const long long next = static_cast<long long>(LevelRead(CurrentLevelUpgrade)) + 1;
  // With MaxLevelUpgrade 3 and four entries, level 2 gives next = 3 and passes both tests, so it
  // is not the maximum; level 3 gives 4 and is. With only three entries, level 2 is already the
  // maximum.
  return MaxLevelUpgrade < next || next >= static_cast<long long>(UpgradeElement.size());
}

float UpgradeInfo::ValueInForce() const {
  if (UpgradeElement.empty()) return 0.0f;
  const int last = static_cast<int>(UpgradeElement.size()) - 1;
  // In a table of four, level 7 reads entry 3 and level -2 reads entry 0.
  return UpgradeElement[static_cast<size_t>(std::min(LevelRead(CurrentLevelUpgrade), last))].UpgradeValue;
}

std::optional<int> UpgradeInfo::NextPrice() const {
  if (IsAtMax()) return std::nullopt;
  // Not at the maximum, so the next level is an index of the table.
  return UpgradeElement[static_cast<size_t>(LevelRead(CurrentLevelUpgrade) + 1)].UpgradePrice;
}

std::string UpgradeInfo::NextPriceText() const {
  const std::optional<int> price = NextPrice();
  // No price and a price of 0 are different answers, so the empty optional is tested before it is
  // dereferenced.
  if (!price) return "MAX";
  if (*price == 0) return "FREE";
  return std::to_string(*price);
}

void MachineUpgrade::Reflect(engine::Reflector& r) {
  r.Field("UpgradeValue", UpgradeValue, ranges::kPool);
  r.Field("Price", Price, ranges::kPrice);
}

void MachineData::Reflect(engine::Reflector& r) {
  r.Field("MaxItemProduced", MaxItemProduced, ranges::kPool);
  r.Field("CurrentItemProcduced", CurrentItemProcduced);
  r.Field("CurrentUpgradeLevel", CurrentUpgradeLevel);
  r.Field("MaxUpgradeLevel", MaxUpgradeLevel, ranges::kLevel);
  r.Field("MachineUpgrades", MachineUpgrades, ranges::kLevelTable);
}

void MachineData::ApplyLevel(int level) {
  // The level is kept as given and only the lookup is clamped: with capacities 4, 6, 8, level 9
  // stores 9 and sets 8. IsFullyUpgraded compares the stored number.
  CurrentUpgradeLevel = level;
  // An empty table would make last -1, and std::clamp requires its lower bound not to exceed its
  // upper one.
  if (MachineUpgrades.empty()) return;
  const int last = static_cast<int>(MachineUpgrades.size()) - 1;
  MaxItemProduced = MachineUpgrades[static_cast<size_t>(std::clamp(level, 0, last))].UpgradeValue;
}

void StackData::Reflect(engine::Reflector& r) {
  r.Field("parent", parent);
  r.Field("count", count, ranges::kPool);
  r.Field("filled", filled);
  r.Field("empty", empty);
  r.Field("distanceX", distanceX);
  r.Field("distanceY", distanceY);
  r.Field("distanceZ", distanceZ);
  r.Field("offsetY", offsetY);
  r.Field("offsetZ", offsetZ);
  r.Field("offSetYForGarbage", offSetYForGarbage);
  r.Field("offSetYForPackageItem", offSetYForPackageItem);
  r.Field("totalCoins", totalCoins);
  r.Field("CostPerItem", CostPerItem);
  r.Field("CustomPlace", CustomPlace);
  r.Field("RackPlace", RackPlace);
}

float StackData::OffsetFor(ItemType type) const {
  // Only the first package kind has a spacing of its own; ItemPackage2..7 stack like goods.
  if (type == ItemType::ItemPackage) return offSetYForPackageItem;
  // GarbagePickup is a separate kind and falls through to the ordinary step.
  if (type == ItemType::Garbage) return offSetYForGarbage;
  return offsetY;
}

void GameFlow::Reflect(engine::Reflector& r) {
  r.Field("Object", Object);
  r.Field("isMessageShow", isMessageShow);
  r.Field("Description", Description);
  r.Field("isCameraFocus", isCameraFocus);
  r.Field("isCameraLocal", isCameraLocal);
  r.Field("isCameraGlobal", isCameraGlobal);
  r.Field("OffsetAtX", OffsetAtX);
  r.Field("OffsetAtZ", OffsetAtZ);
  r.Field("TimeDelayToStart", TimeDelayToStart);
  r.Field("isSkip", isSkip);
  r.Field("isArrow", isArrow);
  r.Field("NumberOfStepToMoveForward", NumberOfStepToMoveForward);
  r.Field("ObjectForFocus", ObjectForFocus);
}

void SlotPoint::Reflect(engine::Reflector& r) {
  r.Field("slotTransform", slotTransform);
  r.Field("isSlotOccupied", isSlotOccupied);
}

void CoupleWayPoint::Reflect(engine::Reflector& r) {
  r.Field("Point", Point);
  r.Field("timeToTravel", timeToTravel);
  r.Field("timeToRotate", timeToRotate);
}

void RewardedObjects::Reflect(engine::Reflector& r) {
  r.Field("skatesObjects", skatesObjects);
  r.Field("wheelObjects", wheelObjects);
  r.Field("moneyObjects", moneyObjects);
}

void ShoesColor::Reflect(engine::Reflector& r) {
  r.Field("colorVariants", colorVariants);
  // Checking a reference needs the full class, hence the MeshRenderer include here; the header
  // only forward-declares it.
  r.Field("colorMesh", colorMesh);
}

void SpinWheelReward::Reflect(engine::Reflector& r) {
  r.Field("rewardedText", rewardedText);
  r.Field("rewardedImage", rewardedImage);
}

void ItemData::Reflect(engine::Reflector& r) {
  r.Field("Type", Type);
  // Content is written against this exact spelling, so the key cannot be respelled here alone.
  r.Field("TypePrefsb", TypePrefsb);
  r.Field("ItemSprite", ItemSprite);
  r.Field("itemBagMaterial", itemBagMaterial);
}

}  // namespace Helper
