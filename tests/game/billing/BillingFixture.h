#pragma once
// A small shop for the sale point and bill counter tests, loaded from an inline scene with
// the shipped prefabs: one rack ("Shop1/Counter0" with its slots, and the sale point
// "Shop1/SalePoint0" in front of it), the bill counter "Shop1/BillCounter" with its player
// spot and cash pile, the customer spawner "Shop1/Customers" (hidden: customers are placed by
// the tests, so nobody walks in by itself), the tutorial flow, the game screen and the player,
// parked away from every zone, and the cash ledger.
//
// Customers are copies of the shipped Customer prefab. They are created parked at the exit
// and left to settle for 3 s, so that their own order (drawn 2.5 s after they appear) is in
// before a test gives them the order it wants.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalData.h"
#include "game/economy/CashGenerator.h"
#include "game/player/PickupItems.h"
#include "game/player/StackManager.h"
#include "game/selling/BillCounter.h"
#include "game/selling/Counter.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/CustomerMovement.h"
#include "game/selling/SalePoint.h"
#include "game/selling/StoreManager.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/ui/UIManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/ShopHands.h"

namespace billing_test {

inline const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
inline const engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const glm::vec3 kParked{8.0f, 0.0f, -8.0f};  // the player, away from every zone

inline const char* kSounds = R"({"sampleRate": 8000, "sounds": [
  {"name": "CashierSound", "type": "SFX", "clip": {"kind": "tone", "freq": 660, "seconds": 0.2}},
  {"name": "CashCollect", "type": "SFX", "clip": {"kind": "tone", "freq": 990, "seconds": 0.05}}
]})";

// The scene; @SPAWNER@ is the spawner's entry in the per-shop table ("" keeps it out, so no
// counter wakes it), @ACTIVE@ whether the spawner's object starts shown, @LINE@ the bill
// line's spacing fields, @BILLTAG@ the bill counter's own tag.
inline const char* kShopScene = R"({"name": "BillingShop", "objects": [
  {"name": "Floor", "components": [{"type": "NavMeshSurface", "size": [30, 30]}]},
  {"name": "Audio", "components": [{"type": "SoundManager"}]},
  {"name": "CoinsLedger", "components": [{"type": "_CoinsManager"}]},
  {"name": "Managers", "components": [
    {"type": "CompulsoryActivation", "storeManager": ["Shop1"], "customerManager": [@SPAWNER@]},
    {"type": "InstanceManager", "compulsoryactivation": "Managers", "uIManager": "HUD", "gameflowmanager": "Flow"}
  ]},
  {"name": "Catalogue", "components": [{"type": "DataHandler", "Items": [{"Type": "Item", "TypePrefsb": "Item"}]}]},
  {"name": "Flow", "components": [{"type": "GameFlowManager", "Steps": [{}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                                                        {}, {}, {}, {}, {}, {}, {}, {}, {}, {}]}]},
  {"prefab": "CameraRig"},
  {"prefab": "HUD"},
  {"name": "Shop1", "components": [
    {"type": "StoreManager", "shopnumber": "Shop1", "customerManager": "Shop1/Customers",
     "itemRacks": [{"itemType": "Item", "counterStorage": "Shop1/Counter0", "salePointRankItem": "Shop1/SalePoint0",
                    "slotPoints": [{"slotTransform": "Shop1/Rack0/Slots/Slot0"},
                                   {"slotTransform": "Shop1/Rack0/Slots/Slot1"},
                                   {"slotTransform": "Shop1/Rack0/Slots/Slot2"}]}]}
  ], "children": [
    {"prefab": "Rack", "name": "Rack0", "position": [0, 0, 4]},
    {"prefab": "Counter", "name": "Counter0", "position": [0, 0, 4],
     "components": {"Counter": {"CounterID": 0, "ShopNumber": "Shop1", "AcceptType": "Item", "MaxItem": 6,
                                "Guide": "Shop1/Guide"}}},
    {"name": "Guide", "active": false},
    {"prefab": "SalePoint", "name": "SalePoint0", "position": [0, 0, 2.7],
     "components": {"SalePoint": {"storeManager": "Shop1", "customerManager": "Shop1/Customers",
                                  "ItemStorage": "Shop1/Counter0", "billCounterPosition": "Shop1/BillCounter/LineStart"}}},
    {"name": "Customers", "active": @ACTIVE@, "components": [
      {"type": "CustomerManager", "storeManager": "Shop1", "SpawnPoint": "Shop1/Exit", "TemplateAI": ["Customer"],
       "MaxCustomerAgainstRack": 2, "itemToPurchase1": "Item", "itemToPurchase2": "Item", @LINE@}
    ]},
    {"name": "Exit", "position": [0, 0, -10]},
    {"prefab": "BillCounter", "position": [-5, 0, -2], "tag": "@BILLTAG@",
     "components": {"BillCounter": {"customerManager": "Shop1/Customers", "MoneyArea": "Shop1/BillCounterMoney",
                                    "shopname": "Shop1", "billCounterNumber": 1}}},
    {"prefab": "CashPile", "name": "BillCounterMoney", "position": [-5, 0, -5.5],
     "components": {"CashGenerator": {"cashParent": "Shop1/BillCounterMoneyOrigin"}}},
    {"name": "BillCounterMoneyOrigin", "position": [-5, 0, -5.5]}
  ]},
  {"prefab": "Player", "position": [8, 0, -8]}
]})";

struct ShopSetup {
  bool spawner = false;  // the spawner is in the shop's table and shown: customers walk in
  std::string line = R"("billCounterQueueXOffset": 1.2, "QueueXOffset": true)";
  int tutorialStep = 0;  // "currentStepNumber"
  int saleStage = 3;     // "TrashGarbageTutorial": past the first sale and checkout
  int stock = 0;         // items the counter restores on start
  bool cashierHired = false;
  // The bill counter's own zone is the player's spot when it carries this tag.
  std::string billTag = "Untagged";
};

inline std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

struct Shop : testsupport::GameWorld {
  engine::Audio* audio = nullptr;
  StoreManager* store = nullptr;
  Counter* counter = nullptr;
  SalePoint* salePoint = nullptr;
  BillCounter* bill = nullptr;
  CustomerManager* spawner = nullptr;
  CashGenerator* pile = nullptr;
  GameFlowManager* flow = nullptr;
  UIManager* ui = nullptr;
  engine::GameObject* player = nullptr;

  explicit Shop(const ShopSetup& setup = {}) : GameWorld(17) {
    audio = world.AddModule(std::make_unique<engine::Audio>(world));
    std::string err;
    EXPECT_TRUE(audio->LoadTableFromText(kSounds, "billing-sounds.json", err)) << err;
    prefs.SetInt("Sound", 1);
    prefs.SetInt("Shop1", 1);  // the first rack is unlocked
    prefs.SetInt("currentStepNumber", setup.tutorialStep);
    prefs.SetInt("TrashGarbageTutorial", setup.saleStage);
    if (setup.stock > 0) prefs.SetInt("CounterDataCounter0", setup.stock);
    if (setup.cashierHired) prefs.SetInt("CashierAtCustomerCounterShop1", 1);
    std::string scene = Replace(kShopScene, "@SPAWNER@", setup.spawner ? R"("Shop1/Customers")" : "");
    scene = Replace(scene, "@ACTIVE@", setup.spawner ? "true" : "false");
    scene = Replace(scene, "@LINE@", setup.line);
    scene = Replace(scene, "@BILLTAG@", setup.billTag);
    if (!LoadText(scene.c_str(), "billing-shop.json")) {
      ADD_FAILURE() << error;
      return;
    }
    world.GetModule<engine::Navigation>()->Build(world);
    store = world.Find("Shop1")->GetComponent<StoreManager>();
    counter = world.Find("Shop1/Counter0")->GetComponent<Counter>();
    salePoint = world.Find("Shop1/SalePoint0")->GetComponent<SalePoint>();
    bill = world.Find("Shop1/BillCounter")->GetComponent<BillCounter>();
    spawner = world.FindAny("Shop1/Customers")->GetComponent<CustomerManager>();
    pile = world.Find("Shop1/BillCounterMoney")->GetComponent<CashGenerator>();
    flow = world.Find("Flow")->GetComponent<GameFlowManager>();
    ui = world.Find("HUD")->GetComponent<UIManager>();
    player = world.Find("PlayerRig/Player");
  }

  bool ok() const { return store && counter && salePoint && bill && spawner && pile && flow && ui && player; }

  // ---- customers ------------------------------------------------------------------------------
  // `n` customers parked at the exit, settled (their own order drawn and their routine running).
  std::vector<CustomerMovement*> Customers(int n) {
    return testsupport::SettledCustomers(*this, "Customer", "Shop1/Exit", "Customer", store, spawner, n);
  }
  static void SetOrder(CustomerMovement& c, int order) { testsupport::SetOrder(c, order); }
  // Standing at slot `slot` of the rack, ordered, first-come last in the sale point's queue.
  void AtSlot(CustomerMovement& c, int slot, int order) {
    engine::Transform* place = store->itemRacks[0].slotPoints[static_cast<size_t>(slot)].slotTransform.Get();
    c.GetComponent<engine::NavMeshAgent>()->Warp(place->position());
    c.Goal = place;
    c.RackPositionIndex = slot;
    c.CustomerCurrentStep = Helper::CurrentStep::OnCounter;
    c.isReached = true;
    c.MarkSlotOccupied();
    SetOrder(c, order);
    salePoint->CustomerQueue.push_back(&c);
  }
  // Standing at place `k` of the bill line, served (its items counted back into TempOrderAmount).
  void InLine(CustomerMovement& c, int order) {
    const size_t k = spawner->CustomerQueueOnCounter.size();
    const glm::vec3 at = LinePlace() + glm::vec3(1.2f * static_cast<float>(k), 0.0f, 0.0f);
    c.GetComponent<engine::NavMeshAgent>()->Warp(at);
    c.Goal = world.Find("Shop1/BillCounter/LineStart")->transform();
    c.CustomerCurrentStep = Helper::CurrentStep::OnCounter;
    c.OnBillCounter = true;
    c.isReached = true;
    c.timerStart = false;
    SetOrder(c, order);
    spawner->CustomerQueueOnCounter.push_back(&c);
  }
  glm::vec3 LinePlace() { return world.Find("Shop1/BillCounter/LineStart")->transform()->position(); }

  // ---- goods ----------------------------------------------------------------------------------
  // `n` items onto the counter's next places, as an unload puts them there.
  void Restock(int n) { testsupport::Restock(*this, *counter, n); }
  static int Carried(const CustomerMovement& c) { return static_cast<int>(c.Data[0].items.size()); }

  // ---- the player -----------------------------------------------------------------------------
  void PlayerTo(const glm::vec3& at) {
    player->transform()->SetPosition(at);
    Step(2);  // the next physics steps report the zones
  }
  void PlayerToPath(const char* path) { PlayerTo(world.Find(path)->transform()->position()); }
  void PlayerAway() { PlayerTo(kParked); }

  // ---- reading ----------------------------------------------------------------------------------
  engine::Color Marker(const char* path) { return world.Find(path)->GetComponent<engine::SpriteRenderer>()->color; }
  bool Shown(const char* path) {
    engine::GameObject* go = world.FindAny(path);
    EXPECT_NE(go, nullptr) << path;
    return go && go->activeSelf();
  }
  size_t Plays(const char* sound) { return audio->silentBackend()->PlaysOf(sound).size(); }
  bool Working() {
    engine::Animator* a = bill->CashierAnimator.Get();
    return a && a->GetBool("Work");
  }
};

}  // namespace billing_test
