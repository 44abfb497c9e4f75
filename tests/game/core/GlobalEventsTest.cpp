// The event hub: each raise reaches its own list, raises keep the list they started with,
// double subscriptions, removal of one occurrence, destroyed listeners, and the session
// clearing everything when its world goes away.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/GameSession.h"
#include "tests/game/core/CoreFixture.h"

namespace core_test {
namespace {

// A plain object that counts its calls. Its handler refers to it by address, so it must stay in
// place while it is subscribed.
struct Listener {
  int calls = 0;
  std::vector<std::pair<Helper::CurrencyTypes, int>> currency;
  void Handle() { ++calls; }
  void HandleCurrency(Helper::CurrencyTypes type, int amount) { currency.emplace_back(type, amount); }
  // Builds a new handler on each call. Leaving a list works with such a handler because it is
  // matched by its method and object, not by being the same copy.
  GlobalEvents::Handler handler() { return GlobalEvents::Handler::Of<&Listener::Handle>(this); }
};

// Describes one event without arguments, so that joining, raising and leaving can be run over all
// of them in a loop.
struct EventCase {
  const char* event;
  // A pointer to member, because the lists belong to a world's hub. The table can then be constant
  // and be applied to the hub of the running test.
  GameEvent<> GlobalEvents::*list;
  // Takes no hub: the raise finds the current world's hub itself.
  void (*raise)();
  void (*subscribe)(const GlobalEvents::Handler&);  // null where listeners use the list directly
  void (*unsubscribe)(const GlobalEvents::Handler&);
};

const EventCase kEvents[] = {
    {"OnUpdatePlayerCapacity", &GlobalEvents::OnUpdatePlayerCapacity, GlobalEvents::InvokePlayerCapacity,
     GlobalEvents::SubscribeOnUpdatePlayerCapacity, GlobalEvents::UnsubscribeOnUpdatePlayerCapacity},
    {"OnUpdatePlayerCapacityRewarded", &GlobalEvents::OnUpdatePlayerCapacityRewarded,
     GlobalEvents::InvokePlayerCapacityRewarded, GlobalEvents::SubscribeOnUpdatePlayerCapacityRewarded,
     GlobalEvents::UnsubscribeOnUpdatePlayerCapacityRewarded},
    {"UpgradePlayerSpeed", &GlobalEvents::UpgradePlayerSpeed, GlobalEvents::InvokePlayerSpeed,
     GlobalEvents::SubscribeUpgradePlayerSpeed, GlobalEvents::UnsubscribeUpgradePlayerSpeed},
    {"UpgradePlayerSpeedRewarded", &GlobalEvents::UpgradePlayerSpeedRewarded, GlobalEvents::InvokePlayerSpeedRewarded,
     GlobalEvents::SubscribeUpgradePlayerSpeedRewarded, GlobalEvents::UnsubscribeUpgradePlayerSpeedRewarded},
    {"OnUpdateCurrencyText", &GlobalEvents::OnUpdateCurrencyText, GlobalEvents::InvokeUpdateCurrencyText, nullptr,
     nullptr},
    {"OnUpdatePackageTable", &GlobalEvents::OnUpdatePackageTable, GlobalEvents::InvokePackageTable,
     GlobalEvents::SubscribeOnUpdatePackageTable, GlobalEvents::UnsubscribeOnUpdatePackageTable},
    {"OnEmployeeHire", &GlobalEvents::OnEmployeeHire, GlobalEvents::InvokeEmployeeHire,
     GlobalEvents::SubscribeOnEmployeeHire, GlobalEvents::UnsubscribeOnEmployeeHire},
    {"OnEmployeeHireReward", &GlobalEvents::OnEmployeeHireReward, GlobalEvents::InvokeEmployeeHireRewarded,
     GlobalEvents::SubscribeOnEmployeeHireReward, GlobalEvents::UnsubscribeOnEmployeeHireReward},
    {"OnUpdateEmployeeSpeed", &GlobalEvents::OnUpdateEmployeeSpeed, GlobalEvents::InvokeUpdateEmployeeSpeed,
     GlobalEvents::SubscribeOnUpdateEmployeeSpeed, GlobalEvents::UnsubscribeOnUpdateEmployeeSpeed},
    {"OnUpdateEmployeeSpeedReward", &GlobalEvents::OnUpdateEmployeeSpeedReward,
     GlobalEvents::InvokeUpdateEmployeeSpeedRewarded, GlobalEvents::SubscribeOnUpdateEmployeeSpeedReward,
     GlobalEvents::UnsubscribeOnUpdateEmployeeSpeedReward},
    {"OnUpdateEmployeeCapacity", &GlobalEvents::OnUpdateEmployeeCapacity, GlobalEvents::InvokeUpdateEmployeeCapacity,
     GlobalEvents::SubscribeOnUpdateEmployeeCapacity, GlobalEvents::UnsubscribeOnUpdateEmployeeCapacity},
    {"OnUpdateEmployeeCapacityReward", &GlobalEvents::OnUpdateEmployeeCapacityReward,
     GlobalEvents::InvokeUpdateEmployeeCapacityRewarded, GlobalEvents::SubscribeOnUpdateEmployeeCapacityReward,
     GlobalEvents::UnsubscribeOnUpdateEmployeeCapacityReward},
    {"GetCoinsFromSpecialOrder", &GlobalEvents::GetCoinsFromSpecialOrder, GlobalEvents::InvokeCoinsFromSpecialOrder,
     GlobalEvents::SubscribeGetCoinsFromSpecialOrder, GlobalEvents::UnsubscribeGetCoinsFromSpecialOrder},
};
// Taken from the table, so a new row gets its listener without any other change.
constexpr size_t kEventCount = sizeof kEvents / sizeof kEvents[0];

// Raises and subscriptions outside a frame reach the world created last: the fixture's,
// unless a case makes one of its own.
class GlobalEventsTest : public CoreTest {
 protected:
  // Always the hub of the fixture's world, even while a test has a newer world that the static
  // calls go to.
  GlobalEvents& hub() { return GlobalEvents::Of(world_); }
  // Built after the base fixture has bound the store and destroyed before the base unbinds it.
  engine::World world_;
};

// All the listeners join before the first raise, so a raise wired to the wrong list would show up
// in another listener's count.
TEST_F(GlobalEventsTest, EachRaiseReachesOnlyItsOwnListenersAndLeavingStopsIt) {
  Listener listeners[kEventCount];
  for (size_t i = 0; i < kEventCount; ++i) {
    if (kEvents[i].subscribe)
      kEvents[i].subscribe(listeners[i].handler());
    else
      (hub().*kEvents[i].list) += listeners[i].handler();
  }
  for (size_t i = 0; i < kEventCount; ++i) {
    SCOPED_TRACE(kEvents[i].event);
    kEvents[i].raise();
    // Counts add up over the outer loop: after the third raise, the listeners at 0, 1 and 2 have
    // one call each and the later ones have none.
    for (size_t j = 0; j < kEventCount; ++j) EXPECT_EQ(listeners[j].calls, j <= i ? 1 : 0) << kEvents[j].event;
  }
  for (size_t i = 0; i < kEventCount; ++i) {
    SCOPED_TRACE(kEvents[i].event);
    if (kEvents[i].unsubscribe)
      kEvents[i].unsubscribe(listeners[i].handler());
    else
      (hub().*kEvents[i].list) -= listeners[i].handler();
    EXPECT_EQ((hub().*kEvents[i].list).Count(), 0u);
    kEvents[i].raise();
    // Still the single call from the loop above, so the raise after leaving added nothing.
    EXPECT_EQ(listeners[i].calls, 1);
  }
}

// Two listeners, one for each currency event. Additions and reductions are mixed so that the order
// and the separation of the recorded pairs are both checked.
TEST_F(GlobalEventsTest, CurrencyEventsCarryTheirArgumentsToTheirOwnListeners) {
  Listener added, reduced;
  hub().OnCurrencyAddition += GlobalEvents::CurrencyHandler::Of<&Listener::HandleCurrency>(&added);
  hub().OnCurrencyReduction += GlobalEvents::CurrencyHandler::Of<&Listener::HandleCurrency>(&reduced);
  GlobalEvents::InvokeCoinsAddition(Helper::CurrencyTypes::Cash, 150);
  GlobalEvents::InvokeCoinReduction(Helper::CurrencyTypes::Cash, 5);
  GlobalEvents::InvokeCoinsAddition(Helper::CurrencyTypes::Diamonds, 2);
  using P = std::pair<Helper::CurrencyTypes, int>;
  EXPECT_EQ(added.currency, (std::vector<P>{{Helper::CurrencyTypes::Cash, 150}, {Helper::CurrencyTypes::Diamonds, 2}}));
  EXPECT_EQ(reduced.currency, (std::vector<P>{{Helper::CurrencyTypes::Cash, 5}}));
}

// The raises need no check for listeners at the call site, and an empty list is not worth a log
// line.
TEST_F(GlobalEventsTest, RaisingWithNoListenerDoesNothingAndSaysNothing) {
  engine::LogCapture log;
  for (const EventCase& e : kEvents) e.raise();
  GlobalEvents::InvokeCoinsAddition(Helper::CurrencyTypes::Cash, 10);
  GlobalEvents::InvokeCoinReduction(Helper::CurrencyTypes::Cash, 10);
  EXPECT_TRUE(log.lines().empty());
  // Leaving an event one never joined changes nothing either.
  Listener stranger;
  GlobalEvents::UnsubscribeOnEmployeeHire(stranger.handler());
  EXPECT_EQ(hub().OnEmployeeHire.Count(), 0u);
}

// Records the order of calls, and can change the list while a raise is running.
struct Recorder {
  Recorder(std::vector<std::string>* log, std::string label) : calls(log), name(std::move(label)) {}
  std::vector<std::string>* calls;
  std::string name;
  std::vector<GlobalEvents::Handler> leaveDuringCall;
  std::vector<GlobalEvents::Handler> joinDuringCall;
  // Notes its name first, then takes handlers off and adds others, which puts both changes in the
  // middle of a running raise.
  void Handle() {
    calls->push_back(name);
    for (const auto& h : leaveDuringCall) GlobalEvents::UnsubscribeOnEmployeeHire(h);
    for (const auto& h : joinDuringCall) GlobalEvents::SubscribeOnEmployeeHire(h);
    // The changes are made once only. Kept, they would be repeated on a later call of the same
    // recorder.
    leaveDuringCall.clear();
    joinDuringCall.clear();
  }
  GlobalEvents::Handler handler() { return GlobalEvents::Handler::Of<&Recorder::Handle>(this); }
};

// The list goes from a, b, c to c, d while a is being called. The first raise still calls b,
// although it has already left, and does not yet call d.
TEST_F(GlobalEventsTest, ARaiseInProgressKeepsTheListItStartedWith) {
  std::vector<std::string> calls;
  Recorder a{&calls, "a"}, b{&calls, "b"}, c{&calls, "c"}, d{&calls, "d"};
  GlobalEvents::SubscribeOnEmployeeHire(a.handler());
  GlobalEvents::SubscribeOnEmployeeHire(b.handler());
  GlobalEvents::SubscribeOnEmployeeHire(c.handler());
  // a takes b and itself off and brings d in, all while the raise runs.
  a.leaveDuringCall = {b.handler(), a.handler()};
  a.joinDuringCall = {d.handler()};

  GlobalEvents::InvokeEmployeeHire();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"})) << "the raise in progress calls the old list";
  calls.clear();
  GlobalEvents::InvokeEmployeeHire();
  EXPECT_EQ(calls, (std::vector<std::string>{"c", "d"})) << "the next raise calls the new one";
}

// Nothing filters out duplicates, so a listener that joins twice must leave twice. Joining through
// the hub's list or through the static call ends up in the same list.
TEST_F(GlobalEventsTest, DoubleSubscriptionRunsTwiceAndLeavingTakesOffTheLastOne) {
  std::vector<std::string> calls;
  Recorder a{&calls, "a"}, b{&calls, "b"};
  GlobalEvents::SubscribeOnUpdatePackageTable(a.handler());
  hub().OnUpdatePackageTable += b.handler();
  GlobalEvents::SubscribeOnUpdatePackageTable(a.handler());
  GlobalEvents::InvokePackageTable();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));

  calls.clear();
  // From a, b, a the last a goes, leaving a, b. Taking off the first one would give b, a, which
  // the check on the order would catch.
  GlobalEvents::UnsubscribeOnUpdatePackageTable(a.handler());
  GlobalEvents::InvokePackageTable();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

  calls.clear();
  GlobalEvents::UnsubscribeOnUpdatePackageTable(a.handler());
  GlobalEvents::InvokePackageTable();
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

// Three HR offices listen to the one hire button; only the office the player stands in hires.
struct Office {
  bool playerAtOffice = false;
  int hires = 0;
  // Counts the calls whether or not the player is there, which separates an office that was not
  // reached from one that chose not to hire.
  int heard = 0;
  void HireEmployee() {
    ++heard;
    if (playerAtOffice) ++hires;
  }
};

// The event does not say which office is meant, so all three are called and each decides by its
// own flag.
TEST_F(GlobalEventsTest, OnePressReachesEveryOfficeAndOnlyTheOccupiedOneHires) {
  Office offices[3];
  offices[1].playerAtOffice = true;
  for (Office& o : offices) GlobalEvents::SubscribeOnEmployeeHire(GlobalEvents::Handler::Of<&Office::HireEmployee>(&o));
  GlobalEvents::InvokeEmployeeHire();
  for (const Office& o : offices) EXPECT_EQ(o.heard, 1);
  EXPECT_EQ(offices[0].hires, 0);
  EXPECT_EQ(offices[1].hires, 1);
  EXPECT_EQ(offices[2].hires, 0);
}

// A real component rather than a plain object, so that the world can destroy it while its handler
// is still in the list.
class HireListener : public engine::Behaviour {
  ENGINE_COMPONENT(HireListener)
 public:
  // Static, so the count can still be read after the component is gone. It outlives a test too,
  // hence the reset before use.
  static inline int calls = 0;
  // Joins in Start, so the component hears nothing until the world has run a step.
  void Start() override { GlobalEvents::SubscribeOnUpdatePackageTable(GlobalEvents::Handler::Of<&HireListener::Heard>(this)); }
  // Like the packaging table: it never leaves the list.
  void Heard() { ++calls; }
};

TEST_F(GlobalEventsTest, AListenerDestroyedWithoutLeavingIsSkipped) {
  HireListener::calls = 0;
  // Created after the fixture's world, so the static subscribe and raise calls go to this one's
  // hub.
  engine::World world;
  engine::GameObject* table = world.CreateObject("PackageTable");
  table->AddComponent<HireListener>();
  // Runs Start, which puts the handler in the list before the first raise.
  world.Step(1.0 / 60);
  GlobalEvents::InvokePackageTable();
  EXPECT_EQ(HireListener::calls, 1);
  world.Destroy(table);
  // Gives the world a frame to carry out the destruction before the next raise.
  world.Step(1.0 / 60);
  GlobalEvents::InvokePackageTable();  // the handler's object is gone: it is not called
  EXPECT_EQ(HireListener::calls, 1);
}

// The session links a world to the global state: it binds the world's store while the world lives,
// and on the way out unbinds it and resets the key fields.
TEST_F(GlobalEventsTest, TheSessionBindsTheWorldsStoreAndClearsEverythingWhenTheWorldGoes) {
  // Declared outside the block so that both stores outlive the world that points at them.
  engine::MemoryPreferenceStore first, second;
  Listener listener;
  {
    engine::World world;
    world.SetPrefs(&first);
    game::AttachGameSession(world);
    // Attaching a second time gives back the session already there instead of adding another.
    EXPECT_EQ(&game::AttachGameSession(world), world.GetModule<game::GameSession>()) << "one session per world";
    EXPECT_EQ(GlobalData::Bound(), &first);
    GlobalData::Cash = 10;
    EXPECT_EQ(first.GetInt("Cash"), 10);

    // The store given to the world later is picked up at the start of the next frame.
    world.SetPrefs(&second);
    world.Step(1.0 / 60);
    GlobalData::Cash = 20;
    EXPECT_EQ(second.GetInt("Cash"), 20);
    // Moving to another store copies nothing and leaves the old one as it was: the first still
    // holds 10.
    EXPECT_EQ(first.GetInt("Cash"), 10);

    GlobalEvents::SubscribeOnEmployeeHire(listener.handler());
    GlobalEvents::Of(world).OnCurrencyAddition += GlobalEvents::CurrencyHandler::Of<&Listener::HandleCurrency>(&listener);
    // Rewritten only so that the end of the world has something to reset; the checks after the
    // block expect the bare keys.
    GlobalData::UseWorkerSpeedKeyOf(2);
    GlobalData::UseCashierAtCustomerCounterKeyOf(Helper::Shop::Shop3);
  }
  // That world's hub went with it: the fixture's world, current again, never heard of them.
  EXPECT_EQ(hub().OnEmployeeHire.Count(), 0u);
  EXPECT_EQ(hub().OnCurrencyAddition.Count(), 0u);
  // The fixture had bound its own store before this world came. The session does not bring it back
  // but leaves nothing bound.
  EXPECT_EQ(GlobalData::Bound(), nullptr);
  EXPECT_EQ(GlobalData::WorkerMovementSpeed.key(), "WorkerSpeed");
  EXPECT_EQ(GlobalData::IsCashierAtCustomerCounter.key(), "CashierAtCustomerCounter");
  GlobalEvents::InvokeEmployeeHire();
  // The listener is still alive here, so the count of 0 shows that its subscription ended with the
  // hub it had joined.
  EXPECT_EQ(listener.calls, 0);
}

}  // namespace
}  // namespace core_test
