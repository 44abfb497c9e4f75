/*
 * Builds a small scene for UI tests, drives it frame by frame and checks the results. A test hangs
 * elements and buttons under the canvas, queues touches, steps the world, then reads screen
 * rectangles or the strings the till has recorded. Buttons name the till's component and method as
 * text, so the world's constructor registers those operations before a button can be made.
 */
#pragma once
// A world with Input, one root canvas "HUD" on a 540 x 960 screen (the reference size, so
// one canvas unit is one pixel), a joystick outside the UI that any free touch steers, and a
// till whose operations buttons call.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Operations.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"

namespace engine::ui {
// Lives in the namespace of ScreenRect so that argument-dependent lookup finds it from test code
// and from inside gtest.
inline std::ostream& operator<<(std::ostream& os, const ScreenRect& r) {
  return os << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}
}  // namespace engine::ui

namespace engine::ui_test {

constexpr double kFrame = 1.0 / 60.0;

// Operations of every argument kind; each records what it was called with.
class Till : public Behaviour {
  ENGINE_COMPONENT(Till)
 public:
  std::vector<std::string> calls;
  void Ring() { calls.push_back("Ring"); }
  void Add(int amount) { calls.push_back("Add " + std::to_string(amount)); }
  // std::to_string prints six decimals, so Scale(0.5f) is recorded as "Scale 0.500000".
  void Scale(float factor) { calls.push_back("Scale " + std::to_string(factor)); }
  void Toggle(bool on) { calls.push_back(on ? "Toggle on" : "Toggle off"); }
  void Say(const std::string& words) { calls.push_back("Say " + words); }
  // The panel must not be null. The call is recorded before activation, so whatever the waking
  // panel triggers is recorded after it.
  void Open(GameObject* panel) {
    calls.push_back("Open " + panel->name());
    panel->SetActive(true);
  }
  // Returns a value and records nothing, so invoking it as an operation leaves the list as it was.
  int Count() const { return static_cast<int>(calls.size()); }

  // Runs for each UiWorld built, so the same names are registered again within one test process.
  static void RegisterOperations() {
    ui::Operations::Register<Till>("Ring", &Till::Ring);
    ui::Operations::Register<Till>("Add", &Till::Add);
    ui::Operations::Register<Till>("Scale", &Till::Scale);
    ui::Operations::Register<Till>("Toggle", &Till::Toggle);
    ui::Operations::Register<Till>("Say", &Till::Say);
    ui::Operations::Register<Till>("Open", &Till::Open);
    ui::Operations::Register<Till>("Count", &Till::Count);
  }
};

struct Layout {
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 position{0.0f, 0.0f};
  glm::vec2 size{100.0f, 100.0f};
};

struct UiWorld {
  // Declared first because the initialiser of input uses it; the raw pointers below refer to
  // things the world holds and are valid only while it lives.
  World world;
  Input* input = world.AddModule(std::make_unique<Input>());
  GameObject* hud = nullptr;
  ui::Canvas* canvas = nullptr;
  GameObject* stick = nullptr;
  Joystick* joystick = nullptr;
  Till* till = nullptr;

  UiWorld() {
    Till::RegisterOperations();
    hud = world.CreateObject("HUD");
    canvas = hud->AddComponent<ui::Canvas>();
    stick = world.CreateObject("Stick");
    joystick = stick->AddComponent<Joystick>();
    till = world.CreateObject("Till")->AddComponent<Till>();
  }

  GameObject* Element(const std::string& name, GameObject* parent, const Layout& layout = {}) {
    // A null parent means the root canvas object.
    GameObject* go = world.CreateObject(name, (parent ? parent : hud)->transform());
    auto* rt = go->AddComponent<ui::RectTransform>();
    rt->anchorMin = layout.anchorMin;
    rt->anchorMax = layout.anchorMax;
    rt->pivot = layout.pivot;
    rt->anchoredPosition = layout.position;
    rt->sizeDelta = layout.size;
    return go;
  }
  // A button with an image, calling Till::Ring.
  ui::Button* AddButton(const std::string& name, GameObject* parent, const Layout& layout,
                        const std::string& method = "Ring") {
    GameObject* go = Element(name, parent, layout);
    go->AddComponent<ui::Image>();
    // The component and method strings must match a registered name exactly. No argument is filled
    // in here, which suits the default "Ring".
    ui::ButtonCall call;
    call.target = till->gameObject();
    call.component = "Till";
    call.method = method;
    // Filled before it is attached, as the loader does, so it wakes with its call.
    auto button = std::make_unique<ui::Button>();
    button->onClick.push_back(call);
    return static_cast<ui::Button*>(go->AddComponent(std::move(button)));
  }

  // The object needs a RectTransform, as those made by Element have.
  ui::ScreenRect RectOf(const GameObject* go) { return go->GetComponent<ui::RectTransform>()->screenRect(); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
  }
  // Takes two frames: press and release are queued on either side of a step, so they never arrive
  // in the same frame.
  void Tap(int64_t id, glm::vec2 p) {
    input->QueueTouchDown(id, p.x, p.y);
    Step();
    input->QueueTouchUp(id);
    Step();
  }
};

inline void ExpectRect(const ui::ScreenRect& actual, const ui::ScreenRect& expected, const std::string& label) {
  // Absorbs float rounding: 99.9995 passes for 100, 100.01 does not. The checks don't abort, so
  // one failure still reports the other fields.
  constexpr float kTol = 1e-3f;
  EXPECT_NEAR(actual.x, expected.x, kTol) << label << ": " << actual;
  EXPECT_NEAR(actual.y, expected.y, kTol) << label << ": " << actual;
  EXPECT_NEAR(actual.width, expected.width, kTol) << label << ": " << actual;
  EXPECT_NEAR(actual.height, expected.height, kTol) << label << ": " << actual;
}

}  // namespace engine::ui_test
