/*
 * Runs a button's content calls and code listeners, and explains which calls cannot be made.
 * Resolve turns one onClick entry into a live component and a registered operation, or into a
 * reason. CheckCalls uses it to report without invoking anything; Click repeats it right before
 * each invoke, because an earlier handler may have changed the scene. Both append their failures
 * to the caller's string and leave the logging to the caller. The pressed state is only read here;
 * Canvas sets it while routing touches.
 */
#include "engine/ui/Button.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiQuery.h"

namespace engine::ui {

void Button::Reflect(Reflector& r) {
  r.Field("interactable", interactable);
  r.Field("normalColor", normalColor);
  r.Field("pressedColor", pressedColor);
  r.Field("disabledColor", disabledColor);
  r.Field("targetGraphic", targetGraphic);
  r.Field("onClick", onClick);
}

// checked_, pressed_ and clickCount_ start from their defaults, so a copy taken in mid-press is
// not tinted as pressed. A new content field has to be added here as well as in Reflect, or copies
// lose it.
Button::Button(const Button& other)
    : Behaviour(other),
      interactable(other.interactable),
      normalColor(other.normalColor),
      pressedColor(other.pressedColor),
      disabledColor(other.disabledColor),
      targetGraphic(other.targetGraphic),
      onClick(other.onClick) {}

void Button::Awake() {
  if (checked_) return;  // its root canvas checked it already
  std::string error;
  if (!CheckCalls(error)) Log::Error(error);
}

// Tests run from target to component to operation to argument, so the reason names the first
// obstacle. The two outputs are meaningful only on true, and index must be below onClick.size().
bool Button::Resolve(size_t index, std::string& reason, Component*& component, const Operation*& operation) const {
  const ButtonCall& call = onClick[index];
  GameObject* target = call.target.Get();
  if (!target) {
    reason = call.target.id().IsNull() ? "no target object" : "its target object is gone";
    return false;
  }
  if (call.component.empty()) {
    reason = "no component type";
    return false;
  }
  component = nullptr;
  // The first match wins: with two components of one type on the target, the call reaches the
  // earlier one.
  for (const auto& c : target->components())
    if (call.component == c->TypeName()) {
      component = c.get();
      break;
    }
  if (!component) {
    reason = "'" + target->Path() + "' has no " + call.component;
    return false;
  }
  operation = Operations::Find(call.component, call.method);
  if (!operation) {
    reason = call.component + " has no button operation '" + call.method +
             "' (it has: " + Operations::Names(call.component) + ")";
    return false;
  }
  if (operation->argument == ArgumentKind::Object && !call.objectArgument) {
    reason = call.component + "." + call.method + " takes an object; give \"object\": a path";
    return false;
  }
  return true;
}

std::string Button::CallLabel(size_t index) const {
  const ButtonCall& call = onClick[index];
  return "Button '" + (gameObject() ? gameObject()->Path() : std::string("?")) + "': onClick[" + std::to_string(index) +
         "] (" + (call.component.empty() ? "?" : call.component) + "." + (call.method.empty() ? "?" : call.method) +
         ")";
}

bool Button::CheckCalls(std::string& error) {
  // Set even when calls turn out bad, so whichever Awake comes first, the canvas's or the
  // button's, reports them and the other stays silent.
  checked_ = true;
  bool ok = true;
  for (size_t i = 0; i < onClick.size(); ++i) {
    std::string reason;
    Component* component = nullptr;
    const Operation* operation = nullptr;
    if (Resolve(i, reason, component, operation)) continue;
    if (!error.empty()) error += "\n";
    error += CallLabel(i) + ": " + reason;
    ok = false;
  }
  return ok;
}

bool Button::Click(std::string& error) {
  ++clickCount_;
  bool ok = true;
  // Handlers may change the scene, this button included; each call works from its own copy
  // so that a handler editing onClick or the listeners cannot pull the call from under it.
  for (size_t i = 0; i < onClick.size(); ++i) {
    std::string reason;
    Component* component = nullptr;
    const Operation* operation = nullptr;
    if (Resolve(i, reason, component, operation)) {
      ButtonCall call = onClick[i];
      // Taken before invoke, which may destroy the component. After a false result it tells a
      // component that is gone from one the operation did not accept.
      Ref<Component> alive(component);
      if (operation->invoke(*component, call)) continue;
      reason = alive ? "the component is not a " + call.component : "the component is gone";
    }
    if (!error.empty()) error += "\n";
    error += CallLabel(i) + ": " + reason;
    ok = false;
  }
  // The size is read again on each pass, so a listener added during the click also runs in it, and
  // clearing the list ends the loop.
  for (size_t i = 0; i < listeners_.size(); ++i) {
    std::function<void()> listener = listeners_[i];
    if (listener) listener();
  }
  return ok;
}

bool Button::clickable() const {
  return interactable && isActiveAndEnabled() && gameObject() && IsShown(*gameObject());
}

std::string Button::WhyNotClickable() const {
  // Hidden is tested before the component's own switch: isActiveAndEnabled is also false on an
  // inactive object, and the message would then blame the component.
  if (!gameObject()) return "belongs to no object";
  std::string hidden = WhyHidden(*gameObject());
  if (!hidden.empty()) return "is hidden: " + hidden;
  if (!isActiveAndEnabled()) return "is disabled (its Button component is off)";
  if (!interactable) return "is not interactable";
  return {};
}

Image* Button::graphic() const {
  if (Image* image = targetGraphic.Get()) return image;
  return GetComponent<Image>();
}

Color Button::CurrentTint() const {
  // Disabled outranks pressed, so switching a held button off changes its tint at once.
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

}  // namespace engine::ui
