// The packaging table: goods go from the ingredients counter into the open box one every
// TimeToSalePerItem seconds, a box closes after four and lands on the pickup pile, the next
// box follows, and the routine sleeps when the counter runs dry until a drop wakes it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/GlobalData.h"
#include "tests/game/selling/PackageFixture.h"

namespace package_test {
namespace {

// What a station did, frame by frame: when each good left the counter, when each box landed
// in the pile's stack, when each new open box appeared.
struct Timeline {
  // World times in seconds, one entry per item and in rising order; two items seen in one frame
  // get equal times.
  std::vector<double> goodsLeft, boxesOnPile, newBoxes;
};

// Compares the station's counts after each frame with those of the frame before, so an event is
// dated to the end of its frame. Whatever happened before the call is in the starting counts and
// is not recorded.
Timeline Watch(PackageStation& s, double seconds, const std::function<void()>& eachFrame = nullptr) {
  Timeline t;
  int counter = s.OnCounter(), pile = s.OnPile();
  engine::GameObject* box = s.box();
  for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame) {
    if (eachFrame)
      s.w.InFrame(eachFrame);
    else
      s.w.Step();
    const double now = s.w.world.time().time;
    for (; counter > s.OnCounter(); --counter) t.goodsLeft.push_back(now);
    // Takes over a rise as well, so goods added to the counter are not recorded but their later
    // leaving is.
    counter = s.OnCounter();
    for (; pile < s.OnPile(); ++pile) t.boxesOnPile.push_back(now);
    pile = s.OnPile();
    if (s.box() != box) {
      box = s.box();
      t.newBoxes.push_back(now);
    }
  }
  return t;
}

TEST(PackageTableTest, ThreeGoodsLeaveTheBoxThreeQuartersFullAndOneMoreFinishesIt) {
  PackageStation s;
  engine::GameObject* open = s.box();
  ASSERT_NE(open, nullptr) << "an open box from the start";
  EXPECT_EQ(open->transform()->parent(), s.spawn->transform());
  EXPECT_EQ(open->GetComponent<PickupItems>()->ItemType, Helper::ItemType::ItemPackage);
  EXPECT_TRUE(s.guide->activeSelf()) << "nothing to pack: the counter asks for goods";

  s.DropGoods(3);
  EXPECT_TRUE(s.table->isPackageProcessRoutine) << "the drop's end woke the table";
  EXPECT_TRUE(s.packer->GetBool("Work"));
  // At 3 seconds a good, three goods are packed within 12 seconds, with time left for the routine
  // to find the counter empty and stop.
  s.w.StepSeconds(12.0);
  EXPECT_EQ(s.OnCounter(), 0);
  EXPECT_EQ(s.box(), open) << "the same box, still open";
  EXPECT_EQ(s.SlotsShown(), 3);
  // The count outlives the sleep, so the single good dropped next becomes the fourth of this box.
  EXPECT_EQ(s.table->currentBoxCounter, 3);
  EXPECT_FALSE(s.boxSlots()->isComplete);
  EXPECT_EQ(s.OnPile(), 0);
  EXPECT_FALSE(s.table->isPackageProcessRoutine) << "asleep until goods come";
  EXPECT_FALSE(s.packer->GetBool("Work"));
  EXPECT_TRUE(s.guide->activeSelf());
  EXPECT_EQ(s.w.prefs.GetInt("CounterDataIngredients"), 0) << "the counter's store follows the goods that left";

  s.DropGoods(1);
  s.w.StepSeconds(5.0);
  EXPECT_EQ(s.OnPile(), 1);
  // Read through the pointer kept from the start, since the table's own box is a new one by now.
  const PackageItem* closed = open->GetComponent<PackageItem>();
  EXPECT_TRUE(closed->isComplete);
  for (const engine::Ref<engine::GameObject>& slot : closed->items) EXPECT_TRUE(slot->activeSelf());
  EXPECT_TRUE(open->GetComponent<engine::Animator>()->GetTrigger("CloseBox"));
  EXPECT_EQ(open->transform()->parent(), s.pileHolder->transform()) << "on the pile";
  ASSERT_NE(s.box(), open) << "a new box";
  EXPECT_EQ(s.SlotsShown(), 0);
  EXPECT_EQ(s.table->currentBoxCounter, 0);
  EXPECT_NEAR(s.pickup->stackData[0].distanceY, kBoxStep, 1e-5f) << "the pile rose by its box step";
  EXPECT_EQ(s.w.prefs.GetInt("DroneItemTutorialForPackageTable"), 1) << "the first box ever";
}

TEST(PackageTableTest, AGoodEveryStepAndTheFullBoxOnThePileASecondAndAHalfAfterItsFourthStarted) {
  struct Case {
    const char* label;
    float secondsPerGood;
  };
  for (const Case& c : {Case{"the starting time", 3.0f}, Case{"a bought level", 1.5f}}) {
    SCOPED_TRACE(c.label);
    PackageStation s({.savedGoods = 5});
    s.table->TimeToSalePerItem = c.secondsPerGood;
    // No good has left yet, so the watch sees all five go.
    ASSERT_EQ(s.OnCounter(), 5) << "restored after the table started";
    // The fifth good leaves four waits and one second after the first: 13 seconds at 3.0, 7 at
    // 1.5. The window of 15 or 9 seconds leaves two for the first good to start.
    const Timeline t = Watch(s, 4 * c.secondsPerGood + 3.0);
    ASSERT_GE(t.goodsLeft.size(), 5u) << "the table waited for the counter's restore";
    // Only the three gaps inside the first box are even; the fourth also spans the change of box.
    for (size_t i = 1; i < 4; ++i)
      EXPECT_NEAR(t.goodsLeft[i] - t.goodsLeft[i - 1], c.secondsPerGood, kFrame + 1e-9) << "good " << i;
    ASSERT_EQ(t.boxesOnPile.size(), 1u);
    // The closing time does not depend on the time per good. With 3.0 and the first good at 0, the
    // fourth leaves at 9, the box lands at 10.5 and the new one appears at 13. Both ends are
    // rounded to a frame, hence two frames of tolerance.
    EXPECT_NEAR(t.boxesOnPile[0] - t.goodsLeft[3], 1.5, 2 * kFrame);
    ASSERT_EQ(t.newBoxes.size(), 1u);
    EXPECT_NEAR(t.newBoxes[0] - t.goodsLeft[3], c.secondsPerGood + 1.0, 2 * kFrame) << "one more wait, then a second";
    EXPECT_NEAR(t.goodsLeft[4], t.newBoxes[0], 1e-9) << "the fifth good goes into the new box at once";
    // The closed box jumps onto the pile and rests there.
    s.w.StepSeconds(0.6);
    const engine::GameObject* onPile = s.pickup->stackData[0].items[0].Get();
    // The first box lies at height zero; the box step lifts only those that follow.
    player_test::ExpectNear(onPile->transform()->localPosition(), glm::vec3(0.0f), 1e-4f, "the bottom of the pile");
  }
}

TEST(PackageTableTest, RaisingTheWakeUpWhileItPacksChangesNothing) {
  // Each run builds its own station, so the two differ only in the wake-up raised every frame,
  // also after the goods have run out.
  const auto run = [](bool raise) {
    PackageStation s({.savedGoods = 6});
    const std::function<void()> wake = [] { GlobalEvents::InvokePackageTable(); };
    return Watch(s, 20.0, raise ? wake : nullptr);
  };
  const Timeline quiet = run(false);
  const Timeline woken = run(true);
  // Without this, two empty timelines would compare as equal.
  ASSERT_EQ(quiet.goodsLeft.size(), 6u);
  EXPECT_EQ(woken.goodsLeft, quiet.goodsLeft);
  EXPECT_EQ(woken.boxesOnPile, quiet.boxesOnPile);
  EXPECT_EQ(woken.newBoxes, quiet.newBoxes) << "one new box per full box";
}

// The next good starts before the one ahead has landed, so goods in flight must count towards the
// four.
TEST(PackageTableTest, ATimeShorterThanTheJumpStillFillsEachBoxWithFour) {
  PackageStation s({.savedGoods = 8});
  s.table->TimeToSalePerItem = 0.2f;
  const Timeline t = Watch(s, 8.0);
  EXPECT_EQ(s.OnCounter(), 0);
  ASSERT_EQ(t.boxesOnPile.size(), 2u);
  for (const engine::Ref<engine::GameObject>& box : s.pickup->stackData[0].items) {
    const PackageItem* slots = box->GetComponent<PackageItem>();
    EXPECT_TRUE(slots->isComplete);
    for (const engine::Ref<engine::GameObject>& slot : slots->items) EXPECT_TRUE(slot->activeSelf());
  }
  // The box open at the start is not counted as new: two full boxes bring two replacements, the
  // last of which stays empty.
  EXPECT_EQ(t.newBoxes.size(), 2u);
  EXPECT_EQ(s.SlotsShown(), 0) << "the third box is empty";
}

TEST(PackageTableTest, ABoxTemplateWithoutItsFourSlotsIsReportedAndTakesNoGoods) {
  // Made before the station, whose constructor already runs the first step and may log the report.
  engine::LogCapture log;
  PackageStation s({.savedGoods = 3, .boxSlots = 2});
  s.w.StepSeconds(10.0);
  EXPECT_TRUE(log.Contains("PackageTable on PackageTable: the ItemPackage template Box has 2 of its 4 slots set"));
  EXPECT_EQ(s.OnCounter(), 3) << "the goods wait on the counter";
  EXPECT_EQ(log.Count("slots set"), 1u) << "said once";
}

}  // namespace
}  // namespace package_test
