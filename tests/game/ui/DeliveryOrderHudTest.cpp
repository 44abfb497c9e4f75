// The delivery order's part of the HUD: the order panel and the special-order button are
// bound to UIManager, hidden until an order runs, the collect button raises the order's event
// and starts refused, and on a phone's screen, small or large, both sit clear of the top
// bar, the wheel's button, the tutorial banner and its hint, the boosts' buttons and panels,
// and leave the steering free outside the collect button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiQuery.h"
#include "game/core/GlobalEvents.h"
#include "tests/game/ui/HudFixture.h"

namespace {

using hud_test::HudWorld;

constexpr const char* kRoot = "HUD/Game/DeliveryOrderHud";

struct Counter {
  int hits = 0;
  void Hit() { ++hits; }
};

TEST(DeliveryOrderHud, TheOrderElementsAreBoundHiddenAndTheCollectButtonRaisesTheOrderEvent) {
  HudWorld w;
  w.Load();
  const UIManager& ui = *w.ui;
  auto objectOf = [](const engine::Component* c) { return c ? c->gameObject() : nullptr; };
  struct Case {
    const char* field;
    const engine::GameObject* bound;
    std::string path;
  };
  const std::string panel = std::string(kRoot) + "/SpeicalOrderPanel";
  const Case cases[] = {
      {"SpeicalOrderPanel", ui.SpeicalOrderPanel.Get(), panel},
      {"OrderText", objectOf(ui.OrderText.Get()), panel + "/OrderText"},
      {"CashInOrderText", objectOf(ui.CashInOrderText.Get()), panel + "/CashInOrderText"},
      {"TimerText", objectOf(ui.TimerText.Get()), panel + "/TimerText"},
      {"ProgressBar", objectOf(ui.ProgressBar.Get()), panel + "/ProgressBack/ProgressBar"},
      {"GetButton", ui.GetButton.Get(), panel + "/GetButton"},
      {"MainSpecialButton", ui.MainSpecialButton.Get(), std::string(kRoot) + "/MainSpecialButton"},
      {"MainTimerText", objectOf(ui.MainTimerText.Get()), std::string(kRoot) + "/MainSpecialButton/MainTimerText"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.bound, nullptr) << c.field;
    EXPECT_EQ(c.bound->Path(), c.path) << c.field;
  }
  // Inside the game screen, so a full-screen panel hides them with it.
  EXPECT_EQ(ui.SpeicalOrderPanel->transform()->parent()->parent()->gameObject(), ui.CanvasUI.Get());
  EXPECT_FALSE(engine::ui::IsShown(*ui.SpeicalOrderPanel));
  EXPECT_FALSE(engine::ui::IsShown(*ui.MainSpecialButton));
  EXPECT_FLOAT_EQ(ui.ProgressBar->fillAmount, 0.0f);

  // Shown, the button refuses until an order makes it pressable; then it raises the event.
  Counter heard;
  GlobalEvents::Of(w.world).GetCoinsFromSpecialOrder += GlobalEvents::Handler::Of<&Counter::Hit>(&heard);
  ui.SpeicalOrderPanel->SetActive(true);
  std::string error;
  EXPECT_FALSE(engine::ui::PressButton(w.world, panel + "/GetButton", error));
  EXPECT_EQ(heard.hits, 0);
  ui.GetButton->GetComponent<engine::ui::Button>()->interactable = true;
  ASSERT_TRUE(engine::ui::PressButton(w.world, panel + "/GetButton", error)) << error;
  EXPECT_EQ(heard.hits, 1);
  GlobalEvents::Of(w.world).GetCoinsFromSpecialOrder -= GlobalEvents::Handler::Of<&Counter::Hit>(&heard);
}

TEST(DeliveryOrderHud, OnSmallAndLargePhoneScreensItKeepsClearOfTheOtherElements) {
  struct Screen {
    int width, height;
  };
  for (const Screen s : {Screen{540, 960}, Screen{1080, 1920}}) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    HudWorld w;
    w.game.input->SetScreenSize(s.width, s.height);
    w.Load();
    // Everything that can be up together while an order runs.
    const char* shown[] = {"HUD/Game/DeliveryOrderHud/SpeicalOrderPanel",
                           "HUD/Game/DeliveryOrderHud/MainSpecialButton",
                           "HUD/Game/Banner",
                           "HUD/Game/DialogTextCollectCash",
                           "HUD/Game/CollectCashBack",
                           "HUD/Game/ProgressBar",
                           "HUD/Game/DiamondPanel",
                           "HUD/Game/CoinsPanel",
                           "HUD/Game/Boosts/SkatesTokenButton",
                           "HUD/Game/Boosts/RiderTokenButton",
                           "HUD/Game/Boosts/SpeedRiderButton",
                           "HUD/Game/Boosts/MoneyRewardButton",
                           "HUD/Game/Boosts/TimerPanel"};
    for (const char* path : shown) w.Object(path).SetActive(true);
    w.Step(1);
    engine::ui::UpdateLayout(w.world);
    auto rectOf = [&](const char* path) {
      const auto* rect = w.Object(path).GetComponent<engine::ui::RectTransform>();
      EXPECT_NE(rect, nullptr) << path;
      return rect ? rect->screenRect() : engine::ui::ScreenRect{};
    };
    const char* mine[] = {"HUD/Game/DeliveryOrderHud/SpeicalOrderPanel", "HUD/Game/DeliveryOrderHud/MainSpecialButton"};
    // The carry tag is not among them: a delivery customer's zone takes it down as it opens
    // the order panel (the hand-over does with its first good).
    const char* others[] = {"HUD/Game/CashPanel",
                            "HUD/Game/DiamondPanel",
                            "HUD/Game/CoinsPanel",
                            "HUD/Game/SettingsButton",
                            "HUD/Game/ProgressBar",
                            "HUD/Game/Banner",
                            "HUD/Game/CollectCashBack",
                            "HUD/Game/DialogTextCollectCash",
                            "HUD/SpinWheel/WheelButton",
                            "HUD/Game/Boosts/SkatesTokenButton",
                            "HUD/Game/Boosts/RiderTokenButton",
                            "HUD/Game/Boosts/SpeedRiderButton",
                            "HUD/Game/Boosts/SpeedWheelieButton",
                            "HUD/Game/Boosts/MoneyRewardButton",
                            "HUD/Game/Boosts/TimerPanel",
                            "HUD/Game/Boosts/IAPMoneyPanel",
                            "HUD/Game/Boosts/IAPRiderPanel",
                            "HUD/Game/Boosts/IAPMovingItemPanel"};
    const float w_ = static_cast<float>(s.width), h_ = static_cast<float>(s.height);
    const auto apart = [](const engine::ui::ScreenRect& a, const engine::ui::ScreenRect& b) {
      return a.xMax() <= b.x || b.xMax() <= a.x || a.yMax() <= b.y || b.yMax() <= a.y;
    };
    const engine::ui::ScreenRect panel = rectOf(mine[0]);
    const engine::ui::ScreenRect button = rectOf(mine[1]);
    EXPECT_TRUE(apart(panel, button));
    for (const char* path : mine) {
      const engine::ui::ScreenRect r = rectOf(path);
      EXPECT_GE(r.x, 0.0f) << path;
      EXPECT_LE(r.xMax(), w_) << path;
      EXPECT_GE(r.y, 0.0f) << path;
      // The upper half: the player and the customer he stands at stay in view below.
      EXPECT_LE(r.yMax(), h_ * 0.5f) << path;
      for (const char* other : others) EXPECT_TRUE(apart(r, rectOf(other))) << path << " covers " << other;
    }
    // A finger on the panel, away from its collect button, still steers: only the button
    // takes touches.
    engine::ui::UiHit hit;
    const glm::vec2 title{panel.x + panel.width * 0.5f, panel.y + panel.height * 0.2f};
    EXPECT_FALSE(engine::ui::Raycast(w.world, title, hit) && hit.element &&
                 hit.element->Path().rfind("HUD/Game/DeliveryOrderHud", 0) == 0)
        << (hit.element ? hit.element->Path() : std::string());
    const engine::ui::ScreenRect get = rectOf("HUD/Game/DeliveryOrderHud/SpeicalOrderPanel/GetButton");
    ASSERT_TRUE(engine::ui::Raycast(w.world, {get.x + get.width * 0.5f, get.y + get.height * 0.5f}, hit));
    ASSERT_NE(hit.button, nullptr);
    EXPECT_EQ(hit.button->gameObject()->Path(), "HUD/Game/DeliveryOrderHud/SpeicalOrderPanel/GetButton");
  }
}

}  // namespace
