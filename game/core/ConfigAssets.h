#pragma once
// The four configuration assets: authored tables of starting balances and upgrade values,
// read from content/assets/<name>.json (ContentLibrary::Asset<T> or an AssetRef<T> field).
//
// Assets are shared by every reference to the same name and reach the game read-only. The
// game writes loaded levels and balances "into the profile" at run time; it does that into
// a working copy (LiveAsset.h), never into the shared table.
#include <string>
#include <vector>

#include "game/core/Records.h"

// Starting balances (first run) and the live balances (later runs), indexed by
// CurrencyTypes: entry 0 cash, 1 diamonds, 2 coins.
struct CurrencyProfiler {
  std::vector<Helper::Currency> CurrencyHandler;

  void Reflect(engine::Reflector& r);
  // One line per fault ("CurrencyHandler/1: holds Coins, expected Diamonds"); true when none.
  bool Validate(std::string& error) const;

  // The entry for `type`: the one at its index when it holds that type, else the first
  // that does; nullptr when the table has none.
  Helper::Currency* Find(Helper::CurrencyTypes type);
  const Helper::Currency* Find(Helper::CurrencyTypes type) const;
  // The amount of `type`, 0 when the table has no entry for it.
  int AmountOf(Helper::CurrencyTypes type) const;
};

struct PlayerProfiler {
  std::string PlayerName;  // configured, not read
  // The speed level indexes both PlayerMoveSpeed and PlayerRotationSpeed.
  Helper::UpgradeInfo PlayerMoveSpeed;      // world units per second at full stick
  Helper::UpgradeInfo PlayerRotationSpeed;  // turn rate factor (per second)
  Helper::UpgradeInfo PlayerCapacity;       // value truncated to an int: the most items carried
  Helper::UpgradeInfo PlayerProfit;         // configured, not read

  void Reflect(engine::Reflector& r);
  bool Validate(std::string& error) const;
};

// One per worker manager.
struct WorkersData {
  Helper::UpgradeInfo WorkerMoveSpeed;  // agent speed, world units per second
  Helper::UpgradeInfo WorkerCapacity;   // value truncated to an int: the most items a worker carries

  void Reflect(engine::Reflector& r);
  bool Validate(std::string& error) const;
};

// One per machine.
struct MachineObjectData {
  Helper::MachineData Data;

  void Reflect(engine::Reflector& r);
  bool Validate(std::string& error) const;
};

// The checks the assets share: one entry per level from 0 to the maximum, no negative
// price, no negative or non-finite value. Faults are appended to `error` as lines
// starting with `where`; true when there were none.
bool ValidateUpgradeInfo(const Helper::UpgradeInfo& track, const std::string& where, std::string& error);
bool ValidateMachineData(const Helper::MachineData& data, const std::string& where, std::string& error);
