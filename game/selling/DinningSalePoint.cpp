#include "game/selling/DinningSalePoint.h"

#include "game/selling/Counter.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/StoreManager.h"

void DinningSalePoint::Reflect(engine::Reflector& r) {
  r.Field("storeManager", storeManager);
  r.Field("customerManager", customerManager);
  r.Field("Point", Point);
  r.Field("ItemStorage", ItemStorage);
  r.Field("MoneyArea", MoneyArea);
  r.Field("TimeToSalePerItem", TimeToSalePerItem);
}

void DinningSalePoint::Awake() {
  if (!Instance.get()) Instance = this;
  if (engine::GameObject* money = MoneyArea.Get()) money->SetActive(false);
}

void DinningSalePoint::CallSaleItemFromCounter() {
  // No seated customers are in the game yet: there is no one to serve.
}
