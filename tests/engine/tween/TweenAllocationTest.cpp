// Counts heap allocations while tweens run, with the global operator new replaced for this
// test program. The count only runs inside the measured window.
#include <gtest/gtest.h>

#include "engine/scene/World.h"

#include "tests/support/CountingAllocator.h"

namespace engine {
namespace {

TEST(TweenAllocation, AWarmPoolRunsTweensSequencesAndCallsWithoutAllocating) {
  World world;
  Transform* a = world.CreateObject("A")->transform();
  Transform* b = world.CreateObject("B")->transform();
  TweenManager& tw = world.tweens();
  auto play = [&] {
    int done = 0;
    for (int i = 0; i < 20; ++i) {
      tw.Move(a, {1, 0, 0}, 0.25f).SetEase(Ease::InOutBack).OnComplete([&done] { ++done; });
      tw.Jump(b, {0, 0, 2}, 1.0f, 2, 0.3f).SetLoops(2, LoopType::Yoyo);
      tw.ShakePosition(b, 0.25f, 0.5f);
      tw.DelayedCall(0.1f, [&done] { ++done; }, true);
      Sequence s = tw.Sequence();
      s.Append(tw.Scale(a, 2.0f, 0.1f)).AppendInterval(0.1f).AppendCallback([&done] { ++done; });
    }
    tw.Move(b, {5, 5, 5}, 1.0f);
    tw.Kill(b->gameObject());
    for (int frame = 0; frame < 40; ++frame) world.Step(1.0 / 60);
    return done;
  };
  ASSERT_EQ(play(), 60);  // fills the pool and the lists
  const uint64_t before = testsupport::gHeapAllocations.load();
  int done = play();
  const uint64_t allocations = testsupport::gHeapAllocations.load() - before;
  EXPECT_EQ(done, 60);
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(tw.liveCount(), 0u);
}

}  // namespace
}  // namespace engine
