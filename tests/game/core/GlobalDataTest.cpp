// GlobalData: every property's exact key and type, the keyed operations' key composition,
// the exactly-1 flags, the shared tutorial key, the rewritten key fields, the wheel's keys
// with their own defaults, and what happens with no store bound.
#include <functional>
#include <limits>
#include <optional>

#include "engine/core/Log.h"
#include "tests/game/core/CoreFixture.h"

namespace core_test {
namespace {

using IntP = GlobalData::IntProperty;
using FloatP = GlobalData::FloatProperty;
using FlagP = GlobalData::ExactlyOneProperty;

// Ties a property to the key it must be stored under. The property name is only used to label
// failures.
struct IntCase {
  const char* property;
  // Points to the GlobalData member itself, so a test reads and writes the real property. The
  // tests also assign through this pointer to const, which needs the property's assignment
  // operator to be a const member.
  const IntP* p;
  const char* key;
};
// The keys as the save format has them, letter for letter.
const IntCase kIntProperties[] = {
    {"Cash", &GlobalData::Cash, "Cash"},
    {"Diamond", &GlobalData::Diamond, "Diamond"},
    {"Coins", &GlobalData::Coins, "Coins"},
    {"PlayerMovementSpeed", &GlobalData::PlayerMovementSpeed, "PlayerSpeed"},
    {"PlayerCapacity", &GlobalData::PlayerCapacity, "PlayerCapacity"},
    {"PlayerInShopNo", &GlobalData::PlayerInShopNo, "PlayerInShop"},
    {"Character", &GlobalData::Character, "_SelectedCharacter"},
    {"FirstRun", &GlobalData::FirstRun, "FirstRun"},
    {"Sound", &GlobalData::Sound, "Sound"},
    {"Music", &GlobalData::Music, "Music"},
    {"Vibration", &GlobalData::Vibration, "Vibration"},
    {"WorkersUnlocked", &GlobalData::WorkersUnlocked, "WorkersUnlocked"},
    {"WorkerMovementSpeed", &GlobalData::WorkerMovementSpeed, "WorkerSpeed"},
    {"WorkerCapacity", &GlobalData::WorkerCapacity, "WorkerCapacity"},
    {"currentStepNumber", &GlobalData::currentStepNumber, "currentStepNumber"},
    {"CollectItemTutorial", &GlobalData::CollectItemTutorial, "CollectItemTutorial"},
    {"DropItemTutorial", &GlobalData::DropItemTutorial, "DropItemTutorial"},
    {"CollectGarbageTutorial", &GlobalData::CollectGarbageTutorial, "CollectGarbageTutorial"},
    {"DoneItemTutorialForPackageTable", &GlobalData::DoneItemTutorialForPackageTable,
     "DroneItemTutorialForPackageTable"},
    {"CollectPackageItemTutorial", &GlobalData::CollectPackageItemTutorial, "CollectPackageItemTutorial"},
    {"TrashGarbageTutorial", &GlobalData::TrashGarbageTutorial, "TrashGarbageTutorial"},
    {"SaleItemOnCounterTutorial", &GlobalData::SaleItemOnCounterTutorial, "TrashGarbageTutorial"},
    {"SaleItemOnBillCounterTutorial", &GlobalData::SaleItemOnBillCounterTutorial, "TrashGarbageTutorial"},
    {"HRTutorial", &GlobalData::HRTutorial, "HRTutorial"},
    {"HRTutorialMake", &GlobalData::HRTutorialMake, "HRTutorialMake"},
    {"DoorCoins", &GlobalData::DoorCoins, "DoorCoins"},
    {"DoorCoinsCollect", &GlobalData::DoorCoinsCollect, "DoorCoinsCollect"},
    {"MartMapEnvoTheme", &GlobalData::MartMapEnvoTheme, "_MartMapEnvTheme"},
    {"IAPSkates", &GlobalData::IAPSkates, "_IAPSkates"},
    {"IAPSpeedBoast", &GlobalData::IAPSpeedBoast, "_IAPSpeedBoost"},
    {"playerOfficeNumber", &GlobalData::playerOfficeNumber, "_PlayerOfficeNumbwe"},
};

// The same pairing for float properties, kept apart because the stored type is checked along with
// the key.
struct FloatCase {
  const char* property;
  const FloatP* p;
  const char* key;
};
// Keys are not always the property's name: ProgressFiller is stored with a small p, and
// FreeItemTutorial has a leading underscore.
const FloatCase kFloatProperties[] = {
    {"PlayerX", &GlobalData::PlayerX, "PlayerX"},
    {"PlayerY", &GlobalData::PlayerY, "PlayerY"},
    {"PlayerZ", &GlobalData::PlayerZ, "PlayerZ"},
    {"ProgressFiller", &GlobalData::ProgressFiller, "progressFiller"},
    {"FreeItemTutorial", &GlobalData::FreeItemTutorial, "_FreeItemTutorial"},
};

// The same pairing for flags, which are bools to the caller and ints in the store.
struct FlagCase {
  const char* property;
  const FlagP* p;
  const char* key;
};
// These are the bare keys. They hold here because the fixture resets the key fields before each
// test; once a shop rewrites the customer counter's field, that flag is stored under another key.
const FlagCase kFlagProperties[] = {
    {"IsCashierAtCustomerCounter", &GlobalData::IsCashierAtCustomerCounter, "CashierAtCustomerCounter"},
    {"IsCashierAtDriveThruCounter", &GlobalData::IsCashierAtDriveThruCounter, "CashierAtDriveThruCounter"},
};

using GlobalDataTest = CoreTest;

// Reads go through the properties and two keyed getters, and the empty store at the end proves
// that no getter leaves its default behind as an entry.
TEST_F(GlobalDataTest, AFreshStoreReadsZeroEverywhereAndReadingWritesNothing) {
  for (const IntCase& c : kIntProperties) EXPECT_EQ(c.p->get(), 0) << c.property;
  for (const FloatCase& c : kFloatProperties) EXPECT_EQ(c.p->get(), 0.0f) << c.property;
  for (const FlagCase& c : kFlagProperties) EXPECT_FALSE(c.p->get()) << c.property;
  EXPECT_FALSE(GlobalData::GetAreaPref("Door"));
  EXPECT_EQ(GlobalData::GetRackUnlock(Helper::Shop::Shop1), 0);
  EXPECT_EQ(store_.Size(), 0u) << Keys();
}

// For each property the store is emptied, written once through the property and then changed
// directly, which checks the key, the type and that the property keeps no copy of its own.
TEST_F(GlobalDataTest, EveryPropertyWritesItsExactKeyAtOnceAndReadsItBack) {
  // Goes up by one per property, so a value meant for one row cannot satisfy another.
  int value = 7;
  for (const IntCase& c : kIntProperties) {
    SCOPED_TRACE(c.property);
    // Emptied for each row so that the size check below counts this one write. It also matters
    // because three rows of the table share the key "TrashGarbageTutorial".
    store_.DeleteAll();
    *c.p = value;
    EXPECT_TRUE(StoredInt(c.key, value));
    EXPECT_EQ(store_.Size(), 1u) << Keys();
    // Cash, the first row, writes 7 and then finds 107 in the store. A property that cached its
    // last write would still answer 7.
    store_.SetInt(c.key, value + 100);  // written behind the property's back
    EXPECT_EQ(static_cast<int>(*c.p), value + 100);
    ++value;
  }
  for (const FloatCase& c : kFloatProperties) {
    SCOPED_TRACE(c.property);
    store_.DeleteAll();
    *c.p = 2.5f;
    // 2.5 and -4.25 have exact binary forms, so the exact comparisons here are sound.
    EXPECT_TRUE(StoredFloat(c.key, 2.5f));
    EXPECT_EQ(store_.Size(), 1u) << Keys();
    store_.SetFloat(c.key, -4.25f);
    EXPECT_EQ(c.p->get(), -4.25f);
    // An int under a float key is another type: it reads as absent.
    store_.SetInt(c.key, 3);
    EXPECT_EQ(c.p->get(), 0.0f);
  }
  for (const FlagCase& c : kFlagProperties) {
    SCOPED_TRACE(c.property);
    store_.DeleteAll();
    *c.p = true;
    EXPECT_TRUE(StoredInt(c.key, 1));
    *c.p = false;
    // Switching a flag off stores a 0 under the key; the entry is not removed, so the size stays
    // 1.
    EXPECT_TRUE(StoredInt(c.key, 0));
    EXPECT_EQ(store_.Size(), 1u) << Keys();
  }
}

// A flag is compared with 1, not tested for being non-zero, so 2, 3 and -1 all read as false.
TEST_F(GlobalDataTest, FlagsAndAreaPrefAreTrueOnlyForExactlyOne) {
  struct Case {
    int stored;
    bool reads;
  };
  const Case cases[] = {{0, false}, {1, true}, {2, false}, {-1, false}, {3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    for (const FlagCase& f : kFlagProperties) {
      store_.SetInt(f.key, c.stored);
      EXPECT_EQ(f.p->get(), c.reads) << f.property;
    }
    // The setter takes an int and stores it unchanged, so 2 lands in the store as 2. Only the
    // getter narrows it to a bool.
    GlobalData::SetAreaPref("Door", c.stored);
    EXPECT_TRUE(StoredInt("AreaDoor", c.stored));
    EXPECT_EQ(GlobalData::GetAreaPref("Door"), c.reads);
  }
  // The plain int properties count any non-zero value: the reader decides.
  store_.SetInt("DoorCoins", 2);
  EXPECT_EQ(static_cast<int>(GlobalData::DoorCoins), 2);
}

// A write through any of the three is seen by the other two, so the stage moves 1, 2, 3 in a
// single entry. Giving one of them a key of its own would split the stages.
TEST_F(GlobalDataTest, TheThreeTutorialStagePropertiesShareOneKey) {
  GlobalData::SaleItemOnCounterTutorial = 1;
  EXPECT_EQ(static_cast<int>(GlobalData::TrashGarbageTutorial), 1);
  EXPECT_EQ(static_cast<int>(GlobalData::SaleItemOnBillCounterTutorial), 1);
  GlobalData::SaleItemOnBillCounterTutorial = 2;  // the bill counter's stage
  EXPECT_EQ(static_cast<int>(GlobalData::SaleItemOnCounterTutorial), 2);
  GlobalData::TrashGarbageTutorial = 3;  // the cash pile's stage
  EXPECT_EQ(static_cast<int>(GlobalData::SaleItemOnBillCounterTutorial), 3);
  EXPECT_TRUE(StoredInt("TrashGarbageTutorial", 3));
  EXPECT_EQ(store_.Size(), 1u) << Keys();
}

// Each row checks a setter and its getter against a key spelled out in full, so a change to a
// prefix shows up even when both sides change together.
TEST_F(GlobalDataTest, KeyedOperationsAppendTheNameToTheirPrefix) {
  struct Case {
    const char* operation;
    // std::function lets a row hold either a GlobalData function or a lambda, which the AreaPref
    // row needs to turn its bool into 0 or 1.
    std::function<void(std::string_view, int)> set;
    std::function<int(std::string_view)> get;
    const char* name;
    const char* key;
  };
  const Case cases[] = {
      {"AreaPref", GlobalData::SetAreaPref, [](std::string_view n) { return GlobalData::GetAreaPref(n) ? 1 : 0; },
       "Shop1Rack2", "AreaShop1Rack2"},
      {"AreaPricePref", GlobalData::SetAreaPricePref, GlobalData::GetAreaPricePref, "Oven3", "AreaPriceOven3"},
      {"AreaFirstVisit", GlobalData::SetAreaFirstVisit, GlobalData::GetAreaFirstVisit, "HRArea", "AreaFirstVistHRArea"},
      {"MoneyData", GlobalData::SetMoneyData, GlobalData::GetMoneyData, "CashPile", "MoneyDataCashPile"},
      {"MachineData", GlobalData::SetMachineData, GlobalData::GetMachineData, "Oven", "MachineDataOven"},
      {"MachineUpgrade", GlobalData::SetMachineUpgrade, GlobalData::GetMachineUpgrade, "Oven",
       "currentMachineUpgradeLevelOven"},
      {"UpgradeNode", GlobalData::SetUpgradeNode, GlobalData::GetUpgradeNode, "SaleNode", "UpgradeNodesSaleNode"},
      {"CounterData", GlobalData::SetCounterData, GlobalData::GetCounterData, "Counter 1", "CounterDataCounter 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    store_.DeleteAll();
    // 1 is the value that suits all the rows, since the AreaPref getter turns anything else into
    // 0.
    c.set(c.name, 1);
    EXPECT_TRUE(StoredInt(c.key, 1));
    EXPECT_EQ(store_.Size(), 1u) << Keys();
    EXPECT_EQ(c.get(c.name), 1);
    // With "Oven3" stored, "Oven3x" must read 0: the name is used whole, not matched by its
    // beginning.
    EXPECT_EQ(c.get(std::string(c.name) + "x"), 0) << "another name has a key of its own";
    store_.SetInt(c.key, 0);
    EXPECT_EQ(c.get(c.name), 0) << "the getter reads the same key";
  }
  // Values pass through unchanged.
  GlobalData::SetAreaPricePref("Door", 4321);
  EXPECT_EQ(GlobalData::GetAreaPricePref("Door"), 4321);
  GlobalData::SetCounterData("Counter", -3);
  EXPECT_EQ(GlobalData::GetCounterData("Counter"), -3);
}

// SetRackUnlock takes no count. Each call adds one to the number stored under the shop's name, so
// two calls for Shop1 leave 2.
TEST_F(GlobalDataTest, RackUnlockCountsPerShopUnderTheShopName) {
  GlobalData::SetRackUnlock(Helper::Shop::Shop1);
  GlobalData::SetRackUnlock(Helper::Shop::Shop1);
  EXPECT_TRUE(StoredInt("Shop1", 2));
  EXPECT_EQ(GlobalData::GetRackUnlock(Helper::Shop::Shop1), 2);
  const Helper::Shop others[] = {Helper::Shop::Shop2, Helper::Shop::Shop3, Helper::Shop::Shop4, Helper::Shop::Shop5,
                                 Helper::Shop::Shop6};
  // Each shop gets a different count, from 1 for Shop2 up to 5 for Shop6, so a count that landed
  // under the wrong shop would be noticed.
  int times = 1;
  for (Helper::Shop shop : others) {
    for (int i = 0; i < times; ++i) GlobalData::SetRackUnlock(shop);
    // The enum counts from 0 and the key names from 1: Shop2 has the value 1 and is stored under
    // "Shop2".
    EXPECT_TRUE(StoredInt("Shop" + std::to_string(static_cast<int>(shop) + 1), times));
    ++times;
  }
  EXPECT_EQ(GlobalData::GetRackUnlock(Helper::Shop::Shop1), 2);

  // Not a shop: said so, and nothing is written.
  engine::LogCapture log;
  // Shop6 has the value 5, so 6 is the first value past the end and -1 the first before the start.
  GlobalData::SetRackUnlock(static_cast<Helper::Shop>(6));
  EXPECT_EQ(GlobalData::GetRackUnlock(static_cast<Helper::Shop>(-1)), 0);
  // One message from the write and one from the read.
  EXPECT_EQ(log.Count("is not a shop"), 2u);
  // One key for each of the six shops and none for the two values that are not shops.
  EXPECT_EQ(store_.Size(), 6u) << Keys();

  // The count stops at the top of the range instead of wrapping.
  store_.SetInt("Shop2", std::numeric_limits<int>::max());
  GlobalData::SetRackUnlock(Helper::Shop::Shop2);
  EXPECT_EQ(GlobalData::GetRackUnlock(Helper::Shop::Shop2), std::numeric_limits<int>::max());
  // A negative count, which the game never stores, counts from none: the rack bought shows.
  store_.SetInt("Shop3", -4);
  GlobalData::SetRackUnlock(Helper::Shop::Shop3);
  // Counting on from -4 would give -3. The count is taken as 0 first, so one purchase gives 1.
  EXPECT_EQ(GlobalData::GetRackUnlock(Helper::Shop::Shop3), 1);
}

// The checked reads: what is out of range or of another type is said once per key and read
// clamped or as absent; what is in range is read as it is.
TEST_F(GlobalDataTest, CheckedReadsWarnOncePerKeyAndClampOrReadAsAbsent) {
  // Each row puts something under the key "K", or nothing, and says what both checked getters make
  // of it for the range 0 to 10.
  struct Case {
    const char* label;
    // A plain function pointer is enough because the lambdas capture nothing; the store is handed
    // to them.
    void (*store)(engine::PreferenceStore&);
    // Out of range gives the nearer end, so -1 reads as 0 and the int maximum as 10. An absent
    // value or one of another type gives the default 3.
    int clamped;                 // GetIntClamped("K", 0, 10, 3)
    // The strict getter never clamps: what the other one would bring into range is empty here.
    std::optional<int> checked;  // GetIntChecked("K", 0, 10)
    bool warns;
  };
  const Case cases[] = {
      {"absent", [](engine::PreferenceStore&) {}, 3, std::nullopt, false},
      {"in range", [](engine::PreferenceStore& s) { s.SetInt("K", 7); }, 7, 7, false},
      {"the ends are in range", [](engine::PreferenceStore& s) { s.SetInt("K", 10); }, 10, 10, false},
      {"below", [](engine::PreferenceStore& s) { s.SetInt("K", -1); }, 0, std::nullopt, true},
      {"far above", [](engine::PreferenceStore& s) { s.SetInt("K", std::numeric_limits<int>::max()); }, 10,
       std::nullopt, true},
      {"the int minimum", [](engine::PreferenceStore& s) { s.SetInt("K", std::numeric_limits<int>::min()); }, 0,
       std::nullopt, true},
      {"text", [](engine::PreferenceStore& s) { s.SetString("K", "7"); }, 3, std::nullopt, true},
      {"a float", [](engine::PreferenceStore& s) { s.SetFloat("K", 7.0f); }, 3, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    store_.DeleteAll();
    // All the rows use the key "K", so a warning already given for one row would otherwise be
    // missing in the next.
    GlobalData::Bind(&store_);  // re-arms the warnings
    c.store(store_);
    // Opened after the value is stored and before the first read, so the count below covers the
    // three reads alone.
    engine::LogCapture log;
    EXPECT_EQ(GlobalData::GetIntClamped("K", 0, 10, 3), c.clamped);
    EXPECT_EQ(GlobalData::GetIntChecked("K", 0, 10), c.checked);
    EXPECT_EQ(GlobalData::GetIntClamped("K", 0, 10, 3), c.clamped) << "reads again the same";
    EXPECT_EQ(log.Count("\"K\""), c.warns ? 1u : 0u) << "once for the key, however often it is read";
    // An optional tests true when it holds a value, whatever that value is. Only the absent row
    // neither warns nor has a checked value, so only there is the store expected to be empty.
    EXPECT_EQ(store_.Size(), c.warns || c.checked ? 1u : 0u) << "the stored value is left as it is";
  }
  // A float property that is not finite reads as 0, with the same warning.
  store_.SetFloat("progressFiller", std::numeric_limits<float>::quiet_NaN());
  // No new Bind is needed before this read: the warnings are kept per key, and this key has not
  // been read yet.
  engine::LogCapture log;
  EXPECT_EQ(GlobalData::ProgressFiller.get(), 0.0f);
  EXPECT_EQ(log.Count("\"progressFiller\""), 1u);
}

// The property reads whatever key its shared field names at that moment, so callers have to point
// the field at the right shop first. The per-shop getter avoids that by building the key itself.
TEST_F(GlobalDataTest, CashierAtCustomerCounterReadsTheBareKeyUntilAShopRewritesIt) {
  // Hired in both shops, but before any rewrite the property reads the bare key, which
  // nothing writes.
  store_.SetInt("CashierAtCustomerCounterShop1", 1);
  store_.SetInt("CashierAtCustomerCounterShop3", 1);
  EXPECT_EQ(GlobalData::_CashierAtCustomerCounter, "CashierAtCustomerCounter");
  EXPECT_FALSE(GlobalData::IsCashierAtCustomerCounter);

  GlobalData::UseCashierAtCustomerCounterKeyOf(Helper::Shop::Shop1);
  EXPECT_EQ(GlobalData::_CashierAtCustomerCounter, "CashierAtCustomerCounterShop1");
  EXPECT_TRUE(GlobalData::IsCashierAtCustomerCounter);
  // The field is shared: the last shop to rewrite it decides what every reader sees.
  GlobalData::UseCashierAtCustomerCounterKeyOf(Helper::Shop::Shop2);
  // Shop2 has nothing stored, so the answer changes from true to false although Shop1's value is
  // still there.
  EXPECT_FALSE(GlobalData::IsCashierAtCustomerCounter);
  GlobalData::IsCashierAtCustomerCounter = true;
  EXPECT_TRUE(StoredInt("CashierAtCustomerCounterShop2", 1));

  // The per-shop read leaves the field where it was.
  EXPECT_TRUE(GlobalData::IsCashierAtCustomerCounterIn(Helper::Shop::Shop3));
  // Shop3 was stored as hired at the start and Shop4 never was, so the two reads differ whatever
  // the shared field says.
  EXPECT_FALSE(GlobalData::IsCashierAtCustomerCounterIn(Helper::Shop::Shop4));
  EXPECT_EQ(GlobalData::_CashierAtCustomerCounter, "CashierAtCustomerCounterShop2");

  GlobalData::ResetKeyFields();
  // Shop2's key still holds 1. The flag is false because the field names the bare key again, not
  // because the value was cleared.
  EXPECT_FALSE(GlobalData::IsCashierAtCustomerCounter);
}

// A manager's number is appended to the base key in decimal, sign included, so 12 gives
// "WorkerSpeed12" and -1 gives "WorkersUnlocked-1".
TEST_F(GlobalDataTest, WorkerKeyFieldsPointAtTheManagersKeys) {
  struct Case {
    void (*use)(int);
    const IntP* p;
    int manager;
    const char* key;
  };
  const Case cases[] = {
      {GlobalData::UseWorkersUnlockedKeyOf, &GlobalData::WorkersUnlocked, 0, "WorkersUnlocked0"},
      {GlobalData::UseWorkerSpeedKeyOf, &GlobalData::WorkerMovementSpeed, 12, "WorkerSpeed12"},
      {GlobalData::UseWorkerCapacityKeyOf, &GlobalData::WorkerCapacity, 3, "WorkerCapacity3"},
      {GlobalData::UseWorkersUnlockedKeyOf, &GlobalData::WorkersUnlocked, -1, "WorkersUnlocked-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Emptying the store leaves the key fields alone, so the rewrite from the row before stays in
    // force until this row's own.
    store_.DeleteAll();
    c.use(c.manager);
    EXPECT_EQ(c.p->key(), c.key);
    *c.p = 4;
    EXPECT_TRUE(StoredInt(c.key, 4));
    EXPECT_EQ(store_.Size(), 1u) << Keys();
  }
  // Each field moves on its own; a read of another manager's count leaves them alone.
  GlobalData::ResetKeyFields();
  // Only the speed field is rewritten after the reset, so the other two must still show their bare
  // keys.
  GlobalData::UseWorkerSpeedKeyOf(1);
  EXPECT_EQ(GlobalData::WorkersUnlocked.key(), "WorkersUnlocked");
  EXPECT_EQ(GlobalData::WorkerCapacity.key(), "WorkerCapacity");
  store_.SetInt("WorkersUnlocked2", 3);
  // Reads manager 2's count through a key built for this call, which is why the shared field is
  // still bare afterwards.
  EXPECT_EQ(GlobalData::WorkersUnlockedOf(2), 3);
  EXPECT_EQ(GlobalData::WorkersUnlocked.key(), "WorkersUnlocked");
}

// These two keys do not fall back to 0: the last spin time is empty text when absent and the
// wheel's money is 300. The fallback depends on the key being absent, not on the value being 0.
TEST_F(GlobalDataTest, WheelKeysHaveTheirOwnAbsentValues) {
  EXPECT_EQ(GlobalData::LastSpinTime(), "");
  EXPECT_EQ(GlobalData::WheelMoney(), 300);
  store_.SetInt("money", 0);  // stored, so its value counts, even 0
  EXPECT_EQ(GlobalData::WheelMoney(), 0);
  GlobalData::SetLastSpinTime("2024-05-01T10:00:00");
  const auto* v = store_.Find("lastSpinTime");
  // An assertion that stops the test, since the next line reads through the pointer.
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->type, engine::PreferenceStore::Type::String);
  EXPECT_EQ(GlobalData::LastSpinTime(), "2024-05-01T10:00:00");
  // The other literal keys read as 0 like every other key.
  for (std::string_view key : {GlobalData::kSettingKey, GlobalData::kFirstPlayKey, GlobalData::kFirstAdKey,
                               GlobalData::kFirstAdToPlayKey, GlobalData::kShopCompletedKey})
    EXPECT_EQ(GlobalData::GetInt(key), 0) << key;
  EXPECT_EQ(GlobalData::kShopCompletedKey, "ShopCompleted");
  EXPECT_EQ(GlobalData::kFirstAdToPlayKey, "FirstAdToPlay");
}

// Code that runs before a store is bound must not crash: writes vanish, reads give each getter's
// own default, and the whole stretch is reported with a single message.
TEST_F(GlobalDataTest, WithNoStoreBoundReadsGiveDefaultsWritesAreLostAndItIsSaidOnce) {
  GlobalData::Bind(nullptr);
  engine::LogCapture log;
  GlobalData::Cash = 500;
  GlobalData::SetAreaPref("Door", 1);
  GlobalData::PlayerX = 3.0f;
  GlobalData::SetLastSpinTime("x");
  GlobalData::Save();
  EXPECT_EQ(static_cast<int>(GlobalData::Cash), 0);
  EXPECT_FALSE(GlobalData::GetAreaPref("Door"));
  EXPECT_EQ(GlobalData::WheelMoney(), 300);
  EXPECT_EQ(GlobalData::GetInt("Setting", 9), 9);
  EXPECT_EQ(log.Count("no preference store is bound"), 1u);
  // Five calls that write or save and four that read, yet one line in all, so none of them logs
  // anything else either.
  EXPECT_EQ(log.lines().size(), 1u);
  // The fixture's store was unbound before the writes, so nothing may have reached it.
  EXPECT_EQ(store_.Size(), 0u);

  // Binding again takes writes, and a later unbinding is reported again.
  GlobalData::Bind(&store_);
  GlobalData::Cash = 500;
  EXPECT_TRUE(StoredInt("Cash", 500));
  GlobalData::Bind(nullptr);
  EXPECT_EQ(static_cast<int>(GlobalData::Cash), 0);
  // The same capture is still running, so the earlier message is counted too: one for each time
  // the store was unbound and then used.
  EXPECT_EQ(log.Count("no preference store is bound"), 2u);
  GlobalData::Bind(&store_);
  // Unbinding only hides the store. The 500 written while it was bound is still in it.
  EXPECT_EQ(static_cast<int>(GlobalData::Cash), 500);
}

}  // namespace
}  // namespace core_test
