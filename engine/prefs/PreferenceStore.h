#pragma once
// The key/value preference store everything the game remembers between runs lives in.
// Reads never touch the disk (the file backend keeps every value in memory); each write is
// durable on its own, so a process killed at any moment keeps every completed write.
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

  // Writes are already durable; Save folds the write-ahead log into the main file.
  virtual void Save() = 0;

  // Every stored value, sorted by key (for state dumps and tests).
  virtual std::vector<Entry> All() const = 0;
};

}  // namespace engine
