// The file backend's promises about the player's save: exact values across restarts,
// nothing lost to kill -9, damaged files kept, locked or unwritable files left alone, and
// failing writes neither lost nor logged every frame.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/SqlitePreferenceStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Type = PreferenceStore::Type;
using Entry = PreferenceStore::Entry;

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = testing::TempDir() + "shopstack-prefs-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
    EXPECT_FALSE(path_.empty()) << "mkdtemp failed";
  }
  // Folders a test made read-only get their write bit back first, or they could not be removed.
  ~ScratchDir() {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string RandomBytes(size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  return bytes;
}

// Every file and folder under `root` with its bytes. SQLite's -shm index is left out: it is
// shared scratch memory that any reader may scribble in, not part of the save.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(item.path(), root).string();
    if (name.ends_with("-shm")) continue;
    files[name] = item.is_directory() ? "<folder>" : ReadBytes(item.path());
  }
  return files;
}

// Byte strings compare without dumping kilobytes of binary into the failure message.
testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  const size_t common = std::min(actual.size(), expected.size());
  const size_t at = static_cast<size_t>(
      std::mismatch(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(common), expected.begin()).first -
      actual.begin());
  return testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                     << " were expected, first difference at byte " << at;
}

testing::AssertionResult SameFiles(const std::map<std::string, std::string>& actual,
                                   const std::map<std::string, std::string>& expected) {
  std::string differences;
  for (const auto& [name, bytes] : expected) {
    auto it = actual.find(name);
    if (it == actual.end())
      differences += " " + name + " is gone;";
    else if (auto same = SameBytes(it->second, bytes); !same)
      differences += " " + name + ": " + same.message() + ";";
  }
  for (const auto& [name, bytes] : actual)
    if (!expected.contains(name)) differences += " " + name + " appeared;";
  if (differences.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << differences;
}

// A plain SQLite connection for building files by hand and reading back what the store wrote.
class RawDb {
 public:
  explicit RawDb(const std::string& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK) << path; }
  ~RawDb() { sqlite3_close(db_); }
  void Exec(const std::string& sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  }
  // First column of the first row, optionally with one text parameter.
  std::optional<std::string> One(const std::string& sql, std::optional<std::string> param = std::nullopt) {
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(db_);
    if (param) sqlite3_bind_text(stmt, 1, param->data(), static_cast<int>(param->size()), SQLITE_TRANSIENT);
    std::optional<std::string> result;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      result = text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 0))) : std::string("<null>");
    }
    sqlite3_finalize(stmt);
    return result;
  }

 private:
  sqlite3* db_ = nullptr;
};

Entry IntEntry(std::string key, int v) { return {std::move(key), Type::Int, v, 0.0f, {}}; }
Entry FloatEntry(std::string key, float v) { return {std::move(key), Type::Float, 0, v, {}}; }
Entry StringEntry(std::string key, std::string v) { return {std::move(key), Type::String, 0, 0.0f, std::move(v)}; }

void Store(PreferenceStore& store, const Entry& e) {
  switch (e.type) {
    case Type::Int:
      store.SetInt(e.key, e.intValue);
      break;
    case Type::Float:
      store.SetFloat(e.key, e.floatValue);
      break;
    case Type::String:
      store.SetString(e.key, e.stringValue);
      break;
  }
}

// Floats compare by bits so -0.0 and 0.0 differ and NaN equals itself.
void ExpectSameEntries(const std::vector<Entry>& actual, std::vector<Entry> expected) {
  std::sort(expected.begin(), expected.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE("key '" + expected[i].key + "'");
    EXPECT_EQ(actual[i].key, expected[i].key);
    EXPECT_EQ(actual[i].type, expected[i].type);
    EXPECT_EQ(actual[i].intValue, expected[i].intValue);
    if (std::isnan(expected[i].floatValue))
      EXPECT_TRUE(std::isnan(actual[i].floatValue));
    else
      EXPECT_EQ(std::bit_cast<uint32_t>(actual[i].floatValue), std::bit_cast<uint32_t>(expected[i].floatValue));
    EXPECT_EQ(actual[i].stringValue, expected[i].stringValue);
  }
}

SqlitePreferenceStore::OpenResult OpenClean(const std::string& path) {
  auto result = SqlitePreferenceStore::Open(path);
  EXPECT_TRUE(result.persistent) << result.problem;
  EXPECT_EQ(result.problem, "");
  return result;
}

std::vector<fs::path> MovedAside(const fs::path& dir) {
  std::vector<fs::path> moved;
  for (const auto& item : fs::directory_iterator(dir)) {
    const std::string name = item.path().filename().string();
    if (name.starts_with("prefs.sqlite3.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm") &&
        !name.ends_with("-journal"))
      moved.push_back(item.path());
  }
  return moved;
}

TEST(SqlitePreferenceStore, PersistsEveryValueExactlyAndAsItsSqlType) {
  const std::string longText(20000, 'x');
  const std::vector<Entry> values = {
      IntEntry("int zero", 0),
      IntEntry("int min", INT_MIN),
      IntEntry("int max", INT_MAX),
      IntEntry("int negative", -1),
      FloatEntry("float tenth", 0.1f),
      FloatEntry("float negative", -0.1f),
      FloatEntry("float negative zero", -0.0f),
      FloatEntry("float whole", 3.0f),
      FloatEntry("float smallest", std::numeric_limits<float>::denorm_min()),
      FloatEntry("float largest", std::numeric_limits<float>::max()),
      FloatEntry("float -inf", -std::numeric_limits<float>::infinity()),
      FloatEntry("float nan", std::numeric_limits<float>::quiet_NaN()),
      StringEntry("string quotes", "O'Brien said \"hi\"; \\ `x`"),
      StringEntry("string unicode",
                  "\xC3\xBC"
                  "ber \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x9B\x92"),
      StringEntry("string empty", ""),
      StringEntry("string numeric-looking", "0012"),
      StringEntry("string with nul", std::string("a\0b", 3)),
      StringEntry("string long", longText),
      IntEntry("a'); DROP TABLE prefs;--", 1),
      StringEntry("\" OR 1=1 --", "injected?"),
      IntEntry("100%_sure", 2),
      IntEntry("", 3),
      FloatEntry("\xF0\x9F\x8F\xAA shop", 2.5f),
  };
  ScratchDir dir;
  const std::string path = dir.File("prefs.sqlite3");
  {
    auto opened = OpenClean(path);
    for (const Entry& e : values) Store(*opened.store, e);
  }
  // Reopened twice: once straight after the writes (they sit in the -wal), once after Save
  // has folded them into the main file.
  for (bool saveFirst : {false, true}) {
    SCOPED_TRACE(saveFirst ? "after Save" : "without Save");
    auto opened = OpenClean(path);
    ExpectSameEntries(opened.store->All(), values);
    if (saveFirst) {
      opened.store->Save();
      EXPECT_EQ(fs::file_size(path + "-wal"), 0u) << "Save should leave an empty write-ahead log";
      EXPECT_FALSE(HasFailure());
    }
  }

  RawDb raw(path);
  EXPECT_EQ(raw.One("SELECT count(*) FROM prefs"), std::to_string(values.size()));
  for (const Entry& e : values) {
    SCOPED_TRACE(e.key);
    const char* sqlType = e.type == Type::Int ? "integer" : e.type == Type::String ? "text" : "real";
    if (e.type == Type::Float && std::isnan(e.floatValue)) sqlType = "null";  // SQLite has no NaN
    EXPECT_EQ(raw.One("SELECT typeof(value) FROM prefs WHERE key = ?1", e.key), sqlType);
  }
}

// What one write in the crash test stores: the three types in turn, derived from its index.
Entry CrashWrite(int round, uint32_t i) {
  const std::string key = "r" + std::to_string(round) + "-k" + std::to_string(i);
  switch (i % 3) {
    case 0:
      return IntEntry(key, static_cast<int>(i) * 7 - 3);
    case 1:
      return FloatEntry(key, static_cast<float>(i) * 0.1f);
    default:
      return StringEntry(key, "v'" + std::to_string(i));
  }
}

TEST(SqlitePreferenceStore, EveryCompletedWriteSurvivesSigkill) {
  constexpr uint32_t kMaxWrites = 200000;
  ScratchDir dir;
  const std::string path = dir.File("prefs.sqlite3");
  std::vector<uint32_t> completed;  // per round, the writes the child reported done
  // Each round kills a fresh child on the same file, which the next round has to recover;
  // the larger counts run through automatic checkpoints.
  for (uint32_t killAfter : {1u, 300u, 2500u}) {
    const int round = static_cast<int>(completed.size());
    SCOPED_TRACE("round " + std::to_string(round));
    int progress[2];
    ASSERT_EQ(pipe(progress), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(progress[0]);
      auto opened = SqlitePreferenceStore::Open(path);
      if (!opened.persistent) _exit(2);
      for (uint32_t i = 0; i < kMaxWrites; ++i) {
        Store(*opened.store, CrashWrite(round, i));
        const uint32_t done = i + 1;
        if (write(progress[1], &done, sizeof done) != sizeof done) _exit(3);
      }
      _exit(0);
    }
    close(progress[1]);
    uint32_t done = 0;
    uint32_t reported = 0;
    while (reported < killAfter && read(progress[0], &done, sizeof done) == sizeof done) reported = done;
    kill(child, SIGKILL);
    // Reports still in the pipe count as well: each was sent after its write returned.
    while (read(progress[0], &done, sizeof done) == sizeof done) reported = done;
    close(progress[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended on its own, status " << status;
    ASSERT_GE(reported, killAfter);
    completed.push_back(reported);

    {
      RawDb raw(path);
      EXPECT_EQ(raw.One("PRAGMA integrity_check"), "ok");
    }
    auto opened = OpenClean(path);
    for (int r = 0; r <= round; ++r) {
      std::vector<Entry> expected;
      for (uint32_t i = 0; i < completed[static_cast<size_t>(r)]; ++i) expected.push_back(CrashWrite(r, i));
      std::vector<Entry> actual;
      const std::string prefix = "r" + std::to_string(r) + "-";
      for (Entry& e : opened.store->All())
        if (e.key.starts_with(prefix)) actual.push_back(std::move(e));
      // The write in flight when the child died may or may not have landed; nothing past it can have.
      if (actual.size() == expected.size() + 1) {
        expected.push_back(CrashWrite(r, completed[static_cast<size_t>(r)]));
      }
      SCOPED_TRACE("writes of round " + std::to_string(r));
      ExpectSameEntries(actual, expected);
    }
  }
}

TEST(SqlitePreferenceStore, AGroupReachesTheFileWhenItsOutermostEndCommits) {
  ScratchDir dir;
  const std::string path = dir.File("prefs.sqlite3");
  auto opened = OpenClean(path);
  PreferenceStore& store = *opened.store;
  store.SetInt("kept", 1);
  RawDb reader(path);
  auto rows = [&] {
    return reader.One("SELECT group_concat(key || '=' || value, ' ') FROM (SELECT * FROM prefs ORDER BY key)");
  };

  store.BeginWriteGroup();
  store.SetInt("cash", 10);
  store.SetString("name", "Mo");
  store.BeginWriteGroup();
  store.SetFloat("volume", 0.5f);
  store.DeleteKey("kept");
  store.EndWriteGroup();
  store.Save();                         // waits for the group: folding now would commit half of it
  EXPECT_EQ(store.GetInt("cash"), 10);  // the game reads its own writes at once
  EXPECT_EQ(rows(), "kept=1");
  store.EndWriteGroup();
  EXPECT_EQ(rows(), "cash=10 name=Mo volume=0.5");
  // The Save asked for inside the group ran at its end.
  EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
}

// A group that writes nothing takes no lock: with another connection holding the write lock
// for the whole time, empty frames neither wait nor report anything.
TEST(SqlitePreferenceStore, AGroupThatWritesNothingTouchesNothing) {
  ScratchDir dir;
  const std::string path = dir.File("prefs.sqlite3");
  auto opened = OpenClean(path);
  opened.store->SetInt("coins", 10);
  const auto before = Snapshot(dir.path());
  RawDb other(path);
  other.Exec("BEGIN IMMEDIATE");
  {
    LogCapture cap;
    for (int frame = 0; frame < 5; ++frame) {
      opened.store->BeginWriteGroup();
      EXPECT_EQ(opened.store->GetInt("coins"), 10);
      opened.store->EndWriteGroup();
    }
    EXPECT_TRUE(cap.lines().empty()) << cap.lines().front().text;
  }
  other.Exec("COMMIT");
  EXPECT_TRUE(SameFiles(Snapshot(dir.path()), before));
}

// Frame f of the child writes f into every key and then the frame number; the numbering goes
// on from what the file holds, so each round also builds on the state the last kill left.
TEST(SqlitePreferenceStore, AKillAtAnyMomentLeavesTheEndOfSomeGroup) {
  constexpr int kKeysPerFrame = 16;
  ScratchDir dir;
  const std::string path = dir.File("prefs.sqlite3");
  auto key = [](int i) { return "k" + std::to_string(i); };
  for (int killAfter : {1, 40, 400}) {
    SCOPED_TRACE("kill after " + std::to_string(killAfter) + " frames");
    int progress[2];
    ASSERT_EQ(pipe(progress), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(progress[0]);
      auto opened = SqlitePreferenceStore::Open(path);
      if (!opened.persistent) _exit(2);
      PreferenceStore& store = *opened.store;
      for (int frame = store.GetInt("frame") + 1;; ++frame) {
        {
          PreferenceStore::WriteGroup group(&store);
          for (int i = 0; i < kKeysPerFrame; ++i) store.SetInt(key(i), frame);
          store.SetInt("frame", frame);
        }
        if (write(progress[1], &frame, sizeof frame) != sizeof frame) _exit(3);
      }
    }
    close(progress[1]);
    int frames = 0;
    int seen = 0;
    while (frames < killAfter && read(progress[0], &seen, sizeof seen) == sizeof seen) ++frames;
    kill(child, SIGKILL);
    // Reports still in the pipe count as well: each was sent after its group ended.
    while (read(progress[0], &seen, sizeof seen) == sizeof seen) {
    }
    close(progress[0]);
    ASSERT_GE(frames, killAfter);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended on its own, status " << status;

    auto opened = OpenClean(path);
    const int frame = opened.store->GetInt("frame");
    // The frame in flight when the child died may or may not have landed, whole.
    EXPECT_GE(frame, seen);
    EXPECT_LE(frame, seen + 1);
    for (int i = 0; i < kKeysPerFrame; ++i) EXPECT_EQ(opened.store->GetInt(key(i), -1), frame) << key(i);
  }
}

struct DamageCase {
  const char* name;
  std::function<void(const std::string& path)> damage;
};

void MakeForeignDatabase(const std::string& path) {
  RawDb raw(path);
  raw.Exec("CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('mo', 10)");
}

void MakeWrongShapedPrefs(const std::string& path) {
  RawDb raw(path);
  raw.Exec("CREATE TABLE prefs(name TEXT PRIMARY KEY, data BLOB); INSERT INTO prefs VALUES('coins', x'0a')");
}

void MakeRandomBytesWithLog(const std::string& path) {
  WriteBytes(path, RandomBytes(8192, 1));
  WriteBytes(path + "-wal", RandomBytes(4096, 2));
}

// A real preferences file with the root page of one b-tree overwritten with garbage.
void MakeDamagedPage(const std::string& path, const char* tree) {
  {
    auto opened = SqlitePreferenceStore::Open(path);
    for (int i = 0; i < 300; ++i) opened.store->SetString("key" + std::to_string(i), std::string(200, 'v'));
  }
  size_t pageSize = 0;
  size_t rootPage = 0;
  {
    RawDb raw(path);
    pageSize = std::stoul(raw.One("PRAGMA page_size").value_or("0"));
    rootPage = std::stoul(raw.One("SELECT rootpage FROM sqlite_master WHERE name = ?1", tree).value_or("0"));
  }
  ASSERT_GT(pageSize, 0u);
  ASSERT_GT(rootPage, 1u);
  std::string bytes = ReadBytes(path);
  ASSERT_GE(bytes.size(), rootPage * pageSize);
  bytes.replace((rootPage - 1) * pageSize, pageSize, RandomBytes(pageSize, 3));
  WriteBytes(path, bytes);
}

void MakeTruncated(const std::string& path) {
  MakeDamagedPage(path, "prefs");
  std::string bytes = ReadBytes(path);
  WriteBytes(path, bytes.substr(0, bytes.size() / 3));
}

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

const DamageCase kDamageCases[] = {
    {"RandomBytesWithLog", MakeRandomBytesWithLog},
    {"ForeignDatabase", MakeForeignDatabase},
    {"WrongShapedPrefsTable", MakeWrongShapedPrefs},
    {"DamagedTablePage", [](const std::string& path) { MakeDamagedPage(path, "prefs"); }},
    // Loading never reads the key index, so only the integrity check can find this one.
    {"DamagedIndexPage", [](const std::string& path) { MakeDamagedPage(path, "sqlite_autoindex_prefs_1"); }},
    {"Truncated", MakeTruncated},
};

class SqliteDamagedFile : public testing::TestWithParam<DamageCase> {};

TEST_P(SqliteDamagedFile, IsMovedAsideIntactAndReplacedByAFreshFile) {
  ScratchDir dir;
  const std::string path = dir.File("prefs.sqlite3");
  GetParam().damage(path);
  ASSERT_FALSE(HasFailure());
  const std::map<std::string, std::string> before = Snapshot(dir.path());

  LogCapture cap;
  auto opened = SqlitePreferenceStore::Open(path);
  EXPECT_TRUE(opened.persistent);
  ASSERT_EQ(cap.lines().size(), 1u);
  const std::string& line = cap.lines()[0].text;
  EXPECT_EQ(line, opened.problem);
  EXPECT_NE(line.find(path), std::string::npos) << line;

  const std::vector<fs::path> moved = MovedAside(dir.path());
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_NE(line.find(moved[0].string()), std::string::npos) << line;
  // Every file that was there before is now under the new name, byte for byte.
  for (const auto& [name, bytes] : before) {
    SCOPED_TRACE(name);
    const std::string suffix = name.substr(std::string("prefs.sqlite3").size());
    EXPECT_TRUE(SameBytes(ReadBytes(moved[0].string() + suffix), bytes));
  }

  EXPECT_TRUE(opened.store->All().empty());
  opened.store->SetInt("fresh", 5);
  opened.store.reset();
  cap.Clear();
  auto reopened = OpenClean(path);
  EXPECT_EQ(reopened.store->GetInt("fresh", -1), 5);
  EXPECT_EQ(cap.lines().size(), 0u);
  EXPECT_EQ(MovedAside(dir.path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SqliteDamagedFile, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// A save as a kill leaves it: a checkpointed base in the main file and three later frames'
// writes still in the log, copied while the game had the file open.

void MakeCrashImage(const ScratchDir& dir, const std::string& save) {
  const std::string live = dir.File("live.sqlite3");
  auto opened = OpenClean(live);
  PreferenceStore& store = *opened.store;
  store.SetInt("base", 1);
  store.Save();
  for (const char* key : {"a", "b", "c"}) {
    PreferenceStore::WriteGroup group(&store);
    store.SetInt(key, 1);
  }
  fs::copy_file(live, save);
  fs::copy_file(live + "-wal", save + "-wal");
}

// Where frame `frame` of a log starts (page size from its header). Each group of the image
// writes two frames: the table's page and its key index's.
size_t LogFrameOffset(const std::string& wal, size_t frame) {
  const std::string bytes = ReadBytes(wal);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t pageSize = static_cast<size_t>(b[8]) << 24 | static_cast<size_t>(b[9]) << 16 |
                          static_cast<size_t>(b[10]) << 8 | static_cast<size_t>(b[11]);
  return 32 + frame * (24 + pageSize);
}

void FlipByte(const std::string& file, size_t at) {
  std::string bytes = ReadBytes(file);
  bytes.at(at) = static_cast<char>(bytes[at] ^ 0x5a);
  WriteBytes(file, bytes);
}

struct LogCase {
  const char* name;
  std::function<void(const std::string& wal)> mutate;
  bool damaged;
  std::vector<const char*> keys;  // what the game plays on afterwards
};

void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }

const LogCase kLogCases[] = {
    {"Intact", [](const std::string&) {}, false, {"a", "b", "base", "c"}},
    // A kill in the middle of writing the last frame: that frame never committed.
    {"TornLastFrame",
     [](const std::string& wal) {
       std::string bytes = ReadBytes(wal);
       bytes.resize(bytes.size() - 100);
       WriteBytes(wal, bytes);
     },
     false,
     {"a", "b", "base"}},
    {"FirstFrameDamaged",
     [](const std::string& wal) { FlipByte(wal, LogFrameOffset(wal, 0) + 24 + 200); },
     true,
     {"base"}},
    {"MiddleFrameDamaged",
     [](const std::string& wal) { FlipByte(wal, LogFrameOffset(wal, 2) + 24 + 200); },
     true,
     {"a", "base"}},
    {"HeaderDamaged", [](const std::string& wal) { FlipByte(wal, 17); }, true, {"base"}},
};

class SqliteLogOnOpen : public testing::TestWithParam<LogCase> {};

TEST_P(SqliteLogOnOpen, ALogThatCannotBeAppliedIsKeptWithTheMainFileAndSaidInOneLine) {
  ScratchDir dir;
  const std::string path = dir.File("prefs.sqlite3");
  MakeCrashImage(dir, path);
  fs::remove(dir.File("live.sqlite3"));
  fs::remove(dir.File("live.sqlite3-wal"));
  fs::remove(dir.File("live.sqlite3-shm"));
  ASSERT_EQ(LogFrameOffset(path + "-wal", 6), fs::file_size(path + "-wal")) << "two frames per group";
  GetParam().mutate(path + "-wal");
  const std::string mainBefore = ReadBytes(path), logBefore = ReadBytes(path + "-wal");

  LogCapture cap;
  auto opened = SqlitePreferenceStore::Open(path);
  EXPECT_TRUE(opened.persistent);
  std::vector<std::string> keys;
  for (const Entry& e : opened.store->All()) keys.push_back(e.key);
  EXPECT_EQ(keys, std::vector<std::string>(GetParam().keys.begin(), GetParam().keys.end()));
  const std::vector<fs::path> kept = MovedAside(dir.path());
  if (!GetParam().damaged) {
    EXPECT_TRUE(cap.lines().empty()) << cap.lines().front().text;
    EXPECT_TRUE(kept.empty());
    return;
  }
  ASSERT_EQ(cap.lines().size(), 1u);
  EXPECT_EQ(cap.lines()[0].text, opened.problem);
  EXPECT_NE(opened.problem.find("write-ahead log cannot be applied"), std::string::npos) << opened.problem;
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(opened.problem.find(kept[0].string()), std::string::npos) << opened.problem;
  EXPECT_TRUE(SameBytes(ReadBytes(kept[0]), mainBefore));
  EXPECT_TRUE(SameBytes(ReadBytes(kept[0].string() + "-wal"), logBefore));
  // The game goes on saving into its own copy.
  opened.store->SetInt("after", 1);
  opened.store.reset();
  EXPECT_TRUE(OpenClean(path).store->HasKey("after"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SqliteLogOnOpen, testing::ValuesIn(kLogCases),
                         [](const testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

// Damage found twice within the same second must not put the second file over the first.
TEST(SqlitePreferenceStore, MovingAsideNeverOverwritesAnEarlierDamagedFile) {
  ScratchDir dir;
  const std::string path = dir.File("prefs.sqlite3");
  std::vector<std::string> contents;
  for (unsigned seed = 10; seed < 13; ++seed) {
    contents.push_back(RandomBytes(4096, seed));
    WriteBytes(path, contents.back());
    LogCapture cap;
    EXPECT_TRUE(SqlitePreferenceStore::Open(path).persistent);
    EXPECT_EQ(cap.lines().size(), 1u);
  }
  std::vector<std::string> kept;
  for (const fs::path& file : MovedAside(dir.path())) kept.push_back(ReadBytes(file));
  ASSERT_EQ(kept.size(), contents.size());
  for (const std::string& content : contents)
    EXPECT_EQ(std::count(kept.begin(), kept.end(), content), 1) << "a damaged file was lost or overwritten";
}

TEST(SqlitePreferenceStore, UnreadableRowsAreSkippedByNameAndTheRestLoads) {
  struct BadRow {
    const char* key;
    const char* type;
    const char* value;
  };
  const BadRow badRows[] = {
      {"unknown-type", "9", "5"},
      {"negative-type", "-1", "5"},
      {"type-as-word", "'int'", "5"},
      {"int-holding-text", "0", "'12'"},
      {"int-holding-real", "0", "1.5"},
      {"int-holding-null", "0", "NULL"},
      {"int-too-big", "0", "4294967296"},
      {"float-holding-text", "1", "'0.5'"},
      {"float-too-big", "1", "1e300"},
      {"string-holding-number", "2", "7"},
      {"string-holding-blob", "2", "x'00ff'"},
  };
  const std::vector<Entry> good = {IntEntry("coins", 10), FloatEntry("volume", 0.5f), StringEntry("name", "Mo")};
  ScratchDir dir;
  const std::string path = dir.File("prefs.sqlite3");
  {
    auto opened = OpenClean(path);
    for (const Entry& e : good) Store(*opened.store, e);
  }
  {
    RawDb raw(path);
    for (const BadRow& row : badRows)
      raw.Exec(std::string("INSERT INTO prefs VALUES('") + row.key + "', " + row.type + ", " + row.value + ")");
    raw.Exec("INSERT INTO prefs VALUES(x'6b6579', 0, 1)");  // a key stored as a blob
  }

  {
    LogCapture cap;
    auto opened = OpenClean(path);
    ExpectSameEntries(opened.store->All(), good);
    EXPECT_EQ(cap.lines().size(), std::size(badRows) + 1);
    for (const BadRow& row : badRows) EXPECT_EQ(cap.Count(std::string("'") + row.key + "'"), 1u) << row.key;
    EXPECT_EQ(cap.Count("of a row"), 1u);
    EXPECT_TRUE(MovedAside(dir.path()).empty());
    // Writing or deleting a skipped key replaces its bad row.
    opened.store->SetInt("int-holding-text", 12);
    opened.store->DeleteKey("unknown-type");
  }
  LogCapture cap;
  auto opened = OpenClean(path);
  EXPECT_EQ(opened.store->GetInt("int-holding-text", -1), 12);
  EXPECT_EQ(cap.Count("'int-holding-text'"), 0u);
  EXPECT_EQ(cap.Count("'unknown-type'"), 0u);
  EXPECT_EQ(cap.lines().size(), std::size(badRows) + 1 - 2);
}

class SqliteLockedFile : public testing::TestWithParam<bool> {};

// Another program (not a copy of the game) in the middle of a transaction on the save. In WAL
// mode its lock keeps no reader out, so the game plays on what the save holds; a rollback
// journal's exclusive lock keeps readers out too, so there it is a new game. Either way nothing
// is written and the owner's transaction is untouched.
TEST_P(SqliteLockedFile, PlaysOnWhatCanBeReadAndLeavesTheFileToItsOwner) {
  const bool walMode = GetParam();
  ScratchDir dir;
  const std::string path = dir.File("prefs.sqlite3");
  OpenClean(path).store->SetInt("coins", 10);

  RawDb owner(path);
  if (!walMode) owner.Exec("PRAGMA journal_mode=DELETE");
  owner.Exec("BEGIN EXCLUSIVE");
  owner.Exec("INSERT INTO prefs VALUES('owner', 0, 1)");
  const auto before = Snapshot(dir.path());
  {
    LogCapture cap;
    auto opened = SqlitePreferenceStore::Open(path);
    EXPECT_FALSE(opened.persistent);
    EXPECT_FALSE(opened.inUse);
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].text, opened.problem);
    EXPECT_NE(opened.problem.find(path), std::string::npos) << opened.problem;
    EXPECT_NE(opened.problem.find("locked"), std::string::npos) << opened.problem;
    EXPECT_NE(opened.problem.find("not being saved"), std::string::npos) << opened.problem;
    EXPECT_EQ(opened.store->HasKey("coins"), walMode);
    EXPECT_FALSE(opened.store->HasKey("owner"));  // never committed
    EXPECT_FALSE(opened.store->saving());
    opened.store->SetInt("from-memory", 7);
    opened.store->Save();
    EXPECT_EQ(opened.store->GetInt("from-memory"), 7);
  }
  EXPECT_TRUE(SameFiles(Snapshot(dir.path()), before));

  owner.Exec("COMMIT");
  auto reopened = OpenClean(path);
  ExpectSameEntries(reopened.store->All(), {IntEntry("coins", 10), IntEntry("owner", 1)});
}

INSTANTIATE_TEST_SUITE_P(JournalModes, SqliteLockedFile, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Wal" : "Rollback"; });

struct UnwritableCase {
  const char* name;
  bool holdsSave;                                           // whether there is a save the game can still read
  std::function<std::string(const fs::path& dir)> prepare;  // returns the path to open
};

void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }

std::string MakeSave(const fs::path& file) {
  OpenClean(file.string()).store->SetInt("coins", 10);
  return file.string();
}

const UnwritableCase kUnwritableCases[] = {
    {"ParentIsAFile", false,
     [](const fs::path& dir) {
       WriteBytes(dir / "shopstack", "not a folder");
       return (dir / "shopstack" / "prefs.sqlite3").string();
     }},
    {"PathIsAFolder", false,
     [](const fs::path& dir) {
       fs::create_directories(dir / "prefs.sqlite3");
       WriteBytes(dir / "prefs.sqlite3" / "keep.txt", "keep");
       return (dir / "prefs.sqlite3").string();
     }},
    {"ReadOnlyFile", true,
     [](const fs::path& dir) {
       const std::string path = MakeSave(dir / "prefs.sqlite3");
       fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       return path;
     }},
    {"ReadOnlyFolder", true,
     [](const fs::path& dir) {
       fs::create_directories(dir / "shopstack");
       const std::string path = MakeSave(dir / "shopstack" / "prefs.sqlite3");
       fs::permissions(dir / "shopstack", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
       return path;
     }},
    {"UnreadableFile", false,
     [](const fs::path& dir) {
       const std::string path = MakeSave(dir / "prefs.sqlite3");
       fs::permissions(path, fs::perms::none);
       return path;
     }},
};

// What the player's game saw, sent back from the child that played it.
struct UnwritableReport {
  int persistent = -1;
  int lines = -1;
  int lineIsProblem = 0;
  int namesPath = 0;
  int saysNotSaved = 0;
  int coins = -1;
  int saving = -1;
  int keptChange = 0;
};

class SqliteUnwritableLocation : public testing::TestWithParam<UnwritableCase> {};

// Permission bits do not stop root, so the game is played by a child that drops to an
// ordinary user first when the tests run as root.
TEST_P(SqliteUnwritableLocation, PlaysOnWhatCanBeReadWithOneLineAndChangesNothing) {
  ScratchDir dir;
  const std::string path = GetParam().prepare(dir.path());
  ASSERT_FALSE(HasFailure());
  fs::permissions(dir.path(), fs::perms::all);
  const auto before = Snapshot(dir.path());
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(channel[0]);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(4);
    UnwritableReport report;
    {
      LogCapture cap;
      auto opened = SqlitePreferenceStore::Open(path);
      report.persistent = opened.persistent;
      report.lines = static_cast<int>(cap.lines().size());
      report.lineIsProblem = !cap.lines().empty() && cap.lines()[0].text == opened.problem;
      report.namesPath = opened.problem.find(path) != std::string::npos;
      report.saysNotSaved = opened.problem.find("not being saved") != std::string::npos;
      report.coins = opened.store->GetInt("coins", -1);
      report.saving = opened.store->saving();
      opened.store->SetString("name", "Mo");
      opened.store->Save();
      report.keptChange = opened.store->GetString("name") == "Mo";
    }
    _exit(write(channel[1], &report, sizeof report) == sizeof report ? 0 : 1);
  }
  close(channel[1]);
  UnwritableReport report;
  const bool received = read(channel[0], &report, sizeof report) == sizeof report;
  close(channel[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(received && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;

  EXPECT_EQ(report.persistent, 0);
  EXPECT_EQ(report.lines, 1);
  EXPECT_EQ(report.lineIsProblem, 1);
  EXPECT_EQ(report.namesPath, 1);
  EXPECT_EQ(report.saysNotSaved, 1);
  EXPECT_EQ(report.coins, GetParam().holdsSave ? 10 : -1);
  EXPECT_EQ(report.saving, 0);
  EXPECT_EQ(report.keptChange, 1);
  EXPECT_TRUE(SameFiles(Snapshot(dir.path()), before));
}

INSTANTIATE_TEST_SUITE_P(Cases, SqliteUnwritableLocation, testing::ValuesIn(kUnwritableCases),
                         [](const testing::TestParamInfo<UnwritableCase>& info) {
                           return std::string(info.param.name);
                         });

// A running game holds its save: a second store on it, in this process or in another one,
// gets what the save holds and keeps its own changes in memory; the lock ends with the
// holder, however it ends.
TEST(SqlitePreferenceStore, ASecondCopyPlaysOnTheSaveWithoutWritingIt) {
  ScratchDir dir;
  const std::string path = dir.File("prefs.sqlite3");
  auto first = OpenClean(path);
  first.store->SetInt("coins", 10);
  {
    LogCapture cap;
    auto second = SqlitePreferenceStore::Open(path);
    EXPECT_FALSE(second.persistent);
    EXPECT_TRUE(second.inUse);
    EXPECT_TRUE(cap.lines().empty()) << "the caller says what happens to a second copy";
    EXPECT_NE(second.problem.find(path), std::string::npos) << second.problem;
    EXPECT_NE(second.problem.find("another running copy"), std::string::npos) << second.problem;
    EXPECT_EQ(second.store->GetInt("coins"), 10);
    EXPECT_TRUE(second.store->allSaved());
    second.store->SetInt("coins", 99);
    second.store->Save();
    EXPECT_EQ(second.store->GetInt("coins"), 99);
    EXPECT_FALSE(second.store->saving());
    EXPECT_FALSE(second.store->allSaved());
    EXPECT_NE(second.store->saveProblem().find("another copy"), std::string::npos);
  }
  first.store->SetInt("gems", 3);  // the holder writes on, untouched
  EXPECT_TRUE(first.store->saving());
  EXPECT_TRUE(first.store->allSaved());
  first.store.reset();
  ExpectSameEntries(OpenClean(path).store->All(), {IntEntry("coins", 10), IntEntry("gems", 3)});
}

TEST(SqlitePreferenceStore, AHolderKilledLetsTheNextCopyHaveTheSave) {
  ScratchDir dir;
  const std::string path = dir.File("prefs.sqlite3");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    auto opened = SqlitePreferenceStore::Open(path);
    opened.store->SetInt("coins", 7);
    const char held = opened.persistent ? 'y' : 'n';
    if (write(ready[1], &held, 1) != 1) _exit(3);
    for (;;) pause();  // holds the save until killed
  }
  close(ready[1]);
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  close(ready[0]);
  EXPECT_EQ(held, 'y');
  {
    auto second = SqlitePreferenceStore::Open(path);
    EXPECT_TRUE(second.inUse);
    EXPECT_EQ(second.store->GetInt("coins"), 7);
    EXPECT_TRUE(SqlitePreferenceStore::InUseByAnotherCopy(path));
  }
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(SqlitePreferenceStore::InUseByAnotherCopy(path));
  auto next = OpenClean(path);
  EXPECT_FALSE(next.inUse);
  EXPECT_EQ(next.store->GetInt("coins"), 7);
}

// The disk filling up mid-game is stood in for by a file-size limit of zero, which makes any
// write that grows a file fail the way a full disk does. It runs in a child so the limit
// cannot reach the test runner's own output.
TEST(SqlitePreferenceStore, FailingWritesAreHeldInMemoryLoggedOnceAndSavedLater) {
  constexpr int kHeldWrites = 40;
  struct Report {
    int opened = 0;
    int failureLines = 0;
    int failureLinesNamingFile = 0;
    int linesWhileFailing = 0;
    int readableWhileFailing = 0;
    int recoveryLines = 0;
  };
  ScratchDir dir;
  const std::string path = dir.File("prefs.sqlite3");
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(channel[0]);
    Report report;
    {
      auto opened = SqlitePreferenceStore::Open(path);
      report.opened = opened.persistent;
      PreferenceStore& store = *opened.store;
      store.SetInt("before", 1);
      store.Save();  // empties the -wal, so the next commit has to grow it

      rlimit normal{};
      getrlimit(RLIMIT_FSIZE, &normal);
      signal(SIGXFSZ, SIG_IGN);
      rlimit full = normal;
      full.rlim_cur = 0;
      setrlimit(RLIMIT_FSIZE, &full);
      LogCapture cap;
      // Save retries every held write at once, so each one here is another real failure.
      for (int i = 0; i < kHeldWrites; ++i) {
        store.SetInt("held" + std::to_string(i), i * 3 + 1);
        if (i % 4 == 0) store.Save();
      }
      for (int i = 0; i < kHeldWrites; ++i)
        report.readableWhileFailing += store.GetInt("held" + std::to_string(i), -1) == i * 3 + 1;
      report.failureLines = static_cast<int>(cap.Count("could not write"));
      report.failureLinesNamingFile = static_cast<int>(cap.Count(path));
      report.linesWhileFailing = static_cast<int>(cap.lines().size());

      setrlimit(RLIMIT_FSIZE, &normal);
      cap.Clear();
      store.Save();
      report.recoveryLines = static_cast<int>(cap.Count("works again"));
    }
    _exit(write(channel[1], &report, sizeof report) == sizeof report ? 0 : 1);
  }
  close(channel[1]);
  Report report;
  const bool received = read(channel[0], &report, sizeof report) == sizeof report;
  close(channel[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(received && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;

  EXPECT_EQ(report.opened, 1);
  EXPECT_EQ(report.readableWhileFailing, kHeldWrites);
  EXPECT_EQ(report.failureLines, 1);
  EXPECT_EQ(report.failureLinesNamingFile, 1);
  EXPECT_EQ(report.linesWhileFailing, 1);
  EXPECT_EQ(report.recoveryLines, 1);

  std::vector<Entry> expected = {IntEntry("before", 1)};
  for (int i = 0; i < kHeldWrites; ++i) expected.push_back(IntEntry("held" + std::to_string(i), i * 3 + 1));
  ExpectSameEntries(OpenClean(path).store->All(), expected);
}

// A deleted save keeps taking writes through the open handle on POSIX, silently; the store
// has to notice, say so once, and put the file back on Save.
TEST(SqlitePreferenceStore, DeletedFileIsNoticedAndRecreatedOnSave) {
  ScratchDir dir;
  const std::string path = dir.File("prefs.sqlite3");
  auto opened = OpenClean(path);
  opened.store->SetInt("coins", 10);
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);

  LogCapture cap;
  for (int i = 0; i < 20; ++i) opened.store->SetInt("gems", i);
  opened.store->SetString("name", "Mo");
  EXPECT_EQ(cap.Count("could not write"), 1u);
  EXPECT_EQ(cap.lines().size(), 1u);
  EXPECT_EQ(opened.store->GetInt("gems"), 19);

  opened.store->Save();
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(cap.Count("works again"), 1u);
  opened.store->SetFloat("volume", 0.5f);  // and the recreated file takes new writes
  opened.store.reset();

  ExpectSameEntries(OpenClean(path).store->All(), {IntEntry("coins", 10), IntEntry("gems", 19),
                                                   StringEntry("name", "Mo"), FloatEntry("volume", 0.5f)});
}

TEST(SqlitePreferenceStore, DefaultPathFollowsXdgDataHome) {
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/data/xdg/shopstack/prefs.sqlite3"},
      {nullptr, "/home/player/.local/share/shopstack/prefs.sqlite3"},
      {"", "/home/player/.local/share/shopstack/prefs.sqlite3"},
      {"relative/dir", "/home/player/.local/share/shopstack/prefs.sqlite3"},
  };
  auto saved = [](const char* name) {
    const char* v = getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto savedXdg = saved("XDG_DATA_HOME");
  const auto savedHome = saved("HOME");
  setenv("HOME", "/home/player", 1);
  for (const Case& c : cases) {
    if (c.xdg)
      setenv("XDG_DATA_HOME", c.xdg, 1);
    else
      unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SqlitePreferenceStore::DefaultPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  auto restore = [](const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  };
  restore("XDG_DATA_HOME", savedXdg);
  restore("HOME", savedHome);
}

}  // namespace
}  // namespace engine
