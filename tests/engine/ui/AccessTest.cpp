// Headless access by path: labels and button states read back, PressButton clicks like a
// tap and names the path when it cannot, and button calls of every argument kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/WorldText.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using namespace engine::ui_test;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// HUD/CashText, HUD/Buy (Ring), HUD/Panel (hidden) with HUD/Panel/Hire, HUD/Sold (not
// interactable), HUD/Off (Button component off), HUD/Broken (calls an unknown operation),
// and a world-space label Shop/Price.
struct AccessWorld : UiWorld {
  // Kept so that tests can show the panel again or pass it as an object argument.
  GameObject* panel;
  // Buttons made without a fourth argument call Ring; Broken names an operation that the till
  // lacks. One frame runs before a test sees the world.
  AccessWorld() {
    Element("CashText", nullptr)->AddComponent<ui::Text>()->text = "$1.50K";
    AddButton("Buy", nullptr, {});
    panel = Element("Panel", nullptr);
    AddButton("Hire", panel, {});
    panel->SetActive(false);
    AddButton("Sold", nullptr, {})->interactable = false;
    AddButton("Off", nullptr, {})->SetEnabled(false);
    {
      LogCapture quiet;  // the broken call is reported when it wakes; checked below
      AddButton("Broken", nullptr, {}, "Nope");
    }
    world.CreateObject("Shop");
    GameObject* price = world.CreateObject("Price", world.Find("Shop")->transform());
    price->AddComponent<ui::WorldText>()->text = "120";
    Step();
  }
};

}  // namespace

TEST(UiAccess, LabelsAndButtonStatesReadByPath) {
  AccessWorld w;
  std::string text, error;
  ASSERT_TRUE(ui::ReadText(w.world, "HUD/CashText", text, error)) << error;
  EXPECT_EQ(text, "$1.50K");
  ASSERT_TRUE(ui::ReadText(w.world, "Shop/Price", text, error)) << error;
  EXPECT_EQ(text, "120");
  // No frame runs between this change and the next read, so ReadText has to return the component's
  // current text.
  w.world.FindAny("HUD/CashText")->GetComponent<ui::Text>()->text = "$2.00K";
  ASSERT_TRUE(ui::ReadText(w.world, "HUD/CashText", text, error));
  EXPECT_EQ(text, "$2.00K");

  bool interactable = false;
  ASSERT_TRUE(ui::ReadInteractable(w.world, "HUD/Buy", interactable, error)) << error;
  EXPECT_TRUE(interactable);
  ASSERT_TRUE(ui::ReadInteractable(w.world, "HUD/Sold", interactable, error)) << error;
  EXPECT_FALSE(interactable);
  // What is read is the button's own flag, so Hire gives true although its panel is inactive.
  // Visibility is a separate question, which IsShown answers below.
  ASSERT_TRUE(ui::ReadInteractable(w.world, "HUD/Panel/Hire", interactable, error)) << "hidden still reads";
  EXPECT_TRUE(interactable);

  // Two failures with different messages: Buy exists but carries no text, while nothing exists at
  // HUD/Gone.
  EXPECT_FALSE(ui::ReadText(w.world, "HUD/Buy", text, error));
  EXPECT_TRUE(Contains(error, "'HUD/Buy' has no Text or WorldText")) << error;
  EXPECT_FALSE(ui::ReadInteractable(w.world, "HUD/Gone", interactable, error));
  EXPECT_TRUE(Contains(error, "no object at 'HUD/Gone'")) << error;

  EXPECT_TRUE(ui::IsShown(*w.world.FindAny("HUD/Buy")));
  EXPECT_FALSE(ui::IsShown(*w.world.FindAny("HUD/Panel/Hire")));
  EXPECT_FALSE(ui::IsShown(*w.world.FindAny("Shop/Price"))) << "not under a canvas";
}

// A refused press must give its own cause and leave the till untouched. For a hidden button the
// message also names the inactive ancestor, here HUD/Panel.
TEST(UiAccess, PressButtonClicksOrSaysWhyNamingThePath) {
  struct Case {
    const char* path;
    const char* reason;  // empty: the press succeeds
  };
  const Case cases[] = {
      {"HUD/Buy", ""},
      {"HUD/Nowhere", "UI: no object at 'HUD/Nowhere'"},
      {"HUD/CashText", "UI: 'HUD/CashText' has no Button"},
      {"HUD/Panel/Hire", "UI: button 'HUD/Panel/Hire' is hidden: 'HUD/Panel' is inactive"},
      {"HUD/Sold", "UI: button 'HUD/Sold' is not interactable"},
      {"HUD/Off", "UI: button 'HUD/Off' is disabled"},
      {"HUD/Broken",
       "UI: pressing 'HUD/Broken' failed: Button 'HUD/Broken': onClick[0] (Till.Nope): Till has no button "
       "operation 'Nope' (it has: Add, Count, Open, Ring, Say, Scale, Toggle)"},
  };
  for (const Case& c : cases) {
    // A new world for each row, so that the calls of one press cannot show up in the next.
    AccessWorld w;
    std::string error;
    const bool ok = ui::PressButton(w.world, c.path, error);
    EXPECT_EQ(ok, c.reason[0] == '\0') << c.path << ": " << error;
    if (ok) {
      // The whole list is compared, so a press that rang twice would fail as well.
      EXPECT_EQ(w.till->calls, std::vector<std::string>{"Ring"}) << c.path;
    } else {
      EXPECT_TRUE(Contains(error, c.reason)) << c.path << ": " << error;
      EXPECT_EQ(w.till->Count(), 0) << c.path;
    }
  }

  // A hidden canvas is named as such.
  AccessWorld w;
  // Turns off the Canvas component and leaves its object active, so the reason differs from the
  // one for the inactive panel.
  w.canvas->SetEnabled(false);
  std::string error;
  EXPECT_FALSE(ui::PressButton(w.world, "HUD/Buy", error));
  EXPECT_TRUE(Contains(error, "is hidden: its Canvas on 'HUD' is disabled")) << error;
  // Shown again, the hidden button works.
  w.canvas->SetEnabled(true);
  // Hire needs both: the canvas enabled and its own panel active.
  w.panel->SetActive(true);
  EXPECT_TRUE(ui::PressButton(w.world, "HUD/Panel/Hire", error)) << error;
}

TEST(UiAccess, CallsPassTheirArgumentsAndRunInOrder) {
  AccessWorld w;
  ui::Button* buy = w.world.FindAny("HUD/Buy")->GetComponent<ui::Button>();
  // Builds a call on the till with no argument set. Each kind of argument has its own field,
  // filled in below.
  auto call = [&](const char* method) {
    ui::ButtonCall c;
    c.target = w.till->gameObject();
    c.component = "Till";
    c.method = method;
    return c;
  };
  ui::ButtonCall add = call("Add"), scale = call("Scale"), toggle = call("Toggle"), say = call("Say"),
                 open = call("Open"), count = call("Count");
  add.intArgument = 7;
  scale.floatArgument = 2.5f;
  toggle.boolArgument = true;
  say.stringArgument = "hello";
  open.objectArgument = w.panel;
  // Six calls but five expected lines: Count comes last and leaves no entry in the till's list.
  buy->onClick = {add, scale, toggle, say, open, count};
  std::string error;
  ASSERT_TRUE(ui::PressButton(w.world, "HUD/Buy", error)) << error;
  const std::vector<std::string> expected = {"Add 7", "Scale 2.500000", "Toggle on", "Say hello", "Open Panel"};
  EXPECT_EQ(w.till->calls, expected);
  // The panel began inactive, so Open must have received the object itself and not just its name.
  EXPECT_TRUE(w.panel->activeSelf());

  // Bad calls are reported one by one and the good ones still run.
  ui::ButtonCall noTarget = call("Ring");
  noTarget.target.Reset();
  ui::ButtonCall wrongType = call("Ring");
  wrongType.component = "Cashier";
  ui::ButtonCall noObject = call("Open");
  // The order fixes the index in each message: 0 has lost its target, 1 names a component the
  // till's object lacks, 2 gives Open no object, and 3 is good.
  buy->onClick = {noTarget, wrongType, noObject, call("Ring")};
  // Without this the lines of the first press would still be in the list that the last check
  // compares.
  w.till->calls.clear();
  // False means that at least one call failed, not that nothing ran: Ring at index 3 still goes
  // through.
  EXPECT_FALSE(ui::PressButton(w.world, "HUD/Buy", error));
  EXPECT_TRUE(Contains(error, "onClick[0] (Till.Ring): no target object")) << error;
  EXPECT_TRUE(Contains(error, "onClick[1] (Cashier.Ring): 'Till' has no Cashier")) << error;
  EXPECT_TRUE(Contains(error, "onClick[2] (Till.Open): Till.Open takes an object")) << error;
  EXPECT_EQ(w.till->calls, std::vector<std::string>{"Ring"});

  std::vector<std::string> errors;
  // Covers the buttons of the whole world, and those with good calls add nothing. Buy's errors
  // take places 0 to 2, which leaves Broken's at 3.
  EXPECT_FALSE(ui::CheckButtonCalls(w.world, errors));
  // Buy's three bad calls and Broken's one.
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_TRUE(Contains(errors[3], "Button 'HUD/Broken': onClick[0] (Till.Nope)")) << errors[3];
}

TEST(UiAccess, ABadCallIsLoggedOnceWhenTheButtonWakes) {
  UiWorld w;
  // Opened after the world is built and before the button is added, so it holds just what is
  // logged from the button's creation on.
  LogCapture log;
  ui::Button* broken = w.AddButton("Broken", nullptr, {}, "Nope");
  EXPECT_EQ(log.Count("Button 'HUD/Broken': onClick[0] (Till.Nope): Till has no button operation 'Nope'"), 1u);
  std::string error;
  EXPECT_FALSE(broken->CheckCalls(error));
  // CheckCalls hands its finding back through error and logs nothing, so the line from waking is
  // still the only one.
  EXPECT_EQ(log.lines().size(), 1u);
}
