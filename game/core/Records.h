#pragma once
// The plain records other components keep in lists and arrays: currencies, upgrade
// tracks, machine level tables, stacks of items, tutorial steps, racks and their customer
// slots, catalogue entries and the small records of the meta-game. Each lists its
// content-settable fields in Reflect, under the names content uses. A record that refers to
// the classes of a subsystem lives with that subsystem (a shop's racks: game/selling/ItemRack.h).
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Reflect.h"
#include "game/core/Helper.h"

namespace engine {
class GameObject;
class Transform;
class MeshRenderer;
namespace ui {
class Text;
}
}  // namespace engine

namespace Helper {

// One balance of the currency profile.
struct Currency {
  Helper::CurrencyTypes CurrencyTypes = Helper::CurrencyTypes::Cash;
  int CurrencyAmount = 0;

  void Reflect(engine::Reflector& r);
};

// One level of an upgrade track.
struct Upgrade {
  int UpgradePrice = 0;       // price of reaching this level; 0 shows the level as free
  float UpgradeValue = 0.0f;  // the value in force at this level (speed, turn rate, capacity ...)

  void Reflect(engine::Reflector& r);
};

// An upgrade track: one Upgrade per level, index = level (0 .. MaxLevelUpgrade).
//
// Every track is read the same way: the value in force is the entry at the current level,
// the price of the next level is the entry after it, the track shows "MAX" at its last
// level and "FREE" when the next level costs nothing. A level outside the table (a stored
// level past the end, a table shorter than MaxLevelUpgrade says) reads as the nearest entry
// and counts as the maximum, so a damaged save or table never reads past the end.
struct UpgradeInfo {
  int CurrentLevelUpgrade = 0;  // loaded from the preference store by the owner
  int MaxLevelUpgrade = 0;
  std::vector<Upgrade> UpgradeElement;

  void Reflect(engine::Reflector& r);

  // MaxLevelUpgrade < CurrentLevelUpgrade + 1, or no entry for the next level.
  bool IsAtMax() const;
  // UpgradeElement[CurrentLevelUpgrade].UpgradeValue; 0 for an empty table.
  float ValueInForce() const;
  // UpgradeElement[CurrentLevelUpgrade + 1].UpgradePrice; nothing at the maximum.
  std::optional<int> NextPrice() const;
  // What a price label shows: "MAX", "FREE", or the next price in decimal digits.
  std::string NextPriceText() const;
};

// One level of a machine (not the machine's purchase zone of the same name).
struct MachineUpgrade {
  int UpgradeValue = 0;  // the machine's output capacity at this level
  int Price = 0;         // price of this level: what the zone asks while the machine is at it

  void Reflect(engine::Reflector& r);
};

// The state and level table of one machine.
struct MachineData {
  int MaxItemProduced = 0;       // capacity in force: MachineUpgrades[CurrentUpgradeLevel].UpgradeValue
  int CurrentItemProcduced = 0;  // items lying on the output; saved under "MachineData" + machine name
  int CurrentUpgradeLevel = 0;   // saved under "currentMachineUpgradeLevel" + machine name
  int MaxUpgradeLevel = 0;
  std::vector<MachineUpgrade> MachineUpgrades;  // one entry per level, 0 .. MaxUpgradeLevel

  void Reflect(engine::Reflector& r);

  // Reads a level in: CurrentUpgradeLevel = level, MaxItemProduced = that level's capacity
  // (the last entry's for a level past the table; unchanged for an empty table).
  void ApplyLevel(int level);
  bool IsFullyUpgraded() const { return CurrentUpgradeLevel >= MaxUpgradeLevel; }
};

// One stack of items on a carrier or a station. Items placed in local space are parented to
// `parent`; `distanceX/Y/Z` is where the next one lands (y grows by the item's vertical step).
struct StackData {
  engine::Ref<engine::Transform> parent;
  int count = 0;        // items added since the stack was last reset
  bool filled = false;  // accepts no more items
  bool empty = false;   // emptied; cleared by every add
  float distanceX = 0.0f;
  float distanceY = 0.0f;  // never below 0
  float distanceZ = 0.0f;
  float offsetY = 0.0f;                                     // vertical step of an ordinary item
  float offsetZ = 0.0f;                                     // configured, not used
  float offSetYForGarbage = 0.0f;                           // vertical step of a Garbage item
  float offSetYForPackageItem = 0.0f;                       // vertical step of an ItemPackage item
  float totalCoins = 0.0f;                                  // configured, not used
  float CostPerItem = 5.0f;                                 // configured, not used
  std::vector<engine::Ref<engine::Transform>> CustomPlace;  // configured, not used
  // Last in, first out: the top is back(). Filled at run time only.
  std::vector<engine::Ref<engine::GameObject>> items;
  // For racks and counters: the place of the n-th item (n = items already there).
  std::vector<engine::Ref<engine::Transform>> RackPlace;

  void Reflect(engine::Reflector& r);

  // The vertical step an item of `type` takes on this stack.
  float OffsetFor(ItemType type) const;
};

// One tutorial step.
struct GameFlow {
  engine::Ref<engine::GameObject> Object;  // what the step shows and the arrow points at
  bool isMessageShow = false;
  std::string Description;
  bool isCameraFocus = false;
  bool isCameraLocal = false;   // configured, not used
  bool isCameraGlobal = false;  // configured, not used
  float OffsetAtX = 0.0f;       // subtracted from the focus object's x for the camera target
  float OffsetAtZ = 0.0f;
  float TimeDelayToStart = 0.0f;  // seconds
  bool isSkip = false;
  bool isArrow = false;
  int NumberOfStepToMoveForward = 0;  // configured, not used
  engine::Ref<engine::GameObject> ObjectForFocus;

  void Reflect(engine::Reflector& r);
};

// Where one customer stands to pick from a rack.
struct SlotPoint {
  engine::Ref<engine::Transform> slotTransform;
  bool isSlotOccupied = false;

  void Reflect(engine::Reflector& r);
};

struct CoupleWayPoint {
  engine::Ref<engine::GameObject> Point;
  float timeToTravel = 0.0f;  // seconds
  float timeToRotate = 0.0f;  // seconds

  void Reflect(engine::Reflector& r);
};

// One per shop: the spots where free boost pickups and money rewards can appear.
struct RewardedObjects {
  std::vector<engine::Ref<engine::GameObject>> skatesObjects;
  std::vector<engine::Ref<engine::GameObject>> wheelObjects;
  std::vector<engine::Ref<engine::GameObject>> moneyObjects;

  void Reflect(engine::Reflector& r);
};

struct ShoesColor {
  std::vector<std::string> colorVariants;  // material names (content/materials.json)
  engine::Ref<engine::MeshRenderer> colorMesh;

  void Reflect(engine::Reflector& r);
};

struct SpinWheelReward {
  std::string rewardedText;   // shown on the win panel
  std::string rewardedImage;  // a sprite name

  void Reflect(engine::Reflector& r);
};

// One entry of the item catalogue.
struct ItemData {
  ItemType Type = ItemType::Item;
  engine::PrefabRef TypePrefsb;  // spawned whenever an item of this kind is created
  std::string ItemSprite;        // sprite name of the kind's icon (order bubbles)
  std::string itemBagMaterial;   // material of a shopping bag holding this kind

  void Reflect(engine::Reflector& r);
};

}  // namespace Helper
