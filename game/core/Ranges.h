#pragma once
// What the game's content may give its numbers, declared with the fields they bound
// (engine::Limits; the loader refuses the rest with the usual line). They keep money,
// pools and layouts well inside int arithmetic: a price plus its last step, a cap worked
// out from racks, a pile's rows times columns cannot overflow.
#include "engine/scene/Reflect.h"

namespace ranges {

inline constexpr double kMaxPrice = 1e9;  // any amount of currency content names
inline constexpr engine::Limits kPrice{0, kMaxPrice};
// Objects spawned up front or counted against a capacity (a pile's notes, a shelf's places).
inline constexpr engine::Limits kPool{0, engine::content_limits::kMaxPool};
// Levels of an upgrade track, and the entries of its table (one more than its levels).
inline constexpr int kMaxLevels = 1000;
inline constexpr engine::Limits kLevel{0, kMaxLevels};
inline constexpr engine::Limits kLevelTable{-1e300, 1e300, kMaxLevels + 1};
// Racks of a shop and customers asked for per rack: the customer cap is worked out from them.
inline constexpr engine::Limits kRacks{-1e300, 1e300, 100};
inline constexpr engine::Limits kCustomersPerRack{0, 20};
inline constexpr engine::Limits kCustomersInShop{0, 1000};
// Rows or columns of a pile's layer.
inline constexpr engine::Limits kGrid{0, 1000};

}  // namespace ranges
