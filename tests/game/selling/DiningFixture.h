#pragma once
// A small restaurant for the dining tests, loaded from an inline scene with the shipped
// prefabs: the third shop's registry with one dining counter ("Shop3/Dining0/Shop3Counter0":
// counter, three seats with their Chair, and its DinningSalePoint "SalePoint"), the bill
// counter "Shop3/BillCounter" with its cash pile, the customer spawner "Shop3/Customers"
// (hidden unless a test lets customers walk in; its template is the seated customer), the
// tutorial flow, the game screen and the player, parked away from every zone.
//
// Customers placed by a test are copies of the shipped CustomerDiner prefab, parked at the
// exit and left to settle for 3 s so that their own order (drawn 2.5 s after they appear) is
// in before the test gives them the order it wants.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/World.h"
#include "game/economy/CashGenerator.h"
#include "game/player/StackManager.h"
#include "game/selling/BillCounter.h"
#include "game/selling/Chair.h"
#include "game/selling/Counter.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/CustomerMovement.h"
#include "game/selling/DinningSalePoint.h"
#include "game/selling/StoreManager.h"
#include "game/tutorial/GameFlowManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/ShopHands.h"

namespace dining_test {

inline const glm::vec3 kParked{8.0f, 0.0f, -8.0f};  // the player, away from every zone

// @SPAWNER@: the spawner's entry in the per-shop table (null keeps it out, so no counter wakes
// it); @ACTIVE@: whether its object starts shown (customers walk in by themselves).
inline const char* kRestaurant = R"({"name": "Restaurant", "objects": [
  {"name": "Floor", "components": [{"type": "NavMeshSurface", "size": [30, 30]}]},
  {"name": "CoinsLedger", "components": [{"type": "_CoinsManager"}]},
  {"name": "Managers", "components": [
    {"type": "CompulsoryActivation", "storeManager": [null, null, "Shop3"],
     "customerManager": [null, null, @SPAWNER@]},
    {"type": "InstanceManager", "compulsoryactivation": "Managers", "uIManager": "HUD", "gameflowmanager": "Flow"}
  ]},
  {"name": "Catalogue", "components": [{"type": "DataHandler", "Items": [{"Type": "Item", "TypePrefsb": "Item"}]}]},
  {"name": "Flow", "components": [{"type": "GameFlowManager", "Steps": [{}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                                                        {}, {}, {}, {}, {}, {}, {}, {}, {}, {}]}]},
  {"prefab": "CameraRig"},
  {"prefab": "HUD"},
  {"name": "Shop3", "components": [
    {"type": "StoreManager", "shopnumber": "Shop3", "customerManager": "Shop3/Customers",
     "itemRacks": [{"itemType": "Item", "counterStorage": "Shop3/Dining0/Shop3Counter0",
                    "DinningPointRankItem": "Shop3/Dining0/Shop3Counter0/SalePoint",
                    "slotPoints": [{"slotTransform": "Shop3/Dining0/Shop3Counter0/Seats/Seat0"},
                                   {"slotTransform": "Shop3/Dining0/Shop3Counter0/Seats/Seat1"},
                                   {"slotTransform": "Shop3/Dining0/Shop3Counter0/Seats/Seat2"}]}]}
  ], "children": [
    {"name": "Dining0", "position": [0, 0, 4], "children": [
      {"prefab": "DiningCounter", "name": "Shop3Counter0",
       "components": {"Counter": {"CounterID": 0, "ShopNumber": "Shop3", "AcceptType": "Item", "Guide": "Shop3/Guide"}},
       "overrides": {"SalePoint": {"components": {"DinningSalePoint": {
         "storeManager": "Shop3", "customerManager": "Shop3/Customers",
         "billCounterPosition": "Shop3/BillCounter/LineStart"}}}}}
    ]},
    {"name": "Guide", "active": false},
    {"name": "Customers", "active": @ACTIVE@, "components": [
      {"type": "CustomerManager", "managernumber": 2, "storeManager": "Shop3", "SpawnPoint": "Shop3/Exit",
       "TemplateAI": ["CustomerDiner"], "MaxCustomerAgainstRack": 1, "itemToPurchase1": "Item",
       "itemToPurchase2": "Item", "billCounterQueueXOffset": 1.2, "QueueXOffset": true}
    ]},
    {"name": "Exit", "position": [0, 0, -10]},
    {"prefab": "BillCounter", "position": [-6, 0, -2],
     "components": {"BillCounter": {"customerManager": "Shop3/Customers", "MoneyArea": "Shop3/BillCounterMoney",
                                    "shopname": "Shop3", "billCounterNumber": 1}}},
    {"prefab": "CashPile", "name": "BillCounterMoney", "position": [-6, 0, -5.5],
     "components": {"CashGenerator": {"cashParent": "Shop3/BillCounterMoneyOrigin"}}},
    {"name": "BillCounterMoneyOrigin", "position": [-6, 0, -5.5]}
  ]},
  {"prefab": "Player", "position": [8, 0, -8]}
]})";

struct RestaurantSetup {
  bool spawner = false;  // the spawner is shown from the start: customers walk in
  int stock = 0;         // items the counter restores on start
  bool cashierHired = false;
  int saleStage = 3;      // "TrashGarbageTutorial": past the first sale and checkout
  int tutorialStep = 12;  // "currentStepNumber"
};

inline std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

struct Restaurant : testsupport::GameWorld {
  StoreManager* store = nullptr;
  Counter* counter = nullptr;
  DinningSalePoint* dining = nullptr;
  BillCounter* bill = nullptr;
  CustomerManager* spawner = nullptr;
  CashGenerator* pile = nullptr;
  GameFlowManager* flow = nullptr;
  engine::GameObject* player = nullptr;

  explicit Restaurant(const RestaurantSetup& setup = {}) : GameWorld(23) {
    prefs.SetInt("Shop3", 1);  // the first dining counter is unlocked
    prefs.SetInt("currentStepNumber", setup.tutorialStep);
    prefs.SetInt("TrashGarbageTutorial", setup.saleStage);
    if (setup.stock > 0) prefs.SetInt("CounterDataShop3Counter0", setup.stock);
    if (setup.cashierHired) prefs.SetInt("CashierAtCustomerCounterShop3", 1);
    std::string scene = Replace(kRestaurant, "@SPAWNER@", setup.spawner ? R"("Shop3/Customers")" : "null");
    scene = Replace(scene, "@ACTIVE@", setup.spawner ? "true" : "false");
    if (!LoadText(scene.c_str(), "restaurant.json")) {
      ADD_FAILURE() << error;
      return;
    }
    world.GetModule<engine::Navigation>()->Build(world);
    store = world.Find("Shop3")->GetComponent<StoreManager>();
    counter = world.Find("Shop3/Dining0/Shop3Counter0")->GetComponent<Counter>();
    dining = world.Find("Shop3/Dining0/Shop3Counter0/SalePoint")->GetComponent<DinningSalePoint>();
    bill = world.Find("Shop3/BillCounter")->GetComponent<BillCounter>();
    spawner = world.FindAny("Shop3/Customers")->GetComponent<CustomerManager>();
    pile = world.Find("Shop3/BillCounterMoney")->GetComponent<CashGenerator>();
    flow = world.Find("Flow")->GetComponent<GameFlowManager>();
    player = world.Find("PlayerRig/Player");
  }

  bool ok() const { return store && counter && dining && bill && spawner && pile && flow && player; }

  // ---- seats ----------------------------------------------------------------------------------
  engine::Transform* Seat(int i) { return store->itemRacks[0].slotPoints[static_cast<size_t>(i)].slotTransform.Get(); }
  Chair* ChairAt(int i) { return Seat(i)->gameObject()->GetComponent<Chair>(); }
  // The seat's local yaw in degrees, (-180, 180], read from where it faces.
  float SeatYaw(int i) {
    const glm::vec3 facing = Seat(i)->localRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::degrees(std::atan2(facing.x, facing.z));
  }

  // ---- customers ------------------------------------------------------------------------------
  // `n` seated customers parked at the exit, settled (their own order drawn).
  std::vector<CustomerMovement*> Diners(int n) {
    return testsupport::SettledCustomers(*this, "CustomerDiner", "Shop3/Exit", "Diner", store, spawner, n);
  }
  static void SetOrder(CustomerMovement& c, int order) { testsupport::SetOrder(c, order); }
  // Sitting at seat `seat`, ordered, last in the dining queue (as it stands after arriving).
  void Seated(CustomerMovement& c, int seat, int order) {
    engine::Transform* place = Seat(seat);
    c.GetComponent<engine::NavMeshAgent>()->Warp(place->position());
    c.Goal = place;
    c.RackPositionIndex = seat;
    c.AssignChairtoCustomer();
    c.CustomerCurrentStep = Helper::CurrentStep::OnCounter;
    c.CurrentState = Helper::AIState::Eating;
    c.CheckState();
    c.isReached = true;
    c.MarkSlotOccupied();
    SetOrder(c, order);
    dining->CustomerQueue.push_back(&c);
    dining->SetTheChair(&c);
  }
  // Sent in as the spawner sends a customer: a seat handed out by the registry, walking there.
  CustomerMovement* SendIn(CustomerMovement& c) {
    engine::Transform* seat = store->FindItemRack(static_cast<int>(Helper::ItemType::Item));
    if (!seat) return nullptr;
    c.Goal = seat;
    c.RackID = spawner->RandomrackID;
    c.RackPositionIndex = spawner->RandomSlotID;
    c.CustomerCurrentStep = Helper::CurrentStep::OnEnter;
    c.OnBillCounter = false;
    c.WalkTo(seat->position());
    c.AssignChairtoCustomer();
    dining->CustomerQueue.push_back(&c);
    spawner->counter += 1;
    return &c;
  }

  // ---- goods ----------------------------------------------------------------------------------
  // `n` items onto the counter's next places, as an unload puts them there; returns them.
  std::vector<engine::Ref<engine::GameObject>> Restock(int n) { return testsupport::Restock(*this, *counter, n); }

  // ---- the player -----------------------------------------------------------------------------
  void PlayerTo(const glm::vec3& at) {
    player->transform()->SetPosition(at);
    Step(2);  // the next physics steps report the zones
  }
  void PlayerAway() { PlayerTo(kParked); }

  // ---- reading ----------------------------------------------------------------------------------
  bool Shown(const char* path) {
    engine::GameObject* go = world.FindAny(path);
    EXPECT_NE(go, nullptr) << path;
    return go && go->activeSelf();
  }
  engine::Color Marker() { return dining->Point->GetComponent<engine::SpriteRenderer>()->color; }
  static float IdleType(const CustomerMovement& c) { return c.animator->GetFloat("IdleType"); }
  static bool Sitting(const CustomerMovement& c) { return c.animator->GetBool("Sit"); }
  bool InQueue(const CustomerMovement& c) const {
    for (const auto& ref : dining->CustomerQueue)
      if (ref.Get() == &c) return true;
    return false;
  }
  bool InBillLine(const CustomerMovement& c) const {
    for (const auto& ref : spawner->CustomerQueueOnCounter)
      if (ref.Get() == &c) return true;
    return false;
  }
};

}  // namespace dining_test
