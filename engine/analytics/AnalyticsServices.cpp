/*
 * Builds the two analytics services over one shared file and finds the module that owns them in a
 * world.
 */
#include "engine/analytics/AnalyticsServices.h"

namespace engine {

AnalyticsServices::AnalyticsServices(Config config)
    : file_(std::move(config.file), config.maxFileBytes),
      progression_(file_),
      events_(file_, std::move(config.dependencyCheck)) {}

AnalyticsServices* AnalyticsServices::Of(const World* world) {
  return world ? world->GetModule<AnalyticsServices>() : nullptr;
}

}  // namespace engine
