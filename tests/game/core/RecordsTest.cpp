// Shared records: how every upgrade track is read, machine levels, stack spacing by kind,
// and the enumerations' names and values.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/core/Records.h"

namespace core_test {
namespace {

// Fills the fields directly, with no clamping, so a case can hand the readers a state the table
// does not allow, such as level 5 of 3 or level -4.
Helper::UpgradeInfo Track(int level, int maxLevel, std::vector<Helper::Upgrade> levels) {
  Helper::UpgradeInfo t;
  t.CurrentLevelUpgrade = level;
  t.MaxLevelUpgrade = maxLevel;
  t.UpgradeElement = std::move(levels);
  return t;
}

// Runs the four readers of a track over the same states, so value, price, label and maximum must
// agree with each other. A change to how one of them treats a level out of range shows up here as
// a mismatch in one named case.
TEST(UpgradeTrack, ValueInForceNextPriceMaxAndFree) {
  // Prices of reaching each level; values in force at each level.
  const std::vector<Helper::Upgrade> levels = {{0, 6.0f}, {250, 6.5f}, {0, 7.0f}, {900, 7.5f}};
  // One state of a track and what each reader must answer for it.
  struct Case {
    const char* what;
    int level;
    int maxLevel;
    float value;
    // No value means there is no next level to buy; 0 means there is one and it is free. The two
    // must stay apart, as the labels "MAX" and "FREE" do.
    std::optional<int> nextPrice;
    const char* label;
    bool atMax;
  };
  // The value comes from the entry of the current level, the price from the entry after it. At
  // level 0 that is 6.0 from the first entry and 250 from the second; at level 1 it is 6.5 and the
  // 0 of the third entry, hence "FREE".
  const Case cases[] = {
      {"first level", 0, 3, 6.0f, 250, "250", false},
      {"next level costs nothing", 1, 3, 6.5f, 0, "FREE", false},
      {"one before the last", 2, 3, 7.0f, 900, "900", false},
      {"last level", 3, 3, 7.5f, std::nullopt, "MAX", true},
      // A rewarded upgrade raises the level with no maximum check.
      {"past the last level", 5, 3, 7.5f, std::nullopt, "MAX", true},
      // The track's own maximum ends it before the table does.
      {"maximum below the table", 1, 1, 6.5f, std::nullopt, "MAX", true},
      // A table shorter than its maximum says: the end of the table is the end.
      {"table shorter than the maximum", 3, 6, 7.5f, std::nullopt, "MAX", true},
      // A damaged negative level reads as level 0 throughout.
      {"damaged negative level", -4, 3, 6.0f, 250, "250", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Helper::UpgradeInfo t = Track(c.level, c.maxLevel, levels);
    EXPECT_EQ(t.ValueInForce(), c.value);
    EXPECT_EQ(t.NextPrice(), c.nextPrice);
    EXPECT_EQ(t.NextPriceText(), c.label);
    EXPECT_EQ(t.IsAtMax(), c.atMax);
  }
  // With no entries there is nothing to index: the value falls back to 0 and the track counts as
  // finished.
  const Helper::UpgradeInfo empty = Track(0, 0, {});
  EXPECT_EQ(empty.ValueInForce(), 0.0f);
  EXPECT_EQ(empty.NextPriceText(), "MAX");
  // Level and maximum both sit at the top of the int range, where computing level + 1 would
  // overflow. The readers must still find the end of the table and answer with its last value.
  const Helper::UpgradeInfo huge = Track(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), levels);
  EXPECT_TRUE(huge.IsAtMax());
  EXPECT_EQ(huge.ValueInForce(), 7.5f);
}

// ApplyLevel keeps the level as given and clamps only the lookup of the capacity.
TEST(UpgradeTrack, MachineLevelsSetTheCapacityInForce) {
  Helper::MachineData data;
  data.MaxUpgradeLevel = 2;
  data.MachineUpgrades = {{6, 300}, {9, 600}, {12, 0}};
  struct Case {
    int level;
    int capacity;
    bool full;
  };
  // Level 7 stays 7 but reads the last entry, 12, and counts as full; level -2 stays -2 and reads
  // the first, 6.
  for (const Case c : {Case{0, 6, false}, Case{1, 9, false}, Case{2, 12, true}, Case{7, 12, true}, Case{-2, 6, false}}) {
    data.ApplyLevel(c.level);
    EXPECT_EQ(data.CurrentUpgradeLevel, c.level);
    EXPECT_EQ(data.MaxItemProduced, c.capacity) << c.level;
    EXPECT_EQ(data.IsFullyUpgraded(), c.full) << c.level;
  }
  Helper::MachineData none;
  none.MaxItemProduced = 4;
  none.ApplyLevel(1);
  EXPECT_EQ(none.MaxItemProduced, 4) << "an empty table leaves the capacity alone";
}

// The three steps are given different values, so a kind that picks the wrong field fails.
TEST(StackSpacing, PackagesAndGarbageHaveTheirOwnStep) {
  Helper::StackData stack;
  stack.offsetY = 0.2f;
  stack.offSetYForPackageItem = 0.5f;
  stack.offSetYForGarbage = 0.1f;
  EXPECT_EQ(stack.OffsetFor(Helper::ItemType::ItemPackage), 0.5f);
  EXPECT_EQ(stack.OffsetFor(Helper::ItemType::Garbage), 0.1f);
  // The special steps go by the exact kind: ItemPackage2, ItemPackage7 and GarbagePickup take the
  // general step despite their names.
  for (Helper::ItemType t : {Helper::ItemType::Item, Helper::ItemType::Item10, Helper::ItemType::ItemPackage2,
                             Helper::ItemType::ItemPackage7, Helper::ItemType::GarbagePickup, Helper::ItemType::Money})
    EXPECT_EQ(stack.OffsetFor(t), 0.2f) << Helper::NameOf(t);
  EXPECT_EQ(Helper::StackData{}.CostPerItem, 5.0f);
}

// Checks one enumeration's name table in both directions, value to name and name to value. The
// count is passed in by hand, so adding or removing an entry fails here until the caller's number
// is changed too.
template <class E>
void ExpectNamesRoundTrip(const char* enumName, size_t count) {
  SCOPED_TRACE(enumName);
  std::set<std::string> names;
  std::set<int> values;
  for (const engine::EnumEntry& e : engine::EnumNames<E>::kEntries) {
    EXPECT_EQ(Helper::NameOf(static_cast<E>(e.value)), e.name);
    E found{};
    ASSERT_TRUE(Helper::FindByName(e.name, found)) << e.name;
    EXPECT_EQ(static_cast<int>(found), e.value) << e.name;
    EXPECT_TRUE(Helper::IsDefined<E>(e.value));
    names.insert(e.name);
    values.insert(e.value);
  }
  // The sets drop duplicates, so a name or value used twice leaves them smaller than the count.
  EXPECT_EQ(names.size(), count);
  EXPECT_EQ(values.size(), count);
  // The values run 0 .. count-1 with no gap, as fields and configuration store them.
  EXPECT_EQ(*values.begin(), 0);
  // Together with the size and the lowest value this rules out gaps: 22 different integers from 0
  // to 21 must be all of them.
  EXPECT_EQ(*values.rbegin(), static_cast<int>(count) - 1);
  E unused{};
  EXPECT_FALSE(Helper::FindByName("NotAValue", unused));
  // The first value past the end has an empty name, so a bad number can be told from a defined
  // one.
  EXPECT_EQ(Helper::NameOf(static_cast<E>(static_cast<int>(count))), "");
}

TEST(Enumerations, NamesRoundTripAndValuesAreTheStoredOnes) {
  // The count includes Total, which has an entry and the value 21 of its own.
  ExpectNamesRoundTrip<Helper::ItemType>("ItemType", 22);
  ExpectNamesRoundTrip<Helper::CurrencyTypes>("CurrencyTypes", 3);
  ExpectNamesRoundTrip<Helper::AreaType>("AreaType", 9);
  ExpectNamesRoundTrip<Helper::Shop>("Shop", 6);
  ExpectNamesRoundTrip<Helper::CustomerType>("CustomerType", 4);
  ExpectNamesRoundTrip<Helper::CurrentStep>("CurrentStep", 4);
  ExpectNamesRoundTrip<Helper::AIState>("AIState", 5);
  ExpectNamesRoundTrip<Helper::CarAIState>("CarAIState", 2);
  ExpectNamesRoundTrip<Helper::WorldSpace>("WorldSpace", 2);
  ExpectNamesRoundTrip<Helper::WorkerState>("WorkerState", 5);
  ExpectNamesRoundTrip<Helper::AdsTypes>("AdsTypes", 11);

  // Values that are stored and must never move, and the names keys are built from.
  struct Pinned {
    const char* name;
    std::string_view named;
    int value;
    int expected;
  };
// Turns the enumerator's own spelling into the expected name, so a table entry that differs from
// the identifier fails, as does an enumerator whose number moved.
#define PIN(E, V, N) {#V, Helper::NameOf(Helper::E::V), static_cast<int>(Helper::E::V), N}
  const Pinned pinned[] = {
      PIN(ItemType, Item2, 4),           PIN(ItemType, ItemPackage7, 15),     PIN(ItemType, Item8, 16),
      PIN(ItemType, Garbage, 19),        PIN(ItemType, Total, 21),            PIN(AreaType, DinningTable, 0),
      PIN(AreaType, Rack, 8),            PIN(Shop, Shop1, 0),                 PIN(Shop, Shop6, 5),
      PIN(CurrencyTypes, Coins, 2),      PIN(WorkerState, OnPackagePickupCounter, 3),
      PIN(AdsTypes, PlayerProfit, 8),    PIN(AdsTypes, FreeItemObject, 10),   PIN(AIState, HappySit, 4),
      PIN(CustomerType, Couple, 3),      PIN(CurrentStep, OnExit, 3),         PIN(CarAIState, Running, 1),
      PIN(WorldSpace, Global, 1),
  };
#undef PIN
  for (const Pinned& p : pinned) {
    EXPECT_EQ(p.named, p.name);
    EXPECT_EQ(p.value, p.expected) << p.name;
  }
}

}  // namespace
}  // namespace core_test
