// The shop registry: slot assignment by rack priority with random tie-breaks, the rack
// unlock count, and the counter lookups workers and sale points use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/scene/World.h"
#include "game/core/GameSession.h"
#include "game/core/GlobalData.h"
#include "game/production/Machine.h"
#include "game/selling/Counter.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/StoreManager.h"

namespace {

using Helper::ItemType;

// Builds shops in code, without the loader, and checks what the registry hands out and what it
// records. A test describes its racks as RackLayout values, ShopWorld::Build turns them into a
// StoreManager, and the hidden spawner keeps the rack and slot it was last told, which Told reads
// back. Each shop has its own world, preferences and random seed, so cases do not affect one
// another and random picks repeat. Tests that wire counters build with `started` false, so that
// this is done before the registry's Start.
constexpr double kFrame = 1.0 / 60.0;

// The defaults of -1 mean no slot, the same values ShopWorld gives the spawner before the first
// assignment.
struct Assignment {
  int rack = -1;
  int slot = -1;
};

// A rack as the tests describe it: kind, stock, unlocked, and how many slots (some taken).
struct RackLayout {
  ItemType kind = ItemType::Item;
  // Stands for the stock when racks are ranked; set directly, since Build attaches no counter.
  int priority = 0;
  bool active = true;
  int slots = 2;
  int occupied = 0;  // the first `occupied` slots already hold customers
};

struct ShopWorld {
  // Declared before the world, which is given a pointer to it: members are destroyed in reverse
  // order, so the store outlives the world.
  engine::MemoryPreferenceStore prefs;
  engine::World world;
  StoreManager* store = nullptr;
  // The shop's spawner, told each slot handed out; hidden, so it spawns nobody itself.
  CustomerManager* spawner = nullptr;

  explicit ShopWorld(uint64_t seed = 11) : world(engine::WorldConfig{seed}) {
    world.SetPrefs(&prefs);
    game::AttachGameSession(world);
    engine::GameObject* customers = world.CreateObject("Customers");
    customers->SetActive(false);
    spawner = customers->AddComponent<CustomerManager>();
    spawner->RandomrackID = -1;
    spawner->RandomSlotID = -1;
  }
  Assignment Told() const { return {spawner->RandomrackID, spawner->RandomSlotID}; }

  // Builds the registry; `started` runs its Start (RefreshRacks) with a frame.
  StoreManager* Build(const std::vector<RackLayout>& racks, bool started = true) {
    engine::GameObject* shop = world.CreateObject("Shop1");
    shop->SetActive(false);  // fields first, then wake, as the loader does
    store = shop->AddComponent<StoreManager>();
    store->customerManager = spawner;
    for (size_t r = 0; r < racks.size(); ++r) {
      Helper::ItemRack rack;
      rack.itemType = racks[r].kind;
      rack.priority = racks[r].priority;
      rack.isActive = racks[r].active;
      for (int s = 0; s < racks[r].slots; ++s) {
        engine::GameObject* spot =
            world.CreateObject("Rack" + std::to_string(r) + "Slot" + std::to_string(s), shop->transform());
        // With 3 slots and 2 occupied, slots 0 and 1 start taken and slot 2 is free. The rack's
        // currentActiveCustomer is not raised to match, so tests compare it with its value before
        // a call.
        rack.slotPoints.push_back({spot->transform(), s < racks[r].occupied});
      }
      store->itemRacks.push_back(std::move(rack));
    }
    // The racks are complete by now, so Start, which runs in the first frame, sees all of them.
    // With `started` false that frame is left to the caller.
    shop->SetActive(true);
    if (started) world.Step(kFrame);
    return store;
  }

  // Call only after Build, with indices inside the layout; nothing here checks them.
  engine::Transform* SlotTransform(int rack, int slot) const {
    return store->itemRacks[static_cast<size_t>(rack)].slotPoints[static_cast<size_t>(slot)].slotTransform.Get();
  }
};

TEST(StoreManagerTest, EquallyStockedRacksShareCustomersInRandomOrder) {
  // Two active racks of the kind, equally stocked, each with room for every customer.
  constexpr int kCustomers = 40;
  // Each rack could hold all 40 customers, so neither fills up and forces the choice onto the
  // other.
  const std::vector<RackLayout> racks{{ItemType::Item, 3, true, kCustomers}, {ItemType::Item, 3, true, kCustomers}};

  // Every call makes a new shop, so two runs differ only by their seed.
  auto play = [&](uint64_t seed) {
    ShopWorld shop(seed);
    StoreManager* store = shop.Build(racks);
    std::vector<int> picks;
    for (int i = 0; i < kCustomers; ++i) {
      engine::Transform* slot = store->AssignSlotPointToCustomer(static_cast<int>(ItemType::Item));
      EXPECT_NE(slot, nullptr);
      // The returned transform does not say which rack it belongs to, so the rack is read from the
      // spawner.
      picks.push_back(shop.Told().rack);
    }
    // Within each rack the slots went out in index order.
    for (int r = 0; r < 2; ++r) {
      const Helper::ItemRack& rack = store->itemRacks[static_cast<size_t>(r)];
      // Counts the leading taken slots; the loop after it finds none taken further on, so there
      // are no gaps. If 18 customers went to this rack, slots 0 to 17 are taken, 18 to 39 are free
      // and currentActiveCustomer is 18.
      int taken = 0;
      while (taken < kCustomers && rack.slotPoints[static_cast<size_t>(taken)].isSlotOccupied) ++taken;
      for (int s = taken; s < kCustomers; ++s) EXPECT_FALSE(rack.slotPoints[static_cast<size_t>(s)].isSlotOccupied);
      EXPECT_EQ(rack.currentActiveCustomer, taken) << "rack " << r;
    }
    return picks;
  };

  const std::vector<int> picks = play(11);
  int onFirst = 0;
  int switches = 0;
  for (size_t i = 0; i < picks.size(); ++i) {
    onFirst += picks[i] == 0;
    if (i > 0 && picks[i] != picks[i - 1]) ++switches;
  }
  // Loose bounds on a random split: rack 0 may get 6 to 34 of the 40. Filling one rack after the
  // other would give a single switch, so more than 5 shows real mixing.
  EXPECT_GT(onFirst, 5) << "rack 0 is picked";
  EXPECT_LT(onFirst, kCustomers - 5) << "rack 1 is picked";
  EXPECT_GT(switches, 5) << "the order is mixed, not one rack after the other";
  EXPECT_EQ(play(11), picks) << "the same seed gives the same order";
  EXPECT_NE(play(12), picks) << "another seed another order";
}

struct AssignCase {
  const char* label;
  std::vector<RackLayout> racks;
  ItemType wanted;
  std::vector<Assignment> expected;  // successive assignments; {-1, -1}: none
};

// Racks that compete within a case have different priorities, so the random tie-break cannot
// change the expected order. In the first case priority 5 beats 1: rack 1 gives slots 0 and 1,
// then rack 0 gives its two, and the fifth request gets nothing.
const AssignCase kAssignCases[] = {
    {"the better stocked rack first, its slots in order, then the next",
     {{ItemType::Item, 1, true, 2}, {ItemType::Item, 5, true, 2}},
     ItemType::Item,
     {{1, 0}, {1, 1}, {0, 0}, {0, 1}, {-1, -1}}},
    {"an inactive rack never takes customers, whatever its stock",
     {{ItemType::Item, 9, false, 3}, {ItemType::Item, 0, true, 1}},
     ItemType::Item,
     {{1, 0}, {-1, -1}}},
    {"racks of other kinds are passed over",
     {{ItemType::Item2, 9, true, 2}, {ItemType::Item, 2, true, 1}, {ItemType::Item2, 1, true, 1}},
     ItemType::Item2,
     {{0, 0}, {0, 1}, {2, 0}, {-1, -1}}},
    {"occupied slots are skipped", {{ItemType::Item, 4, true, 3, 2}}, ItemType::Item, {{0, 2}, {-1, -1}}},
    {"an empty rack still takes customers after the stocked one",
     {{ItemType::Item3, 0, true, 1}, {ItemType::Item3, 7, true, 1}},
     ItemType::Item3,
     {{1, 0}, {0, 0}, {-1, -1}}},
};

TEST(StoreManagerTest, SlotsGoToTheBestStockedActiveRackOfTheWantedKind) {
  for (const AssignCase& c : kAssignCases) {
    SCOPED_TRACE(c.label);
    ShopWorld shop;
    StoreManager* store = shop.Build(c.racks);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const Assignment want = c.expected[i];
      // Taken before the request, so that a failed one can be shown to change nothing and a
      // successful one to add exactly one customer.
      const Assignment before = shop.Told();
      std::vector<int> customersBefore;
      for (const Helper::ItemRack& rack : store->itemRacks) customersBefore.push_back(rack.currentActiveCustomer);

      // More than a lookup: a successful call also marks the slot occupied, counts the customer on
      // the rack and tells the spawner. Repeating it therefore walks through the expected list.
      engine::Transform* slot = store->FindItemRack(static_cast<int>(c.wanted));
      // In the first case the fifth request fails, and the spawner must still hold rack 0, slot 1
      // from the fourth.
      if (want.rack < 0) {
        EXPECT_EQ(slot, nullptr) << "assignment " << i;
        EXPECT_EQ(shop.Told().rack, before.rack) << "the spawner is not told: RandomrackID keeps its value";
        EXPECT_EQ(shop.Told().slot, before.slot);
        for (size_t r = 0; r < store->itemRacks.size(); ++r)
          EXPECT_EQ(store->itemRacks[r].currentActiveCustomer, customersBefore[r]);
        continue;
      }
      EXPECT_EQ(slot, shop.SlotTransform(want.rack, want.slot)) << "assignment " << i;
      EXPECT_EQ(shop.Told().rack, want.rack) << "assignment " << i;
      EXPECT_EQ(shop.Told().slot, want.slot) << "assignment " << i;
      const Helper::ItemRack& rack = store->itemRacks[static_cast<size_t>(want.rack)];
      EXPECT_TRUE(rack.slotPoints[static_cast<size_t>(want.slot)].isSlotOccupied);
      EXPECT_EQ(rack.currentActiveCustomer, customersBefore[static_cast<size_t>(want.rack)] + 1);
    }
  }
}

struct UnlockCase {
  const char* label;
  int stored;                 // the shop's stored rack unlock count; < 0: absent
  std::vector<bool> initial;  // the scene's isActive per rack
  std::vector<bool> expected;
  // True where the stored count is negative or larger than the number of racks.
  bool warned;
};

// Only this exact value leaves the key unset. Other negative numbers, such as the -2 below, really
// are stored.
constexpr int kNotStored = -1000;
// The count only switches racks on. A count of 1 over {false, false, true} activates rack 0 and
// leaves rack 2 active, giving {true, false, true}.
const UnlockCase kUnlockCases[] = {
    {"no count stored: the scene's flags stay", kNotStored, {true, false, true}, {true, false, true}, false},
    {"a count of 0 leaves the scene's flags", 0, {false, true, false}, {false, true, false}, false},
    {"the first racks in order", 2, {false, false, false}, {true, true, false}, false},
    {"nothing is made inactive", 1, {false, false, true}, {true, false, true}, false},
    {"a count beyond the racks activates only those there are", 7, {false, false, false}, {true, true, true}, true},
    {"a negative count (never stored by the game) activates none",
     -2,
     {false, true, false},
     {false, true, false},
     true},
};

TEST(StoreManagerTest, RefreshRacksActivatesTheStoredNumberOfExistingRacks) {
  for (const UnlockCase& c : kUnlockCases) {
    SCOPED_TRACE(c.label);
    ShopWorld shop;
    if (c.stored != kNotStored) shop.prefs.SetInt("Shop1", c.stored);
    std::vector<RackLayout> racks;
    for (bool active : c.initial) racks.push_back({ItemType::Item, 0, active, 1});
    // Must exist before Build, because the first warning may come from the Start that Build runs.
    engine::LogCapture log;
    StoreManager* store = shop.Build(racks);  // Start refreshes
    // Pass 0 checks the flags left by Start, pass 1 those after another refresh. Each pass ends
    // with a refresh, so three have run when the warnings are counted.
    for (int pass = 0; pass < 2; ++pass) {    // and a later refresh changes nothing more
      for (size_t r = 0; r < racks.size(); ++r)
        EXPECT_EQ(store->itemRacks[r].isActive, c.expected[r]) << "rack " << r << " pass " << pass;
      store->RefreshRacks();
    }
    EXPECT_EQ(log.Count("\"Shop1\""), c.warned ? 1u : 0u) << "one warning naming the key, however many refreshes";
  }
}

TEST(StoreManagerTest, UnlockingOneMoreRackThroughTheStoredCount) {
  ShopWorld shop;
  StoreManager* store = shop.Build({{ItemType::Item, 0, false, 1}, {ItemType::Item, 0, false, 1}});
  EXPECT_FALSE(store->itemRacks[0].isActive);
  EXPECT_EQ(store->AssignSlotPointToCustomer(static_cast<int>(ItemType::Item)), nullptr);
  // Raises the stored count from absent to 1; RefreshRacks then turns that count into isActive
  // flags, here for rack 0 alone.
  GlobalData::SetRackUnlock(Helper::Shop::Shop1);  // a rack zone was paid
  store->RefreshRacks();
  EXPECT_TRUE(store->itemRacks[0].isActive);
  EXPECT_FALSE(store->itemRacks[1].isActive);
  EXPECT_EQ(store->AssignSlotPointToCustomer(static_cast<int>(ItemType::Item)), shop.SlotTransform(0, 0));
}

TEST(StoreManagerTest, CounterLookups) {
  ShopWorld shop;
  StoreManager* store = shop.Build({{ItemType::Item, 0, true, 1},
                                    {ItemType::Item2, 0, true, 1},
                                    {ItemType::Item, 0, false, 1},
                                    {ItemType::Item, 0, true, 1}},
                                   false);
  std::vector<Counter*> counters;
  for (size_t r = 0; r < store->itemRacks.size(); ++r) {
    engine::GameObject* object = shop.world.CreateObject("Counter" + std::to_string(r));
    Counter* counter = object->AddComponent<Counter>();
    // The ID equals the rack's index, the pairing the registry expects when it starts.
    counter->CounterID = static_cast<int>(r);
    store->itemRacks[r].counterStorage = counter;
    counters.push_back(counter);
  }
  // Without an argument the lookup takes no account of kind or chance; it gives the first rack's
  // counter, or null when there are no racks.
  EXPECT_EQ(store->GetSaleCounter(), counters[0]) << "the counter of rack 0";

  // Workers: a random active rack of the kind; the inactive rack 2 is never chosen.
  int first = 0, last = 0;
  // Two counters are eligible, so 60 picks make it very unlikely that one is missed, and the fixed
  // seed makes the outcome repeatable.
  for (int i = 0; i < 60; ++i) {
    Counter* picked = store->GetSaleCounter(static_cast<int>(ItemType::Item));
    ASSERT_TRUE(picked == counters[0] || picked == counters[3]) << "pick " << i;
    (picked == counters[0] ? first : last) += 1;
    // The candidate list holds rack indices and is the same after every call, so it is refilled
    // rather than appended to. Rack 1 is missing for its kind, rack 2 because it is inactive.
    EXPECT_EQ(store->TempitemRacks, (std::vector<int>{0, 3}));
  }
  EXPECT_GT(first, 0);
  EXPECT_GT(last, 0);
  EXPECT_EQ(store->GetSaleCounter(static_cast<int>(ItemType::Item2)), counters[1]);
  EXPECT_EQ(store->GetSaleCounter(static_cast<int>(ItemType::Item5)), nullptr) << "no rack of that kind";

  ShopWorld empty;
  EXPECT_EQ(empty.Build({})->GetSaleCounter(), nullptr) << "a shop with no racks";
}

TEST(StoreManagerTest, MachineViewHoldsTheActiveOnesInTheirPlaces) {
  struct Case {
    const char* label;
    std::vector<bool> active;  // per listed machine
    std::vector<int> view;     // index of the machine in each entry; -1 empty
    int count;
  };
  // The view has two entries whatever the list's length, and machines are not moved up: with only
  // machine 1 active, entry 0 is empty and entry 1 holds it. In the last case the third machine is
  // active but neither shown nor counted, so the count is 1.
  const Case cases[] = {
      {"machine 0 inactive, machine 1 active", {false, true}, {-1, 1}, 1},
      {"both active", {true, true}, {0, 1}, 2},
      {"one machine listed", {true}, {0, -1}, 1},
      {"none listed", {}, {-1, -1}, 0},
      {"only the first two are looked at", {true, false, true}, {0, -1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ShopWorld shop;
    // Build's frame runs before any machine is listed, so the view and activeMachines checked
    // below come from the GetAllMachines call.
    StoreManager* store = shop.Build({});
    std::vector<Machine*> machines;
    for (size_t i = 0; i < c.active.size(); ++i) {
      Machine* m = shop.world.CreateObject("Machine" + std::to_string(i))->AddComponent<Machine>();
      m->isActive = c.active[i];  // no frame runs, so no Start changes it
      store->Machines.push_back(m);
      machines.push_back(m);
    }
    const std::vector<engine::Ref<Machine>>& view = store->GetAllMachines();
    ASSERT_EQ(view.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      if (c.view[i] < 0)
        EXPECT_FALSE(view[i]) << "entry " << i;
      else
        EXPECT_EQ(view[i].Get(), machines[static_cast<size_t>(c.view[i])]) << "entry " << i;
    }
    EXPECT_EQ(store->activeMachines, c.count);
  }
}

TEST(StoreManagerTest, ACounterThatDoesNotMatchItsRackIsReported) {
  ShopWorld shop;
  // Left unstarted, so the counters can be wired and the log opened before Start compares them
  // with their racks.
  StoreManager* store = shop.Build({{ItemType::Item, 0, true, 1}, {ItemType::Item, 0, true, 1}}, false);
  Counter* right = shop.world.CreateObject("Right")->AddComponent<Counter>();
  Counter* wrong = shop.world.CreateObject("Wrong")->AddComponent<Counter>();
  right->CounterID = 0;
  // Rack 1 expects ID 1. Neither counter is given a shop, so both keep the default Shop1 and only
  // the ID is at odds.
  wrong->CounterID = 0;  // should be 1
  store->itemRacks[0].counterStorage = right;
  store->itemRacks[1].counterStorage = wrong;
  engine::LogCapture log;
  // The first frame runs Start, which reports the mismatch once, naming the rack, the counter's
  // object and both IDs.
  shop.world.Step(kFrame);
  EXPECT_EQ(log.Count("itemRacks[1] has the counter Wrong with CounterID 0 of Shop1; it should be 1 of Shop1"), 1u);
  EXPECT_FALSE(log.Contains("itemRacks[0]"));
}

}  // namespace
