// The sale point in front of a rack: what it hands to the head of its queue and when, and
// how a served customer is sent to its place in the bill line.
#include <gtest/gtest.h>

#include "tests/game/billing/BillingFixture.h"

namespace {

using billing_test::Shop;
using billing_test::ShopSetup;

TEST(SalePointTest, AShortCounterServesWhatItHoldsAndTheCustomerWaitsForTheRestock) {
  Shop s;
  ASSERT_TRUE(s.ok());
  auto customers = s.Customers(1);
  CustomerMovement& c = *customers[0];
  s.Restock(2);
  s.AtSlot(c, 0, 4);

  s.salePoint->SaleItem();
  EXPECT_TRUE(s.salePoint->isSaleInProgress);
  EXPECT_EQ(Shop::Carried(c), 1) << "the first item at once";
  EXPECT_EQ(c.TempOrderAmount, 3);
  EXPECT_FALSE(c.timerStart) << "holding goods stops the patience countdown";
  EXPECT_EQ(s.store->itemRacks[0].priority, 1) << "the rack's stock is told to the registry";
  s.StepSeconds(1.4);
  EXPECT_EQ(Shop::Carried(c), 1) << "one item per 1.5 s";
  s.StepSeconds(0.2);
  EXPECT_EQ(Shop::Carried(c), 2);
  EXPECT_EQ(s.counter->ItemCount(), 0);

  // The counter is empty: selling stops, the guide of the shop's first counter shows, and the
  // customer keeps its place with two items outstanding.
  s.StepSeconds(2.0);
  EXPECT_FALSE(s.salePoint->isSaleInProgress);
  EXPECT_FALSE(s.salePoint->SaleRoutine);
  EXPECT_TRUE(s.Shown("Shop1/Guide"));
  EXPECT_EQ(c.TempOrderAmount, 2);
  ASSERT_EQ(s.salePoint->CustomerQueue.size(), 1u);
  EXPECT_EQ(s.salePoint->CustomerQueue.front().Get(), &c);
  EXPECT_TRUE(s.spawner->CustomerQueueOnCounter.empty());
  // The bags show the items still arriving: with 4 ordered, bags 3 and 2 so far.
  EXPECT_TRUE(c.ShoppingBag[3]->activeSelf());
  EXPECT_TRUE(c.ShoppingBag[2]->activeSelf());
  EXPECT_FALSE(c.ShoppingBag[1]->activeSelf());

  s.StepSeconds(5.0);
  EXPECT_EQ(Shop::Carried(c), 2) << "nothing arrives without a new request";

  s.Restock(3);
  s.salePoint->SaleItem();
  s.StepSeconds(1.6);
  EXPECT_EQ(Shop::Carried(c), 4);
  EXPECT_EQ(s.counter->ItemCount(), 1);
  s.StepSeconds(1.6);
  // Complete: it leaves the rack's queue for the bill line with its order to be counted again,
  // and steps in place (its own position as goal).
  EXPECT_TRUE(s.salePoint->CustomerQueue.empty());
  ASSERT_EQ(s.spawner->CustomerQueueOnCounter.size(), 1u);
  EXPECT_EQ(s.spawner->CustomerQueueOnCounter.front().Get(), &c);
  EXPECT_EQ(c.TempOrderAmount, 4);
  EXPECT_FALSE(s.salePoint->isSaleInProgress);
  EXPECT_TRUE(c.ShoppingBag[0]->activeSelf());
}

TEST(SalePointTest, OnlyAHeadStandingAtItsSlotIsServedAndOnlyWhenTheCounterHoldsGoods) {
  Shop s;
  ASSERT_TRUE(s.ok());
  auto customers = s.Customers(2);
  CustomerMovement& head = *customers[0];
  CustomerMovement& next = *customers[1];
  s.AtSlot(head, 0, 1);
  s.AtSlot(next, 1, 1);

  // Nothing on the counter: no sale starts.
  s.salePoint->SaleItem();
  EXPECT_FALSE(s.salePoint->isSaleInProgress);

  // The head is still walking to its slot: it holds the customer behind it, whoever asks.
  s.Restock(3);
  head.CustomerCurrentStep = Helper::CurrentStep::OnEnter;
  s.salePoint->SaleItem();
  s.salePoint->CallSaleItemFromCounter();
  s.StepSeconds(2.0);
  EXPECT_FALSE(s.salePoint->isSaleInProgress);
  EXPECT_EQ(Shop::Carried(head), 0);
  EXPECT_EQ(Shop::Carried(next), 0);
  EXPECT_EQ(s.counter->ItemCount(), 3);

  // Standing at its slot it is served first, and the one behind follows once it has gone.
  head.CustomerCurrentStep = Helper::CurrentStep::OnCounter;
  s.salePoint->CallSaleItemFromCounter();
  EXPECT_EQ(Shop::Carried(head), 1);
  EXPECT_EQ(Shop::Carried(next), 0);
  s.StepSeconds(1.6);
  EXPECT_EQ(s.salePoint->CustomerQueue.size(), 1u);
  EXPECT_EQ(s.salePoint->CustomerQueue.front().Get(), &next);
}

TEST(SalePointTest, ARequestWhileASaleRunsStartsNoSecondOne) {
  Shop s;
  ASSERT_TRUE(s.ok());
  auto customers = s.Customers(1);
  s.Restock(4);
  s.AtSlot(*customers[0], 0, 3);
  s.salePoint->SaleItem();
  s.StepSeconds(0.5);
  s.salePoint->SaleItem();
  s.salePoint->CallSaleItemFromCounter();
  EXPECT_EQ(Shop::Carried(*customers[0]), 1) << "no item handed early by a second routine";
  s.StepSeconds(1.2);
  EXPECT_EQ(Shop::Carried(*customers[0]), 2);
}

TEST(SalePointTest, TheSaleCounterUpgradeOnTheSharedInstanceSetsThePace) {
  Shop s;
  ASSERT_TRUE(s.ok());
  ASSERT_EQ(SalePoint::Instance.get(), s.salePoint);
  SalePoint::Instance->TimeToSalePerItem = 0.8f;  // as the upgrade writes it
  auto customers = s.Customers(1);
  s.Restock(3);
  s.AtSlot(*customers[0], 0, 3);
  s.salePoint->SaleItem();
  s.StepSeconds(0.7);
  EXPECT_EQ(Shop::Carried(*customers[0]), 1);
  s.StepSeconds(0.2);
  EXPECT_EQ(Shop::Carried(*customers[0]), 2);
  s.StepSeconds(0.8);
  EXPECT_EQ(Shop::Carried(*customers[0]), 3);
}

TEST(SalePointTest, ThePlayerInTheZoneTurnsTheMarkerGreenAndAsksForASaleTwoSecondsLater) {
  Shop s;
  ASSERT_TRUE(s.ok());
  auto customers = s.Customers(1);
  s.Restock(2);
  s.AtSlot(*customers[0], 0, 1);
  EXPECT_EQ(s.Marker("Shop1/SalePoint0/Point"), billing_test::kWhite);

  s.PlayerToPath("Shop1/SalePoint0");
  EXPECT_EQ(s.Marker("Shop1/SalePoint0/Point"), billing_test::kGreen);
  s.StepSeconds(1.8);
  EXPECT_EQ(Shop::Carried(*customers[0]), 0);
  s.StepSeconds(0.3);
  EXPECT_EQ(Shop::Carried(*customers[0]), 1);

  s.PlayerAway();
  EXPECT_EQ(s.Marker("Shop1/SalePoint0/Point"), billing_test::kWhite);
}

TEST(SalePointTest, ACustomerOutOfPatienceLeavesOnlyWhileItHoldsNothing) {
  Shop s;
  ASSERT_TRUE(s.ok());
  auto customers = s.Customers(2);
  CustomerMovement& c = *customers[0];
  s.AtSlot(c, 0, 2);
  const int before = s.store->itemRacks[0].currentActiveCustomer;

  s.salePoint->CustomerOutWithAnger();
  EXPECT_TRUE(s.salePoint->CustomerQueue.empty());
  EXPECT_EQ(c.CustomerCurrentStep, Helper::CurrentStep::OnExit);
  EXPECT_EQ(c.Goal.Get(), s.world.Find("Shop1/Exit")->transform());
  EXPECT_EQ(c.OrderAmount, 0);
  EXPECT_EQ(c.TempOrderAmount, 0);
  EXPECT_TRUE(c.AngryEmoji->activeSelf());
  EXPECT_FALSE(s.store->itemRacks[0].slotPoints[0].isSlotOccupied);
  EXPECT_EQ(s.store->itemRacks[0].currentActiveCustomer, before - 1);

  // One that has been handed an item stays.
  CustomerMovement& served = *customers[1];
  s.Restock(1);
  s.AtSlot(served, 1, 2);
  s.salePoint->SaleItem();
  s.Step(1);
  ASSERT_GT(served.Items->childCount(), 0u);
  s.salePoint->CustomerOutWithAnger();
  EXPECT_EQ(s.salePoint->CustomerQueue.size(), 1u);
  EXPECT_NE(served.CustomerCurrentStep, Helper::CurrentStep::OnExit);
}

// A served customer that has stepped in place walks to the next free place of the bill line.
TEST(SalePointTest, ServedCustomersTakeTheBillLinePlacesOneSpacingApartAlongTheConfiguredAxis) {
  struct Case {
    const char* line;
    glm::vec3 step;  // from one place to the next
  };
  const Case cases[] = {
      {R"("billCounterQueueXOffset": 1.2, "QueueXOffset": true)", {1.2f, 0.0f, 0.0f}},
      {R"("billCounterQueueZOffset": 1.2, "QueueZOffset": true)", {0.0f, 0.0f, 1.2f}},
      // X wins when both are set.
      {R"("billCounterQueueXOffset": 0.8, "QueueXOffset": true, "billCounterQueueZOffset": 2, "QueueZOffset": true)",
       {0.8f, 0.0f, 0.0f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    ShopSetup setup;
    setup.line = k.line;
    Shop s(setup);
    ASSERT_TRUE(s.ok());
    auto customers = s.Customers(3);
    const glm::vec3 first = s.LinePlace();
    for (int i = 0; i < 3; ++i) {
      CustomerMovement& c = *customers[static_cast<size_t>(i)];
      c.OrderAmount = 1;
      s.spawner->CustomerQueueOnCounter.push_back(&c);  // as the sale point's release leaves it
      s.salePoint->GoToCounter(&c);
      const glm::vec3 want = first + k.step * static_cast<float>(i);
      const glm::vec3 got = c.GetComponent<engine::NavMeshAgent>()->destination();
      EXPECT_NEAR(got.x, want.x, 1e-3f) << "customer " << i;
      EXPECT_NEAR(got.z, want.z, 1e-3f) << "customer " << i;
      EXPECT_EQ(c.CustomerCurrentStep, Helper::CurrentStep::OnEnter);
      EXPECT_TRUE(c.OnBillCounter);
      EXPECT_FALSE(c.isReached);
      EXPECT_EQ(c.Goal.Get(), s.world.Find("Shop1/BillCounter/LineStart")->transform());
    }
  }
}

}  // namespace
