/*
 * Counts physics steps and, at each limit, asks the platform's network probe whether the network
 * answers, then shows or hides the panel. `probe_` holds the identifier of the probe in flight,
 * zero meaning none, and it ties the timer, the callback and the clean-up together.
 */
#include "game/services/InternetCheck.h"

#include "engine/core/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/SystemScreens.h"


engine::NetworkProbe* InternetCheck::Probe() const {
  engine::PlatformServices* services = engine::PlatformServices::Of(world());
  return services ? &services->networkProbe() : nullptr;
}

void InternetCheck::Awake() {
  // A later copy neither takes the slot nor persists, but it is not destroyed here.
  if (!instance) {
    instance = this;
    gameObject()->MarkPersistent();
  }
}

void InternetCheck::Start() {
  engine::NetworkProbe* probe = Probe();
  if (!probe)
    engine::Log::Info("InternetCheck: this game runs without platform services; the network is not watched");
  else if (!probe->configured())
    engine::Log::Info("InternetCheck: no probe endpoint is set (network.probeUrl); the network is not watched");
}

void InternetCheck::FixedUpdate() {
  Counter += 1;
  if (Counter >= kStepsBetweenProbes) {
    InternetChecking();
    // Reset even when InternetChecking declined to probe, so the next attempt is a full interval
    // away.
    Counter = 0;
  }
}

void InternetCheck::OnDestroy() {
  if (probe_ != 0)
    if (engine::NetworkProbe* probe = Probe()) probe->Cancel(probe_);
  probe_ = 0;
}

void InternetCheck::InternetChecking() {
  engine::NetworkProbe* probe = Probe();
  if (!probe || !probe->configured() || probing()) return;
  engine::Ref<InternetCheck> self(this);
  IsInternetAvailable([self](bool available) {
    InternetCheck* check = self.Get();
    if (!check) return;
    engine::Log::Info(available ? "Internet is available!" : "Internet is not available!");
    if (engine::GameObject* panel = check->noInternetPanel.Get()) panel->SetActive(!available);
  });
}

void InternetCheck::IsInternetAvailable(std::function<void(bool)> answer) {
  engine::NetworkProbe* probe = Probe();
  if (!probe) {
    if (answer) answer(false);
    return;
  }
  // At most one probe is out per component: a direct call replaces the one in flight, while
  // InternetChecking leaves it alone.
  if (probe_ != 0) probe->Cancel(probe_);
  engine::Ref<InternetCheck> self(this);
  probe_ = probe->Probe([self, answer = std::move(answer)](const engine::ProbeOutcome& outcome) {
    InternetCheck* check = self.Get();
    if (!check) return;
    // Cleared before the answer runs, so an answer that starts another probe keeps the new
    // identifier.
    check->probe_ = 0;
    if (answer) answer(outcome.available);
  });
}

void InternetCheck::OpenWiFiSettingsScreen() {
  // 2850 + 150 = 3000 steps. Set before the attempt, so it holds even when the screen fails to
  // open.
  Counter = kCounterAfterWiFiSettings;
  std::string failure;
  if (!engine::OpenWiFiSettingsScreen(failure)) engine::Log::Error("Failed to open WiFi settings: " + failure);
}
