// The shipped HUD prefab: its references point where the screen expects them, every button
// call resolves, and the top bar's elements sit on a portrait screen without covering each
// other or the middle of the screen, where the shop is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiQuery.h"
#include "tests/game/ui/HudFixture.h"

namespace {

using hud_test::HudWorld;

TEST(HudContent, ReferencesAreBoundToTheirObjectsAndEveryButtonCallResolves) {
  HudWorld w;
  w.Load();
  const UIManager& ui = *w.ui;
  struct Case {
    const char* field;
    const engine::GameObject* bound;
    const char* path;
  };
  auto objectOf = [](const engine::Component* c) { return c ? c->gameObject() : nullptr; };
  const Case cases[] = {
      {"CashText", ui.CashText.Get(), "HUD/Game/CashPanel/CashText"},
      {"DiamondText", ui.DiamondText.Get(), "HUD/Game/DiamondPanel/DiamondText"},
      {"CoinsText", ui.CoinsText.Get(), "HUD/Game/CoinsPanel/CoinsText"},
      {"ProgressBarFiller", objectOf(ui.ProgressBarFiller.Get()), "HUD/Game/ProgressBar/ProgressBarFiller"},
      {"DialogText", objectOf(ui.DialogText.Get()), "HUD/Game/DialogText"},
      {"DialogTextCollectCash", objectOf(ui.DialogTextCollectCash.Get()), "HUD/Game/DialogTextCollectCash"},
      {"JoystickPanel", ui.JoystickPanel.Get(), "HUD/Game/JoystickPanel"},
      {"PlayerMaxTag", ui.PlayerMaxTag.Get(), "HUD/Game/PlayerMaxTag"},
      {"CanvasUI", ui.CanvasUI.Get(), "HUD/Game"},
      {"LogoPanel", objectOf(ui.LogoPanel.Get()), "HUD/LogoPanel"},
      {"SoundOn", w.settings->SoundOn.Get(), "HUD/SettingsPanel/SoundRow/SoundOn"},
      {"SoundOff", w.settings->SoundOff.Get(), "HUD/SettingsPanel/SoundRow/SoundOff"},
      {"MusicOn", w.settings->MusicOn.Get(), "HUD/SettingsPanel/MusicRow/MusicOn"},
      {"MusicOff", w.settings->MusicOff.Get(), "HUD/SettingsPanel/MusicRow/MusicOff"},
      {"VibrationOn", w.settings->VibrationOn.Get(), "HUD/SettingsPanel/VibrationRow/VibrationOn"},
      {"VibrationOff", w.settings->VibrationOff.Get(), "HUD/SettingsPanel/VibrationRow/VibrationOff"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.bound, nullptr) << c.field;
    EXPECT_EQ(c.bound->Path(), c.path) << c.field;
  }
  // The bar is the filler's parent; the cash label's parent is what the zones shake.
  EXPECT_EQ(ui.ProgressBarFiller->transform()->parent()->gameObject()->name(), "ProgressBar");
  EXPECT_EQ(ui.CashText->transform()->parent()->gameObject()->name(), "CashPanel");
  EXPECT_EQ(w.Object("HUD/Game/PlayerMaxTag/Label").GetComponent<engine::ui::Text>()->text, "MAX");

  std::vector<std::string> errors;
  EXPECT_TRUE(engine::ui::CheckButtonCalls(w.world, errors));
  for (const std::string& e : errors) ADD_FAILURE() << e;
}

TEST(HudContent, TheTopBarFitsAPortraitScreenAndLeavesTheMiddleFree) {
  HudWorld w;
  w.game.input->SetScreenSize(540, 960);
  w.Load();
  engine::ui::UpdateLayout(w.world);
  const char* top[] = {"HUD/Game/CashPanel", "HUD/Game/DiamondPanel", "HUD/Game/CoinsPanel", "HUD/Game/SettingsButton",
                       "HUD/Game/ProgressBar"};
  std::vector<engine::ui::ScreenRect> rects;
  for (const char* path : top) {
    const auto* rect = w.Object(path).GetComponent<engine::ui::RectTransform>();
    ASSERT_NE(rect, nullptr) << path;
    const engine::ui::ScreenRect r = rect->screenRect();
    EXPECT_GE(r.x, 0.0f) << path;
    EXPECT_LE(r.xMax(), 540.0f) << path;
    EXPECT_GE(r.y, 0.0f) << path;
    EXPECT_LE(r.yMax(), 960.0f * 0.2f) << path;  // the top fifth: the shop stays in view
    rects.push_back(r);
  }
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = i + 1; j < rects.size(); ++j) {
      const bool apart = rects[i].xMax() <= rects[j].x || rects[j].xMax() <= rects[i].x ||
                         rects[i].yMax() <= rects[j].y || rects[j].yMax() <= rects[i].y;
      EXPECT_TRUE(apart) << top[i] << " overlaps " << top[j];
    }
}

}  // namespace

namespace {

// The boosts' part of the screen (token buttons, on-screen offers, countdown, offer panels)
// keeps clear of the top bar, the instruction banner and its "Collect Cash" pill, the prize
// wheel's button and of each other, on a small and a large phone. Elements that are never
// shown together share a place: the two speed offers, and the three offer panels (one zone is
// stood in at a time); the free item's panel stays while another may open, so it has its own.
TEST(HudContent, TheBoostsKeepClearOfTheTopBarTheBannerAndEachOther) {
  const char* shown[] = {"HUD/Game/CashPanel",
                         "HUD/Game/SettingsButton",
                         "HUD/Game/Banner",
                         "HUD/Game/DialogTextCollectCash",
                         "HUD/SpinWheel/WheelButton",
                         "HUD/Game/Boosts/SkatesTokenButton",
                         "HUD/Game/Boosts/RiderTokenButton",
                         "HUD/Game/Boosts/SpeedRiderButton",
                         "HUD/Game/Boosts/MoneyRewardButton",
                         "HUD/Game/Boosts/TimerPanel",
                         "HUD/Game/Boosts/IAPMoneyPanel",
                         "HUD/Game/Boosts/FreeItemsPanel"};
  struct Screen {
    int width, height;
  };
  for (const Screen s : {Screen{540, 960}, Screen{1080, 1920}}) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    HudWorld w;
    w.game.input->SetScreenSize(s.width, s.height);
    w.Load();
    for (const char* path : shown) w.Object(path).SetActive(true);
    engine::ui::UpdateLayout(w.world);
    std::vector<engine::ui::ScreenRect> rects;
    for (const char* path : shown) {
      const auto* rect = w.Object(path).GetComponent<engine::ui::RectTransform>();
      ASSERT_NE(rect, nullptr) << path;
      const engine::ui::ScreenRect r = rect->screenRect();
      EXPECT_GE(r.x, 0.0f) << path;
      EXPECT_LE(r.xMax(), static_cast<float>(s.width)) << path;
      EXPECT_GE(r.y, 0.0f) << path;
      EXPECT_LE(r.yMax(), static_cast<float>(s.height)) << path;
      rects.push_back(r);
    }
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const bool apart = rects[i].xMax() <= rects[j].x || rects[j].xMax() <= rects[i].x ||
                           rects[i].yMax() <= rects[j].y || rects[j].yMax() <= rects[i].y;
        EXPECT_TRUE(apart) << shown[i] << " overlaps " << shown[j];
      }
    // The pairs that share a place never show together: they are drawn where the other is.
    for (const auto& [a, b] :
         {std::pair{"SpeedRiderButton", "SpeedWheelieButton"}, std::pair{"IAPMoneyPanel", "IAPRiderPanel"},
          std::pair{"IAPMoneyPanel", "IAPMovingItemPanel"}}) {
      const std::string base = "HUD/Game/Boosts/";
      w.Object((base + b).c_str()).SetActive(true);
      engine::ui::UpdateLayout(w.world);
      const engine::ui::ScreenRect ra =
          w.Object((base + a).c_str()).GetComponent<engine::ui::RectTransform>()->screenRect();
      const engine::ui::ScreenRect rb =
          w.Object((base + b).c_str()).GetComponent<engine::ui::RectTransform>()->screenRect();
      EXPECT_EQ(ra.x, rb.x) << a << " / " << b;
      EXPECT_EQ(ra.y, rb.y) << a << " / " << b;
    }
  }
}

}  // namespace
