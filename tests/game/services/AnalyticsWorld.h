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
  // Up to the connection's delay, then until its dependency answer has been handed over.
  void Connect() {
    StepSeconds(EventAnalyticsConnection::kConnectionDelaySeconds + 0.05);
    engine::EventAnalytics& events = services->events();
    ASSERT_TRUE(events.checking()) << "the connection asked for no dependency check";
    ASSERT_TRUE(events.WaitForCheck(std::chrono::seconds(10)));
    world.Step(kFrame);
    ASSERT_FALSE(events.checking());
  }
  std::vector<nlohmann::json> Lines() const { return JsonLines(file); }
  // The lines after the login event, as the events' names and parameters, or a progression
  // event's status and levels: compact text for tables.
  std::vector<std::string> Sent() const {
    std::vector<std::string> sent;
    for (const nlohmann::json& line : Lines()) {
      if (line.value("name", "") == engine::EventAnalytics::kEventLogin) continue;
      if (line.value("service", "") == "event")
        sent.push_back(line["name"].get<std::string>() + (line.contains("params") ? " " + line["params"].dump() : ""));
      else if (line.contains("levels"))
        sent.push_back(line["status"].get<std::string>() + " " + line["levels"].dump());
      else
        sent.push_back(line.dump());
    }
    return sent;
  }
};

}  // namespace analyticstest
