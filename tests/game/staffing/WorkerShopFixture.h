#pragma once
// A shop for the worker tests, written as an inline scene: a walkable floor, the shop's two
// machines at the back (shipped prefab, no truck needed), racks in front of them (each with
// its slots, a sale point and a counter from the shipped prefab), the shop's worker manager
// with its HR office near the door, and two workers from the shipped prefab, hidden until
// a test hires them. The manager's object stays hidden: it only names the office, and the
// tests hire at moments of their own instead of its staggered restore; the shop's worker
// count is the stored one. With customers, the shop's spawner sends the shipped customer prefabs
// in from the door and a hired cashier bills them at the till.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/GameObject.h"
#include "game/production/Machine.h"
#include "game/selling/Counter.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/StoreManager.h"
#include "game/staff/Worker.h"
#include "game/staff/WorkerManager.h"
#include "tests/support/GameWorld.h"

namespace worker_test {

struct RackLayout {
  const char* kind = "Item";
  int saved = 0;  // goods on its counter when the shop starts (its stored count)
};

struct CrewLayout {
  const char* shop = "Shop1";
  const char* machine0 = "Item";
  const char* machine1 = "Item2";
  std::vector<RackLayout> racks{{"Item", 0}, {"Item2", 0}};
  int hired = 1;           // the shop's stored worker count
  bool customers = false;  // customers come in and a hired cashier bills them
  bool office = true;      // the worker manager has its HR office
  // The shipped packaging station to the right of the racks (its counter takes Item) and a
  // drive-thru counter for its boxes in front of it, named in the registry.
  bool packing = false;
  bool bin = false;        // the shop has its trash bin (shipped prefab)
  bool table = false;      // and a restaurant table (shipped prefab) with the garbage pool
};

// Where the packaging station and the drive-thru counter stand with `packing`.
inline const glm::vec3 kPackageStation{12.0f, 0.0f, 4.0f};
inline const glm::vec3 kDriveThruCounter{14.0f, 0.0f, -4.0f};

// Machines at z = 10 (outputs facing the racks), racks at z = 2 with their slots 2.5 m in
// front, the HR office and the door further on; every walk between them is a real one.
inline const glm::vec3 kOffice{0.0f, 0.0f, -6.0f};
inline const glm::vec3 kSpawn{0.0f, 0.0f, -12.0f};
inline const glm::vec3 kTill{9.0f, 0.0f, -4.0f};
inline const glm::vec3 kWorkerPost[2] = {{-1.0f, 0.0f, 6.0f}, {1.0f, 0.0f, 6.0f}};
inline const glm::vec3 kBin{-11.0f, 0.0f, 6.0f};
inline const glm::vec3 kTable{-11.0f, 0.0f, -3.0f};
inline constexpr int kGarbagePool = 20;
inline float RackX(size_t rack) { return -4.0f + 8.0f * static_cast<float>(rack); }

inline std::string Vec(const glm::vec3& v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

inline int ShopIndex(const std::string& shop) { return shop.back() - '1'; }

// A table entry per shop up to `shop`: only the shop's own is filled.
inline std::string TableUpTo(const std::string& shop, const std::string& entry) {
  std::string list = "[";
  for (int i = 0; i < ShopIndex(shop); ++i) list += "null, ";
  return list + "\"" + entry + "\"]";
}

inline std::string CrewScene(const CrewLayout& layout) {
  const std::string s = layout.shop;
  std::string racks, objects;
  for (size_t r = 0; r < layout.racks.size(); ++r) {
    const std::string n = std::to_string(r);
    const glm::vec3 at{RackX(r), 0.0f, 2.0f};
    racks += std::string(r ? ", " : "") + R"({"itemType": ")" + layout.racks[r].kind + R"(", "isActive": true,
        "salePointRankItem": ")" +
             s + "/SalePoint" + n + R"(", "counterStorage": ")" + s + "/Counter" + n +
             R"(", "slotPoints": [{"slotTransform": ")" + s + "/Rack" + n + R"(/Slot0"}, {"slotTransform": ")" + s +
             "/Rack" + n + R"(/Slot1"}]})";
    objects += R"(, {"name": "Rack)" + n + R"(", "position": )" + Vec(at) + R"(, "children": [
          {"name": "Slot0", "position": [-0.6, 0, -2.5], "rotation": [0, 180, 0]},
          {"name": "Slot1", "position": [0.6, 0, -2.5], "rotation": [0, 180, 0]}]})";
    objects += R"(, {"prefab": "Counter", "name": "Counter)" + n + R"(", "position": )" + Vec(at) +
               R"(, "components": {"Counter": {"CounterID": )" + n + R"(, "ShopNumber": ")" + s +
               R"(", "AcceptType": ")" + layout.racks[r].kind + R"(", "salePoint": ")" + s + "/SalePoint" + n +
               R"("}}})";
    objects += R"(, {"name": "SalePoint)" + n + R"(", "position": )" + Vec(at - glm::vec3(0, 0, 2.5f)) +
               R"(, "components": [{"type": "SalePoint", "storeManager": ")" + s + R"(", "customerManager": ")" + s +
               R"(/Customers", "ItemStorage": ")" + s + "/Counter" + n + R"(", "billCounterPosition": ")" + s +
               R"(/Till"}]})";
  }
  for (int m = 0; m < 2; ++m) {
    const std::string n = std::to_string(m);
    objects += R"(, {"prefab": "Machine", "name": ")" + s + "Machine" + n + R"(", "position": [)" +
               std::to_string(m ? 4 : -4) + R"(, 0, 10], "rotation": [0, 180, 0],
        "components": {"Machine": {"storeManager": ")" +
               s + R"(", "itemType": ")" + (m ? layout.machine1 : layout.machine0) + R"(", "machineID": )" + n +
               R"(, "isTruckNeedForItem": false}}})";
  }
  for (int w = 0; w < 2; ++w)
    objects += R"(, {"prefab": "Worker", "name": ")" + s + "Worker" + std::to_string(w) + R"(", "active": false,
        "position": )" +
               Vec(kWorkerPost[w]) + R"(, "components": {"Worker": {"storeManager": ")" + s + R"("}}})";
  if (layout.customers)
    objects += R"(,
      {"prefab": "BillCounter", "position": )" +
               Vec(kTill - glm::vec3(0, 0, 1.2f)) + R"(,
       "components": {"BillCounter": {"customerManager": ")" +
               s + R"(/Customers", "MoneyArea": ")" + s + R"(/TillMoney", "shopname": ")" + s +
               R"(", "billCounterNumber": 1}}},
      {"prefab": "CashPile", "name": "TillMoney", "position": )" +
               Vec(kTill + glm::vec3(0, 0, -3.0f)) + R"(,
       "components": {"CashGenerator": {"cashParent": ")" +
               s + R"(/TillMoneyOrigin"}}},
      {"name": "TillMoneyOrigin", "position": )" +
               Vec(kTill + glm::vec3(0, 0, -3.0f)) + R"(})";
  std::string stations, catalogue;
  if (layout.packing) {
    stations = R"(, "PackageCounter": ")" + s + R"(/Station/Shop2PackageCounter", "PackageBox": ")" + s +
               R"(/Station/Shop2PackagePickup", "DriveThruCounter": ")" + s + R"(/DriveThruCounter")";
    objects += R"(, {"prefab": "PackageStation", "name": "Station", "position": )" + Vec(kPackageStation) + R"(},
        {"prefab": "Counter", "name": "DriveThruCounter", "position": )" +
               Vec(kDriveThruCounter) + R"(, "components": {"Counter": {"CounterID": 11, "ShopNumber": ")" + s +
               R"(", "AcceptType": "ItemPackage"}}})";
    catalogue = R"(,
      {"Type": "ItemPackage", "TypePrefsb": "ItemPackage", "ItemSprite": "RoundedSquare", "itemBagMaterial": "Cardboard"})";
  }
  if (layout.bin)
    objects += R"(, {"prefab": "TrashBin", "position": )" + Vec(kBin) +
               R"(, "components": {"Trash": {"storeManager": ")" + s + R"("}}})";
  if (layout.table)
    objects += R"(, {"name": "Tables", "components": [{"type": "TableManager", "storeManager": ")" + s +
               R"(", "Tables": [")" + s + R"(/Table1"], "GarbageTemplate": "Garbage", "MaxGarbage": )" +
               std::to_string(kGarbagePool) + R"(, "GarbageData": [{"offSetYForGarbage": 0.3}]}]},
      {"prefab": "Table", "name": "Table1", "position": )" +
               Vec(kTable) + R"(, "components": {"Table": {"TableID": 1, "TipCounter": ")" + s + R"(/Table1Tips"}}},
      {"prefab": "CashPile", "name": "Table1Tips", "position": )" +
               Vec(kTable + glm::vec3(2.2f, 0, 0)) + R"(, "components": {"CashGenerator": {"cashParent": ")" + s +
               R"(/Table1TipsOrigin"}}},
      {"name": "Table1TipsOrigin", "position": )" +
               Vec(kTable + glm::vec3(2.2f, 0, 0)) + "}";
  const std::string restaurant = std::string(layout.table ? ", \"Tables\": \"" + s + "/Tables\"" : "") +
                                 (layout.bin ? ", \"TrashBox\": \"" + s + "/TrashBin\"" : "");
  const int index = ShopIndex(s);
  return std::string(R"({"name": "CrewShop", "objects": [
    {"name": "Managers", "components": [
      {"type": "CompulsoryActivation", "storeManager": )") +
         TableUpTo(s, s) + R"(, "customerManager": )" + TableUpTo(s, s + "/Customers") + R"(, "workerManager": )" +
         TableUpTo(s, s + "/Staff") + R"(},
      {"type": "InstanceManager", "compulsoryactivation": "Managers", "datamanager": "Catalogue"}
    ]},
    {"name": "Catalogue", "components": [{"type": "DataHandler", "Items": [
      {"Type": "Item", "TypePrefsb": "Item", "ItemSprite": "RoundedSquare", "itemBagMaterial": "Wood"},
      {"Type": "Item2", "TypePrefsb": "Item2", "ItemSprite": "Circle", "itemBagMaterial": "Gold"},
      {"Type": "Garbage", "TypePrefsb": "GarbageHeap"})" +
         catalogue + R"(]}]},
    {"name": "Floor", "components": [{"type": "NavMeshSurface", "size": [40, 40]}]},
    {"name": ")" +
         s + R"(", "components": [
      {"type": "StoreManager", "shopnumber": ")" +
         s + R"(", "customerManager": ")" + s + R"(/Customers")" + restaurant + R"(,
       "Machines": [")" +
         s + "/" + s + R"(Machine0", ")" + s + "/" + s + R"(Machine1"], "itemRacks": [)" + racks + "]" + stations +
         R"(}
    ], "children": [
      {"name": "Till", "position": )" +
         Vec(kTill) + R"(},
      {"name": "Spawn", "position": )" +
         Vec(kSpawn) + R"(},
      {"name": "HROffice", "position": )" +
         Vec(kOffice) + R"(},
      {"name": "Staff", "active": false, "components": [{"type": "WorkerManager", "managerNumber": )" +
         std::to_string(index) + R"(, "HRRoom": )" + (layout.office ? "\"" + s + "/HROffice\"" : std::string("null")) +
         R"(}]},
      {"name": "Customers", "components": [{"type": "CustomerManager", "storeManager": ")" +
         s + R"(", "SpawnPoint": ")" + s + R"(/Spawn", "managernumber": )" + std::to_string(index) +
         R"(, "TemplateAI": ["Customer", "CustomerVip"], "itemToPurchase1": "Item", "itemToPurchase2": "Item2",
        "MaxCustomerAgainstRack": )" +
         (layout.customers ? "2" : "0") +
         R"(, "defaultMaxValOfCustomerInShop": 0, "QueueXOffset": true, "billCounterQueueXOffset": 1.2}]})" + objects +
         R"(
    ]}
  ]})";
}

inline float Flat(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

struct CrewShop : testsupport::GameWorld {
  explicit CrewShop(uint64_t seed = 11) : GameWorld(seed) {}

  // Stores what the layout says the shop starts with, loads it and builds its navmesh.
  void Load(const CrewLayout& layout) {
    const std::string s = layout.shop;
    prefs.SetInt("WorkersUnlocked" + std::to_string(ShopIndex(s)), layout.hired);
    if (layout.customers) prefs.SetInt("CashierAtCustomerCounter" + s, 1);
    for (size_t r = 0; r < layout.racks.size(); ++r)
      prefs.SetInt("CounterData" + std::string("Counter") + std::to_string(r), layout.racks[r].saved);
    ASSERT_TRUE(LoadText(CrewScene(layout).c_str(), "CrewShop")) << error;
    ASSERT_TRUE(world.GetModule<engine::Navigation>()->Build(world));
    store = world.Find(s)->GetComponent<StoreManager>();
    ASSERT_NE(store, nullptr);
    for (int m = 0; m < 2; ++m)
      machines[m] = world.Find(s + "/" + s + "Machine" + std::to_string(m))->GetComponent<Machine>();
    for (int w = 0; w < 2; ++w)
      workers[w] = world.FindAny(s + "/" + s + "Worker" + std::to_string(w))->GetComponent<Worker>();
    ASSERT_NE(machines[0], nullptr);
    ASSERT_NE(machines[1], nullptr);
    ASSERT_NE(workers[0], nullptr);
    ASSERT_NE(workers[1], nullptr);
  }

  // What the worker manager does on a hire: the worker shows up and looks for work.
  Worker& Hire(int w) {
    Worker& worker = *workers[w];
    worker.gameObject()->SetActive(true);
    worker.MakeDecision();
    return worker;
  }

  Counter& CounterOf(size_t rack) const { return *store->itemRacks[rack].counterStorage.Get(); }
  static glm::vec3 Where(const Worker& w) { return w.transform()->position(); }
  static glm::vec3 StandOf(const Machine& m) { return m.StackPosition->position(); }
  static bool Balloon(const Worker& w) { return w.SleepingBalloon->activeSelf(); }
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

  StoreManager* store = nullptr;
  Machine* machines[2] = {nullptr, nullptr};
  Worker* workers[2] = {nullptr, nullptr};
};

}  // namespace worker_test
