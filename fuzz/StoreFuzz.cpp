// The save file's reader on arbitrary files. The first input byte picks the form: a database
// with the save's table holding arbitrary rows (any key bytes, any type number, values of
// every SQLite kind), or the rest of the input as the file itself. The store must open
// (moving a damaged file aside), hand back only values of the type each row claims, and
// take writes afterwards.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "FuzzSupport.h"
#include "engine/prefs/SqlitePreferenceStore.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Folder() {
  static const fs::path dir = fuzzsupport::Scratch() / "store";
  return dir;
}

void WriteRows(FuzzedDataProvider& in, const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return;
  }
  sqlite3_exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)", nullptr, nullptr,
               nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES(?, ?, ?)", -1, &insert, nullptr);
  for (int row = 0; row < 32 && in.remaining_bytes() > 0 && insert; ++row) {
    const std::string key = in.ConsumeRandomLengthString(48);
    if (in.ConsumeBool())
      sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    else
      sqlite3_bind_blob(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 2, in.ConsumeIntegralInRange<int64_t>(-2, 4));
    switch (in.ConsumeIntegralInRange(0, 4)) {
      case 0:
        sqlite3_bind_int64(insert, 3, in.ConsumeIntegral<int64_t>());
        break;
      case 1:
        sqlite3_bind_double(insert, 3, in.ConsumeFloatingPoint<double>());
        break;
      case 2: {
        const std::string text = in.ConsumeRandomLengthString(64);
        sqlite3_bind_text(insert, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
      }
      case 3: {
        const std::string blob = in.ConsumeRandomLengthString(64);
        sqlite3_bind_blob(insert, 3, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        break;
      }
      default:
        sqlite3_bind_null(insert, 3);
        break;
    }
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

// A save the game wrote, as the raw-file form's seed in the corpus folder.
void SeedCorpus(int argc, char** argv) {
  std::error_code ec;
  fs::create_directories(Folder(), ec);
  const std::string path = (Folder() / "prefs.sqlite3").string();
  {
    auto opened = engine::SqlitePreferenceStore::Open(path);
    opened.store->SetInt("Cash", 1500);
    opened.store->SetFloat("AreaPriceZoneRack0", 700.0f);
    opened.store->SetString("Name", "shop");
    opened.store->Save();
  }
  std::ifstream file(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  fs::remove_all(Folder(), ec);
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-' || !fs::is_directory(argv[i], ec)) continue;
    fuzzsupport::WriteFile(fs::path(argv[i]) / "seed-save", std::string(1, '\1') + bytes);
    return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzsupport::QuietLog();
  SeedCorpus(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  fs::create_directories(Folder(), ec);
  const std::string path = (Folder() / "prefs.sqlite3").string();
  if (data[0] & 1) {
    fuzzsupport::WriteFile(path, fuzzsupport::AsText(data + 1, size - 1));
  } else {
    FuzzedDataProvider in(data + 1, size - 1);
    WriteRows(in, path);
  }
  auto opened = engine::SqlitePreferenceStore::Open(path);
  if (!opened.store) __builtin_trap();  // always a usable store
  for (const engine::PreferenceStore::Entry& e : opened.store->All()) {
    // What a row claims is what a read gives: no other type leaks through.
    switch (e.type) {
      case engine::PreferenceStore::Type::Int:
        if (opened.store->GetInt(e.key, 7) != e.intValue) __builtin_trap();
        break;
      case engine::PreferenceStore::Type::Float:
        if (opened.store->GetFloat(e.key, 7.0f) != e.floatValue && e.floatValue == e.floatValue) __builtin_trap();
        break;
      case engine::PreferenceStore::Type::String:
        if (opened.store->GetString(e.key, "?") != e.stringValue) __builtin_trap();
        break;
    }
  }
  opened.store->SetInt("Cash", 1);
  opened.store->Save();
  if (opened.store->GetInt("Cash") != 1) __builtin_trap();
  return 0;
}
