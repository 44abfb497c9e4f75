// Hit testing picks the topmost visible raycast target (hierarchy order inside a canvas,
// sort order between canvases); the draw list gives the same order back to front, with
// tints, fills and what is hidden left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using namespace engine::ui_test;
using ui::ScreenRect;

namespace {

// HUD (sort 0):  Back (full screen, not a target), Panel 200 x 200 in the middle with Icon
//                 50 x 50 at its centre, Later (a sibling after Panel) over Panel's right
//                 half, Label (a text, not a target) over everything.
// Popup (sort 1, enabled before HUD is re-enabled): Sheet over the top-left corner of Panel.
struct Scene : UiWorld {
  GameObject* back;
  GameObject* panel;
  GameObject* icon;
  GameObject* later;
  GameObject* label;
  GameObject* popup;
  ui::Canvas* popupCanvas;
  GameObject* sheet;

  Scene() {
    back = Element("Back", nullptr, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    back->AddComponent<ui::Image>()->raycastTarget = false;
    panel = Element("Panel", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
    panel->AddComponent<ui::Image>();  // (170, 380) to (370, 580)
    icon = Element("Icon", panel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}});
    icon->AddComponent<ui::Image>();  // (245, 455) to (295, 505)
    later = Element("Later", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {50, 0}, {100, 100}});
    later->AddComponent<ui::Image>();  // (320, 430) to (420, 530)
    label = Element("Label", nullptr, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    label->AddComponent<ui::Text>()->text = "Cash";

    popup = world.CreateObject("Popup");
    popupCanvas = popup->AddComponent<ui::Canvas>();
    popupCanvas->sortOrder = 1;
    sheet = Element("Sheet", popup, {{0, 1}, {0, 1}, {0, 1}, {150, -360}, {60, 60}});
    sheet->AddComponent<ui::Image>();  // (150, 360) to (210, 420)
    // Re-enabling HUD puts it after Popup in enable order; sort order must still win.
    hud->SetActive(false);
    hud->SetActive(true);
    Step();
  }

  std::string HitAt(glm::vec2 p) {
    ui::UiHit hit;
    if (!ui::Raycast(world, p, hit)) return "-";
    return hit.element->name();
  }
};

}  // namespace

TEST(UiHit, TopmostVisibleTargetWins) {
  Scene s;
  struct Case {
    glm::vec2 point;
    const char* hit;
  };
  const Case visible[] = {
      {{180, 550}, "Panel"},  // the label and the back are over or under it but are not targets
      {{270, 480}, "Icon"},   // a child is on top of its parent
      {{350, 480}, "Later"},  // a later sibling is on top of the earlier one's subtree
      {{400, 520}, "Later"},       {{175, 385}, "Sheet"},  // a canvas of higher sort order is on top
      {{205, 415}, "Sheet"},       {{215, 425}, "Panel"},  // just outside the sheet
      {{369.5f, 579.5f}, "Panel"},                         // the far corner is still inside
      {{170, 380}, "Sheet"},       {{100, 100}, "-"},      // only the back and the label: not targets
      {{425, 480}, "-"},
  };
  for (const Case& c : visible) EXPECT_EQ(s.HitAt(c.point), c.hit) << c.point.x << ", " << c.point.y;

  // Hidden things are not hit: an inactive subtree, a disabled image, a disabled canvas.
  s.later->SetActive(false);
  s.icon->GetComponent<ui::Image>()->SetEnabled(false);
  s.popupCanvas->SetEnabled(false);
  const Case hidden[] = {
      {{350, 480}, "Panel"},
      {{270, 480}, "Panel"},
      {{175, 385}, "Panel"},
      {{400, 520}, "-"},
  };
  for (const Case& c : hidden) EXPECT_EQ(s.HitAt(c.point), c.hit) << "hidden: " << c.point.x << ", " << c.point.y;

  // A text that asks to be a target takes the hit; a hidden panel takes its children along.
  s.label->GetComponent<ui::Text>()->raycastTarget = true;
  EXPECT_EQ(s.HitAt({100, 100}), "Label");
  s.label->SetActive(false);
  s.panel->SetActive(false);
  EXPECT_EQ(s.HitAt({270, 480}), "-");
}

TEST(UiHit, TheHitResolvesToTheNearestEnabledButton) {
  UiWorld ui;
  ui::Button* outer = ui.AddButton("Outer", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
  GameObject* icon = ui.Element("Icon", outer->gameObject(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {40, 40}});
  icon->AddComponent<ui::Image>();
  ui::Button* inner = ui.AddButton("Inner", outer->gameObject(), {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {40, 40}});
  ui.Step();

  ui::UiHit hit;
  ASSERT_TRUE(ui::Raycast(ui.world, {190, 480}, hit));  // the icon inside the outer button
  EXPECT_EQ(hit.element, icon);
  EXPECT_EQ(hit.button, outer);
  EXPECT_EQ(hit.canvas, ui.canvas);
  ASSERT_TRUE(ui::Raycast(ui.world, {350, 480}, hit));
  EXPECT_EQ(hit.button, inner);
  // A switched-off inner button is passed over for the one around it; its image still
  // takes the hit.
  inner->SetEnabled(false);
  ASSERT_TRUE(ui::Raycast(ui.world, {350, 480}, hit));
  EXPECT_EQ(hit.element, inner->gameObject());
  EXPECT_EQ(hit.button, outer);
}

TEST(UiDraw, DrawListIsBackToFrontWithTintsAndWithoutHiddenElements) {
  Scene s;
  ui::Button* button = s.AddButton("Buy", s.panel, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {40, 20}});
  button->GetComponent<ui::Image>()->color = {1, 0, 0, 1};
  button->disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
  button->interactable = false;
  s.icon->SetActive(false);

  std::vector<ui::DrawItem> items;
  items.reserve(16);
  ui::CollectDrawList(s.world, items);
  std::vector<std::string> order;
  for (const auto& item : items)
    order.push_back(
        (item.kind == ui::DrawItem::Kind::Text ? "text " : "image ") +
        (item.kind == ui::DrawItem::Kind::Text ? item.text->gameObject()->name() : item.image->gameObject()->name()));
  const std::vector<std::string> expected = {"image Back",  "image Panel", "image Buy",
                                             "image Later", "text Label",  "image Sheet"};
  EXPECT_EQ(order, expected);
  ASSERT_EQ(items.size(), expected.size());
  // The non-interactable button's image is tinted by the disabled colour.
  EXPECT_EQ(items[2].color, (Color{0.5f, 0, 0, 0.5f}));
  ExpectRect(items[2].rect, {170, 560, 40, 20}, "button rect");
  EXPECT_EQ(items[5].canvas, s.popupCanvas);
  EXPECT_FLOAT_EQ(items[4].unitScale.y, 1.0f);

  // Lowering the popup's sort order below the HUD's draws it first.
  s.popupCanvas->sortOrder = -1;
  ui::CollectDrawList(s.world, items);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.front().image->gameObject(), s.sheet);
}

TEST(UiDraw, FilledRectsAndRadialStarts) {
  struct Case {
    ui::FillMethod method;
    int origin;
    float amount;
    ScreenRect filled;
  };
  const ScreenRect full{100, 200, 80, 40};
  const Case cases[] = {
      {ui::FillMethod::None, 0, 0.25f, {100, 200, 80, 40}},
      {ui::FillMethod::Horizontal, 0, 0.25f, {100, 200, 20, 40}},
      {ui::FillMethod::Horizontal, 1, 0.25f, {160, 200, 20, 40}},
      {ui::FillMethod::Vertical, 0, 0.25f, {100, 230, 80, 10}},  // from the bottom, y down
      {ui::FillMethod::Vertical, 1, 0.25f, {100, 200, 80, 10}},
      {ui::FillMethod::Horizontal, 0, 1.0f, {100, 200, 80, 40}},
      {ui::FillMethod::Vertical, 0, 0.0f, {100, 240, 80, 0}},
  };
  ui::Image image;
  for (const Case& c : cases) {
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.SetFillAmount(c.amount);
    ExpectRect(image.FilledRect(full), c.filled,
               "method " + std::to_string(static_cast<int>(c.method)) + " origin " + std::to_string(c.origin));
  }
  image.SetFillAmount(1.7f);
  EXPECT_EQ(image.fillAmount, 1.0f);
  image.SetFillAmount(-0.2f);
  EXPECT_EQ(image.fillAmount, 0.0f);

  image.fillMethod = ui::FillMethod::Radial360;
  const float starts[] = {90, 0, 270, 180};  // bottom, right, top, left on a y-down screen
  for (int origin = 0; origin < 4; ++origin) {
    image.fillOrigin = origin;
    EXPECT_EQ(image.RadialStartDegrees(), starts[origin]) << origin;
  }
}
