#pragma once
// A configuration asset the game also writes to while it runs (the currency profile takes the
// stored balances, a machine's table takes its loaded level and output count).
//
// Assets are shared, read-only tables; a LiveAsset keeps the reference for content (reflect
// `source` under the field's name) and, on first use, a working copy that belongs to its
// holder. Two holders of the same asset therefore never see each other's run-time values,
// and the authored table stays as loaded for the next world.
#include <optional>
#include <utility>

#include "engine/scene/Reflect.h"

template <class T>
class LiveAsset {
 public:
  engine::AssetRef<T> source;

  // The working copy, made from the asset on first use; nullptr when there is neither.
  T* get() {
    if (!copy_ && source) copy_.emplace(*source);
    return copy_ ? &*copy_ : nullptr;
  }
  T* operator->() { return get(); }
  explicit operator bool() const { return copy_.has_value() || static_cast<bool>(source); }

  // The table as authored.
  const T* config() const { return source.get(); }
  // Replaces the working copy (tests, or a holder built in code).
  void Use(T value) { copy_.emplace(std::move(value)); }
  // Drops the working copy; the next get() copies the asset again.
  void Reset() { copy_.reset(); }

 private:
  std::optional<T> copy_;
};
