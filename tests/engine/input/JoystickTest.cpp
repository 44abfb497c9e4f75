/*
 * Drives a Joystick with touches, keys, a gamepad stick and a virtual stick, and checks the axes
 * it reports. Input is set or queued on an InputWorld first and reaches the joystick when the
 * world steps, so a test queues, steps, then compares; Drag needs no Step after it. Screen
 * positions have y pointing down while the axes have y pointing up, so an upward drag reads as
 * positive Vertical. The later tests cover what stops or blocks steering: resets, hidden panels,
 * touch areas, UI capture, and missing or bad setup.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/input/InputFixture.h"

using namespace engine;
using engine::testing::InputWorld;

namespace {

constexpr float kTol = 1e-4f;
constexpr float kDiag = 0.70710678f;

// Records what the player's movement would read in each phase of the frame.
class Reader : public Behaviour {
  ENGINE_COMPONENT(Reader)
 public:
  // Must be set before the first step, because both callbacks dereference it unchecked.
  Joystick* joystick = nullptr;
  // One entry per callback, so the two lists line up only when a frame runs exactly one fixed
  // step.
  std::vector<float> fixed, update;
  void FixedUpdate() override { fixed.push_back(joystick->Horizontal()); }
  void Update() override { update.push_back(joystick->Horizontal()); }
};

// Checks the two scalar accessors and Direction() against the same values, so they cannot drift
// apart. The label names the table row, and a mismatch does not end the loop over the remaining
// rows.
void ExpectAxes(const Joystick& j, glm::vec2 expected, const std::string& label) {
  EXPECT_NEAR(j.Horizontal(), expected.x, kTol) << label;
  EXPECT_NEAR(j.Vertical(), expected.y, kTol) << label;
  EXPECT_NEAR(j.Direction().x, expected.x, kTol) << label;
  EXPECT_NEAR(j.Direction().y, expected.y, kTol) << label;
}

}  // namespace

TEST(Joystick, DragOffsetGivesAxesClampedToMagnitudeOne) {
  struct Case {
    glm::vec2 offset;  // pixels from where the finger went down, y down
    glm::vec2 axes;
  };
  // With the default radius of 100 pixels, (60, -80) has length 100 and reads (0.6, 0.8) after y
  // is flipped. (120, -160) has length 200 and is scaled back to the same axes, so clamping keeps
  // the direction instead of limiting x and y separately. The last row lies right on the rim.
  const Case cases[] = {
      {{0, 0}, {0, 0}},
      {{50, 0}, {0.5f, 0}},
      {{-25, 0}, {-0.25f, 0}},
      {{0, -50}, {0, 0.5f}},
      {{0, 100}, {0, -1}},
      {{60, -80}, {0.6f, 0.8f}},
      {{300, 0}, {1, 0}},
      {{120, -160}, {0.6f, 0.8f}},
      {{-200, -200}, {-kDiag, kDiag}},
      {{70.7107f, 70.7107f}, {kDiag, -kDiag}},
  };
  for (const Case& c : cases) {
    // A fresh world per row keeps a finger left down by one case from steering in the next.
    InputWorld w;
    const glm::vec2 start{200, 500};
    w.Drag(1, start, start + c.offset);
    const std::string label = "offset " + std::to_string(c.offset.x) + ", " + std::to_string(c.offset.y);
    ExpectAxes(*w.joystick, c.axes, label);
    EXPECT_LE(glm::length(w.joystick->Direction()), 1.0f + kTol) << label;
    // The drawn handle sits at the clamped offset.
    EXPECT_NEAR(glm::length(w.joystick->handleOffset()), 100.0f * glm::length(c.axes), 1e-2f) << label;
  }
}

TEST(Joystick, HandleRadiusScalesWithTheScreen) {
  InputWorld w;
  w.input->SetScreenSize(1080, 1920);  // twice the reference: 100 becomes 200 pixels
  // The 100 pixel drag is now half of the 200 pixel radius, hence 0.5 where the reference screen
  // would give 1.
  w.Drag(1, {500, 900}, {600, 900});
  ExpectAxes(*w.joystick, {0.5f, 0}, "double-size screen");
  EXPECT_FLOAT_EQ(w.joystick->ScaledHandleRadius(w.input->screenSize()), 200.0f);
}

TEST(Joystick, CentreFloatsToWhereEachTouchBeganAndReleaseReturnsToZero) {
  InputWorld w;
  // Down and dragged before the frame: the centre is the start, not the latest position.
  w.input->QueueTouchDown(1, 100, 300);
  w.input->QueueTouchMove(1, 150, 300);
  // One step takes in both the down and the move: 50 pixels from the start over a radius of 100
  // gives 0.5.
  w.Step();
  EXPECT_TRUE(w.joystick->dragging());
  EXPECT_EQ(w.joystick->centre(), glm::vec2(100, 300));
  ExpectAxes(*w.joystick, {0.5f, 0}, "first gesture");

  w.input->QueueTouchUp(1);
  w.Step();
  EXPECT_FALSE(w.joystick->dragging());
  ExpectAxes(*w.joystick, {0, 0}, "released");
  w.Step(3);
  ExpectAxes(*w.joystick, {0, 0}, "stays released");

  // The same pixel that read +0.5 before is now the centre of a new gesture.
  w.Drag(2, {150, 300}, {150, 250});
  EXPECT_EQ(w.joystick->centre(), glm::vec2(150, 300));
  ExpectAxes(*w.joystick, {0, 0.5f}, "second gesture");

  // A second finger while the first steers changes nothing.
  w.Drag(3, {400, 800}, {500, 800});
  // Finger 2 is still down. Had finger 3 taken over, its 100 pixel drag to the right would read
  // (1, 0).
  ExpectAxes(*w.joystick, {0, 0.5f}, "second finger ignored");
}

TEST(Joystick, KeysGiveUnitAxesNormalisedOnDiagonals) {
  struct Case {
    std::vector<Key> keys;
    glm::vec2 axes;
  };
  // Opposite keys cancel before normalising, so Left, Right and W give a full (0, 1). Two keys for
  // the same direction count once: D with Right stays at 1. Right with Up sums to (1, 1), which is
  // scaled to length 1.
  const Case cases[] = {
      {{Key::Right}, {1, 0}},
      {{Key::A}, {-1, 0}},
      {{Key::W}, {0, 1}},
      {{Key::Down}, {0, -1}},
      {{Key::Right, Key::Up}, {kDiag, kDiag}},
      {{Key::A, Key::S}, {-kDiag, -kDiag}},
      {{Key::Left, Key::Right}, {0, 0}},
      {{Key::D, Key::Right}, {1, 0}},
      {{Key::Left, Key::Right, Key::W}, {0, 1}},
      {{Key::Escape, Key::F3}, {0, 0}},
  };
  for (const Case& c : cases) {
    InputWorld w;
    std::string label;
    for (Key k : c.keys) {
      w.input->QueueKey(k, true);
      label += KeyName(k) + " ";
    }
    w.Step();
    ExpectAxes(*w.joystick, c.axes, label);
    for (Key k : c.keys) w.input->QueueKey(k, false);
    w.Step();
    ExpectAxes(*w.joystick, {0, 0}, label + "released");
  }
}

TEST(Joystick, GamepadStickPassesThroughTheDeadZone) {
  struct Case {
    float deadZone;
    glm::vec2 stick;
    glm::vec2 axes;
  };
  // The dead zone acts on the stick's length, and the rest is stretched back to the full range:
  // 0.6 with a zone of 0.2 gives (0.6 - 0.2) / 0.8 = 0.5. A length exactly at the zone still reads
  // 0, and (0.1, 0.1), of length 0.14, is inside it. A corner push of (1, 1) is limited to length
  // 1.
  const Case cases[] = {
      {0.2f, {0.1f, 0.1f}, {0, 0}},    {0.2f, {0.2f, 0}, {0, 0}},      {0.2f, {0.6f, 0}, {0.5f, 0}},
      {0.2f, {0, -1}, {0, -1}},        {0.2f, {1, 1}, {kDiag, kDiag}}, {0.0f, {0.1f, -0.3f}, {0.1f, -0.3f}},
      {0.5f, {-0.75f, 0}, {-0.5f, 0}},
  };
  for (const Case& c : cases) {
    InputWorld w;
    w.input->SetGamepadDeadZone(c.deadZone);
    w.input->SetGamepadStick(c.stick.x, c.stick.y);
    w.Step();
    const std::string label = "dead zone " + std::to_string(c.deadZone) + " stick " + std::to_string(c.stick.x) + ", " +
                              std::to_string(c.stick.y);
    ExpectAxes(*w.joystick, c.axes, label);
    // No finger is down here, so a stick outside its dead zone is enough to count as a touched
    // screen, and one inside it is not.
    EXPECT_EQ(w.input->ScreenTouched(), c.axes != glm::vec2(0)) << label;
  }
}

TEST(Joystick, SourcesCombineByLargestMagnitudeAndTheVirtualStickWins) {
  InputWorld w;
  w.Drag(1, {200, 500}, {230, 500});   // touch (0.3, 0)
  w.input->SetGamepadStick(0, -0.6f);  // (0, -0.5) after the 0.2 dead zone
  w.Step();
  ExpectAxes(*w.joystick, {0, -0.5f}, "gamepad beats a short drag");
  w.input->QueueKey(Key::Left, true);
  w.Step();
  // The key has length 1 against 0.5 for the gamepad and 0.3 for the touch. The largest source
  // replaces the others; they are not added.
  ExpectAxes(*w.joystick, {-1, 0}, "keys beat both");
  w.input->SetStick(0.25f, 0.25f);
  w.Step();
  // Wins although its length is only about 0.35 and the held key has 1: the virtual stick is not
  // part of the magnitude contest.
  ExpectAxes(*w.joystick, {0.25f, 0.25f}, "virtual stick overrides");
  // Setting zero differs from clearing: the stick stays in charge at rest until ClearStick hands
  // control back.
  w.input->SetStick(0, 0);
  w.Step();
  ExpectAxes(*w.joystick, {0, 0}, "virtual stick at rest still overrides");
  w.input->ClearStick();
  w.Step();
  ExpectAxes(*w.joystick, {-1, 0}, "cleared: back to the keys");

  InputWorld off;
  off.joystick->useKeyboard = false;
  off.joystick->useGamepad = false;
  off.input->QueueKey(Key::Left, true);
  off.input->SetGamepadStick(1, 0);
  off.Step();
  ExpectAxes(*off.joystick, {0, 0}, "keyboard and gamepad switched off");
}

// Each source: press it, then change it while held (must not wake a reset stick), then
// release it. After ResetInput the output stays zero until the source is released and
// pressed again, whether the release and the new press come in separate frames or both
// between the same two frames.
TEST(Joystick, ResetInputHoldsZeroUntilFreshInputFromEachSource) {
  struct Source {
    const char* name;
    // The gesture number serves as the finger id for touch; the other sources ignore it.
    std::function<void(Input&, int gesture)> press;
    std::function<void(Input&, int gesture)> nudge;
    std::function<void(Input&, int gesture)> release;
    glm::vec2 pressed;
  };
  // The gamepad is released to 0.05 rather than 0, since anything inside the dead zone has to
  // count as let go. The nudges change direction, so a stick that woke early would show up as a
  // non-zero vertical axis, except for keys, where the nudge only repeats the press.
  const Source sources[] = {
      {"touch",
       [](Input& in, int g) { in.QueueTouchDown(g, 300, 500), in.QueueTouchMove(g, 380, 500); },
       [](Input& in, int g) { in.QueueTouchMove(g, 300, 420); },
       [](Input& in, int g) { in.QueueTouchUp(g); },
       {0.8f, 0}},
      // Holding a key gives auto-repeat "down"s.
      {"keys",
       [](Input& in, int) { in.QueueKey(Key::Right, true); },
       [](Input& in, int) { in.QueueKey(Key::Right, true); },
       [](Input& in, int) { in.QueueKey(Key::Right, false); },
       {1, 0}},
      {"gamepad",
       [](Input& in, int) { in.SetGamepadStick(1, 0); },
       [](Input& in, int) { in.SetGamepadStick(0, 1); },
       [](Input& in, int) { in.SetGamepadStick(0.05f, 0); },
       {1, 0}},
      {"virtual",
       [](Input& in, int) { in.SetStick(1, 0); },
       [](Input& in, int) { in.SetStick(0, 1); },
       [](Input& in, int) { in.SetStick(0, 0); },
       {1, 0}},
  };
  for (const Source& s : sources) {
    for (bool sameBatch : {false, true}) {
      const std::string label = std::string(s.name) + (sameBatch ? ", re-pressed between two frames" : "");
      InputWorld w;
      s.press(*w.input, 1);
      w.Step();
      ExpectAxes(*w.joystick, s.pressed, label + ": pressed");

      w.joystick->ResetInput();
      // Read before any step: the reset must clear the output itself, not wait for the next frame.
      ExpectAxes(*w.joystick, {0, 0}, label + ": at once after the reset");
      w.Step();
      ExpectAxes(*w.joystick, {0, 0}, label + ": held through the reset");
      s.nudge(*w.input, 1);
      w.Step(3);
      ExpectAxes(*w.joystick, {0, 0}, label + ": changed while held");

      s.release(*w.input, 1);
      if (!sameBatch) {
        w.Step();
        ExpectAxes(*w.joystick, {0, 0}, label + ": released");
      }
      // In the same-batch case no frame ever shows the source at rest; the step sees only a held
      // source again. The release in between must still be noticed, or the stick would stay at
      // zero.
      s.press(*w.input, sameBatch ? 1 : 2);  // a finger id may come back at once
      w.Step();
      ExpectAxes(*w.joystick, s.pressed, label + ": fresh input steers again");
    }
  }
}

TEST(Joystick, ResetSurvivesHidingThePanel) {
  InputWorld w;
  w.input->QueueKey(Key::W, true);
  w.Step();
  w.joystick->ResetInput();
  w.panel->SetActive(false);  // the panel is hidden for a camera show
  // An inactive joystick is not offered as the current one, though the test's own pointer to it
  // stays usable.
  EXPECT_EQ(Joystick::Current(w.world), nullptr);
  w.Step(5);
  w.panel->SetActive(true);
  w.Step();
  EXPECT_EQ(Joystick::Current(w.world), w.joystick);
  ExpectAxes(*w.joystick, {0, 0}, "key still held since the reset");
  // Let go and press again while hidden: a fresh press.
  w.panel->SetActive(false);
  w.input->QueueKey(Key::W, false);
  w.Step();
  w.input->QueueKey(Key::W, true);
  w.Step();
  w.panel->SetActive(true);
  w.Step();
  ExpectAxes(*w.joystick, {0, 1}, "pressed again while hidden");

  // Hiding drops a steering touch; when shown again the held finger does not take over.
  w.input->QueueKey(Key::W, false);
  // The key release queued above is latched by this drag. With W still held, its (0, 1) would
  // outweigh the touch's (0, 0.5).
  w.Drag(1, {100, 100}, {100, 50});
  ExpectAxes(*w.joystick, {0, 0.5f}, "dragging");
  w.panel->SetActive(false);
  ExpectAxes(*w.joystick, {0, 0}, "hidden");
  w.panel->SetActive(true);
  // 100 pixels above the original start, so a drag that had survived the hiding would read (0, 1).
  w.input->QueueTouchMove(1, 100, 0);
  w.Step();
  ExpectAxes(*w.joystick, {0, 0}, "a finger held across the hiding");
}

TEST(Joystick, OnlyTouchesThatBeginInsideTheAreaSteer) {
  InputWorld w;
  // The area is x, y, width, height in pixels with y down, so it starts at y = 480; the second
  // drag below begins half a pixel outside it.
  w.joystick->SetArea({0, 480, 540, 480});  // the lower half of the screen
  w.Drag(1, {270, 200}, {270, 600});
  ExpectAxes(*w.joystick, {0, 0}, "began above the area, dragged into it");
  EXPECT_FALSE(w.joystick->dragging());
  w.input->QueueTouchUp(1);
  w.Drag(2, {270, 479.5f}, {370, 479.5f});
  ExpectAxes(*w.joystick, {0, 0}, "just above the edge");
  w.input->QueueTouchUp(2);
  w.Drag(3, {270, 700}, {270, 300});
  ExpectAxes(*w.joystick, {0, 1}, "began inside, dragged out of it");
}

TEST(Joystick, TouchesTheUiCapturesNeverSteer) {
  InputWorld w;
  // A button in the top-left corner takes the touches that begin on it.
  bool captureEverything = false;
  // The router holds captureEverything by reference, so flipping the flag later takes effect in
  // the next step.
  w.input->AddTouchRouter([&](Input& in) {
    for (const Touch& t : in.touches()) {
      bool onButton = t.startPosition.x < 100 && t.startPosition.y < 100;
      // A touch is tested against the button only in the frame it begins. Finger 1 therefore stays
      // captured after sliding off to x = 150, and a finger sliding onto the button is not taken.
      if ((t.began && onButton) || captureEverything) in.CaptureTouch(t.serial);
    }
  });
  w.Drag(1, {50, 50}, {150, 50});
  ExpectAxes(*w.joystick, {0, 0}, "began on the button");
  EXPECT_TRUE(w.input->FindTouch(1)->capturedByUi);
  // Capture only stops steering; the finger still counts as touching the screen.
  EXPECT_TRUE(w.input->ScreenTouched());

  // A second finger off the button steers; once the UI takes it, it stops steering.
  w.Drag(2, {300, 600}, {350, 600});
  ExpectAxes(*w.joystick, {0.5f, 0}, "off the button");
  captureEverything = true;
  w.Step();
  ExpectAxes(*w.joystick, {0, 0}, "taken by the UI mid-drag");
  EXPECT_FALSE(w.joystick->dragging());
}

TEST(Joystick, ReadsTheSameValueInEveryPhaseOfTheFrameItArrives) {
  InputWorld w;
  auto* reader = w.world.CreateObject("Player")->AddComponent<Reader>();
  reader->joystick = w.joystick;
  w.world.Step(0.02);  // one fixed step per frame
  w.input->SetStick(0.5f, 0);
  EXPECT_EQ(w.joystick->Horizontal(), 0.0f);  // queued, not yet latched
  w.world.Step(0.02);
  w.input->SetStick(-1, 0);
  w.world.Step(0.02);
  // A value set between two steps already shows in the next FixedUpdate, so input must be latched
  // before the fixed phase. Exact comparison works because 0.5 and -1 have exact float forms.
  EXPECT_EQ(reader->fixed, (std::vector<float>{0.0f, 0.5f, -1.0f}));
  EXPECT_EQ(reader->update, reader->fixed);
}

TEST(Joystick, CurrentFindsTheEnabledJoystickAndWarnsWithoutInput) {
  InputWorld w;
  EXPECT_EQ(Joystick::Current(w.world), w.joystick);
  w.joystick->SetEnabled(false);
  EXPECT_EQ(Joystick::Current(w.world), nullptr);
  auto* second = w.world.CreateObject("OtherPanel")->AddComponent<Joystick>();
  w.joystick->SetEnabled(true);
  // Re-enabling the first joystick does not take the role back from the one that became current
  // meanwhile.
  EXPECT_EQ(Joystick::Current(w.world), second);

  // Capturing starts before the component is added, as the warning is logged at that point and not
  // on the first step.
  LogCapture log;
  World bare;
  auto* lonely = bare.CreateObject("Ui")->AddComponent<Joystick>();
  EXPECT_TRUE(log.Contains("Joystick on 'Ui': the world has no Input module, so it reads (0, 0)"));
  bare.Step(1.0 / 60);
  EXPECT_EQ(lonely->Direction(), glm::vec2(0));
  EXPECT_EQ(Joystick::Current(bare), nullptr);
}

TEST(Joystick, BadContentIsReportedAndReplaced) {
  LogCapture log;
  InputWorld w;
  GameObject* go = w.world.CreateObject("Canvas");
  GameObject* child = w.world.CreateObject("Stick", go->transform());
  // The child is inactive while the bad values are written, so that they are in place when
  // activation checks them.
  child->SetActive(false);
  auto* j = child->AddComponent<Joystick>();
  j->handleRadius = -5;
  j->referenceResolution = {0, 960};
  j->area = {0, 0, -1, 100};
  child->SetActive(true);
  EXPECT_TRUE(log.Contains("Joystick on 'Canvas/Stick': handleRadius -5.000000 must be above 0; using 100.000000"));
  EXPECT_TRUE(log.Contains("Joystick on 'Canvas/Stick': referenceResolution must be positive; using 540 x 960"));
  EXPECT_TRUE(log.Contains("Joystick on 'Canvas/Stick': area has a negative size; using the whole screen"));
  EXPECT_EQ(j->handleRadius, 100.0f);
  // An all-zero area means the whole screen, so the replacement matches the logged message.
  EXPECT_EQ(j->area, glm::vec4(0));
}
