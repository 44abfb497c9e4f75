// The shipped restaurant (the third shop): its racks are two dining counters and a takeaway
// shelf, each wired to its own counter, seats and sale point; with its first dining counter
// bought and stocked, customers walk in from the street, sit at its seats, eat and pay.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/World.h"
#include "game/economy/CashGenerator.h"
#include "game/selling/Chair.h"
#include "game/selling/Counter.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/CustomerMovement.h"
#include "game/selling/DinningSalePoint.h"
#include "game/selling/SalePoint.h"
#include "game/selling/StoreManager.h"
#include "tests/support/GameWorld.h"

namespace {

// Runs the restaurant scene from a prepared save and checks it in two ways. The constructor only
// writes preferences; `Load` then brings the scene in on top of them, so the shop comes up with
// its progress already set. A test must therefore construct, call `Load` and stop if it fails,
// because the lookups that follow are dereferenced straight away. The first test reads the wiring
// without letting time run on, while the second advances the clock and watches the dining queue,
// the counter's stock and the cash pile.
struct Restaurant {
  testsupport::GameWorld game{11};

  Restaurant() {
    game.prefs.SetInt("FirstRun", 1);
    game.prefs.SetInt("FirstPlay", 1);
    game.prefs.SetInt("currentStepNumber", 15);
    for (const char* zone : {"ZoneNextShop", "ZoneShop2NextShop", "ZoneShop3BillDesk", "ZoneShop3Rack0"})
      game.prefs.SetInt(std::string("Area") + zone, 1);
    game.prefs.SetInt("Shop3", 1);  // one rack of the restaurant bought
    // The second test measures what was eaten against this 6, so the two numbers must change
    // together.
    game.prefs.SetInt("CounterDataShop3Counter0", 6);
    // The player stays parked in both tests, so payment cannot depend on them standing at the
    // till.
    game.prefs.SetInt("CashierAtCustomerCounterShop3", 1);
    // The player stands in the restaurant's front room, clear of every zone.
    game.prefs.SetFloat("PlayerX", 54.0f);
    game.prefs.SetFloat("PlayerY", 0.0f);
    game.prefs.SetFloat("PlayerZ", -8.0f);
  }
  // On failure the reason is left in `game.error`, which the tests print.
  bool Load() {
    engine::LoadedScene scene;
    if (!game.content->LoadScene({std::string(SHOPSTACK_CONTENT_DIR) + "/scenes/Game.json", 1}, scene, game.error))
      return false;
    game.world.Adopt(std::move(scene.tree));
    game.world.GetModule<engine::Navigation>()->Build(game.world);  // as the game does once the scene is in
    // One step lets the loaded objects run before a test reads them.
    game.Step(1);
    return true;
  }
  // Hidden objects have to be found too: the racks not yet bought are looked up just to check that
  // they are inactive.
  engine::GameObject* Find(const std::string& path) { return game.world.FindAny(path); }
};

TEST(DiningContentTest, TheRestaurantsRacksAreTwoDiningCountersAndATakeawayShelfEachWiredToItsOwnParts) {
  Restaurant r;
  ASSERT_TRUE(r.Load()) << r.game.error;
  StoreManager* store = r.Find("Shop3")->GetComponent<StoreManager>();
  ASSERT_NE(store, nullptr);
  // Guards the fixed indexes 0 to 2 used below.
  ASSERT_EQ(store->itemRacks.size(), 3u);
  CustomerManager* spawner = r.Find("Shop3/Interior/Customers")->GetComponent<CustomerManager>();
  // Both dining racks and the shelf are compared with this one transform, so all three must send
  // customers to the same bill line.
  const engine::Transform* line = r.Find("Shop3/Interior/BillDesk/BillCounter/LineStart")->transform();
  for (size_t i : {size_t{0}, size_t{2}}) {
    SCOPED_TRACE("rack " + std::to_string(i));
    const Helper::ItemRack& rack = store->itemRacks[i];
    const DinningSalePoint* dining = rack.DinningPointRankItem.Get();
    ASSERT_NE(dining, nullptr);
    // A rack fills one of its two sale point fields and leaves the other null; the shelf is the
    // mirror image.
    EXPECT_EQ(rack.salePointRankItem.Get(), nullptr);
    ASSERT_NE(rack.counterStorage.Get(), nullptr);
    // Together with the next check this tests the link in both directions, so a sale point tied to
    // another rack's counter fails.
    EXPECT_EQ(dining->ItemStorage.Get(), rack.counterStorage.Get());
    EXPECT_EQ(rack.counterStorage->DinningsalePoint.Get(), dining);
    EXPECT_EQ(rack.counterStorage->CounterID, static_cast<int>(i));
    EXPECT_EQ(rack.counterStorage->ShopNumber, Helper::Shop::Shop3);
    EXPECT_EQ(dining->storeManager.Get(), store);
    EXPECT_EQ(dining->customerManager.Get(), spawner);
    EXPECT_EQ(dining->billCounterPosition.Get(), line);
    ASSERT_EQ(rack.slotPoints.size(), 3u);
    for (const Helper::SlotPoint& slot : rack.slotPoints) {
      ASSERT_NE(slot.slotTransform.Get(), nullptr);
      EXPECT_NE(slot.slotTransform->gameObject()->GetComponent<Chair>(), nullptr) << "a seat carries its Chair";
      EXPECT_GT(slot.slotTransform->childCount(), 0u) << "the seat's look makes it the customer's chair";
      // Two levels up from a seat is its counter, which catches a rack listing another counter's
      // seats.
      EXPECT_EQ(slot.slotTransform->parent()->parent(), rack.counterStorage->transform())
          << "a seat of its own counter";
    }
  }
  const Helper::ItemRack& shelf = store->itemRacks[1];
  ASSERT_NE(shelf.salePointRankItem.Get(), nullptr);
  EXPECT_EQ(shelf.DinningPointRankItem.Get(), nullptr);
  EXPECT_EQ(shelf.salePointRankItem->ItemStorage.Get(), shelf.counterStorage.Get());
  EXPECT_EQ(shelf.salePointRankItem->billCounterPosition.Get(), line);
  EXPECT_EQ(store->itemRacks[0].itemType, Helper::ItemType::Item);
  EXPECT_EQ(store->itemRacks[2].itemType, Helper::ItemType::Item2);

  // Bought in rack order: the next zone waits inside the rack bought before it.
  EXPECT_TRUE(r.Find("Shop3/Interior/Dining0")->activeSelf());
  // Being active in the hierarchy needs every ancestor shown as well, whereas the checks below
  // read the racks' own flags.
  EXPECT_TRUE(r.Find("Shop3/Interior/Dining0/ZoneShop3Rack1")->activeInHierarchy());
  EXPECT_FALSE(r.Find("Shop3/Interior/Takeaway1")->activeSelf());
  EXPECT_FALSE(r.Find("Shop3/Interior/Dining2")->activeSelf());
}

TEST(DiningContentTest, CustomersWalkInFromTheStreetSitAtTheFirstDiningCounterEatAndPay) {
  Restaurant r;
  ASSERT_TRUE(r.Load()) << r.game.error;
  StoreManager* store = r.Find("Shop3")->GetComponent<StoreManager>();
  Counter* counter = store->itemRacks[0].counterStorage.Get();
  DinningSalePoint* dining = store->itemRacks[0].DinningPointRankItem.Get();
  CashGenerator* pile = r.Find("Shop3/Interior/BillDesk/Shop3BillCounterMoney")->GetComponent<CashGenerator>();
  ASSERT_NE(pile, nullptr);
  // Confirms the saved stock arrived before any customer could take from it.
  ASSERT_EQ(counter->ItemCount(), 6);

  bool sawSeated = false;
  // Ends at the first whole second with money on the pile, or after 90 simulated seconds, when the
  // checks below report what never happened.
  for (int second = 0; second < 90 && pile->totalCash == 0; ++second) {
    r.game.StepSeconds(1.0);
    for (const auto& ref : dining->CustomerQueue) {
      const CustomerMovement* c = ref.Get();
      // The step alone is not enough: the flag keeps out customers who have moved on to the till.
      if (c && c->CustomerCurrentStep == Helper::CurrentStep::OnCounter && !c->OnBillCounter) {
        sawSeated = true;
        EXPECT_TRUE(c->isDinningCustomer);
        EXPECT_TRUE(c->animator->GetBool("Sit"));
        EXPECT_EQ(c->Chair.Get(), c->Goal->gameObject());
      }
    }
  }
  EXPECT_TRUE(sawSeated) << "nobody sat down at the first dining counter";
  EXPECT_LT(counter->ItemCount(), 6) << "nothing was eaten";
  EXPECT_GT(pile->totalCash, 0) << "nobody paid at the restaurant's till";
  EXPECT_EQ(pile->totalCash % CashGenerator::kPaymentValue, 0);
  // An upper bound, since a customer may have eaten and not yet paid: with 4 items left, 2 were
  // eaten, so at most 2 payments may lie on the pile.
  EXPECT_LE(pile->totalCash, (6 - counter->ItemCount()) * CashGenerator::kPaymentValue)
      << "no more payments than items eaten";
}

}  // namespace
