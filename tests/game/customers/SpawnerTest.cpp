// The shop's customer spawner: the cap and the straight-in count, the pace of creation, the
// reserve and its reuse, repeat buyers, and the order sizes customers place.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "game/core/CompulsoryActivation.h"
#include "game/selling/ItemImageLookAt.h"
#include "tests/game/customers/CustomerFixture.h"

namespace customers_test {
namespace {

// Steps one frame at a time and notes the time whenever the customer list grows, so creation times
// are known to a frame. Closed racks give a straight-in count of 0, which is why all four
// customers land in the reserve.
TEST(SpawnerTest, WithNoActiveRackFourHiddenCustomersAreCreatedTwoSecondsApart) {
  Shop shop;
  ShopLayout layout;
  layout.racks = {{"Item", false, 3}, {"Item2", false, 3}};
  layout.perRack = 3;
  shop.Load(layout);

  std::vector<double> createdAt;
  size_t seen = 0;
  // The fourth customer appears at about 0.1 + 3 * 2 = 6.1 s, so stepping for 15 s leaves almost
  // nine seconds in which a fifth would show up.
  for (int frame = 0; frame < 15 * 60; ++frame) {
    shop.Step(1);
    // One entry is recorded per change in size, not per customer. Two customers created in the
    // same frame would leave createdAt one short and fail the size check below.
    if (shop.spawner->AIList.size() != seen) {
      seen = shop.spawner->AIList.size();
      createdAt.push_back(shop.Now());
    }
  }
  EXPECT_EQ(shop.spawner->MaxCounter, 4);
  EXPECT_EQ(shop.spawner->backUpCustomersCounter, 0);
  ASSERT_EQ(createdAt.size(), 4u) << "the cap is 4 and the routine ends there";
  EXPECT_NEAR(createdAt[0], 0.1 + 1.0 / 60.0, 2.0 / 60.0) << "the first cycle runs 0.1 s after start";
  // Creation is only seen at the end of a frame, so a gap can measure up to a frame off the
  // nominal 2 s; the tolerance is one and a half frames.
  for (size_t i = 1; i < createdAt.size(); ++i) EXPECT_NEAR(createdAt[i] - createdAt[i - 1], 2.0, 1.5 / 60.0);
  EXPECT_FALSE(shop.spawner->instantiateRunning);

  ASSERT_EQ(shop.spawner->BackupCustomerQueue.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    CustomerMovement* c = shop.Created(i);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->gameObject()->name(), "Customer: " + std::to_string(i + 1));
    EXPECT_FALSE(c->gameObject()->activeSelf()) << "created into the reserve";
    // The reserve keeps creation order. Reuse takes from the front, so the customer created first
    // is also the first sent in.
    EXPECT_EQ(shop.spawner->BackupCustomerQueue[i].Get(), c);
    EXPECT_EQ(c->transform()->parent(), shop.spawner->SpawnPoint.Get());
  }
  EXPECT_EQ(shop.spawner->counter, 0) << "nobody walks in";
  EXPECT_TRUE(shop.PointOf(0)->CustomerQueue.empty());
  EXPECT_TRUE(shop.PointOf(1)->CustomerQueue.empty());
}

// The expected values fit cap = 4 + 2 * n, where n is the shop default if it is not zero and
// otherwise active racks times perRack. Two racks of three give 4 + 2 * 6 = 16; a default of 5
// gives 4 + 2 * 5 = 14. The straight-in count ignores the default and stays racks times perRack.
TEST(SpawnerTest, CapFollowsActiveRacksUnlessAShopDefaultIsSet) {
  struct Case {
    int activeRacks;
    int perRack;
    int defaultMax;
    int cap;
    int straightIn;
  };
  const Case cases[] = {
      {0, 3, 0, 4, 0}, {2, 3, 0, 16, 6}, {2, 3, 5, 14, 6}, {0, 3, 5, 14, 0}, {3, 1, 0, 10, 3},
  };
  // The cases share one shop and no frames are stepped between them. Straight-in counts of 0, 6,
  // 6, 0 and 3 in turn show that the call works the numbers out afresh and does not add to the
  // previous result.
  Shop shop;
  ShopLayout layout;
  layout.racks = {{"Item", false, 3}, {"Item2", false, 3}, {"Item", false, 3}};
  shop.Load(layout);
  for (const Case& c : cases) {
    for (int r = 0; r < 3; ++r) shop.Rack(r).isActive = r < c.activeRacks;
    shop.spawner->MaxCustomerAgainstRack = c.perRack;
    shop.spawner->defaultMaxValOfCustomerInShop = c.defaultMax;
    // This call also refreshes MaxCounter and backUpCustomersCounter, so it has to come before the
    // two checks that read them.
    EXPECT_EQ(shop.spawner->MaxCustomerToSpawn(), c.cap) << c.activeRacks << " racks, default " << c.defaultMax;
    EXPECT_EQ(shop.spawner->MaxCounter, c.cap);
    EXPECT_EQ(shop.spawner->backUpCustomersCounter, c.straightIn);
  }
}

TEST(SpawnerTest, ShopDefaultOfFiveCreatesFourteenOfWhichTheRacksTakeTheirShare) {
  // A fixed seed makes the template draws repeatable, which the check that both customer kinds
  // occur among the 14 relies on.
  Shop shop(11);
  ShopLayout layout;
  layout.racks = {{"Item", true, 3}, {"Item2", false, 3}};
  layout.perRack = 2;
  layout.defaultMax = 5;
  layout.wanted2 = "Item";  // every draw finds the one open rack
  shop.Load(layout);
  // At one customer per 2 s the fourteenth is created at about 0.1 + 13 * 2 = 26.1 s. The
  // remaining six seconds would reveal a fifteenth.
  shop.StepSeconds(32.0);

  EXPECT_EQ(shop.spawner->MaxCounter, 14);
  ASSERT_EQ(shop.spawner->AIList.size(), 14u);
  EXPECT_EQ(shop.spawner->counter, 2) << "two walk in: one active rack, two per rack";
  EXPECT_EQ(shop.spawner->BackupCustomerQueue.size(), 12u);
  EXPECT_EQ(shop.PointOf(0)->CustomerQueue.size(), 2u);
  std::set<Helper::CustomerType> kinds;
  for (size_t i = 0; i < shop.spawner->AIList.size(); ++i) {
    CustomerMovement* c = shop.Created(i);
    EXPECT_EQ(c->gameObject()->name(), "Customer: " + std::to_string(i + 1));
    kinds.insert(c->CustomerType);
  }
  EXPECT_EQ(kinds, (std::set<Helper::CustomerType>{Helper::CustomerType::Normal, Helper::CustomerType::Vip}))
      << "both templates are drawn, and nothing else";
}

// Checks that the records of one visit agree with each other: the customer's rack, slot and goal,
// the rack's occupied flag and tally, the sale point's queue, and what the order bubble shows.
TEST(SpawnerTest, CustomersSentInWalkToAFreeSlotOfTheKindTheyWantAndOrder) {
  Shop shop(3);
  ShopLayout layout;
  layout.racks = {{"Item", true, 3}, {"Item2", true, 3}};
  layout.perRack = 2;
  shop.Load(layout);
  // Two racks at two customers each let four walk straight in, the last of them created at about
  // 6.1 s. Running to 20 s gives that one time to reach its slot before OnCounter is expected.
  shop.StepSeconds(20.0);

  ASSERT_GE(shop.spawner->AIList.size(), 6u);
  int walkedIn = 0;
  std::set<int> ids;
  for (const auto& ref : shop.spawner->AIList) {
    CustomerMovement* c = ref.Get();
    // Customers in the reserve are inactive and hold no slot, so the checks below apply only to
    // those sent in.
    if (!c->gameObject()->activeSelf()) continue;
    ++walkedIn;
    ids.insert(c->CustomerID);
    Helper::ItemRack& rack = shop.Rack(c->RackID);
    EXPECT_EQ(rack.itemType, c->purchasing);
    // RackPositionIndex points into the slotPoints of the rack named by RackID; the two must
    // change together or the customer walks to another rack's slot.
    EXPECT_EQ(c->Goal.Get(), rack.slotPoints[static_cast<size_t>(c->RackPositionIndex)].slotTransform.Get());
    EXPECT_TRUE(rack.slotPoints[static_cast<size_t>(c->RackPositionIndex)].isSlotOccupied);
    EXPECT_EQ(c->CustomerCurrentStep, Helper::CurrentStep::OnCounter) << c->gameObject()->name() << " reached its slot";
    EXPECT_LE(Flat(c->transform()->position(), c->Goal->position()), CustomerMovement::kReachDistance);
    EXPECT_EQ(c->customerManager.Get(), shop.spawner);
    EXPECT_TRUE(c->BubbleRoot()->activeSelf());
    EXPECT_EQ(c->OrderText->text, std::to_string(c->initialOrderAmount));
    // The bubble shows the wanted kind's icon and the bags take its material.
    const bool item = c->purchasing == Helper::ItemType::Item;
    auto* look = c->BubbleRoot()->GetComponent<ItemImageLookAt>();
    EXPECT_EQ(look->IconSprite->sprite, item ? "RoundedSquare" : "Circle");
    for (const auto& bag : c->ShoppingBag)
      EXPECT_EQ(bag->transform()->GetChild(0)->GetChild(0)->gameObject()->GetComponent<engine::MeshRenderer>()->material,
                item ? "Wood" : "Gold");
    const auto& queue = shop.PointOf(c->RackID)->CustomerQueue;
    EXPECT_NE(std::find(queue.begin(), queue.end(), engine::Ref<CustomerMovement>(c)), queue.end());
    EXPECT_GE(c->activeTimeinShop, 0.0f);
    EXPECT_LE(c->activeTimeinShop, 60.0f);
  }
  EXPECT_EQ(walkedIn, 4);
  EXPECT_EQ(shop.spawner->counter, 4);
  EXPECT_EQ(ids, (std::set<int>{0, 1, 2, 3})) << "CustomerID is the count sent in before it";
  // Only the sum is fixed. Which rack a customer picks depends on the kind it draws, so with three
  // slots per rack the split may be 2 and 2 or 1 and 3.
  EXPECT_EQ(shop.Rack(0).currentActiveCustomer + shop.Rack(1).currentActiveCustomer, 4);
}

TEST(SpawnerTest, OrdersGrowOnceTheFirstShopHasHiredAWorker) {
  // Before the first worker of the first shop: Normal orders 1, Vip orders 2. After it, the
  // bound is 5: Normal 1 to 4, Vip 2 to 4. Another shop's worker changes nothing.
  struct Case {
    const char* name;
    const char* hiredKey;  // the workers hired, as the worker manager stores them
    int maxItem;
  };
  const Case cases[] = {
      {"no worker", nullptr, 2},
      {"a worker of the second shop", "WorkersUnlocked1", 2},
      {"the first shop's first worker", "WorkersUnlocked0", 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Shop shop(5);
    // The key is stored before Load, so the hired worker is already on record when the shop
    // starts. A null key stores nothing and gives the baseline case.
    if (k.hiredKey) shop.prefs.SetInt(k.hiredKey, 1);
    ShopLayout layout;
    layout.perRack = 2;
    layout.defaultMax = 5;
    layout.wanted2 = "Item";
    shop.Load(layout);
    // The fourteenth customer is created at about 26.1 s, which leaves nearly eight seconds for
    // its order.
    shop.StepSeconds(34.0);  // every one of the 14 has placed its order, hidden or not

    ASSERT_EQ(shop.spawner->AIList.size(), 14u);
    int normal = 0, vip = 0, aboveTheSmallOrder = 0;
    for (const auto& ref : shop.spawner->AIList) {
      CustomerMovement* c = ref.Get();
      const bool isVip = c->CustomerType == Helper::CustomerType::Vip;
      (isVip ? vip : normal) += 1;
      const int smallest = isVip ? 2 : 1;
      // maxItem is an exclusive bound, but a kind's smallest order wins over it. With a bound of 2
      // a Vip gets max(2, 1) = 2 and a Normal max(1, 1) = 1; with 5 both may reach 4.
      const int largest = std::max(smallest, k.maxItem - 1);
      EXPECT_GE(c->OrderAmount, smallest) << c->gameObject()->name();
      EXPECT_LE(c->OrderAmount, largest) << c->gameObject()->name();
      if (c->OrderAmount > smallest) ++aboveTheSmallOrder;
      EXPECT_EQ(c->initialOrderAmount, c->OrderAmount);
      EXPECT_EQ(c->TempOrderAmount, c->OrderAmount);
    }
    // Both kinds must turn up, otherwise the range checks above would pass without having tested
    // one of them.
    EXPECT_GT(normal, 0);
    EXPECT_GT(vip, 0);
    // With a bound of 2 the smallest and largest orders coincide for both kinds, so nothing can
    // exceed the small order. With 5 at least one must, or the larger bound had no effect.
    if (k.maxItem == 2)
      EXPECT_EQ(aboveTheSmallOrder, 0);
    else
      EXPECT_GT(aboveTheSmallOrder, 0) << "14 orders drawn from the larger range";
    EXPECT_EQ(shop.spawner->MaxItemToShop, k.maxItem);
  }
}

TEST(SpawnerTest, DelayedReuseSendsTheReserveHeadInOneToTwoPointOneSecondsLater) {
  // The wait is drawn at random, so several seeds try different points of its range.
  for (uint64_t seed : {2u, 9u, 40u}) {
    SCOPED_TRACE(seed);
    Shop shop(seed);
    ShopLayout layout;
    layout.perRack = 1;  // one of the rack's three slots is taken, two stay free
    layout.wanted2 = "Item";
    shop.Load(layout);
    // One rack with one customer per rack gives a cap of 4 + 2 * 1 = 6, reached at about 10.1 s.
    // One customer walks in and five stay in reserve.
    shop.StepSeconds(12.0);
    ASSERT_EQ(shop.spawner->AIList.size(), 6u);
    ASSERT_EQ(shop.spawner->BackupCustomerQueue.size(), 5u);
    // Kept before the call because reuse takes this customer off the queue, after which front()
    // would be another one.
    CustomerMovement* next = shop.spawner->BackupCustomerQueue.front().Get();

    const double asked = shop.Now();
    shop.spawner->DelayReUse(nullptr);
    ASSERT_TRUE(shop.StepUntil([&] { return next->gameObject()->activeSelf(); }, 3.0));
    const double waited = shop.Now() - asked;
    EXPECT_GE(waited, 1.0 - 1e-6);
    // StepUntil sees the customer only at frame ends, so a wait of the full 2.1 s may read
    // slightly longer.
    EXPECT_LE(waited, 2.1 + 1.5 / 60.0);

    EXPECT_EQ(shop.spawner->BackupCustomerQueue.size(), 4u) << "taken from the front of the reserve";
    EXPECT_EQ(shop.spawner->counter, 2);
    EXPECT_EQ(next->CustomerCurrentStep, Helper::CurrentStep::OnEnter);
    EXPECT_FALSE(next->OnBillCounter);
    EXPECT_EQ(next->Goal.Get(), shop.Rack(next->RackID).slotPoints[static_cast<size_t>(next->RackPositionIndex)].slotTransform.Get());
    EXPECT_EQ(shop.PointOf(0)->CustomerQueue.back().Get(), next);
    // It walks to the slot and orders like a new customer.
    ASSERT_TRUE(shop.StepUntil([&] { return next->CustomerCurrentStep == Helper::CurrentStep::OnCounter; }, 10.0));
    EXPECT_TRUE(next->updatingTheCustomer);
  }
}

TEST(SpawnerTest, ReuseWithAnEmptyReserveDoesNothingAndWithNoSlotTriesAgainLater) {
  Shop shop;
  ShopLayout layout;
  layout.racks = {{"Item", true, 1}};
  layout.perRack = 1;
  layout.wanted2 = "Item";
  shop.Load(layout);
  // The first customer arrives at about 0.1 s and the second not until 2.1 s, so at half a second
  // the only slot is taken and the reserve is still empty.
  shop.StepSeconds(0.5);
  ASSERT_EQ(shop.spawner->AIList.size(), 1u);
  ASSERT_TRUE(shop.spawner->BackupCustomerQueue.empty());

  // Both counts are compared with no frame stepped in between, so the spawner's own creation
  // routine cannot disturb them.
  const size_t routines = shop.world.routines().RunningCount();
  const size_t objects = shop.world.objectCount();
  shop.spawner->ReuseAI(nullptr);
  EXPECT_EQ(shop.spawner->counter, 1);
  EXPECT_EQ(shop.Rack(0).currentActiveCustomer, 1);
  EXPECT_EQ(shop.world.routines().RunningCount(), routines) << "no retry is started";
  EXPECT_EQ(shop.world.objectCount(), objects);

  // The reserve fills; its first customer finds the only slot taken and keeps trying.
  shop.StepSeconds(10.0);
  ASSERT_EQ(shop.spawner->BackupCustomerQueue.size(), 5u);
  CustomerMovement* waiting = shop.spawner->BackupCustomerQueue.front().Get();
  // ReuseAI tries at once, without the wait of DelayReUse. The customer leaves the reserve before
  // a slot is found, so from here on only the retry can bring it into the shop.
  shop.spawner->ReuseAI(nullptr);
  shop.StepSeconds(6.0);
  EXPECT_FALSE(waiting->gameObject()->activeSelf());
  EXPECT_EQ(shop.spawner->BackupCustomerQueue.size(), 4u) << "the retrying customer is outside the reserve";
  // The slot comes free: the next retry takes it.
  CustomerMovement* first = shop.Created(0);
  // This gives up the slot but does not send the customer out, so the count inside later becomes 2
  // although the rack has one slot.
  first->FreeSlot();
  ASSERT_TRUE(shop.StepUntil([&] { return waiting->gameObject()->activeSelf(); }, 2.2));
  EXPECT_EQ(waiting->RackPositionIndex, 0);
  EXPECT_EQ(shop.spawner->counter, 2);
}

// Puts a customer at a shelf, overwrites what it bought and calls PurchaseAgain directly. The
// third case has a kind that neither rack sells and ends at the Item rack.
TEST(SpawnerTest, ARepeatBuyerIsSentToARackOfTheOtherKind) {
  struct Case {
    Helper::ItemType bought;
    Helper::ItemType sentTo;
  };
  const Case cases[] = {
      {Helper::ItemType::Item, Helper::ItemType::Item2},
      {Helper::ItemType::Item2, Helper::ItemType::Item},
      {Helper::ItemType::Item3, Helper::ItemType::Item},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.bought));
    Shop shop;
    ShopLayout layout;
    layout.racks = {{"Item", true, 3}, {"Item2", true, 3}};
    layout.perRack = 1;
    shop.Load(layout);
    shop.StepSeconds(6.0);
    CustomerMovement* c = shop.Created(0);
    ASSERT_EQ(c->CustomerCurrentStep, Helper::CurrentStep::OnCounter);
    const int oldRack = c->RackID;
    const int oldSlot = c->RackPositionIndex;
    const int oldActive = shop.Rack(oldRack).currentActiveCustomer;
    // PurchaseAgain queues the customer at its new rack's sale point. Left in the old queue as
    // well, it would be waiting in two places. It is at the front because it was the first one
    // sent in.
    shop.PointOf(oldRack)->CustomerQueue.pop_front();  // the sale point lets it go first
    // Overwriting the kind means it need not match the rack the customer stands at. A customer at
    // the Item rack marked as having bought Item2 is sent to Item, which is the same rack.
    c->purchasing = k.bought;
    c->multiPurchase = true;
    const int counterBefore = shop.spawner->counter;

    shop.spawner->PurchaseAgain(c);
    EXPECT_FALSE(c->multiPurchase);
    EXPECT_EQ(shop.Rack(c->RackID).itemType, k.sentTo);
    EXPECT_EQ(c->purchasing, k.bought) << "it keeps the kind it bought first";
    EXPECT_EQ(c->CustomerCurrentStep, Helper::CurrentStep::OnEnter);
    EXPECT_EQ(c->Goal.Get(), shop.Rack(c->RackID).slotPoints[static_cast<size_t>(c->RackPositionIndex)].slotTransform.Get());
    EXPECT_EQ(shop.spawner->counter, counterBefore) << "still the visit it was counted for";
    // When the target is the rack it already stood at, it may take a slot there again and the
    // tally need not drop, so release is checked only after a real change of rack.
    if (c->RackID != oldRack) {
      EXPECT_FALSE(shop.Rack(oldRack).slotPoints[static_cast<size_t>(oldSlot)].isSlotOccupied);
      EXPECT_EQ(shop.Rack(oldRack).currentActiveCustomer, oldActive - 1);
    }
    EXPECT_EQ(shop.PointOf(c->RackID)->CustomerQueue.back().Get(), c);
    ASSERT_TRUE(shop.StepUntil([&] { return c->CustomerCurrentStep == Helper::CurrentStep::OnCounter; }, 10.0));
    EXPECT_LE(Flat(c->transform()->position(), c->Goal->position()), CustomerMovement::kReachDistance);
  }
}

// The single open rack sells Item, the kind already bought, so the search for the other kind
// fails. The customer then joins the queue at the till and keeps its rack number.
TEST(SpawnerTest, ARepeatBuyerWithNoSlotOfTheOtherKindGoesToPay) {
  engine::LogCapture log;
  Shop shop;
  ShopLayout layout;
  layout.racks = {{"Item", true, 3}, {"Item2", false, 3}};
  layout.perRack = 1;
  layout.wanted2 = "Item";
  shop.Load(layout);
  shop.StepSeconds(6.0);
  CustomerMovement* c = shop.Created(0);
  c->multiPurchase = true;
  const int rack = c->RackID;
  const int counterBefore = shop.spawner->counter;

  shop.spawner->PurchaseAgain(c);
  EXPECT_TRUE(log.Contains("No position available for this customer"));
  // The flag is cleared when no slot is found too, just as after a successful move, so the
  // customer does not remain marked for another purchase.
  EXPECT_FALSE(c->multiPurchase);
  ASSERT_EQ(shop.spawner->CustomerQueueOnCounter.size(), 1u);
  EXPECT_EQ(shop.spawner->GetPeekCustomerOnCounter(), c);
  EXPECT_EQ(c->RackID, rack);
  EXPECT_EQ(shop.spawner->counter, counterBefore);
}

TEST(SpawnerTest, ARackPurchaseRaisesTheCapAndSpawnsAgainWithOneRoutine) {
  Shop shop;
  ShopLayout layout;
  layout.racks = {{"Item", true, 3}, {"Item", false, 3}};
  layout.perRack = 1;
  layout.wanted2 = "Item";
  shop.Load(layout);
  // With one rack active the cap is 6, reached at about 10.1 s. By 13 s the creation routine has
  // ended, so the refresh below has to start a new one.
  shop.StepSeconds(13.0);
  ASSERT_EQ(shop.spawner->AIList.size(), 6u);
  ASSERT_FALSE(shop.spawner->instantiateRunning);
  CompulsoryActivation* activation = shop.world.Find("Managers")->GetComponent<CompulsoryActivation>();

  shop.Rack(1).isActive = true;
  activation->RefreshStoreManager();
  // Two active racks at one customer each raise the cap to 4 + 2 * 2 = 8.
  EXPECT_EQ(shop.spawner->MaxCounter, 8);
  EXPECT_TRUE(shop.spawner->instantiateRunning);
  EXPECT_EQ(shop.spawner->AIList.size(), 7u) << "the new routine's first cycle runs at once";
  // A second refresh while it runs starts nothing more: still one customer per 2 s.
  shop.Step(30);
  activation->RefreshStoreManager();
  // StartInstantiateAI reports false while a routine is running. A second routine would create
  // customers at twice the pace.
  EXPECT_FALSE(shop.spawner->StartInstantiateAI());
  EXPECT_EQ(shop.spawner->AIList.size(), 7u);
  // 0.5 s plus 1.4 s puts the clock 1.9 s after the seventh customer, just short of the next
  // cycle. The further 0.2 s crosses the 2 s mark and brings the eighth.
  shop.StepSeconds(1.4);
  EXPECT_EQ(shop.spawner->AIList.size(), 7u);
  shop.StepSeconds(0.2);
  EXPECT_EQ(shop.spawner->AIList.size(), 8u);
  EXPECT_EQ(shop.spawner->counter, 2);
  // Time for three more cycles, in which a routine that ignored the cap would create a ninth
  // customer.
  shop.StepSeconds(6.0);
  EXPECT_EQ(shop.spawner->AIList.size(), 8u);
  EXPECT_FALSE(shop.spawner->instantiateRunning);
}

// One unusable entry stops creation altogether: in the second case the first template is a proper
// customer, yet nobody is created from it.
TEST(SpawnerTest, UnusableTemplatesAreReportedAndNobodyIsCreated) {
  struct Case {
    const char* templates;
    const char* said;
  };
  const Case cases[] = {
      {"[]", "TemplateAI lists no customer template"},
      {R"(["Customer", "Item"])", "TemplateAI[1] (\"Item\") has no CustomerMovement"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.templates);
    // The capture starts before the shop is loaded so that a message logged during loading is
    // caught too.
    engine::LogCapture log;
    Shop shop;
    ShopLayout layout;
    layout.templates = k.templates;
    shop.Load(layout);
    // Five seconds would normally bring three customers, at about 0.1, 2.1 and 4.1 s, so an empty
    // list is not just a matter of looking too early.
    shop.StepSeconds(5.0);
    EXPECT_TRUE(log.Contains(std::string("CustomerManager on Shop1/Customers: ") + k.said));
    EXPECT_TRUE(shop.spawner->AIList.empty());
    EXPECT_FALSE(shop.spawner->instantiateRunning);
    EXPECT_EQ(shop.Rack(0).currentActiveCustomer, 0) << "no slot is held for nobody";
  }
}

}  // namespace
}  // namespace customers_test
