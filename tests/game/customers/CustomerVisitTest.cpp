// A customer's visit: arrival at its goal (the 1.0 unit rule), patience, the single arrival
// routine, the bill line's moves, and a whole visit from the door to the till and back into
// the reserve through the shop's sale point.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "game/core/CompulsoryActivation.h"
#include "tests/game/customers/CustomerFixture.h"

namespace customers_test {
namespace {

TEST(CustomerVisitTest, OnlyAnArrivalWithinOneUnitOfTheSlotPlacesTheOrder) {
  struct Case {
    float stoppingDistance;
    bool orders;
  };
  for (const Case k : {Case{0.1f, true}, Case{1.5f, false}}) {
    SCOPED_TRACE(k.stoppingDistance);
    Shop shop;
    ShopLayout layout;
    layout.perRack = 1;
    layout.wanted2 = "Item";
    shop.Load(layout);
    ASSERT_TRUE(shop.StepUntil([&] { return !shop.spawner->AIList.empty(); }, 1.0));
    CustomerMovement* c = shop.Created(0);
    c->GetComponent<engine::NavMeshAgent>()->stoppingDistance = k.stoppingDistance;
    shop.StepSeconds(12.0);

    EXPECT_TRUE(c->isReached) << "the agent stopped, so the arrival was handled";
    const float gap = Flat(c->transform()->position(), c->Goal->position());
    if (k.orders) {
      EXPECT_LE(gap, CustomerMovement::kReachDistance);
      EXPECT_EQ(c->CustomerCurrentStep, Helper::CurrentStep::OnCounter);
      EXPECT_TRUE(c->BubbleRoot()->activeSelf());
      EXPECT_TRUE(c->OrderPanel()->activeSelf()) << "shown 1 s after the order";
    } else {
      EXPECT_GT(gap, CustomerMovement::kReachDistance);
      EXPECT_EQ(c->CustomerCurrentStep, Helper::CurrentStep::OnEnter) << "short of the slot it never orders";
      EXPECT_EQ(c->CurrentState, Helper::AIState::Idle);
      EXPECT_FALSE(c->BubbleRoot()->activeSelf());
    }
    EXPECT_FALSE(c->animator->GetBool("Run"));
  }
}

TEST(CustomerVisitTest, PatienceSendsOutTheQueueHeadOnlyWhileItHoldsNothing) {
  for (const bool headHoldsAnItem : {false, true}) {
    SCOPED_TRACE(headHoldsAnItem);
    Shop shop;
    ShopLayout layout;
    layout.perRack = 2;
    layout.wanted2 = "Item";
    layout.patienceMin = layout.patienceMax = 4.0f;
    shop.Load(layout);
    ASSERT_TRUE(shop.StepUntil([&] { return shop.spawner->AIList.size() == 2; }, 3.0));
    CustomerMovement* head = shop.Created(0);
    CustomerMovement* second = shop.Created(1);
    ASSERT_EQ(shop.PointOf(0)->CustomerQueue.front().Get(), head);
    head->activeTimeinShop = 100.0f;  // the second one runs out first
    if (headHoldsAnItem) shop.world.CreateObject("Bought", head->Items.Get());
    engine::Transform* headSlot = head->Goal.Get();

    // The second customer's countdown starts with its arrival routine, 2 s after it was
    // created, and lasts 4 s.
    shop.StepSeconds(5.5);
    EXPECT_TRUE(second->timerStart);
    shop.StepSeconds(1.0);
    EXPECT_FALSE(second->timerStart) << "its patience ran out";
    EXPECT_LT(second->activeTimeinShop, 0.0f);
    EXPECT_EQ(second->CustomerCurrentStep, Helper::CurrentStep::OnCounter) << "it is not the one sent out";

    if (headHoldsAnItem) {
      EXPECT_EQ(head->CustomerCurrentStep, Helper::CurrentStep::OnCounter);
      EXPECT_EQ(shop.PointOf(0)->CustomerQueue.size(), 2u);
      EXPECT_FALSE(head->AngryEmoji->activeSelf());
      continue;
    }
    EXPECT_EQ(head->CustomerCurrentStep, Helper::CurrentStep::OnExit);
    EXPECT_TRUE(head->AngryEmoji->activeSelf());
    EXPECT_EQ(head->Goal.Get(), shop.spawner->SpawnPoint.Get());
    EXPECT_EQ(head->OrderAmount, 0);
    ASSERT_EQ(shop.PointOf(0)->CustomerQueue.size(), 1u);
    EXPECT_EQ(shop.PointOf(0)->CustomerQueue.front().Get(), second);
    EXPECT_FALSE(shop.Rack(0).slotPoints[0].isSlotOccupied) << "its slot is free: " << headSlot->gameObject()->name();
    // It walks out, hides and waits in the reserve.
    ASSERT_TRUE(shop.StepUntil([&] { return !head->gameObject()->activeSelf(); }, 10.0));
    EXPECT_EQ(shop.spawner->BackupCustomerQueue.back().Get(), head);
    EXPECT_FALSE(head->updatingTheCustomer);
  }
}

TEST(CustomerVisitTest, ACustomerNeverRunsTwoArrivalRoutines) {
  Shop shop;
  ShopLayout layout;
  layout.perRack = 1;
  layout.wanted2 = "Item";
  shop.Load(layout);
  ASSERT_TRUE(shop.StepUntil([&] { return !shop.spawner->AIList.empty(); }, 1.0));
  CustomerMovement* c = shop.Created(0);
  EXPECT_FALSE(c->updatingTheCustomer);
  // Its own scheduled order (2.5 s) and the spawner's restart (2 s) both try to start it;
  // so do the explicit calls.
  EXPECT_TRUE(c->StartRoutineReachedDestination());
  EXPECT_FALSE(c->StartRoutineReachedDestination());
  c->UpdateCustomer();
  const float patience = c->activeTimeinShop;
  shop.StepSeconds(5.0);
  EXPECT_FALSE(c->StartRoutineReachedDestination());
  EXPECT_NEAR(patience - c->activeTimeinShop, 5.0f, 2.0f / 60.0f) << "one countdown, at the speed of time";

  // Hidden and shown again (reuse), it can be started once more.
  c->gameObject()->SetActive(false);
  EXPECT_FALSE(c->updatingTheCustomer);
  c->gameObject()->SetActive(true);
  EXPECT_TRUE(c->StartRoutineReachedDestination());
  EXPECT_FALSE(c->StartRoutineReachedDestination());
}

// Three customers are served at the rack (the counter holds their goods) and walk to the
// bill line; the first pays and leaves before the others reach their places.
TEST(CustomerVisitTest, BillLineMovesUpAsThePaidCustomerLeaves) {
  Shop shop;
  ShopLayout layout;
  layout.perRack = 3;
  layout.wanted2 = "Item";
  layout.templates = R"(["Customer"])";
  shop.prefs.SetInt("CounterData" + std::string("Counter0"), 3);
  shop.Load(layout);
  ASSERT_EQ(shop.world.Find("Shop1/Counter0")->GetComponent<Counter>()->ItemCount(), 3);

  // Each is served one item 1.2 s after reaching its slot (serving goes in queue order) and
  // then sent to its place: the till, then 1.2 and 2.4 along X.
  ASSERT_TRUE(shop.StepUntil([&] { return shop.spawner->CustomerQueueOnCounter.size() == 3; }, 30.0));
  CustomerMovement* line[3];
  for (int k = 0; k < 3; ++k) line[k] = shop.spawner->CustomerQueueOnCounter[static_cast<size_t>(k)].Get();
  EXPECT_EQ(line[0], shop.Created(0));
  ASSERT_TRUE(shop.StepUntil([&] { return line[2]->OnBillCounter; }, 3.0));
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(line[k]->HoldsItem());
    EXPECT_FALSE(shop.Rack(0).slotPoints[static_cast<size_t>(line[k]->RackPositionIndex)].isSlotOccupied);
  }
  EXPECT_EQ(shop.Rack(0).currentActiveCustomer, 0);
  ASSERT_TRUE(shop.StepUntil([&] { return line[0]->CustomerCurrentStep == Helper::CurrentStep::OnCounter; }, 8.0));
  ASSERT_EQ(line[2]->CustomerCurrentStep, Helper::CurrentStep::OnEnter) << "the last one is still on its way";
  const auto* agent2 = line[2]->GetComponent<engine::NavMeshAgent>();
  const float lastX = agent2->destination().x;
  EXPECT_NEAR(lastX, kTill.x + 2.4f, 0.05f);

  shop.spawner->UpdateCustomerQueBilling();
  EXPECT_EQ(line[0]->CustomerCurrentStep, Helper::CurrentStep::OnExit);
  EXPECT_FALSE(line[0]->OnBillCounter);
  EXPECT_TRUE(line[0]->HappyEmoji->activeSelf());
  EXPECT_EQ(line[0]->Goal.Get(), shop.spawner->SpawnPoint.Get());
  ASSERT_EQ(shop.spawner->CustomerQueueOnCounter.size(), 2u);
  EXPECT_EQ(shop.spawner->GetPeekCustomerOnCounter(), line[1]);
  EXPECT_NEAR(agent2->destination().x, lastX - 1.2f, 0.05f) << "a customer still walking moves up one place";

  // The paid one reaches the exit and goes back to the reserve; a reserve customer has been
  // sent in meanwhile, so the shop's count is the number of customers shown.
  ASSERT_TRUE(shop.StepUntil([&] { return !line[0]->gameObject()->activeSelf(); }, 10.0));
  int shown = 0;
  for (const auto& ref : shop.spawner->AIList) shown += ref->gameObject()->activeSelf() ? 1 : 0;
  EXPECT_EQ(shop.spawner->counter, shown);
  EXPECT_FALSE(line[0]->HoldsItem() && line[0]->Items->GetChild(0)->gameObject()->activeSelf());
  EXPECT_FALSE(line[0]->HappyEmoji->activeSelf());
  EXPECT_FALSE(line[0]->BubbleRoot()->activeSelf());
  EXPECT_EQ(shop.spawner->BackupCustomerQueue.back().Get(), line[0]);
  // The new head stands at the till; the last stands 1.2 behind, more than 1.0 from its goal
  // (the till), so it still counts as walking to its place until it is moved up.
  shop.StepSeconds(3.0);
  EXPECT_EQ(line[1]->CustomerCurrentStep, Helper::CurrentStep::OnCounter);
  EXPECT_LE(Flat(line[1]->transform()->position(), kTill), CustomerMovement::kReachDistance);
  EXPECT_TRUE(line[2]->isReached);
  EXPECT_EQ(line[2]->CustomerCurrentStep, Helper::CurrentStep::OnEnter);
  EXPECT_EQ(line[2]->CurrentState, Helper::AIState::Idle);
  EXPECT_LE(Flat(line[2]->transform()->position(), kTill + glm::vec3(1.2f, 0, 0)), 0.3f);

  // The head stands aside: the next check sends it to the till; on arrival it stays in line
  // (it does not free its old slot again, nor go to the back).
  CustomerMovement* head = line[1];
  head->GetComponent<engine::NavMeshAgent>()->Warp(kTill + glm::vec3(0, 0, 2.0f));
  shop.Step(2);
  shop.spawner->CheckPeekCustomerState();
  EXPECT_FALSE(head->isReached);
  EXPECT_EQ(head->Goal.Get(), shop.PointOf(0)->billCounterPosition.Get());
  EXPECT_NEAR(Flat(head->GetComponent<engine::NavMeshAgent>()->destination(), kTill), 0.0f, 0.05f);
  const int active = shop.Rack(0).currentActiveCustomer;
  ASSERT_TRUE(shop.StepUntil([&] { return head->isReached; }, 4.0));
  EXPECT_LE(Flat(head->transform()->position(), kTill), CustomerMovement::kReachDistance);
  EXPECT_EQ(head->CustomerCurrentStep, Helper::CurrentStep::OnCounter);
  EXPECT_TRUE(head->OnBillCounter);
  EXPECT_EQ(shop.Rack(0).currentActiveCustomer, active);
  EXPECT_EQ(shop.spawner->CustomerQueueOnCounter.size(), 2u);
  // Standing there, a further check leaves it alone.
  const glm::vec3 before = head->GetComponent<engine::NavMeshAgent>()->destination();
  head->GetComponent<engine::NavMeshAgent>()->Warp(kTill);
  shop.Step(2);
  shop.spawner->CheckPeekCustomerState();
  EXPECT_TRUE(head->isReached);
  EXPECT_EQ(head->GetComponent<engine::NavMeshAgent>()->destination(), before);
}

TEST(CustomerVisitTest, BillLineOperationsOnAnEmptyLineChangeNothing) {
  Shop shop;
  ShopLayout layout;
  layout.racks = {{"Item", false, 3}};
  shop.Load(layout);
  EXPECT_EQ(shop.spawner->GetPeekCustomerOnCounter(), nullptr);
  const size_t routines = shop.world.routines().RunningCount();
  shop.spawner->UpdateCustomerQueBilling();
  shop.spawner->CheckPeekCustomerState();
  EXPECT_EQ(shop.world.routines().RunningCount(), routines) << "no reuse is started for nobody";
  EXPECT_TRUE(shop.spawner->CustomerQueueOnCounter.empty());
}

}  // namespace
}  // namespace customers_test

namespace customers_test {
namespace {

// Whole visits with a hired cashier at the till: customers buy the counter's goods, pay, walk
// out and hide, and each payment brings a reserve customer in 1 to 2.1 s later. Throughout,
// the shop's count of customers inside is the number of customers shown.
TEST(CustomerRoundTest, PaidCustomersLeaveAndTheReserveTakesTheirPlace) {
  Shop shop(4);
  ShopLayout layout;
  layout.perRack = 2;
  layout.wanted2 = "Item";
  layout.templates = R"(["Customer"])";
  layout.till = true;
  shop.prefs.SetInt("CounterData" + std::string("Counter0"), 4);
  shop.prefs.SetInt("CashierAtCustomerCounterShop1", 1);
  shop.Load(layout);
  Counter* counter = shop.world.Find("Shop1/Counter0")->GetComponent<Counter>();
  ASSERT_EQ(counter->ItemCount(), 4);

  std::vector<double> paidAt, reusedAt;
  std::vector<int> wasShown(16, 0), wasHidden(16, 0), wasStep(16, -1);
  for (int frame = 0; frame < 70 * 60; ++frame) {
    shop.Step(1);
    int shown = 0;
    for (size_t i = 0; i < shop.spawner->AIList.size(); ++i) {
      CustomerMovement* c = shop.Created(i);
      const bool on = c->gameObject()->activeSelf();
      shown += on ? 1 : 0;
      const int step = static_cast<int>(c->CustomerCurrentStep);
      if (on && step == static_cast<int>(Helper::CurrentStep::OnExit) && wasStep[i] != step) paidAt.push_back(shop.Now());
      // Shown after having been hidden in the reserve (created there, or back from a visit).
      if (on && !wasShown[i] && wasHidden[i]) reusedAt.push_back(shop.Now());
      wasShown[i] = on;
      wasHidden[i] |= !on;
      wasStep[i] = step;
    }
    ASSERT_EQ(shop.spawner->counter, shown) << "at " << shop.Now() << " s";
  }
  EXPECT_EQ(counter->ItemCount(), 0) << "every item was bought";
  ASSERT_EQ(paidAt.size(), 4u) << "one order of one item each";
  ASSERT_GE(reusedAt.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    const double waited = reusedAt[k] - paidAt[k];
    EXPECT_GE(waited, 1.0 - 1e-6) << k;
    EXPECT_LE(waited, 2.1 + 1.5 / 60.0) << k;
  }
  EXPECT_TRUE(shop.spawner->CustomerQueueOnCounter.empty());
  // The reserve customers now wait at the empty rack; the ones who paid are in the reserve.
  EXPECT_EQ(shop.PointOf(0)->CustomerQueue.size(), 2u);
}

}  // namespace
}  // namespace customers_test
