#include "engine/prefs/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// Reads what a save holds without writing a byte to it or beside it: for a game that cannot
// write its save but should still play on it. Returns false with `why` when nothing could be
// read. A read-only folder may keep SQLite from making the index file a log needs; the file
// is then read as it stands, and `note` says that a log left beside it is not applied.
bool ReadContents(const std::string& path, MemoryPreferenceStore& out, std::vector<std::string>& warnings,
                  std::string& why, std::string& note) {
  bool busy = false;
  auto attempt = [&](const std::string& name, int flags) {
    auto failed = [&](sqlite3* db, int rc) {
      why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      busy = Classify(rc) == Failure::Locked;
      return false;
    };
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    DbHandle db(raw);
    if (rc != SQLITE_OK) return failed(db.get(), rc);
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    rc = Exec(db.get(), "BEGIN");
    if (rc == SQLITE_OK) {
      OpenAttempt schema = CheckSchema(db.get());
      if (schema.failure != Failure::None) {
        why = schema.reason;
        busy = schema.failure == Failure::Locked;
        return false;
      }
    }
    sqlite3_stmt* rawRows = nullptr;
    bool noTable = false;
    if (rc == SQLITE_OK) {
      rc = sqlite3_prepare_v2(db.get(), "SELECT key, type, value FROM prefs", -1, &rawRows, nullptr);
      // The schema passed its check, so a statement that cannot be prepared means no table
      // yet: an empty save.
      if ((rc & 0xff) == SQLITE_ERROR) {
        noTable = true;
        rc = SQLITE_OK;
      }
    }
    StmtHandle rows(rawRows);
    MemoryPreferenceStore cache;
    std::vector<std::string> skipped;
    if (rc == SQLITE_OK && !noTable) {
      std::string key;
      while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        key.clear();
        std::string bad = ReadRow(rows.get(), key, cache);
        if (!bad.empty())
          skipped.push_back(
              "Preferences: skipped the stored value " +
              (sqlite3_column_type(rows.get(), 0) == SQLITE_TEXT ? "for key '" + key + "'" : std::string("of a row")) +
              " in " + path + " because " + bad);
      }
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) return failed(db.get(), rc);
    out = std::move(cache);
    warnings = std::move(skipped);
    return true;
  };
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      uri += hex;
    } else {
      uri += c;
    }
  }
  uri += "?immutable=1";
  // With no log and no journal beside it nobody is changing the file, and reading it as
  // immutable leaves no trace (a read-only connection would leave an empty log behind).
  if (!Exists(path + "-wal") && !Exists(path + "-journal")) {
    if (attempt(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)) return true;
    return attempt(path, SQLITE_OPEN_READONLY);
  }
  if (attempt(path, SQLITE_OPEN_READONLY)) return true;
  // Someone is writing it: reading past their lock could see half a transaction.
  if (busy) return false;
  // A folder that cannot take the index file a log needs: the main file as it stands.
  const std::string first = why;
  if (attempt(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)) {
    std::error_code ec;
    if (fs::file_size(path + "-wal", ec) > 0 && !ec)
      note = " (its write-ahead log cannot be read here, so the latest changes are missing)";
    return true;
  }
  why = first;
  return false;
}

// How a running game keeps a second copy off its save: an exclusive flock on the folder that
// holds it, for the whole run, released by the kernel however the process ends. The folder
// and not the file: SQLite's own locks on the file are POSIX record locks, which a process
// loses all at once when it closes any descriptor of that file, so no other descriptor of it
// may come and go while SQLite has it open.
enum class RunLock { Taken, HeldElsewhere, Unsupported };

RunLock TakeRunLock(const std::string& path, int& fd) {
  fd = -1;
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) folder = ".";
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return RunLock::Unsupported;
  if (flock(dir, LOCK_EX | LOCK_NB) == 0) {
    fd = dir;
    return RunLock::Taken;
  }
  const int error = errno;
  close(dir);
  return error == EWOULDBLOCK ? RunLock::HeldElsewhere : RunLock::Unsupported;
}

uint32_t Be32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         static_cast<uint32_t>(p[3]);
}

// The write-ahead log's running checksum over `n` bytes (a multiple of 8), in the byte order
// its header's magic number names.
void LogChecksum(bool bigEndian, const unsigned char* data, size_t n, uint32_t& s0, uint32_t& s1) {
  for (size_t i = 0; i + 8 <= n; i += 8) {
    uint32_t x0, x1;
    if (bigEndian) {
      x0 = Be32(data + i);
      x1 = Be32(data + i + 4);
    } else {
      std::memcpy(&x0, data + i, 4);
      std::memcpy(&x1, data + i + 4, 4);
    }
    s0 += x0 + s1;
    s1 += x1 + s0;
  }
}

// Why the write-ahead log beside `path` cannot be applied in full; empty when it can (or
// there is none). SQLite applies a log up to the first frame that fails its checksum and
// drops the rest without a word. A torn last frame is what a kill leaves behind and loses
// nothing that was committed; a frame of the same log (same salts) after a bad one means
// committed changes would silently go.
std::string CheckLog(const std::string& path) {
  std::ifstream in(path + "-wal", std::ios::binary);
  if (!in) return {};
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 32) return {};  // not even a header: no frame to lose
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const uint32_t magic = Be32(b);
  if (magic != 0x377f0682 && magic != 0x377f0683) return "its header is not a write-ahead log's";
  const bool bigEndian = (magic & 1) != 0;
  uint32_t pageSize = Be32(b + 8);
  if (pageSize == 1) pageSize = 65536;
  if (Be32(b + 4) != 3007000 || pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
    return "its header is damaged";
  uint32_t s0 = 0, s1 = 0;
  LogChecksum(bigEndian, b, 24, s0, s1);
  if (s0 != Be32(b + 24) || s1 != Be32(b + 28)) return "its header fails its checksum";
  const uint32_t salt1 = Be32(b + 16), salt2 = Be32(b + 20);
  const size_t frameSize = 24 + static_cast<size_t>(pageSize);
  const size_t frames = (bytes.size() - 32) / frameSize;
  auto frame = [&](size_t i) { return b + 32 + i * frameSize; };
  size_t good = 0;
  for (; good < frames; ++good) {
    const unsigned char* f = frame(good);
    if (Be32(f + 8) != salt1 || Be32(f + 12) != salt2) break;
    uint32_t c0 = s0, c1 = s1;
    LogChecksum(bigEndian, f, 8, c0, c1);
    LogChecksum(bigEndian, f + 24, pageSize, c0, c1);
    if (c0 != Be32(f + 16) || c1 != Be32(f + 20)) break;
    s0 = c0;
    s1 = c1;
  }
  for (size_t later = good + 1; later < frames; ++later)
    if (Be32(frame(later) + 8) == salt1 && Be32(frame(later) + 12) == salt2)
      return "frame " + std::to_string(good + 1) + " of " + std::to_string(frames) +
             " fails its checksum, so the changes after it would be dropped";
  return {};
}

bool RemoveFiles(const std::string& path) {
  bool ok = true;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::error_code ec;
    fs::remove(path + suffix, ec);
    ok = ok && !ec;
  }
  return ok;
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

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::NotSaving(const std::string& path, std::string line,
                                                                   std::string why, bool readContents, bool log) {
  auto store = std::unique_ptr<SqlitePreferenceStore>(new SqlitePreferenceStore(path, nullptr, {}));
  std::vector<std::string> warnings;
  if (readContents) {
    std::string unreadable, note;
    if (ReadContents(path, store->cache_, warnings, unreadable, note))
      line += "; playing on what it holds" + note;
    else
      line += "; it cannot be read either (" + unreadable + "), so this is a new game";
  } else {
    line += "; this is a new game";
  }
  line += ". Progress is not being saved, and the file is left as it is";
  for (const std::string& warning : warnings) Log::Warning(warning);
  if (log) Log::Warning(line);
  store->notSavingWhy_ = std::move(why);
  return {std::move(store), std::move(line), false, false};
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::Open(const std::string& path) {
  const std::string name = "Preferences: " + path;
  if (path.empty()) return NotSaving(path, "Preferences: no file was given", "there is no save file", false);
  std::string error;
  if (!MakeParentDirectories(path, error))
    return NotSaving(path, name + " cannot be written: " + error, "its folder cannot be made", false);

  int lockFd = -1;
  if (TakeRunLock(path, lockFd) == RunLock::HeldElsewhere) {
    OpenResult result = NotSaving(path, name + " is in use by another running copy of the game",
                                  "another copy of the game is running on this save", true, false);
    result.inUse = true;
    return result;
  }
  // The lock goes with the store, or is let go on every way out before that.
  struct LockGuard {
    int fd;
    ~LockGuard() {
      if (fd >= 0) close(fd);
    }
  } lock{lockFd};

  // A log that cannot be applied in full is damage: the main file and the log are kept
  // aside as found, and the game plays on a copy of both, that is, on what SQLite can apply.
  std::string problem, keptAs;
  if (const std::string why = CheckLog(path); !why.empty()) {
    keptAs = MoveAside(path, error);
    if (keptAs.empty())
      return NotSaving(path, name + ": its write-ahead log cannot be applied (" + why + ") and " + error,
                       "the save is damaged", true);
    std::error_code ec;
    fs::copy_file(keptAs, path, ec);
    if (!ec) fs::copy_file(keptAs + "-wal", path + "-wal", ec);
    if (ec) {
      const std::string copyError = ec.message();
      RemoveFiles(path);
      for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        if (Exists(keptAs + suffix)) fs::rename(keptAs + suffix, path + suffix, ec);
      return NotSaving(path,
                       name + ": its write-ahead log cannot be applied (" + why +
                           ") and no copy of the save can be made to keep it as it is (" + copyError + ")",
                       "the save is damaged", true);
    }
    problem = name + ": its write-ahead log cannot be applied (" + why + "); kept it with the main file as " + keptAs +
              " and playing on what could be read";
  }

  OpenAttempt attempt = TryOpen(path);
  // Said once: a file damaged beyond its log gets the one line below instead.
  if (!keptAs.empty() && attempt.failure != Failure::Corrupt) Log::Warning(problem);
  if (attempt.failure == Failure::Corrupt && !keptAs.empty()) {
    // The damage goes deeper than the log. The files as found are kept already; these are
    // the game's own copies of them.
    const std::string why = attempt.reason;
    attempt = RemoveFiles(path) ? TryOpen(path) : Fail(Failure::Unusable, "the copies cannot be removed");
    if (attempt.failure != Failure::None)
      return NotSaving(path,
                       name + " was damaged (" + why + "); moved it to " + keptAs +
                           " but a fresh file cannot be started (" + attempt.reason + ")",
                       "the save was damaged and a new one cannot be started", false);
    problem = name + " was damaged (" + why + "); moved it to " + keptAs + " and started fresh preferences";
    Log::Warning(problem);
  } else if (attempt.failure == Failure::Corrupt) {
    const std::string why = attempt.reason;
    const std::string target = MoveAside(path, error);
    if (target.empty())
      return NotSaving(path, name + " is damaged (" + why + ") and " + error, "the save is damaged", false);
    attempt = TryOpen(path);
    if (attempt.failure != Failure::None)
      return NotSaving(path,
                       name + " was damaged (" + why + "); moved it to " + target +
                           " but a fresh file cannot be started (" + attempt.reason + ")",
                       "the save was damaged and a new one cannot be started", false);
    problem = name + " was damaged (" + why + "); moved it to " + target + " and started fresh preferences";
    Log::Warning(problem);
  } else if (attempt.failure == Failure::Locked) {
    return NotSaving(path, name + " is locked by another process (" + attempt.reason + ")",
                     "another program holds the save", true);
  } else if (attempt.failure != Failure::None) {
    return NotSaving(path, name + " cannot be written (" + attempt.reason + ")", "the save cannot be written", true);
  }

  for (const std::string& line : attempt.warnings) Log::Warning(line);
  std::unique_ptr<SqlitePreferenceStore> store(
      new SqlitePreferenceStore(path, attempt.db.release(), std::move(attempt.cache)));
  if (!store->db_)
    return NotSaving(path, name + " cannot be written (preparing its statements failed)", "the save cannot be written",
                     true);
  store->lockFd_ = lock.fd;
  lock.fd = -1;
  return {std::move(store), std::move(problem), true, false};
}

bool SqlitePreferenceStore::InUseByAnotherCopy(const std::string& path) {
  int fd = -1;
  const RunLock lock = TakeRunLock(path, fd);
  if (fd >= 0) close(fd);
  return lock == RunLock::HeldElsewhere;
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
  if (db && !Adopt(db)) sqlite3_close(db);
  notSaving_ = db_ == nullptr;
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  // Whatever an unfinished group wrote is what the game holds; keeping it beats dropping it.
  std::string error;
  if (!CommitGroup(error)) Log::Error("Preferences: could not write to " + path_ + " (" + error + ")");
  if (!Healthy()) SaveNow();
  Close();
  // Only once SQLite has let go of the file: the next copy of the game may take it now.
  if (lockFd_ >= 0) close(lockFd_);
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
  cache_.DeleteAll();
  if (notSaving_) {
    unsaved_ = true;
    return;
  }
  AbandonGroup();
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
  if (notSaving_) {
    unsaved_ = true;
    return;
  }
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
  ReportFailure("Preferences: could not write to " + path_ + " (" + error + "); keeping changes in memory", error);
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
  if (notSaving_) return;
  std::string error;
  if (!CommitGroup(error))
    ReportFailure("Preferences: could not write to " + path_ + " (" + error + "); keeping changes in memory", error);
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
    ReportFailure("Preferences: could not write to " + path_ + " (" + error + "); keeping changes in memory", error);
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
    ReportFailure("Preferences: could not recreate " + path_ + " (" + error + "); keeping changes in memory", error);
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
  if (notSaving_) return;
  if (FileMoved() && !Recreate()) return;
  if (!Flush()) return;
  // TRUNCATE also empties the -wal file, so the save is one self-contained file again.
  // Busy only means another reader is looking at the file; the data is safe either way.
  int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY)
    ReportFailure("Preferences: could not fold the write-ahead log into " + path_ + " (" + sqlite3_errmsg(db_) + ")",
                  {});
}

void SqlitePreferenceStore::ReportFailure(const std::string& line, const std::string& why) {
  const auto now = std::chrono::steady_clock::now();
  if (!why.empty()) failureWhy_ = why;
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

namespace engine {

bool SqlitePreferenceStore::saving() const { return !notSaving_ && Healthy(); }

bool SqlitePreferenceStore::allSaved() const { return notSaving_ ? !unsaved_ : Healthy() && !groupTransaction_; }

std::string SqlitePreferenceStore::saveProblem() const {
  if (notSaving_) return notSavingWhy_;
  if (Healthy()) return {};
  return "writing the save failed (" + (failureWhy_.empty() ? std::string("unknown error") : failureWhy_) + ")";
}

}  // namespace engine
