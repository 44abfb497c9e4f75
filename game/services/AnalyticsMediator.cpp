/*
 * Turns the game's level results and design events into calls on the world's progression service.
 * Each call fetches the service afresh through Service and is dropped when there is none. Awake
 * settles which component is the shared instance and initialises the service; the
 * AnalyticsSendLevel calls all go through LevelProgression, which builds the level name.
 */
#include "game/services/AnalyticsMediator.h"

#include <string>

#include "engine/analytics/AnalyticsServices.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

engine::ProgressionAnalytics* AnalyticsMediator::Service() const {
  engine::AnalyticsServices* services = engine::AnalyticsServices::Of(world());
  return services ? &services->progression() : nullptr;
}

void AnalyticsMediator::Awake() {
  // A duplicate returns before Initialize, so the service is not set up again by a scene that
  // carries its own copy.
  if (instance && instance.get() != this) {
    world()->Destroy(gameObject());
    return;
  }
  if (engine::ProgressionAnalytics* progression = Service()) progression->Initialize();
  instance = this;
  gameObject()->MarkPersistent();
  // An information line: this game's log keeps the error level for faults, and a clean run
  // writes none.
  engine::Log::Info("Done_Initialization");
}

void AnalyticsMediator::ProgressionComplete(std::string_view Level, std::string_view sublevels) {
  if (engine::ProgressionAnalytics* p = Service())
    p->AddProgressionEvent(engine::ProgressionStatus::Complete, Level, sublevels);
}
void AnalyticsMediator::ProgressionStart(std::string_view Level, std::string_view sublevels) {
  if (engine::ProgressionAnalytics* p = Service())
    p->AddProgressionEvent(engine::ProgressionStatus::Start, Level, sublevels);
}
void AnalyticsMediator::ProgressionFail(std::string_view Level, std::string_view sublevels) {
  if (engine::ProgressionAnalytics* p = Service())
    p->AddProgressionEvent(engine::ProgressionStatus::Fail, Level, sublevels);
}

// Levels are counted from 0 in the game and from 1 in the event: levelnumber 4 is sent as
// "TAP_Level_5". Widening to long long before adding 1 keeps the largest int from overflowing. The
// status is cast unchecked, so callers must pass a value of ProgressionStatus.
void AnalyticsMediator::LevelProgression(int status, int levelnumber) {
  if (engine::ProgressionAnalytics* p = Service())
    p->AddProgressionEvent(static_cast<engine::ProgressionStatus>(status),
                           "TAP_Level_" + std::to_string(static_cast<long long>(levelnumber) + 1));
}
void AnalyticsMediator::AnalyticsSendLevelStart(int LevelNumber) {
  LevelProgression(static_cast<int>(engine::ProgressionStatus::Start), LevelNumber);
}
void AnalyticsMediator::AnalyticsSendLevelComplete(int LevelNumber) {
  LevelProgression(static_cast<int>(engine::ProgressionStatus::Complete), LevelNumber);
}
void AnalyticsMediator::AnalyticsSendLevelFail(int LevelNumber) {
  LevelProgression(static_cast<int>(engine::ProgressionStatus::Fail), LevelNumber);
}

void AnalyticsMediator::DesignEvent(std::string_view info, float Value) {
  if (engine::ProgressionAnalytics* p = Service()) p->AddDesignEvent(info, Value);
}
