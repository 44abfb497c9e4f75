// A busy shop over a long session: repeat buyers, a hired cashier and shelves kept stocked.
// The shop's count of customers inside stays the number actually inside, and once a shelf is
// bought after all that play, the spawner fills the shop to what the new cap allows.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/CompulsoryActivation.h"
#include "game/core/DataHandler.h"
#include "tests/game/customers/CustomerFixture.h"

namespace customers_test {
namespace {

// Fills the counter's shelf to its MaxItem at once, as a player unloading there would, and
// lets its sale point know.
void Restock(Shop& shop, Counter& counter) {
  Helper::StackData& shelf = counter.stackData[0];
  const engine::GameObject* prefab = DataHandler::Instance.get()->GetObjectAgainstType(counter.AcceptType);
  ASSERT_NE(prefab, nullptr);
  while (static_cast<int>(shelf.items.size()) < counter.MaxItem) {
    const engine::Transform* place = shelf.RackPlace[shelf.items.size()].Get();
    engine::GameObject* item = shop.world.Instantiate(*prefab, place->position(), place->rotation());
    item->transform()->SetParent(counter.GeneratePosition.Get());
    shelf.items.push_back(item);
    shelf.distanceY += shelf.offsetY;
  }
  counter.SetRackPriority();
  if (SalePoint* point = counter.salePoint.Get()) point->CallSaleItemFromCounter();
}

struct Tally {
  int inside = 0;   // shown customers: the ones `counter` counts
  int staying = 0;  // of those, the ones not on their way out
};

Tally Count(const Shop& shop) {
  Tally t;
  for (size_t i = 0; i < shop.spawner->AIList.size(); ++i) {
    const CustomerMovement* c = shop.Created(i);
    if (!c || !c->gameObject()->activeSelf()) continue;
    ++t.inside;
    if (c->CustomerCurrentStep != Helper::CurrentStep::OnExit) ++t.staying;
  }
  return t;
}

TEST(CustomerLongSessionTest, TheShopStaysAsFullAsTheCapAllowsThroughAnHourOfRepeatBuyers) {
  Shop shop(5);
  ShopLayout layout;
  layout.racks = {{"Item", true, 3}, {"Item2", true, 3}, {"Item", false, 3}};
  layout.perRack = 2;
  layout.templates = R"(["Customer", "CustomerRepeat"])";
  layout.till = true;
  shop.prefs.SetInt("CashierAtCustomerCounterShop1", 1);
  shop.Load(layout);
  std::vector<Counter*> counters;
  for (int r = 0; r < 3; ++r)
    counters.push_back(shop.world.Find("Shop1/Counter" + std::to_string(r))->GetComponent<Counter>());

  // Plays `minutes`, restocking every 3 s, and checks every frame that the count is right and
  // that no more than `full` customers are staying. Between a payment and the reserve
  // customer sent in 1 to 2.1 s later the shop is one short, so the cap is checked per half
  // minute: `thinWindows` counts the half minutes in which the shop never held `full`.
  int thinWindows = 0, windows = 0;
  int repeatVisits = 0;
  std::vector<bool> repeatBuyer;  // by AIList index: was created as a repeat buyer
  auto play = [&](double minutes, int full) {
    thinWindows = windows = 0;
    int best = 0;
    const int total = static_cast<int>(minutes * 60.0 / Shop::kFrame);
    for (int f = 0; f < total; ++f) {
      if (f % 180 == 0)
        for (Counter* c : counters)
          if (c->gameObject()->activeInHierarchy() && shop.Rack(c->CounterID).isActive) Restock(shop, *c);
      shop.Step(1);
      const Tally t = Count(shop);
      // A repeat buyer's flag goes when it is sent on to its second shelf.
      repeatBuyer.resize(shop.spawner->AIList.size(), false);
      for (size_t i = 0; i < repeatBuyer.size(); ++i) {
        const bool now = shop.Created(i)->multiPurchase;
        if (repeatBuyer[i] && !now) ++repeatVisits;
        repeatBuyer[i] = now;
      }
      ASSERT_EQ(shop.spawner->counter, t.inside) << "at " << shop.Now() << " s";
      ASSERT_LE(t.staying, full) << "at " << shop.Now() << " s";
      best = std::max(best, t.staying);
      if ((f + 1) % 1800 == 0) {
        thinWindows += best < full ? 1 : 0;
        ++windows;
        best = 0;
      }
    }
  };

  // Two shelves, two customers each: four in the shop at a time.
  play(60.0, 4);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(thinWindows, 0) << "of " << windows << " half minutes";
  EXPECT_GE(repeatVisits, 3) << "repeat buyers went on to a second shelf";

  // A third shelf after an hour of play: two more customers walk straight in.
  shop.Rack(2).isActive = true;
  shop.world.Find("Managers")->GetComponent<CompulsoryActivation>()->RefreshStoreManager();
  ASSERT_EQ(shop.spawner->backUpCustomersCounter, 6);
  play(3.0, 6);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(shop.spawner->AIList.size(), 16u);
  EXPECT_EQ(thinWindows, 0) << "of " << windows << " half minutes at the new cap";
}

}  // namespace
}  // namespace customers_test
