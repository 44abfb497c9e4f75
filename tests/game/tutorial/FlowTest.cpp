// The step flow: advancing and presenting, skip steps, two advances inside one delay, a
// restarted game, the end of the list, stopping without advancing, the progress counter and
// the camera swing that takes the joystick away for 3 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/ui/UIManager.h"
#include "tests/game/tutorial/TutorialFixture.h"

namespace tutorial_test {
namespace {

// Drives the step flow by calling GameFlowManager directly and stepping time, then reads the
// result from step objects, label, arrow, joystick, camera and stored values. An advance takes
// effect in two stages: the number is raised and stored and the label and arrow are cleared at
// once, and the step is presented only after its delay. A start with a stored step has a wait of
// its own, 5 s, so several tests step 5.1 s before they act. Each FlowGame takes the stored step,
// and where needed the stored fill, that its run begins with.
TEST(FlowTest, AnAdvancePresentsTheNextStepAfterItsDelayAndASkipStepMovesStraightOn) {
  std::vector<StepSetting> steps = PlainSteps(4);
  steps[1] = {.delay = 1.0f, .skip = true};
  steps[2] = {.delay = 2.0f};
  FlowGame g;
  ASSERT_TRUE(g.Load(steps)) << g.error;
  EXPECT_TRUE(g.step(0)->activeSelf()) << "reached at start";
  EXPECT_FALSE(g.step(1)->activeSelf());

  // Everything checked before the next time step is the immediate half of the advance: number,
  // stored value, empty label, hidden arrow. Only the object of step 1 waits for the 1 s delay.
  g.flow->MakeGameFlow();
  EXPECT_EQ(g.flow->CurrentFlowStep, 1);
  EXPECT_EQ(g.stored(), 1);
  EXPECT_EQ(g.dialog(), "");
  EXPECT_FALSE(g.arrow()->activeSelf());
  g.StepSeconds(0.9);
  EXPECT_FALSE(g.step(1)->activeSelf()) << "not before its delay";

  g.StepSeconds(0.2);  // the skip step is presented and passes the flow on at once
  EXPECT_TRUE(g.step(1)->activeSelf());
  EXPECT_EQ(g.flow->CurrentFlowStep, 2);
  EXPECT_EQ(g.stored(), 2);
  EXPECT_EQ(g.dialog(), "") << "a skip step leaves no text behind";
  EXPECT_FALSE(g.arrow()->activeSelf());
  EXPECT_TRUE(g.joystickPanel()->activeSelf());

  // Step 2's 2 s count from the moment step 1 was presented, not from the call above. At 0.9 + 0.2
  // + 1.9 = 3.0 s after the call it is still hidden, and at 3.2 s it is up. The first check lies
  // close to the limit, so the 1.9 s leave little room to grow.
  g.StepSeconds(1.9);
  EXPECT_FALSE(g.step(2)->activeSelf()) << "the next step waits for its own delay";
  g.StepSeconds(0.2);
  EXPECT_TRUE(g.step(2)->activeSelf());
  EXPECT_EQ(g.dialog(), StepText(2));
  EXPECT_TRUE(g.arrow()->activeSelf());
  EXPECT_EQ(g.arrowController()->target3D.Get(), g.step(2)->transform());
  EXPECT_EQ(g.flow->CurrentFlowStep, 2) << "a plain step stays";
}

// Step 1 is shown first so that there is a text and an arrow to take away; without it the label
// and arrow could be empty from the start and the checks would prove nothing.
TEST(FlowTest, AStepWithoutMessageOrArrowEmptiesTheLabelAndHidesTheArrow) {
  std::vector<StepSetting> steps = PlainSteps(3);
  steps[2] = {.arrow = false, .message = false};
  FlowGame g(1);
  ASSERT_TRUE(g.Load(steps)) << g.error;
  g.StepSeconds(5.1);  // step 1 presented at start: text and arrow
  ASSERT_EQ(g.dialog(), StepText(1));
  ASSERT_TRUE(g.arrow()->activeSelf());
  g.flow->MakeGameFlow();
  g.Step(2);
  EXPECT_TRUE(g.step(2)->activeSelf());
  EXPECT_EQ(g.dialog(), "");
  EXPECT_FALSE(g.arrow()->activeSelf());
}

// Presenting step 2, the last of three, passes the flow on to 3, which equals the list length and
// has no object. That value means the list is finished, and it is stored like any other.
TEST(FlowTest, ASkipStepAtTheEndOfTheListStopsAtTheListLength) {
  std::vector<StepSetting> steps = PlainSteps(3);
  steps[2].skip = true;
  FlowGame g(1);
  ASSERT_TRUE(g.Load(steps)) << g.error;
  g.flow->MakeGameFlow();
  g.Step(3);
  EXPECT_TRUE(g.step(2)->activeSelf());
  EXPECT_EQ(g.flow->CurrentFlowStep, 3);
  EXPECT_EQ(g.stored(), 3);
  // Outlasts the 5 s wait of the start as well, so a presentation still pending from there would
  // show itself too.
  g.StepSeconds(6.0);
  EXPECT_EQ(g.dialog(), "") << "nothing past the list is presented";
}

// A delayed presentation takes the step number when it fires, not when it was requested. If it
// kept the number from the request, the first one would show step 1 at 2 s until the second
// replaced it.
TEST(FlowTest, TwoAdvancesInsideOneDelayMoveByTwoAndTheStepPassedOverIsNeverPresented) {
  std::vector<StepSetting> steps = PlainSteps(4, 2.0f);
  FlowGame g;
  ASSERT_TRUE(g.Load(steps)) << g.error;
  g.flow->MakeGameFlow();
  g.StepSeconds(0.5);
  g.flow->MakeGameFlow();
  EXPECT_EQ(g.flow->CurrentFlowStep, 2);
  EXPECT_EQ(g.stored(), 2);
  // Both delayed presentations fire (at 2 s and 2.5 s) and both show step 2.
  bool sawStepOne = false;
  // Looks at the label after every frame, because a wrongly shown step 1 could stand only between
  // 2 s and 2.5 s, and the end state would not reveal it.
  for (int frame = 0; frame < 4 * 60; ++frame) {
    g.Step(1);
    sawStepOne = sawStepOne || g.dialog() == StepText(1);
  }
  EXPECT_FALSE(sawStepOne);
  EXPECT_EQ(g.dialog(), StepText(2));
  EXPECT_FALSE(g.step(1)->activeSelf()) << "the passed-over object stays hidden in this run";
  EXPECT_TRUE(g.step(2)->activeSelf());
  EXPECT_EQ(g.arrowController()->target3D.Get(), g.step(2)->transform());

  // The next start reveals every object up to the stored step, the passed-over one too.
  FlowGame again(g.stored());
  ASSERT_TRUE(again.Load(steps)) << again.error;
  for (int i = 0; i <= 2; ++i) EXPECT_TRUE(again.step(i)->activeSelf()) << i;
  EXPECT_FALSE(again.step(3)->activeSelf());
}

TEST(FlowTest, ARestartRevealsReachedObjectsAndPresentsTheStoredStepFiveSecondsLater) {
  struct Case {
    int stored;
    bool offersEnabled;  // the rewarded offers start only above step 10
  };
  // The two stored steps lie on either side of 10, and both are inside the list of 15.
  for (const Case c : {Case{7, false}, Case{12, true}}) {
    SCOPED_TRACE(c.stored);
    FlowGame g(c.stored);
    ASSERT_TRUE(g.Load(PlainSteps(15))) << g.error;
    EXPECT_EQ(g.flow->CurrentFlowStep, c.stored);
    // For a stored step of 7, objects 0 to 7 are active and 8 to 14 are hidden.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(g.step(i)->activeSelf(), i <= c.stored) << "object " << i;
    // 4.8 s and then 0.3 s more straddle the 5 s wait. The offers are off before it even for step
    // 12, so they start with the presentation and not with the load.
    g.StepSeconds(4.8);
    EXPECT_EQ(g.dialog(), "");
    EXPECT_FALSE(g.arrow()->activeSelf());
    EXPECT_FALSE(g.offers()->enabled());
    g.StepSeconds(0.3);
    EXPECT_EQ(g.dialog(), StepText(c.stored));
    EXPECT_TRUE(g.arrow()->activeSelf());
    EXPECT_EQ(g.arrowController()->target3D.Get(), g.step(c.stored)->transform());
    EXPECT_EQ(g.offers()->enabled(), c.offersEnabled);
  }
}

// Step 11 has a 3 s delay and no time is stepped after the call, so the offers can only have been
// enabled by the advance itself and not by the presentation.
TEST(FlowTest, AdvancingAboveStepTenEnablesTheOffersAtOnce) {
  FlowGame g(10);
  ASSERT_TRUE(g.Load(PlainSteps(13, 3.0f))) << g.error;
  g.StepSeconds(5.1);
  EXPECT_FALSE(g.offers()->enabled()) << "step 10 is not above 10";
  g.flow->MakeGameFlow();
  EXPECT_TRUE(g.offers()->enabled());
}

TEST(FlowTest, TheStepNumberStopsAtTheListLength) {
  FlowGame g(2);
  ASSERT_TRUE(g.Load(PlainSteps(3))) << g.error;
  g.StepSeconds(5.1);
  ASSERT_EQ(g.dialog(), StepText(2));
  // From 2, the first call reaches 3 and the other two leave it there, because the list has three
  // entries.
  for (int i = 0; i < 3; ++i) g.flow->MakeGameFlow();
  EXPECT_EQ(g.flow->CurrentFlowStep, 3);
  EXPECT_EQ(g.stored(), 3);
  EXPECT_EQ(g.dialog(), "") << "every trigger still empties the label";
  EXPECT_FALSE(g.arrow()->activeSelf());
  g.StepSeconds(1.0);
  EXPECT_EQ(g.dialog(), "") << "and presents nothing";
  g.flow->StartProcessAt(7);  // outside the list
  EXPECT_EQ(g.dialog(), "");
}

// Memory is set to 4 while 3 is stored, so the stored 4 can only have been written by
// StopGameFlow. An advance would have given 5.
TEST(FlowTest, StopGameFlowStoresTheStepWithoutAdvancing) {
  FlowGame g(3);
  ASSERT_TRUE(g.Load(PlainSteps(8))) << g.error;
  g.StepSeconds(5.1);
  ASSERT_EQ(g.dialog(), StepText(3));
  g.flow->CurrentFlowStep = 4;  // advanced in memory, not yet stored
  g.flow->StopGameFlow();
  EXPECT_EQ(g.flow->CurrentFlowStep, 4);
  EXPECT_EQ(g.stored(), 4);
  EXPECT_EQ(g.dialog(), "");
  EXPECT_FALSE(g.arrow()->activeSelf());
  g.StepSeconds(6.0);
  EXPECT_FALSE(g.step(4)->activeSelf()) << "nothing is presented";
}

// The stored value is the bar's fill: each fill is stored as it is shown, and the next launch
// goes on from there (10 % of 100 steps is 10 steps, so two purchases of 2 make 14 %).
TEST(FlowTest, TheProgressBarGoesOnFromTheStoredFillAtEveryLaunch) {
  float stored = 0.1f;
  for (int launch = 0; launch < 3; ++launch) {
    SCOPED_TRACE(launch);
    FlowGame g(0, stored);
    ASSERT_TRUE(g.Load(PlainSteps(3))) << g.error;
    // The count of steps is rebuilt from the stored fill and a total of 100: 0.1 gives 10, 0.14
    // gives 14.
    EXPECT_NEAR(g.flow->CurrentProgressSteps, stored * 100.0f, 1e-3f);
    g.StepSeconds(1.5);  // the interface's own start-up fill settles
    auto* fill = g.object("UI/Bar/Fill")->GetComponent<engine::ui::Image>();
    EXPECT_NEAR(fill->fillAmount, stored, 1e-5f) << "the bar starts where it was";
    g.flow->UpgradeProgressBar(2);
    g.flow->UpgradeProgressBar(2);
    const float expected = stored + 4.0f / 100.0f;
    EXPECT_NEAR(g.flow->CurrentProgressSteps, expected * 100.0f, 1e-3f);
    EXPECT_NEAR(g.prefs.GetFloat("progressFiller"), expected, 1e-5f) << "stored as soon as it changes";
    // The number and the stored value change at once, but the picture moves to its new fill over
    // time, so it is read only after this wait.
    g.StepSeconds(1.2);
    EXPECT_NEAR(fill->fillAmount, expected, 1e-4f);
    EXPECT_TRUE(g.object("UI/Bar")->activeSelf());
    // The next launch gets the value that was really stored, not the expected one. Three launches
    // of 0.04 each take 0.1 to 0.22.
    stored = g.prefs.GetFloat("progressFiller");
  }
  EXPECT_NEAR(stored, 0.22f, 1e-4f);
}

TEST(FlowTest, ACameraFocusSwingsTheRigForThreeSecondsWithoutFollowOrJoystick) {
  std::vector<StepSetting> steps = PlainSteps(3);
  steps[1] = {.focus = true};
  FlowGame g;
  ASSERT_TRUE(g.Load(steps)) << g.error;
  g.input->SetStick(0.8f, 0.0f);  // the player is steering when the step comes
  g.Step(2);
  // Shows that the stick does steer before the swing; otherwise the zero direction later on would
  // prove nothing.
  ASSERT_NE(g.joystick()->Direction(), glm::vec2(0.0f));
  const glm::vec3 start = g.rig()->transform()->position();

  g.flow->MakeGameFlow();
  g.Step(2);  // presented on the next update
  EXPECT_FALSE(g.follow()->enabled());
  EXPECT_FALSE(g.joystickPanel()->activeSelf());
  EXPECT_EQ(g.joystick()->Direction(), glm::vec2(0.0f));
  EXPECT_EQ(engine::Joystick::Current(g.world), nullptr) << "nothing steers during the swing";

  // About halfway through the 3 s. The x value must lie strictly between start and end, which
  // rules out a camera that jumps.
  g.StepSeconds(1.5);
  const glm::vec3 half = g.rig()->transform()->position();
  EXPECT_GT(half.x, start.x);
  EXPECT_LT(half.x, kFocusX - kOffsetX);
  EXPECT_FALSE(g.follow()->enabled());
  EXPECT_FALSE(g.joystickPanel()->activeSelf());

  // Together 3.05 s, just past the end of the swing. The rig stops at the focus point minus the
  // offset in x and z.
  g.StepSeconds(1.55);
  const glm::vec3 end = g.rig()->transform()->position();
  EXPECT_NEAR(end.x, kFocusX - kOffsetX, 1e-3f);
  EXPECT_NEAR(end.z, kFocusZ - kOffsetZ, 1e-3f);
  EXPECT_FLOAT_EQ(end.y, start.y) << "the height is left alone";
  EXPECT_TRUE(g.follow()->enabled());
  EXPECT_TRUE(g.joystickPanel()->activeSelf());
  EXPECT_EQ(g.joystick()->Direction(), glm::vec2(0.0f)) << "a stick held through the swing reads zero until let go";
}

}  // namespace
}  // namespace tutorial_test

namespace tutorial_test {
namespace {

TEST(FlowTest, BadStepSettingsAreReportedWithTheStepAndTheFlowKeepsGoing) {
  // Must exist before the scene is loaded, because the settings are checked and reported during
  // the load.
  engine::LogCapture log;
  std::vector<StepSetting> steps = PlainSteps(3);
  steps[1].delay = -1.0f;
  steps[2] = {.focus = true, .focusObject = "null"};
  FlowGame g;
  // The last argument sets the progress total to 0. The load still succeeds, since bad settings
  // are only reported.
  ASSERT_TRUE(g.LoadText(FlowScene(steps, {}, 0.0f).c_str(), "Tutorial")) << g.error;
  EXPECT_TRUE(log.Contains("GameFlowManager on Tutorial: TotalProgressSteps must be above 0"));
  EXPECT_TRUE(log.Contains("GameFlowManager on Tutorial: Steps[1]: TimeDelayToStart is negative"));
  EXPECT_TRUE(log.Contains("GameFlowManager on Tutorial: Steps[2]: isCameraFocus is set but ObjectForFocus is empty"));

  GameFlowManager* flow = GameFlowManager::Instance.get();
  // With a total of 0 there is no meaningful fraction for the bar, yet the count itself still
  // rises from 0 to 2.
  flow->UpgradeProgressBar(2);
  EXPECT_FLOAT_EQ(flow->CurrentProgressSteps, 2.0f);
  flow->MakeGameFlow();
  g.Step(2);  // a negative delay presents at once
  EXPECT_EQ(g.world.FindAny("UI/Dialog")->GetComponent<engine::ui::Text>()->text, StepText(1));
  flow->MakeGameFlow();
  g.Step(2);
  EXPECT_EQ(g.world.FindAny("UI/Dialog")->GetComponent<engine::ui::Text>()->text, StepText(2));
  EXPECT_TRUE(g.world.FindAny("CameraRig")->GetComponent<CameraFollow>()->enabled()) << "no swing, no lost camera";
  EXPECT_TRUE(g.world.FindAny("UI/JoystickPanel")->activeSelf()) << "and the joystick stays";
}

}  // namespace
}  // namespace tutorial_test
