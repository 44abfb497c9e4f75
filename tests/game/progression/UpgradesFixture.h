#pragma once
// The shipped first shop, started on a store the test lays out (a returning player with the
// upgrade room bought, or a fresh install), with handles on the player and the upgrade
// panel's rows. A restart is a new shop on a copy of the store as the last one left it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/ui/UiQuery.h"
#include "game/core/InstanceManager.h"
#include "game/player/PlayerMovement.h"
#include "game/player/Stack_Controller.h"
#include "game/progression/PlayerUpgradeManager.h"
#include "tests/support/GameWorld.h"

namespace progression_test {

constexpr const char* kPanel = "HUD/UpgradePanel";
constexpr const char* kSpeedRow = "HUD/UpgradePanel/Card/PlayerPanel/SpeedRow";
constexpr const char* kCapacityRow = "HUD/UpgradePanel/Card/PlayerPanel/CapacityRow";
constexpr const char* kPlayer = "PlayerRig/Player";
constexpr const char* kRoom = "Shop1/PlayerUpgradeRoom";

// The shipped player profile (content/assets/PlayerProfiler.json).
constexpr int kSpeedPrices[] = {0, 250, 500, 900, 1400};
constexpr float kSpeeds[] = {6.0f, 6.75f, 7.5f, 8.25f, 9.0f};
constexpr int kCapacityPrices[] = {0, 200, 450, 800, 1300};
constexpr int kCapacities[] = {5, 7, 9, 11, 13};
constexpr int kLastLevel = 4;

// A player past the first shelves with the upgrade room bought and `cash` in hand.
inline void ReturningPlayer(engine::PreferenceStore& s, int cash) {
  s.SetInt("FirstRun", 1);
  s.SetInt("FirstPlay", 1);
  s.SetInt("Setting", 1);
  s.SetInt("DoorCoins", 1);
  s.SetInt("DoorCoinsCollect", 1);
  s.SetInt("Cash", cash);
  s.SetInt("currentStepNumber", 11);
  for (const char* zone : {"ZoneBillDesk", "ZoneRack0", "ZoneRack1", "ZoneUpgradeRoom"}) {
    s.SetInt(std::string("Area") + zone, 1);
    s.SetInt(std::string("AreaFirstVist") + zone, 1);
  }
  s.SetInt("Shop1", 2);
}

inline void CopyStore(const engine::PreferenceStore& from, engine::PreferenceStore& to) {
  to.DeleteAll();
  for (const auto& e : from.All()) {
    switch (e.type) {
      case engine::PreferenceStore::Type::Int:
        to.SetInt(e.key, e.intValue);
        break;
      case engine::PreferenceStore::Type::Float:
        to.SetFloat(e.key, e.floatValue);
        break;
      case engine::PreferenceStore::Type::String:
        to.SetString(e.key, e.stringValue);
        break;
    }
  }
}

struct Shop : testsupport::GameWorld {
  explicit Shop(uint64_t seed = 3, game::WorldParts parts = Quiet()) : GameWorld(seed, std::move(parts)) {}

  // Loads the game scene and plays `seconds` (the managers start in the first frames).
  void Start(double seconds = 1.0) {
    world.SetSceneLoader(content->MakeSceneLoader());
    ASSERT_TRUE(world.LoadSceneNow({"Game", -1}, error)) << error;
    StepSeconds(seconds);
    ASSERT_NE(Upgrades(), nullptr);
    ASSERT_NE(Movement(), nullptr);
  }

  engine::GameObject* Find(const std::string& path) const { return world.FindAny(path); }
  PlayerUpgradeManager* Upgrades() const {
    engine::GameObject* go = Find("PlayerUpgrades");
    return go ? go->GetComponent<PlayerUpgradeManager>() : nullptr;
  }
  PlayerMovement* Movement() const {
    engine::GameObject* go = Find(kPlayer);
    return go ? go->GetComponent<PlayerMovement>() : nullptr;
  }
  Stack_Controller* Stack() const {
    engine::GameObject* go = Find(kPlayer);
    return go ? go->GetComponent<Stack_Controller>() : nullptr;
  }
  glm::vec3 PlayerPosition() const { return Find(kPlayer)->transform()->position(); }
  bool Shown(const std::string& path) const {
    engine::GameObject* go = Find(path);
    return go && go->activeInHierarchy();
  }
  std::string Text(const std::string& path) const {
    std::string out, why;
    EXPECT_TRUE(engine::ui::ReadText(world, path, out, why)) << why;
    return out;
  }
  bool Interactable(const std::string& path) const {
    bool out = false;
    std::string why;
    EXPECT_TRUE(engine::ui::ReadInteractable(world, path, out, why)) << why;
    return out;
  }
  bool Press(const std::string& path, std::string* why = nullptr) {
    std::string reason;
    const bool pressed = engine::ui::PressButton(world, path, reason);
    if (why) *why = reason;
    StepSeconds(0.1);
    return pressed;
  }
  // Puts the player in the upgrade room: the panel opens in the next physics step.
  void EnterRoom() {
    Find(kPlayer)->transform()->SetPosition(Find(kRoom)->transform()->position());
    StepSeconds(0.2);
  }
  // Levels shown by a row's indicators.
  int IndicatorsShown(const std::string& row, const char* container) const {
    engine::GameObject* c = Find(row + "/" + container);
    if (!c) return -1;
    int shown = 0;
    for (int i = 0; i < c->transform()->childCount(); ++i)
      if (c->transform()->GetChild(i)->gameObject()->activeSelf()) ++shown;
    return shown;
  }
};

}  // namespace progression_test
