// What hires and worker upgrades report to analytics: the count hired before the purchase or
// the level reached, and the manager's number, letter for letter, to both services.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/game/services/AnalyticsWorld.h"
#include "tests/game/staffing/StaffingFixture.h"

namespace staffing_test {
namespace {

// Builds the three entries one purchase is expected to send, in the order they are compared: for
// "Speed_1_Shop0", the event with its value as a JSON parameter, the event with the value joined
// to its name, then the Complete entry. The comparison is exact, so spelling and spacing count.
std::vector<std::string> Both(const std::string& value) {
  return {R"(Quenlio_Buy_Worker_ {"Quenlo_Buy_Worker":")" + value + R"("})", "Quenlio_Buy_Worker_" + value,
          R"(Complete ["Quenlio",")" + value + R"("])"};
}

TEST(WorkerAnalytics, EachPurchaseReportsItsCountOrLevelAndItsShop) {
  struct Case {
    const char* label;
    std::function<void(StaffingWorld&)> buy;
    // Expected entries in sending order; an empty list means the purchase must send nothing.
    std::vector<std::string> sent;
  } cases[] = {
      {"the first hire, free", [](StaffingWorld& w) { w.manager(0).HireWorker(); }, Both("Hire_Worker_0_Shop0")},
      {"a second hire in the other office",
       [](StaffingWorld& w) {
         // Two hires are needed to see the count move: the value holds the count before the
         // purchase, so the first sends 0 and the second 1.
         w.manager(1).HireWorker();
         w.manager(1).HireWorker();
       },
       [] {
         auto a = Both("Hire_Worker_0_Shop1"), b = Both("Hire_Worker_1_Shop1");
         a.insert(a.end(), b.begin(), b.end());
         return a;
       }()},
      {"a rewarded hire", [](StaffingWorld& w) { w.manager(0).HireWorkerRewarded(); },
       Both("Hire_Worker_Rewarded0_Shop0")},
      {"paid speed", [](StaffingWorld& w) { w.manager(0).UpdateWorkerMovementSpeed(); }, Both("Speed_1_Shop0")},
      {"rewarded speed", [](StaffingWorld& w) { w.manager(1).UpdateWorkerMovementSpeedRewarded(); },
       Both("Speed_Rewarded1_Shop1")},
      {"paid capacity", [](StaffingWorld& w) { w.manager(0).UpdateWorkerCapacity(); }, Both("Capacity_1_Shop0")},
      {"rewarded capacity reads as paid", [](StaffingWorld& w) { w.manager(0).UpdateWorkerCapacityRewarded(); },
       Both("Capacity_1_Shop0")},
      {"refused for want of cash",
       [](StaffingWorld& w) {
         // Overrides the 100000 the loop hands out before each purchase.
         w.SetCash(0);
         w.manager(0).UpdateWorkerMovementSpeed();
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case gets its own file and world, so no counts, levels or entries carry over.
    analyticstest::TempDir dir;
    const std::string file = dir.File("analytics.jsonl");
    StaffingWorld w(nullptr, file);
    w.Load();
    analyticstest::Connect(w.world(), *engine::AnalyticsServices::Of(&w.world()));
    w.SetCash(100000);
    // Counted after loading and connecting, so entries already sent by then are cut off below and
    // only the purchase's own remain.
    const size_t before = analyticstest::Sent(file).size();
    c.buy(w);
    std::vector<std::string> sent = analyticstest::Sent(file);
    sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(sent, c.sent);
  }
}

}  // namespace
}  // namespace staffing_test
