#include "app/demo/DemoComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"

namespace app {

void RegisterDemoComponents(engine::ComponentRegistry& registry) {
  registry.Add<DemoPatrol>();
  registry.Add<DemoSpinner>();
  registry.Add<DemoTicker>();
}

void DemoPatrol::Reflect(engine::Reflector& r) {
  r.Field("offset", offset);
  r.Field("duration", duration);
  r.Field("pause", pause);
  r.Field("jumpPower", jumpPower);
}

void DemoPatrol::Start() {
  home_ = transform()->position();
  routine_ = StartRoutine(Walk());
}

engine::Routine DemoPatrol::Walk() {
  bool out = true;
  while (true) {
    glm::vec3 from = transform()->position();
    glm::vec3 to = out ? home_ + offset : home_;
    // Moved by hand here; the tween library takes over these legs once it lands.
    for (float t = 0; t < duration;) {
      co_await engine::NextFrame{};
      t += world()->time().deltaTime;
      float k = t >= duration ? 1.0f : t / duration;
      glm::vec3 p = from + (to - from) * k;
      if (jumpPower > 0) p.y += jumpPower * 4.0f * k * (1.0f - k);
      transform()->SetPosition(p);
    }
    ++legs_;
    engine::Log::Info(gameObject()->name() + " reached " + (out ? "the far end" : "home"));
    out = !out;
    co_await engine::Seconds{pause};
  }
}

void DemoSpinner::Reflect(engine::Reflector& r) { r.Field("degreesPerSecond", degreesPerSecond); }

void DemoSpinner::Update() { transform()->Rotate({0, degreesPerSecond * world()->time().deltaTime, 0}); }

void DemoTicker::Reflect(engine::Reflector& r) {
  r.Field("key", key);
  r.Field("interval", interval);
}

void DemoTicker::Start() {
  engine::PreferenceStore* prefs = world()->prefs();
  count_ = prefs ? prefs->GetInt(key, 0) : 0;
  InvokeRepeating("Tick", interval, interval, [this] {
    ++count_;
    if (engine::PreferenceStore* p = world()->prefs()) p->SetInt(key, count_);
    engine::Log::Info(key + " = " + std::to_string(count_));
  });
}

void DemoTicker::OnApplicationQuit() { engine::Log::Info(key + " stays at " + std::to_string(count_)); }

}  // namespace app
