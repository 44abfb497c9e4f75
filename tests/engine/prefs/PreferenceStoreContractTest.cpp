// What every preference backend must do, run against each one. The file backend is also
// closed and reopened between steps, so each behaviour is checked on what reached the disk.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/SqlitePreferenceStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Type = PreferenceStore::Type;
using Entry = PreferenceStore::Entry;

// Defaults no test ever stores, so a getter that ignores the default cannot pass by luck.
constexpr int kNoInt = -987654;
// Exactly representable in binary, so it survives the bit-for-bit comparison in ExpectHolds.
constexpr float kNoFloat = -12345.5f;
constexpr const char* kNoString = "<absent>";

// One row of the suite. `persists` decides whether Phases adds a reopened pass, so it may be true
// only for a backend whose `open` finds earlier writes again at the same path.
struct Backend {
  const char* name;
  bool persists;
  std::function<std::unique_ptr<PreferenceStore>(const std::string& file)> open;
};

// gtest finds this by argument-dependent lookup and shows the name in its output instead of the
// struct's raw bytes.
void PrintTo(const Backend& b, std::ostream* os) { *os << b.name; }

// A store that opened without persistence could still pass the live checks, so persistence is
// checked at every open. These are EXPECTs because gtest's ASSERT macros only work in functions
// returning void.
std::unique_ptr<PreferenceStore> OpenSqlite(const std::string& file) {
  auto result = SqlitePreferenceStore::Open(file);
  EXPECT_TRUE(result.persistent) << result.problem;
  EXPECT_EQ(result.problem, "");
  return std::move(result.store);
}

// A new backend joins every test by adding a row. The name becomes part of the test's name, so it
// must be unique and use only letters, digits and underscores.
const Backend kBackends[] = {
    {"Memory", false, [](const std::string&) { return std::make_unique<MemoryPreferenceStore>(); }},
    {"Sqlite", true, OpenSqlite},
};

// The three builders leave the fields of the other types at zero or empty; the listing test
// compares those fields too.
Entry IntEntry(std::string key, int v) { return {std::move(key), Type::Int, v, 0.0f, {}}; }
Entry FloatEntry(std::string key, float v) { return {std::move(key), Type::Float, 0, v, {}}; }
Entry StringEntry(std::string key, std::string v) { return {std::move(key), Type::String, 0, 0.0f, std::move(v)}; }

class PreferenceStoreContract : public testing::TestWithParam<Backend> {
 protected:
  // mkdtemp replaces the X's inside `pattern` itself, so the folder's name is read from it only
  // afterwards. Each test gets its own folder, and a failed ASSERT here skips the test body.
  void SetUp() override {
    std::string pattern = testing::TempDir() + "shopstack-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = (dir_ / "prefs.sqlite3").string();
    store_ = GetParam().open(file_);
  }
  // The store closes first, so that anything it logs while closing is counted and the file is no
  // longer open when its folder is removed.
  void TearDown() override {
    store_.reset();
    // Ordinary use of a healthy store has nothing to report.
    EXPECT_EQ(log_.lines().size(), 0u) << (log_.lines().empty() ? "" : log_.lines().front().text);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Memory has nothing to reopen; it runs each check once.
  std::vector<const char*> Phases() const {
    return GetParam().persists ? std::vector<const char*>{"live", "reopened"} : std::vector<const char*>{"live"};
  }
  // Called at the top of each pass over Phases. "live" leaves the store as it is; "reopened" swaps
  // it for one that knows only what was in the file.
  void Advance(const char* phase) {
    if (std::string(phase) == "reopened") {
      // The old store must be gone before the new one opens. With the assignment alone, `open`
      // would run while the old store still held the save, and the SQLite backend would report the
      // file in use.
      store_.reset();
      store_ = GetParam().open(file_);
    }
  }

  // The key reads back as exactly `expected`, and reads as every other type give the default.
  void ExpectHolds(const Entry& expected) {
    const PreferenceStore& s = *store_;
    EXPECT_TRUE(s.HasKey(expected.key));
    EXPECT_EQ(s.GetInt(expected.key, kNoInt), expected.type == Type::Int ? expected.intValue : kNoInt);
    // Compared as bits, so a stored 0.0 that came back as -0.0 would fail.
    EXPECT_EQ(std::bit_cast<uint32_t>(s.GetFloat(expected.key, kNoFloat)),
              std::bit_cast<uint32_t>(expected.type == Type::Float ? expected.floatValue : kNoFloat));
    EXPECT_EQ(s.GetString(expected.key, kNoString), expected.type == Type::String ? expected.stringValue : kNoString);
  }
  void ExpectAbsent(const std::string& key) {
    EXPECT_FALSE(store_->HasKey(key));
    EXPECT_EQ(store_->GetInt(key, kNoInt), kNoInt);
    EXPECT_EQ(store_->GetFloat(key, kNoFloat), kNoFloat);
    EXPECT_EQ(store_->GetString(key, kNoString), kNoString);
  }
  void Store(const Entry& e) {
    switch (e.type) {
      case Type::Int:
        store_->SetInt(e.key, e.intValue);
        break;
      case Type::Float:
        store_->SetFloat(e.key, e.floatValue);
        break;
      case Type::String:
        store_->SetString(e.key, e.stringValue);
        break;
    }
  }
  // Keeps the order of All(), so comparing against a list checks the sorting as well as the
  // contents.
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const Entry& e : store_->All()) keys.push_back(e.key);
    return keys;
  }

  // Exists before SetUp opens the store, so lines logged during opening count towards the check in
  // TearDown.
  LogCapture log_;
  fs::path dir_;
  std::string file_;
  std::unique_ptr<PreferenceStore> store_;
};

TEST_P(PreferenceStoreContract, EachValueReadsOnlyAsItsOwnType) {
  const std::vector<Entry> values = {IntEntry("coins", 42), FloatEntry("volume", 0.75f), StringEntry("name", "Mo")};
  for (const Entry& e : values) Store(e);
  for (const char* phase : Phases()) {
    Advance(phase);
    SCOPED_TRACE(phase);
    for (const Entry& e : values) {
      SCOPED_TRACE(e.key);
      ExpectHolds(e);
    }
    // Neighbours of stored keys are not stored keys.
    for (const char* key : {"coin", "coinsX", "Coins", ""}) ExpectAbsent(key);
  }
}

TEST_P(PreferenceStoreContract, OverwriteReplacesValueAndType) {
  // Each write changes the type left by the one before. The empty string and 0.0 must count as
  // stored values, not as an absent key.
  const std::vector<Entry> writes = {IntEntry("slot", 7),  FloatEntry("slot", -1.5f), StringEntry("slot", "seven"),
                                     IntEntry("slot", -3), StringEntry("slot", ""),   FloatEntry("slot", 0.0f)};
  for (const Entry& e : writes) {
    Store(e);
    for (const char* phase : Phases()) {
      // After the first pass a persistent backend stays reopened, so the next write replaces a
      // value loaded from the file.
      Advance(phase);
      SCOPED_TRACE(std::string(phase) + " after writing type " + std::to_string(static_cast<int>(e.type)));
      ExpectHolds(e);
      // A value left behind under the old type would show up as a second entry.
      EXPECT_EQ(store_->All().size(), 1u);
    }
  }
}

TEST_P(PreferenceStoreContract, DeleteKeyRemovesOneAndDeleteAllRemovesEverything) {
  for (const Entry& e : {IntEntry("a", 1), FloatEntry("b", 2.0f), StringEntry("c", "3")}) Store(e);
  store_->DeleteKey("b");
  // Deleting an absent key must change nothing and also log nothing, or TearDown fails.
  store_->DeleteKey("never-stored");
  for (const char* phase : Phases()) {
    Advance(phase);
    SCOPED_TRACE(phase);
    ExpectAbsent("b");
    ExpectHolds(IntEntry("a", 1));
    ExpectHolds(StringEntry("c", "3"));
    EXPECT_EQ(Keys(), (std::vector<std::string>{"a", "c"}));
  }

  // A persistent backend was just reopened, so this has to clear values it loaded, not only ones
  // written through this store.
  store_->DeleteAll();
  for (const char* phase : Phases()) {
    Advance(phase);
    SCOPED_TRACE(phase);
    EXPECT_TRUE(store_->All().empty());
    ExpectAbsent("a");
    ExpectAbsent("c");
  }

  // The store is still whole after being emptied.
  store_->SetInt("a", 9);
  for (const char* phase : Phases()) {
    Advance(phase);
    SCOPED_TRACE(phase);
    ExpectHolds(IntEntry("a", 9));
  }
}

TEST_P(PreferenceStoreContract, AllListsEveryValueSortedByKeyBytes) {
  // Stored out of order on purpose. The key starting with byte 0xC3 would sort first if bytes were
  // compared as signed chars, and "k10" precedes "k2" because '1' is below '2'.
  const std::vector<Entry> values = {StringEntry("k2", "two"), IntEntry("\xC3\xA4pfel", 5), FloatEntry("B", 0.5f),
                                     IntEntry("k10", 10),      StringEntry("", "empty"),    IntEntry("a", -1)};
  for (const Entry& e : values) Store(e);
  for (const char* phase : Phases()) {
    Advance(phase);
    SCOPED_TRACE(phase);
    // Byte order: uppercase before lowercase, "k10" before "k2", UTF-8 after ASCII.
    EXPECT_EQ(Keys(), (std::vector<std::string>{"", "B", "a", "k10", "k2", "\xC3\xA4pfel"}));
    for (const Entry& listed : store_->All()) {
      SCOPED_TRACE(listed.key);
      ExpectHolds(listed);
      auto match = std::find_if(values.begin(), values.end(), [&](const Entry& e) { return e.key == listed.key; });
      // Stops before `match` is dereferenced if the store lists a key that was never written.
      ASSERT_NE(match, values.end());
      EXPECT_EQ(listed.type, match->type);
      // All value fields are compared whatever the type, so a listed string must also carry 0 and
      // 0.0f in its number fields.
      EXPECT_EQ(listed.intValue, match->intValue);
      EXPECT_EQ(listed.floatValue, match->floatValue);
      EXPECT_EQ(listed.stringValue, match->stringValue);
    }
  }
}

// Keys and values arrive as views into larger buffers; only the viewed bytes count, and an
// embedded NUL is part of the key, not its end.
TEST_P(PreferenceStoreContract, KeysAndValuesAreExactlyTheViewedBytes) {
  const std::string buffer = "scoreboard";
  const std::string_view view(buffer);
  // The view is "score", but its buffer runs on to "scoreboard". A backend reading up to the NUL
  // would put both writes under one key.
  store_->SetInt(view.substr(0, 5), 1);
  store_->SetInt(view, 2);
  // Bytes 5 to 7 of the buffer: "boa", with "rd" still following in memory.
  store_->SetString("motto", view.substr(5, 3));
  // The length is given because the string constructor would otherwise stop at the NUL and yield
  // "a". That is also why "a" is stored separately: a truncated key would make 3 and 4 collide.
  const std::string withNul("a\0b", 3);
  store_->SetInt(withNul, 3);
  store_->SetInt("a", 4);
  // A view with a null data pointer must be stored as an empty string, not dropped or treated as a
  // missing value.
  store_->SetString("nothing", std::string_view());
  store_->SetInt(std::string_view(), 5);  // the empty key, with no buffer behind it
  for (const char* phase : Phases()) {
    Advance(phase);
    SCOPED_TRACE(phase);
    ExpectHolds(IntEntry("score", 1));
    ExpectHolds(IntEntry("scoreboard", 2));
    ExpectHolds(StringEntry("motto", "boa"));
    ExpectHolds(IntEntry(withNul, 3));
    ExpectHolds(IntEntry("a", 4));
    ExpectHolds(StringEntry("nothing", ""));
    ExpectHolds(IntEntry("", 5));
    // Looks up "a" through a view into the longer key, so reads must respect the view's length
    // just as writes do.
    EXPECT_EQ(store_->GetInt(std::string_view(withNul).substr(0, 1), kNoInt), 4);
    // Seven distinct keys were written, so none merged with another and no extra one appeared.
    EXPECT_EQ(store_->All().size(), 7u);
  }
}

// Runs every test above once per backend, with the backend's name as the suffix instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Backends, PreferenceStoreContract, testing::ValuesIn(kBackends),
                         [](const testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
