#pragma once
// The key/value preference store everything the game remembers between runs lives in.
// Reads never touch the disk (the file backend keeps every value in memory).
//
// Write groups: the writes made between BeginWriteGroup() and the matching EndWriteGroup()
// reach the disk together or not at all, so a process killed at any instant leaves the
// state of the end of some group, never half of one. The world opens one group around every
// frame (World::Step), around a scene load, the pause callbacks and the quit callbacks, so
// the game's code never opens one itself. Groups nest; only the outermost end commits. A
// group with no writes costs nothing (no transaction is started for it). A write made
// outside any group (start-up code, a script's set-int between frames, a test writing
// directly) is a group of its own and durable when it returns.
// Save() inside a group waits for the group's end, so it cannot split a frame in two.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PreferenceStore {
 public:
  enum class Type { Int = 0, Float = 1, String = 2 };
  struct Entry {
    std::string key;
    Type type = Type::Int;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
  };

  // Opens a write group on `store` (null: nothing) for its own lifetime.
  class WriteGroup {
   public:
    explicit WriteGroup(PreferenceStore* store) : store_(store) {
      if (store_) store_->BeginWriteGroup();
    }
    ~WriteGroup() {
      if (store_) store_->EndWriteGroup();
    }
    WriteGroup(const WriteGroup&) = delete;
    WriteGroup& operator=(const WriteGroup&) = delete;

   private:
    PreferenceStore* store_;
  };

  virtual ~PreferenceStore() = default;

  // A key holds one type at a time: reading it as another type gives the default,
  // as does reading an absent key.
  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
  virtual bool HasKey(std::string_view key) const = 0;

  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;

  // Folds the write-ahead log into the main file, so the save is one file again.
  virtual void Save() = 0;

  // Every stored value, sorted by key (for state dumps and tests).
  virtual std::vector<Entry> All() const = 0;

  // Whether changes are reaching the disk: false while the save could not be had for writing
  // (another copy of the game holds it, it is read-only or locked) or while writes to it fail.
  // A store that is no save at all (the in-memory one) is always saving.
  virtual bool saving() const { return true; }
  // Whether every change made so far is on disk (asked at quit, for the exit status).
  virtual bool allSaved() const { return true; }
  // Why changes are not reaching the disk, a few words for the player; empty while they are.
  virtual std::string saveProblem() const { return {}; }

  void BeginWriteGroup() { ++groupDepth_; }
  void EndWriteGroup() {
    if (groupDepth_ > 0 && --groupDepth_ == 0) GroupEnded();
  }
  bool inWriteGroup() const { return groupDepth_ > 0; }

 protected:
  // The outermost group has ended: commit what it wrote.
  virtual void GroupEnded() {}

 private:
  int groupDepth_ = 0;
};

}  // namespace engine
