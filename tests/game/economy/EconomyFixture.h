#pragma once
// A shop corner built in code: the ledger, a cash pile beside a counter (the pile object, its
// origin as a sibling and its trigger zone as a child) and the player's body, tagged "Player",
// standing away from the zone. The store is the caller's, so a second world over the same
// store is the game restarted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/GameSession.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"
#include "game/economy/CashGenerator.h"
#include "game/economy/CashParent.h"
#include "game/economy/GiveDeaultCoins.h"
#include "game/economy/_CoinsManager.h"
#include "game/services/SoundManager.h"

namespace economy_test {

constexpr double kFrame = 1.0 / 60.0;

inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Every cash addition raised, in order.
struct AdditionLog {
  static inline std::vector<std::pair<Helper::CurrencyTypes, int>> seen;
  static void Record(Helper::CurrencyTypes type, int amount) { seen.emplace_back(type, amount); }
};

struct PileSettings {
  int capacity = 10;
  int pool = 10;
  int rows = 2;
  int columns = 3;
  int starterNotes = -1;  // >= 0: the pile carries GiveDeaultCoins with this Amount
};

// Notes 0.5 wide and 0.3 deep: a row moves by 0.5 - 1.25 along x, a column by 0.3 + 0.1 along z.
inline const glm::vec3 kNoteScale{0.5f, 1.0f, 0.3f};
inline const glm::vec3 kPilePosition{2.0f, 0.0f, 4.0f};
inline const glm::vec3 kPlayerAway{-6.0f, 0.0f, -6.0f};

// The clink is shorter than a frame, so every note collected is heard on its own.
inline const char* kSounds = R"({"sampleRate": 8000, "sounds": [
  {"name": "CashCollect", "type": "SFX", "clip": {"kind": "tone", "freq": 660, "seconds": 0.01}}]})";

struct EconomyWorld {
  engine::World world;
  engine::PhysicsWorld* physics = nullptr;
  engine::Audio* audio = nullptr;
  engine::GameObject noteTemplate{"CashNote"};
  _CoinsManager* ledger = nullptr;
  engine::GameObject* pile = nullptr;
  engine::GameObject* origin = nullptr;
  engine::GameObject* zone = nullptr;
  engine::GameObject* player = nullptr;
  CashGenerator* generator = nullptr;
  CashParent* collector = nullptr;
  GiveDeaultCoins* starter = nullptr;

  EconomyWorld(engine::MemoryPreferenceStore& store, const PileSettings& s = {}) : world(engine::WorldConfig{11}) {
    world.SetPrefs(&store);
    game::AttachGameSession(world);
    AdditionLog::seen.clear();
    physics = world.AddModule(std::make_unique<engine::PhysicsWorld>());
    audio = world.AddModule(std::make_unique<engine::Audio>(world));
    std::string error;
    EXPECT_TRUE(audio->LoadTableFromText(kSounds, "economy-sounds.json", error)) << error;
    store.SetInt("Sound", 1);
    world.CreateObject("Audio")->AddComponent<SoundManager>();
    noteTemplate.transform()->SetLocalScale(kNoteScale);

    ledger = world.CreateObject("CoinsLedger")->AddComponent<_CoinsManager>();

    engine::GameObject* counter = world.CreateObject("BillCounter");
    pile = world.CreateObject("MoneyArea", counter->transform());
    pile->transform()->SetLocalPosition(kPilePosition);
    origin = world.CreateObject("MoneyOrigin", counter->transform());
    origin->transform()->SetLocalPosition(kPilePosition);
    generator = pile->AddComponent<CashGenerator>();
    generator->objectToPool.name = "CashNote";
    generator->objectToPool.prefab = &noteTemplate;
    generator->amountToPool = s.pool;
    generator->maxStackNum = s.capacity;
    generator->TotalperformaceCashNumber = s.capacity;
    generator->numRows = s.rows;
    generator->numColumns = s.columns;
    generator->cashParent = origin;
    if (s.starterNotes >= 0) {
      starter = pile->AddComponent<GiveDeaultCoins>();
      starter->Amount = s.starterNotes;
    }

    zone = world.CreateObject("CollectZone", pile->transform());
    auto* box = zone->AddComponent<engine::Collider>();
    box->isTrigger = true;
    box->size = {2.0f, 1.0f, 2.0f};
    collector = zone->AddComponent<CashParent>();
    collector->cashGenerator = generator;

    player = world.CreateObject("Player");
    player->SetTag("Player");
    player->transform()->SetPosition(kPlayerAway);
    player->AddComponent<engine::Rigidbody>();
    auto* circle = player->AddComponent<engine::Collider>();
    circle->shape = engine::ColliderShape::Circle;
    circle->radius = 0.4f;
    world.CreateObject("Object", player->transform());
    Step();  // everything starts: the pool is spawned and the stored notes laid again
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
  }
  void StepSeconds(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }
  // Until the notes have landed.
  void Settle() { StepSeconds(1.1); }

  void Enter() { player->transform()->SetPosition(pile->transform()->position()); }
  void Leave() { player->transform()->SetPosition(kPlayerAway); }

  // Where note number i of a fresh pile lands (rows along x, columns along z, layers 0.15 up).
  glm::vec3 Slot(int i, const PileSettings& s = {}) const {
    const int perLayer = s.rows * s.columns;
    const int layer = i / perLayer, row = (i % perLayer) / s.columns, column = i % s.columns;
    return kPilePosition + glm::vec3((kNoteScale.x - 1.25f) * static_cast<float>(row),
                                     0.15f * static_cast<float>(layer),
                                     (kNoteScale.z + 0.1f) * static_cast<float>(column));
  }
  engine::GameObject* Note(int poolIndex) const {
    return generator->pooledObjects[static_cast<size_t>(poolIndex)].Get();
  }
  size_t Clinks() const { return audio->silentBackend()->PlayCount("CashCollect"); }
};

}  // namespace economy_test
