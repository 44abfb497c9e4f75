// The HR office zone: the stand-still opening of the staff panel and the routing of the
// panel's buttons to the office the player stands in.
#include <gtest/gtest.h>

#include <string>

#include "engine/nav/NavMeshAgent.h"
#include "game/core/GlobalEvents.h"
#include "game/player/CameraFollow.h"
#include "tests/game/staffing/StaffingFixture.h"

using staffing_test::kHireButton;
using staffing_test::kHireRewarded;
using staffing_test::StaffingWorld;

namespace {

bool PanelOpen(StaffingWorld& w) { return w.Shown(staffing_test::kPanel); }

bool CloseUp(StaffingWorld& w) { return w.world().FindAny("CameraRig")->GetComponent<CameraFollow>()->zoomInCharge(); }

// Standing still for 1.2 s opens the panel with the camera's close-up and without the
// joystick, once per entry: staying on after closing it does not open it again, walking out
// and in does.
TEST(HROffice, StandingStillOpensThePanelOncePerEntry) {
  StaffingWorld w;
  w.Load();
  w.Enter(0);
  w.StepSeconds(1.0);
  EXPECT_FALSE(PanelOpen(w));
  EXPECT_TRUE(w.Shown("Office0/Ring")) << "the countdown ring shows while the player waits";
  EXPECT_FALSE(w.office(0).playerAtOffice);
  w.StepSeconds(0.3);
  EXPECT_TRUE(PanelOpen(w));
  EXPECT_TRUE(w.office(0).playerAtOffice);
  EXPECT_FALSE(w.office(1).playerAtOffice);
  EXPECT_TRUE(CloseUp(w));
  EXPECT_FALSE(w.Shown("HUD/Game/JoystickPanel"));

  ASSERT_TRUE(w.Press(staffing_test::kClose)) << w.lastPressError;
  w.StepSeconds(4.0);
  EXPECT_FALSE(PanelOpen(w));
  EXPECT_TRUE(w.Shown("HUD/Game/JoystickPanel"));
  EXPECT_FALSE(CloseUp(w));

  w.Leave();
  EXPECT_FALSE(w.office(0).playerAtOffice);
  w.Enter(0);
  w.StepSeconds(1.3);
  EXPECT_TRUE(PanelOpen(w)) << "a new entry counts down again";
}

// A finger on the screen (steering) holds the countdown: walking through never opens the
// panel; stopping inside opens it 1.2 s of standing later.
TEST(HROffice, SteeringDoesNotOpenThePanel) {
  StaffingWorld w;
  w.Load();
  w.input().QueueTouchDown(1, 270.0f, 800.0f);
  w.Enter(0);
  w.StepSeconds(3.0);
  EXPECT_FALSE(PanelOpen(w));
  EXPECT_FALSE(w.office(0).playerAtOffice);
  w.input().QueueTouchUp(1);
  w.StepSeconds(1.0);
  EXPECT_FALSE(PanelOpen(w));
  w.StepSeconds(0.3);
  EXPECT_TRUE(PanelOpen(w));
}

// Every office hears the panel's buttons; only the one the player opened it from buys, for
// its own manager. Leaving the office ends that.
TEST(HROffice, ButtonsBuyForTheOfficeThePlayerStandsIn) {
  StaffingWorld w;
  w.Load();
  w.SetCash(0);
  w.OpenPanel(1);
  ASSERT_TRUE(w.Press(kHireButton)) << w.lastPressError;
  EXPECT_EQ(w.prefs().GetInt("WorkersUnlocked1"), 1);
  EXPECT_EQ(w.prefs().GetInt("WorkersUnlocked0"), 0);
  EXPECT_TRUE(w.worker(1, 0).gameObject()->activeSelf());
  EXPECT_FALSE(w.worker(0, 0).gameObject()->activeSelf());

  w.Leave();
  w.SetCash(10000);
  w.Step();
  GlobalEvents::InvokeEmployeeHire();
  GlobalEvents::InvokeUpdateEmployeeSpeed();
  EXPECT_EQ(w.prefs().GetInt("WorkersUnlocked1"), 1) << "no office is open: nobody buys";
  EXPECT_EQ(w.prefs().GetInt("WorkerSpeed1"), 0);
  EXPECT_EQ(w.cash(), 10000);
}

// Without the ad service a rewarded button does nothing at all: no office is stored as the
// one asking, nothing is granted.
TEST(HROffice, RewardedRequestWithoutAdServiceDoesNothing) {
  StaffingWorld w;
  w.prefs().SetInt("WorkersUnlocked0", 1);
  w.Load();
  w.SetCash(0);
  w.StepSeconds(1.0);
  w.OpenPanel(0);
  ASSERT_TRUE(w.Shown(kHireRewarded));
  ASSERT_TRUE(w.Press(kHireRewarded)) << w.lastPressError;
  ASSERT_TRUE(w.Press(std::string(staffing_test::kSpeedRow) + "WorkerSpeedButtonRewarded")) << w.lastPressError;
  w.Step();
  EXPECT_FALSE(w.prefs().HasKey("_PlayerOfficeNumbwe"));
  EXPECT_EQ(w.prefs().GetInt("WorkersUnlocked0"), 1);
  EXPECT_EQ(w.prefs().GetInt("WorkerSpeed0"), 0);
}

// An idle worker walking into the office stops and looks for work again; one on an errand
// walks through.
TEST(HROffice, IdleWorkerEnteringStops) {
  StaffingWorld w;
  w.prefs().SetInt("WorkersUnlocked0", 2);
  w.Load();
  w.StepSeconds(2.0);
  Worker& idle = w.worker(0, 0);
  Worker& busy = w.worker(0, 1);
  for (Worker* worker : {&idle, &busy}) {
    worker->gameObject()->transform()->SetPosition({0.0f, 0.0f, -20.0f});
    worker->agent->isStopped = false;
    worker->state = Helper::AIState::Running;
  }
  busy.isWorking = true;
  w.StepSeconds(0.2);
  for (Worker* worker : {&idle, &busy}) worker->gameObject()->transform()->SetPosition({0.0f, 0.0f, 0.0f});
  w.StepSeconds(0.2);
  EXPECT_TRUE(idle.agent->isStopped);
  EXPECT_EQ(idle.state, Helper::AIState::Idle);
  EXPECT_FALSE(busy.agent->isStopped);
  EXPECT_EQ(busy.state, Helper::AIState::Running);
}

}  // namespace
