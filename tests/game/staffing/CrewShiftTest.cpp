// Ten minutes of a shop run by its two workers alone: nobody plays, customers keep coming
// and buying from both racks, and the workers keep both racks stocked from the two machines.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/game/staffing/WorkerShopFixture.h"

namespace worker_test {
namespace {

TEST(CrewShiftTest, TwoWorkersKeepTwoRacksStockedForTenMinutes) {
  CrewShop w(2024);
  CrewLayout layout;
  layout.shop = "Shop2";  // both machines are served: workers there choose at random
  layout.hired = 2;
  layout.customers = true;
  w.Load(layout);
  // The worker manager starts its hired workers one second apart.
  w.Hire(0);
  w.StepSeconds(1.0);
  w.Hire(1);

  constexpr int kMinutes = 10;
  constexpr int kFramesPerMinute = 60 * 60;
  int sold[2][kMinutes] = {};
  int delivered[2] = {0, 0};  // goods each worker put on a counter
  int emptyFrames[2] = {0, 0}, longestEmpty[2] = {0, 0};
  // The goods on each counter a frame ago: those gone since were sold (each is its own
  // object, so a good put on in the frame a sale takes one is not missed).
  std::vector<engine::ObjectId> last[2];
  int carried[2] = {0, 0};
  bool shared = false;
  for (int minute = 0; minute < kMinutes; ++minute) {
    for (int f = 0; f < kFramesPerMinute; ++f) {
      w.Step(1);
      for (size_t r = 0; r < 2; ++r) {
        const std::vector<engine::Ref<engine::GameObject>>& goods = w.CounterOf(r).stackData[0].items;
        for (const engine::ObjectId id : last[r])
          if (std::none_of(goods.begin(), goods.end(), [&](const auto& g) { return g.id() == id; }))
            sold[r][minute] += 1;
        last[r].clear();
        for (const auto& g : goods) last[r].push_back(g.id());
        const int now = static_cast<int>(goods.size());
        // After the first minute (the racks start empty) a rack may run dry for a while, but
        // never for long.
        emptyFrames[r] = now == 0 ? emptyFrames[r] + 1 : 0;
        if (minute > 0) longestEmpty[r] = std::max(longestEmpty[r], emptyFrames[r]);
      }
      for (int k = 0; k < 2; ++k) {
        const Worker& worker = *w.workers[k];
        if (worker.Data.count < carried[k] && worker.CurrentTarget.Get() &&
            Flat(CrewShop::Where(worker), worker.CurrentTarget->transform()->position()) < 2.5f)
          delivered[k] += carried[k] - worker.Data.count;
        carried[k] = worker.Data.count;
      }
      const Worker& a = *w.workers[0];
      const Worker& b = *w.workers[1];
      shared |= a.isWorking && b.isWorking && a.CurrentTarget.Get() == b.CurrentTarget.Get();
    }
  }

  EXPECT_FALSE(shared) << "two workers held one counter";
  for (size_t r = 0; r < 2; ++r) {
    SCOPED_TRACE("rack " + std::to_string(r));
    for (int minute = 0; minute < kMinutes; ++minute)
      EXPECT_GT(sold[r][minute], 0) << "minute " << minute << ": the customers kept buying";
    EXPECT_LT(longestEmpty[r], 10 * 60) << "never empty for 10 s after the first minute";
  }
  int total = 0;
  for (size_t r = 0; r < 2; ++r)
    for (int minute = 0; minute < kMinutes; ++minute) total += sold[r][minute];
  for (int k = 0; k < 2; ++k) EXPECT_GT(delivered[k], total / 4) << "worker " << k << " did its share";
  // Everything sold was brought by the workers: nobody else stocks the racks.
  EXPECT_EQ(delivered[0] + delivered[1], total + w.CounterOf(0).ItemCount() + w.CounterOf(1).ItemCount());
  RecordProperty("sold", total);
  RecordProperty("longestEmptySeconds0", longestEmpty[0] / 60);
  RecordProperty("longestEmptySeconds1", longestEmpty[1] / 60);
}

}  // namespace
}  // namespace worker_test
