/*
 * Fills the members in declaration order, because the probe's configuration is read from settings_
 * after the argument has moved into it, and finds a world's services.
 */
#include "engine/platform/PlatformServices.h"

namespace engine {

PlatformServices::PlatformServices(Settings settings, std::unique_ptr<Haptics> haptics)
    : settings_(std::move(settings)),
      haptics_(haptics ? std::move(haptics) : std::make_unique<RumbleHaptics>()),
      probe_(NetworkProbe::ConfigFrom(settings_)) {}

PlatformServices::~PlatformServices() = default;

PlatformServices* PlatformServices::Of(const World* world) {
  return world ? world->GetModule<PlatformServices>() : nullptr;
}

}  // namespace engine
