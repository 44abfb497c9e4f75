// The dining counter: a seated customer eats its order at its seat straight from the
// counter's goods, one item per interval, gets up, has its seat turned aside and joins the
// shop's bill line; and the seated customer's side of the visit, from the walk in to paying.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/WorldText.h"
#include "tests/game/billing/BillingFixture.h"
#include "tests/game/selling/DiningFixture.h"

namespace {

using dining_test::Restaurant;
using dining_test::RestaurantSetup;

const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

TEST(DiningTest, AnOrderOfThreeIsEatenOneItemEveryIntervalAndTheCustomerGetsUpJustAfterTheLast) {
  Restaurant r;
  ASSERT_TRUE(r.ok());
  auto diners = r.Diners(1);
  CustomerMovement& c = *diners[0];
  auto items = r.Restock(3);
  r.Seated(c, 1, 3);

  r.dining->SaleItem();
  // The top item is taken off the counter's stack at once but lies where it was until eaten.
  EXPECT_TRUE(r.dining->isSaleInProgress);
  EXPECT_EQ(r.counter->ItemCount(), 2);
  EXPECT_EQ(r.prefs.GetInt("CounterDataShop3Counter0"), 2) << "the stored count follows at once";
  ASSERT_NE(items[2].Get(), nullptr);
  EXPECT_EQ(items[2]->transform()->parent(), r.counter->GeneratePosition.Get());
  EXPECT_EQ(c.TempOrderAmount, 2);
  EXPECT_EQ(c.OrderText->text, "2");
  EXPECT_EQ(c.CurrentState, Helper::AIState::HappySit);
  EXPECT_TRUE(Restaurant::Sitting(c)) << "the state's value only: the seated pose stays";
  EXPECT_FLOAT_EQ(Restaurant::IdleType(c), 1.0f);

  // Requests while it eats change nothing: one item per 1.5 s.
  r.StepSeconds(0.5);
  r.dining->CallSaleItemFromCounter();
  r.dining->SaleItem();
  EXPECT_EQ(r.counter->ItemCount(), 2);

  r.StepSeconds(0.9);  // 1.4 s
  EXPECT_NE(items[2].Get(), nullptr) << "still being eaten";
  EXPECT_EQ(r.counter->ItemCount(), 2);
  r.StepSeconds(0.2);  // 1.6 s
  EXPECT_EQ(items[2].Get(), nullptr) << "eaten when the interval ends";
  EXPECT_EQ(r.counter->ItemCount(), 1);
  EXPECT_NE(items[1].Get(), nullptr);
  r.StepSeconds(1.5);  // 3.1 s
  EXPECT_EQ(items[1].Get(), nullptr);
  EXPECT_EQ(r.counter->ItemCount(), 0);
  EXPECT_EQ(c.TempOrderAmount, 0);
  EXPECT_EQ(c.OrderText->text, "0");

  r.StepSeconds(1.3);  // 4.4 s
  EXPECT_NE(items[0].Get(), nullptr) << "the last item is eaten for a whole interval too";
  r.StepSeconds(0.2);  // 4.6 s: eaten, not up yet
  EXPECT_EQ(items[0].Get(), nullptr);
  EXPECT_FALSE(r.dining->isSaleInProgress);
  EXPECT_FLOAT_EQ(Restaurant::IdleType(c), 0.0f);
  EXPECT_TRUE(r.InQueue(c));
  EXPECT_FALSE(r.InBillLine(c));
  EXPECT_FALSE(r.ChairAt(1)->chairNeedtoSet);

  r.StepSeconds(0.2);  // 4.8 s: up 0.2 s after the last item
  EXPECT_FALSE(r.InQueue(c));
  EXPECT_TRUE(r.InBillLine(c));
  EXPECT_EQ(c.TempOrderAmount, 3) << "the whole order is counted again at the till";
  EXPECT_TRUE(r.ChairAt(1)->chairNeedtoSet);
  EXPECT_FALSE(r.ChairAt(0)->chairNeedtoSet) << "only its own seat turns";
  EXPECT_FALSE(r.ChairAt(2)->chairNeedtoSet);

  // It stands up in place, frees its seat and walks to the bill line; the seat ends turned
  // 30 degrees aside.
  r.StepSeconds(0.6);
  EXPECT_NEAR(r.SeatYaw(1), -30.0f, 0.5f);
  EXPECT_NEAR(r.SeatYaw(0), 0.0f, 0.01f);
  EXPECT_TRUE(c.OnBillCounter);
  EXPECT_EQ(c.CustomerCurrentStep, Helper::CurrentStep::OnEnter);
  EXPECT_EQ(c.Goal.Get(), r.world.Find("Shop3/BillCounter/LineStart")->transform());
  EXPECT_FALSE(r.store->itemRacks[0].slotPoints[1].isSlotOccupied);
  EXPECT_FALSE(Restaurant::Sitting(c));
  EXPECT_TRUE(r.Shown("Shop3/Guide")) << "the counter ran dry: the first counter's guide shows";
}

TEST(DiningTest, AnEmptyCounterLeavesTheCustomerSeatedWithTheRestOutstandingUntilGoodsArrive) {
  Restaurant r;
  ASSERT_TRUE(r.ok());
  auto diners = r.Diners(1);
  CustomerMovement& c = *diners[0];
  auto first = r.Restock(1);
  r.Seated(c, 0, 3);

  r.dining->SaleItem();
  r.StepSeconds(1.6);
  EXPECT_EQ(first[0].Get(), nullptr);
  EXPECT_FALSE(r.dining->isSaleInProgress);
  EXPECT_FALSE(r.dining->SaleRoutine);
  EXPECT_EQ(c.TempOrderAmount, 2);

  // A minute later: still seated, still first in the queue, nobody sent it away (seated
  // customers have no patience).
  r.StepSeconds(60.0);
  EXPECT_TRUE(r.InQueue(c));
  EXPECT_TRUE(Restaurant::Sitting(c));
  EXPECT_EQ(c.CustomerCurrentStep, Helper::CurrentStep::OnCounter);
  EXPECT_EQ(c.TempOrderAmount, 2);
  EXPECT_TRUE(r.spawner->CustomerQueueOnCounter.empty());
  EXPECT_TRUE(c.gameObject()->activeSelf());

  // Goods arrive (the counter asks after every unload): eating resumes where it stopped.
  auto more = r.Restock(2);
  r.dining->CallSaleItemFromCounter();
  EXPECT_EQ(c.TempOrderAmount, 1);
  r.StepSeconds(1.6);
  EXPECT_EQ(c.TempOrderAmount, 0);
  EXPECT_TRUE(r.InQueue(c));
  r.StepSeconds(1.7);  // the last interval and the 0.2 s
  EXPECT_EQ(more[0].Get(), nullptr);
  EXPECT_FALSE(r.InQueue(c));
  EXPECT_TRUE(r.InBillLine(c));
}

TEST(DiningTest, ARequestJustBeforeAFedCustomerGetsUpReleasesOnlyThatCustomer) {
  Restaurant r;
  ASSERT_TRUE(r.ok());
  auto diners = r.Diners(2);
  CustomerMovement& fed = *diners[0];
  CustomerMovement& next = *diners[1];
  r.Restock(4);
  r.Seated(fed, 0, 1);
  r.Seated(next, 1, 2);

  r.dining->SaleItem();
  r.StepSeconds(1.6);  // eaten; it gets up at 1.7 s
  ASSERT_TRUE(r.InQueue(fed));
  ASSERT_FALSE(r.dining->isSaleInProgress);
  r.dining->CallSaleItemFromCounter();  // goods arrive meanwhile: the head is still the fed one
  r.StepSeconds(0.2);
  EXPECT_TRUE(r.InBillLine(fed));
  EXPECT_FALSE(r.InBillLine(next)) << "the next customer has eaten nothing yet";
  EXPECT_TRUE(r.InQueue(next));
  EXPECT_EQ(r.spawner->CustomerQueueOnCounter.size(), 1u);

  // Its seat-mate is served once the fed customer has stepped away.
  r.StepSeconds(0.5);
  EXPECT_LT(next.TempOrderAmount, 2);
  r.StepSeconds(3.5);
  EXPECT_TRUE(r.InBillLine(next));
  EXPECT_EQ(r.spawner->CustomerQueueOnCounter.size(), 2u);
}

TEST(DiningTest, ASeatTurnsAsideOnceAndBackWhenTheNextCustomerSits) {
  Restaurant r;
  ASSERT_TRUE(r.ok());
  auto diners = r.Diners(2);
  CustomerMovement& c = *diners[0];
  r.Seated(c, 2, 1);
  ASSERT_EQ(c.Chair.Get(), r.Seat(2)->gameObject()) << "the seat is the slot itself";
  EXPECT_FALSE(r.ChairAt(2)->chairNeedtoSet);

  r.dining->RotateChairs(&c);
  EXPECT_TRUE(r.ChairAt(2)->chairNeedtoSet);
  r.StepSeconds(0.25);
  EXPECT_LT(r.SeatYaw(2), -1.0f);
  EXPECT_GT(r.SeatYaw(2), -29.0f) << "a 0.5 s turn";
  r.StepSeconds(0.35);
  EXPECT_NEAR(r.SeatYaw(2), -30.0f, 0.5f);

  // Turned aside already, with nobody sitting down in between: nothing more.
  r.dining->RotateChairs(&c);
  r.StepSeconds(0.6);
  EXPECT_NEAR(r.SeatYaw(2), -30.0f, 0.5f);
  EXPECT_TRUE(r.ChairAt(2)->chairNeedtoSet);

  // The next customer sits: the seat turns back to its default yaw.
  CustomerMovement& other = *diners[1];
  r.Seated(other, 2, 1);
  EXPECT_FALSE(r.ChairAt(2)->chairNeedtoSet);
  r.StepSeconds(0.6);
  EXPECT_NEAR(r.SeatYaw(2), r.ChairAt(2)->DefaultYOffset, 0.5f);
  // Sitting on a seat that is not aside turns nothing.
  r.dining->SetTheChair(&other);
  r.StepSeconds(0.6);
  EXPECT_NEAR(r.SeatYaw(2), r.ChairAt(2)->DefaultYOffset, 0.5f);
  EXPECT_FALSE(r.ChairAt(2)->chairNeedtoSet);
}

TEST(DiningTest, AWalkingCustomerSitsOnArrivalAndAsksToEatOneSecondLater) {
  Restaurant r;
  ASSERT_TRUE(r.ok());
  auto diners = r.Diners(1);
  CustomerMovement& c = *diners[0];
  r.SetOrder(c, 1);
  r.Restock(2);
  r.ChairAt(0)->chairNeedtoSet = true;  // the last customer left it aside
  r.ChairAt(1)->chairNeedtoSet = true;
  r.ChairAt(2)->chairNeedtoSet = true;
  ASSERT_NE(r.SendIn(c), nullptr);
  const int seat = c.RackPositionIndex;

  int frames = 0;
  while (c.CustomerCurrentStep != Helper::CurrentStep::OnCounter && frames < 60 * 30) {
    r.Step(1);
    ++frames;
  }
  ASSERT_EQ(c.CustomerCurrentStep, Helper::CurrentStep::OnCounter) << "it never reached its seat";
  EXPECT_EQ(c.CurrentState, Helper::AIState::Eating);
  EXPECT_TRUE(Restaurant::Sitting(c));
  EXPECT_FALSE(r.ChairAt(seat)->chairNeedtoSet) << "sitting turns the seat back";
  EXPECT_TRUE(r.store->itemRacks[0].slotPoints[static_cast<size_t>(seat)].isSlotOccupied);
  EXPECT_TRUE(c.BubbleRoot()->activeSelf());

  r.StepSeconds(0.9);
  EXPECT_EQ(r.counter->ItemCount(), 2);
  EXPECT_FALSE(r.dining->isSaleInProgress);
  r.StepSeconds(0.2);
  EXPECT_EQ(r.counter->ItemCount(), 1) << "it asks to eat 1 s after sitting";
  EXPECT_TRUE(r.dining->isSaleInProgress);
}

TEST(DiningTest, ASeatedCustomerWalksInEatsPaysAtTheTillAndLeavesForTheReserve) {
  RestaurantSetup setup;
  setup.spawner = true;
  setup.stock = 6;
  setup.cashierHired = true;
  Restaurant r(setup);
  ASSERT_TRUE(r.ok());

  // The spawner makes the first customer at once; it walks to a seat.
  r.StepSeconds(0.5);
  ASSERT_FALSE(r.spawner->AIList.empty());
  CustomerMovement& c = *r.spawner->AIList[0].Get();
  EXPECT_TRUE(c.isDinningCustomer);
  EXPECT_TRUE(r.InQueue(c)) << "queued at the rack's dining sale point";
  EXPECT_EQ(c.Chair.Get(), c.Goal->gameObject()) << "its slot is its chair";

  const int cashBefore = r.pile->totalCash;
  int order = 0;
  bool sat = false, ate = false, paid = false;
  for (int frame = 0; frame < 60 * 90 && !paid; ++frame) {
    r.Step(1);
    if (!sat && c.CustomerCurrentStep == Helper::CurrentStep::OnCounter && !c.OnBillCounter) {
      sat = true;
      order = c.OrderAmount;
      EXPECT_TRUE(Restaurant::Sitting(c));
    }
    if (sat && !ate && r.InBillLine(c)) {
      ate = true;
      EXPECT_EQ(r.counter->ItemCount(), 6 - order);
    }
    if (ate && c.CustomerCurrentStep == Helper::CurrentStep::OnExit) paid = true;
  }
  ASSERT_TRUE(sat) << "never sat down";
  ASSERT_TRUE(ate) << "never reached the bill line";
  ASSERT_TRUE(paid) << "never paid";
  EXPECT_GE(order, 1);
  EXPECT_EQ(r.pile->totalCash - cashBefore, order * CashGenerator::kPaymentValue) << "one payment per item eaten";
  EXPECT_FALSE(r.InBillLine(c));

  // Out of the door and back into the reserve.
  for (int frame = 0; frame < 60 * 30 && c.gameObject()->activeSelf(); ++frame) r.Step(1);
  EXPECT_FALSE(c.gameObject()->activeSelf());
  bool reserved = false;
  for (const auto& ref : r.spawner->BackupCustomerQueue) reserved = reserved || ref.Get() == &c;
  EXPECT_TRUE(reserved) << "hidden into the reserve";
}

TEST(DiningTest, ThePlayerAtTheCounterTurnsTheMarkerGreenAndStartsEatingOneSecondLater) {
  Restaurant r;
  ASSERT_TRUE(r.ok());
  auto diners = r.Diners(1);
  CustomerMovement& c = *diners[0];
  r.Restock(2);
  r.Seated(c, 0, 2);
  EXPECT_EQ(r.Marker(), kWhite);

  // At the back of the serving spot, clear of the counter's own zone (an unload there asks at once).
  r.PlayerTo(r.dining->transform()->position() + glm::vec3(0.0f, 0.0f, 0.4f));
  EXPECT_EQ(r.Marker(), kGreen);
  r.StepSeconds(0.8);
  EXPECT_EQ(r.counter->ItemCount(), 2);
  r.StepSeconds(0.3);
  EXPECT_EQ(r.counter->ItemCount(), 1);

  r.PlayerAway();
  EXPECT_EQ(r.Marker(), kWhite);
}

TEST(DiningTest, WithACashierHiredTheMarkerStaysGreenAfterThePlayerLeaves) {
  RestaurantSetup setup;
  setup.cashierHired = true;
  Restaurant r(setup);
  ASSERT_TRUE(r.ok());
  r.StepSeconds(1.5);  // the till's start-up cashier check points the shared key at this shop
  r.PlayerTo(r.dining->transform()->position());
  r.PlayerAway();
  EXPECT_EQ(r.Marker(), kGreen);
}

TEST(DiningTest, TheQueueLookSetsIdleTypeOnEveryQueuedCustomerAndNamesTheCounterOnAFault) {
  Restaurant r;
  ASSERT_TRUE(r.ok());
  auto diners = r.Diners(3);
  r.Restock(3);
  for (int i = 0; i < 3; ++i) r.Seated(*diners[static_cast<size_t>(i)], i, 3);

  EXPECT_EQ(r.dining->GetPeekCustomer(), diners[0]);
  r.dining->SaleItem();
  r.StepSeconds(2.1);  // the look 2 s after the peek, while the head eats
  for (CustomerMovement* c : diners) EXPECT_FLOAT_EQ(Restaurant::IdleType(*c), 1.0f) << c->gameObject()->name();

  r.StepSeconds(3.0);  // the head has eaten and gone; nobody eats (the counter is empty)
  ASSERT_FALSE(r.dining->isSaleInProgress);
  r.dining->CheckSaleOfTable();
  EXPECT_FLOAT_EQ(Restaurant::IdleType(*diners[1]), 0.0f);
  EXPECT_FLOAT_EQ(Restaurant::IdleType(*diners[2]), 0.0f);

  // A queued customer gone from the scene: the look stops there with a line naming the counter.
  r.world.Destroy(diners[2]->gameObject());
  r.Step(1);
  engine::LogCapture log;
  r.dining->CheckSaleOfTable();
  EXPECT_TRUE(log.Contains("The Null Exception at: SalePoint"));
}

TEST(DiningTest, TheFirstMealMovesTheSaleTutorialOnOnce) {
  RestaurantSetup setup;
  setup.saleStage = 0;
  Restaurant r(setup);
  ASSERT_TRUE(r.ok());
  auto diners = r.Diners(1);
  r.Restock(2);
  r.Seated(*diners[0], 0, 2);
  const int step = r.flow->CurrentFlowStep;

  r.dining->SaleItem();
  EXPECT_EQ(r.prefs.GetInt("TrashGarbageTutorial"), 1);
  EXPECT_EQ(r.flow->CurrentFlowStep, step + 1);
  r.StepSeconds(1.6);
  EXPECT_EQ(diners[0]->TempOrderAmount, 0);
  EXPECT_EQ(r.flow->CurrentFlowStep, step + 1) << "the second item does not advance it again";
}

// Walks the customer until it has arrived at its slot; false when it never does.
bool ArriveAtSlot(testsupport::GameWorld& g, CustomerMovement& c) {
  for (int frame = 0; frame < 60 * 30; ++frame) {
    if (c.CustomerCurrentStep == Helper::CurrentStep::OnCounter) return true;
    g.Step(1);
  }
  return false;
}

TEST(DiningTest, TheRackACustomerIsSentToDecidesWhetherItSitsWhateverItsTemplate) {
  struct Case {
    const char* prefab;
    bool diningRack;
  };
  for (const Case& k :
       {Case{"Customer", true}, Case{"CustomerDiner", true}, Case{"Customer", false}, Case{"CustomerDiner", false}}) {
    SCOPED_TRACE(std::string(k.prefab) + (k.diningRack ? " sent to a dining counter" : " sent to a shelf"));
    if (k.diningRack) {
      Restaurant r;
      ASSERT_TRUE(r.ok());
      CustomerMovement& c =
          *testsupport::SettledCustomers(r, k.prefab, "Shop3/Exit", "Guest", r.store, r.spawner, 1)[0];
      c.gameObject()->SetActive(false);
      r.spawner->ReuseAI(&c);
      EXPECT_TRUE(c.isDinningCustomer);
      EXPECT_TRUE(r.InQueue(c));
      EXPECT_EQ(c.Chair.Get(), c.Goal->gameObject());
      ASSERT_TRUE(ArriveAtSlot(r, c));
      EXPECT_TRUE(Restaurant::Sitting(c));
    } else {
      billing_test::Shop s;
      ASSERT_TRUE(s.ok());
      CustomerMovement& c =
          *testsupport::SettledCustomers(s, k.prefab, "Shop1/Exit", "Guest", s.store, s.spawner, 1)[0];
      c.gameObject()->SetActive(false);
      s.spawner->ReuseAI(&c);
      EXPECT_FALSE(c.isDinningCustomer);
      ASSERT_EQ(s.salePoint->CustomerQueue.size(), 1u);
      EXPECT_EQ(s.salePoint->CustomerQueue.front().Get(), &c);
      ASSERT_TRUE(ArriveAtSlot(s, c));
      EXPECT_FALSE(c.animator->GetBool("Sit"));
      EXPECT_EQ(c.CurrentState, Helper::AIState::Idle) << "stands and waits to be served";
    }
  }
}

TEST(DiningTest, ASeatedCustomerAtARackWithoutADiningSalePointIsReportedByName) {
  Restaurant r;
  ASSERT_TRUE(r.ok());
  auto diners = r.Diners(1);
  diners[0]->gameObject()->SetActive(false);
  r.store->itemRacks[0].DinningPointRankItem = nullptr;
  engine::LogCapture log;
  r.spawner->ReuseAI(diners[0]);
  EXPECT_TRUE(log.Contains("rack 0 has no dining sale point (DinningPointRankItem); seated Diner1 will not be served"));
  EXPECT_TRUE(r.dining->CustomerQueue.empty());
}

}  // namespace
