#pragma once
// The game's side of the progression analytics service. The first one created initialises
// the service, becomes `instance` and survives scene loads; one created later (a scene that
// carries its own) destroys its object at once, and the first keeps reporting. The game
// sends only completions; the other operations are there for the service's full set.
//
// Sends through the world's engine::AnalyticsServices; a world without it sends nothing.
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/InstanceSlot.h"

namespace engine {
class ProgressionAnalytics;
}

class AnalyticsMediator final : public engine::Behaviour {
  ENGINE_COMPONENT(AnalyticsMediator)

 public:
  static inline engine::InstanceSlot<AnalyticsMediator> instance;

  void Awake() override;

  // A progression event of two levels: Complete, Start or Fail.
  void ProgressionComplete(std::string_view Level, std::string_view sublevels);
  void ProgressionStart(std::string_view Level, std::string_view sublevels);
  void ProgressionFail(std::string_view Level, std::string_view sublevels);
  // A progression event of status `status` (1 Start, 2 Complete, 3 Fail) and the single
  // level "TAP_Level_" + (levelnumber + 1).
  void LevelProgression(int status, int levelnumber);
  void AnalyticsSendLevelStart(int LevelNumber);
  void AnalyticsSendLevelComplete(int LevelNumber);
  void AnalyticsSendLevelFail(int LevelNumber);
  void DesignEvent(std::string_view info, float Value);

 private:
  engine::ProgressionAnalytics* Service() const;
};
