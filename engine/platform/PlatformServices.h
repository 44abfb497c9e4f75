#pragma once
// The platform services one world runs with: its deployment settings, the haptics service
// and the connectivity probe. The runner adds it once, before the first scene loads:
//
//   engine::Settings settings;
//   if (!engine::Settings::Load(content / "settings.json", dataDir / "settings.json", settings, error)) ...
//   world.AddModule(std::make_unique<engine::PlatformServices>(std::move(settings)));
//
// and the desktop front end gives the haptics a controller to rumble
// (`services->rumble()->AttachController(...)`). Game components find it through Of();
// a world without it (a test that needs none) simply has no haptics and no probe, and the
// components that would use them do nothing.
//
// Each frame, first thing (BeginFrame), the probe's finished answers are handed to their
// callbacks, so every answer is applied on the main loop before the frame's fixed steps.
#include <memory>

#include "engine/platform/Haptics.h"
#include "engine/platform/NetworkProbe.h"
#include "engine/platform/Settings.h"
#include "engine/scene/World.h"

namespace engine {

class PlatformServices final : public WorldModule {
 public:
  // `haptics` null: the desktop's gamepad rumble (RumbleHaptics, no controller attached).
  explicit PlatformServices(Settings settings = {}, std::unique_ptr<Haptics> haptics = nullptr);
  ~PlatformServices() override;

  // The world's services, or nullptr when it has none.
  static PlatformServices* Of(const World* world);

  const Settings& settings() const { return settings_; }
  Haptics& haptics() { return *haptics_; }
  // The haptics when they are the desktop's rumble, else nullptr.
  RumbleHaptics* rumble() { return dynamic_cast<RumbleHaptics*>(haptics_.get()); }
  NetworkProbe& networkProbe() { return probe_; }

  void BeginFrame(World&) override { probe_.Deliver(); }

 private:
  Settings settings_;
  std::unique_ptr<Haptics> haptics_;
  NetworkProbe probe_;  // last: its worker stops before the rest goes
};

}  // namespace engine
