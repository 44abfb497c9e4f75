// The drive-thru as the shipped prefab builds it: the fleet made on the lane, cars queueing,
// ordering at the window, served from the drive-thru counter onto the window's cash pile while
// the player or the hired cashier staffs it, released to the exit and reused at the end of the
// queue.
//
// The station is bought through the shop's drive-thru zone's stored flag, so it opens as a save
// that has it opens it. The player (the shipped one) is moved in and out of the window's zone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/ui/WorldText.h"
#include "game/core/InstanceManager.h"
#include "game/economy/CashGenerator.h"
#include "game/player/PickupItems.h"
#include "game/player/StackManager.h"
#include "game/selling/CarMovement.h"
#include "game/selling/Counter.h"
#include "game/selling/DriveThruManager.h"
#include "game/selling/DriveThruSalePoint.h"
#include "game/selling/StoreManager.h"
#include "game/ui/UIManager.h"
#include "tests/support/GameWorld.h"

namespace {

// Drives a small shop with one drive-thru lane through simulated frames and checks that cars,
// window, counter and cash pile agree with each other. Lane builds the world from scene text with
// per-test overrides. The tests then staff the window with the player or a hired cashier, add
// boxes, fix the size of an order, and step until a condition holds or time runs out. Cash on the
// pile, divided by the value of one payment, counts the items sold. The last two tests load the
// full game scene instead. Stored preferences are written before each load, because they decide
// what starts out bought, hired or stocked.
constexpr const char* kRoot = "Shop2/DriveThru";
// Used in both directions: the window test reads it to see that the stored count drops with each
// sale, and the full-scene test writes 3 here before loading and then finds three boxes on the
// counter.
constexpr const char* kCounterKey = "CounterDataShop2DriveThruCounter";
constexpr const char* kPileValueKey = "MoneyValueShop2DriveThruMoney";
// The same position the scene text gives the Player prefab, clear of the window's zone, so
// PlayerOut leaves the window unstaffed.
const glm::vec3 kAway{0.0f, 0.0f, -12.0f};

// Replaces each occurrence of a marker from left to right. The marker must not be empty: an empty
// string is found at every position, so the loop would never end.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
  // The search resumes behind the inserted text, so a replacement that contains the marker is not
  // expanded again. Replacing "a" by "aa" in "ba" hits at 1, gives "baa", and goes on from 3,
  // where nothing is left to find.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// @FLEET@, @WINDOW@: the DriveThruManager's and the DriveThruSalePoint's overridden fields.
const char* kScene = R"({"name": "DriveThruShop", "objects": [
  {"name": "Managers", "components": [
    {"type": "CompulsoryActivation", "storeManager": [null, "Shop2"]},
    {"type": "InstanceManager", "compulsoryactivation": "Managers", "storeManager": "Shop2",
     "driveThruManager": "Shop2/DriveThru/Station/Fleet"}
  ]},
  {"name": "Catalogue", "components": [{"type": "DataHandler", "Items": [{"Type": "ItemPackage", "TypePrefsb": "Item"}]}]},
  {"name": "Shop2", "components": [
    {"type": "StoreManager", "shopnumber": "Shop2", "DriveThruCounter": "Shop2/DriveThru/Station/Shop2DriveThruCounter"}
  ], "children": [
    {"prefab": "DriveThru", "name": "DriveThru",
     "overrides": {"Station/Fleet": {"components": {"DriveThruManager": {@FLEET@}}},
                   "Station/Window": {"components": {"DriveThruSalePoint": {@WINDOW@}}}}},
    {"prefab": "Zone", "name": "ZoneDriveThru", "position": [0, 0, -2.4],
     "components": {"Area": {"Type": "DriveThruCounter", "shopname": "Shop2", "Price": 2500,
                             "UnLockedObject": "Shop2/DriveThru/Station", "LooakAtCharacter": "Shop2/DriveThru/Target"}}}
  ]},
  {"prefab": "CameraRig"},
  {"prefab": "Player", "position": [0, 0, -12]}
]})";

// What a test may change about the lane. The two strings are pasted between the braces of a JSON
// object, so they hold comma-separated members without braces of their own. Tests fill this with
// designated initializers, which must follow the order of declaration here.
struct LaneSetup {
  // MaxCounter is the highest car index, not the number of cars: 3 makes cars 0 to 3, one for each
  // of the four waiting places on the lane.
  std::string fleet = R"("TemplateAI": ["DriveThruCar"], "MaxCounter": 3)";
  bool cashierHired = false;
  int stock = 0;                                       // boxes on the drive-thru counter at start
  std::string window = R"("TimeToSalePerItem": 1.5)";  // the DriveThruSalePoint's overridden fields
};

// The world plus direct pointers to the parts under test. The world owns those objects and the
// pointers only borrow them. They stay null when loading or a lookup fails, so a test has to
// assert ok() before using them.
struct Lane : testsupport::GameWorld {
  DriveThruManager* fleet = nullptr;
  DriveThruSalePoint* window = nullptr;
  Counter* counter = nullptr;
  CashGenerator* pile = nullptr;
  engine::GameObject* player = nullptr;

  // The order matters: preferences first, since the loaded objects take their bought and hired
  // state from them, then the scene, then the navigation mesh built from it, then the lookups, and
  // the boxes last because they need the counter.
  explicit Lane(const LaneSetup& setup = {}) : GameWorld(23) {
    prefs.SetInt("AreaZoneDriveThru", 1);  // the drive-thru is bought
    if (setup.cashierHired) prefs.SetInt("CashierAtDriveThruCounter", 1);
    const std::string scene = Replace(Replace(kScene, "@FLEET@", setup.fleet), "@WINDOW@", setup.window);
    // A constructor cannot use gtest's fatal assertions, so a failed load is recorded and the
    // constructor returns by hand. All five pointers are then still null and ok() reports false.
    if (!LoadText(scene.c_str(), "drive-thru.json")) {
      ADD_FAILURE() << error;
      return;
    }
    world.GetModule<engine::Navigation>()->Build(world);
    fleet = Find<DriveThruManager>("Station/Fleet");
    window = Find<DriveThruSalePoint>("Station/Window");
    counter = Find<Counter>("Station/Shop2DriveThruCounter");
    pile = Find<CashGenerator>("Station/Shop2DriveThruMoney");
    player = world.Find("PlayerRig/Player");
    // Restock dereferences the counter, hence the check. With the default stock of 0 it adds no
    // box but still stores the count.
    if (counter) Restock(setup.stock);
  }
  bool ok() const { return fleet && window && counter && pile && player; }

  template <class T>
  T* Find(const std::string& path) {
    // FindAny also reaches inactive objects, such as a station that has not been bought yet. A
    // missing object and an object without the component both give null.
    engine::GameObject* go = world.FindAny(std::string(kRoot) + "/" + path);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // The path must exist, as the result of the lookup is dereferenced unchecked.
  glm::vec3 At(const std::string& path) {
    return world.FindAny(std::string(kRoot) + "/" + path)->transform()->position();
  }
  // Place 0 is the spot at the window and higher numbers are further back in the queue. The lane
  // has places 0 to 3.
  glm::vec3 Place(int k) { return At("Points/P" + std::to_string(k)); }

  // `n` boxes onto the counter's next places, as an unload puts them there.
  void Restock(int n) {
    std::string err;
    // A fatal assertion in a helper leaves just the helper: the calling test runs on with fewer
    // boxes, already marked as failed.
    const engine::GameObject* item = content->Prefab("Item", err);
    ASSERT_NE(item, nullptr) << err;
    for (int i = 0; i < n; ++i) {
      engine::GameObject* copy = world.Instantiate(*item, {0.0f, 0.0f, 0.0f}, {});
      copy->GetComponent<PickupItems>()->ItemType = Helper::ItemType::ItemPackage;
      // Parented before stacking, because the stack is laid out in local space below this same
      // transform.
      copy->transform()->SetParent(counter->GeneratePosition.Get());
      StackManager::Instance()->GenerateStackAtRack(copy, counter->GeneratePosition.Get(), counter->stackData, 0,
                                                    Helper::WorldSpace::Local, Helper::AreaType::Rack);
    }
    // The boxes went onto the stack directly, so the stored count has to be brought up to date
    // here. Nothing in this method asks the window to sell; a test that needs that calls
    // CallSaleItemFromCounter itself.
    counter->SaveCount();
  }

  // Moves the player straight onto the window rather than walking it there, so staffing begins at
  // a known frame.
  void PlayerIn() {
    player->transform()->SetPosition(At("Station/Window"));
    Step(2);  // the next physics steps report the zone
  }
  void PlayerOut() {
    player->transform()->SetPosition(kAway);
    Step(2);
  }

  // Cars in the order they were made. A reused car keeps its index, so this differs from the queue
  // order that Head follows. Null means the car has not been made yet.
  CarMovement* Car(size_t i) { return i < fleet->AIList.size() ? fleet->AIList[i].Get() : nullptr; }
  // Tests detect that a car was released by seeing this change to another car.
  CarMovement* Head() { return fleet->GetPeekCar(); }
  // One payment is made per item sold, so this is also the number of boxes sold since the pile was
  // empty.
  int Payments() const { return pile->totalCash / CashGenerator::kPaymentValue; }
  // Steps until `done` holds, at most `seconds`; false when it never did.
  template <class F>
  bool StepUntil(F done, double seconds) {
    // The condition is tested before each step, so one that already holds costs no time, and once
    // more after the last step, so a change made by that step still counts.
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      world.Step(kFrame);
    }
    return done();
  }
  double Now() const { return world.time().time; }
  // Both parts are needed: the step says the car has arrived at the window, the visible panel says
  // its order is shown. A released car loses its panel.
  bool Ordered(const CarMovement& car) const {
    const engine::GameObject* panel = car.OrderPanel();
    return car.CustomerCurrentStep == Helper::CurrentStep::OnCounter && panel && panel->activeSelf();
  }
  // The fallback matches no number, so a missing label fails a text comparison instead of crashing
  // the test.
  static std::string Text(const CarMovement& car) { return car.OrderText ? car.OrderText->text : "?"; }
  // Distance on the ground plane; height is ignored, so a car's pivot need not be level with the
  // marker it is compared to. From (0, 1, 0) to (3, 5, 4) gives 5.
  static float Flat(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
  // The order of the car at the window, set before the window's call 1 s after ordering.
  static void SetOrder(CarMovement& car, int amount) {
    // The first amount is the whole order, the second what is still owed. Both and the shown text
    // are set together, so that the checks on remaining items and on the bubble start from the
    // same number.
    car.OrderAmount = amount;
    car.TempOrderAmount = amount;
    car.SetOrderText(amount);
  }
};

// ---- orders -------------------------------------------------------------------------------------

TEST(DriveThruOrders, ANormalCarOrdersOneAVipTwoToFourAndOtherKindsNothing) {
  Lane lane;
  ASSERT_TRUE(lane.ok());
  std::string err;
  const engine::GameObject* prefab = lane.content->Prefab("DriveThruCar", err);
  ASSERT_NE(prefab, nullptr) << err;
  // Parked in the exit gate, where no car of this lane goes while nobody staffs the window.
  engine::GameObject* body = lane.world.Instantiate(*prefab, lane.At("ExitPoint"), {});
  auto* car = body->GetComponent<CarMovement>();
  const engine::GameObject* vip = lane.content->Prefab("DriveThruCarVip", err);
  ASSERT_NE(vip, nullptr) << err;
  EXPECT_EQ(vip->GetComponent<CarMovement>()->CustomerType, Helper::CustomerType::Vip) << "the shipped Vip car";

  struct Case {
    Helper::CustomerType type;
    int min, max;  // every draw in [min, max], and each value seen
  };
  // Ninety draws make the check that each value turns up reliable: if 2, 3 and 4 are equally
  // likely, the chance that one of them never appears is about 4 in 10^16.
  for (const Case& c : {Case{Helper::CustomerType::Normal, 1, 1}, Case{Helper::CustomerType::Vip, 2, 4}}) {
    car->CustomerType = c.type;
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 90; ++i) {
      const int order = car->PlaceOrder();
      // The two range checks are fatal because the value is used as an index below: seen has five
      // slots, 0 to 4, which just fits the largest Vip order.
      ASSERT_GE(order, c.min) << Helper::NameOf(c.type);
      ASSERT_LE(order, c.max) << Helper::NameOf(c.type);
      EXPECT_EQ(car->OrderAmount, order);
      EXPECT_EQ(car->TempOrderAmount, order);
      seen[static_cast<size_t>(order)] += 1;
    }
    for (int v = c.min; v <= c.max; ++v)
      EXPECT_GT(seen[static_cast<size_t>(v)], 0) << Helper::NameOf(c.type) << " " << v;
  }
  for (Helper::CustomerType other : {Helper::CustomerType::DeliveryBoy, Helper::CustomerType::Couple}) {
    car->CustomerType = other;
    // Two different non-zero values, so that a reset to 0 or a copy from one field to the other
    // would show up in the checks below.
    car->OrderAmount = 7;
    car->TempOrderAmount = 6;
    EXPECT_EQ(car->PlaceOrder(), 0) << Helper::NameOf(other);
    EXPECT_EQ(car->OrderAmount, 7) << "nothing stored";
    EXPECT_EQ(car->TempOrderAmount, 6);
  }
}

// ---- the fleet ----------------------------------------------------------------------------------

TEST(DriveThruFleet, MaxCounterThreeMakesFourCarsTwoSecondsApartOnTheirPlacesAndNoMore) {
  // A cashier and six boxes make cars leave while the fleet is still being made. That separates a
  // limit on cars made from a limit on cars currently on the lane.
  Lane lane({.cashierHired = true, .stock = 6});
  ASSERT_TRUE(lane.ok());
  std::vector<double> madeAt;
  // Stays at -1 until the sample is taken, which happens once.
  int onLaneAtNextTurn = -1;  // counter when the routine's next turn would have come
  while (lane.Now() < 40.0) {
    if (lane.fleet->AIList.size() > madeAt.size()) madeAt.push_back(lane.Now());
    // The fourth car comes about 6 s after the first, so a fifth would be due 2 s later. The extra
    // frame makes sure that this turn has passed before the lane is counted.
    if (madeAt.size() == 4 && onLaneAtNextTurn < 0 && lane.Now() > madeAt[3] + 2.0 + lane.kFrame)
      onLaneAtNextTurn = lane.fleet->counter;
    lane.Step(1);
  }
  ASSERT_EQ(madeAt.size(), 4u) << "MaxCounter 3: cars 0 to 3, however many were served meanwhile";
  // Times are read once per frame, so each may be off by part of a frame; one and a half frames
  // allow for that without hiding a wrong interval.
  for (size_t i = 1; i < madeAt.size(); ++i) EXPECT_NEAR(madeAt[i] - madeAt[i - 1], 2.0, 1.5 * lane.kFrame) << i;
  EXPECT_LE(onLaneAtNextTurn, 3) << "a car had left by then: counting the cars on the lane alone would make a fifth";
  EXPECT_GE(lane.Payments(), 4) << "the window served the queue meanwhile";

  // A second look at the start: each car was given its own place and id as it was made.
  Lane fresh;
  ASSERT_TRUE(fresh.ok());
  // Four cars two seconds apart take 6 s from first to last. The further 8 s below are for driving
  // to their places.
  fresh.StepSeconds(7.0);
  ASSERT_EQ(fresh.fleet->AIList.size(), 4u);
  fresh.StepSeconds(8.0);  // nobody staffs the window: all of them wait
  for (int k = 0; k < 4; ++k) {
    CarMovement* car = fresh.Car(static_cast<size_t>(k));
    EXPECT_EQ(car->CustomerID, k);
    EXPECT_LT(Lane::Flat(car->transform()->position(), fresh.Place(k)), 0.6f)
        << "car " << k << " at Points[" << k << "]";
    EXPECT_EQ(fresh.fleet->CarQueue[static_cast<size_t>(k)].Get(), car) << "queued in the order made";
  }
  EXPECT_TRUE(fresh.Ordered(*fresh.Car(0))) << "the first car ordered at the window";
  for (size_t k = 1; k < 4; ++k)
    EXPECT_EQ(fresh.Car(k)->CustomerCurrentStep, Helper::CurrentStep::OnEnter) << "car " << k << " waits behind";
  EXPECT_EQ(fresh.Payments(), 0) << "an unstaffed window sells nothing";
}

// One box is exactly one normal order, so the first car is served in full and the second finds an
// empty counter. It therefore stays at the window with its order showing while the rest is
// checked.
TEST(DriveThruFleet, AfterTheFirstCarLeavesTheSecondMovesUpToTheWindowAndOrdersOnArrival) {
  Lane lane({.stock = 1});
  ASSERT_TRUE(lane.ok());
  lane.StepSeconds(8.0);
  CarMovement* first = lane.Car(0);
  CarMovement* second = lane.Car(1);
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(lane.Ordered(*first));
  EXPECT_EQ(Lane::Text(*first), "1");
  EXPECT_LT(Lane::Flat(second->transform()->position(), lane.Place(1)), 0.6f);

  lane.PlayerIn();
  ASSERT_TRUE(lane.StepUntil([&] { return lane.Head() == second; }, 3.0)) << "the served car is released";
  EXPECT_EQ(lane.Payments(), 1);
  EXPECT_EQ(first->Goal.Get(), lane.world.FindAny("Shop2/DriveThru/ExitPoint")->transform());
  EXPECT_FALSE(first->OrderPanel()->activeSelf()) << "its bubble goes with the order";
  // The second car is head of the queue as soon as the first is released, but it has yet to drive.
  // Ordering depends on arriving, not on being first.
  EXPECT_FALSE(lane.Ordered(*second)) << "still behind";
  ASSERT_TRUE(lane.StepUntil([&] { return lane.Ordered(*second); }, 5.0)) << "orders once at the window";
  EXPECT_LT(Lane::Flat(second->transform()->position(), lane.Place(0)), 0.6f) << "from Points[1] to Points[0]";
  EXPECT_EQ(second->OrderAmount, 1);
  EXPECT_EQ(Lane::Text(*second), "1");
  // The destination is compared rather than the position, since the third car may still be on its
  // way.
  EXPECT_LT(Lane::Flat(lane.Car(2)->agent->destination(), lane.Place(1)), 0.3f) << "the rest move up too";
}

// A single Vip car and a single box leave an order partly served: a Vip orders at least 2, so at
// least 1 is still owed. A second order on arrival would overwrite that remainder.
TEST(DriveThruFleet, ACarWhoseOrderIsShownDoesNotOrderAgainWhenItReachesTheWindowAgain) {
  Lane lane({.fleet = R"("TemplateAI": ["DriveThruCarVip"], "MaxCounter": 0)", .stock = 1});
  ASSERT_TRUE(lane.ok());
  lane.StepSeconds(6.0);
  CarMovement* car = lane.Car(0);
  ASSERT_TRUE(car && lane.Ordered(*car));
  const int ordered = car->OrderAmount;
  ASSERT_GE(ordered, 2);
  lane.PlayerIn();  // one box: one item, then the counter is dry
  // The payment alone is not enough to wait for: the sale must also have ended, so that no running
  // sale changes the order during the second arrival.
  ASSERT_TRUE(lane.StepUntil([&] { return lane.Payments() == 1 && !lane.window->isSaleInProgress; }, 4.0));
  ASSERT_EQ(car->TempOrderAmount, ordered - 1);
  lane.PlayerOut();

  // Back to the step before the window (as a reused car has) and driven to it again.
  car->CustomerCurrentStep = Helper::CurrentStep::OnEnter;
  car->DriveTo(lane.Place(0));
  ASSERT_TRUE(lane.StepUntil([&] { return car->isReached; }, 3.0));
  EXPECT_EQ(car->CustomerCurrentStep, Helper::CurrentStep::OnCounter);
  EXPECT_EQ(car->OrderAmount, ordered) << "no second order";
  EXPECT_EQ(car->TempOrderAmount, ordered - 1);
  EXPECT_EQ(Lane::Text(*car), std::to_string(ordered - 1));
  // Checked in the frame of arrival. A newly ordering car calls the window one second later, so
  // such a call would still be pending here.
  EXPECT_FALSE(car->IsInvoking("SaleItem")) << "nor a second call to the window";
}

// Three cars and one box: the first is served and leaves, the other two stay on the lane. The
// returning car must therefore be third, at place 2, with the count going from 2 back to 3.
TEST(DriveThruFleet, AReusedCarRejoinsTheEndOfTheQueueFiveSecondsAfterTheExit) {
  Lane lane({.fleet = R"("TemplateAI": ["DriveThruCar"], "MaxCounter": 2)", .cashierHired = true, .stock = 1});
  ASSERT_TRUE(lane.ok());
  // The car does not exist in the first frames, so the null test has to come before its active
  // state is read.
  ASSERT_TRUE(lane.StepUntil([&] { return lane.Car(0) && !lane.Car(0)->gameObject()->activeSelf(); }, 20.0))
      << "the first car is served, drives to the exit and hides";
  CarMovement* car = lane.Car(0);
  const double hiddenAt = lane.Now();
  EXPECT_LT(Lane::Flat(car->transform()->position(), lane.At("ExitPoint")), CarMovement::kReachDistance);
  EXPECT_EQ(lane.fleet->counter, 2) << "two cars left on the lane";
  EXPECT_EQ(car->CustomerCurrentStep, Helper::CurrentStep::OnExit);

  ASSERT_TRUE(lane.StepUntil([&] { return car->gameObject()->activeSelf(); }, 6.0));
  EXPECT_NEAR(lane.Now() - hiddenAt, DriveThruManager::kReuseDelay, 1.5 * lane.kFrame);
  EXPECT_LT(Lane::Flat(car->transform()->position(), lane.At("SpawnPoint")), 0.6f) << "back at the spawn point";
  EXPECT_EQ(car->CustomerCurrentStep, Helper::CurrentStep::OnEnter);
  // The goal is the window's target even though the car will stop short of it; its place in the
  // queue decides where it waits.
  EXPECT_EQ(car->Goal.Get(), lane.world.FindAny("Shop2/DriveThru/Target")->transform());
  ASSERT_EQ(lane.fleet->CarQueue.size(), 3u);
  EXPECT_EQ(lane.fleet->CarQueue.back().Get(), car) << "last in the queue";
  EXPECT_EQ(lane.fleet->counter, 3);
  EXPECT_EQ(lane.fleet->AIList.size(), 3u) << "reused, not a new car";
  ASSERT_TRUE(lane.StepUntil([&] { return car->isReached; }, 8.0));
  EXPECT_LT(Lane::Flat(car->transform()->position(), lane.Place(2)), 0.6f) << "at the last place";
  EXPECT_EQ(car->CustomerCurrentStep, Helper::CurrentStep::OnEnter) << "waiting, not at the window";
}

// ---- the window ---------------------------------------------------------------------------------

TEST(DriveThruWindow, AnOrderOfThreeMakesThreePaymentsOnePointFiveSecondsApart) {
  // Five boxes for an order of three, so the counter never runs dry and the intervals measure the
  // sale alone. The second car takes over the head of the queue when the first is released, which
  // ends the loop below.
  Lane lane({.fleet = R"("TemplateAI": ["DriveThruCarVip"], "MaxCounter": 1)", .stock = 5});
  ASSERT_TRUE(lane.ok());
  lane.PlayerIn();
  ASSERT_TRUE(lane.StepUntil([&] { return lane.Car(0) && lane.Ordered(*lane.Car(0)); }, 8.0));
  CarMovement* car = lane.Car(0);
  // Set in the very frame the order is first seen, ahead of the window's call, so the sale runs on
  // 3 from its first item.
  Lane::SetOrder(*car, 3);
  std::vector<double> paidAt;
  int lastPaid = 0;
  while (lane.Now() < 30.0 && lane.Head() == car) {
    // After the first payment the counter and its stored count must both read 4 and the bubble
    // "2"; after the third, 2 and "0".
    if (lane.Payments() > lastPaid) {
      lastPaid = lane.Payments();
      paidAt.push_back(lane.Now());
      // The box left the counter in the frame its payment landed, and both are stored.
      EXPECT_EQ(lane.counter->ItemCount(), 5 - lastPaid);
      EXPECT_EQ(lane.prefs.GetInt(kCounterKey), 5 - lastPaid);
      EXPECT_EQ(lane.prefs.GetInt(kPileValueKey), lastPaid * CashGenerator::kPaymentValue);
      EXPECT_EQ(Lane::Text(*car), std::to_string(3 - lastPaid));
    }
    lane.Step(1);
  }
  ASSERT_EQ(paidAt.size(), 3u);
  for (size_t i = 1; i < 3; ++i) EXPECT_NEAR(paidAt[i] - paidAt[i - 1], 1.5, 1.5 * lane.kFrame) << i;
  EXPECT_EQ(lane.pile->notesOnPile(), lane.pile->TotalperformaceCashNumber) << "20 notes a payment fill the pile";
  EXPECT_EQ(car->TempOrderAmount, 0);
  EXPECT_NE(lane.Head(), car) << "released once complete";
  lane.StepSeconds(1.0);
  // A reference to a destroyed object reads as null, so an empty list and a list whose last entry
  // is null both mean the box is gone.
  EXPECT_TRUE(car->Data[0].items.empty() || !car->Data[0].items.back()) << "what was handed in is gone";
}

// Three items are ordered and the player leaves after the first payment. The remaining two must
// survive the pause and be sold, without a new order, once the player is back.
TEST(DriveThruWindow, ThePlayerLeavingStopsAfterTheItemInHandAndTheCarKeepsItsOrder) {
  Lane lane({.fleet = R"("TemplateAI": ["DriveThruCarVip"], "MaxCounter": 1)", .stock = 5});
  ASSERT_TRUE(lane.ok());
  lane.StepSeconds(6.0);
  CarMovement* car = lane.Car(0);
  ASSERT_TRUE(car && lane.Ordered(*car));
  Lane::SetOrder(*car, 3);
  auto* marker = lane.world.FindAny("Shop2/DriveThru/Station/Window/Point")->GetComponent<engine::SpriteRenderer>();
  EXPECT_EQ(marker->color, (engine::Color{1, 1, 1, 1}));

  lane.PlayerIn();
  EXPECT_EQ(marker->color, (engine::Color{0, 1, 0, 1})) << "green while staffed";
  // The limit of 1 s is shorter than the 1.5 s between items, so the player is taken away before a
  // second payment could land.
  ASSERT_TRUE(lane.StepUntil([&] { return lane.Payments() == 1; }, 1.0)) << "served at once: it had ordered";
  lane.PlayerOut();
  EXPECT_EQ(marker->color, (engine::Color{1, 1, 1, 1}));
  // Four sale intervals long, enough for both remaining items to be paid if the sale had carried
  // on.
  lane.StepSeconds(6.0);
  EXPECT_EQ(lane.Payments(), 1) << "stopped after the item in hand";
  EXPECT_FALSE(lane.window->isSaleInProgress);
  EXPECT_EQ(lane.Head(), car) << "still at the window";
  EXPECT_EQ(car->TempOrderAmount, 2);
  EXPECT_EQ(Lane::Text(*car), "2");
  EXPECT_TRUE(lane.Ordered(*car));

  lane.PlayerIn();
  ASSERT_TRUE(lane.StepUntil([&] { return lane.Head() != car; }, 5.0)) << "served when staffed again";
  EXPECT_EQ(lane.Payments(), 3);
  EXPECT_EQ(lane.counter->ItemCount(), 2);
}

// Two normal cars want one box each and the counter holds two, so both are served and the counter
// ends up empty.
TEST(DriveThruWindow, AHiredCashierServesWithoutThePlayerAndWorksOnlyWhileServing) {
  Lane lane({.fleet = R"("TemplateAI": ["DriveThruCar"], "MaxCounter": 1)", .cashierHired = true, .stock = 2});
  ASSERT_TRUE(lane.ok());
  engine::GameObject* cashier = lane.world.FindAny("Shop2/DriveThru/Station/Window/Cashier");
  EXPECT_TRUE(cashier->activeSelf()) << "shown from the start";
  EXPECT_TRUE(lane.window->isCashier);
  auto* animator = cashier->GetComponent<engine::Animator>();
  bool worked = false;
  ASSERT_TRUE(lane.StepUntil(
      [&] {
        // Collected over the frames, since the flag is already off again by the time the condition
        // holds.
        worked = worked || animator->GetBool("Work");
        return lane.Payments() == 2 && !lane.window->isSaleInProgress;
      },
      20.0));
  EXPECT_TRUE(worked) << "\"Work\" while serving";
  EXPECT_FALSE(animator->GetBool("Work")) << "and not after";
  EXPECT_TRUE(lane.world.FindAny("Shop2/DriveThru/Station/CounterGuide")->activeSelf())
      << "the empty counter shows its guide";

  // Leaving the zone normally ends staffing; with a cashier hired it must not clear the flag.
  lane.PlayerIn();
  lane.PlayerOut();
  EXPECT_TRUE(lane.window->isCashier) << "the player's zone means nothing once a cashier is hired";
  lane.Restock(1);
  lane.window->CallSaleItemFromCounter();
  // Both cars have been served by now, so this payment comes from a reused one. The 10 s leave
  // room for the reuse delay and the drive back to the window.
  ASSERT_TRUE(lane.StepUntil([&] { return lane.Payments() == 3; }, 10.0)) << "goods arriving wake the cashier";
}

// Follows boxes from the player's pile to the counter and from there to a sale, without calling
// the window directly. The counter starts empty so that the unload is what sets off the sale.
TEST(DriveThruWindow, BoxesThePlayerBringsToTheCounterWakeTheHiredCashier) {
  Lane lane({.fleet = R"("TemplateAI": ["DriveThruCar"], "MaxCounter": 0)", .cashierHired = true});
  ASSERT_TRUE(lane.ok());
  lane.StepSeconds(6.0);
  CarMovement* car = lane.Car(0);
  ASSERT_TRUE(car && lane.Ordered(*car)) << "ordered at an empty counter";
  // Longer than the one second after which an ordered car calls the window. That call has found no
  // box, so it cannot account for the payment below.
  lane.StepSeconds(2.0);
  ASSERT_EQ(lane.Payments(), 0);

  // Two boxes onto the player's pile from a stack of the test's own, then to the counter.
  std::string err;
  const engine::GameObject* box = lane.content->Prefab("Item", err);
  ASSERT_NE(box, nullptr) << err;
  std::vector<Helper::StackData> source(1);
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* copy = lane.world.Instantiate(*box, {0.0f, 0.0f, -14.0f}, {});
    copy->GetComponent<PickupItems>()->ItemType = Helper::ItemType::ItemPackage;
    source[0].items.push_back(copy);
  }
  // Each call hands over one box, hence one call per box in the source stack.
  for (int i = 0; i < 2; ++i)
    StackManager::Instance()->SaleStackToPlayer(lane.player, source, Helper::WorldSpace::Global, 0.5f);
  lane.StepSeconds(1.0);
  lane.player->transform()->SetPosition(lane.counter->transform()->position());
  ASSERT_TRUE(lane.StepUntil([&] { return lane.counter->ItemCount() >= 1; }, 2.0)) << "the player unloads";
  ASSERT_TRUE(lane.StepUntil([&] { return lane.Payments() == 1; }, 3.0)) << "and the cashier serves at once";
  EXPECT_TRUE(lane.StepUntil([&] { return lane.Head() != car; }, 2.0)) << "the car is served in full";
}

// ---- content ------------------------------------------------------------------------------------

TEST(DriveThruContent, AFleetThatCannotBeMadeSaysWhatIsMissingAndMakesNoCar) {
  struct Case {
    const char* fleet;
    const char* says;
  };
  // Each entry breaks one requirement. In the first, MaxCounter 7 asks for 7 + 1 = 8 places where
  // the lane has 4.
  const Case cases[] = {
      {R"("TemplateAI": ["DriveThruCar"], "MaxCounter": 7)", "Points has 4 waiting places for MaxCounter + 1 = 8 cars"},
      {R"("TemplateAI": ["Item"], "MaxCounter": 1)", "TemplateAI[0] (\"Item\") has no CarMovement"},
      {R"("TemplateAI": [], "MaxCounter": 1)", "TemplateAI lists no car template"},
      {R"("TemplateAI": ["DriveThruCar"], "MaxCounter": 1, "ExitPoint": null)", "ExitPoint is not set"},
  };
  for (const Case& c : cases) {
    // Capturing starts before the lane is built, so messages logged while the scene loads are
    // caught as well.
    engine::LogCapture log;
    Lane lane({.fleet = c.fleet});
    ASSERT_TRUE(lane.ok()) << c.fleet;
    // Longer than the two seconds between cars, so a fleet that had started would have made at
    // least one by now.
    lane.StepSeconds(3.0);
    EXPECT_TRUE(log.Contains(std::string("DriveThruManager on Shop2/DriveThru/Station/Fleet: ") + c.says)) << c.fleet;
    EXPECT_TRUE(lane.fleet->AIList.empty()) << c.fleet;
  }
}

// The pile object is still in the scene; just the window's reference to it is cleared. The car
// arrives and orders as usual, which shows that the missing pile, and not a missing customer, is
// what stops the sale.
TEST(DriveThruContent, AWindowWithoutACashPileSaysSoAndSellsNothing) {
  engine::LogCapture log;
  Lane lane(
      {.fleet = R"("TemplateAI": ["DriveThruCar"], "MaxCounter": 0)", .stock = 2, .window = R"("MoneyArea": null)"});
  ASSERT_TRUE(lane.fleet && lane.window && lane.counter);
  EXPECT_TRUE(log.Contains("DriveThruSalePoint on Shop2/DriveThru/Station/Window: MoneyArea is not a cash pile"));
  lane.PlayerIn();
  lane.StepSeconds(8.0);
  ASSERT_TRUE(lane.Car(0) && lane.Ordered(*lane.Car(0)));
  EXPECT_EQ(lane.counter->ItemCount(), 2) << "no box leaves the counter unpaid";
}

// ---- the shipped second shop ----------------------------------------------------------------

TEST(DriveThruShipped, TheSecondShopsDriveThruServesAtItsWindowAndItsLaneIsAnIslandOfItsOwn) {
  testsupport::GameWorld game(11);
  // A later run, the second shop and its drive-thru bought, three boxes on the counter and the
  // player standing on the window's spot (Shop2 is at x = 24).
  game.prefs.SetInt("FirstRun", 1);
  game.prefs.SetInt("FirstPlay", 1);
  game.prefs.SetInt("currentStepNumber", 15);
  game.prefs.SetInt("AreaZoneNextShop", 1);
  game.prefs.SetInt("AreaZoneDriveThru", 1);
  game.prefs.SetInt(kCounterKey, 3);
  game.prefs.SetFloat("PlayerX", 29.9f);
  game.prefs.SetFloat("PlayerY", 0.0f);
  game.prefs.SetFloat("PlayerZ", -4.0f);
  engine::LoadedScene scene;
  ASSERT_TRUE(game.content->LoadScene({std::string(SHOPSTACK_CONTENT_DIR) + "/scenes/Game.json", 1}, scene, game.error))
      << game.error;
  // The tree moves into the world, so the scene must not be used for lookups afterwards; the step
  // that follows lets the adopted objects start.
  game.world.Adopt(std::move(scene.tree));
  game.Step(1);
  auto* nav = game.world.GetModule<engine::Navigation>();
  // Builds a mesh just when there is none yet, so one that the scene already provides is the one
  // tested.
  if (!nav->hasMesh()) nav->Build(game.world);

  auto* fleet = game.world.FindAny("Shop2/DriveThru/Station/Fleet")->GetComponent<DriveThruManager>();
  auto* counter = game.world.FindAny("Shop2/DriveThru/Station/Shop2DriveThruCounter")->GetComponent<Counter>();
  auto* pile = game.world.FindAny("Shop2/DriveThru/Station/Shop2DriveThruMoney")->GetComponent<CashGenerator>();
  const auto* registry = game.world.FindAny("Managers")->GetComponent<InstanceManager>();
  const auto* shop2 = game.world.FindAny("Shop2")->GetComponent<StoreManager>();
  EXPECT_EQ(registry->driveThruManager.Get(), fleet);
  EXPECT_EQ(shop2->DriveThruCounter.Get(), counter);
  EXPECT_EQ(counter->AcceptType, Helper::ItemType::ItemPackage) << "the packaging station's boxes";
  EXPECT_EQ(counter->ShopNumber, Helper::Shop::Shop2);
  EXPECT_EQ(DriveThruSalePoint::Instance->ItemStorage.Get(), counter);
  EXPECT_EQ(counter->ItemCount(), 3);

  // Served at the window on the shipped lane.
  const glm::vec3 window = game.world.FindAny("Shop2/DriveThru/Target")->transform()->position();
  bool ordered = false;
  for (int i = 0; i < static_cast<int>(20.0 / game.kFrame) && pile->totalCash == 0; ++i) {
    // The queue is empty until the first car is made, so the head is tested for null before its
    // step is read.
    if (CarMovement* head = fleet->GetPeekCar(); head && head->CustomerCurrentStep == Helper::CurrentStep::OnCounter)
      ordered = ordered || Lane::Flat(head->transform()->position(), window) <= CarMovement::kReachDistance;
    game.Step(1);
  }
  EXPECT_TRUE(ordered) << "the first car reached the window and ordered";
  EXPECT_GT(pile->totalCash, 0) << "a box paid onto the window's pile";
  EXPECT_LT(counter->ItemCount(), 3);
  // Sold out: the registry's shop (the first) has no drive-thru, so the counter's own guide calls.
  engine::GameObject* guide = counter->Guide.Get();
  ASSERT_NE(guide, nullptr);
  EXPECT_FALSE(guide->activeSelf()) << "hidden while it holds boxes";
  for (int i = 0; i < static_cast<int>(30.0 / game.kFrame) && !guide->activeSelf(); ++i) game.Step(1);
  EXPECT_EQ(counter->ItemCount(), 0);
  // The run began with no stored cash for this pile, so three boxes sold leave exactly three
  // payments.
  EXPECT_EQ(pile->totalCash, 3 * CashGenerator::kPaymentValue);
  EXPECT_TRUE(guide->activeSelf()) << "the empty counter calls the player";

  // No path joins the lane and the shop's floor or its pavement, either way; along the lane one does.
  const glm::vec3 place = game.world.FindAny("Shop2/DriveThru/Points/P3")->transform()->position();
  std::vector<glm::vec3> along;
  // The control case: from the last waiting place to the window a path must exist and end at the
  // window. Without it, the failed crossings below could simply mean a broken mesh.
  ASSERT_TRUE(nav->CalculatePath(place, window, along));
  EXPECT_LT(Lane::Flat(along.back(), window), 0.5f);
  int answered = 0;
  for (const glm::vec3 walker :
       {glm::vec3(27.0f, 0.0f, -4.0f), glm::vec3(24.0f, 0.0f, -14.5f), glm::vec3(33.8f, 0.0f, 2.5f)}) {
    std::vector<glm::vec3> corners;
    // A true result does not mean the target was reached: the path may end at the nearest point it
    // can get to. That is why the distance from its last corner to the target is what decides.
    if (nav->CalculatePath(walker, place, corners)) {
      ++answered;
      ASSERT_FALSE(corners.empty());
      EXPECT_GT(Lane::Flat(corners.back(), place), 1.5f) << "from " << walker.x << ", " << walker.z;
    }
    if (nav->CalculatePath(place, walker, corners)) {
      ++answered;
      ASSERT_FALSE(corners.empty());
      EXPECT_GT(Lane::Flat(corners.back(), walker), 1.5f) << "to " << walker.x << ", " << walker.z;
    }
  }
  // Three walkers, each tried in both directions, give six answers. Without this count a refused
  // query would skip its distance check unnoticed.
  EXPECT_EQ(answered, 6) << "each end is on the mesh: the paths stop short, they are not refused";
}

// The zone's stored flag is left unset here, unlike in the other tests, so the station starts
// closed and has to be opened by paying on the zone. The stick must be active before, hidden
// during the show and active again after it.
TEST(DriveThruShipped, BuyingTheDriveThruOpensTheStationAndGivesThePlayerTheStickBack) {
  testsupport::GameWorld game(13);
  // At the tutorial's drive-thru step (which shows the zone), in the second shop with the cash
  // for it.
  game.prefs.SetInt("FirstRun", 1);
  game.prefs.SetInt("FirstPlay", 1);
  game.prefs.SetInt("currentStepNumber", 19);
  game.prefs.SetInt("AreaZoneNextShop", 1);
  game.prefs.SetInt("Cash", 3000);
  game.prefs.SetFloat("PlayerX", 26.0f);
  game.prefs.SetFloat("PlayerY", 0.0f);
  game.prefs.SetFloat("PlayerZ", -8.0f);
  engine::LoadedScene scene;
  ASSERT_TRUE(game.content->LoadScene({std::string(SHOPSTACK_CONTENT_DIR) + "/scenes/Game.json", 1}, scene, game.error))
      << game.error;
  game.world.Adopt(std::move(scene.tree));
  game.Step(1);
  engine::GameObject* station = game.world.FindAny("Shop2/DriveThru/Station");
  ASSERT_FALSE(station->activeSelf());
  const auto* registry = game.world.FindAny("Managers")->GetComponent<InstanceManager>();
  engine::GameObject* stick = registry->uIManager->JoystickPanel.Get();
  ASSERT_NE(stick, nullptr);

  game.StepSeconds(8.0);  // past the tutorial's own presentation at start
  ASSERT_TRUE(stick->activeSelf());
  game.world.Find("PlayerRig/Player")->transform()->SetPosition({28.8f, 0.0f, -4.0f});  // onto the zone
  game.StepSeconds(3.0);
  EXPECT_EQ(game.prefs.GetInt("AreaZoneDriveThru"), 1) << "paid in";
  EXPECT_TRUE(station->activeSelf());
  EXPECT_FALSE(stick->activeSelf()) << "frozen for the show";
  game.StepSeconds(8.0);
  EXPECT_TRUE(stick->activeSelf()) << "the stick is back after the show";
  EXPECT_FALSE(game.world.FindAny("Shop2/DriveThru/Station/Fleet")->GetComponent<DriveThruManager>()->AIList.empty())
      << "the fleet is on its way";
}

}  // namespace
