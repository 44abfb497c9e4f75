#pragma once
// The connectivity watch. Every 3000 physics steps (60 s at 50 steps a second; the first
// probe 60 s after start) it probes the deployment's endpoint and shows `noInternetPanel`
// while the network is unavailable, hiding it again at the first successful probe. The
// panel's button (OpenWiFiSettingsScreen) brings the next probe forward to 150 steps later.
//
// The probe is the world's (engine::PlatformServices::networkProbe): it runs off the main
// loop, and its answer is applied on the main loop when it arrives. A check that comes due
// while the previous probe is still out waits for that probe's answer instead of starting
// another. With no probe endpoint set (or no platform services) nothing is probed and the
// panel is left alone; one line at start says so.
//
// The first InternetCheck created is `instance`, and its object survives scene loads.
#include <functional>

#include "engine/platform/NetworkProbe.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/InstanceSlot.h"


class InternetCheck final : public engine::Behaviour {
  ENGINE_COMPONENT(InternetCheck)

 public:
  static inline engine::InstanceSlot<InternetCheck> instance;

  // ---- content --------------------------------------------------------------------------
  engine::Ref<engine::GameObject> noInternetPanel;  // shown while the network is unavailable
  int Counter = 0;                                  // physics steps since the last probe

  static constexpr int kStepsBetweenProbes = 3000;
  static constexpr int kCounterAfterWiFiSettings = 2850;  // the next probe 150 steps on

  InternetCheck() = default;
  // A copy has no probe of its own in flight.
  InternetCheck(const InternetCheck& other)
      : Behaviour(other), noInternetPanel(other.noInternetPanel), Counter(other.Counter) {}

  void Reflect(engine::Reflector& r) override {
    r.Field("noInternetPanel", noInternetPanel);
    r.Field("Counter", Counter);
  }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // Probes, then logs "Internet is available!" and hides the panel, or logs "Internet is
  // not available!" and shows it, when the answer comes.
  void InternetChecking();
  // The probe: `answer` runs on the main loop with true when the endpoint's response
  // opened. With no probe to ask it runs at once with false.
  void IsInternetAvailable(std::function<void(bool)> answer);
  // The panel's button: the next probe follows 150 steps later; then tries to open the
  // device's Wi-Fi settings, logging "Failed to open WiFi settings: <why>" as an error
  // where it cannot (the desktop).
  void OpenWiFiSettingsScreen();

  // A probe is out and its answer not yet applied.
  bool probing() const { return probe_ != 0; }

 private:
  engine::NetworkProbe* Probe() const;

  engine::ProbeId probe_ = 0;
};
