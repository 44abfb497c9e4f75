// A restaurant table: seats handed out in chair order until the table is taken, the meal of
// its customers (goods on the table, five tips an item, the deseat with the heap and the
// chairs turned aside), and the player clearing its garbage from the shop's pool.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/game/selling/TableFixture.h"

namespace table_test {
namespace {

using Helper::ItemType;

// Each pass builds a fresh world, so a table left dirty or full by one chair count cannot affect
// the next. The same table is then followed through filling, refusal, dirt and clearing.
TEST(TableTest, SeatsGoInChairOrderAndATakenTableGivesNoneUntilItIsCleared) {
  for (int chairs : {1, 2, 3}) {
    SCOPED_TRACE(std::to_string(chairs) + " chairs");
    TableWorld tw({chairs});
    std::vector<CustomerMovement*> seated;
    for (int i = 0; i < chairs; ++i) {
      EXPECT_TRUE(tw.table->IsEmpty()) << "chair " << i << ": the table still takes customers";
      CustomerMovement* c = tw.Customer("Guest" + std::to_string(i), 1);
      // The seat lookup gives the table to the customer at the head of this queue, so the guest
      // has to be in it before the call. It is popped straight after, which makes the next guest
      // the head in the next pass.
      tw.spawner->CustomerQueue.push_back(c);
      engine::Transform* seat = tw.tables->ReturnTableDestination();
      tw.spawner->CustomerQueue.pop_front();
      ASSERT_EQ(seat, tw.seats[static_cast<size_t>(i)]->transform());
      EXPECT_EQ(tw.tables->Seat.Get(), seat);
      EXPECT_EQ(c->Table.Get(), tw.table->gameObject()) << "the head of the table line gets the table";
      EXPECT_EQ(c->CurrentChairNumber, i);
      EXPECT_FALSE(tw.table->Chairs[static_cast<size_t>(i)].isEmpty);
      seated.push_back(c);
    }
    EXPECT_FALSE(tw.table->IsEmpty()) << "the last chair taken makes the table taken";
    // The refusal is checked twice, through the group of tables and then on the table itself,
    // because either one can be asked for a seat.
    EXPECT_EQ(tw.tables->ReturnTableDestination(), nullptr);
    EXPECT_EQ(tw.table->AssignTable(), nullptr);

    // Once its customers have gone and the player has cleared it, it seats again from chair 0.
    tw.MakeDirty(1);
    EXPECT_EQ(tw.tables->ReturnTableDestination(), nullptr) << "dirty";
    tw.EnterTable();
    // One unit of garbage takes about 50 ms to clear, so half a second also covers the frames in
    // which the player's entry is noticed.
    tw.w.StepSeconds(0.5);
    ASSERT_TRUE(tw.table->IsEmpty());
    EXPECT_EQ(tw.tables->ReturnTableDestination(), tw.seats[0]->transform());
  }
}

TEST(TableTest, AHiddenTableIsPassedOverForTheNextOne) {
  TableWorld tw({1});
  // The copy is taken while the original is still active; hiding the original afterwards leaves
  // the copy able to seat.
  engine::GameObject* second = tw.w.world.Instantiate(*tw.table->gameObject());
  Table* other = second->GetComponent<Table>();
  ASSERT_NE(other, nullptr);
  // The copy goes behind the original in the list. A seat from the copy therefore shows that the
  // hidden table was passed over, not that the search stopped before reaching it.
  tw.tables->Tables.push_back(other);
  tw.table->gameObject()->SetActive(false);
  engine::Transform* seat = tw.tables->ReturnTableDestination();
  ASSERT_NE(seat, nullptr);
  EXPECT_EQ(seat, other->Chairs[0].Chair->transform());
  EXPECT_TRUE(tw.table->Chairs[0].isEmpty) << "the hidden table kept its chair";
}

// The number of orders is also the number of chairs in the world, so the last guest seated fills
// the table and sets the meal going.
struct MealCase {
  const char* label;
  std::vector<int> orders;  // one customer per chair
};

// With orders 2 and 1 the total is 3 items, hence 15 payments. The items are eaten with gaps of 1
// s (same guest) and 3 s (change of guest), and the heap left behind counts 3 units.
TEST(TableTest, AFullTableEatsAnItemASecondWithFiveTipsAnItemThenLeavesItsGarbage) {
  const MealCase cases[] = {{"one customer, order 2", {2}}, {"two customers, orders 2 and 1", {2, 1}}};
  for (const MealCase& m : cases) {
    SCOPED_TRACE(m.label);
    TableWorld tw({static_cast<int>(m.orders.size())});
    std::vector<CustomerMovement*> guests;
    // These references are gathered before seating, because the goods leave the customers' stacks
    // and are later destroyed. A reference then yields null, where a plain pointer would dangle.
    std::vector<engine::Ref<engine::GameObject>> goods;
    int total = 0;
    for (size_t i = 0; i < m.orders.size(); ++i) {
      guests.push_back(tw.Customer("Guest" + std::to_string(i), m.orders[i]));
      for (const auto& good : guests.back()->Data[0].items) goods.push_back(good);
      total += m.orders[i];
    }

    // Seated one after the other; each one's goods come out onto the table 0.1 s apart.
    for (size_t i = 0; i < guests.size(); ++i) {
      tw.Seat(*guests[i]);
      EXPECT_EQ(guests[i]->CurrentState, Helper::AIState::Eating);
      // No time is played after the last guest sits down, so that the clock read below marks the
      // start of the meal.
      if (i + 1 < guests.size()) {
        tw.w.StepSeconds(1.0);
        EXPECT_FALSE(tw.table->CustomerOnTableRoutine) << "the meal waits for every chair";
        EXPECT_EQ(tw.payments(), 0);
      }
    }
    EXPECT_EQ(tw.table->MaximumGarbage, total) << "each seated customer adds its order";
    const double seatedAt = tw.now();
    // The wait covers just the last guest's goods: earlier guests had a full second each in the
    // loop above. For orders 2 and 1 it is 0.1 * 1 + 0.05 = 0.15 s.
    tw.w.StepSeconds(0.1 * m.orders.back() + 0.05);
    // Held by reference, so the checks after the meal look at the same stack once it has been
    // eaten empty.
    Helper::StackData& surface = tw.table->TableItemsStack[0];
    ASSERT_EQ(surface.items.size(), static_cast<size_t>(total)) << "every good is on the table";
    for (const auto& good : surface.items) {
      ASSERT_NE(good.Get(), nullptr);
      EXPECT_TRUE(good->activeSelf()) << "shown on the table";
      EXPECT_EQ(good->transform()->parent(), tw.top->transform());
    }
    for (CustomerMovement* c : guests) EXPECT_TRUE(c->Data[0].items.empty());
    EXPECT_TRUE(tw.table->CustomerOnTableRoutine);
    EXPECT_TRUE(guests[0]->HappyEmoji->activeSelf()) << "the first one eats";

    // Payments: five a second once each customer has waited its first second.
    std::vector<double> tippedAt;
    int seen = 0;
    // The loop ends with the meal or after 30 s, and the assertion below tells the two apart.
    while (tw.table->CustomerOnTableRoutine && tw.now() - seatedAt < 30.0) {
      tw.w.Step();
      // Several payments can arrive in one frame. Each gets its own entry with that frame's time,
      // so five tips for one item become five equal numbers.
      for (; seen < tw.payments(); ++seen) tippedAt.push_back(tw.now());
    }
    ASSERT_FALSE(tw.table->CustomerOnTableRoutine) << "the meal ended";
    // This has to stop the test on a mismatch, because the loops below index the times in groups
    // of five and would run past the end of a shorter list.
    ASSERT_EQ(tw.payments(), Table::kTipsPerItem * total);
    EXPECT_EQ(tw.tips->totalCash, Table::kTipsPerItem * total * CashGenerator::kPaymentValue);
    for (size_t i = 0; i < tippedAt.size(); i += Table::kTipsPerItem)
      EXPECT_EQ(tippedAt[i], tippedAt[i + Table::kTipsPerItem - 1]) << "an item's five tips land together";
    // Within one customer's meal items come a second apart; the next customer starts 2 s on.
    for (size_t item = 1; item < static_cast<size_t>(total); ++item) {
      const double gap = tippedAt[item * Table::kTipsPerItem] - tippedAt[(item - 1) * Table::kTipsPerItem];
      EXPECT_TRUE(std::abs(gap - 1.0) < 0.02 || std::abs(gap - 3.0) < 0.02) << "item " << item << " gap " << gap;
    }
    for (const auto& good : goods) EXPECT_EQ(good.Get(), nullptr) << "eaten goods are gone";
    EXPECT_TRUE(surface.items.empty());
    // The height is a float, so it is compared with a small tolerance and not with exact zero.
    EXPECT_NEAR(surface.distanceY, 0.0f, 1e-5f);

    // Deseated: out through their own shop's door, the heap on the table, chairs turned aside.
    for (CustomerMovement* c : guests) {
      EXPECT_EQ(c->Goal.Get(), tw.spawner->SpawnPoint.Get());
      EXPECT_EQ(c->CustomerCurrentStep, Helper::CurrentStep::OnExit);
      EXPECT_EQ(c->CurrentState, Helper::AIState::Running);
      EXPECT_EQ(c->Table.Get(), nullptr);
      EXPECT_EQ(c->OrderAmount, 0);
      EXPECT_FALSE(c->HappyEmoji->activeSelf());
    }
    EXPECT_TRUE(tw.table->Customers.empty());
    ASSERT_NE(tw.table->Garbage.Get(), nullptr);
    EXPECT_EQ(tw.table->Garbage->transform()->parent(), tw.top->transform());
    EXPECT_EQ(tw.table->MaximumGarbage, total);
    EXPECT_FALSE(tw.table->IsEmpty());
    // The flag is read at the end of the meal, 0.6 s later and 1.1 s later, which brackets the 1 s
    // delay from both sides.
    EXPECT_FALSE(tw.table->NeedCleaner);
    tw.w.StepSeconds(0.6);
    // Chair i is turned by the aside angle times i + 1. Adding 360 and taking the remainder brings
    // a negative turn into the range 0 to 360: a turn of -30 would read as 330.
    for (size_t i = 0; i < tw.seats.size(); ++i)
      EXPECT_NEAR(tw.Yaw(i), std::fmod(kAsideYaw * static_cast<float>(i + 1) + 360.0f, 360.0f), 0.5f) << "chair " << i;
    EXPECT_FALSE(tw.table->NeedCleaner);
    tw.w.StepSeconds(0.5);
    EXPECT_TRUE(tw.table->NeedCleaner) << "a worker may be sent 1 s after the deseat";
  }
}

TEST(TableTest, ThePlayerClearsADeseatedTableAUnitEvery50msAndFreesIt) {
  TableWorld tw({2, 12});
  // A copy of the pool in its original order, needed because clearing takes units off the pool
  // itself.
  const std::vector<engine::Ref<engine::GameObject>> units = tw.pool();
  tw.MakeDirty(3);
  ASSERT_TRUE(tw.table->NeedCleaner);
  // The capture begins after the table was made dirty, so the count below belongs to this
  // clearing.
  engine::LogCapture log;
  tw.EnterTable();
  std::vector<double> takenAt;
  const double start = tw.now();
  // Three units need roughly 0.15 s. Playing a whole second would also reveal a fourth unit being
  // taken.
  while (tw.now() - start < 1.0) {
    tw.w.Step();
    while (static_cast<int>(takenAt.size()) < tw.w.stack->stackCount) takenAt.push_back(tw.now());
  }
  ASSERT_EQ(takenAt.size(), 3u);
  for (size_t i = 1; i < takenAt.size(); ++i) EXPECT_NEAR(takenAt[i] - takenAt[i - 1], 0.05, kFrame + 1e-6);
  EXPECT_EQ(log.Count("Starting Garbage Courentine"), 1u) << "once, for the one clearing";
  // The units are the pool's top three, now on the player's pile.
  ASSERT_EQ(tw.w.pile().items.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // With 12 units in the pool, the pile's items 0, 1 and 2 must be the pool's units 11, 10 and
    // 9.
    EXPECT_EQ(tw.w.pile().items[i], units[units.size() - 1 - i]) << "unit " << i;
    EXPECT_TRUE(tw.w.pile().items[i]->activeSelf());
  }
  EXPECT_EQ(tw.tables->PoolCount(), 9);
  EXPECT_EQ(tw.table->MaximumGarbage, 0);
  EXPECT_EQ(tw.table->Garbage.Get(), nullptr) << "the heap is gone";
  EXPECT_TRUE(tw.table->IsEmpty());
  for (const Helper::Chairs& chair : tw.table->Chairs) EXPECT_TRUE(chair.isEmpty);
  EXPECT_FALSE(tw.table->NeedCleaner);
  EXPECT_FLOAT_EQ(tw.table->Percentage, 0.75f);
  for (size_t i = 0; i < tw.seats.size(); ++i)
    EXPECT_NEAR(tw.Yaw(i), kSeatYaw, 0.5f) << "chair " << i << " turned back";
  EXPECT_EQ(tw.w.prefs.GetInt("CollectGarbageTutorial", 0), 1);
}

// The expected number is out of the three units that each case leaves on the table; what stays
// there and what the pool still holds are both worked out from it.
struct ClearCase {
  const char* label;
  std::vector<ItemType> carried;  // bottom first
  bool walksOffAfterOne;
  int expectedTaken;
};

TEST(TableTest, ClearingNeedsAFreeHandOrGarbageOnTopAndTheCollectorInTheZone) {
  const ClearCase cases[] = {
      {"goods on top: nothing", {ItemType::Item}, false, 0},
      {"garbage on top of goods: all of it", {ItemType::Item, ItemType::Garbage}, false, 3},
      {"walking off after the first unit: the rest stays", {}, true, 1},
  };
  for (const ClearCase& c : cases) {
    SCOPED_TRACE(c.label);
    TableWorld tw;
    tw.Load(c.carried);
    // The goods loaded beforehand count too, so the units taken are measured as a difference: with
    // garbage on top of goods the pile goes from 2 to 5.
    const int before = tw.w.stack->stackCount;
    tw.MakeDirty(3);
    tw.EnterTable();
    if (c.walksOffAfterOne) {
      ASSERT_TRUE(tw.w.world.time().time < 100.0);
      // Stops in the frame where the first unit arrives, so the player is gone before the next
      // unit is due 50 ms later. The 60 frames bound the wait if nothing is taken.
      for (int i = 0; i < 60 && tw.w.stack->stackCount == before; ++i) tw.w.Step();
      tw.WalkAway();
    }
    // Long enough for the remaining units to follow if the clearing went on without the player.
    tw.w.StepSeconds(1.0);
    EXPECT_EQ(tw.w.stack->stackCount - before, c.expectedTaken);
    EXPECT_EQ(tw.table->MaximumGarbage, 3 - c.expectedTaken);
    const bool clean = c.expectedTaken == 3;
    EXPECT_EQ(tw.table->IsEmpty(), clean);
    EXPECT_EQ(tw.table->Garbage.Get() == nullptr, clean);
    EXPECT_EQ(tw.tables->PoolCount(), 12 - c.expectedTaken);
  }
}

TEST(TableTest, ThePlayerTakesNothingFromATableWhoseCustomersAreStillEating) {
  TableWorld tw({2});
  CustomerMovement* a = tw.Customer("GuestA", 2);
  CustomerMovement* b = tw.Customer("GuestB", 2);
  // The player steps in before anyone is seated and stays, so the later clearing has to begin
  // without a new entry into the zone.
  tw.EnterTable();
  tw.Seat(*a);
  tw.Seat(*b);
  // Going by the meal's timing, the four items are eaten at about 1, 2, 5 and 6 s, so at 2 s the
  // table is in the middle of the meal.
  tw.w.StepSeconds(2.0);
  ASSERT_TRUE(tw.table->CustomerOnTableRoutine);
  EXPECT_EQ(tw.w.stack->stackCount, 0) << "their goods are not garbage yet";
  // The orders 2 + 2 are counted as garbage from the moment of seating. A count above zero is
  // therefore not enough to let the player start clearing.
  EXPECT_EQ(tw.table->MaximumGarbage, 4);
  EXPECT_FALSE(tw.table->IsEmpty()) << "and their chairs are not free";
  EXPECT_EQ(tw.tables->PoolCount(), 12);
  // Standing there all through the meal, the player clears the table as soon as they leave.
  for (int i = 0; i < 60 * 15 && !tw.table->Garbage; ++i) tw.w.Step();
  ASSERT_NE(tw.table->Garbage.Get(), nullptr);
  // Four units at 50 ms each need about 0.2 s.
  tw.w.StepSeconds(0.5);
  EXPECT_EQ(tw.w.stack->stackCount, 4);
  EXPECT_TRUE(tw.table->IsEmpty());
}

TEST(TableTest, AnEmptyPoolLeavesTheTableDirtyAndSaysSoOnce) {
  TableWorld tw({2, 2});
  tw.MakeDirty(3);
  engine::LogCapture log;
  tw.EnterTable();
  // A second spans some twenty clearing intervals, so a message repeated at each attempt would
  // show up in the counts below.
  tw.w.StepSeconds(1.0);
  EXPECT_EQ(tw.w.stack->stackCount, 2);
  EXPECT_EQ(tw.table->MaximumGarbage, 1);
  EXPECT_FALSE(tw.table->IsEmpty());
  EXPECT_NE(tw.table->Garbage.Get(), nullptr);
  EXPECT_EQ(log.Count("Starting Garbage Courentine"), 1u);
  EXPECT_EQ(log.Count("the garbage pool of Tables is empty; 1 units stay on the table"), 1u);
}

}  // namespace
}  // namespace table_test
