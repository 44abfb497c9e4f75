#pragma once
// Two HR offices as the game builds them (the shipped HROffice and Worker prefabs, the HUD
// with its staff panel, the camera rig, the ledger and the per-shop table), on the world's
// store or on one the test gives (a SQLite save). The player starts far from both offices
// and walks into one by being put on it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/UiQuery.h"
#include "game/core/GlobalData.h"
#include "game/staff/Worker.h"
#include "game/staff/WorkerManager.h"
#include "game/staffing/HR.h"
#include "game/ui/UIManager.h"
#include "tests/support/GameWorld.h"

namespace staffing_test {

constexpr uint64_t kSeed = 11;
const glm::vec3 kAway{0.0f, 0.0f, -30.0f};

// The panel's paths inside the HUD (the upgrade panel, shared with the player's upgrade room).
inline const char* kPanel = "HUD/UpgradePanel";
inline const char* kClose = "HUD/UpgradePanel/Card/CloseButton";
inline const char* kHireRow = "HUD/UpgradePanel/Card/StaffPanel/HireRow/";
inline const char* kHirePrice = "HUD/UpgradePanel/Card/StaffPanel/HireRow/WorkerHireButton/WorkerHirePriceText";
inline const char* kHireButton = "HUD/UpgradePanel/Card/StaffPanel/HireRow/WorkerHireButton";
inline const char* kHireRewarded = "HUD/UpgradePanel/Card/StaffPanel/HireRow/WorkerHireButtonRewarded";
inline const char* kUpgradation = "HUD/UpgradePanel/Card/StaffPanel/WorkerUpgradation";
inline const char* kSpeedRow = "HUD/UpgradePanel/Card/StaffPanel/WorkerUpgradation/SpeedRow/";
inline const char* kCapacityRow = "HUD/UpgradePanel/Card/StaffPanel/WorkerUpgradation/CapacityRow/";

inline std::string Office(const std::string& name, int number, float x) {
  const std::string n = std::to_string(number);
  std::string workers, list;
  for (int i = 0; i < 3; ++i) {
    const std::string w = "Shop" + n + "Worker" + std::to_string(i);
    workers += std::string(i ? ", " : "") + R"({"prefab": "Worker", "name": ")" + w + R"(", "active": false})";
    list += std::string(i ? ", " : "") + "\"" + name + "/" + w + "\"";
  }
  return R"({"prefab": "HROffice", "name": ")" + name + R"(", "position": [)" + std::to_string(x) +
         R"(, 0, 0],
      "components": {"WorkerManager": {"managerNumber": )" +
         n + R"(, "AllWorkers": [)" + list + R"(]}},
      "overrides": {"Zone": {"components": {"HR": {"HROfficeNumber": )" +
         n + R"(}}}},
      "children": [)" +
         workers + "]}";
}

class StaffingWorld {
 public:
  // `store`: the save to play on (nullptr: the world's own in-memory store).
  // `analyticsFile`: when set, the world reports to analytics services over that file and
  // the scene carries the game's analytics wrappers.
  explicit StaffingWorld(engine::PreferenceStore* store = nullptr, const std::string& analyticsFile = {})
      : analytics_(!analyticsFile.empty()), g_(kSeed, Parts(analyticsFile)) {
    if (store) {
      g_.world.SetPrefs(store);
      GlobalData::Bind(store);
    }
  }

  void Load() {
    const std::string scene = R"({"objects": [
      {"name": "Ledger", "components": [{"type": "_CoinsManager"}]},
      {"name": "Managers", "components": [
        {"type": "CompulsoryActivation", "workerManager": ["Office0", "Office1"]},
        {"type": "InstanceManager", "compulsoryactivation": "Managers", "uIManager": "HUD", "workerManager": "Office0"}]},
      {"name": "Player", "tag": "Player", "position": [0, 0, -30],
       "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "Collider", "shape": "Circle", "radius": 0.4}]},
      {"prefab": "CameraRig"},
      {"prefab": "HUD"},
      )" + std::string(analytics_ ? R"({"prefab": "Analytics", "name": "Analytics"},)" : "") +
                              "\n" + Office("Office0", 0, 0.0f) + ",\n" + Office("Office1", 1, 20.0f) + "]}";
    ASSERT_TRUE(g_.LoadText(scene.c_str(), "staffing.json")) << g_.error;
  }

  engine::World& world() { return g_.world; }
  engine::PreferenceStore& prefs() { return *g_.world.prefs(); }
  engine::Input& input() { return *g_.input; }
  WorkerManager& manager(int n) {
    return *g_.world.FindAny(n == 0 ? "Office0" : "Office1")->GetComponent<WorkerManager>();
  }
  HR& office(int n) { return *g_.world.FindAny(n == 0 ? "Office0/Zone" : "Office1/Zone")->GetComponent<HR>(); }
  Worker& worker(int shop, int i) {
    const std::string path =
        "Office" + std::to_string(shop) + "/Shop" + std::to_string(shop) + "Worker" + std::to_string(i);
    return *g_.world.FindAny(path)->GetComponent<Worker>();
  }
  UIManager& ui() { return *g_.world.FindAny("HUD")->GetComponent<UIManager>(); }

  int cash() { return GlobalData::Cash; }
  void SetCash(int amount) { GlobalData::Cash = amount; }

  void Step(int frames = 1) { g_.Step(frames); }
  void StepSeconds(double s) { g_.StepSeconds(s); }

  // The player stands in office n (from the next physics step on), or far from both.
  void Enter(int n) { MovePlayer(glm::vec3(n == 0 ? 0.0f : 20.0f, 0.0f, 0.0f)); }
  void Leave() { MovePlayer(kAway); }
  // Stands still in office n until its panel opens (at most 3 s).
  void OpenPanel(int n) {
    Enter(n);
    for (int i = 0; i < 180 && !office(n).playerAtOffice; ++i) Step();
    ASSERT_TRUE(office(n).playerAtOffice) << "the panel of office " << n << " did not open";
  }

  std::string Text(const std::string& path) {
    std::string out, error;
    EXPECT_TRUE(engine::ui::ReadText(g_.world, path, out, error)) << error;
    return out;
  }
  bool Interactable(const std::string& path) {
    bool out = false;
    std::string error;
    EXPECT_TRUE(engine::ui::ReadInteractable(g_.world, path, out, error)) << error;
    return out;
  }
  bool Shown(const std::string& path) {
    engine::GameObject* o = g_.world.FindAny(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->activeInHierarchy();
  }
  // Presses a button of the panel; false (with the reason logged) when it cannot be pressed.
  bool Press(const std::string& path) {
    std::string error;
    const bool pressed = engine::ui::PressButton(g_.world, path, error);
    if (!pressed) lastPressError = error;
    return pressed;
  }
  std::string lastPressError;

  const engine::LogCapture& log() const { return log_; }

 private:
  void MovePlayer(const glm::vec3& at) {
    g_.world.FindAny("Player")->transform()->SetPosition(at);
    const uint64_t until = g_.world.time().fixedStepCount + 1;
    while (g_.world.time().fixedStepCount < until) g_.world.Step(testsupport::GameWorld::kFrame);
  }

  static game::WorldParts Parts(const std::string& analyticsFile) {
    game::WorldParts parts = testsupport::GameWorld::Quiet();
    if (!analyticsFile.empty()) parts.analytics = std::make_unique<engine::AnalyticsServices>(analyticsFile);
    return parts;
  }

  engine::LogCapture log_;
  bool analytics_ = false;
  testsupport::GameWorld g_;
};

}  // namespace staffing_test
