// The sale stage of the tutorial ("TrashGarbageTutorial"): the first item a customer takes
// moves it from 0 to 1, the first checkout at the bill counter from 1 to 2, each advancing
// the tutorial flow exactly once.
#include <gtest/gtest.h>

#include "tests/game/billing/BillingFixture.h"

namespace {

using billing_test::Shop;
using billing_test::ShopSetup;

TEST(BillingTutorialTest, TheFirstSaleAndTheFirstCheckoutEachMoveTheStageOnAndAdvanceTheFlowOnce) {
  ShopSetup setup;
  setup.saleStage = 0;
  setup.tutorialStep = 4;
  Shop s(setup);
  ASSERT_TRUE(s.ok());
  auto customers = s.Customers(2);
  ASSERT_EQ(s.flow->CurrentFlowStep, 4);

  // Serving: the first item moves the stage to 1 and advances; the second changes nothing.
  s.Restock(2);
  s.AtSlot(*customers[0], 0, 2);
  s.salePoint->SaleItem();
  EXPECT_EQ(s.prefs.GetInt("TrashGarbageTutorial"), 1);
  EXPECT_EQ(s.flow->CurrentFlowStep, 5);
  EXPECT_EQ(s.prefs.GetInt("currentStepNumber"), 5);
  s.StepSeconds(1.6);
  ASSERT_EQ(Shop::Carried(*customers[0]), 2);
  EXPECT_EQ(s.prefs.GetInt("TrashGarbageTutorial"), 1);
  EXPECT_EQ(s.flow->CurrentFlowStep, 5);

  // Checkout: the bill counter's request moves it to 2 and advances; later requests do not.
  s.InLine(*customers[1], 1);
  s.PlayerToPath("Shop1/BillCounter/Spot");
  EXPECT_EQ(s.prefs.GetInt("TrashGarbageTutorial"), 2);
  EXPECT_EQ(s.flow->CurrentFlowStep, 6);
  s.StepSeconds(2.0);
  s.PlayerAway();
  s.PlayerToPath("Shop1/BillCounter/Spot");
  s.bill->SaleItem();
  EXPECT_EQ(s.prefs.GetInt("TrashGarbageTutorial"), 2);
  EXPECT_EQ(s.flow->CurrentFlowStep, 6);
}

TEST(BillingTutorialTest, ACheckoutBeforeAnySaleLeavesTheStageAlone) {
  ShopSetup setup;
  setup.saleStage = 0;
  Shop s(setup);
  ASSERT_TRUE(s.ok());
  auto customers = s.Customers(1);
  const int flowBefore = s.flow->CurrentFlowStep;
  s.InLine(*customers[0], 1);
  s.PlayerToPath("Shop1/BillCounter/Spot");
  s.StepSeconds(1.6);
  EXPECT_EQ(s.pile->totalCash, CashGenerator::kPaymentValue);
  EXPECT_EQ(s.prefs.GetInt("TrashGarbageTutorial"), 0);
  EXPECT_EQ(s.flow->CurrentFlowStep, flowBefore);
}

}  // namespace
