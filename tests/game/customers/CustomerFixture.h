#pragma once
// A small shop for the customer tests, written as an inline scene: a walkable floor, racks in
// a row (each with its slots, a sale point and a counter from the shipped prefab), the bill
// counter's place, and the shop's CustomerManager spawning the shipped customer prefabs from
// a spawn point at the back of the floor.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/ui/WorldText.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/CustomerMovement.h"
#include "game/selling/Counter.h"
#include "game/selling/SalePoint.h"
#include "game/selling/StoreManager.h"
#include "tests/support/GameWorld.h"

namespace customers_test {

struct RackLayout {
  const char* kind = "Item";
  bool active = true;
  int slots = 3;
};

struct ShopLayout {
  std::vector<RackLayout> racks{{"Item", true, 3}};
  int perRack = 1;
  int defaultMax = 0;
  const char* templates = R"(["Customer", "CustomerVip"])";
  const char* wanted1 = "Item";
  const char* wanted2 = "Item2";
  float patienceMin = 45.0f;
  float patienceMax = 60.0f;
  float spacing = 1.2f;  // bill line along X
  bool till = false;     // a bill counter (shipped prefab) around the till, with its cash pile
};

// Rack r stands at x = kRackX0 + kRackStep * r, z = kRackZ; its slots are 1 m apart, 2 m in
// front of it. The till (the sale points' billCounterPosition) and the spawn point are far
// enough from the racks that every walk is a real one.
constexpr float kRackX0 = -5.0f;
constexpr float kRackStep = 5.0f;
constexpr float kRackZ = 6.0f;
inline const glm::vec3 kTill{6.0f, 0.0f, -3.0f};
inline const glm::vec3 kSpawn{0.0f, 0.0f, -10.0f};

inline std::string Vec(const glm::vec3& v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// The bill counter with its line start on the till, its zone over the first places of the
// line, and the cash pile beside it.
inline std::string TillObjects() {
  return R"(
      {"prefab": "BillCounter", "position": )" + Vec(kTill - glm::vec3(0, 0, 1.2f)) + R"(,
       "components": {"BillCounter": {"customerManager": "Shop1/Customers", "MoneyArea": "Shop1/TillMoney",
                                      "shopname": "Shop1", "billCounterNumber": 1}}},
      {"prefab": "CashPile", "name": "TillMoney", "position": )" + Vec(kTill + glm::vec3(0, 0, -3.0f)) + R"(,
       "components": {"CashGenerator": {"cashParent": "Shop1/TillMoneyOrigin"}}},
      {"name": "TillMoneyOrigin", "position": )" + Vec(kTill + glm::vec3(0, 0, -3.0f)) + R"(},)";
}

inline std::string ShopScene(const ShopLayout& layout) {
  std::string racks, rackObjects;
  for (size_t r = 0; r < layout.racks.size(); ++r) {
    const std::string n = std::to_string(r);
    const RackLayout& rack = layout.racks[r];
    std::string slots, slotObjects;
    for (int s = 0; s < rack.slots; ++s) {
      const std::string sn = std::to_string(s);
      slots += std::string(s ? ", " : "") + R"({"slotTransform": "Shop1/Rack)" + n + "/Slot" + sn + R"("})";
      slotObjects += std::string(s ? ", " : "") + R"({"name": "Slot)" + sn + R"(", "position": [)" +
                     std::to_string(s - 1) + R"(, 0, -2], "rotation": [0, 180, 0]})";
    }
    racks += std::string(r ? ", " : "") + R"({"itemType": ")" + rack.kind + R"(", "isActive": )" +
             (rack.active ? "true" : "false") + R"(, "salePointRankItem": "Shop1/SalePoint)" + n +
             R"(", "counterStorage": "Shop1/Counter)" + n + R"(", "slotPoints": [)" + slots + "]}";
    const glm::vec3 at{kRackX0 + kRackStep * static_cast<float>(r), 0.0f, kRackZ};
    rackObjects += R"(, {"name": "Rack)" + n + R"(", "position": )" + Vec(at) + R"(, "children": [)" + slotObjects +
                   "]}";
    rackObjects += R"(, {"prefab": "Counter", "name": "Counter)" + n + R"(", "position": )" +
                   Vec(at + glm::vec3(0, 0, 1.5f)) + R"(, "components": {"Counter": {"CounterID": )" + n +
                   R"(, "ShopNumber": "Shop1", "AcceptType": ")" + rack.kind + R"(", "MaxItem": 4, "salePoint": "Shop1/SalePoint)" +
                   n + R"("}}})";
    rackObjects += R"(, {"name": "SalePoint)" + n + R"(", "components": [{"type": "SalePoint", "storeManager": "Shop1",
        "customerManager": "Shop1/Customers", "ItemStorage": "Shop1/Counter)" + n +
                   R"(", "billCounterPosition": "Shop1/Till"}]})";
  }
  return std::string(R"({"name": "CustomerShop", "objects": [
    {"name": "Managers", "components": [
      {"type": "CompulsoryActivation", "storeManager": ["Shop1"], "customerManager": ["Shop1/Customers"]},
      {"type": "InstanceManager", "compulsoryactivation": "Managers", "datamanager": "Catalogue"}
    ]},
    {"name": "Catalogue", "components": [{"type": "DataHandler", "Items": [
      {"Type": "Item", "TypePrefsb": "Item", "ItemSprite": "RoundedSquare", "itemBagMaterial": "Wood"},
      {"Type": "Item2", "TypePrefsb": "Item2", "ItemSprite": "Circle", "itemBagMaterial": "Gold"}]}]},
    {"name": "Floor", "components": [{"type": "NavMeshSurface", "size": [40, 40]}]},
    {"name": "Shop1", "components": [
      {"type": "StoreManager", "shopnumber": "Shop1", "customerManager": "Shop1/Customers", "itemRacks": [)") +
         racks + R"(]}
    ], "children": [
      {"name": "Till", "position": )" + Vec(kTill) + R"(},)" + (layout.till ? TillObjects() : std::string()) + R"(
      {"name": "Spawn", "position": )" + Vec(kSpawn) + R"(},
      {"name": "Customers", "components": [{"type": "CustomerManager", "storeManager": "Shop1", "SpawnPoint": "Shop1/Spawn",
        "TemplateAI": )" + layout.templates + R"(, "itemToPurchase1": ")" + layout.wanted1 + R"(", "itemToPurchase2": ")" +
         layout.wanted2 + R"(", "MaxCustomerAgainstRack": )" + std::to_string(layout.perRack) +
         R"(, "defaultMaxValOfCustomerInShop": )" + std::to_string(layout.defaultMax) +
         R"(, "customerActiveTimeMin": )" + std::to_string(layout.patienceMin) + R"(, "customerActiveTimeMax": )" +
         std::to_string(layout.patienceMax) + R"(, "QueueXOffset": true, "billCounterQueueXOffset": )" +
         std::to_string(layout.spacing) + R"(}]})" + rackObjects + R"(
    ]}
  ]})";
}

inline float Flat(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

struct Shop : testsupport::GameWorld {
  explicit Shop(uint64_t seed = 7) : GameWorld(seed) {}

  // Loads the shop and builds its navmesh before the spawner's first cycle (0.1 s in).
  void Load(const ShopLayout& layout = {}) {
    ASSERT_TRUE(LoadText(ShopScene(layout).c_str(), "CustomerShop")) << error;
    ASSERT_TRUE(world.GetModule<engine::Navigation>()->Build(world));
    spawner = world.Find("Shop1/Customers")->GetComponent<CustomerManager>();
    store = world.Find("Shop1")->GetComponent<StoreManager>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(store, nullptr);
  }

  SalePoint* PointOf(int rack) const { return store->itemRacks[static_cast<size_t>(rack)].salePointRankItem.Get(); }
  Helper::ItemRack& Rack(int rack) const { return store->itemRacks[static_cast<size_t>(rack)]; }
  CustomerMovement* Created(size_t index) const {
    return index < spawner->AIList.size() ? spawner->AIList[index].Get() : nullptr;
  }
  double Now() const { return world.time().time; }

  // Steps frame by frame until done() holds or `seconds` pass; true if it held.
  bool StepUntil(const std::function<bool()>& done, double seconds) {
    const int frames = static_cast<int>(seconds / kFrame);
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Step(1);
    }
    return done();
  }

  CustomerManager* spawner = nullptr;
  StoreManager* store = nullptr;
};

}  // namespace customers_test
