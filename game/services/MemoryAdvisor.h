#pragma once
// Watches the device's memory: OK, ApproachingLimit or Critical from how much of the process
// heap and of the device RAM is free. It works on Android API levels 26 to 33 only; anywhere
// else (the desktop included) it reports OK and asks the platform nothing. The game checks
// once a run, 2 s after the advisor starts, and reports the state to the event analytics
// wrapper; nothing is stored.
//
// The figures come from an engine::MemoryFigures (the desktop's by default; tests hand in
// their own). The RAM record is filled once, at the first computation, and reused after it,
// so later checks see that first RAM reading with a fresh heap reading.
//
// State changes are raised on `memoryStateChanged`. Like every event of the game it is
// subscribed to and raised on the main loop: the game runs no other thread that could
// subscribe. The game itself registers no listener.
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/MemoryFigures.h"
#include "engine/scene/Component.h"
#include "engine/scene/InstanceSlot.h"
#include "engine/time/Routine.h"
#include "game/core/GameEvent.h"

enum class MemoryState { OK = 0, ApproachingLimit = 1, Critical = 2 };

class MemoryAdvisor final : public engine::Behaviour {
  ENGINE_COMPONENT(MemoryAdvisor)

 public:
  static inline engine::InstanceSlot<MemoryAdvisor> sInstance;
  static inline GameEvent<MemoryState> memoryStateChanged;

  static constexpr const char* kAdvisorSdks = "33,32,31,30,29,28,27,26";
  // critical heap, critical RAM, near-critical heap, near-critical RAM
  static constexpr const char* kThresholds = "0.2,0.1,0.3,0.15";
  static constexpr float kCheckDelaySeconds = 2.0f;

  std::vector<std::string> advisorSDKs;
  double criticalHeap = 0.2;
  double criticalRam = 0.1;
  double nearCriticalHeap = 0.3;
  double nearCriticalRam = 0.15;
  MemoryState memoryState = MemoryState::OK;
  bool isAwakeDone = false;
  int sdkVer = -1;

  // The advisor: this world's, else one found in the scene, else a new object
  // "MemoryAdvisor" carrying one, initialised. Null only when there is no world.
  static MemoryAdvisor* Instance();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Logs "MemeoryCheck", re-reads the thresholds, computes the state and reports it.
  void CheckMemory();
  // Recomputes the state on the instance and sends its analytics event.
  static void MemoryStatechecking();
  MemoryState GetMemoryState(bool recalculate);
  void CalculateMemoryState();
  static void AddMemoryStateChanged(const GameEvent<MemoryState>::Handler& callback);
  static void RemoveMemoryStateChanged(const GameEvent<MemoryState>::Handler& callback);

  // Bound to the critical panel's buttons.
  void CriticalPannel() {}
  void CriticalPanneloff();
  engine::Routine delay();

  // Where the figures come from (the desktop's until set); a new source is asked afresh.
  void UseFigures(engine::MemoryFigures* figures);

 private:
  void Initialise();
  void ReadThresholds();

  engine::MemoryFigures* figures_ = &engine::DesktopMemoryFigures::Get();
  std::optional<engine::MemoryFigures::Ram> memoryInfo_;  // filled at the first computation
  bool inAdvisorList_ = false;
};
