// The supply truck: machines that need it make nothing until it is parked at their shop; the
// truck request's threshold; the stop (doors, the shop's machines started, a missing second
// machine counted as full), leaving once both machines are full, the exit, the chained second
// truck; and the traffic zone that pauses the truck that runs into it.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/production/StopBehindTraffic.h"
#include "tests/game/production/ProductionFixture.h"

namespace production_test {
namespace {

// The truck drives 10 m/s from x = -20; the stop is at x = 0 and the exit at x = 20.
constexpr double kCallDelay = 1.5;    // the first request, machine 0
constexpr double kToTheStop = 2.0;    // seconds of driving
constexpr double kDoorSeconds = 1.5;

TEST(TruckTest, MachineWaitsForTheTruckWhichLeavesWhenTheShopsMachinesAreFull) {
  struct Case {
    const char* label;
    bool secondMachine;
  };
  for (const Case& c : {Case{"one machine", false}, Case{"two machines", true}}) {
    SCOPED_TRACE(c.label);
    ShopWorld w;
    Machine* first = w.AddMachine({.capacity = 3, .machineID = 0, .needsTruck = true});
    Machine* second = c.secondMachine
                          ? w.AddMachine({.name = "Machine2", .at = {6.0f, 0.0f, -4.0f}, .capacity = 5,
                                          .machineID = 1, .needsTruck = true})
                          : nullptr;
    ItemTruck* truck = w.AddTruck();
    engine::LogCapture log;
    w.Step();
    EXPECT_FALSE(truck->TruckisWorking);
    EXPECT_FALSE(w.stopMarker->activeSelf()) << "markers are off while the truck is home";

    w.StepSeconds(kCallDelay + 0.1);
    EXPECT_TRUE(truck->TruckisWorking) << "an empty machine calls the truck";
    EXPECT_TRUE(truck->TruckMesh->activeSelf());
    EXPECT_TRUE(w.stopMarker->activeSelf());
    EXPECT_FALSE(first->isProductionRunning) << "nothing is made before the truck is there";
    EXPECT_EQ(ShopWorld::OnRack(*first), 0);

    w.StepSeconds(kToTheStop + 0.1);
    ASSERT_TRUE(w.path->isPaused()) << "parked at the stop";
    EXPECT_NEAR(truck->transform()->position().x, 0.0f, 1.2f);
    EXPECT_FALSE(w.stopMarker->activeSelf()) << "the stop marker is passed on this trip";
    EXPECT_TRUE(first->isProductionRunning);
    EXPECT_TRUE(log.Contains("Machine 0 start"));
    EXPECT_EQ(log.Contains("Machine 1 start"), c.secondMachine);
    EXPECT_EQ(truck->filledMachine, c.secondMachine ? 0 : 1) << "a missing second machine counts as full";
    if (second) {
      EXPECT_TRUE(second->isProductionRunning);
    }
    w.StepSeconds(kDoorSeconds);
    EXPECT_NEAR(truck->TruckDoorOpen->transform()->localPosition().z, 2.5f, 1e-3f) << "door open";

    // The first machine's third item starts 1.5 s after the arrival; 0.75 s later it finds the
    // output full and reports 2 s after that (4.25 s). The second's fifth starts at 3 s and it
    // reports at 5.75 s. The doors shut at once, and the truck drives on 2 s later.
    w.StepSeconds(5.0 - kDoorSeconds);
    EXPECT_EQ(ShopWorld::OnRack(*first), 3);
    EXPECT_TRUE(ShopWorld::Full(*first));
    if (second) {
      EXPECT_EQ(truck->filledMachine, 1);
      EXPECT_TRUE(w.path->isPaused()) << "waits for the second machine";
      w.StepSeconds(1.5);
      EXPECT_EQ(truck->filledMachine, 2);
      EXPECT_EQ(ShopWorld::OnRack(*second), 5);
      EXPECT_TRUE(w.path->isPaused()) << "doors shut first";
      w.StepSeconds(2.0);
    } else {
      EXPECT_EQ(truck->filledMachine, 2);
      EXPECT_TRUE(w.path->isPaused()) << "doors shut first";
      w.StepSeconds(1.5);
    }
    EXPECT_TRUE(w.path->IsMoving());
    EXPECT_NEAR(truck->TruckDoorOpen->transform()->localPosition().z, 1.0f, 1e-3f) << "door shut";

    w.StepSeconds(2.5);
    EXPECT_FALSE(truck->TruckisWorking) << "past the exit";
    EXPECT_EQ(truck->filledMachine, 0);
    EXPECT_FALSE(truck->TruckMesh->activeSelf());
    EXPECT_FALSE(w.exitMarker->activeSelf());
    EXPECT_FALSE(w.path->enabled());
    player_test::ExpectNear(truck->transform()->position(), {-20.0f, 0.0f, 10.0f}, 1e-4f, "home");
  }
}

TEST(TruckTest, TruckIsNotCalledWithTenOrMoreItemsOnTheRack) {
  struct Case {
    int saved;
    bool called;
  };
  // The player takes one item: the rack then holds saved - 1.
  for (const Case& c : {Case{11, false}, Case{10, true}, Case{12, false}}) {
    SCOPED_TRACE(c.saved);
    ShopWorld w;
    w.prefs.SetInt("MachineDataMachine1", c.saved);
    Machine* m = w.AddMachine({.capacity = 12, .needsTruck = true});
    ItemTruck* truck = w.AddTruck();
    w.stack->CheckMaxStack = 1;
    w.StepSeconds(kCallDelay + 0.5);
    ASSERT_EQ(ShopWorld::OnRack(*m), c.saved);
    EXPECT_FALSE(truck->TruckisWorking) << "the start-up request finds the rack stocked";

    w.PlayerTo(m->transform()->position());
    w.StepSeconds(0.5);
    ASSERT_EQ(ShopWorld::OnRack(*m), c.saved - 1);
    w.StepSeconds(kCallDelay + 0.1);
    EXPECT_EQ(truck->TruckisWorking, c.called);
  }
}

TEST(TruckTest, RequestWhileTheShopsTruckIsOutIsServedByTheSecondTruckAfterTheExit) {
  ShopWorld w;
  w.AddMachine({.capacity = 3, .needsTruck = true});
  ItemTruck* first = w.AddTruck();
  // The second truck is a plain one waiting at home; the first chains it.
  engine::GameObject* other = w.world.CreateObject("Truck2");
  engine::GameObject* body = w.world.CreateObject("Body", other->transform());
  body->SetActive(false);
  other->AddComponent<engine::PathFollower>()->waypoints = {{{-20.0f, 0.0f, 20.0f}, 0.0f},
                                                            {{30.0f, 0.0f, 20.0f}, 0.0f}};
  ItemTruck* second = other->AddComponent<ItemTruck>();
  second->TruckMesh = body;
  first->SecondTruck = second;
  engine::LogCapture log;
  w.StepSeconds(kCallDelay + 0.1);
  ASSERT_TRUE(first->TruckisWorking);

  // A machine asking while the shop's truck is out leaves its request with its own truck.
  Machine* late = w.AddMachine({.name = "Machine2", .at = {6.0f, 0.0f, -4.0f}, .capacity = 3, .needsTruck = true});
  late->Truck = second;
  w.shop->Machines.pop_back();  // of another shop: the first truck does not start it
  w.StepSeconds(kCallDelay + 0.1);
  EXPECT_TRUE(log.Contains("Machine 0 truck is working"));
  EXPECT_TRUE(log.Contains("Truck Work Exit"));
  EXPECT_TRUE(second->TruckWorkExit);
  EXPECT_FALSE(second->TruckisWorking);

  // The first truck fills machine 0 (one machine: it leaves when that one is full).
  w.StepSeconds(12.0);
  ASSERT_FALSE(first->TruckisWorking);
  EXPECT_FALSE(second->TruckWorkExit);
  EXPECT_TRUE(second->TruckisWorking) << "dispatched 1 s after the first reached the exit";
  EXPECT_EQ(second->mID, first->mID);
}

// Two trucks on one road: the one ahead carries the zone behind it.
struct Traffic {
  ShopWorld w;
  engine::PathFollower* ahead = nullptr;
  engine::PathFollower* behind = nullptr;
  StopBehindTraffic* zone = nullptr;

  engine::PathFollower* MakeTruck(const std::string& name, float x) {
    engine::GameObject* truck = w.world.CreateObject(name);
    truck->transform()->SetPosition({x, 0.0f, -10.0f});
    auto* path = truck->AddComponent<engine::PathFollower>();
    path->speed = 5.0f;
    path->waypoints = {{{x, 0.0f, -10.0f}, 0.0f}, {{x + 100.0f, 0.0f, -10.0f}, 0.0f}};
    engine::GameObject* body = w.world.CreateObject("Body", truck->transform());
    body->SetTag("Truck");
    body->AddComponent<engine::Rigidbody>()->isKinematic = true;
    body->AddComponent<engine::Collider>()->size = {2.0f, 1.0f, 1.0f};
    return path;
  }

  Traffic() {
    ahead = MakeTruck("TruckA", 0.0f);
    behind = MakeTruck("TruckB", -8.0f);
    // Right behind the leading truck, over its own body's rear: the carrier is not traffic.
    engine::GameObject* area = w.world.CreateObject("Traffic", ahead->transform());
    area->transform()->SetLocalPosition({-2.0f, 0.0f, 0.0f});
    auto* trigger = area->AddComponent<engine::Collider>();
    trigger->isTrigger = true;
    trigger->size = {3.0f, 1.0f, 1.0f};
    zone = area->AddComponent<StopBehindTraffic>();
    w.Step();
  }
};

TEST(TruckTest, TrafficZoneResumesTheTruckItPaused) {
  Traffic t;
  t.behind->StartFromBeginning();
  t.w.StepSeconds(1.0);
  ASSERT_TRUE(t.behind->isPaused()) << "ran into the zone behind the leading truck";
  EXPECT_FALSE(t.ahead->isPaused()) << "the carrier's own body is not traffic";
  ASSERT_EQ(t.zone->paused().size(), 1u);
  const float stoppedAt = t.behind->transform()->position().x;
  t.w.StepSeconds(2.0);
  EXPECT_FLOAT_EQ(t.behind->transform()->position().x, stoppedAt);

  // The leader drives off; the follower's body leaves the zone; the leader then stops (at
  // its own stop, say). One second after the leave the follower goes on; the leader stays.
  t.ahead->StartFromBeginning();
  t.w.StepSeconds(0.5);
  t.ahead->Pause();
  EXPECT_TRUE(t.behind->isPaused());
  t.w.StepSeconds(1.0);
  EXPECT_TRUE(t.behind->IsMoving());
  EXPECT_TRUE(t.ahead->isPaused()) << "the carrier is not the one resumed";
  EXPECT_TRUE(t.zone->paused().empty());
}

TEST(TruckTest, TruckForAShopWithoutLoadingDoorOpensOnlyItsOwnDoor) {
  struct Case {
    Helper::Shop shop;
    bool shopDoorMoves;
  };
  for (const Case& c : {Case{Helper::Shop::Shop1, true}, Case{Helper::Shop::Shop2, true},
                        Case{Helper::Shop::Shop3, false}, Case{Helper::Shop::Shop4, true},
                        Case{Helper::Shop::Shop6, false}}) {
    SCOPED_TRACE(static_cast<int>(c.shop));
    ShopWorld w;
    ItemTruck* truck = w.AddTruck();
    engine::GameObject* doors[3];
    const glm::vec3 heights[3] = {{0, 1, 2}, {0, 3, 4}, {0, 5, 6}};
    for (int i = 0; i < 3; ++i) {
      doors[i] = w.world.CreateObject("LoadingDoor" + std::to_string(i));
      doors[i]->transform()->SetLocalPosition(heights[i]);
    }
    truck->Shop1Door = doors[0];
    truck->Shop2Door = doors[1];
    truck->Shop4Door = doors[2];
    truck->shop = c.shop;
    truck->ShopdoorOpenXOffset = 3.0f;
    w.Step();
    truck->ArriveAtStop();
    w.StepSeconds(kDoorSeconds + 0.1);
    EXPECT_NEAR(truck->TruckDoorOpen->transform()->localPosition().z, 2.5f, 1e-3f);
    const int moving = c.shop == Helper::Shop::Shop1 ? 0 : c.shop == Helper::Shop::Shop2 ? 1 : 2;
    for (int i = 0; i < 3; ++i) {
      const bool opens = c.shopDoorMoves && i == moving;
      glm::vec3 expected = heights[i];
      if (opens) expected.x = 3.0f;
      player_test::ExpectNear(doors[i]->transform()->localPosition(), expected, 1e-3f, "loading door");
    }
  }
}

}  // namespace
}  // namespace production_test
