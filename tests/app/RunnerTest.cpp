// The shopstack executable as a user runs it: exit codes, one-line reasons, state dumps.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Result {
  int status = -1;
  std::string err;
};

fs::path TempDir() {
  std::string pattern = (fs::temp_directory_path() / "shopstack-runner-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  return made ? fs::path(made) : fs::path();
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Result RunShopstack(const std::string& args, const fs::path& dir) {
  fs::path err = dir / "stderr.txt";
  std::string cmd = std::string(SHOPSTACK_BINARY) + " " + args + " 2>" + err.string() + " >/dev/null </dev/null";
  int raw = std::system(cmd.c_str());
  Result r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.err = ReadFile(err);
  return r;
}

class Runner : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = TempDir(); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(Runner, HeadlessRunDumpsEveryStoredPreference) {
  fs::path data = dir_ / "data", dump = dir_ / "state.json";
  Result r = RunShopstack("--headless --scene Sample --fresh --data-dir " + data.string() + " --seconds 5 --dump-state " + dump.string(), dir_);
  ASSERT_EQ(r.status, 0) << r.err;
  nlohmann::json state = nlohmann::json::parse(ReadFile(dump));
  // The sample scene's clock counts one a second into the store, from its Start on the
  // first frame: ticks at 1 s + 1 frame, 2 s + 1 frame, ... so four in five seconds.
  EXPECT_EQ(state["prefs"]["DemoTicks"], 4);
  EXPECT_EQ(state["live"]["scene"], "Sample");
  EXPECT_EQ(state["live"]["frames"], 300);
  EXPECT_TRUE(fs::exists(data / "prefs.sqlite3"));

  // A second run carries on from the save; --fresh keeps the old save beside the new one.
  r = RunShopstack("--headless --scene Sample --data-dir " + data.string() + " --seconds 2 --dump-state " + dump.string(), dir_);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(ReadFile(dump))["prefs"]["DemoTicks"], 5);
  r = RunShopstack("--headless --scene Sample --fresh --data-dir " + data.string() + " --seconds 1.5 --dump-state " + dump.string(), dir_);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(ReadFile(dump))["prefs"]["DemoTicks"], 1);
  int keptAside = 0;
  for (const auto& e : fs::directory_iterator(data))
    if (e.path().filename().string().rfind("prefs.sqlite3.before-fresh-", 0) == 0 &&
        e.path().string().find("-wal") == std::string::npos && e.path().string().find("-shm") == std::string::npos)
      ++keptAside;
  EXPECT_EQ(keptAside, 1);  // the first --fresh had nothing to keep
}

TEST_F(Runner, ScriptDrivesTheRunAndTheSameSeedGivesTheSameState) {
  fs::path script = dir_ / "play.script";
  std::ofstream(script) << "0.5 set-string Greeting hello\n1.25 speed 2\n3 quit\n";
  std::string first, second;
  for (std::string* out : {&first, &second}) {
    fs::path data = dir_ / "data", dump = dir_ / "state.json";
    fs::remove_all(data);
    Result r = RunShopstack("--headless --scene Sample --data-dir " + data.string() + " --seed 7 --script " + script.string() +
                                " --seconds 10 --dump-state " + dump.string(),
                            dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    *out = ReadFile(dump);
  }
  nlohmann::json state = nlohmann::json::parse(first);
  EXPECT_EQ(state["prefs"]["Greeting"], "hello");
  // 1.25 s at speed 1 and 1.75 s at speed 2 of game time before quitting at 3 s.
  EXPECT_NEAR(state["live"]["gameTime"].get<double>(), 1.25 + 1.75 * 2, 1e-6);
  EXPECT_EQ(state["prefs"]["DemoTicks"], 4);
  EXPECT_EQ(first, second);
}

TEST_F(Runner, BadInputExitsWithStatusTwoAndOneLineNamingTheFile) {
  fs::path badScript = dir_ / "bad.script";
  std::ofstream(badScript) << "1 quit\n2 fly away\n";
  fs::path badScene = dir_ / "bad.json";
  std::ofstream(badScene) << "{\"name\": \"Bad\", \"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}]}";
  struct Case {
    std::string args;
    std::string mentions;
  };
  const std::string data = " --headless --data-dir " + (dir_ / "data").string();
  const Case cases[] = {
      {"--scene missing.json" + data, "missing.json"},
      {"--scene NoSuchScene" + data, "NoSuchScene"},
      {"--scene " + badScene.string() + data, badScene.string()},
      {"--script " + badScript.string() + data, badScript.string() + ":2: unknown command 'fly'"},
      {"--script " + (dir_ / "none.script").string() + data, "none.script"},
      {"--seconds soon" + data, "--seconds"},
      {"--what" + data, "unknown option '--what'"},
  };
  for (const Case& c : cases) {
    Result r = RunShopstack(c.args, dir_);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << "\n" << r.err;
    std::string firstLine = r.err.substr(0, r.err.find('\n'));
    EXPECT_NE(firstLine.find(c.mentions), std::string::npos) << "the reason is on the first line: " << r.err;
  }
}

}  // namespace

namespace {

TEST_F(Runner, WalkersSceneReportsZonesAndArrivalsInTheLog) {
  const std::string script = std::string(SHOPSTACK_CONTENT_DIR) + "/scripts/walkers.script";
  Result r = RunShopstack("--headless --fresh --data-dir " + (dir_ / "data").string() +
                              " --scene Walkers --script " + script + " --seconds 8",
                          dir_);
  ASSERT_EQ(r.status, 0) << r.err;
  // The scripted stick walks the player north through the doorway zone, then west into
  // the west zone, where it stops; agents reach targets on both sides of the wall.
  EXPECT_NE(r.err.find("ZoneDoor: Player Player entered"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("ZoneDoor: Player Player left"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("ZoneWest: Player Player entered"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("ZoneWest: Player Player left"), std::string::npos) << r.err;
  EXPECT_LT(r.err.find("ZoneDoor: Player Player entered"), r.err.find("ZoneWest: Player Player entered"));
  for (const char* walker : {"Walker1 arrived", "Walker2 arrived", "Walker3 arrived"})
    EXPECT_NE(r.err.find(walker), std::string::npos) << walker << "\n" << r.err;
}

}  // namespace

namespace {

// The first shop from a fresh install as a new player plays it, following the tutorial,
// from the splash screen to the second shelf; run twice, the two saves are the same.
TEST_F(Runner, FirstShopPlaythroughReachesTheSecondShelfTheSameWayTwice) {
  const std::string script = std::string(SHOPSTACK_CONTENT_DIR) + "/../tests/scenarios/first-shop.script";
  std::string dumps[2];
  for (int run = 0; run < 2; ++run) {
    fs::path data = dir_ / ("data" + std::to_string(run)), dump = dir_ / ("state" + std::to_string(run) + ".json");
    Result r = RunShopstack("--headless --fresh --data-dir " + data.string() + " --script " + script +
                                " --dump-state " + dump.string(),
                            dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
    dumps[run] = ReadFile(dump);
  }
  EXPECT_EQ(dumps[0], dumps[1]);

  nlohmann::json state = nlohmann::json::parse(dumps[0]);
  const nlohmann::json& prefs = state["prefs"];
  EXPECT_EQ(state["live"]["scene"], "Game");
  // Past step 10: the second shelf's zone was paid, which advanced the flow through the two
  // pass-through steps to the third shelf (13) and armed the HR step.
  EXPECT_EQ(prefs["currentStepNumber"], 13) << prefs.dump();
  EXPECT_EQ(prefs["Shop1"], 2) << "two shelves unlocked: " << prefs.dump();
  EXPECT_EQ(prefs["AreaZoneBillDesk"], 1);
  EXPECT_EQ(prefs["AreaZoneRack0"], 1);
  EXPECT_EQ(prefs["AreaZoneRack1"], 1);
  EXPECT_EQ(prefs["HRTutorialMake"], 1);
  // Every tutorial stage of selling passed: goods taken, dropped, sold, billed, collected.
  EXPECT_EQ(prefs["CollectItemTutorial"], 1);
  EXPECT_EQ(prefs["DropItemTutorial"], 1);
  EXPECT_EQ(prefs["TrashGarbageTutorial"], 3);
  // The starter 1500 less 300 + 700 + 1500 spent leaves only what customers paid, 150 an
  // item: the balance is a whole number of payments.
  const int cash = prefs["Cash"];
  EXPECT_GT(cash, 0);
  EXPECT_EQ((cash - (1500 - 300 - 700 - 1500)) % 150, 0) << cash;
}

// The whole first shop, to the last tutorial step: every shelf, and the way to the next shop
// opened (its camera and player show ends in the final advance).
TEST_F(Runner, FirstShopCompletePlaythroughOpensTheWayToTheNextShop) {
  const std::string script = std::string(SHOPSTACK_CONTENT_DIR) + "/../tests/scenarios/first-shop-complete.script";
  fs::path dump = dir_ / "state.json";
  Result r = RunShopstack("--headless --fresh --data-dir " + (dir_ / "data").string() + " --script " + script +
                              " --dump-state " + dump.string(),
                          dir_);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
  const nlohmann::json prefs = nlohmann::json::parse(ReadFile(dump))["prefs"];
  EXPECT_EQ(prefs["currentStepNumber"], 15) << prefs.dump();
  EXPECT_EQ(prefs["Shop1"], 3) << "all three shelves";
  EXPECT_EQ(prefs["AreaZoneRack2"], 1);
  EXPECT_EQ(prefs["AreaZoneNextShop"], 1);
  EXPECT_GE(prefs["Cash"].get<int>(), 0);
}

// Both machine upgrades bought while the truck is away, then ten minutes of restocking both
// shelves: the truck keeps coming, and starts both machines, in every two minutes of it.
TEST_F(Runner, MachineUpgradesBoughtWhileTheTruckIsAwayLeaveBothMachinesRefilling) {
  const std::string script =
      std::string(SHOPSTACK_CONTENT_DIR) + "/../tests/scenarios/upgrades-while-truck-away.script";
  fs::path dump = dir_ / "state.json";
  Result r = RunShopstack("--headless --fresh --data-dir " + (dir_ / "data").string() + " --script " + script +
                              " --dump-state " + dump.string(),
                          dir_);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
  const nlohmann::json prefs = nlohmann::json::parse(ReadFile(dump))["prefs"];
  EXPECT_EQ(prefs["currentMachineUpgradeLevelShop1Machine0"], 1) << prefs.dump();
  EXPECT_EQ(prefs["currentMachineUpgradeLevelShop1Machine1"], 1) << prefs.dump();

  // The log from the purchase on, cut at the script's markers into five windows.
  const char* markers[] = {"script: upgrades bought", "script: minute 2", "script: minute 4",
                           "script: minute 6",        "script: minute 8", "script: minute 10"};
  size_t at[6];
  for (int i = 0; i < 6; ++i) {
    at[i] = r.err.find(markers[i], i ? at[i - 1] : 0);
    ASSERT_NE(at[i], std::string::npos) << markers[i] << "\n" << r.err;
  }
  for (int w = 0; w < 5; ++w) {
    const std::string window = r.err.substr(at[w], at[w + 1] - at[w]);
    for (const char* start : {"Machine 0 start", "Machine 1 start"}) {
      size_t n = 0;
      for (size_t p = window.find(start); p != std::string::npos; p = window.find(start, p + 1)) ++n;
      EXPECT_GE(n, 2u) << start << " in the window after " << markers[w];
    }
  }
}

}  // namespace
