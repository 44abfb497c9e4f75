// The rack counter: what it takes from the player and how fast, the full marker, the rack
// priority, waking the shop, the saved count (restore on start; pause, resume and quit save)
// and the worker unload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/production/PackageItem.h"
#include "tests/game/selling/CounterFixture.h"

namespace selling_test {
namespace {

using Helper::ItemType;

// One row of the take table. The pile is loaded onto the player, maxItem becomes the counter's
// MaxItem, and expectedMoved feeds the checks on both sides: what the counter holds, what stays on
// the pile, the rack priority, the full marker and the tutorial flag.
struct TakeCase {
  const char* label;
  std::vector<ItemType> pile;  // bottom first; the last is the top
  int maxItem;
  int expectedMoved;
};

// Each row ends the unload for a different reason. Ten items against four places stop for lack of
// room and leave 6 on the player; three against five stop because the pile is empty; Item2 on top
// blocks the first take; and with Item3 in the middle the two items above it move, while Item3 and
// the Item below it stay.
const TakeCase kTakeCases[] = {
    {"10 matching, room for 4: exactly 4 move", std::vector<ItemType>(10, ItemType::Item), 4, 4},
    {"room for all of them", std::vector<ItemType>(3, ItemType::Item), 5, 3},
    {"another kind on top: nothing moves", {ItemType::Item, ItemType::Item, ItemType::Item2}, 5, 0},
    {"the unload stops at the first item of another kind",
     {ItemType::Item, ItemType::Item3, ItemType::Item, ItemType::Item},
     5,
     2},
};

// Loads the pile away from the counter, moves the player into the zone and notes the game time at
// which each item shows up, so that one run checks pace, order, placement and bookkeeping.
TEST(CounterTest, TakesMatchingItemsFromTheTopOneEvery50msWhileThereIsRoom) {
  for (const TakeCase& c : kTakeCases) {
    SCOPED_TRACE(c.label);
    CounterWorld cw({ItemType::Item, c.maxItem});
    cw.Load(c.pile);
    ASSERT_EQ(cw.w.stack->stackCount, static_cast<int>(c.pile.size()));
    // Copied before the unload because the pile shrinks as items leave. With 10 carried, the first
    // item taken is carried[9] and the fourth is carried[6].
    const std::vector<engine::Ref<engine::GameObject>> carried = cw.w.pile().items;

    cw.EnterZone();
    std::vector<double> movedAt;
    for (int frame = 0; frame < 60; ++frame) {  // one second: far longer than the unload needs
      cw.w.Step();
      while (static_cast<int>(movedAt.size()) < cw.counter->ItemCount()) movedAt.push_back(cw.w.world.time().time);
    }
    // An ASSERT, since the loop further down indexes the shelf up to expectedMoved and a shorter
    // shelf would be read past its end.
    ASSERT_EQ(cw.counter->ItemCount(), c.expectedMoved);
    EXPECT_EQ(cw.w.stack->stackCount, static_cast<int>(c.pile.size()) - c.expectedMoved);
    EXPECT_EQ(cw.w.pile().items.size(), c.pile.size() - static_cast<size_t>(c.expectedMoved));
    // The column that moves the carried goods keeps its own list, which has to shrink together
    // with the pile.
    EXPECT_EQ(cw.w.column->Colelctiongame.size(), cw.w.pile().items.size());
    // Starts at 1 because a gap needs two items, so the row where nothing moves checks no gap. The
    // count is read once per frame, hence the one frame of slack above 0.05 s; two items landing
    // in the same frame would give a gap of 0 and fail.
    for (size_t i = 1; i < movedAt.size(); ++i) {
      EXPECT_GE(movedAt[i] - movedAt[i - 1], 0.05 - 1e-9) << "item " << i;
      EXPECT_LE(movedAt[i] - movedAt[i - 1], 0.05 + kFrame + 1e-9) << "item " << i;
    }
    // The player's top items, in order, on the counter's places from the bottom up.
    for (int i = 0; i < c.expectedMoved; ++i) {
      const engine::Ref<engine::GameObject>& item = cw.shelf().items[static_cast<size_t>(i)];
      EXPECT_EQ(item, carried[carried.size() - 1 - static_cast<size_t>(i)]) << "item " << i;
      // The item hangs beside its place under the placement point, not under the place itself,
      // which is why the two local positions can be compared directly.
      EXPECT_EQ(item->transform()->parent(), cw.placement->transform());
      player_test::ExpectNear(item->transform()->localPosition(),
                              cw.places[static_cast<size_t>(i)]->transform()->localPosition(), 1e-4f, "on its place");
    }
    EXPECT_EQ(cw.rackPriority(), c.expectedMoved) << "the registry knows the stock";
    EXPECT_EQ(cw.full->activeSelf(), c.expectedMoved >= c.maxItem) << "full marker";
    // The third row expects 0 right after two rows that end with 1, so the flag must not carry
    // over from one world to the next.
    EXPECT_EQ(GlobalData::DropItemTutorial.get(), c.expectedMoved > 0 ? 1 : 0);
    EXPECT_EQ(cw.w.animator->GetFloat("Carry"), cw.w.pile().items.empty() ? 0.0f : 1.0f) << "carrying follows the pile";
  }
}

// Puts down a single item under different flag settings and compares its scale and its two child
// looks afterwards.
TEST(CounterTest, PlacedItemsTakeTheirOwnSizeAndPlacedLook) {
  struct LookCase {
    const char* label;
    bool decreasedSizeOnPickUp;
    bool changeShapeOnDrop;
    float placedScale;
    // The carried look is expected to be the opposite, so exactly one of the two is active in each
    // row.
    bool placedLookShown;
  };
  const LookCase cases[] = {
      {"an item that shrinks when carried gets its size back", true, false, 1.0f, false},
      {"an item with two looks shows the placed one at its size", false, true, 1.0f, true},
      {"a plain item keeps whatever scale it has", false, false, 0.5f, false},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.label);
    CounterWorld cw({ItemType::Item, 4});
    cw.Load({ItemType::Item});
    engine::GameObject* item = cw.w.pile().items.back().Get();
    auto* pickup = item->GetComponent<PickupItems>();
    // Set after the item is already on the pile, so the pickup ran without these values and only
    // the putting down can react to them.
    pickup->decreasedSizeOnPickUp = c.decreasedSizeOnPickUp;
    pickup->changeShapeOnDrop = c.changeShapeOnDrop;
    engine::GameObject* carriedLook = cw.w.world.CreateObject("Carried", item->transform());
    engine::GameObject* placedLook = cw.w.world.CreateObject("Placed", item->transform());
    // Hidden at first; otherwise the row that expects the placed look would pass even if the
    // counter did nothing.
    placedLook->SetActive(false);
    item->transform()->SetLocalScale(glm::vec3(0.5f));  // as carried; its own size is 1
    cw.EnterZone();
    cw.w.StepSeconds(0.2);
    ASSERT_EQ(cw.counter->ItemCount(), 1);
    player_test::ExpectNear(item->transform()->localScale(), glm::vec3(c.placedScale), 1e-5f, "scale");
    EXPECT_EQ(placedLook->activeSelf(), c.placedLookShown);
    EXPECT_EQ(carriedLook->activeSelf(), !c.placedLookShown);
  }
}

// The first stay is cut short in the middle of the pile, so the second one has to carry on from a
// partly filled counter.
TEST(CounterTest, LeavingTheZoneStopsTheUnloadAndComingBackResumesIt) {
  CounterWorld cw({ItemType::Item, 8});
  cw.Load(std::vector<ItemType>(6, ItemType::Item));
  cw.EnterZone();
  cw.w.StepSeconds(0.11);  // at 0, 0.05 and 0.10 s
  const int taken = cw.counter->ItemCount();
  // Frame timing decides whether the third take still falls inside 0.11 s, so 2 and 3 are both
  // accepted and the real number is kept for the comparison after leaving.
  EXPECT_GE(taken, 2);
  EXPECT_LE(taken, 3);
  cw.LeaveZone();
  cw.w.StepSeconds(0.5);
  EXPECT_EQ(cw.counter->ItemCount(), taken) << "nothing more once the player is gone";
  cw.EnterZone();
  cw.w.StepSeconds(1.0);
  EXPECT_EQ(cw.counter->ItemCount(), 6);
  EXPECT_EQ(cw.w.stack->stackCount, 0);
  // Six items on a counter for eight leave room, so the marker stays hidden.
  EXPECT_FALSE(cw.full->activeSelf());
}

// The fixture hides the spawner and runs one frame in its constructor, so its state right after
// construction shows what the counter's start did. The rows sit on both sides of the limit, step 5
// and step 6, and add a shop for which the step does not matter.
TEST(CounterTest, Shop1WakesItsCustomersOnTheFirstItemBeforeTutorialStep6) {
  struct WakeCase {
    const char* label;
    Helper::Shop shop;
    int step;
    bool wokenOnStart;
  };
  const WakeCase cases[] = {
      {"Shop1 before step 6: not on start", Helper::Shop::Shop1, 5, false},
      {"Shop1 after step 5: on start", Helper::Shop::Shop1, 6, true},
      {"any other shop: on start", Helper::Shop::Shop3, 0, true},
  };
  for (const WakeCase& c : cases) {
    SCOPED_TRACE(c.label);
    CounterSetup setup;
    setup.shop = c.shop;
    setup.tutorialStep = c.step;
    // Restored stock must not count as a first item: in the Shop1 row at step 5 the counter starts
    // with 2 items and the customers still sleep.
    setup.savedCount = 2;
    CounterWorld cw(setup);
    EXPECT_EQ(cw.counter->ItemCount(), 2);
    EXPECT_EQ(cw.spawner->activeSelf(), c.wokenOnStart);
    cw.Load({ItemType::Item});
    cw.EnterZone();
    // Three frames are enough for the one carried item, which brings the count from 2 to 3.
    cw.w.Step(3);
    EXPECT_EQ(cw.counter->ItemCount(), 3);
    EXPECT_TRUE(cw.spawner->activeSelf()) << "the first item put down wakes the shop";
  }
}

TEST(CounterTest, RestoresTheSavedCountOnItsPlaces) {
  struct RestoreCase {
    const char* label;
    int saved;
    int places;
    int expected;
    bool guideShown;
    bool reported;
  };
  // The readable range is 0 to 4 here. A saved 6 becomes 4 and a saved -2 becomes 0, each with a
  // warning; 3 and 0 are taken as they are, without one.
  const RestoreCase cases[] = {
      {"three saved items on places 0, 1, 2", 3, 4, 3, false, false},
      {"nothing saved: the guide stays as the scene has it", 0, 4, 0, true, false},
      {"more saved than places: not a count the counter stores, read as full", 6, 4, 4, false, true},
      {"a negative count: read as none", -2, 4, 0, true, true},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Has to exist before the world is built, because the restore and its warning happen inside
    // the CounterWorld constructor.
    engine::LogCapture log;
    CounterSetup setup;
    setup.maxItem = 4;
    setup.places = c.places;
    setup.savedCount = c.saved;
    CounterWorld cw(setup);
    ASSERT_EQ(cw.counter->ItemCount(), c.expected);
    for (int i = 0; i < c.expected; ++i) {
      engine::GameObject* item = cw.shelf().items[static_cast<size_t>(i)].Get();
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->transform()->parent(), cw.placement->transform());
      player_test::ExpectNear(item->transform()->position(), cw.places[static_cast<size_t>(i)]->transform()->position(),
                              1e-5f, "restored on its place");
    }
    // The pile height must match the restored count, one spacing per item: three items give three
    // times kOffsetY, none gives 0.
    EXPECT_NEAR(cw.shelf().distanceY, player_test::kOffsetY * static_cast<float>(c.expected), 1e-5f);
    // The fixture creates the guide visible, so it is hidden only where at least one item was
    // restored.
    EXPECT_EQ(cw.guide->activeSelf(), c.guideShown);
    EXPECT_EQ(cw.full->activeSelf(), c.expected >= setup.maxItem);
    EXPECT_EQ(log.Count("\"CounterDataCounter1\""), c.reported ? 1u : 0u) << "one warning naming the key";
  }
}

// A box is saved as a count like any good; put back, it is a full, closed box: its four slots
// shown and its animator told "CloseBox". A counter of loose goods leaves the same parts alone.
TEST(CounterTest, RestoredPackagesAreClosedBoxes) {
  for (ItemType kind : {ItemType::ItemPackage, ItemType::Item}) {
    SCOPED_TRACE(Helper::NameOf(kind));
    CounterSetup setup;
    setup.accept = kind;
    setup.savedCount = 2;
    // Dresses the template, not the placed goods: the restored items are copies of it, so each
    // must arrive with its own slots, package and animator.
    setup.dressTemplate = [](engine::ObjectTree& tree, engine::GameObject& box) {
      box.AddComponent<engine::Animator>();
      auto* package = box.AddComponent<PackageItem>();
      for (int slot = 0; slot < PackageItem::kSlots; ++slot) {
        engine::GameObject* content = tree.Create("Slot" + std::to_string(slot), &box);
        // Slots start hidden, so a visible slot on a restored box can only come from the restore.
        content->SetActive(false);
        package->items.push_back(content);
      }
    };
    CounterWorld cw(setup);
    ASSERT_EQ(cw.counter->ItemCount(), 2);
    const bool closed = kind == ItemType::ItemPackage;
    for (const auto& item : cw.shelf().items) {
      auto* package = item->GetComponent<PackageItem>();
      // Loose goods carry a PackageItem here too, which shows that the accepted kind decides about
      // closing, not the presence of the component.
      ASSERT_NE(package, nullptr);
      ASSERT_EQ(package->items.size(), 4u);
      for (const auto& content : package->items) {
        ASSERT_NE(content.Get(), nullptr);
        EXPECT_EQ(content->transform()->parent(), item->transform()) << "the box's own slot, not the template's";
        EXPECT_EQ(content->activeSelf(), closed);
      }
      EXPECT_EQ(item->GetComponent<engine::Animator>()->GetTrigger("CloseBox"), closed);
      EXPECT_EQ(package->isComplete, closed);
    }
  }
}

TEST(CounterTest, PauseResumeAndQuitSaveTheCountThatTheNextRunRestores) {
  // Declared outside the block so that the values outlive the first world, which is gone before
  // the second one is built.
  int savedOnPause = 0;
  int savedOnResume = 0;
  {
    CounterWorld cw({ItemType::Item, 6});
    cw.Load(std::vector<ItemType>(3, ItemType::Item));
    cw.EnterZone();
    cw.w.StepSeconds(0.5);
    ASSERT_EQ(cw.counter->ItemCount(), 3);
    EXPECT_EQ(cw.w.prefs.GetInt("CounterDataCounter1", -1), 3) << "each item is stored as it lands";
    // Without this marker the 3 written when the items landed would still be there, and a pause
    // that saved nothing would go unnoticed.
    cw.w.prefs.SetInt("CounterDataCounter1", -1);  // as if that write had not been kept
    cw.w.world.SetApplicationPaused(true);
    savedOnPause = cw.w.prefs.GetInt("CounterDataCounter1", -1);

    // A sale takes one item while the game is away; resuming saves again.
    engine::GameObject* sold = cw.shelf().items.back().Get();
    // Taken off the shelf before it is destroyed, so the save on resume counts 2 live items.
    cw.shelf().items.pop_back();
    cw.w.world.Destroy(sold);
    cw.w.world.SetApplicationPaused(false);
    savedOnResume = cw.w.prefs.GetInt("CounterDataCounter1", -1);

    // Leaves one item, a number not stored so far, so reading 1 afterwards proves that quitting
    // wrote it.
    cw.shelf().items.pop_back();
    cw.w.world.Quit();
    EXPECT_EQ(cw.w.prefs.GetInt("CounterDataCounter1", -1), 1) << "quitting saves";
  }
  EXPECT_EQ(savedOnPause, 3);
  EXPECT_EQ(savedOnResume, 2);

  CounterSetup next;
  next.maxItem = 6;
  // The new world is given the count through its setup, which writes it to the prefs before the
  // counter wakes.
  next.savedCount = savedOnResume;
  CounterWorld restored(next);
  EXPECT_EQ(restored.counter->ItemCount(), savedOnResume);
}

TEST(CounterTest, UpdateTargetPoisitonLowersTheGuidesButNeverBelowTheBase) {
  CounterWorld cw;
  cw.Load({ItemType::Item, ItemType::Item});
  // The player never enters the zone in this test, so the counter is handed the pile's controller
  // directly.
  cw.counter->stackController = cw.w.stack;
  const glm::vec3 base = cw.w.startPoint->transform()->position();
  // Both guides are measured against this one height, so the end point is expected to move level
  // with the target.
  const float top = cw.w.target->transform()->position().y;
  cw.counter->UpdateTargetPoisiton(0.25f);
  EXPECT_NEAR(cw.w.target->transform()->position().y, top - 0.25f, 1e-5f);
  EXPECT_NEAR(cw.w.endPoint->transform()->position().y, top - 0.25f, 1e-5f);
  EXPECT_NEAR(cw.w.target->transform()->position().x, base.x, 1e-5f);
  EXPECT_NEAR(cw.w.target->transform()->position().z, base.z, 1e-5f);
  // Far more than the height that is left, so a plain subtraction would end below the start point;
  // both guides must stop at base.y.
  cw.counter->UpdateTargetPoisiton(10.0f);
  EXPECT_NEAR(cw.w.target->transform()->position().y, base.y, 1e-5f);
  EXPECT_NEAR(cw.w.endPoint->transform()->position().y, base.y, 1e-5f);
}

}  // namespace
}  // namespace selling_test
