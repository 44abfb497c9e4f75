/*
 * Small behaviours that show routines, tweens, repeating timers, stored preferences and UI
 * operations at work. Registration makes them known to the component registry, and the Reflect
 * methods name the fields it can fill. After that they run from their own callbacks: Start
 * launches the patrol routine and the ticker's timer, Update turns the spinner, and Press answers
 * a button.
 */
#include "app/demo/DemoComponents.h"

#include "app/demo/RoomDemo.h"
#include "app/demo/WalkersDemo.h"
#include "engine/audio/Audio.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Operations.h"
#include "engine/ui/Text.h"

namespace app {

void RegisterDemoComponents(engine::ComponentRegistry& registry) {
  registry.Add<DemoPatrol>();
  registry.Add<DemoSpinner>();
  registry.Add<DemoTicker>();
  registry.Add<RoomDemo>();
  registry.Add<DemoCounterButton>();
  engine::ui::Operations::Register<DemoCounterButton>("Press", &DemoCounterButton::Press);
  RegisterWalkersDemo(registry);
}

void DemoPatrol::Reflect(engine::Reflector& r) {
  r.Field("offset", offset);
  r.Field("duration", duration);
  r.Field("pause", pause);
  r.Field("jumpPower", jumpPower);
}

void DemoPatrol::Start() {
  // Home must be read before the routine starts, since both ends of the patrol are measured from
  // it.
  home_ = transform()->position();
  routine_ = StartRoutine(Walk());
}

engine::Routine DemoPatrol::Walk() {
  engine::TweenManager& tweens = world()->tweens();
  bool out = true;
  while (true) {
    // Targets come from home_, not the current position, so errors do not add up: home x = 1 with
    // offset x = 4 gives 5, 1, 5, 1.
    glm::vec3 to = out ? home_ + offset : home_;
    engine::TweenHandle leg =
        jumpPower > 0 ? engine::TweenHandle(tweens.Jump(transform(), to, jumpPower, 1, duration).SetEase(engine::Ease::InOutBack))
                      : engine::TweenHandle(tweens.Move(transform(), to, duration).SetEase(engine::Ease::InOutSine));
    // The handle is captured by value because the wait outlives this statement; it asks whether
    // the tween is still active, not where the object stands.
    co_await engine::Until{[&tweens, leg] { return !tweens.IsActive(leg); }};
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
    // Storing on every tick means quitting has nothing left to save. Without a store the count
    // goes on in memory.
    if (engine::PreferenceStore* p = world()->prefs()) p->SetInt(key, count_);
    engine::Log::Info(key + " = " + std::to_string(count_));
  });
}

void DemoTicker::OnApplicationQuit() { engine::Log::Info(key + " stays at " + std::to_string(count_)); }

void DemoCounterButton::Reflect(engine::Reflector& r) {
  r.Field("label", label);
  r.Field("sound", sound);
  r.Field("format", format);
}

void DemoCounterButton::Press() {
  ++presses_;
  if (engine::GameObject* l = label.Get())
    if (auto* text = l->GetComponent<engine::ui::Text>()) {
      // Works on a copy so that format keeps its placeholder for the next press; the third press
      // turns "Pressed {} times" into "Pressed 3 times". Only the first "{}" is replaced.
      std::string t = format;
      if (size_t at = t.find("{}"); at != std::string::npos) t.replace(at, 2, std::to_string(presses_));
      text->text = t;
    }
  if (auto* audio = world()->GetModule<engine::Audio>()) audio->Play(sound);
  engine::Log::Info("Button pressed " + std::to_string(presses_) + " times");
}

}  // namespace app
