#pragma once
// A world with the analytics services over a file in a fresh folder, and the game's two
// wrappers on one object, as the first scene carries them. `Connect` plays the 2 s until the
// connection asks for its dependency check and then the frames until its answer is applied.
#include <gtest/gtest.h>

#include <memory>

#include "engine/analytics/AnalyticsServices.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/services/AnalyticsMediator.h"
#include "game/services/EventAnalyticsConnection.h"
#include "tests/engine/analytics/AnalyticsTempDir.h"

namespace analyticstest {

// Plays until the connection's dependency answer has been handed over (2 s after it
// started, and the check's own time: the one wait on a real thread, bounded), or until
// collection is on when that happened earlier.
inline void Connect(engine::World& world, engine::AnalyticsServices& services) {
  constexpr double kFrame = 1.0 / 60.0;
  engine::EventAnalytics& events = services.events();
  bool asked = false;
  for (int i = 0; i < 600 && !events.collectionEnabled() && !(asked && !events.checking()); ++i) {
    if (events.checking()) {
      asked = true;
      ASSERT_TRUE(events.WaitForCheck(std::chrono::seconds(10)));
    }
    world.Step(kFrame);
  }
  ASSERT_TRUE(asked || events.collectionEnabled()) << "the connection asked for no dependency check";
}

struct AnalyticsWorld {
  static constexpr double kFrame = 1.0 / 60.0;

  TempDir dir;
  std::string file = dir.File("analytics.jsonl");
  engine::LogCapture log;
  engine::World world;
  engine::AnalyticsServices* services = world.AddModule(std::make_unique<engine::AnalyticsServices>(file));
  engine::GameObject* object = nullptr;

  explicit AnalyticsWorld(bool withWrappers = true) {
    if (!withWrappers) return;
    object = world.CreateObject("Analytics");
    object->AddComponent<EventAnalyticsConnection>();
    object->AddComponent<AnalyticsMediator>();
  }

  void StepSeconds(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) world.Step(kFrame);
  }
  void Connect() { analyticstest::Connect(world, *services); }
  std::vector<nlohmann::json> Lines() const { return JsonLines(file); }
  std::vector<std::string> Sent() const { return analyticstest::Sent(file); }
};

}  // namespace analyticstest
