// The shipped configuration assets load from the real content folder, pass their checks and
// agree with the rules that read them; the checks catch damaged tables.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/GameModule.h"
#include "game/core/ConfigAssets.h"
#include "game/core/FirstRunSeeds.h"
#include "game/core/InstanceManager.h"
#include "tests/game/core/CoreFixture.h"

namespace core_test {
namespace {

// Holds the shipped tuning tables to two standards: the real assets must load, validate and
// improve from level to level, and damaged ones must be refused with a message that names the
// table, the entry and the fault. The fixture loads a table of whatever type is asked for and
// keeps it alive while a test reads it. One test runs the two cash seeds in both orders over the
// base fixture's store, and the last takes a broken asset from a temporary content folder through
// a scene to the log.
class ShippedAssets : public CoreTest {
 protected:
  // No component types are registered, because this fixture loads tables and no scenes.
  ShippedAssets() : library_(SHOPSTACK_CONTENT_DIR, registry_) {}

  // Returns a reference into the loaded table. A failed load or check is recorded as a test
  // failure but does not stop the caller.
  template <class T>
  const T& Load(const char* name) {
    std::string error;
    engine::AssetRef<T> ref = library_.Asset<T>(name, error);
    EXPECT_TRUE(ref) << error;
    // Keeps the table alive after the local ref goes out of scope; without it the returned
    // reference would depend on someone else holding the asset.
    refs_.push_back(ref.handle);
    // Stands in after a failed load. It is static so that the reference outlives this call.
    static const T empty{};
    if (!ref) return empty;
    std::string faults;
    EXPECT_TRUE(ref->Validate(faults)) << name << ": " << faults;
    return *ref;
  }

  // Levels only get better, and each level after the first costs something.
  static void ExpectRising(const Helper::UpgradeInfo& track, const char* what, bool priced = true) {
    SCOPED_TRACE(what);
    // A shipped track must start unupgraded.
    EXPECT_EQ(track.CurrentLevelUpgrade, 0);
    // Starts at 1 because each level is compared with the one before it, so a track with a single
    // level passes.
    for (size_t i = 1; i < track.UpgradeElement.size(); ++i) {
      EXPECT_GT(track.UpgradeElement[i].UpgradeValue, track.UpgradeElement[i - 1].UpgradeValue) << i;
      // Rotation speed passes false here, so its prices are left uncompared while its values must
      // still rise.
      if (priced) {
        EXPECT_GT(track.UpgradeElement[i].UpgradePrice, track.UpgradeElement[i - 1].UpgradePrice) << i;
      }
    }
  }

  // Must stay declared above library_, which is handed a reference to it during construction.
  engine::ComponentRegistry registry_;
  engine::ContentLibrary library_;
  // The handles are type-erased so that one list can own tables of different classes.
  std::vector<std::shared_ptr<const void>> refs_;
};

TEST_F(ShippedAssets, TheFourAssetsLoadAndPassTheirChecks) {
  const CurrencyProfiler& currency = Load<CurrencyProfiler>("CurrencyProfiler");
  // Stops the test here if the size is off, since the next lines index entries 0 to 2.
  ASSERT_EQ(currency.CurrencyHandler.size(), 3u);
  EXPECT_EQ(currency.CurrencyHandler[0].CurrencyTypes, Helper::CurrencyTypes::Cash);
  EXPECT_EQ(currency.CurrencyHandler[1].CurrencyTypes, Helper::CurrencyTypes::Diamonds);
  EXPECT_EQ(currency.CurrencyHandler[2].CurrencyTypes, Helper::CurrencyTypes::Coins);

  const PlayerProfiler& player = Load<PlayerProfiler>("PlayerProfiler");
  ExpectRising(player.PlayerMoveSpeed, "PlayerMoveSpeed");
  ExpectRising(player.PlayerRotationSpeed, "PlayerRotationSpeed", false);
  ExpectRising(player.PlayerCapacity, "PlayerCapacity");
  ExpectRising(player.PlayerProfit, "PlayerProfit");
  // The gloves boost sets the player's capacity to 15: every level must stay below it for the
  // boost to be one.
  for (const Helper::Upgrade& u : player.PlayerCapacity.UpgradeElement) EXPECT_LT(static_cast<int>(u.UpgradeValue), 15);

  const WorkersData& workers = Load<WorkersData>("WorkersData");
  ExpectRising(workers.WorkerMoveSpeed, "WorkerMoveSpeed");
  ExpectRising(workers.WorkerCapacity, "WorkerCapacity");
  // A worker carries 2 before any upgrade; level 0 of the table agrees.
  EXPECT_EQ(static_cast<int>(workers.WorkerCapacity.ValueInForce()), 2);

  const MachineObjectData& machine = Load<MachineObjectData>("MachineObjectData");
  const Helper::MachineData& data = machine.Data;
  EXPECT_EQ(data.CurrentUpgradeLevel, 0);
  EXPECT_EQ(data.CurrentItemProcduced, 0);
  EXPECT_EQ(data.MaxItemProduced, data.MachineUpgrades[0].UpgradeValue) << "the capacity in force is level 0's";
  for (size_t i = 1; i < data.MachineUpgrades.size(); ++i)
    EXPECT_GT(data.MachineUpgrades[i].UpgradeValue, data.MachineUpgrades[i - 1].UpgradeValue) << i;
  // The zone asks the price of the level the machine is at; every level below the last is paid for.
  for (int level = 0; level < data.MaxUpgradeLevel; ++level)
    EXPECT_GT(data.MachineUpgrades[static_cast<size_t>(level)].Price, 0) << level;
}

TEST_F(ShippedAssets, StartingCashIsTheDoorPilesWhicheverCashSeedRunsFirst) {
  // The profile's cash seed and the first-play reset to 0 run in creation order. With the
  // shipped profile both orders leave the same cash: none, so the player's first money is
  // the starter pile at the door, still due on a fresh store.
  const CurrencyProfiler& shipped = Load<CurrencyProfiler>("CurrencyProfiler");
  EXPECT_EQ(shipped.AmountOf(Helper::CurrencyTypes::Cash), 0);

  // A mutable copy, made again before the second order so that both orders start from the same
  // amounts.
  CurrencyProfiler profile = shipped;
  FirstRunSeeds::FirstRunCheck(profile);
  FirstRunSeeds::FirstPlay();
  const int profileFirst = GlobalData::Cash;

  // Empties the store so that the reverse order also begins as a first run instead of on top of
  // what the first order saved.
  store_.DeleteAll();
  profile = shipped;
  FirstRunSeeds::FirstPlay();
  FirstRunSeeds::FirstRunCheck(profile);
  EXPECT_EQ(static_cast<int>(GlobalData::Cash), profileFirst);
  EXPECT_EQ(profileFirst, 0);
  EXPECT_TRUE(FirstRunSeeds::StarterCashDue());
}

TEST(AssetChecks, DamagedTablesAreNamedWithTheirFault) {
  // Each pair is price first, then value: {5, 2} costs 5 and gives 2.
  auto track = [](int maxLevel, std::vector<Helper::Upgrade> levels) {
    Helper::UpgradeInfo t;
    t.MaxLevelUpgrade = maxLevel;
    t.UpgradeElement = std::move(levels);
    return t;
  };
  struct Case {
    const char* what;
    Helper::UpgradeInfo info;
    const char* fault;  // nullptr: passes
  };
  // A track needs one entry more than its maximum level, because level 0 counts too: a maximum of
  // 2 with two entries reports "expected 3".
  const Case cases[] = {
      {"one entry per level", track(2, {{0, 1}, {5, 2}, {9, 3}}), nullptr},
      {"missing a level", track(2, {{0, 1}, {5, 2}}), "Speed: UpgradeElement has 2 levels, expected 3"},
      {"an extra level", track(0, {{0, 1}, {5, 2}}), "has 2 levels, expected 1"},
      {"negative maximum", track(-1, {{0, 1}}), "Speed: MaxLevelUpgrade is -1"},
      {"negative price", track(1, {{0, 1}, {-5, 2}}), "Speed: UpgradeElement/1: negative UpgradePrice"},
      {"not a number", track(1, {{0, 1}, {5, std::numeric_limits<float>::quiet_NaN()}}), "UpgradeElement/1: UpgradeValue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    // The name passed in becomes the prefix of the fault, which is why the expected texts begin
    // with "Speed".
    const bool ok = ValidateUpgradeInfo(c.info, "Speed", error);
    EXPECT_EQ(ok, c.fault == nullptr) << error;
    if (c.fault) {
      EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
  }

  CurrencyProfiler swapped;
  // Coins and Diamonds have changed places. The check insists on the order, while AmountOf
  // searches by type and still works.
  swapped.CurrencyHandler = {{Helper::CurrencyTypes::Cash, 0}, {Helper::CurrencyTypes::Coins, 0},
                             {Helper::CurrencyTypes::Diamonds, 0}};
  std::string error;
  EXPECT_FALSE(swapped.Validate(error));
  EXPECT_NE(error.find("CurrencyHandler/1: holds Coins, expected Diamonds"), std::string::npos) << error;
  EXPECT_EQ(swapped.AmountOf(Helper::CurrencyTypes::Diamonds), 0);
  swapped.CurrencyHandler[2].CurrencyAmount = 8;
  EXPECT_EQ(swapped.AmountOf(Helper::CurrencyTypes::Diamonds), 8) << "found where it is, not at its index";

  // Two independent faults in one profile: rotation has one level against two for movement, and a
  // capacity of 0.5 is below one item. Both must appear in the same message, so the check may not
  // stop at the first.
  PlayerProfiler player;
  player.PlayerMoveSpeed = track(1, {{0, 5}, {10, 6}});
  player.PlayerRotationSpeed = track(0, {{0, 8}});
  player.PlayerCapacity = track(0, {{0, 0.5f}});
  player.PlayerProfit = track(0, {{0, 1}});
  error.clear();
  EXPECT_FALSE(player.Validate(error));
  EXPECT_NE(error.find("PlayerRotationSpeed has fewer levels than PlayerMoveSpeed"), std::string::npos) << error;
  EXPECT_NE(error.find("PlayerCapacity/UpgradeElement/0: the player must carry at least 1"), std::string::npos)
      << error;

  MachineObjectData machine;
  machine.Data.MaxUpgradeLevel = 1;
  // Here the value comes first and the price second, the reverse of the upgrade tracks above: {0,
  // 100} makes 0 items and costs 100.
  machine.Data.MachineUpgrades = {{0, 100}};
  error.clear();
  EXPECT_FALSE(machine.Validate(error));
  EXPECT_NE(error.find("Data: MachineUpgrades has 1 levels, expected 2"), std::string::npos) << error;
  EXPECT_NE(error.find("MachineUpgrades/0: UpgradeValue must be at least 1"), std::string::npos) << error;
}

TEST_F(CoreTest, TheRegistryReportsADamagedProfileByAssetName) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("shopstack-core-assets-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "assets");
  // A maximum level of 2 calls for three entries and the table has one, which gives the "1 levels,
  // expected 3" looked for below.
  std::ofstream(root / "assets/BrokenProfile.json")
      << R"({"PlayerMoveSpeed": {"MaxLevelUpgrade": 2, "UpgradeElement": [{"UpgradeValue": 5}]}})";
  std::ofstream(root / "scenes.json") << R"({"scenes": []})";
  {
    // The inner block destroys the library and the world before their folder is removed.
    engine::ComponentRegistry registry;
    game::RegisterGameComponents(registry);
    engine::ContentLibrary library(root, registry);
    engine::World world;
    engine::LoadedScene scene;
    std::string error;
    ASSERT_TRUE(library.LoadSceneFromText(
        R"({"objects": [{"name": "Registry", "components": [{"type": "InstanceManager", "playerProfiler": "BrokenProfile"}]}]})",
        "inline registry", scene, error))
        << error;
    // Capture starts after the scene has loaded, so the line counted below comes from adopting the
    // tree. The load itself succeeds despite the damaged table.
    engine::LogCapture log;
    world.Adopt(std::move(scene.tree));
    EXPECT_EQ(log.Count("InstanceManager on Registry: asset BrokenProfile: PlayerMoveSpeed: UpgradeElement has 1 levels, "
                        "expected 3"),
              1u);
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace core_test
