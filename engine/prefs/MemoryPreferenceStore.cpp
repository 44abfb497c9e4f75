/*
 * Holds preferences in a hash map and serves typed reads and writes from it. Reads go through Find
 * and never add an entry, so asking for an absent key leaves Size() and All() unchanged. Writes go
 * through Slot, which creates a missing entry before it is filled.
 */
#include "engine/prefs/MemoryPreferenceStore.h"

#include <algorithm>

namespace engine {

const MemoryPreferenceStore::Value* MemoryPreferenceStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

// Looks up by view first, so a std::string key is built only when the key is new.
MemoryPreferenceStore::Value& MemoryPreferenceStore::Slot(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) return it->second;
  return values_.emplace(std::string(key), Value{}).first->second;
}

int MemoryPreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  const Value* v = Find(key);
  return v && v->type == Type::Int ? v->intValue : defaultValue;
}

float MemoryPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  const Value* v = Find(key);
  // Numbers are not converted: after SetInt("a", 3), GetFloat("a", 1.5f) returns 1.5.
  return v && v->type == Type::Float ? v->floatValue : defaultValue;
}

std::string MemoryPreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const Value* v = Find(key);
  // Returns a copy, so the result outlives later writes to the key.
  return std::string(v && v->type == Type::String ? std::string_view(v->stringValue) : defaultValue);
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

// A write replaces the whole value, so a key that changes type carries nothing of its old one.
void MemoryPreferenceStore::SetInt(std::string_view key, int value) { Slot(key) = Value{Type::Int, value, 0.0f, {}}; }

void MemoryPreferenceStore::SetFloat(std::string_view key, float value) {
  Slot(key) = Value{Type::Float, 0, value, {}};
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
  Value& slot = Slot(key);
  // Clears the numbers by hand because the slot is reused; otherwise a key that held 7 would still
  // show intValue 7 in All().
  slot.type = Type::String;
  slot.intValue = 0;
  slot.floatValue = 0.0f;
  slot.stringValue.assign(value);  // reuses the old buffer when a string is rewritten
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void MemoryPreferenceStore::DeleteAll() { values_.clear(); }

std::vector<PreferenceStore::Entry> MemoryPreferenceStore::All() const {
  std::vector<Entry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, v] : values_) entries.push_back(Entry{key, v.type, v.intValue, v.floatValue, v.stringValue});
  // Map order is unspecified; keys are unique, so sorting gives one repeatable order, bytewise
  // ("Z" before "a").
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return entries;
}

}  // namespace engine
