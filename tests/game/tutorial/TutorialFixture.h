#pragma once
// A small game for the tutorial tests, loaded with the game's registry: the registry, the
// interface's dialog label, joystick panel and progress bar, the flow manager with a step
// list built per test (one hidden object per step, "Step<n>"), the screen arrow, a camera
// rig that does not chase the player (moveSpeed 0, so only the flow moves it), a focus
// object and the player, and the boosts' component, so the tests see when the flow enables it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Joystick.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalData.h"
#include "game/player/CameraFollow.h"
#include "game/player/PlayerIAP.h"
#include "game/tutorial/ArrowController.h"
#include "game/tutorial/GameFlowManager.h"
#include "tests/support/GameWorld.h"

namespace tutorial_test {

constexpr float kFocusX = 20.0f, kFocusZ = 30.0f;  // where the focus object stands
constexpr float kOffsetX = 2.0f, kOffsetZ = 5.0f;  // subtracted from it for the rig
constexpr float kRigY = 4.0f;

struct StepSetting {
  float delay = 0.0f;
  bool skip = false;
  bool arrow = true;
  bool focus = false;
  bool message = true;
  const char* focusObject = "\"Focus\"";  // JSON: a path in quotes, or null
};

inline std::string StepText(int n) { return "Step text " + std::to_string(n); }

inline std::string FlowScene(const std::vector<StepSetting>& steps, const std::string& extraObjects = {},
                             float totalProgressSteps = 100.0f) {
  std::string list;
  std::string objects;
  for (size_t i = 0; i < steps.size(); ++i) {
    const StepSetting& s = steps[i];
    const std::string n = std::to_string(i);
    if (i) list += ",\n";
    list += R"({"Object": "Step)" + n + R"(", "isMessageShow": )" + (s.message ? "true" : "false") +
            R"(, "Description": ")" + StepText(static_cast<int>(i)) + R"(", "TimeDelayToStart": )" +
            std::to_string(s.delay) + R"(, "isSkip": )" + (s.skip ? "true" : "false") + R"(, "isArrow": )" +
            (s.arrow ? "true" : "false") + R"(, "isCameraFocus": )" + (s.focus ? "true" : "false") +
            R"(, "ObjectForFocus": )" + s.focusObject + R"(, "OffsetAtX": )" + std::to_string(kOffsetX) +
            R"(, "OffsetAtZ": )" + std::to_string(kOffsetZ) + "}";
    objects += R"(,
  {"name": "Step)" +
               n + R"(", "active": false, "position": [)" + std::to_string(i) + R"(, 0, 3]})";
  }
  return R"({"name": "Tutorial", "objects": [
  {"name": "Managers", "components": [
    {"type": "InstanceManager", "gameflowmanager": "Tutorial", "uIManager": "UI", "playerIAP": "Offers"}]},
  {"name": "Offers", "components": [{"type": "PlayerIAP"}]},
  {"name": "UI", "components": [
    {"type": "UIManager", "DialogText": "UI/Dialog", "JoystickPanel": "UI/JoystickPanel",
     "ProgressBarFiller": "UI/Bar/Fill"}],
   "children": [
    {"name": "Dialog", "components": [{"type": "Text"}]},
    {"name": "JoystickPanel", "components": [{"type": "Joystick"}]},
    {"name": "Bar", "children": [{"name": "Fill", "components": [{"type": "Image", "fillAmount": 0}]}]}]},
  {"name": "Tutorial", "components": [
    {"type": "GameFlowManager", "Arrow": "Arrow", "TotalProgressSteps": )" +
         std::to_string(totalProgressSteps) +
         R"(, "Steps": [
)" + list +
         R"(]}]},
  {"name": "Arrow", "active": false, "components": [{"type": "ArrowController", "LookAtArrow": "Edge"}]},
  {"name": "Edge", "position": [270, 480, 0]},
  {"name": "Focus", "position": [20, 0, 30]},
  {"name": "CameraRig", "position": [0, 4, -6], "components": [
    {"type": "CameraFollow", "target": "Player", "moveSpeed": 0}],
   "children": [{"name": "Main Camera", "tag": "MainCamera", "rotation": [40, 0, 0],
                 "components": [{"type": "Camera", "orthographic": true}]}]},
  {"name": "Player", "tag": "Player"})" +
         objects + extraObjects + "\n]}";
}

struct FlowGame : testsupport::GameWorld {
  explicit FlowGame(int storedStep = 0, float progress = 0.0f) : GameWorld(7) {
    prefs.SetInt("currentStepNumber", storedStep);
    prefs.SetFloat("progressFiller", progress);
  }

  // Loads the scene; the offer component starts disabled, as the boosts leave it.
  bool Load(const std::vector<StepSetting>& steps, const std::string& extraObjects = {}) {
    if (!LoadText(FlowScene(steps, extraObjects).c_str(), "Tutorial")) return false;
    flow = GameFlowManager::Instance.get();
    offers()->SetEnabled(false);
    return flow != nullptr;
  }

  engine::GameObject* object(const std::string& path) const { return world.FindAny(path); }
  engine::GameObject* step(int n) const { return object("Step" + std::to_string(n)); }
  std::string dialog() const { return object("UI/Dialog")->GetComponent<engine::ui::Text>()->text; }
  engine::GameObject* arrow() const { return object("Arrow"); }
  ArrowController* arrowController() const { return arrow()->GetComponent<ArrowController>(); }
  engine::GameObject* joystickPanel() const { return object("UI/JoystickPanel"); }
  engine::Joystick* joystick() const { return joystickPanel()->GetComponent<engine::Joystick>(); }
  engine::GameObject* rig() const { return object("CameraRig"); }
  CameraFollow* follow() const { return rig()->GetComponent<CameraFollow>(); }
  engine::GameObject* player() const { return object("Player"); }
  PlayerIAP* offers() const { return object("Offers")->GetComponent<PlayerIAP>(); }
  int stored() const { return prefs.GetInt("currentStepNumber"); }

  GameFlowManager* flow = nullptr;
};

inline std::vector<StepSetting> PlainSteps(int count, float delay = 0.0f) {
  std::vector<StepSetting> steps(static_cast<size_t>(count));
  for (auto& s : steps) s.delay = delay;
  return steps;
}

}  // namespace tutorial_test
