// Payments, collection and the coin effect allocate nothing once warm: notes and coins come
// from their pools, tweens and scheduled calls reuse their records. Counts global operator
// new; this file replaces it for the test binary.
#include "game/economy/CoinsManager.h"
#include "game/economy/PlayerCoinEffect.h"
#include "tests/game/economy/EconomyFixture.h"

#include "tests/support/CountingAllocator.h"

using testsupport::gHeapAllocations;

namespace economy_test {
namespace {

TEST(EconomyAllocationTest, FillingAndCollectingAPileAllocatesNothingOnceWarm) {
  engine::MemoryPreferenceStore store;
  EconomyWorld w(store);
  engine::GameObject* canvas = w.world.CreateObject("Overlay");
  engine::GameObject* image = w.world.CreateObject("CoinImage", canvas->transform());
  image->SetActive(false);
  engine::GameObject* holder = w.world.CreateObject("CoinEffects");
  holder->SetActive(false);
  auto* coins = holder->AddComponent<CoinsManager>();
  coins->coinImage = image;
  coins->target = canvas->transform();
  coins->targetTo = canvas->transform();
  coins->canvasRect = canvas->transform();
  holder->SetActive(true);
  engine::GameObject* from = w.world.CreateObject("CollectFromPoint", w.player->transform());
  w.player->AddComponent<PlayerCoinEffect>()->CollectFromPoint = from;

  auto round = [&w] {
    for (int i = 0; i < 10; ++i) {
      w.generator->AddCash(1);
      w.Step(3);
    }
    w.Settle();
    w.Enter();
    w.StepSeconds(1.2);
    w.Leave();
    w.Step(3);
  };
  round();
  round();
  ASSERT_EQ(w.generator->notesOnPile(), 0);
  const uint64_t before = gHeapAllocations.load();
  round();
  round();
  EXPECT_EQ(gHeapAllocations.load() - before, 0u) << "allocations in two rounds of paying and collecting";
  EXPECT_EQ(GlobalData::Cash, 4 * 1500) << "the rounds did pay";
}

}  // namespace
}  // namespace economy_test
