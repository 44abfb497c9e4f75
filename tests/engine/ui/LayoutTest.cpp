// Rect resolution: anchors, pivots, positions and sizes at two screen sizes, the canvas
// scale modes, Transform offsets and scales, plain objects in the tree, the joystick's area,
// and when the cached layout is refreshed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using namespace engine::ui_test;
using ui::ScreenRect;

TEST(UiLayout, AnchorsPivotsAndSizesResolveToScreenPixelsAtTwoScreenSizes) {
  struct Case {
    const char* name;
    Layout layout;
    ScreenRect small;  // 540 x 960: one unit is one pixel
    ScreenRect large;  // 1080 x 1600, matching width: two pixels a unit, 540 x 800 units
  };
  const Case cases[] = {
      {"centred",
       {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}},
       {220, 455, 100, 50},
       {440, 750, 200, 100}},
      {"top-left corner", {{0, 1}, {0, 1}, {0, 1}, {10, -20}, {80, 40}}, {10, 20, 80, 40}, {20, 40, 160, 80}},
      {"bottom bar stretched",
       {{0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-20, 100}},
       {10, 830, 520, 100},
       {20, 1340, 1040, 200}},
      {"full stretch with margins",
       {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}},
       {20, 30, 500, 900},
       {40, 60, 1000, 1480}},
      {"right edge, pivot right",
       {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-5, 10}, {60, 60}},
       {475, 440, 60, 60},
       {950, 720, 120, 120}},
      {"anchor box only",
       {{0.2f, 0.1f}, {0.6f, 0.3f}, {0, 0}, {0, 0}, {0, 0}},
       {108, 672, 216, 192},
       {216, 1120, 432, 320}},
  };
  UiWorld ui;
  for (const Case& c : cases) ui.Element(c.name, nullptr, c.layout);
  // A child at the top-left corner of the stretched panel follows it.
  GameObject* corner = ui.Element("corner", ui.world.FindAny("HUD/full stretch with margins"),
                                  {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {50, 50}});

  ui.Step();
  for (const Case& c : cases) ExpectRect(ui.RectOf(ui.world.FindAny(std::string("HUD/") + c.name)), c.small, c.name);
  ExpectRect(ui.RectOf(corner), {20, 30, 50, 50}, "corner at 540 x 960");

  ui.input->SetScreenSize(1080, 1600);  // seen at once, without a frame
  EXPECT_FLOAT_EQ(ui.canvas->ScaleFactorFor({1080, 1600}), 2.0f);
  for (const Case& c : cases) ExpectRect(ui.RectOf(ui.world.FindAny(std::string("HUD/") + c.name)), c.large, c.name);
  ExpectRect(ui.RectOf(corner), {40, 60, 100, 100}, "corner at 1080 x 1600");
  EXPECT_FLOAT_EQ(corner->GetComponent<ui::RectTransform>()->unitScale().y, 2.0f);
}

TEST(UiLayout, ScaleFactorFollowsTheModeAndTheMatchBlend) {
  struct Case {
    ui::CanvasScaleMode mode;
    float match;
    float constant;
    glm::vec2 screen;
    float factor;
  };
  const Case cases[] = {
      {ui::CanvasScaleMode::ConstantPixelSize, 0.0f, 1.5f, {1080, 960}, 1.5f},
      {ui::CanvasScaleMode::ConstantPixelSize, 1.0f, 1.5f, {270, 480}, 1.5f},
      {ui::CanvasScaleMode::ScaleWithScreenSize, 0.0f, 1.0f, {1080, 960}, 2.0f},
      {ui::CanvasScaleMode::ScaleWithScreenSize, 1.0f, 1.0f, {1080, 960}, 1.0f},
      {ui::CanvasScaleMode::ScaleWithScreenSize, 0.5f, 1.0f, {1080, 960}, std::sqrt(2.0f)},
      {ui::CanvasScaleMode::ScaleWithScreenSize, 0.5f, 1.0f, {270, 480}, 0.5f},
      {ui::CanvasScaleMode::ScaleWithScreenSize, 1.0f, 1.0f, {540, 1920}, 2.0f},
  };
  UiWorld ui;
  GameObject* box = ui.Element("Box", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
  for (const Case& c : cases) {
    const std::string label = "mode " + std::to_string(static_cast<int>(c.mode)) + " match " + std::to_string(c.match) +
                              " screen " + std::to_string(c.screen.x);
    ui.canvas->scaleMode = c.mode;
    ui.canvas->matchWidthOrHeight = c.match;
    ui.canvas->scaleFactor = c.constant;
    ui.input->SetScreenSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    ui.canvas->UpdateLayout();
    EXPECT_NEAR(ui.canvas->currentScaleFactor(), c.factor, 1e-5f) << label;
    // The box stays centred and is 100 units on a side whatever the factor.
    const ScreenRect r = ui.RectOf(box);
    EXPECT_NEAR(r.width, 100 * c.factor, 1e-3f) << label;
    EXPECT_NEAR(r.center().x, c.screen.x / 2, 1e-3f) << label;
    EXPECT_NEAR(r.center().y, c.screen.y / 2, 1e-3f) << label;
  }
}

TEST(UiLayout, TransformOffsetsAndScalesMoveElementsAndTheirChildren) {
  UiWorld ui;
  GameObject* box = ui.Element("Box", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
  GameObject* badge = ui.Element("Badge", box, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {20, 20}});
  ui.Step();
  ExpectRect(ui.RectOf(box), {220, 430, 100, 100}, "at rest");
  ExpectRect(ui.RectOf(badge), {300, 430, 20, 20}, "badge at rest");

  // The offset is in canvas units with y up: (10, 20) is right and up the screen.
  box->transform()->SetLocalPosition({10, 20, 0});
  ui.canvas->UpdateLayout();
  ExpectRect(ui.RectOf(box), {230, 410, 100, 100}, "offset");
  ExpectRect(ui.RectOf(badge), {310, 410, 20, 20}, "badge follows the offset");

  // Scale grows the box about its pivot and the badge with it; the badge's own offset is in
  // the scaled box's units.
  box->transform()->SetLocalPosition({0, 0, 0});
  box->transform()->SetLocalScale({2, 2, 1});
  badge->transform()->SetLocalPosition({-5, 0, 0});
  ui.canvas->UpdateLayout();
  ExpectRect(ui.RectOf(box), {170, 380, 200, 200}, "scaled");
  ExpectRect(ui.RectOf(badge), {320, 380, 40, 40}, "badge in the scaled box");
  const auto* badgeRt = badge->GetComponent<ui::RectTransform>();
  EXPECT_FLOAT_EQ(badgeRt->unitScale().x, 2.0f);
  // A screen movement converts back to the offset that produces it.
  const glm::vec2 local = badgeRt->ScreenDeltaToLocal({30, 40});
  EXPECT_FLOAT_EQ(local.x, 15.0f);
  EXPECT_FLOAT_EQ(local.y, -20.0f);
  EXPECT_FLOAT_EQ(badgeRt->pivotScreenPosition().x, 360.0f);
  EXPECT_FLOAT_EQ(badgeRt->pivotScreenPosition().y, 380.0f);

  // Mirroring (negative scale) still gives a rect of positive size in the same place.
  box->transform()->SetLocalScale({-1, 1, 1});
  ui.canvas->UpdateLayout();
  ExpectRect(ui.RectOf(box), {220, 430, 100, 100}, "mirrored");
}

TEST(UiLayout, PlainObjectsPassTheirParentRectThrough) {
  UiWorld ui;
  GameObject* group = ui.world.CreateObject("Group", ui.hud->transform());
  group->transform()->SetLocalPosition({500, 500, 0});  // no RectTransform: ignored by layout
  GameObject* inner = ui.Element("Inner", group, {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10}});
  GameObject* outside = ui.world.CreateObject("Outside");
  GameObject* orphan = ui.Element("Orphan", outside, {});
  ui.Step();
  ExpectRect(ui.RectOf(inner), {5, 945, 10, 10}, "through a plain object");
  EXPECT_TRUE(ui.RectOf(orphan).empty()) << "an element under no canvas has no rect";
  EXPECT_EQ(orphan->GetComponent<ui::RectTransform>()->canvas(), nullptr);
  EXPECT_EQ(inner->GetComponent<ui::RectTransform>()->canvas(), ui.canvas);
}

TEST(UiLayout, CachedPerFrameAndRefreshedOnRequestOrScreenChange) {
  UiWorld ui;
  GameObject* box = ui.Element("Box", nullptr, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}});
  auto* rt = box->GetComponent<ui::RectTransform>();
  ui.Step();
  ExpectRect(rt->screenRect(), {0, 950, 10, 10}, "first");

  rt->anchoredPosition = {100, 0};
  ExpectRect(rt->screenRect(), {0, 950, 10, 10}, "same frame: the frame's layout still stands");
  ui.Step();
  ExpectRect(rt->screenRect(), {100, 950, 10, 10}, "next frame");

  rt->anchoredPosition = {200, 0};
  ui::UpdateLayout(ui.world);
  ExpectRect(rt->screenRect(), {200, 950, 10, 10}, "after an explicit update");

  // A new element is laid out when first asked for, even within the frame.
  GameObject* late = ui.Element("Late", nullptr, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10}});
  ExpectRect(ui.RectOf(late), {530, 0, 10, 10}, "element added after the pass");
}

TEST(UiLayout, AJoystickOnAnElementTakesItsRectAsItsArea) {
  UiWorld ui;
  GameObject* panel = ui.Element("JoystickPanel", nullptr, {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  auto* stick = panel->AddComponent<Joystick>();
  ui.stick->SetActive(false);  // only the panel's joystick
  ui.Step();
  EXPECT_EQ(stick->area, glm::vec4(0, 480, 540, 480));

  // A touch in the top half does not start it; one in the bottom half does.
  ui.input->QueueTouchDown(1, 270, 200);
  ui.Step();
  ui.input->QueueTouchMove(1, 320, 200);
  ui.Step();
  EXPECT_FALSE(stick->dragging());
  ui.input->QueueTouchUp(1);
  ui.input->QueueTouchDown(2, 270, 700);
  ui.Step();
  ui.input->QueueTouchMove(2, 320, 700);
  ui.Step();
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);

  // A resized screen moves the area at the next frame.
  ui.input->SetScreenSize(1080, 1920);
  ui.Step();
  EXPECT_EQ(stick->area, glm::vec4(0, 960, 1080, 960));
}
