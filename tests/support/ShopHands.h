#pragma once
// What the selling tests do by hand in a loaded shop: customers made from a shipped customer
// prefab and left to settle, an order given to one, goods put on a counter as an unload puts
// them there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "game/player/StackManager.h"
#include "game/selling/Counter.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/CustomerMovement.h"
#include "game/selling/StoreManager.h"
#include "tests/support/GameWorld.h"

namespace testsupport {

// `n` copies of the customer prefab `prefab` standing at the object `at`, named `name` + 1, 2 ...,
// of rack 0 of `store`, then 3 s of play: their own order (drawn 2.5 s after they appear) is in
// before a test gives them the order it wants.
inline std::vector<CustomerMovement*> SettledCustomers(GameWorld& g, const char* prefab, const char* at,
                                                       const std::string& name, StoreManager* store,
                                                       CustomerManager* spawner, int n) {
  std::string err;
  const engine::GameObject* source = g.content->Prefab(prefab, err);
  EXPECT_NE(source, nullptr) << err;
  std::vector<CustomerMovement*> made;
  for (int i = 0; source && i < n; ++i) {
    engine::GameObject* body = g.world.Instantiate(*source, g.world.Find(at)->transform()->position(), {});
    body->SetName(name + std::to_string(i + 1));
    auto* c = body->GetComponent<CustomerMovement>();
    c->storeManager = store;
    c->customerManager = spawner;
    c->RackID = 0;
    made.push_back(c);
  }
  g.StepSeconds(3.0);
  return made;
}

inline void SetOrder(CustomerMovement& c, int order) {
  c.OrderAmount = order;
  c.TempOrderAmount = order;
  c.initialOrderAmount = order;
  c.SetOrderText(order);
}

// `n` items of the prefab "Item" onto the counter's next places; returns them (a reference
// reads empty once its item is destroyed).
inline std::vector<engine::Ref<engine::GameObject>> Restock(GameWorld& g, Counter& counter, int n) {
  std::vector<engine::Ref<engine::GameObject>> placed;
  std::string err;
  const engine::GameObject* item = g.content->Prefab("Item", err);
  EXPECT_NE(item, nullptr) << err;
  for (int i = 0; item && i < n; ++i) {
    engine::GameObject* copy = g.world.Instantiate(*item, {0.0f, 0.0f, 0.0f}, {});
    copy->transform()->SetParent(counter.GeneratePosition.Get());
    StackManager::Instance()->GenerateStackAtRack(copy, counter.GeneratePosition.Get(), counter.stackData, 0,
                                                  Helper::WorldSpace::Local, Helper::AreaType::Rack);
    placed.push_back(copy);
  }
  counter.SetRackPriority();
  return placed;
}

}  // namespace testsupport
