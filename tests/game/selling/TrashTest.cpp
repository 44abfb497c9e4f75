// The trash bin: the player's whole pile thrown in about a second, garbage back on top of its
// pool and goods hidden for good, the pool closed over any number of table cycles, and the
// street bin ("ShopOutTrash"), which takes only garbage and only while the player stands in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/game/selling/TableFixture.h"

namespace table_test {
namespace {

using Helper::ItemType;

// Packs the generation into the high half and the index into the low half: generation 2 with index
// 5 gives 0x200000005. The generation keeps a new object in a reused slot from passing for the old
// one, and it is widened before the shift because shifting a 32-bit value by 32 is undefined.
uint64_t Key(const engine::Ref<engine::GameObject>& ref) {
  return (uint64_t{ref.id().generation} << 32) | ref.id().index;
}

// Clears a dirty table of `units` onto the player, then walks it away from the table.
void ClearOnto(TableWorld& tw, int units) {
  tw.MakeDirty(units);
  tw.EnterTable();
  // Each unit takes 50 ms and the extra 0.3 s covers entering the zone: two units get 0.4 s.
  tw.w.StepSeconds(0.05 * units + 0.3);
  // A failed assertion leaves this helper but not the test that called it, so the test goes on to
  // its own checks.
  ASSERT_TRUE(tw.table->IsEmpty());
  tw.WalkAway();
  // Gives the world frames in which to notice that the player left before the caller moves it
  // elsewhere.
  tw.w.Step(2);
}

struct PaceCase {
  int items;
  double perItem;
};

// For 4 items the departures are due at 0, 0.25, 0.5 and 0.75 s after the routine starts, and each
// landing one interval later, the last at 1.0 s.
TEST(TrashTest, ThePlayersPileLeavesOneItemEveryOneNthSecondAndIsInAfterAboutOneSecond) {
  for (const PaceCase& c : {PaceCase{4, 0.25}, PaceCase{1, 1.0}, PaceCase{5, 0.2}}) {
    SCOPED_TRACE(std::to_string(c.items) + " items");
    TableWorld tw;
    tw.Load(std::vector<ItemType>(static_cast<size_t>(c.items), ItemType::Item));
    // Copied before the bin is entered, since the pile is empty by the time the items are
    // examined.
    const std::vector<engine::Ref<engine::GameObject>> carried = tw.w.pile().items;
    tw.EnterBin();
    std::vector<double> leftAt, landedAt;
    // Negative until the routine has been seen running. Times are measured from there, not from
    // the move into the zone, which takes effect some frames earlier or later.
    double entered = -1.0;
    while (tw.now() < 100.0 && static_cast<int>(landedAt.size()) < c.items) {
      tw.w.Step();
      if (entered < 0.0 && tw.bin->CheckRoutineForPlayer) entered = tw.now();
      while (static_cast<int>(leftAt.size()) < c.items - tw.w.stack->stackCount) leftAt.push_back(tw.now());
      while (static_cast<int>(landedAt.size()) < tw.bin->thrownCount()) landedAt.push_back(tw.now());
    }
    ASSERT_GE(entered, 0.0);
    ASSERT_EQ(landedAt.size(), static_cast<size_t>(c.items));
    // The interval still reads 1/n although the pile is now empty: it comes from the pile's size
    // at the start and does not stretch as the pile shrinks.
    EXPECT_FLOAT_EQ(tw.bin->trashTime, static_cast<float>(c.perItem));
    for (int i = 0; i < c.items; ++i) {
      EXPECT_NEAR(leftAt[static_cast<size_t>(i)] - entered, c.perItem * i, kFrame + 1e-6) << "item " << i << " leaves";
      // A landing gets two frames of tolerance, because it follows a departure that may itself be
      // a frame late.
      EXPECT_NEAR(landedAt[static_cast<size_t>(i)] - entered, c.perItem * (i + 1), 2 * kFrame + 1e-6)
          << "item " << i << " lands";
    }
    EXPECT_NEAR(landedAt.back() - entered, 1.0, 2 * kFrame + 1e-6) << "the whole pile takes about a second";
    // The last landing is seen before the routine has necessarily finished, so it gets a few more
    // frames to clear its flag.
    tw.w.StepSeconds(0.1);
    EXPECT_FALSE(tw.bin->CheckRoutineForPlayer);
    EXPECT_TRUE(tw.w.pile().items.empty());
    EXPECT_EQ(tw.w.stack->stackCount, 0);
    EXPECT_NEAR(tw.w.pile().distanceY, 0.0f, 1e-5f);
    EXPECT_TRUE(tw.w.column->Colelctiongame.empty());
    for (const auto& item : carried) {
      ASSERT_NE(item.Get(), nullptr) << "goods are hidden, not destroyed";
      EXPECT_FALSE(item->activeSelf());
      EXPECT_EQ(item->transform()->parent(), tw.bin->DestroyPoint.Get());
    }
    EXPECT_EQ(tw.tables->PoolCount(), 12) << "goods never join the garbage pool";
    EXPECT_EQ(tw.w.prefs.GetInt("TrashGarbageTutorial", 0), 1);
  }
}

// Three items leave a third of a second apart, so after 0.1 s at least two are still on the pile
// when the player goes. The street bin further down behaves the other way and stops.
TEST(TrashTest, TheRoutineEmptiesThePileEvenIfThePlayerWalksOff) {
  TableWorld tw;
  tw.Load({ItemType::Item, ItemType::Item2, ItemType::Item});
  tw.EnterBin();
  tw.w.StepSeconds(0.1);
  tw.WalkAway();
  tw.w.StepSeconds(1.2);
  EXPECT_EQ(tw.w.stack->stackCount, 0);
  EXPECT_EQ(tw.bin->thrownCount(), 3);
}

TEST(TrashTest, GarbageGoesBackOnTopOfThePoolAndGoodsStayHidden) {
  TableWorld tw;
  ClearOnto(tw, 2);
  // The good has to come second: with goods on top of the pile the table would give the player no
  // garbage.
  tw.Load({ItemType::Item});  // a good picked up on top of the garbage
  ASSERT_EQ(tw.w.stack->stackCount, 3);
  const std::vector<engine::Ref<engine::GameObject>> carried = tw.w.pile().items;  // unit, unit, good
  const engine::Ref<engine::GameObject> good = carried[2];
  tw.EnterBin();
  tw.w.StepSeconds(1.2);
  ASSERT_EQ(tw.w.stack->stackCount, 0);
  EXPECT_EQ(tw.tables->PoolCount(), 12);
  // Thrown top first: the last unit thrown (the lowest on the pile) is the pool's top.
  EXPECT_EQ(tw.pool().back(), carried[0]);
  EXPECT_EQ(tw.pool()[tw.pool().size() - 2], carried[1]);
  for (const auto& unit : tw.pool()) EXPECT_FALSE(unit->activeSelf());
  EXPECT_EQ(std::count(tw.pool().begin(), tw.pool().end(), good), 0);
  EXPECT_FALSE(good->activeSelf());
}

TEST(TrashTest, ThePoolHoldsTheSameUnitsAfterAnyNumberOfTableCycles) {
  TableWorld tw({2, 6});
  const std::vector<engine::Ref<engine::GameObject>> units = tw.pool();
  const std::set<uint64_t> before = [&] {
    // A set drops duplicates, so the size check that follows also proves that the pool starts with
    // six distinct units.
    std::set<uint64_t> ids;
    for (const auto& u : units) ids.insert(Key(u));
    return ids;
  }();
  ASSERT_EQ(before.size(), 6u);
  for (int cycle = 0; cycle < 5; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    // The five cycles carry 1, 2, 3, 4 and 5 units, so the pool is drained to a different depth
    // each time.
    ClearOnto(tw, 1 + cycle % 6);
    ASSERT_EQ(tw.w.stack->stackCount, 1 + cycle % 6);
    tw.EnterBin();
    tw.w.StepSeconds(1.2);
    // Leaving the zone makes the next cycle's visit a new entry.
    tw.WalkAway();
    tw.w.Step(2);
    ASSERT_EQ(tw.w.stack->stackCount, 0);
    std::set<uint64_t> now;
    for (const auto& u : tw.pool()) {
      ASSERT_NE(u.Get(), nullptr);
      now.insert(Key(u));
    }
    EXPECT_EQ(now, before);
    // Comparing sets finds a lost or foreign unit but not one returned twice; the plain size finds
    // that.
    EXPECT_EQ(tw.pool().size(), 6u) << "no unit twice";
  }
}

TEST(TrashTest, GarbageThrownInAnotherShopsBinGoesBackToThePoolItCameFrom) {
  TableWorld tw;
  // A first shop next door with a bin and no tables.
  engine::GameObject* shop1 = tw.w.world.CreateObject("Shop1");
  auto* store1 = shop1->AddComponent<StoreManager>();
  tw.activation->storeManager[0] = store1;
  engine::GameObject* binObject = tw.w.world.CreateObject("Shop1Bin");
  // On the opposite side of the origin, so that the player stands in one bin's zone at a time.
  binObject->transform()->SetPosition(-kBinAt);
  auto* zone = binObject->AddComponent<engine::Collider>();
  zone->isTrigger = true;
  zone->size = {2.0f, 1.0f, 2.0f};
  auto* other = binObject->AddComponent<Trash>();
  // The bin is tied to the shop without tables. The pool can reach 12 again only if the units find
  // their own restaurant and not the bin's shop.
  other->storeManager = store1;
  other->DestroyPoint = binObject->transform();
  store1->TrashBox = other;
  tw.w.Step();

  ClearOnto(tw, 3);
  ASSERT_EQ(tw.tables->PoolCount(), 9);
  tw.w.player->transform()->SetPosition(-kBinAt);
  tw.w.StepSeconds(1.2);
  EXPECT_EQ(tw.w.stack->stackCount, 0);
  EXPECT_EQ(other->thrownCount(), 3);
  EXPECT_EQ(tw.tables->PoolCount(), 12) << "home to the restaurant's pool";
}

struct StreetCase {
  const char* label;
  std::vector<ItemType> carried;  // bottom first
  bool staysInside;
  int expectedThrown;
};

// The top of the pile decides: with goods over garbage nothing is thrown, even though the pile
// contains garbage.
TEST(TrashTest, TheStreetBinTakesOnlyGarbageAndOnlyWhileThePlayerStandsInIt) {
  const StreetCase cases[] = {
      {"goods only: nothing", {ItemType::Item, ItemType::Item}, true, 0},
      {"garbage: all of it", {ItemType::Garbage, ItemType::Garbage}, true, 2},
      {"goods over garbage: nothing", {ItemType::Garbage, ItemType::Item}, true, 0},
      {"walking off after the first: the rest stays",
       {ItemType::Garbage, ItemType::Garbage, ItemType::Garbage},
       false,
       1},
  };
  for (const StreetCase& c : cases) {
    SCOPED_TRACE(c.label);
    TableWorld tw({2, 12, "ShopOutTrash"});
    // Garbage comes from the table (onto a free hand or more garbage), goods from a station.
    for (ItemType kind : c.carried) {
      if (kind == ItemType::Garbage)
        ClearOnto(tw, 1);
      else
        tw.Load({kind});
    }
    ASSERT_EQ(tw.w.stack->stackCount, static_cast<int>(c.carried.size()));
    tw.EnterBin();
    if (c.staysInside) {
      tw.w.StepSeconds(2.0);
    } else {
      // Stops as soon as the first unit leaves the pile or lands. The player may thus be gone
      // while it is still in flight, and it is expected to land all the same.
      for (int i = 0; i < 120 && tw.bin->thrownCount() == 0 && tw.w.stack->stackCount == 3; ++i) tw.w.Step();
      tw.WalkAway();
      tw.w.StepSeconds(2.0);
    }
    EXPECT_EQ(static_cast<int>(c.carried.size()) - tw.w.stack->stackCount, c.expectedThrown);
    EXPECT_EQ(tw.bin->thrownCount(), c.expectedThrown);
    EXPECT_FALSE(tw.bin->CheckRoutineForPlayer);
    // The pool lacks just the garbage still carried. With three units and one thrown that is 12 -
    // (3 - 1) = 10; with goods over one unit it is 12 - (1 - 0) = 11.
    EXPECT_EQ(
        tw.tables->PoolCount(),
        12 - (static_cast<int>(std::count(c.carried.begin(), c.carried.end(), ItemType::Garbage)) - c.expectedThrown));
  }
}

}  // namespace
}  // namespace table_test
