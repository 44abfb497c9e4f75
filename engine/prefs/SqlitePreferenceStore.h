#pragma once
// The player's preferences on disk: one SQLite file in write-ahead-log mode, every value also
// held in memory so reads never wait on the disk. A write group (see PreferenceStore) is one
// transaction, started by its first write and committed when the group ends; a write outside
// a group is a transaction of its own. A crash or kill -9 keeps every group and every lone
// write that completed. Not thread-safe: the game's main thread owns it.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/prefs/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePreferenceStore final : public PreferenceStore {
 public:
  struct OpenResult {
    std::unique_ptr<PreferenceStore> store;  // never null
    // Empty when the file opened cleanly; already logged, except when inUse: whether to play
    // on without saving or stop is the caller's to say.
    std::string problem;
    bool persistent = false;  // false: changes stay in memory, the file is left alone
    bool inUse = false;       // another running copy of the game holds the save
  };

  // Always hands back a usable store, and holds the save for the store's whole life: a
  // second store on the same folder, in this process or another, is refused it. A damaged
  // file is moved aside (never deleted) and a fresh one started. A save that is in use by
  // another copy of the game, locked by another process or cannot be written is left
  // untouched: the store holds what could be read from it and keeps every change in memory
  // (saving() is false), so the player plays on but cannot clobber the save.
  static OpenResult Open(const std::string& path);

  // Whether a running copy of the game holds the save at `path` now.
  static bool InUseByAnotherCopy(const std::string& path);

  // $XDG_DATA_HOME/shopstack/prefs.sqlite3, or ~/.local/share/shopstack/prefs.sqlite3.
  static std::string DefaultPath();

  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const override;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
  bool HasKey(std::string_view key) const override;

  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

  // Also retries writes that failed earlier, and recreates the file if it was deleted
  // while the game ran. Inside a write group it runs when the group ends.
  void Save() override;

  std::vector<Entry> All() const override;

  bool saving() const override;
  bool allSaved() const override;
  std::string saveProblem() const override;

  const std::string& path() const { return path_; }

 protected:
  void GroupEnded() override;

 private:
  struct Statements;

  SqlitePreferenceStore(std::string path, sqlite3* db, MemoryPreferenceStore cache);
  // A store that keeps every change in memory: logs `line` (completed with what was read)
  // and says `why` to the player through saveProblem().
  static OpenResult NotSaving(const std::string& path, std::string line, std::string why, bool readContents,
                              bool log = true);

  bool Adopt(sqlite3* db);
  void Close();
  bool Healthy() const { return pending_.empty() && !pendingAll_; }
  bool FileMoved();
  void Persist(std::string_view key);
  bool WriteInGroup(std::string_view key, std::string& error);
  bool CommitGroup(std::string& error);
  void AbandonGroup();
  bool Flush();
  void SaveNow();
  bool Recreate();
  int StepRow(std::string_view key, std::string& error);
  void ReportFailure(const std::string& line, const std::string& why);

  std::string path_;
  sqlite3* db_ = nullptr;
  int lockFd_ = -1;  // the run lock on the save's folder (see Open)
  // Not saving at all: the file could not be had for writing. Changes live in the cache.
  bool notSaving_ = false;
  bool unsaved_ = false;  // a change was made since (never on disk)
  std::string notSavingWhy_;
  std::string failureWhy_;  // the last write error, for saveProblem()
  std::unique_ptr<Statements> statements_;
  MemoryPreferenceStore cache_;

  // Keys whose row on disk lags the cache because a write failed; pendingAll_ means the
  // whole table does (a failed DeleteAll, or a file that had to be recreated).
  std::unordered_set<std::string> pending_;
  bool pendingAll_ = false;
  bool fileMoved_ = false;
  std::chrono::steady_clock::time_point nextRetryAt_{};

  // The open group's transaction: begun by its first write. The keys it wrote so far (the
  // first groupKeyCount_ entries; the strings are reused frame after frame) go back to
  // pending_ if it cannot commit.
  bool groupTransaction_ = false;
  std::vector<std::string> groupKeys_;
  size_t groupKeyCount_ = 0;
  bool saveAtGroupEnd_ = false;

  // A failing disk fails every write, possibly every frame; the same failure is logged
  // again only after a minute.
  std::string lastFailure_;
  std::chrono::steady_clock::time_point lastFailureAt_{};
  size_t suppressedFailures_ = 0;
  bool failureLogged_ = false;
};

}  // namespace engine
