// The currency ledger: balances change only through the two hub events, each change is stored
// at once and followed by a label refresh, and nothing is applied before the ledger starts or
// after it is gone.
#include <climits>

#include "tests/game/economy/EconomyFixture.h"

namespace economy_test {
namespace {

using Helper::CurrencyTypes;

// Drives a ledger component in a bare world and checks its effects through an in-memory store and
// a refresh counter. The fixture's constructor zeroes the counter, which is static and so shared
// by the tests; Build then wires the store, the session and the listener before adding the ledger.
// The ledger begins listening only in the first Step after Build, so events meant to take effect
// are raised after that step.
struct TextRefreshes {
  static inline int count = 0;
  static void Count() { ++count; }
};

class LedgerTest : public ::testing::Test {
 protected:
  LedgerTest() {
    TextRefreshes::count = 0;
  }
  // A bare world with the ledger and a listener on the refresh event, started.
  void Build() {
    world_ = std::make_unique<engine::World>();
    world_->SetPrefs(&store_);
    game::AttachGameSession(*world_);
    GlobalEvents::Of(*world_).OnUpdateCurrencyText += Delegate<>::Of<&TextRefreshes::Count>();
    ledger_ = world_->CreateObject("CoinsLedger")->AddComponent<_CoinsManager>();
  }
  // Declared before world_ so that it is destroyed after it: the world is handed a pointer to this
  // store.
  engine::MemoryPreferenceStore store_;
  std::unique_ptr<engine::World> world_;
  _CoinsManager* ledger_ = nullptr;
};

struct LedgerCase {
  const char* label;
  CurrencyTypes type;
  // The name the balance is stored under, which need not match the enumerator: Diamonds is kept as
  // "Diamond".
  const char* key;
  int before;
  bool addition;
  int amount;
  int after;
};

// One event per row. The second row starts at 300 and spends 120, leaving 180; the last would
// reach INT_MAX + 40 and must end at INT_MAX instead of wrapping.
const LedgerCase kCases[] = {
    {"cash gain", CurrencyTypes::Cash, "Cash", 300, true, 150, 450},
    {"cash spend", CurrencyTypes::Cash, "Cash", 300, false, 120, 180},
    {"diamonds gain", CurrencyTypes::Diamonds, "Diamond", 5, true, 2, 7},
    {"diamonds spend", CurrencyTypes::Diamonds, "Diamond", 5, false, 5, 0},
    {"coins gain", CurrencyTypes::Coins, "Coins", 0, true, 40, 40},
    {"coins spend", CurrencyTypes::Coins, "Coins", 90, false, 1, 89},
    {"adding 0 keeps the balance", CurrencyTypes::Cash, "Cash", 75, true, 0, 75},
    // The ledger sets no floor: whoever spends tests the balance first and does not raise a
    // reduction it cannot afford. One raised anyway is applied as it comes.
    {"an unguarded spend beyond the balance", CurrencyTypes::Cash, "Cash", 100, false, 250, -150},
    {"a gain past the 32-bit range stops at its end", CurrencyTypes::Cash, "Cash", INT_MAX - 10, true, 50, INT_MAX},
};

TEST_F(LedgerTest, EventsChangeTheStoredBalanceAtOnceAndRefreshTheLabels) {
  Build();
  world_->Step(kFrame);
  for (const LedgerCase& c : kCases) {
    SCOPED_TRACE(c.label);
    store_.SetInt(c.key, c.before);
    // Taken afresh in each row, since the refresh on start and those of earlier rows are already
    // counted.
    const int refreshes = TextRefreshes::count;
    if (c.addition)
      GlobalEvents::InvokeCoinsAddition(c.type, c.amount);
    else
      GlobalEvents::InvokeCoinReduction(c.type, c.amount);
    // Read with no Step in between, so a change put off to a later frame would fail here.
    EXPECT_EQ(GlobalData::GetInt(c.key), c.after);
    EXPECT_EQ(TextRefreshes::count, refreshes + 1);
    // A null from Find means the key is absent, a stricter check than reading a balance of 0.
    for (const char* other : {"Cash", "Diamond", "Coins"})
      if (std::string(other) != c.key) {
        EXPECT_EQ(store_.Find(other), nullptr) << other << " was written";
      }
    // Without this the Cash written by the first rows would still be found when the diamonds rows
    // look for stray keys.
    store_.DeleteAll();
  }
}

TEST_F(LedgerTest, AnUnknownCurrencyChangesNoBalanceButStillRefreshes) {
  Build();
  world_->Step(kFrame);
  store_.SetInt("Cash", 10);
  const int refreshes = TextRefreshes::count;
  // Each event gets one value outside the known currencies, so both handlers are covered and two
  // refreshes are due.
  GlobalEvents::InvokeCoinsAddition(static_cast<CurrencyTypes>(3), 99);
  GlobalEvents::InvokeCoinReduction(static_cast<CurrencyTypes>(-1), 99);
  EXPECT_EQ(GlobalData::GetInt("Cash"), 10);
  EXPECT_EQ(store_.Find("Diamond"), nullptr);
  EXPECT_EQ(store_.Find("Coins"), nullptr);
  EXPECT_EQ(TextRefreshes::count, refreshes + 2);
}

TEST_F(LedgerTest, StartRefreshesOnceAndOnlyThenListens) {
  Build();
  GlobalEvents::InvokeCoinsAddition(CurrencyTypes::Cash, 500);  // before Start: lost
  EXPECT_EQ(store_.Find("Cash"), nullptr);
  EXPECT_EQ(TextRefreshes::count, 0);
  world_->Step(kFrame);
  EXPECT_EQ(TextRefreshes::count, 1) << "the labels show the stored balances on start";
  EXPECT_EQ(GlobalEvents::Of(*world_).OnCurrencyAddition.Count(), 1u);
  EXPECT_EQ(GlobalEvents::Of(*world_).OnCurrencyReduction.Count(), 1u);
  GlobalEvents::InvokeCoinsAddition(CurrencyTypes::Cash, 500);
  EXPECT_EQ(GlobalData::GetInt("Cash"), 500);
  EXPECT_EQ(_CoinsManager::Instance.get(), ledger_);
}

TEST_F(LedgerTest, AGoneLedgerLeavesBothEventsAndTheFirstOneStaysTheInstance) {
  Build();
  // Both ledgers subscribe on start, hence the count of 2 below.
  auto* second = world_->CreateObject("SecondLedger")->AddComponent<_CoinsManager>();
  world_->Step(kFrame);
  EXPECT_EQ(_CoinsManager::Instance.get(), ledger_);
  EXPECT_EQ(GlobalEvents::Of(*world_).OnCurrencyAddition.Count(), 2u);
  world_->Destroy(second->gameObject());
  world_->Destroy(ledger_->gameObject());
  world_->Step(kFrame);
  EXPECT_EQ(GlobalEvents::Of(*world_).OnCurrencyAddition.Count(), 0u);
  EXPECT_EQ(GlobalEvents::Of(*world_).OnCurrencyReduction.Count(), 0u);
  GlobalEvents::InvokeCoinReduction(CurrencyTypes::Cash, 5);
  EXPECT_EQ(store_.Find("Cash"), nullptr);
  EXPECT_EQ(_CoinsManager::Instance.get(), nullptr);
}

}  // namespace
}  // namespace economy_test
