#pragma once
// A behaviour that writes every callback it receives into a shared log as "<label>.<Callback>",
// so a test can compare the whole sequence with the one it expects.
#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace enginetest {

using CallLog = std::vector<std::string>;

class Recorder : public engine::Behaviour {
  ENGINE_COMPONENT(Recorder)

 public:
  Recorder() = default;
  Recorder(std::string label_, CallLog* log_) : label(std::move(label_)), log(log_) {}
  std::string label = "?";
  CallLog* log = nullptr;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause(1)" : "Pause(0)"); }
  void OnApplicationQuit() override { Note("Quit"); }

  void Note(const char* what) {
    if (log) log->push_back(label + "." + what);
  }
};

inline Recorder* AddRecorder(engine::GameObject* go, const std::string& label, CallLog& log) {
  // Labelled before it is attached: on a live object Awake runs inside AddComponent.
  return go->AddComponent<Recorder>(label, &log);
}

// Readable failure output: one callback per line.
inline std::string Lines(const CallLog& log) {
  std::string s;
  for (const auto& l : log) s += "  " + l + "\n";
  return s;
}

}  // namespace enginetest
