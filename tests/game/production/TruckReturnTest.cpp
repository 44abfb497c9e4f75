// The truck comes back whenever a machine of its stop waits for goods: upgrades bought at any
// moment of its trip (they restart a machine without the truck) never strand it at the stop,
// and a machine emptied while the truck is out is served once it is home.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "game/core/GlobalData.h"
#include "game/zones/MachineUpgrade.h"
#include "tests/game/production/ProductionFixture.h"

namespace production_test {
namespace {

// Where the truck is on its trip, read from what the player could see: home (hidden), driving
// to the stop (its stop marker still up), standing there, or driving off to the exit.
enum class Trip { Home, ToStop, AtStop, Leaving };

const char* NameOf(Trip t) {
  switch (t) {
    case Trip::Home:
      return "home";
    case Trip::ToStop:
      return "driving to the stop";
    case Trip::AtStop:
      return "parked";
    case Trip::Leaving:
      return "driving off";
  }
  return "?";
}

struct TruckShop {
  ShopWorld w;
  Machine* machines[2] = {};
  MachineUpgrade* zones[2] = {};
  ItemTruck* truck = nullptr;

  // Two machines on one truck, each with an upgrade zone of five levels: 3, 5, 7, 9, 11 items,
  // 100 a level.
  TruckShop() {
    w.prefs.SetInt("Cash", 100000);
    machines[0] = w.AddMachine({.capacity = 3, .machineID = 0, .needsTruck = true});
    machines[1] = w.AddMachine(
        {.name = "Machine2", .at = {6.0f, 0.0f, -4.0f}, .capacity = 3, .machineID = 1, .needsTruck = true});
    truck = w.AddTruck();
    for (int i = 0; i < 2; ++i) {
      Helper::MachineData* data = machines[i]->Data();
      data->MachineUpgrades = {{3, 100}, {5, 100}, {7, 100}, {9, 100}, {11, 0}};
      data->MaxUpgradeLevel = 4;
      engine::GameObject* zone = w.world.CreateObject("Upgrade" + std::to_string(i));
      zone->transform()->SetPosition({-12.0f, 0.0f, -8.0f - 4.0f * static_cast<float>(i)});
      zones[i] = zone->AddComponent<MachineUpgrade>();
      zones[i]->machine = machines[i];
    }
    w.stack->CheckMaxStack = 1000;  // the player carries everything off
    w.Step();
  }

  Trip Where() const {
    if (!truck->TruckisWorking) return Trip::Home;
    if (w.stopMarker->activeSelf()) return Trip::ToStop;
    return w.path->isPaused() ? Trip::AtStop : Trip::Leaving;
  }

  bool StepUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      w.Step();
    }
    return done();
  }

  // The player walks onto the machine and stays until it has handed over everything (the
  // machine then asks for the truck), then walks away.
  void TakeAll(Machine& m) {
    w.PlayerTo(m.transform()->position());
    ASSERT_TRUE(StepUntil([&] { return ShopWorld::OnRack(m) == 0 && !m.isPlayerUnloadRunning; }, 5.0))
        << m.gameObject()->name() << " still holds " << ShopWorld::OnRack(m);
    w.PlayerAway();
    w.Step();
  }

  // Pays the zone's current level in full, a unit a step, as standing on it does.
  void BuyLevel(int machine) {
    MachineUpgrade* zone = zones[machine];
    const int level = machines[machine]->Data()->CurrentUpgradeLevel;
    for (int paid = 0; paid < 1000 && machines[machine]->Data()->CurrentUpgradeLevel == level; ++paid)
      zone->ReductCash();
    ASSERT_EQ(machines[machine]->Data()->CurrentUpgradeLevel, level + 1);
  }

  int Capacity(int machine) { return machines[machine]->Data()->MaxItemProduced; }
  // Home with both outputs full and idle: the trip is over.
  bool Settled() {
    for (int i = 0; i < 2; ++i)
      if (ShopWorld::OnRack(*machines[i]) != Capacity(i) || machines[i]->isProductionRunning) return false;
    return Where() == Trip::Home;
  }
};

TEST(TruckReturnTest, UpgradesBoughtAnywhereOnTheTripNeverStrandTheTruck) {
  // Each round the player empties both machines (that sends for the truck); during that trip
  // machine 0's next level is bought at the first moment and machine 1's at the second.
  // "home" is after the trip, with both outputs full again.
  struct Round {
    Trip first;
    Trip second;
  };
  const Round rounds[] = {
      {Trip::Leaving, Trip::Leaving},  // both bought while it drives off
      {Trip::Home, Trip::Home},        // both while it is home and the machines are full
      {Trip::ToStop, Trip::AtStop},
      {Trip::AtStop, Trip::Leaving},
  };
  TruckShop s;
  engine::LogCapture log;
  ASSERT_TRUE(s.StepUntil([&] { return s.Settled(); }, 40.0)) << "the first delivery";

  int trips = 0;
  auto round = [&](const Round* r, int index) {
    SCOPED_TRACE("round " + std::to_string(index));
    const size_t arrivals = log.Count("Machine 0 start");
    s.TakeAll(*s.machines[0]);
    s.TakeAll(*s.machines[1]);
    if (index == 2) {
      // A pause and resume in the middle changes nothing.
      s.w.world.SetApplicationPaused(true);
      s.w.Step();
      s.w.world.SetApplicationPaused(false);
    }
    ASSERT_TRUE(s.StepUntil([&] { return s.Where() != Trip::Home; }, 5.0)) << "the empty machines send for it";
    if (r) {
      const Trip moments[2] = {r->first, r->second};
      for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(NameOf(moments[m]));
        const bool reached = moments[m] == Trip::Home ? s.StepUntil([&] { return s.Settled(); }, 40.0)
                                                      : s.StepUntil([&] { return s.Where() == moments[m]; }, 40.0);
        ASSERT_TRUE(reached) << "the truck got stuck " << NameOf(s.Where());
        s.BuyLevel(m);
      }
    }
    ASSERT_TRUE(s.StepUntil([&] { return s.Settled(); }, 60.0))
        << "truck " << NameOf(s.Where()) << ", outputs " << ShopWorld::OnRack(*s.machines[0]) << "/" << s.Capacity(0)
        << " and " << ShopWorld::OnRack(*s.machines[1]) << "/" << s.Capacity(1);
    EXPECT_EQ(s.truck->filledMachine, 0);
    EXPECT_FALSE(s.truck->TruckWorkExit);
    EXPECT_GE(log.Count("Machine 0 start"), arrivals + 1) << "the truck came";
    EXPECT_LE(log.Count("Machine 0 start"), arrivals + 2) << "at most once more for a request made while it was out";
    trips += static_cast<int>(log.Count("Machine 0 start") - arrivals);
  };
  int index = 0;
  for (const Round& r : rounds) {
    round(&r, index++);
    ASSERT_FALSE(HasFatalFailure());
  }
  EXPECT_EQ(s.Capacity(0), 11);
  EXPECT_EQ(s.Capacity(1), 11);
  // And on: plain rounds at the top level, the machines refill every time.
  for (int more = 0; more < 3; ++more) {
    round(nullptr, index++);
    ASSERT_FALSE(HasFatalFailure());
  }
  EXPECT_GE(trips, 7);
}

TEST(TruckReturnTest, AMachineEmptiedWhileTheTruckIsOutIsServedOnceItIsHome) {
  // The moment machine 0 is emptied again. Parked or driving off, the truck turns round for
  // it once home; driving up, it serves it on arrival and needs no further trip.
  for (Trip when : {Trip::AtStop, Trip::Leaving, Trip::ToStop}) {
    SCOPED_TRACE(NameOf(when));
    TruckShop s;
    // Machine 1 holds more, so machine 0 is full (and has reported) while the truck still waits.
    s.machines[1]->Data()->MaxItemProduced = 9;
    engine::LogCapture log;
    ASSERT_TRUE(s.StepUntil([&] { return s.Where() != Trip::Home; }, 5.0));
    if (when == Trip::ToStop) {
      // A later trip: both full, machine 1 emptied sends for the truck, machine 0 is emptied
      // while it drives up; it is started at the stop like the other.
      ASSERT_TRUE(s.StepUntil([&] { return s.Settled(); }, 40.0));
      s.TakeAll(*s.machines[1]);
      ASSERT_TRUE(s.StepUntil([&] { return s.Where() == Trip::ToStop; }, 5.0));
    } else if (when == Trip::AtStop) {
      ASSERT_TRUE(s.StepUntil([&] { return ShopWorld::Full(*s.machines[0]); }, 20.0));
      ASSERT_EQ(s.Where(), Trip::AtStop) << "machine 1 is still filling";
    } else {
      ASSERT_TRUE(s.StepUntil([&] { return s.Where() == Trip::Leaving; }, 30.0));
    }
    const size_t arrivals = log.Count("Machine 0 start");
    s.TakeAll(*s.machines[0]);
    ASSERT_TRUE(s.StepUntil([&] { return s.Settled(); }, 60.0))
        << "truck " << NameOf(s.Where()) << ", machine 0 holds " << ShopWorld::OnRack(*s.machines[0]);
    EXPECT_EQ(log.Count("Machine 0 start") - arrivals, 1u) << "one arrival serves it";
    s.w.StepSeconds(5.0);
    EXPECT_EQ(s.Where(), Trip::Home) << "no further trip once nothing waits";
  }
}

}  // namespace
}  // namespace production_test
