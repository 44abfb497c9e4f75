#pragma once
// The two analytics services of a world over one JSON Lines file in the data directory
// (engine/analytics/AnalyticsFile.h). The runner adds it before the first scene loads:
//
//   world.AddModule(std::make_unique<engine::AnalyticsServices>(Config{dataDir + "/analytics.jsonl"}));
//
// and game components find it through Of(); a world without it (a test that needs none) has
// no analytics, and the game's wrappers send nothing. Everything stays on this machine: the
// file is the whole transport.
//
// Each frame, first thing (BeginFrame), a finished dependency check is handed to its
// callback, so the continuation runs on the main loop before the frame's fixed steps.
#include <cstdint>
#include <string>

#include "engine/analytics/AnalyticsFile.h"
#include "engine/analytics/EventAnalytics.h"
#include "engine/analytics/ProgressionAnalytics.h"
#include "engine/scene/World.h"

namespace engine {

class AnalyticsServices final : public WorldModule {
 public:
  struct Config {
    Config() = default;
    Config(std::string path) : file(std::move(path)) {}  // NOLINT: a path reads as its config
    std::string file;  // the JSON Lines file; "" keeps nothing (each event reports it)
    uint64_t maxFileBytes = AnalyticsFile::kDefaultMaxBytes;
    EventAnalytics::DependencyCheck dependencyCheck;  // empty: the file can be appended to
  };

  explicit AnalyticsServices(Config config);

  // The world's analytics, or nullptr when it has none.
  static AnalyticsServices* Of(const World* world);

  EventAnalytics& events() { return events_; }
  ProgressionAnalytics& progression() { return progression_; }
  AnalyticsFile& file() { return file_; }

  void BeginFrame(World&) override { events_.Deliver(); }

 private:
  AnalyticsFile file_;
  ProgressionAnalytics progression_;
  EventAnalytics events_;  // last: its worker stops before the file goes
};

}  // namespace engine
