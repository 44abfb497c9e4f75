// The whole road through the shop's till: a stocked rack, customers the spawner sends in,
// served at the rack by themselves, billed while the player stands on the bill counter's
// spot, and the pile collected into the cash balance at 150 per paid order.
#include <gtest/gtest.h>

#include "tests/game/billing/BillingFixture.h"

namespace {

using billing_test::Shop;
using billing_test::ShopSetup;

TEST(BillingRoundTest, CustomersBuyFromAStockedRackPayAtTheTillAndThePileFillsTheBalance) {
  ShopSetup setup;
  setup.spawner = true;
  setup.tutorialStep = 6;  // past the step after which the first shop's customers come
  setup.stock = 6;         // restored onto the counter on start
  Shop s(setup);
  ASSERT_TRUE(s.ok());
  ASSERT_EQ(s.counter->ItemCount(), 6);
  ASSERT_TRUE(s.world.FindAny("Shop1/Customers")->activeSelf()) << "the stocked counter woke the spawner";
  s.prefs.SetInt("Cash", 0);

  s.PlayerToPath("Shop1/BillCounter/Spot");
  s.StepSeconds(60.0);
  s.PlayerAway();  // a billing under way still completes
  s.StepSeconds(2.0);
  ASSERT_FALSE(s.bill->isSaleInProgress);

  // Before the first worker is hired every order is one item.
  const int paid = static_cast<int>(s.Plays("CashierSound"));
  const int sold = 6 - s.counter->ItemCount();
  EXPECT_EQ(sold, 6) << "the rack sold out within the minute";
  EXPECT_EQ(paid, sold) << "every customer served went through the till, once";
  EXPECT_TRUE(s.spawner->CustomerQueueOnCounter.empty());
  EXPECT_EQ(s.pile->totalCash, CashGenerator::kPaymentValue * paid);
  EXPECT_EQ(s.pile->notesOnPile(), paid);
  EXPECT_EQ(s.prefs.GetInt("Cash"), 0) << "sales go onto the pile, not into the balance";

  s.PlayerToPath("Shop1/BillCounterMoney/CollectZone");
  s.StepSeconds(1.0);
  EXPECT_EQ(s.pile->notesOnPile(), 0);
  EXPECT_EQ(s.prefs.GetInt("Cash"), CashGenerator::kPaymentValue * paid);
}

}  // namespace
