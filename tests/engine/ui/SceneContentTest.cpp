// A scene read from JSON: a canvas with a label, buttons bound to operations by name and a
// hidden panel, played end to end through touches and PressButton; bad content is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/scene/Camera.h"
#include "engine/ui/WorldText.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using namespace engine::ui_test;

namespace {

// The HUD canvas uses the 540 x 960 screen as its reference, so one unit is one pixel in the tests
// below. %CLOSE% is a marker, not an operation: SceneText must fill it in before the text is
// loaded.
constexpr const char* kScene = R"({"name": "Shop", "objects": [
  {"name": "Till", "components": [{"type": "Till"}]},
  {"name": "HUD", "components": [{"type": "Canvas", "referenceResolution": [540, 960], "sortOrder": 2}],
   "children": [
    {"name": "CashText", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
       "anchoredPosition": [0, -10], "sizeDelta": [-20, 60]},
      {"type": "Text", "text": "$0", "fontSize": 40, "color": "#FFFFFF", "alignment": "MiddleCenter",
       "bestFit": true, "bestFitMinSize": 20, "bestFitMaxSize": 40}]},
    {"name": "Buy", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
       "anchoredPosition": [0, 100], "sizeDelta": [200, 80]},
      {"type": "Image", "color": [0.2, 0.8, 0.2], "sprite": "rounded"},
      {"type": "Button", "onClick": [
        {"target": "Till", "component": "Till", "method": "Add", "int": 5},
        {"target": "Till", "component": "Till", "method": "Open", "object": "HUD/Panel"}]}],
     "children": [{"name": "Label", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "Text", "text": "Buy"}]}]},
    {"name": "Panel", "active": false, "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [0, 0, 0, 0.5]}],
     "children": [{"name": "Close", "components": [
       {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [80, 80]},
       {"type": "Image", "fillMethod": "Radial360", "fillAmount": 0.25, "fillOrigin": 2},
       {"type": "Button", "onClick": [{"target": "Till", "component": "Till", "method": "%CLOSE%",
                                       "string": "closed"}]}]}]}]},
  {"name": "Stick", "components": [{"type": "Joystick"}]},
  {"name": "Shop", "position": [1, 2, 5], "components": [{"type": "WorldText", "text": "250", "characterSize": 1.0}]}
]})";

// The marker is 7 characters long and occurs once. It has to stay in kScene, because replacing at
// a position that was not found throws std::out_of_range.
std::string SceneText(const std::string& closeMethod) {
  std::string text = kScene;
  text.replace(text.find("%CLOSE%"), 7, closeMethod);
  return text;
}

// Holds what a content load needs, in a working order: the world exists before its Input module is
// added, and the registry is declared before the library that is built from it.
struct ContentWorld {
  ComponentRegistry registry;
  std::unique_ptr<ContentLibrary> library;
  World world;
  Input* input = world.AddModule(std::make_unique<Input>());

  ContentWorld() {
    RegisterEngineComponents(registry);
    registry.Add<Till>();
    // Button calls in the JSON name their method as text, so Till's operations are registered
    // before a scene is loaded.
    Till::RegisterOperations();
    library = std::make_unique<ContentLibrary>(std::filesystem::temp_directory_path(), registry);
  }
  // On failure this returns before Adopt, so the world keeps what it had. The path is only a label
  // here; the failing cases below expect to find it in the error.
  bool Load(const std::string& text, std::string& error) {
    LoadedScene scene;
    if (!library->LoadSceneFromText(text, "fixtures/Shop.json", scene, error)) return false;
    world.Adopt(std::move(scene.tree));
    return true;
  }
  // Looked up on each call, and usable only after a Load has put a Till object into the world.
  Till* till() { return world.FindAny("Till")->GetComponent<Till>(); }
  // Press and release land in separate frames, so a tap takes two steps. The point is in screen
  // pixels with y down.
  void Tap(int64_t id, glm::vec2 p) {
    input->QueueTouchDown(id, p.x, p.y);
    world.Step(kFrame);
    input->QueueTouchUp(id);
    world.Step(kFrame);
  }
};

}  // namespace

TEST(UiScene, ASceneFromJsonPlaysEndToEnd) {
  ContentWorld w;
  std::string error;
  // Capturing starts before the load so that errors logged while loading are checked as well as
  // those from the first frame.
  LogCapture log;
  ASSERT_TRUE(w.Load(SceneText("Say"), error)) << error;
  w.world.Step(kFrame);
  for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;

  std::string text;
  ASSERT_TRUE(ui::ReadText(w.world, "HUD/CashText", text, error)) << error;
  EXPECT_EQ(text, "$0");
  const auto* cash = w.world.FindAny("HUD/CashText")->GetComponent<ui::Text>();
  EXPECT_EQ(cash->alignment, ui::TextAnchor::MiddleCenter);
  EXPECT_EQ(cash->color, (Color{1, 1, 1, 1}));
  // Best fit may choose from 20 to 40; the short "$0" fits its box at the maximum, and the canvas
  // scale is 1.
  EXPECT_FLOAT_EQ(cash->PixelFontSize(), 40.0f);
  const auto* buyRect = w.world.FindAny("HUD/Buy")->GetComponent<ui::RectTransform>();
  // Centred on x = 270 and 200 wide, it starts at 170. Its bottom edge is 100 above the screen's,
  // at 860, so its top is 860 - 80 = 780.
  ExpectRect(buyRect->screenRect(), {170, 780, 200, 80}, "Buy");
  EXPECT_EQ(w.world.FindAny("HUD/Panel/Close")->GetComponent<ui::Image>()->fillMethod, ui::FillMethod::Radial360);

  // A tap on the button runs both calls: the panel opens, and its close button works.
  w.Tap(1, {270, 820});
  // The calls run in the order the content lists them.
  EXPECT_EQ(w.till()->calls, (std::vector<std::string>{"Add 5", "Open Panel"}));
  EXPECT_TRUE(w.world.FindAny("HUD/Panel")->activeInHierarchy());
  // The panel's full-screen backdrop now covers the button.
  w.Tap(2, {270, 820});
  // The count stays at the two calls from the first tap: Panel is a later sibling of Buy, so its
  // image takes this touch.
  EXPECT_EQ(w.till()->Count(), 2);
  // Close is 80 x 80 in the top-right corner, (460, 0) to (540, 80), and lies above the backdrop
  // as its child.
  w.Tap(3, {500, 40});
  EXPECT_EQ(w.till()->calls.back(), "Say closed");

  // Scripts press by path.
  ASSERT_TRUE(ui::PressButton(w.world, "HUD/Buy", error)) << error;
  // Add, Open and Say made three calls; this press adds Add and Open again, giving five.
  EXPECT_EQ(w.till()->Count(), 5) << "pressed by path: covering elements are not checked";
  std::vector<std::string> errors;
  EXPECT_TRUE(ui::CheckButtonCalls(w.world, errors));
  EXPECT_TRUE(errors.empty());

  // The world-space label reads by path too.
  ASSERT_TRUE(ui::ReadText(w.world, "Shop", text, error)) << error;
  EXPECT_EQ(text, "250");
}

TEST(UiScene, BadCallsAreReportedWhenTheSceneLoadsAndBadFieldsFailTheLoad) {
  {
    ContentWorld w;
    std::string error;
    LogCapture log;
    // An unknown operation name does not fail the load. It is logged and left for CheckButtonCalls
    // to report, unlike the bad fields further down.
    ASSERT_TRUE(w.Load(SceneText("Shut"), error)) << error;
    // The close button sits in a hidden panel that has not woken; its canvas reports it.
    EXPECT_EQ(log.Count("Button 'HUD/Panel/Close': onClick[0] (Till.Shut): Till has no button operation 'Shut'"), 1u);
    std::vector<std::string> errors;
    EXPECT_FALSE(ui::CheckButtonCalls(w.world, errors));
    ASSERT_EQ(errors.size(), 1u);
    // Showing the panel does not report it again.
    w.world.FindAny("HUD/Panel")->SetActive(true);
    EXPECT_EQ(log.Count("Till.Shut"), 1u);
  }
  // One edit to the valid scene: the fragment to find, its broken replacement, and a word the load
  // error must contain.
  struct Case {
    std::string from, to, reason;
  };
  const Case cases[] = {
      {R"("fillMethod": "Radial360")", R"("fillMethod": "Diagonal")", "fillMethod"},
      {R"("alignment": "MiddleCenter")", R"("alignment": "Centre")", "alignment"},
      {R"("object": "HUD/Panel")", R"("object": "HUD/Nowhere")", "HUD/Nowhere"},
      {R"("int": 5)", R"("int": "five")", "int"},
      {R"("onClick": [{"target": "Till", "component": "Till", "method": "%CLOSE%")",
       R"("onClick": [{"target": "Till", "component": "Till", "method": "%CLOSE%", "colour": 1)", "colour"},
  };
  for (const Case& c : cases) {
    ContentWorld w;
    std::string text = SceneText("Say");
    std::string from = c.from, to = c.to;
    // Fragments are written as in kScene, but the text already has "Say" in place of the marker,
    // so both sides need the same substitution to match.
    if (from.find("%CLOSE%") != std::string::npos) {
      from.replace(from.find("%CLOSE%"), 7, "Say");
      to.replace(to.find("%CLOSE%"), 7, "Say");
    }
    const size_t at = text.find(from);
    // Stops the test if a fragment no longer matches kScene, before the position is used.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::string error;
    EXPECT_FALSE(w.Load(text, error)) << c.to;
    EXPECT_NE(error.find("fixtures/Shop.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // A failed load leaves nothing behind, not even the objects that come before the bad field.
    EXPECT_EQ(w.world.objectCount(), 0u);
  }
}

TEST(UiScene, WorldTextIsPlacedThroughTheMainCamera) {
  World world;
  world.AddModule(std::make_unique<Input>());
  GameObject* eye = world.CreateObject("Eye");
  eye->SetTag("MainCamera");
  auto* camera = eye->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 5.0f;  // 10 units over 960 pixels: 96 pixels a unit
  GameObject* price = world.CreateObject("Price");
  price->transform()->SetPosition({1, 2, 5});
  auto* label = price->AddComponent<ui::WorldText>();
  // At 96 pixels a unit, a character size of 0.5 should give a height of 48 pixels.
  label->characterSize = 0.5f;
  GameObject* hiddenObject = world.CreateObject("Hidden");
  hiddenObject->AddComponent<ui::WorldText>();
  hiddenObject->SetActive(false);
  world.Step(kFrame);

  glm::vec2 at;
  float height = 0;
  ASSERT_TRUE(label->ScreenPlacement(*Camera::Main(world), at, height));
  EXPECT_NEAR(at.x, 270 + 96, 1e-3f);
  EXPECT_NEAR(at.y, 480 - 2 * 96, 1e-3f);  // up the world is up the screen, y down
  EXPECT_NEAR(height, 48, 1e-3f);
  price->transform()->SetPosition({0, 0, -5});
  EXPECT_FALSE(label->ScreenPlacement(*camera, at, height)) << "behind the camera";

  // Only label is expected: the other text's object is inactive. Disabling the component itself
  // must also drop it from the list.
  std::vector<ui::WorldText*> texts;
  ui::WorldText::Collect(world, texts);
  EXPECT_EQ(texts, std::vector<ui::WorldText*>{label});
  label->SetEnabled(false);
  texts.clear();
  ui::WorldText::Collect(world, texts);
  EXPECT_TRUE(texts.empty());
}

// Both rows come from one prefab, so separate counts show that each copied button rings the Till
// on its own row.
TEST(UiScene, PrefabCopiesCallTheirOwnComponents) {
  ContentWorld w;
  std::string error;
  ASSERT_NE(w.library->AddPrefabFromText("Row", R"({"name": "Row", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 100]},
      {"type": "Till"}],
    "children": [{"name": "Buy", "components": [
      {"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5], "sizeDelta": [100, 80]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "", "component": "Till", "method": "Ring"}]}]}]})",
                                         "fixtures/Row.json", error),
            nullptr)
      << error;
  ASSERT_TRUE(w.Load(R"({"objects": [{"name": "HUD", "components": [{"type": "Canvas"}]}]})", error)) << error;
  const GameObject* prefab = w.library->Prefab("Row", error);
  ASSERT_NE(prefab, nullptr) << error;
  Transform* hud = w.world.FindAny("HUD")->transform();
  GameObject* first = w.world.Instantiate(*prefab, hud);
  GameObject* second = w.world.Instantiate(*prefab, hud);
  // At one pixel a unit, the second row spans y 100 to 200 and its Buy 110 to 190, while the first
  // row's Buy spans 10 to 90. Both cover x 440 to 540.
  second->GetComponent<ui::RectTransform>()->anchoredPosition = {0, -100};
  w.world.Step(kFrame);

  // Rows are 100 high from the top; each Buy sits at its row's right end.
  w.Tap(1, {490, 150});
  w.Tap(2, {490, 150});
  w.Tap(3, {490, 50});
  EXPECT_EQ(first->GetComponent<Till>()->Count(), 1);
  EXPECT_EQ(second->GetComponent<Till>()->Count(), 2);
  // The prefab is only the source of the copies, so clicks on them must not change its own Till.
  EXPECT_EQ(prefab->GetComponent<Till>()->Count(), 0);
}
