// The bill counter: billing the head of the shop's line while the counter is staffed, the
// payments onto its pile, the player's spot, the hired cashier and the collect-cash hint.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/game/billing/BillingFixture.h"

namespace {

using billing_test::kGreen;
using billing_test::kWhite;
using billing_test::Shop;
using billing_test::ShopSetup;

constexpr const char* kSpot = "Shop1/BillCounter/Spot";
constexpr const char* kSpotMarker = "Shop1/BillCounter/Spot/Point";

// One billing: counted at once, paid 0.5 s in (one payment per ordered item, however many
// notes the pile still has room for), released to the exit 1.5 s in.
TEST(BillCounterTest, ABillingTakesOneAndAHalfSecondsAndPaysOncePerOrderedItem) {
  struct Case {
    int order;
    int notesBefore;  // payments already on the pile (capacity 12)
    int notesAfter;
  };
  const Case cases[] = {{1, 0, 1}, {3, 0, 3}, {3, 11, 12}, {4, 12, 12}};
  for (const Case& k : cases) {
    SCOPED_TRACE("order " + std::to_string(k.order) + " onto " + std::to_string(k.notesBefore) + " notes");
    Shop s;
    ASSERT_TRUE(s.ok());
    for (int i = 0; i < k.notesBefore; ++i) s.pile->AddCash(1);
    const int valueBefore = s.pile->totalCash;
    auto customers = s.Customers(1);
    CustomerMovement& c = *customers[0];
    s.InLine(c, k.order);
    c.OrderPanel()->SetActive(true);

    s.PlayerToPath(kSpot);
    EXPECT_TRUE(s.bill->isCashier);
    EXPECT_EQ(s.Marker(kSpotMarker), kGreen);
    EXPECT_TRUE(s.bill->isSaleInProgress);
    EXPECT_TRUE(s.Shown("Shop1/BillCounter/FillBar"));
    EXPECT_FALSE(c.OrderPanel()->activeSelf());
    EXPECT_EQ(c.TempOrderAmount, 0) << "the whole order is counted at once";

    s.StepSeconds(0.35);
    EXPECT_EQ(s.pile->totalCash, valueBefore) << "nothing paid before the counting time";
    EXPECT_EQ(s.Plays("CashierSound"), 0u);
    s.StepSeconds(0.2);
    EXPECT_EQ(s.pile->totalCash, valueBefore + CashGenerator::kPaymentValue * k.order);
    EXPECT_EQ(s.pile->notesOnPile(), k.notesAfter);
    EXPECT_EQ(s.Plays("CashierSound"), 1u);
    ASSERT_EQ(s.spawner->CustomerQueueOnCounter.size(), 1u) << "still at the till while the till sounds";

    s.StepSeconds(1.0);
    EXPECT_TRUE(s.spawner->CustomerQueueOnCounter.empty());
    EXPECT_EQ(c.CustomerCurrentStep, Helper::CurrentStep::OnExit);
    EXPECT_EQ(c.Goal.Get(), s.world.Find("Shop1/Exit")->transform());
    EXPECT_TRUE(c.HappyEmoji->activeSelf());
    EXPECT_FALSE(s.Shown("Shop1/BillCounter/FillBar"));
    EXPECT_FALSE(s.bill->isSaleInProgress);
    EXPECT_FALSE(s.bill->SaleRoutine);
    EXPECT_EQ(s.pile->totalCash, valueBefore + CashGenerator::kPaymentValue * k.order) << "paid once";
  }
}

TEST(BillCounterTest, APlayerWhoLeavesMidwayFinishesThatBillingAndTheNextCustomerWaitsForHisReturn) {
  Shop s;
  ASSERT_TRUE(s.ok());
  auto customers = s.Customers(2);
  s.InLine(*customers[0], 2);
  s.InLine(*customers[1], 1);

  s.PlayerToPath(kSpot);
  ASSERT_TRUE(s.bill->isSaleInProgress);
  s.StepSeconds(0.7);
  s.PlayerAway();
  EXPECT_FALSE(s.bill->isCashier);
  EXPECT_EQ(s.Marker(kSpotMarker), kWhite);

  s.StepSeconds(1.0);
  EXPECT_EQ(s.pile->totalCash, 2 * CashGenerator::kPaymentValue) << "the billing under way completes";
  ASSERT_EQ(s.spawner->CustomerQueueOnCounter.size(), 1u);
  EXPECT_EQ(s.spawner->CustomerQueueOnCounter.front().Get(), customers[1]);

  // Unstaffed, no request bills the next one.
  s.bill->SaleItem();
  s.bill->CallSaleItemFromCounter();
  s.StepSeconds(3.0);
  EXPECT_EQ(s.pile->totalCash, 2 * CashGenerator::kPaymentValue);
  EXPECT_EQ(customers[1]->TempOrderAmount, 1);
  EXPECT_FALSE(s.bill->isSaleInProgress);

  s.PlayerToPath(kSpot);
  s.StepSeconds(1.6);
  EXPECT_EQ(s.pile->totalCash, 3 * CashGenerator::kPaymentValue);
  EXPECT_TRUE(s.spawner->CustomerQueueOnCounter.empty());
}

TEST(BillCounterTest, AStaffedTillBillsTheWholeLineOneCustomerAfterAnother) {
  Shop s;
  ASSERT_TRUE(s.ok());
  auto customers = s.Customers(3);
  for (CustomerMovement* c : customers) s.InLine(*c, 1);
  s.PlayerToPath(kSpot);
  // Nobody else walks into the zone: the till goes on by itself, 1.5 s a customer.
  s.StepSeconds(1.6);
  EXPECT_EQ(s.spawner->CustomerQueueOnCounter.size(), 2u);
  s.StepSeconds(3.0);
  EXPECT_TRUE(s.spawner->CustomerQueueOnCounter.empty());
  EXPECT_EQ(s.pile->totalCash, 3 * CashGenerator::kPaymentValue);
  EXPECT_EQ(s.Plays("CashierSound"), 3u);
}

TEST(BillCounterTest, AHeadStillWalkingToItsPlaceIsAskedAgainEverySecondWhileStaffed) {
  Shop s;
  ASSERT_TRUE(s.ok());
  auto customers = s.Customers(1);
  CustomerMovement& c = *customers[0];
  s.InLine(c, 1);
  c.CustomerCurrentStep = Helper::CurrentStep::OnEnter;

  s.PlayerToPath(kSpot);
  s.StepSeconds(2.5);
  EXPECT_FALSE(s.bill->isSaleInProgress);
  EXPECT_EQ(s.pile->totalCash, 0);

  c.CustomerCurrentStep = Helper::CurrentStep::OnCounter;  // it has reached its place
  s.StepSeconds(1.05);
  EXPECT_TRUE(s.bill->isSaleInProgress) << "the next retry bills it";
  s.StepSeconds(1.5);
  EXPECT_EQ(s.pile->totalCash, CashGenerator::kPaymentValue);
}

TEST(BillCounterTest, AHiredCashierBillsWithNoPlayerAndThePlayersSpotNoLongerMatters) {
  ShopSetup setup;
  setup.cashierHired = true;
  Shop s(setup);
  ASSERT_TRUE(s.ok());
  auto customers = s.Customers(2);  // 3 s: the start-up check (after billCounterNumber = 1 s) has run

  EXPECT_EQ(GlobalData::IsCashierAtCustomerCounter.key(), "CashierAtCustomerCounterShop1");
  EXPECT_TRUE(s.bill->isCashier);
  EXPECT_TRUE(s.Shown("Shop1/BillCounter/Cashier"));
  EXPECT_EQ(s.Marker(kSpotMarker), kGreen);

  // A customer stepping into the counter's zone gets billed 0.8 s later; nobody is on the spot.
  s.InLine(*customers[0], 2);
  s.Step(2);
  s.StepSeconds(0.7);
  EXPECT_FALSE(s.bill->isSaleInProgress);
  s.StepSeconds(0.2);
  EXPECT_TRUE(s.bill->isSaleInProgress);
  EXPECT_TRUE(s.Working()) << "the cashier works while counting";
  s.StepSeconds(1.6);
  EXPECT_EQ(s.pile->totalCash, 2 * CashGenerator::kPaymentValue);
  EXPECT_FALSE(s.Working());

  // The player steps on and off the spot: the counter stays staffed and its marker green.
  s.PlayerToPath(kSpot);
  s.PlayerAway();
  EXPECT_TRUE(s.bill->isCashier);
  EXPECT_EQ(s.Marker(kSpotMarker), kGreen);
  // The sale point's marker stays green too once the player leaves it.
  s.PlayerToPath("Shop1/SalePoint0");
  s.PlayerAway();
  EXPECT_EQ(s.Marker("Shop1/SalePoint0/Point"), kGreen);

  s.InLine(*customers[1], 1);
  s.StepSeconds(2.6);
  EXPECT_EQ(s.pile->totalCash, 3 * CashGenerator::kPaymentValue);
  EXPECT_TRUE(s.spawner->CustomerQueueOnCounter.empty());
}

TEST(BillCounterTest, TheCashierCheckReadsTheCountersOwnShopAndTakesUpWorkWhenAskedAfterTheHire) {
  ShopSetup setup;
  Shop s(setup);
  ASSERT_TRUE(s.ok());
  s.prefs.SetInt("CashierAtCustomerCounterShop2", 1);  // another shop's cashier
  auto customers = s.Customers(1);
  EXPECT_FALSE(s.bill->isCashier);
  EXPECT_FALSE(s.Shown("Shop1/BillCounter/Cashier"));

  s.InLine(*customers[0], 1);
  s.StepSeconds(2.0);
  EXPECT_EQ(s.pile->totalCash, 0) << "an unstaffed counter bills nobody";

  // The hire is stored; the check a waking counter makes bills at once.
  s.prefs.SetInt("CashierAtCustomerCounterShop1", 1);
  s.bill->CheckCashier();
  EXPECT_TRUE(s.bill->isCashier);
  EXPECT_TRUE(s.Shown("Shop1/BillCounter/Cashier"));
  EXPECT_TRUE(s.bill->isSaleInProgress);
  s.StepSeconds(1.6);
  EXPECT_EQ(s.pile->totalCash, CashGenerator::kPaymentValue);
}

// The counter's own zone (around the line's first places) staffs it only when the counter
// itself is tagged as the player's spot; a hired cashier makes the player's entry a no-op.
TEST(BillCounterTest, TheCountersOwnZoneIsThePlayersSpotOnlyWhenTaggedSo) {
  struct Case {
    const char* tag;
    bool hired;
    bool staffedByEntry;
  };
  const Case cases[] = {{"Untagged", false, false}, {"PLayerSalePoint", false, true}, {"PLayerSalePoint", true, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.tag) + (k.hired ? ", cashier hired" : ""));
    ShopSetup setup;
    setup.billTag = k.tag;
    Shop s(setup);
    ASSERT_TRUE(s.ok());
    auto customers = s.Customers(1);
    if (k.hired) s.world.FindAny("Shop1/BillCounter/Cashier")->SetActive(true);  // a hired cashier's figure
    engine::LogCapture log;
    s.PlayerToPath("Shop1/BillCounter/LineStart");
    size_t lines = 0;
    for (const engine::LogLine& line : log.lines()) lines += line.text == "On Trigger BillCounter";
    EXPECT_EQ(lines, std::string(k.tag) == "PLayerSalePoint" ? 1u : 0u);
    EXPECT_EQ(s.bill->isCashier, k.staffedByEntry);
    EXPECT_EQ(s.Marker(kSpotMarker) == kGreen, k.staffedByEntry);
    s.PlayerAway();
    EXPECT_FALSE(s.bill->isCashier);
  }
}

// After a payment the hint shows "Collect Cash" only early in the tutorial and once the pile
// is worth 1000 or more.
TEST(BillCounterTest, TheCollectCashHintFollowsTheTutorialStepAndThePilesValue) {
  struct Case {
    int step;
    int paymentsBefore;  // 150 each
    bool shown;
  };
  const Case cases[] = {
      {5, 6, true},    // 900 + 150 = 1050
      {5, 5, false},   // 750 + 150 = 900
      {13, 6, true},   // the last step that shows it
      {14, 6, false},  // past the tutorial
      {0, 12, true},   // a full pile still counts its value
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("step " + std::to_string(k.step) + ", " + std::to_string(k.paymentsBefore) + " payments before");
    ShopSetup setup;
    setup.tutorialStep = k.step;
    Shop s(setup);
    ASSERT_TRUE(s.ok());
    for (int i = 0; i < k.paymentsBefore; ++i) s.pile->AddCash(1);
    engine::ui::Text* hint = s.ui->DialogTextCollectCash.Get();
    ASSERT_NE(hint, nullptr);
    hint->gameObject()->SetActive(!k.shown);  // the opposite, so the billing must set it
    hint->text = "";
    auto customers = s.Customers(1);
    s.InLine(*customers[0], 1);
    s.PlayerToPath(kSpot);
    s.StepSeconds(0.6);
    EXPECT_EQ(hint->gameObject()->activeSelf(), k.shown);
    if (k.shown) {
      EXPECT_EQ(hint->text, "Collect Cash");
    }
  }
}

}  // namespace
