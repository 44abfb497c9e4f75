#pragma once
// Preferences that live only as long as the process: the store tests use, the fallback the
// game runs on when its save file cannot be written, and the read cache behind the file store.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/prefs/PreferenceStore.h"

namespace engine {

class MemoryPreferenceStore final : public PreferenceStore {
 public:
  struct Value {
    Type type = Type::Int;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
  };

  int GetInt(std::string_view key, int defaultValue = 0) const override;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
  bool HasKey(std::string_view key) const override;

  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

  // Nothing to fold: memory is all there is.
  void Save() override {}

  std::vector<Entry> All() const override;

  // The stored value, or nullptr. The pointer is valid until the next write.
  const Value* Find(std::string_view key) const;
  size_t Size() const { return values_.size(); }

  // Visits every value in no particular order; cheaper than All() when order does not matter.
  template <typename Visitor>
  void ForEach(Visitor&& visit) const {
    for (const auto& [key, value] : values_) visit(std::string_view(key), value);
  }

 private:
  // Reads arrive as string_view every frame; a transparent hash lets them find their
  // value without building a std::string first.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };

  Value& Slot(std::string_view key);

  std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values_;
};

}  // namespace engine
