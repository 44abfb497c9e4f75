// Touches through Input: a tap on a button clicks it once, a drag that leaves it does not,
// hidden and disabled buttons are not clicked, and the joystick steers only with touches
// that began off the UI.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using namespace engine::ui_test;

namespace {

// "Buy" spans (170, 430) to (370, 530) on the 540 x 960 screen.
struct ButtonWorld : UiWorld {
  ui::Button* buy = AddButton("Buy", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
  ButtonWorld() { Step(); }
};

const glm::vec2 kOnBuy{270, 480};
const glm::vec2 kOffBuy{100, 800};

}  // namespace

TEST(UiTouch, ATapClicksOnceOnReleaseAndNeverSteers) {
  ButtonWorld w;
  w.input->QueueTouchDown(1, kOnBuy.x, kOnBuy.y);
  w.Step();
  EXPECT_TRUE(w.till->calls.empty()) << "a press alone does not click";
  EXPECT_TRUE(w.buy->pressed());
  w.input->QueueTouchMove(1, kOnBuy.x + 60, kOnBuy.y);
  w.Step();
  EXPECT_FALSE(w.joystick->dragging());
  EXPECT_EQ(w.joystick->Horizontal(), 0.0f);
  w.input->QueueTouchUp(1);
  w.Step();
  EXPECT_EQ(w.till->calls, std::vector<std::string>{"Ring"});
  EXPECT_FALSE(w.buy->pressed());
  w.Step(5);
  EXPECT_EQ(w.till->Count(), 1);
  EXPECT_EQ(w.buy->clickCount(), 1);

  // Down and up between two frames is a tap too.
  w.input->QueueTouchDown(2, kOnBuy.x, kOnBuy.y);
  w.input->QueueTouchUp(2);
  w.Step();
  EXPECT_EQ(w.till->Count(), 2);
}

TEST(UiTouch, OnlyAReleaseOverThePressedButtonClicks) {
  struct Case {
    const char* name;
    glm::vec2 down;
    std::vector<glm::vec2> moves;
    int clicks;
    bool steers;
  };
  const Case cases[] = {
      {"slide inside", kOnBuy, {{300, 500}, {360, 440}}, 1, false},
      {"leave and release outside", kOnBuy, {{450, 480}}, 0, false},
      {"leave and come back", kOnBuy, {{450, 480}, {280, 490}}, 1, false},
      {"start outside, release on it", {450, 480}, {{270, 480}}, 0, true},
  };
  int64_t id = 1;
  for (const Case& c : cases) {
    ButtonWorld w;
    w.input->QueueTouchDown(id, c.down.x, c.down.y);
    w.Step();
    bool steered = false;
    for (glm::vec2 p : c.moves) {
      w.input->QueueTouchMove(id, p.x, p.y);
      w.Step();
      steered = steered || w.joystick->dragging();
    }
    w.input->QueueTouchUp(id);
    w.Step(2);
    EXPECT_EQ(w.till->Count(), c.clicks) << c.name;
    EXPECT_EQ(steered, c.steers) << c.name;
    ++id;
  }
}

TEST(UiTouch, HiddenOrDisabledButtonsAreNotClicked) {
  struct Case {
    const char* name;
    std::function<void(ButtonWorld&)> spoil;
    bool captured;  // the touch still lands on the UI (something is there to take it)
  };
  const Case cases[] = {
      {"not interactable", [](ButtonWorld& w) { w.buy->interactable = false; }, true},
      {"button component off", [](ButtonWorld& w) { w.buy->SetEnabled(false); }, true},
      {"object hidden", [](ButtonWorld& w) { w.buy->gameObject()->SetActive(false); }, false},
      {"canvas hidden", [](ButtonWorld& w) { w.hud->SetActive(false); }, false},
      {"canvas disabled", [](ButtonWorld& w) { w.canvas->SetEnabled(false); }, false},
  };
  for (const Case& c : cases) {
    ButtonWorld w;
    c.spoil(w);
    w.input->QueueTouchDown(1, kOnBuy.x, kOnBuy.y);
    w.Step();
    w.input->QueueTouchMove(1, kOnBuy.x + 50, kOnBuy.y);
    w.Step();
    EXPECT_EQ(w.joystick->dragging(), !c.captured) << c.name;
    w.input->QueueTouchUp(1);
    w.Step(2);
    EXPECT_EQ(w.till->Count(), 0) << c.name;
  }

  // Switched off while held: the release does nothing.
  ButtonWorld w;
  w.input->QueueTouchDown(1, kOnBuy.x, kOnBuy.y);
  w.Step();
  w.buy->interactable = false;
  w.input->QueueTouchUp(1);
  w.Step(2);
  EXPECT_EQ(w.till->Count(), 0);
}

TEST(UiTouch, TouchesOffTheUiSteerAndTouchesOnItDoNot) {
  ButtonWorld w;
  // Finger 1 on the button, finger 2 on open ground at the same time.
  w.input->QueueTouchDown(1, kOnBuy.x, kOnBuy.y);
  w.input->QueueTouchDown(2, kOffBuy.x, kOffBuy.y);
  w.Step();
  w.input->QueueTouchMove(1, kOnBuy.x - 80, kOnBuy.y);
  w.input->QueueTouchMove(2, kOffBuy.x + 50, kOffBuy.y);
  w.Step();
  EXPECT_TRUE(w.joystick->dragging());
  EXPECT_NEAR(w.joystick->Horizontal(), 0.5f, 1e-4f) << "finger 2 steers, finger 1 does not";
  const Touch* one = w.input->FindTouch(1);
  ASSERT_NE(one, nullptr);
  EXPECT_TRUE(one->capturedByUi);
  EXPECT_TRUE(w.input->ScreenTouched());
  w.input->QueueTouchUp(1);
  w.input->QueueTouchUp(2);
  w.Step();
  EXPECT_EQ(w.till->Count(), 1);
  EXPECT_EQ(w.joystick->Horizontal(), 0.0f);

  // An image over the button takes the touch first: no click, and no steering.
  GameObject* cover = w.Element("Cover", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40}});
  cover->AddComponent<ui::Image>();
  w.Tap(3, kOnBuy);
  EXPECT_EQ(w.till->Count(), 1);
  cover->GetComponent<ui::Image>()->raycastTarget = false;
  w.Tap(4, kOnBuy);
  EXPECT_EQ(w.till->Count(), 2);
}

TEST(UiTouch, PressedTintFollowsTheFinger) {
  ButtonWorld w;
  w.buy->pressedColor = {0.5f, 0.5f, 0.5f, 1};
  EXPECT_EQ(w.buy->CurrentTint(), w.buy->normalColor);
  w.input->QueueTouchDown(1, kOnBuy.x, kOnBuy.y);
  w.Step();
  EXPECT_EQ(w.buy->CurrentTint(), w.buy->pressedColor);
  w.input->QueueTouchMove(1, 450, 480);
  w.Step();
  EXPECT_FALSE(w.buy->pressed());
  EXPECT_EQ(w.buy->CurrentTint(), w.buy->normalColor);
  w.input->QueueTouchMove(1, kOnBuy.x, kOnBuy.y);
  w.Step();
  EXPECT_TRUE(w.buy->pressed());
  w.buy->interactable = false;
  EXPECT_EQ(w.buy->CurrentTint(), w.buy->disabledColor);
}

TEST(UiTouch, AClickMayHideOrDestroyItsOwnUi) {
  ButtonWorld w;
  int heard = 0;
  w.buy->AddListener([&] {
    ++heard;
    w.hud->SetActive(false);
    w.world.Destroy(w.buy->gameObject());
  });
  w.Tap(1, kOnBuy);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(w.till->Count(), 1) << "content calls run before code listeners";
  w.hud->SetActive(true);
  w.Tap(2, kOnBuy);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(w.world.FindAny("HUD/Buy"), nullptr);
  // The touch went to the joystick once the button was gone.
  w.input->QueueTouchDown(3, kOnBuy.x, kOnBuy.y);
  w.Step();
  w.input->QueueTouchMove(3, kOnBuy.x + 50, kOnBuy.y);
  w.Step();
  EXPECT_TRUE(w.joystick->dragging());
}
