// The shipped executable killed (SIGKILL) at random moments of a scripted headless play of
// the first shop, then started again. After each kill the save must open cleanly and hold
// exactly the stored state of the end of one frame of the same play run undisturbed (so the
// money in it adds up as it did then), and the restart must neither lose nor make money nor
// set any stored progress back.
//
// The undisturbed play runs first, in this process: the same seed, script and content give
// the same frames, so the end state of every frame is known. It also checks, frame by
// frame, that what the store holds is what the game holds: the notes and value of each
// pile, the goods on machines and counters and what is left to pay on each zone, and that
// the money of the save (cash + paid into zones + lying on piles) only grows, by whole
// payments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "engine/core/Log.h"
#include "engine/prefs/SqlitePreferenceStore.h"
#include "engine/scene/World.h"
#include "game/economy/CashGenerator.h"
#include "game/production/Machine.h"
#include "game/selling/Counter.h"
#include "game/zones/Area.h"

extern char** environ;

namespace fs = std::filesystem;
using Entries = std::vector<engine::PreferenceStore::Entry>;

namespace {

constexpr int kKills = 8;
constexpr int kPaymentValue = 150;
const std::string kScript = std::string(SHOPSTACK_CONTENT_DIR) + "/../tests/scenarios/first-shop.script";

fs::path TempDir() {
  std::string pattern = (fs::temp_directory_path() / "shopstack-kill-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  return made ? fs::path(made) : fs::path();
}

uint64_t Fingerprint(const Entries& entries) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  for (const auto& e : entries) {
    mix(e.key.data(), e.key.size() + 1);
    const int type = static_cast<int>(e.type);
    mix(&type, sizeof type);
    if (e.type == engine::PreferenceStore::Type::Int) mix(&e.intValue, sizeof e.intValue);
    if (e.type == engine::PreferenceStore::Type::Float) mix(&e.floatValue, sizeof e.floatValue);
    if (e.type == engine::PreferenceStore::Type::String) mix(e.stringValue.data(), e.stringValue.size() + 1);
  }
  return h;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::map<std::string, int> Ints(const Entries& entries) {
  std::map<std::string, int> out;
  for (const auto& e : entries)
    if (e.type == engine::PreferenceStore::Type::Int) out[e.key] = e.intValue;
  return out;
}

// Cash in hand + paid into zones (full price, the first value a zone stored, minus what is
// left) + the value lying on piles.
long long Money(const std::map<std::string, int>& ints, const std::map<std::string, int>& fullPrices) {
  long long money = 0;
  for (const auto& [key, value] : ints) {
    if (key == "Cash" || StartsWith(key, "MoneyValue")) money += value;
    if (StartsWith(key, "AreaPrice")) {
      auto full = fullPrices.find(key);
      if (full != fullPrices.end()) money += static_cast<long long>(full->second) - value;
    }
  }
  return money;
}

// Stored progress that only ever goes forward, and what is left to pay, which only goes down.
bool OnlyGrows(const std::string& key) {
  for (const char* prefix : {"Area", "currentStepNumber", "Shop", "currentMachineUpgradeLevel", "UpgradeNodes",
                             "CashierAt", "CollectItemTutorial", "DropItemTutorial", "TrashGarbageTutorial",
                             "DoorCoins", "FirstRun", "FirstPlay", "Setting"})
    if (StartsWith(key, prefix) && !StartsWith(key, "AreaPrice")) return true;
  return false;
}

struct Reference {
  std::unordered_map<uint64_t, int> frameOf;  // fingerprint of a stored state -> first turn with it
  std::map<std::string, int> fullPrices;      // AreaPrice key -> the first value it held
  long long lastMoney = 0;
  int turns = 0;
  Entries final;
};

template <class T>
T* On(engine::World& w, const std::string& path) {
  engine::GameObject* go = w.FindAny(path);
  return go ? go->GetComponent<T>() : nullptr;
}

// What the store holds against what the game holds, at the end of one turn.
void CheckMirror(engine::World& w, const std::map<std::string, int>& ints, int turn) {
  auto stored = [&ints](const std::string& key) {
    auto it = ints.find(key);
    return it == ints.end() ? 0 : it->second;
  };
  for (const char* path : {"Shop1/BillDesk/BillCounterMoney", "Shop1/DoorMoney"}) {
    CashGenerator* pile = On<CashGenerator>(w, path);
    if (!pile || !pile->restored()) continue;
    const std::string& name = pile->gameObject()->name();
    ASSERT_EQ(stored("MoneyData" + name), pile->cashCount) << path << " at turn " << turn;
    ASSERT_EQ(stored("MoneyValue" + name), pile->totalCash) << path << " at turn " << turn;
  }
  for (const char* path : {"Shop1/Rack0/Shop1Counter0", "Shop1/Rack1/Shop1Counter1", "Shop1/Rack2/Shop1Counter2"}) {
    Counter* counter = On<Counter>(w, path);
    if (!counter || !counter->started()) continue;
    ASSERT_EQ(stored("CounterData" + counter->gameObject()->name()), counter->ItemCount())
        << path << " at turn " << turn;
  }
  for (const char* path : {"Shop1/Shop1Machine0", "Shop1/Shop1Machine1"}) {
    Machine* machine = On<Machine>(w, path);
    if (!machine || !machine->started() || !machine->Data()) continue;
    ASSERT_EQ(stored("MachineData" + machine->gameObject()->name()), machine->Data()->CurrentItemProcduced)
        << path << " at turn " << turn;
  }
  for (const char* path :
       {"Shop1/ZoneBillDesk", "Shop1/ZoneRack0", "Shop1/ZoneRack1", "Shop1/ZoneRack2", "Shop1/ZoneNextShop"}) {
    Area* zone = On<Area>(w, path);
    if (!zone || !zone->started() || zone->IsUnLocked) continue;
    ASSERT_EQ(stored("AreaPrice" + zone->gameObject()->name()), zone->Price - zone->CashReduct)
        << path << " at turn " << turn;
  }
}

void Observe(engine::World& w, Reference& ref) {
  if (::testing::Test::HasFailure()) return;  // one report, not one a frame
  ++ref.turns;
  const Entries entries = w.prefs()->All();
  ref.frameOf.emplace(Fingerprint(entries), ref.turns);
  const std::map<std::string, int> ints = Ints(entries);
  for (const auto& [key, value] : ints)
    if (StartsWith(key, "AreaPrice")) ref.fullPrices.emplace(key, value);
  if (w.sceneName() == "Game") CheckMirror(w, ints, ref.turns);
  const long long money = Money(ints, ref.fullPrices);
  ASSERT_GE(money, ref.lastMoney) << "money of the save went down at turn " << ref.turns;
  ASSERT_EQ((money - ref.lastMoney) % kPaymentValue, 0) << "money of the save changed by " << money - ref.lastMoney
                                                        << " at turn " << ref.turns << ", not by whole payments";
  ref.lastMoney = money;
}

Entries ReadStore(const fs::path& dataDir, std::string& problem) {
  auto opened = engine::SqlitePreferenceStore::Open((dataDir / "prefs.sqlite3").string());
  problem = opened.problem;
  if (!opened.persistent && problem.empty()) problem = "opened in memory only";
  return opened.store->All();
}

pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(SHOPSTACK_BINARY));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, SHOPSTACK_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int WaitFor(pid_t pid, bool& killed) {
  int status = 0;
  waitpid(pid, &status, 0);
  killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void RemoveStore(const fs::path& dataDir) {
  for (const char* name : {"prefs.sqlite3", "prefs.sqlite3-wal", "prefs.sqlite3-shm"}) fs::remove(dataDir / name);
}

class KillTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = TempDir(); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(KillTest, AKilledGameRestartsFromTheEndOfAFrameWithItsMoney) {
  // ---- the undisturbed play, frame by frame ----
  Reference ref;
  const fs::path refDir = dir_ / "reference";
  {
    app::Options options;
    options.headless = true;
    options.dataDir = refDir.string();
    options.fresh = true;
    options.script = kScript;
    options.observer = [&ref](engine::World& w) { Observe(w, ref); };
    engine::Log::SetConsoleEnabled(false);
    const int status = app::Run(options);
    engine::Log::SetConsoleEnabled(true);
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(HasFatalFailure());
    std::string problem;
    ref.final = ReadStore(refDir, problem);
    ASSERT_TRUE(problem.empty()) << problem;
    ref.frameOf.emplace(Fingerprint(ref.final), ref.turns + 1);  // after the quit
  }
  ASSERT_GT(ref.lastMoney, 10 * kPaymentValue) << "the play earns money beyond the starter cash";

  // ---- the executable plays the same: its save at the end is the same, and its time is
  //      what the kills are spread over ----
  const fs::path data = dir_ / "data";
  fs::create_directories(data);
  fs::copy(refDir / "navcache", data / "navcache", fs::copy_options::recursive);
  const std::vector<std::string> play = {"--headless", "--data-dir", data.string(), "--script", kScript};
  const auto started = std::chrono::steady_clock::now();
  bool killed = false;
  pid_t pid = Spawn(play);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(WaitFor(pid, killed), 0);
  const double playSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  {
    std::string problem;
    ASSERT_EQ(Fingerprint(ReadStore(data, problem)), Fingerprint(ref.final))
        << "the executable's play does not end with the save of the same play in this process";
  }

  // A kill before the shop first opened leaves a save without the starter cash (no save at
  // all, or only the splash's settings): the restart lays it at the door like any first start,
  // as much as a fresh install has after the same restart.
  // The restart after each kill: the splash, then a second of the shop with nobody playing, then quit.
  const std::vector<std::string> restart = {"--headless", "--data-dir", data.string(), "--seconds", "3.5"};
  long long starterMoney = 0;
  {
    RemoveStore(data);
    pid = Spawn(restart);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(WaitFor(pid, killed), 0);
    std::string problem;
    starterMoney = Money(Ints(ReadStore(data, problem)), ref.fullPrices);
    ASSERT_TRUE(problem.empty()) << problem;
    ASSERT_EQ(starterMoney, 10 * kPaymentValue) << "a first start lays the ten starter notes at the door";
  }

  // ---- kills ----
  std::mt19937 random(20261225);
  std::uniform_real_distribution<double> moment(0.05, 0.9);
  std::map<int, int> framesHit;
  for (int k = 0; k < kKills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k));
    RemoveStore(data);
    pid = Spawn(play);
    ASSERT_GT(pid, 0);
    // The one wait of the test: the moment of the kill is wall-clock time of the child.
    std::this_thread::sleep_for(std::chrono::duration<double>(moment(random) * playSeconds));
    kill(pid, SIGKILL);
    WaitFor(pid, killed);

    std::string problem;
    const Entries atKill = ReadStore(data, problem);
    ASSERT_TRUE(problem.empty()) << "the save did not open after the kill: " << problem;
    auto frame = ref.frameOf.find(Fingerprint(atKill));
    ASSERT_TRUE(atKill.empty() || frame != ref.frameOf.end())
        << "the save after the kill is not the stored state of the end of any frame of the play";
    const int turn = frame == ref.frameOf.end() ? 0 : frame->second;
    ++framesHit[turn];
    const std::map<std::string, int> before = Ints(atKill);

    pid = Spawn(restart);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(WaitFor(pid, killed), 0);
    const std::map<std::string, int> after = Ints(ReadStore(data, problem));
    ASSERT_TRUE(problem.empty()) << problem;
    const auto doorCoins = before.find("DoorCoins");
    const bool starterDue = doorCoins == before.end() || doorCoins->second == 0;
    EXPECT_EQ(Money(after, ref.fullPrices), Money(before, ref.fullPrices) + (starterDue ? starterMoney : 0))
        << "the restart of the save of turn " << turn << " lost or made money";
    for (const auto& [key, value] : before) {
      auto it = after.find(key);
      ASSERT_NE(it, after.end()) << key << " is gone after the restart (turn " << turn << ")";
      if (OnlyGrows(key)) {
        EXPECT_GE(it->second, value) << key << " went back (turn " << turn << ")";
      }
      if (StartsWith(key, "AreaPrice")) {
        EXPECT_LE(it->second, value) << key << " went back (turn " << turn << ")";
      }
    }
  }
  std::string hits;
  for (const auto& [turn, count] : framesHit) hits += " " + std::to_string(turn);
  RecordProperty("TurnsHit", hits);
  std::printf("kills landed after turns%s of %d (the play took %.1f s)\n", hits.c_str(), ref.turns, playSeconds);
}

}  // namespace
