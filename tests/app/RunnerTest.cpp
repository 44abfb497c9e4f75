// The shopstack executable as a user runs it: exit codes, one-line reasons, state dumps.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

// `env` is put before the command as the shell takes it ("XDG_DATA_HOME=/tmp/x").
Result RunShopstack(const std::string& args, const fs::path& dir, const std::string& env = {}) {
  fs::path err = dir / "stderr.txt";
  std::string cmd =
      env + " " + std::string(SHOPSTACK_BINARY) + " " + args + " 2>" + err.string() + " >/dev/null </dev/null";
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
  Result r = RunShopstack(
      "--headless --scene Sample --fresh --data-dir " + data.string() + " --seconds 5 --dump-state " + dump.string(),
      dir_);
  ASSERT_EQ(r.status, 0) << r.err;
  nlohmann::json state = nlohmann::json::parse(ReadFile(dump));
  // The sample scene's clock counts one a second into the store, from its Start on the
  // first frame: ticks at 1 s + 1 frame, 2 s + 1 frame, ... so four in five seconds.
  EXPECT_EQ(state["prefs"]["DemoTicks"], 4);
  EXPECT_EQ(state["live"]["scene"], "Sample");
  EXPECT_EQ(state["live"]["frames"], 300);
  EXPECT_TRUE(fs::exists(data / "prefs.sqlite3"));

  // A second run carries on from the save; --fresh keeps the old save beside the new one.
  r = RunShopstack(
      "--headless --scene Sample --data-dir " + data.string() + " --seconds 2 --dump-state " + dump.string(), dir_);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(ReadFile(dump))["prefs"]["DemoTicks"], 5);
  r = RunShopstack(
      "--headless --scene Sample --fresh --data-dir " + data.string() + " --seconds 1.5 --dump-state " + dump.string(),
      dir_);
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
    Result r = RunShopstack("--headless --scene Sample --data-dir " + data.string() + " --seed 7 --script " +
                                script.string() + " --seconds 10 --dump-state " + dump.string(),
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
  std::ofstream(badScene)
      << "{\"name\": \"Bad\", \"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}]}";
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
  Result r = RunShopstack("--headless --fresh --data-dir " + (dir_ / "data").string() + " --scene Walkers --script " +
                              script + " --seconds 8",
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
    Result r = RunShopstack(
        "--headless --fresh --data-dir " + data.string() + " --script " + script + " --dump-state " + dump.string(),
        dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
    dumps[run] = ReadFile(dump);
  }
  EXPECT_EQ(dumps[0], dumps[1]);

  nlohmann::json state = nlohmann::json::parse(dumps[0]);
  const nlohmann::json& prefs = state["prefs"];
  EXPECT_EQ(state["live"]["scene"], "Game");
  // Past step 10: the second shelf's zone was paid, which advanced the flow to the free
  // skates (11) and armed the HR step.
  EXPECT_EQ(prefs["currentStepNumber"], 11) << prefs.dump();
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

// The whole first shop, to the last tutorial step: the free skates, the HR office, every
// shelf, and the way to the next shop opened (its camera and player show ends in the final
// advance).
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
  EXPECT_EQ(prefs["_FreeItemTutorial"], 1.0);
  EXPECT_EQ(prefs["HRTutorial"], 2) << "the office was visited at its step";
  EXPECT_EQ(prefs["AreaZoneHR"], 1);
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

namespace {

// Every file under `dir` with its bytes: a run refused before it starts leaves them all alone.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = ReadFile(e.path());
  return files;
}

// Arguments and scripts that cannot be what the player meant are refused before anything
// runs or is touched: one line, status 2, the save (the default one included) as it was.
TEST_F(Runner, MeaninglessArgumentsAreRefusedBeforeTheRunTouchesTheSave) {
  const fs::path data = dir_ / "data", home = dir_ / "xdg";
  // A played save in --data-dir, and one at the default place the environment points to.
  ASSERT_EQ(RunShopstack("--headless --scene Sample --data-dir " + data.string() + " --seconds 2", dir_).status, 0);
  fs::create_directories(home / "shopstack");
  std::ofstream(home / "shopstack" / "prefs.sqlite3") << "the default save";
  const std::string env = "XDG_DATA_HOME=" + home.string();

  const fs::path scripts = dir_ / "scripts";
  fs::create_directories(scripts / "folder");
  auto script = [&](const char* name, std::string_view text) {
    std::ofstream(scripts / name, std::ios::binary) << text;
    return (scripts / name).string();
  };
  struct Case {
    std::string args;
    std::string says;  // on the first line
  };
  const std::string run = "--headless --scene Sample --seconds 1 --data-dir " + data.string();
  const Case cases[] = {
      {"--headless --fresh --seconds 1 --data-dir ''", "option --data-dir needs a value, got an empty one"},
      {run + " --scene ''", "option --scene needs a value"},
      {run + " --dump-state ''", "option --dump-state needs a value"},
      {run + " --script " + (scripts / "folder").string(), (scripts / "folder").string() + ": is a directory"},
      {run + " --dump-state " + (data / "prefs.sqlite3").string(), "--dump-state would overwrite the save"},
      {run + " --dump-state " + (data / "." / "prefs.sqlite3-wal").string(), "--dump-state would overwrite the save"},
      {run + " --dump-state " + (dir_ / "no-such-folder" / "s.json").string(),
       "cannot write the state file: no folder"},
      {run + " --dump-state " + scripts.string(), "--dump-state needs a file name, this is a directory"},
      {run + " --speed 1e308", "--speed needs a time scale from 0 to 100, got '1e308'"},
      {run + " --script " + script("fast.script", "1 speed 1e308\n"), "fast.script:1: speed needs a time scale"},
      {run + " --script " + script("far.script", "1 walk 1e300 0\n"), "far.script:1: walk needs floor positions"},
      {run + " --script " + script("bytes.script", std::string_view("0 log hi\n1 ju\x1b[2Jmp\0!\n", 22)),
       "bytes.script:2: unknown command 'ju\\x1b[2Jmp\\x00!'"},
  };
  const auto before = Snapshot(dir_ / "data");
  for (const Case& c : cases) {
    Result r = RunShopstack(c.args, dir_, env);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
    const std::string firstLine = r.err.substr(0, r.err.find('\n'));
    EXPECT_NE(firstLine.find(c.says), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_EQ(r.err.find("Running scene"), std::string::npos) << "refused before the run: " << r.err;
    for (char ch : r.err) EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << "raw byte in: " << r.err;
  }
  EXPECT_EQ(Snapshot(dir_ / "data"), before);
  EXPECT_EQ(ReadFile(home / "shopstack" / "prefs.sqlite3"), "the default save");
  EXPECT_EQ(std::distance(fs::directory_iterator(home / "shopstack"), fs::directory_iterator()), 1)
      << "--fresh moved nothing aside";
}

}  // namespace

namespace {

// A copy of the shipped content to break, one file at a time.
class BrokenContent : public Runner {
 protected:
  void SetUp() override {
    Runner::SetUp();
    content_ = dir_ / "content";
    fs::copy(SHOPSTACK_CONTENT_DIR, content_, fs::copy_options::recursive);
  }
  Result Run(const std::string& args) {
    return RunShopstack("--data-dir " + (dir_ / "data").string() + " " + args, dir_,
                        "SHOPSTACK_CONTENT=" + content_.string());
  }
  void Write(const std::string& relative, const std::string& text) { std::ofstream(content_ / relative) << text; }
  fs::path content_;
};

// Whatever file is broken, and however far from the first scene, the start stops on its
// line before the first frame, headless or not.
TEST_F(BrokenContent, AnyBrokenSceneOrPrefabStopsTheStartWithItsLine) {
  struct Case {
    const char* label;
    const char* file;
    std::string text;
    const char* mentions;  // on the first line of stderr
  };
  const Case cases[] = {
      {"the game scene, loaded only after the splash", "scenes/Game.json", "{\"name\": \"Game\", \"objects\": [",
       "scenes/Game.json: "},
      {"a scene far down the build list", "scenes/PlayerSandbox.json",
       R"({"objects": [{"name": "Floor", "components": [{"type": "NavMeshSurface", "size": [1e9, 20]}]}]})",
       "scenes/PlayerSandbox.json: /objects/0/components/0/size/0: the number 1000000000.0 is out of range"},
      {"a floor too large for the navmesh grid", "scenes/Room.json",
       R"({"objects": [{"name": "Floor", "components": [{"type": "NavMeshSurface", "size": [5000, 20]}]}]})",
       "scenes/Room.json: the navmesh cannot be built: the floor and obstacles need a 50010 x 210 cell grid"},
      {"a prefab no scene uses", "prefabs/Spare.json",
       R"({"name": "Spare", "components": [{"type": "Collider", "size": [1e20, 1, 1]}]})",
       "prefabs/Spare.json: /components/0/size/0: "},
      {"a prefab nested two million deep", "prefabs/Deep.json", std::string(2000000, '[') + std::string(2000000, ']'),
       "prefabs/Deep.json: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path file = content_ / c.file;
    const std::string before = fs::exists(file) ? ReadFile(file) : std::string();
    Write(c.file, c.text);
    for (const char* mode : {"--seconds 5", "--seconds 5 --headless"}) {
      Result r = Run(mode);
      EXPECT_EQ(r.status, 2) << r.err;
      const std::string first = r.err.substr(0, r.err.find('\n'));
      EXPECT_NE(first.find(c.mentions), std::string::npos) << r.err.substr(0, 400);
      EXPECT_EQ(r.err.find("Running scene"), std::string::npos) << "no frame ran";
    }
    if (before.empty())
      fs::remove(file);
    else
      Write(c.file, before);
  }
}

// The splash asks for the next scene of the build list after 2.5 s; a list that has none
// stops the run there, with the loader's line and status 2 (after the state was dumped).
TEST_F(BrokenContent, ASceneLoadFailingDuringPlayStopsTheRun) {
  Write("scenes.json", R"({"scenes": ["Splash"]})");
  const fs::path dump = dir_ / "state.json";
  Result r = Run("--headless --fresh --seconds 20 --dump-state " + dump.string());
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("scenes.json: /scenes: no scene with build index 1 (the build list has 1)"), std::string::npos)
      << r.err;
  const std::string last = r.err.substr(r.err.rfind("shopstack: "));
  EXPECT_NE(last.find("no scene with build index 1"), std::string::npos) << "the reason is the last line: " << r.err;
  const nlohmann::json state = nlohmann::json::parse(ReadFile(dump));
  EXPECT_EQ(state["live"]["scene"], "Splash");
  EXPECT_LT(state["live"]["gameTime"].get<double>(), 3.0) << "the run stopped at the failed load";
}

}  // namespace
