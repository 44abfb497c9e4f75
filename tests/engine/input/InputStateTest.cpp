/*
 * Checks that input events queued between frames turn into exact state for the frame that follows.
 * The tests queue key and touch events on the Input of an InputWorld, call Step to run a frame and
 * then read the result; until Step runs, queries answer for the previous frame. Pressed, released,
 * began, moved and ended last for one frame, while held lasts until the release. The other tests
 * cover the touch limit, bad arguments, key names and the registration of components.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "tests/engine/input/InputFixture.h"

using namespace engine;
using engine::testing::InputWorld;

TEST(InputState, KeysAreLatchedFrameExactly) {
  InputWorld w;
  w.input->QueueKey(Key::F3, true);
  EXPECT_FALSE(w.input->KeyHeld(Key::F3));  // queued only
  w.Step();
  EXPECT_TRUE(w.input->KeyPressed(Key::F3));
  EXPECT_TRUE(w.input->KeyHeld(Key::F3));
  // A second press of a key that is already down must not count as a new one: KeyPressed stays
  // false and the press count stays at 1.
  w.input->QueueKey(Key::F3, true);  // auto-repeat
  w.Step();
  EXPECT_FALSE(w.input->KeyPressed(Key::F3));
  EXPECT_TRUE(w.input->KeyHeld(Key::F3));
  EXPECT_EQ(w.input->KeyPressCount(Key::F3), 1u);
  w.input->QueueKey(Key::F3, false);
  w.Step();
  EXPECT_TRUE(w.input->KeyReleased(Key::F3));
  EXPECT_FALSE(w.input->KeyHeld(Key::F3));
  w.Step();
  EXPECT_FALSE(w.input->KeyReleased(Key::F3));

  // A tap between two frames is seen in exactly one frame, as both press and release.
  w.input->QueueKey(Key::Escape, true);
  // Both events fall into the same frame. The key ends up released, so held is false, and only the
  // two one-frame flags tell that the tap happened.
  w.input->QueueKey(Key::Escape, false);
  w.Step();
  EXPECT_TRUE(w.input->KeyPressed(Key::Escape));
  EXPECT_TRUE(w.input->KeyReleased(Key::Escape));
  EXPECT_FALSE(w.input->KeyHeld(Key::Escape));
  EXPECT_TRUE(w.input->BackPressed());
  w.Step();
  EXPECT_FALSE(w.input->KeyPressed(Key::Escape));
  EXPECT_FALSE(w.input->BackPressed());
  // Escape and Back are separate keys, and BackPressed answers to both.
  w.input->QueueKey(Key::Back, true);
  w.Step();
  EXPECT_TRUE(w.input->BackPressed());
}

TEST(InputState, TouchPhasesLastOneFrame) {
  InputWorld w;
  // The mouse button is an ordinary touch with a reserved id, which the calls below write as 0.
  w.input->QueueTouchDown(Input::kMouseTouchId, 10, 20);
  w.Step();
  ASSERT_EQ(w.input->touchCount(), 1);
  // Takes a copy, because the list changes with the next Step and the serial is compared
  // afterwards.
  const Touch first = w.input->touches()[0];
  EXPECT_TRUE(first.began && first.held);
  EXPECT_FALSE(first.moved || first.ended);
  EXPECT_EQ(first.position, glm::vec2(10, 20));

  w.input->QueueTouchMove(0, 15, 20);
  // Two moves in one frame add up to one delta measured from the last frame: 18 - 10 = 8 and 26 -
  // 20 = 6. The start position stays where the finger came down.
  w.input->QueueTouchMove(0, 18, 26);
  w.Step();
  const Touch* t = w.input->FindTouch(0);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->began);
  EXPECT_TRUE(t->moved);
  EXPECT_EQ(t->delta, glm::vec2(8, 6));
  EXPECT_EQ(t->startPosition, glm::vec2(10, 20));
  EXPECT_EQ(t->serial, first.serial);
  // A frame without a move clears both the flag and the delta, while the touch itself goes on.
  w.Step();
  EXPECT_FALSE(w.input->FindTouch(0)->moved);
  EXPECT_EQ(w.input->FindTouch(0)->delta, glm::vec2(0));

  w.input->QueueTouchUp(0);
  w.Step();
  ASSERT_NE(w.input->FindTouch(0), nullptr);  // listed in the frame it ended
  EXPECT_TRUE(w.input->FindTouch(0)->ended);
  EXPECT_FALSE(w.input->FindTouch(0)->held);
  w.Step();
  EXPECT_EQ(w.input->touchCount(), 0);

  // Up and down again with the same id between two frames: two touches this frame.
  w.input->QueueTouchDown(4, 1, 1);
  w.Step();
  // The order is up, then down. The ended touch stays first in the list, and FindTouch prefers the
  // new one with the same id. Only the serial tells the two apart.
  w.input->QueueTouchUp(4);
  w.input->QueueTouchDown(4, 200, 300);
  w.Step();
  ASSERT_EQ(w.input->touchCount(), 2);
  EXPECT_TRUE(w.input->touches()[0].ended);
  EXPECT_TRUE(w.input->FindTouch(4)->began);
  EXPECT_EQ(w.input->FindTouch(4)->position, glm::vec2(200, 300));
  EXPECT_NE(w.input->touches()[0].serial, w.input->touches()[1].serial);

  // Moves and ups of unknown touches are ignored; a second down is a move.
  w.input->QueueTouchMove(9, 5, 5);
  w.input->QueueTouchUp(9);
  // Id 4 is still down, so this counts as a move to the new position and does not begin another
  // touch.
  w.input->QueueTouchDown(4, 210, 300);
  w.Step();
  EXPECT_EQ(w.input->touchCount(), 1);
  EXPECT_TRUE(w.input->FindTouch(4)->moved);
  EXPECT_EQ(w.input->FindTouch(4)->position, glm::vec2(210, 300));
}

TEST(InputState, ScreenTouchedWhileAnySteeringInputIsHeld) {
  struct Case {
    const char* name;
    // Puts the input in place; the loop then runs one frame and asks. Each case gets a fresh
    // InputWorld, so no key or stick from an earlier one stays held.
    std::function<void(Input&)> apply;
    bool touched;
  };
  // The dead zone starts at 0.2, so a stick at 0.5 counts and one at 0.1 does not. A tap that is
  // over before the frame still counts for that frame, and of the keys only those for steering do.
  const Case cases[] = {
      {"nothing", [](Input&) {}, false},
      {"finger", [](Input& in) { in.QueueTouchDown(3, 10, 10); }, true},
      {"left mouse button", [](Input& in) { in.QueueTouchDown(Input::kMouseTouchId, 10, 10); }, true},
      {"tap between frames", [](Input& in) { in.QueueTouchDown(3, 10, 10), in.QueueTouchUp(3); }, true},
      {"arrow key", [](Input& in) { in.QueueKey(Key::Up, true); }, true},
      {"letter key", [](Input& in) { in.QueueKey(Key::A, true); }, true},
      {"other key", [](Input& in) { in.QueueKey(Key::Space, true); }, false},
      {"gamepad outside the dead zone", [](Input& in) { in.SetGamepadStick(0, 0.5f); }, true},
      {"gamepad inside the dead zone", [](Input& in) { in.SetGamepadStick(0, 0.1f); }, false},
      {"virtual stick deflected", [](Input& in) { in.SetStick(0.3f, 0); }, true},
      {"virtual stick at rest", [](Input& in) { in.SetStick(0, 0); }, false},
  };
  for (const Case& c : cases) {
    InputWorld w;
    c.apply(*w.input);
    w.Step();
    EXPECT_EQ(w.input->ScreenTouched(), c.touched) << c.name;
  }

  // Touching stops when the finger lifts (and the frame after a tap).
  InputWorld w;
  w.input->QueueTouchDown(1, 10, 10);
  w.input->QueueKey(Key::Left, true);
  w.Step();
  // The release is queued like any other event, so it shows after the next Step. It ends keys and
  // touches alike; the ended touch is still listed, but no longer counts as touching.
  w.input->QueueReleaseAll();  // focus lost
  w.Step();
  EXPECT_FALSE(w.input->ScreenTouched());
  EXPECT_TRUE(w.input->KeyReleased(Key::Left));
  EXPECT_TRUE(w.input->FindTouch(1)->ended);
}

TEST(InputState, TouchesBeyondTheLimitAreDroppedWithAWarning) {
  LogCapture log;
  InputWorld w;
  // The ids are 1 to 12 with a limit of 10, so 11 and 12 are dropped. The warning about 11 must
  // come just once.
  for (int i = 0; i < Input::kMaxTouches + 2; ++i) w.input->QueueTouchDown(i + 1, float(i), 0);
  w.Step();
  EXPECT_EQ(w.input->touchCount(), Input::kMaxTouches);
  EXPECT_EQ(log.Count("Input: more than 10 touches at once; touch 11 ignored"), 1u);
  EXPECT_EQ(w.input->FindTouch(Input::kMaxTouches + 2), nullptr);
  // All of them end and as many begin again between two frames: all are kept this frame.
  for (int i = 0; i < Input::kMaxTouches; ++i) {
    // Ended touches stay listed for their last frame but do not use up the limit. That makes 10
    // ended and 10 new ones, 20 in all, and 10 a frame later.
    w.input->QueueTouchUp(i + 1);
    w.input->QueueTouchDown(100 + i, 0, 0);
  }
  w.Step();
  EXPECT_EQ(w.input->touchCount(), 2 * Input::kMaxTouches);
  w.Step();
  EXPECT_EQ(w.input->touchCount(), Input::kMaxTouches);
}

TEST(InputState, BadArgumentsAreReportedAndIgnored) {
  LogCapture log;
  InputWorld w;
  // One bad dimension rejects the pair: the valid 800 is not taken over either.
  w.input->SetScreenSize(0, 800);
  EXPECT_TRUE(log.Contains("Input: screen size 0 x 800 is not positive; keeping 540 x 960"));
  EXPECT_EQ(w.input->screenSize(), glm::vec2(540, 960));
  w.input->QueueKey(static_cast<Key>(600), true);
  EXPECT_TRUE(log.Contains("Input: key code 600 is not a key (1 to 511)"));
  w.input->SetGamepadDeadZone(1.0f);
  EXPECT_EQ(w.input->gamepadDeadZone(), 0.2f);
  w.input->SetStick(std::nanf(""), 0);
  // Four bad calls, one line each: the size, the key code, the dead zone and the NaN stick.
  EXPECT_EQ(log.lines().size(), 4u);
  w.Step();
  // The rejected stick must not count as set, or it would pass for steering input.
  EXPECT_FALSE(w.input->virtualStickSet());
  EXPECT_FALSE(w.input->KeyHeld(static_cast<Key>(600)));
}

TEST(InputState, KeyNamesReadBack) {
  struct Case {
    const char* name;
    Key key;
  };
  // Names are read without regard to case, as "right", "UP" and "f12" show. Keys without a
  // constant of their own here are given by code.
  const Case cases[] = {{"Left", Key::Left},
                        {"right", Key::Right},
                        {"UP", Key::Up},
                        {"Down", Key::Down},
                        {"w", Key::W},
                        {"A", Key::A},
                        {"s", Key::S},
                        {"D", Key::D},
                        {"Escape", Key::Escape},
                        {"back", Key::Back},
                        {"F3", Key::F3},
                        {"f12", Key::F12},
                        {"space", Key::Space},
                        {"z", static_cast<Key>(29)},
                        {"1", static_cast<Key>(30)},
                        {"0", static_cast<Key>(39)}};
  for (const Case& c : cases) {
    ASSERT_TRUE(KeyFromName(c.name).has_value()) << c.name;
    EXPECT_EQ(*KeyFromName(c.name), c.key) << c.name;
    // The name that comes back may differ in case from the one in the table, so the round trip
    // compares keys and not text.
    EXPECT_EQ(KeyFromName(KeyName(c.key)), c.key) << c.name;
  }
  // F0 and F13 are just outside the function keys, and "ab" shows that a longer word is not read
  // by its first letter.
  for (const char* bad : {"", "F0", "F13", "Fx", "ab", "Shift"}) EXPECT_FALSE(KeyFromName(bad).has_value()) << bad;
  EXPECT_EQ(KeyName(static_cast<Key>(300)), "Key300");
}

TEST(InputState, ContentCanNameTheComponents) {
  ComponentRegistry registry;
  RegisterInputComponents(registry);
  for (const char* name : {"Joystick", "Camera"}) {
    auto component = registry.Create(name);
    ASSERT_NE(component, nullptr) << name;
    // TypeName returns a C string, so the text has to be compared and not the pointer.
    EXPECT_STREQ(component->TypeName(), name);
  }
}
