#pragma once
// The first-run seeds. Nothing is written at install time: each component seeds its part of
// the store when it is created or started and finds its marker still at 0. Each function is
// one seed, called by the component it belongs to; it returns true when it seeded (the first
// run) and changes nothing on every later run.
//
// The two cash seeds (the balances from the currency profile, and the first-play reset of
// the cash to 0) both run at creation, in the engine's creation order. The profile we ship
// starts the cash at 0, so either order gives the same store: the starting cash is the
// starter pile at the shop door, which the player walks onto.
#include <string_view>

#include "game/core/ConfigAssets.h"

namespace FirstRunSeeds {

// PlayerUpgradeManager.FirstRunCheck. First run: "FirstRun" = 1, then "Coins", "Diamond" and
// "Cash" from the profile's amounts (the caller then saves the player's position). Later
// runs: the stored balances go into the profile instead (the coins entry from "Coins", the
// diamonds entry from "Diamond", the cash entry from "Cash"). A save that holds a balance but
// no marker (kept before the marker was) is a later run: the marker is set, the money kept.
bool FirstRunCheck(CurrencyProfiler& profile);

// UIManager on creation: "Cash" = 0 and "FirstPlay" = 1.
bool FirstPlay();

// SettingManager.LoadSettingInfo: "Setting" = 1 and "Music", "Sound", "Vibration" all on.
// Applying the switches afterwards is the setting manager's.
bool LoadSettingInfo();

// GiveDeaultCoins: true while the starter cash is still to be laid ("DoorCoins" is 0); the
// notes themselves go onto the pile one at a time. Writes nothing: the pile's zone sets
// "DoorCoins" when the player first enters any cash pile.
bool StarterCashDue();

// A purchase zone's or upgrade node's first visit: "AreaPrice" + name = the full price and
// "AreaFirstVist" + name = 1. `name` is the zone's key name (for level tracks, with the level).
bool SeedAreaPrice(std::string_view name, int fullPrice);

// WheelManager on start: while "lastSpinTime" is empty, store `oneYearAgo` (the wall clock's
// text for now minus one year), so the first spin is free at once.
bool SeedLastSpinTime(std::string_view oneYearAgo);

}  // namespace FirstRunSeeds
