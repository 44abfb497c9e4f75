// First-run seeds: each writes its keys once, on a fresh store, and leaves the store alone on
// every later run, including after the player changed what it seeded.
#include <functional>
#include <vector>

#include "game/core/FirstRunSeeds.h"
#include "tests/game/core/CoreFixture.h"

namespace core_test {
namespace {

CurrencyProfiler Profile(int cash, int diamonds, int coins) {
  CurrencyProfiler p;
  p.CurrencyHandler = {{Helper::CurrencyTypes::Cash, cash},
                       {Helper::CurrencyTypes::Diamonds, diamonds},
                       {Helper::CurrencyTypes::Coins, coins}};
  return p;
}

struct Written {
  const char* key;
  int value;
};

using FirstRunSeedsTest = CoreTest;

TEST_F(FirstRunSeedsTest, EachSeedWritesItsKeysOnceOnly) {
  CurrencyProfiler profile = Profile(40, 5, 7);
  struct Case {
    const char* seed;
    std::function<bool()> run;
    std::vector<Written> written;
  };
  const Case cases[] = {
      {"FirstRunCheck", [&] { return FirstRunSeeds::FirstRunCheck(profile); },
       {{"FirstRun", 1}, {"Cash", 40}, {"Diamond", 5}, {"Coins", 7}}},
      {"FirstPlay", [] { return FirstRunSeeds::FirstPlay(); }, {{"Cash", 0}, {"FirstPlay", 1}}},
      {"LoadSettingInfo", [] { return FirstRunSeeds::LoadSettingInfo(); },
       {{"Setting", 1}, {"Music", 1}, {"Sound", 1}, {"Vibration", 1}}},
      {"SeedAreaPrice", [] { return FirstRunSeeds::SeedAreaPrice("Shop1Rack2", 750); },
       {{"AreaPriceShop1Rack2", 750}, {"AreaFirstVistShop1Rack2", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    store_.DeleteAll();
    EXPECT_TRUE(c.run());
    for (const Written& w : c.written) EXPECT_TRUE(StoredInt(w.key, w.value));
    EXPECT_EQ(store_.Size(), c.written.size()) << Keys();
    // A later run: the player has changed every seeded value since.
    for (const Written& w : c.written) store_.SetInt(w.key, w.value == 0 ? 9 : w.value + 30);
    const auto before = store_.All();
    EXPECT_FALSE(c.run());
    const auto after = store_.All();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].key, before[i].key);
      EXPECT_EQ(after[i].intValue, before[i].intValue) << after[i].key;
    }
  }
}

TEST_F(FirstRunSeedsTest, LaterRunsLoadTheStoredBalancesIntoTheProfile) {
  CurrencyProfiler profile = Profile(40, 5, 7);
  ASSERT_TRUE(FirstRunSeeds::FirstRunCheck(profile));
  GlobalData::Cash = 1250;
  GlobalData::Diamond = 3;
  GlobalData::Coins = 0;

  CurrencyProfiler next = Profile(40, 5, 7);  // the authored table, as a new run finds it
  EXPECT_FALSE(FirstRunSeeds::FirstRunCheck(next));
  EXPECT_EQ(next.AmountOf(Helper::CurrencyTypes::Cash), 1250);
  EXPECT_EQ(next.AmountOf(Helper::CurrencyTypes::Diamonds), 3);
  EXPECT_EQ(next.AmountOf(Helper::CurrencyTypes::Coins), 0);
  EXPECT_TRUE(StoredInt("Cash", 1250)) << "loading writes nothing back";

  // A table with entries out of order still gets each balance in the right entry.
  CurrencyProfiler shuffled;
  shuffled.CurrencyHandler = {{Helper::CurrencyTypes::Coins, 1}, {Helper::CurrencyTypes::Cash, 1}};
  FirstRunSeeds::FirstRunCheck(shuffled);
  EXPECT_EQ(shuffled.CurrencyHandler[0].CurrencyAmount, 0);
  EXPECT_EQ(shuffled.CurrencyHandler[1].CurrencyAmount, 1250);
}

TEST_F(FirstRunSeedsTest, ASaveKeptBeforeTheMarkerKeepsItsMoney) {
  // Games saved before "FirstRun" was written have balances and no marker: the money is the
  // player's, not a fresh install's to reseed.
  const Written balances[] = {{"Cash", 2300}, {"Diamond", 4}, {"Coins", 11}};
  for (const Written& held : balances) {
    SCOPED_TRACE(held.key);
    store_.DeleteAll();
    store_.SetInt("FirstPlay", 1);
    store_.SetInt(held.key, held.value);
    CurrencyProfiler profile = Profile(40, 5, 7);
    EXPECT_FALSE(FirstRunSeeds::FirstRunCheck(profile)) << "a later run";
    EXPECT_TRUE(StoredInt("FirstRun", 1));
    for (const Written& other : balances)
      EXPECT_EQ(store_.GetInt(other.key), other.key == held.key ? held.value : 0) << other.key;
    EXPECT_EQ(profile.AmountOf(Helper::CurrencyTypes::Cash), store_.GetInt("Cash"));
  }
}

TEST_F(FirstRunSeedsTest, AFreshGameHasOnlyWhatTheSeedsWrote) {
  CurrencyProfiler profile = Profile(0, 2, 0);
  FirstRunSeeds::FirstRunCheck(profile);
  FirstRunSeeds::FirstPlay();
  FirstRunSeeds::LoadSettingInfo();
  EXPECT_EQ(static_cast<int>(GlobalData::Cash), 0);
  EXPECT_EQ(static_cast<int>(GlobalData::Diamond), 2);
  EXPECT_EQ(static_cast<int>(GlobalData::Coins), 0);
  EXPECT_EQ(static_cast<int>(GlobalData::currentStepNumber), 0);
  EXPECT_EQ(static_cast<int>(GlobalData::Sound), 1);
  EXPECT_EQ(static_cast<int>(GlobalData::Music), 1);
  EXPECT_EQ(static_cast<int>(GlobalData::Vibration), 1);
  EXPECT_FALSE(GlobalData::GetAreaPref("Shop1Rack1"));
  EXPECT_EQ(GlobalData::GetRackUnlock(Helper::Shop::Shop1), 0);
  EXPECT_EQ(static_cast<int>(GlobalData::WorkersUnlocked), 0);
  EXPECT_FALSE(GlobalData::IsCashierAtCustomerCounter);
  // Settings switched off by the player stay off on the next start.
  GlobalData::Music = 0;
  FirstRunSeeds::LoadSettingInfo();
  EXPECT_EQ(static_cast<int>(GlobalData::Music), 0);
}

TEST_F(FirstRunSeedsTest, StarterCashAndWheelSeeds) {
  EXPECT_TRUE(FirstRunSeeds::StarterCashDue());
  EXPECT_EQ(store_.Size(), 0u) << "asking writes nothing";
  GlobalData::DoorCoins = 1;  // the player walked onto a cash pile
  EXPECT_FALSE(FirstRunSeeds::StarterCashDue());

  EXPECT_TRUE(FirstRunSeeds::SeedLastSpinTime("2023-06-01T12:00:00"));
  EXPECT_EQ(GlobalData::LastSpinTime(), "2023-06-01T12:00:00");
  GlobalData::SetLastSpinTime("2024-06-01T12:30:00");  // a spin since
  EXPECT_FALSE(FirstRunSeeds::SeedLastSpinTime("2023-06-02T12:00:00"));
  EXPECT_EQ(GlobalData::LastSpinTime(), "2024-06-01T12:30:00");
}

TEST_F(FirstRunSeedsTest, AZoneSeedKeepsWhatWasPaidOnLaterVisits) {
  ASSERT_TRUE(FirstRunSeeds::SeedAreaPrice("Oven0", 300));
  GlobalData::SetAreaPricePref("Oven0", 120);  // saved on pause after paying 180
  EXPECT_FALSE(FirstRunSeeds::SeedAreaPrice("Oven0", 300));
  EXPECT_EQ(GlobalData::GetAreaPricePref("Oven0"), 120);
  // The next level is a key name of its own, seeded on its own first visit.
  EXPECT_TRUE(FirstRunSeeds::SeedAreaPrice("Oven1", 600));
  EXPECT_EQ(GlobalData::GetAreaPricePref("Oven1"), 600);
}

}  // namespace
}  // namespace core_test
