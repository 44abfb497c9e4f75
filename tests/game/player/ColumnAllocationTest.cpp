// The carrying loop allocates nothing per frame once warm: steering with a full pile (the
// column leaning), standing idle (the base's shake every step) and the movement and animator
// work around it. Counts global operator new; this file replaces it for the test binary.
#include <atomic>
#include <cstdlib>
#include <new>

#include "game/player/StackManager.h"
#include "tests/game/player/PlayerFixture.h"

#include "tests/support/CountingAllocator.h"

using testsupport::gHeapAllocations;

namespace player_test {
namespace {

TEST(ColumnAllocationTest, SteeringAndStandingWithAFullPileAllocateNothing) {
  PlayerWorld w;
  std::vector<Helper::ItemType> kinds(12, Helper::ItemType::Item);
  Station station(w, kinds, {0.0f, 0.0f, -2.0f});
  for (size_t i = 0; i < kinds.size(); ++i)
    w.InFrame([&] {
      StackManager::Instance()->SaleStackToPlayer(w.player, station.stacks, Helper::WorldSpace::Global, 0.5f);
    });
  ASSERT_EQ(w.column->Colelctiongame.size(), 12u);

  // The walk: a circle of steering, then standing. The first laps warm the pools and the
  // animator's change log (bounded, kept for tests), which is emptied but keeps its room.
  auto lap = [&w] {
    for (int f = 0; f < 120; ++f) {
      const float a = 0.05f * static_cast<float>(f);
      w.Stick(std::sin(a), std::cos(a));
      w.Step();
    }
    w.Stick(0.0f, 0.0f);
    w.Step(60);
  };
  lap();
  lap();
  lap();
  w.animator->ClearChanges();
  const long before = gHeapAllocations.load();
  lap();
  lap();
  EXPECT_EQ(gHeapAllocations.load() - before, 0) << "allocations in 360 frames of carrying";
  EXPECT_GT(glm::length(w.base()), 1.0f) << "the player did walk";
}

}  // namespace
}  // namespace player_test
