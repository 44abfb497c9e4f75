#include "engine/prefs/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Long enough to ride out another connection's short commit, short enough that a second
// copy of the game holding the file does not visibly stall start-up.
constexpr int kBusyTimeoutMs = 250;
constexpr auto kFailureRepeatInterval = std::chrono::seconds(60);
// While writes fail, retrying on every Set would cost each frame a doomed transaction (or a
// full busy timeout when another process holds the lock); held changes are retried at this
// pace instead, and always on Save.
constexpr auto kRetryInterval = std::chrono::seconds(1);

// The value column has no declared type on purpose: without affinity SQLite keeps each
// value exactly as bound (an integral float stays REAL, text that looks numeric stays TEXT).
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

// Files SQLite keeps next to the database. They belong to it: moving the database without
// them (or starting a fresh file beside a stale one) would pair a log with the wrong file.
constexpr const char* kSidecarSuffixes[] = {"-wal", "-shm", "-journal"};

enum class Failure { None, Corrupt, Locked, Unusable };

Failure Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return Failure::Corrupt;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Failure::Locked;
    default:
      return Failure::Unusable;
  }
}

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// An empty string_view may carry a null data pointer, which SQLite would store as NULL.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  return sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string_view ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string_view();
}

struct OpenAttempt {
  Failure failure = Failure::None;
  std::string reason;
  DbHandle db;
  MemoryPreferenceStore cache;
  std::vector<std::string> warnings;  // logged only if this attempt becomes the store
};

OpenAttempt Fail(Failure failure, std::string reason) {
  OpenAttempt attempt;
  attempt.failure = failure;
  attempt.reason = std::move(reason);
  return attempt;
}

OpenAttempt FailWith(sqlite3* db, int rc) { return Fail(Classify(rc), sqlite3_errmsg(db)); }

// Runs a statement whose rows do not matter. Returns the SQLite result code.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Reads the first column of the first row of a one-row pragma.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  StmtHandle stmt(raw);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_ROW) {
    out = std::string(ColumnText(stmt.get(), 0));
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A file we did not write (or one that lost its table's shape) would feed us garbage and
// take our writes into someone else's schema, so anything that is not our one table is
// treated like damage. Other objects beside a well-formed prefs table are left alone so a
// later version can add an index without older builds discarding the save.
OpenAttempt CheckSchema(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(
      db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'", -1, &raw,
      nullptr);
  StmtHandle tables(raw);
  if (rc != SQLITE_OK) return FailWith(db, rc);
  bool hasPrefs = false;
  std::string others;
  while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
    std::string_view name = ColumnText(tables.get(), 0);
    if (name == "prefs") {
      hasPrefs = true;
    } else {
      others += others.empty() ? "" : ", ";
      others += name;
    }
  }
  if (rc != SQLITE_DONE) return FailWith(db, rc);
  if (!hasPrefs) {
    if (others.empty()) return {};  // a new, empty file
    return Fail(Failure::Corrupt, "it holds no preferences table, only: " + others);
  }

  rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1, &raw, nullptr);
  StmtHandle columns(raw);
  if (rc != SQLITE_OK) return FailWith(db, rc);
  std::string shape;
  while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
    shape += shape.empty() ? "" : ",";
    shape += ColumnText(columns.get(), 0);
    if (sqlite3_column_int(columns.get(), 1) != 0) shape += "*";
  }
  if (rc != SQLITE_DONE) return FailWith(db, rc);
  if (shape != "key*,type,value")
    return Fail(Failure::Corrupt, "its preferences table has the wrong columns (" + shape + ")");
  return {};
}

// Turns one stored row into a cache value. Returns an empty string when the row is good,
// otherwise why it was skipped.
std::string ReadRow(sqlite3_stmt* row, std::string& key, MemoryPreferenceStore& cache) {
  if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return "its key is not text";
  key = std::string(ColumnText(row, 0));
  if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return "its type is not a number";
  const sqlite3_int64 type = sqlite3_column_int64(row, 1);
  const int valueType = sqlite3_column_type(row, 2);
  switch (type) {
    case static_cast<int>(PreferenceStore::Type::Int): {
      if (valueType != SQLITE_INTEGER) return "it is marked int but holds something else";
      const sqlite3_int64 value = sqlite3_column_int64(row, 2);
      if (value < INT_MIN || value > INT_MAX) return "its int is out of range";
      cache.SetInt(key, static_cast<int>(value));
      return {};
    }
    case static_cast<int>(PreferenceStore::Type::Float): {
      // SQLite cannot hold a NaN: binding one stores NULL, so NULL is how a NaN comes back.
      if (valueType == SQLITE_NULL) {
        cache.SetFloat(key, std::nanf(""));
        return {};
      }
      if (valueType != SQLITE_FLOAT) return "it is marked float but holds something else";
      const double value = sqlite3_column_double(row, 2);
      if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return "its float is out of range";
      cache.SetFloat(key, static_cast<float>(value));
      return {};
    }
    case static_cast<int>(PreferenceStore::Type::String):
      if (valueType != SQLITE_TEXT) return "it is marked string but holds something else";
      cache.SetString(key, ColumnText(row, 2));
      return {};
    default:
      return "its type " + std::to_string(type) + " is unknown";
  }
}

// Opens the file, checks it without changing a byte, and only then switches it to WAL and
// makes sure the table exists. The checks come first so a file that turns out to be damaged
// or foreign is moved aside exactly as it was found.
OpenAttempt TryOpen(const std::string& path) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  DbHandle db(raw);
  if (rc != SQLITE_OK) {
    if (!db) return Fail(Failure::Unusable, sqlite3_errstr(rc));
    return FailWith(db.get(), rc);
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  // SQLite adopts any -wal it finds, and closing the last connection folds that log into
  // the main file and deletes it. Until the file has passed its checks, closing must leave
  // both exactly as they were.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // SQLite quietly falls back to read-only for a write-protected file; writing later would fail.
  if (sqlite3_db_readonly(db.get(), "main") == 1) return Fail(Failure::Unusable, "the file is read-only");

  std::string check;
  rc = QueryText(db.get(), "PRAGMA quick_check(1)", check);
  if (rc != SQLITE_OK) return FailWith(db.get(), rc);
  if (check != "ok") return Fail(Failure::Corrupt, "it fails its integrity check: " + check);

  OpenAttempt schema = CheckSchema(db.get());
  if (schema.failure != Failure::None) return schema;

  std::string mode;
  rc = QueryText(db.get(), "PRAGMA journal_mode=WAL", mode);
  if (rc != SQLITE_OK) return FailWith(db.get(), rc);
  if (mode != "wal")
    return Fail(Failure::Unusable, "it cannot use a write-ahead log (journal mode stays " + mode + ")");
  // NORMAL skips the fsync per commit; in WAL mode that still survives a process crash,
  // losing at most the last commits to a power cut.
  rc = Exec(db.get(), "PRAGMA synchronous=NORMAL");
  if (rc != SQLITE_OK) return FailWith(db.get(), rc);

  // Taking the write lock here, not at the first write, is what tells us another process
  // is holding the file.
  rc = Exec(db.get(), "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return FailWith(db.get(), rc);
  OpenAttempt attempt;
  rc = Exec(db.get(), kCreateTable);
  if (rc == SQLITE_OK) {
    sqlite3_stmt* rawRows = nullptr;
    rc = sqlite3_prepare_v2(db.get(), "SELECT key, type, value FROM prefs", -1, &rawRows, nullptr);
    StmtHandle rows(rawRows);
    if (rc == SQLITE_OK) {
      std::string key;
      while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        key.clear();
        std::string why = ReadRow(rows.get(), key, attempt.cache);
        if (why.empty()) continue;
        std::string line = "Preferences: skipped the stored value ";
        line += sqlite3_column_type(rows.get(), 0) == SQLITE_TEXT ? "for key '" + key + "'" : "of a row";
        line += " in " + path + " because " + why;
        attempt.warnings.push_back(std::move(line));
      }
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
  }
  if (rc == SQLITE_OK) rc = Exec(db.get(), "COMMIT");
  if (rc != SQLITE_OK) {
    OpenAttempt failed = FailWith(db.get(), rc);
    if (!sqlite3_get_autocommit(db.get())) Exec(db.get(), "ROLLBACK");
    return failed;
  }
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  attempt.db = std::move(db);
  return attempt;
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Renames a damaged file, with its SQLite sidecars, to <path>.corrupt-YYYYMMDD-HHMMSS[-N].
// Either everything moves or nothing does. Returns the new name, or empty with `error` set.
std::string MoveAside(const std::string& path, std::string& error) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + ".corrupt-" + stamp;

  auto taken = [](const std::string& candidate) {
    if (Exists(candidate)) return true;
    for (const char* suffix : kSidecarSuffixes)
      if (Exists(candidate + suffix)) return true;
    return false;
  };
  std::string target = base;
  for (int n = 2; taken(target); ++n) target = base + "-" + std::to_string(n);

  std::vector<std::pair<std::string, std::string>> moved;
  auto move = [&](const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
      error = "could not rename " + from + " to " + to + ": " + ec.message();
      return false;
    }
    moved.emplace_back(from, to);
    return true;
  };
  bool ok = move(path, target);
  for (const char* suffix : kSidecarSuffixes) {
    if (!ok) break;
    if (Exists(path + suffix)) ok = move(path + suffix, target + suffix);
  }
  if (ok) return target;
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
    std::error_code ec;
    fs::rename(it->second, it->first, ec);
  }
  return {};
}

SqlitePreferenceStore::OpenResult MemoryOnly(
    std::string line, const char* tail = "; running on memory only, the file is left untouched") {
  line += tail;
  Log::Warning(line);
  return {std::make_unique<MemoryPreferenceStore>(), std::move(line), false};
}

bool MakeParentDirectories(const std::string& path, std::string& error) {
  const fs::path parent = fs::path(path).parent_path();
  if (parent.empty()) return true;
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) error = "its folder " + parent.string() + " cannot be created (" + ec.message() + ")";
  return !ec;
}

}  // namespace

struct SqlitePreferenceStore::Statements {
  StmtHandle upsert;
  StmtHandle remove;
  StmtHandle removeAll;
  StmtHandle begin;
  StmtHandle commit;
  StmtHandle rollback;
};

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::Open(const std::string& path) {
  const std::string name = "Preferences: " + path;
  if (path.empty()) return MemoryOnly("Preferences: no file was given");
  std::string error;
  if (!MakeParentDirectories(path, error)) return MemoryOnly(name + " cannot be written: " + error);

  OpenAttempt attempt = TryOpen(path);
  std::string problem;
  if (attempt.failure == Failure::Corrupt) {
    const std::string why = attempt.reason;
    const std::string target = MoveAside(path, error);
    if (target.empty()) return MemoryOnly(name + " is damaged (" + why + ") and " + error);
    attempt = TryOpen(path);
    if (attempt.failure != Failure::None)
      return MemoryOnly(name + " was damaged (" + why + "); moved it to " + target +
                            " but a fresh file cannot be started (" + attempt.reason + ")",
                        "; running on memory only");
    problem = name + " was damaged (" + why + "); moved it to " + target + " and started fresh preferences";
    Log::Warning(problem);
  } else if (attempt.failure == Failure::Locked) {
    return MemoryOnly(name + " is locked by another process (" + attempt.reason + ")");
  } else if (attempt.failure != Failure::None) {
    return MemoryOnly(name + " cannot be written (" + attempt.reason + ")");
  }

  for (const std::string& line : attempt.warnings) Log::Warning(line);
  std::unique_ptr<SqlitePreferenceStore> store(
      new SqlitePreferenceStore(path, attempt.db.release(), std::move(attempt.cache)));
  if (!store->db_) return MemoryOnly(name + " cannot be written (preparing its statements failed)");
  return {std::move(store), std::move(problem), true};
}

std::string SqlitePreferenceStore::DefaultPath() {
  // Relative XDG values are to be ignored, as the base-directory rules say.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  fs::path base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0]) {
    base = fs::path(home) / ".local" / "share";
  }
  return (base / "shopstack" / "prefs.sqlite3").string();
}

SqlitePreferenceStore::SqlitePreferenceStore(std::string path, sqlite3* db, MemoryPreferenceStore cache)
    : path_(std::move(path)), cache_(std::move(cache)) {
  if (!Adopt(db)) sqlite3_close(db);
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  // Whatever an unfinished group wrote is what the game holds; keeping it beats dropping it.
  std::string error;
  if (!CommitGroup(error)) Log::Error("Preferences: could not write to " + path_ + " (" + error + ")");
  if (!Healthy()) SaveNow();
  Close();
}

bool SqlitePreferenceStore::Adopt(sqlite3* db) {
  auto statements = std::make_unique<Statements>();
  auto prepare = [db](const char* sql, StmtHandle& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out.reset(raw);
    return rc == SQLITE_OK;
  };
  const bool ok = prepare(
                      "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                      "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                      statements->upsert) &&
                  prepare("DELETE FROM prefs WHERE key = ?1", statements->remove) &&
                  prepare("DELETE FROM prefs", statements->removeAll) &&
                  prepare("BEGIN IMMEDIATE", statements->begin) && prepare("COMMIT", statements->commit) &&
                  prepare("ROLLBACK", statements->rollback);
  if (!ok) return false;
  db_ = db;
  statements_ = std::move(statements);
  fileMoved_ = false;
  return true;
}

void SqlitePreferenceStore::Close() {
  statements_.reset();
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

int SqlitePreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  return cache_.GetInt(key, defaultValue);
}
float SqlitePreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  return cache_.GetFloat(key, defaultValue);
}
std::string SqlitePreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  return cache_.GetString(key, defaultValue);
}
bool SqlitePreferenceStore::HasKey(std::string_view key) const { return cache_.HasKey(key); }
std::vector<PreferenceStore::Entry> SqlitePreferenceStore::All() const { return cache_.All(); }

void SqlitePreferenceStore::SetInt(std::string_view key, int value) {
  cache_.SetInt(key, value);
  Persist(key);
}

void SqlitePreferenceStore::SetFloat(std::string_view key, float value) {
  cache_.SetFloat(key, value);
  Persist(key);
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
  cache_.SetString(key, value);
  Persist(key);
}

// Runs even for keys the cache does not hold: a row skipped as unreadable at open still
// sits in the file, and deleting the key should take it too.
void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  cache_.DeleteKey(key);
  Persist(key);
}

void SqlitePreferenceStore::DeleteAll() {
  // The rows the group wrote so far are about to go anyway; the whole table is rewritten
  // as one transaction, at once or (inside a group) when the group ends.
  AbandonGroup();
  cache_.DeleteAll();
  pending_.clear();
  pendingAll_ = true;
  if (!inWriteGroup()) Flush();
}

bool SqlitePreferenceStore::FileMoved() {
  if (!db_) return true;
  if (!fileMoved_) {
    // On POSIX a deleted file keeps taking writes through the open handle, and they would
    // vanish with it; a stat per write is cheap next to the commit.
    int moved = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK) fileMoved_ = moved != 0;
  }
  return fileMoved_;
}

// Writes the cache's current value for `key` (or its absence) as one statement.
int SqlitePreferenceStore::StepRow(std::string_view key, std::string& error) {
  const MemoryPreferenceStore::Value* value = cache_.Find(key);
  sqlite3_stmt* stmt = value ? statements_->upsert.get() : statements_->remove.get();
  BindText(stmt, 1, key);
  if (value) {
    sqlite3_bind_int(stmt, 2, static_cast<int>(value->type));
    switch (value->type) {
      case Type::Int:
        sqlite3_bind_int(stmt, 3, value->intValue);
        break;
      case Type::Float:
        // Every float is exactly a double, so REAL gives back the very same bits.
        sqlite3_bind_double(stmt, 3, value->floatValue);
        break;
      case Type::String:
        BindText(stmt, 3, value->stringValue);
        break;
    }
  }
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void SqlitePreferenceStore::Persist(std::string_view key) {
  if (!Healthy()) {
    pending_.emplace(key);
    // Inside a group the retry waits for the group's end, so it writes a whole group.
    if (!inWriteGroup() && std::chrono::steady_clock::now() >= nextRetryAt_) Flush();
    return;
  }
  std::string error = "the file was moved or deleted";
  if (inWriteGroup()) {
    if (WriteInGroup(key, error)) return;
  } else if (!FileMoved() && StepRow(key, error) == SQLITE_OK) {
    return;
  }
  pending_.emplace(key);
  ReportFailure("Preferences: could not write to " + path_ + " (" + error + "); keeping changes in memory");
}

// Adds one row to the open group's transaction, starting it on the group's first write.
// On failure the whole group so far is rolled back and held as pending.
bool SqlitePreferenceStore::WriteInGroup(std::string_view key, std::string& error) {
  if (!groupTransaction_) {
    if (FileMoved()) return false;
    int rc = sqlite3_step(statements_->begin.get());
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
    sqlite3_reset(statements_->begin.get());
    if (rc != SQLITE_DONE) return false;
    groupTransaction_ = true;
  }
  if (StepRow(key, error) != SQLITE_OK) {
    AbandonGroup();
    return false;
  }
  if (groupKeyCount_ < groupKeys_.size())
    groupKeys_[groupKeyCount_].assign(key);
  else
    groupKeys_.emplace_back(key);
  ++groupKeyCount_;
  return true;
}

bool SqlitePreferenceStore::CommitGroup(std::string& error) {
  if (!groupTransaction_) return true;
  int rc = sqlite3_step(statements_->commit.get());
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
  sqlite3_reset(statements_->commit.get());
  if (rc != SQLITE_DONE) {
    AbandonGroup();
    return false;
  }
  groupTransaction_ = false;
  groupKeyCount_ = 0;
  return true;
}

void SqlitePreferenceStore::AbandonGroup() {
  // A failed statement may already have rolled the transaction back on its own.
  if (groupTransaction_ && db_ && !sqlite3_get_autocommit(db_)) {
    sqlite3_step(statements_->rollback.get());
    sqlite3_reset(statements_->rollback.get());
  }
  groupTransaction_ = false;
  for (size_t i = 0; i < groupKeyCount_; ++i) pending_.insert(groupKeys_[i]);
  groupKeyCount_ = 0;
}

void SqlitePreferenceStore::GroupEnded() {
  std::string error;
  if (!CommitGroup(error))
    ReportFailure("Preferences: could not write to " + path_ + " (" + error + "); keeping changes in memory");
  if (!Healthy() && std::chrono::steady_clock::now() >= nextRetryAt_) Flush();
  if (saveAtGroupEnd_) {
    saveAtGroupEnd_ = false;
    Save();
  }
}

// Brings the file level with the cache in one transaction. On failure nothing is half
// written and the pending set stays as it was, to be retried by the next write or Save.
bool SqlitePreferenceStore::Flush() {
  if (Healthy()) return true;
  std::string error = "the file was moved or deleted";
  int rc = SQLITE_ERROR;
  if (!FileMoved()) {
    auto step = [&](StmtHandle& stmt) {
      int result = sqlite3_step(stmt.get());
      if (result != SQLITE_DONE) error = sqlite3_errmsg(db_);
      sqlite3_reset(stmt.get());
      return result == SQLITE_DONE ? SQLITE_OK : result;
    };
    rc = step(statements_->begin);
    if (rc == SQLITE_OK && pendingAll_) {
      rc = step(statements_->removeAll);
      cache_.ForEach([&](std::string_view key, const MemoryPreferenceStore::Value&) {
        if (rc == SQLITE_OK) rc = StepRow(key, error);
      });
    }
    for (auto it = pending_.begin(); rc == SQLITE_OK && !pendingAll_ && it != pending_.end(); ++it)
      rc = StepRow(*it, error);
    if (rc == SQLITE_OK) rc = step(statements_->commit);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) step(statements_->rollback);
  }
  if (rc != SQLITE_OK) {
    ReportFailure("Preferences: could not write to " + path_ + " (" + error + "); keeping changes in memory");
    return false;
  }
  pending_.clear();
  pendingAll_ = false;
  if (failureLogged_) {
    Log::Info("Preferences: writing to " + path_ + " works again; the changes held in memory are saved");
    failureLogged_ = false;
  }
  return true;
}

// The file was deleted or moved away under us: put a new one at the path and write
// everything the game still holds into it.
bool SqlitePreferenceStore::Recreate() {
  // Close first: the old handle's last act is to tidy up its -wal and -shm by name, and those
  // names are about to belong to the new file.
  Close();
  std::string error;
  OpenAttempt attempt;
  if (MakeParentDirectories(path_, error)) {
    attempt = TryOpen(path_);
    error = attempt.reason;
  } else {
    attempt.failure = Failure::Unusable;
  }
  if (attempt.failure != Failure::None || !Adopt(attempt.db.get())) {
    if (error.empty()) error = "preparing its statements failed";
    ReportFailure("Preferences: could not recreate " + path_ + " (" + error + "); keeping changes in memory");
    return false;
  }
  attempt.db.release();
  pendingAll_ = true;
  return true;
}

void SqlitePreferenceStore::Save() {
  if (inWriteGroup()) {
    saveAtGroupEnd_ = true;
    return;
  }
  SaveNow();
}

void SqlitePreferenceStore::SaveNow() {
  if (FileMoved() && !Recreate()) return;
  if (!Flush()) return;
  // TRUNCATE also empties the -wal file, so the save is one self-contained file again.
  // Busy only means another reader is looking at the file; the data is safe either way.
  int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY)
    ReportFailure("Preferences: could not fold the write-ahead log into " + path_ + " (" + sqlite3_errmsg(db_) + ")");
}

void SqlitePreferenceStore::ReportFailure(const std::string& line) {
  const auto now = std::chrono::steady_clock::now();
  nextRetryAt_ = now + kRetryInterval;
  if (line == lastFailure_ && now - lastFailureAt_ < kFailureRepeatInterval) {
    ++suppressedFailures_;
    return;
  }
  std::string text = line;
  if (suppressedFailures_ > 0 && line == lastFailure_)
    text += " (failed " + std::to_string(suppressedFailures_) + " more times since last said)";
  Log::Error(text);
  lastFailure_ = line;
  lastFailureAt_ = now;
  suppressedFailures_ = 0;
  failureLogged_ = true;
}

}  // namespace engine
