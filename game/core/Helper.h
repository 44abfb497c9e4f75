#pragma once
// The game's shared enumerations. Their integer values are what fields and configuration
// store, and the names of `Shop` values are part of preference keys ("Shop1", and
// "CashierAtCustomerCounter" + "Shop1"), so neither may change. Every enumeration has an
// EnumNames table, so content can name a value ("Item2") or give its number (4).
#include <string_view>

#include "engine/scene/Reflect.h"

namespace Helper {

enum class ItemType {
  Money = 0,
  Item = 1,
  ItemPackage = 2,
  EmptyCup = 3,
  Item2 = 4,
  ItemPackage2 = 5,
  Item3 = 6,
  ItemPackage3 = 7,
  Item4 = 8,
  ItemPackage4 = 9,
  Item5 = 10,
  ItemPackage5 = 11,
  Item6 = 12,
  ItemPackage6 = 13,
  Item7 = 14,
  ItemPackage7 = 15,
  Item8 = 16,
  Item9 = 17,
  Item10 = 18,
  Garbage = 19,
  GarbagePickup = 20,
  Total = 21,  // the number of kinds; never an item
};

enum class CurrencyTypes { Cash = 0, Diamonds = 1, Coins = 2 };

enum class AreaType {
  DinningTable = 0,
  Machine = 1,
  Counter = 2,
  MainDoor = 3,
  HR = 4,
  PlayerUpgradeRoom = 5,
  DriveThruCounter = 6,
  Shop = 7,
  Rack = 8,
};

enum class Shop { Shop1 = 0, Shop2 = 1, Shop3 = 2, Shop4 = 3, Shop5 = 4, Shop6 = 5 };

enum class CustomerType { Normal = 0, Vip = 1, DeliveryBoy = 2, Couple = 3 };

enum class CurrentStep { OnEnter = 0, OnCounter = 1, OnTable = 2, OnExit = 3 };

enum class AIState { Idle = 0, Walking = 1, Eating = 2, Running = 3, HappySit = 4 };

enum class CarAIState { Stop = 0, Running = 1 };

enum class WorldSpace { Local = 0, Global = 1 };

enum class WorkerState { Free = 0, OnSaleCounter = 1, OnPackageCounter = 2, OnPackagePickupCounter = 3, OnTable = 4 };

enum class AdsTypes {
  Money = 0,
  IAPRider = 1,
  IAPMovingObject = 2,
  HireWorker = 3,
  WorkerCapacity = 4,
  WorkerMoveSpeed = 5,
  PlayerCapacity = 6,
  PlayerMoveSpeed = 7,
  PlayerProfit = 8,
  SpinWheel = 9,
  FreeItemObject = 10,
};

inline constexpr int kItemTypeCount = static_cast<int>(ItemType::Total);
inline constexpr int kShopCount = 6;
inline constexpr int kCurrencyTypeCount = 3;

// The value's name as its table gives it ("Shop3", "Item2"); "" for a value outside the table.
template <class E>
constexpr std::string_view NameOf(E value) {
  for (const engine::EnumEntry& e : engine::EnumNames<E>::kEntries)
    if (e.value == static_cast<int>(value)) return e.name;
  return {};
}

// The value named `name`; false (and `out` untouched) for a name outside the table.
template <class E>
constexpr bool FindByName(std::string_view name, E& out) {
  for (const engine::EnumEntry& e : engine::EnumNames<E>::kEntries)
    if (name == e.name) {
      out = static_cast<E>(e.value);
      return true;
    }
  return false;
}

// A stored or configured number that is one of the enumeration's values.
template <class E>
constexpr bool IsDefined(int value) {
  for (const engine::EnumEntry& e : engine::EnumNames<E>::kEntries)
    if (e.value == value) return true;
  return false;
}

}  // namespace Helper

namespace engine {

template <>
struct EnumNames<Helper::ItemType> {
  static constexpr EnumEntry kEntries[] = {
      {"Money", 0},         {"Item", 1},           {"ItemPackage", 2},   {"EmptyCup", 3},  {"Item2", 4},
      {"ItemPackage2", 5},  {"Item3", 6},          {"ItemPackage3", 7},  {"Item4", 8},     {"ItemPackage4", 9},
      {"Item5", 10},        {"ItemPackage5", 11},  {"Item6", 12},        {"ItemPackage6", 13},
      {"Item7", 14},        {"ItemPackage7", 15},  {"Item8", 16},        {"Item9", 17},    {"Item10", 18},
      {"Garbage", 19},      {"GarbagePickup", 20}, {"Total", 21},
  };
};

template <>
struct EnumNames<Helper::CurrencyTypes> {
  static constexpr EnumEntry kEntries[] = {{"Cash", 0}, {"Diamonds", 1}, {"Coins", 2}};
};

template <>
struct EnumNames<Helper::AreaType> {
  static constexpr EnumEntry kEntries[] = {
      {"DinningTable", 0},      {"Machine", 1},          {"Counter", 2}, {"MainDoor", 3}, {"HR", 4},
      {"PlayerUpgradeRoom", 5}, {"DriveThruCounter", 6}, {"Shop", 7},    {"Rack", 8},
  };
};

template <>
struct EnumNames<Helper::Shop> {
  static constexpr EnumEntry kEntries[] = {{"Shop1", 0}, {"Shop2", 1}, {"Shop3", 2},
                                           {"Shop4", 3}, {"Shop5", 4}, {"Shop6", 5}};
};

template <>
struct EnumNames<Helper::CustomerType> {
  static constexpr EnumEntry kEntries[] = {{"Normal", 0}, {"Vip", 1}, {"DeliveryBoy", 2}, {"Couple", 3}};
};

template <>
struct EnumNames<Helper::CurrentStep> {
  static constexpr EnumEntry kEntries[] = {{"OnEnter", 0}, {"OnCounter", 1}, {"OnTable", 2}, {"OnExit", 3}};
};

template <>
struct EnumNames<Helper::AIState> {
  static constexpr EnumEntry kEntries[] = {
      {"Idle", 0}, {"Walking", 1}, {"Eating", 2}, {"Running", 3}, {"HappySit", 4}};
};

template <>
struct EnumNames<Helper::CarAIState> {
  static constexpr EnumEntry kEntries[] = {{"Stop", 0}, {"Running", 1}};
};

template <>
struct EnumNames<Helper::WorldSpace> {
  static constexpr EnumEntry kEntries[] = {{"Local", 0}, {"Global", 1}};
};

template <>
struct EnumNames<Helper::WorkerState> {
  static constexpr EnumEntry kEntries[] = {
      {"Free", 0}, {"OnSaleCounter", 1}, {"OnPackageCounter", 2}, {"OnPackagePickupCounter", 3}, {"OnTable", 4}};
};

template <>
struct EnumNames<Helper::AdsTypes> {
  static constexpr EnumEntry kEntries[] = {
      {"Money", 0},          {"IAPRider", 1},       {"IAPMovingObject", 2}, {"HireWorker", 3},
      {"WorkerCapacity", 4}, {"WorkerMoveSpeed", 5}, {"PlayerCapacity", 6},  {"PlayerMoveSpeed", 7},
      {"PlayerProfit", 8},   {"SpinWheel", 9},       {"FreeItemObject", 10},
  };
};

}  // namespace engine
