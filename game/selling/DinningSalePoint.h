#pragma once
// The serving spot of a dining counter: seated customers eat their order there item by item,
// straight from the counter's goods (ItemStorage), then join the shop's bill line.
//
// Only part of it is in the game yet. Real: the component under its name, its content fields
// (the ones racks and counters name in content), Instance, and CallSaleItemFromCounter as the
// one call its counter makes when goods arrive. Not built: seated customers, chairs and the
// eating routine, so CallSaleItemFromCounter has no one to serve and does nothing, and
// nothing else runs.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/InstanceSlot.h"

class StoreManager;
class CustomerManager;
class Counter;

class DinningSalePoint final : public engine::Behaviour {
  ENGINE_COMPONENT(DinningSalePoint)

 public:
  // The first dining sale point created.
  static inline engine::InstanceSlot<DinningSalePoint> Instance;

  // ---- content ------------------------------------------------------------------------------
  engine::Ref<StoreManager> storeManager;
  engine::Ref<CustomerManager> customerManager;  // owner of the bill line
  engine::Ref<engine::GameObject> Point;         // floor marker
  engine::Ref<Counter> ItemStorage;              // the counter whose goods are eaten
  engine::Ref<engine::GameObject> MoneyArea;     // hidden on creation; nothing else uses it
  float TimeToSalePerItem = 1.5f;                // seconds per item eaten

  // ---- run time -----------------------------------------------------------------------------
  bool isSaleInProgress = false;

  void Reflect(engine::Reflector& r) override;
  void Awake() override;

  // Serves the head of the seated queue unless a sale is under way (no seated customers yet).
  void CallSaleItemFromCounter();
};
