// Paying into an Area: the step follows the remaining price, one step a frame while the player
// stands in the zone and does not steer, the last step is not trimmed, a short balance lowers
// the step for the rest of the run, and an empty balance is refused without paying.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "engine/input/Input.h"
#include "engine/ui/WorldText.h"
#include "game/zones/Area.h"
#include "tests/game/zones/ZonesFixture.h"

namespace zones_test {
namespace {

std::string AreaZone(const char* name, int price, const std::string& extra = "") {
  return Zone(name, 0.0f, "Area", R"("Type": "HR", "Price": )" + std::to_string(price) + ", " + Parts(name) + extra);
}

struct StepCase {
  const char* label;
  int price;
  int storedRemaining;  // 0: never visited
  int step;
  float barAtStart;  // filler's y scale once the bar has moved
};

const StepCase kStepCases[] = {
    {"2499 pays 5", 2499, 0, 5, 0.0f},
    {"2500 pays 50", 2500, 0, 50, 0.0f},
    {"4000 pays 50", 4000, 0, 50, 0.0f},
    {"4001 pays 100", 4001, 0, 100, 0.0f},
    {"2400 left of 3000 pays 5, bar 20 % full", 3000, 2400, 5, 0.2f},
};

TEST(AreaPayIn, StepFollowsTheRemainingPriceOneStepPerFrame) {
  for (const StepCase& c : kStepCases) {
    SCOPED_TRACE(c.label);
    const int cash = 100000;
    ZoneWorld w(AreaZone("Zone", c.price), cash,
                {{"AreaPriceZone", c.storedRemaining}, {"AreaFirstVistZone", c.storedRemaining > 0 ? 1 : 0}});
    auto* area = w.Get<Area>("Zone");
    const int remaining = c.storedRemaining > 0 ? c.storedRemaining : c.price;
    EXPECT_EQ(area->Price, remaining);
    EXPECT_EQ(area->DeductCashAmount, c.step);
    EXPECT_EQ(w.Get<engine::ui::WorldText>("Zone/Label")->text, std::to_string(remaining));
    w.StepSeconds(0.2);
    EXPECT_NEAR(w.Find("Zone/Bar/Filler")->transform()->localScale().y, c.barAtStart, 1e-4f);

    w.Enter("Zone");
    const std::vector<int> steps = w.PayUntilIdle();
    // Every frame that paid paid one step; there is no frame in between without one.
    ASSERT_FALSE(steps.empty());
    EXPECT_TRUE(std::all_of(steps.begin(), steps.end(), [&](int s) { return s == c.step; }));
    const int expectedSteps = (remaining + c.step - 1) / c.step;
    EXPECT_EQ(static_cast<int>(steps.size()), expectedSteps);
    // Not trimmed: the whole last step is paid even when less was left.
    EXPECT_EQ(cash - w.cash(), expectedSteps * c.step);
    EXPECT_TRUE(area->IsUnLocked);
    EXPECT_EQ(w.prefs().GetInt("AreaZone"), 1);
  }
}

TEST(AreaPayIn, NothingIsPaidWhileTheScreenIsTouched) {
  ZoneWorld w(AreaZone("Zone", 1000), 5000);
  w.Enter("Zone");
  w.Step(3);
  const int paying = w.cash();
  EXPECT_LT(paying, 5000);

  engine::Input* input = w.game().input;
  input->QueueTouchDown(1, 200.0f, 600.0f);
  w.Step();  // the touch is latched at the start of this frame
  const int touched = w.cash();
  w.Step(20);
  EXPECT_EQ(w.cash(), touched) << "steering pays nothing";
  EXPECT_TRUE(w.Get<Area>("Zone")->IsInvoking(Area::kStepName)) << "the step keeps coming while the player stays";

  input->QueueTouchUp(1);
  w.Step(4);
  EXPECT_EQ(touched - w.cash(), 4 * 5) << "released, one step a frame again";
}

TEST(AreaPayIn, AShortBalanceLowersTheStepUntilTheNextLaunch) {
  ZoneWorld w(AreaZone("Zone", 3000), 30);
  auto* area = w.Get<Area>("Zone");
  ASSERT_EQ(area->DeductCashAmount, 50);
  w.Enter("Zone");
  const std::vector<int> steps = w.PayUntilIdle();
  EXPECT_EQ(steps, std::vector<int>{30}) << "one step of what the balance held";
  EXPECT_EQ(w.cash(), 0);
  EXPECT_EQ(area->CashReduct, 30);
  EXPECT_EQ(w.Get<engine::ui::WorldText>("Zone/Label")->text, "2970");

  // Refused with nothing left: the label stays and nothing is drawn.
  w.Step(10);
  EXPECT_EQ(w.cash(), 0);
  EXPECT_EQ(w.Get<engine::ui::WorldText>("Zone/Label")->text, "2970");

  w.SetCash(1000);
  w.Step(3);
  EXPECT_EQ(1000 - w.cash(), 3 * 30) << "the step stays at 30 for the rest of the run";

  w.Leave();
  w.Restart();
  EXPECT_EQ(w.Get<Area>("Zone")->DeductCashAmount, 50) << "a new launch computes the step again";
}

TEST(AreaPayIn, LeavingStopsThePayInAndReturningResumesFromWhatWasPaid) {
  ZoneWorld w(AreaZone("Zone", 1000), 5000);
  auto* area = w.Get<Area>("Zone");
  w.Enter("Zone");
  w.Step(10);
  w.Leave();
  const int paid = 5000 - w.cash();
  EXPECT_GT(paid, 0);
  EXPECT_FALSE(area->IsInvoking(Area::kStepName));
  ASSERT_NE(w.sounds().Last("CashInvest"), nullptr);
  EXPECT_EQ(w.sounds().Last("CashInvest")->end, engine::VoiceEnd::Stopped) << "the pay-in sound stops on leaving";
  w.Step(20);
  EXPECT_EQ(5000 - w.cash(), paid);
  EXPECT_EQ(w.Get<engine::ui::WorldText>("Zone/Label")->text, std::to_string(1000 - paid));

  w.Enter("Zone");
  const std::vector<int> steps = w.PayUntilIdle();
  EXPECT_EQ(std::accumulate(steps.begin(), steps.end(), 0), 1000 - paid);
  EXPECT_TRUE(area->IsUnLocked);
}

TEST(AreaPayIn, OnlyThePlayerPaysIn) {
  ZoneWorld w(AreaZone("Zone", 1000) + R"(,
    {"name": "Customer", "tag": "Customer", "position": [0, 0, 0],
     "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "Collider", "shape": "Circle", "radius": 0.4}]})",
              5000);
  w.Step(20);
  EXPECT_EQ(w.cash(), 5000);
  EXPECT_FALSE(w.Get<Area>("Zone")->IsInvoking(Area::kStepName));
}

}  // namespace
}  // namespace zones_test
