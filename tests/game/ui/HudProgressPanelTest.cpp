// The game screen's progress bar (start, the tutorial's calls, the back key) and the panel
// swaps behind the logo animation, on the shipped HUD.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "game/core/GlobalData.h"
#include "tests/game/ui/HudFixture.h"

namespace {

using hud_test::HudWorld;
using hud_test::kFrame;

constexpr const char* kBar = "HUD/Game/ProgressBar";

float Fill(HudWorld& w) { return w.ui->ProgressBarFiller->fillAmount; }

// Frames until the fill reaches `point` (at most `limit`); -1 when it never does.
int FramesUntilFilled(HudWorld& w, float point, int limit) {
  for (int i = 1; i <= limit; ++i) {
    w.Step(1);
    if (Fill(w) == point) return i;
  }
  return -1;
}

TEST(HudProgress, StartShowsTheStoredFillOverOneSecondThenHidesTheBarFiveSecondsLater) {
  HudWorld w;
  w.prefs.SetFloat("progressFiller", 0.4f);
  w.Load();
  EXPECT_TRUE(w.Active(kBar));  // authored hidden; the start shows it
  w.StepSeconds(0.5);
  EXPECT_GT(Fill(w), 0.05f);  // on its way, not jumped
  EXPECT_LT(Fill(w), 0.35f);
  const int frames = FramesUntilFilled(w, 0.4f, 120);
  ASSERT_GT(frames, 0);
  EXPECT_NEAR(0.5 + frames * kFrame, 1.0, 3 * kFrame);  // the whole fill takes 1 s
  w.StepSeconds(5.0 - 2 * kFrame);
  EXPECT_TRUE(w.Active(kBar));
  w.Step(4);
  EXPECT_FALSE(w.Active(kBar));
  EXPECT_FLOAT_EQ(Fill(w), 0.4f);  // hiding keeps the fill
}

TEST(HudProgress, ALaterFillKeepsTheBarUpFiveSecondsAfterItAndTheHideRunsOnRealTime) {
  HudWorld w;
  w.Load();
  w.StepSeconds(7.0);
  ASSERT_FALSE(w.Active(kBar));

  w.ui->UpdateProgress(0.25f);
  EXPECT_TRUE(w.Active(kBar));
  EXPECT_FLOAT_EQ(w.prefs.GetFloat("progressFiller"), 0.25f) << "the fill shown is the fill stored";
  w.StepSeconds(1.0 + 2 * kFrame);
  EXPECT_FLOAT_EQ(Fill(w), 0.25f);
  w.StepSeconds(3.0);
  w.ui->UpdateProgress(0.5f);  // 4 s after the first fill ended
  EXPECT_FLOAT_EQ(w.prefs.GetFloat("progressFiller"), 0.5f);
  w.StepSeconds(2.0);  // the first fill's 5 s are over: the bar stays for the second
  EXPECT_TRUE(w.Active(kBar));
  EXPECT_FLOAT_EQ(Fill(w), 0.5f);
  w.world.SetTimeScale(0.0f);  // a paused game still takes the bar away on time
  w.StepSeconds(4.0 - 2 * kFrame);
  EXPECT_TRUE(w.Active(kBar));
  w.Step(4);
  EXPECT_FALSE(w.Active(kBar));
}

TEST(HudProgress, EachBackKeyRaisesTheStoredFractionByATenthAndShowsTheBar) {
  HudWorld w;
  w.Load();
  for (int press = 1; press <= 3; ++press) {
    w.StepSeconds(7.0);
    ASSERT_FALSE(w.Active(kBar)) << press;
    w.game.input->QueueKey(engine::Key::Escape, true);
    w.Step(1);
    w.game.input->QueueKey(engine::Key::Escape, false);
    w.Step(1);
    EXPECT_TRUE(w.Active(kBar)) << press;
    EXPECT_NEAR(w.prefs.GetFloat("progressFiller"), 0.1f * press, 1e-5f) << press;
    w.StepSeconds(1.1);
    EXPECT_NEAR(Fill(w), 0.1f * press, 1e-5f) << press;
  }
}

TEST(HudProgress, AManagerRemovedMidFillLeavesTheBarAsItIs) {
  HudWorld w;
  w.prefs.SetFloat("progressFiller", 0.6f);
  w.Load();
  w.StepSeconds(0.5);
  w.world.Destroy(w.ui);  // the component alone: the filler it was animating stays
  w.StepSeconds(7.0);
  EXPECT_TRUE(w.Active(kBar));  // nobody is left to hide it
  EXPECT_FLOAT_EQ(w.Object("HUD/Game/ProgressBar/ProgressBarFiller").GetComponent<engine::ui::Image>()->fillAmount,
                  0.6f);
}

TEST(HudPanels, OpeningSwapsTheCanvasForThePanelHalfASecondLaterAndClosingBringsItBackAfterOneAndAHalf) {
  HudWorld w;
  w.Load();
  engine::Animator* logo = w.ui->LogoPanel.Get();
  ASSERT_NE(logo, nullptr);
  w.world.SetTimeScale(0.0f);  // the swaps are on real time
  constexpr const char* kCanvas = "HUD/Game";
  constexpr const char* kPanel = "HUD/SettingsPanel";

  w.Press("HUD/Game/SettingsButton");
  EXPECT_TRUE(logo->ConsumeTrigger("Animate"));
  w.StepSeconds(0.5 - 2 * kFrame);
  EXPECT_TRUE(w.Active(kCanvas));
  EXPECT_FALSE(w.Active(kPanel));
  w.Step(4);
  EXPECT_FALSE(w.Active(kCanvas));
  EXPECT_TRUE(w.Active(kPanel));

  w.Press("HUD/SettingsPanel/CloseButton");
  EXPECT_TRUE(logo->ConsumeTrigger("Animate"));
  w.StepSeconds(0.5 - 2 * kFrame);
  EXPECT_TRUE(w.Active(kPanel));
  w.Step(4);
  EXPECT_FALSE(w.Active(kPanel));
  EXPECT_FALSE(w.Active(kCanvas));  // the canvas only comes back at 1.5 s
  w.StepSeconds(1.0 - 4 * kFrame);
  EXPECT_FALSE(w.Active(kCanvas));
  w.Step(4);
  EXPECT_TRUE(w.Active(kCanvas));
}

}  // namespace
