#pragma once
// A fresh in-memory store bound to GlobalData and bare key fields for every test (event
// hubs belong to worlds, so each test's are fresh), and helpers to read what landed in the store.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/prefs/MemoryPreferenceStore.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"

namespace core_test {

class CoreTest : public ::testing::Test {
 protected:
  CoreTest() {
    GlobalData::ResetKeyFields();
    GlobalData::Bind(&store_);
  }
  ~CoreTest() override {
    GlobalData::ResetKeyFields();
    GlobalData::Bind(nullptr);
  }

  // The int stored under exactly `key`, or a failure naming what is there instead.
  ::testing::AssertionResult StoredInt(std::string_view key, int expected) const {
    const engine::MemoryPreferenceStore::Value* v = store_.Find(key);
    if (!v) return ::testing::AssertionFailure() << "no value under \"" << key << "\"" << Keys();
    if (v->type != engine::PreferenceStore::Type::Int)
      return ::testing::AssertionFailure() << "\"" << key << "\" is not an int";
    if (v->intValue != expected)
      return ::testing::AssertionFailure() << "\"" << key << "\" holds " << v->intValue << ", expected " << expected;
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult StoredFloat(std::string_view key, float expected) const {
    const engine::MemoryPreferenceStore::Value* v = store_.Find(key);
    if (!v) return ::testing::AssertionFailure() << "no value under \"" << key << "\"" << Keys();
    if (v->type != engine::PreferenceStore::Type::Float)
      return ::testing::AssertionFailure() << "\"" << key << "\" is not a float";
    if (v->floatValue != expected)
      return ::testing::AssertionFailure() << "\"" << key << "\" holds " << v->floatValue << ", expected " << expected;
    return ::testing::AssertionSuccess();
  }

  // " (store: a, b, c)" for failure messages.
  std::string Keys() const {
    std::string keys = " (store:";
    for (const auto& e : store_.All()) keys += " " + e.key;
    return keys + ")";
  }

  engine::MemoryPreferenceStore store_;
};

}  // namespace core_test
