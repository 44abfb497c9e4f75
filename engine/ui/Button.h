#pragma once
// A clickable element. A touch that begins on it (or on an element inside it) and ends
// over it clicks it (Canvas.h has the routing); PressButton (UiQuery.h) clicks it from
// scripts and tests the same way.
//
// A click runs, in order, every onClick call of content (Operations.h: component
// operations by name) and then every listener added by code. Each call is resolved when the
// button wakes (or when its root canvas wakes, for buttons still hidden then): an empty
// target, a target without the named component, or a name the component type does not
// register is a content error, logged once with the button's path and the call's index,
// and logged again as the reason when a click reaches that call. The other calls still run.
//
// Tint: the renderer multiplies the colour of `targetGraphic` (default: the Image on the
// button's own object) by normalColor, pressedColor while a finger holds the button and is
// over it, or disabledColor while the button is not interactable (CurrentTint()).
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Operations.h"

namespace engine::ui {

class Image;

class Button final : public Behaviour {
  ENGINE_COMPONENT(Button)

 public:
  // ---- content ------------------------------------------------------------------------
  bool interactable = true;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
  Ref<Image> targetGraphic;  // empty: the Image on this object, if any
  std::vector<ButtonCall> onClick;

  void Reflect(Reflector& r) override;

  Button() = default;
  // A copy (prefab instance) keeps the content calls, resolves them afresh and has no
  // code listeners.
  Button(const Button& other);

  // ---- for code -----------------------------------------------------------------------
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // Runs the click now, whatever the button's state (callers check). False when a call
  // could not be made; `error` then holds the reasons, one per line.
  bool Click(std::string& error);
  // Shown (active, enabled, under an enabled root canvas) and interactable.
  bool clickable() const;
  // Why a tap on it would do nothing ("" when clickable): names what is hidden or disabled.
  std::string WhyNotClickable() const;
  int clickCount() const { return clickCount_; }

  // ---- for the renderer ---------------------------------------------------------------
  bool pressed() const { return pressed_; }
  Color CurrentTint() const;
  Image* graphic() const;  // targetGraphic, or this object's Image

  // Resolves every onClick call; false with one line per bad call appended to `error`.
  bool CheckCalls(std::string& error);

  void Awake() override;

 private:
  friend class Canvas;
  // Calls are looked up afresh at every click (a map lookup and a scan of the target's
  // components), so code that rewires onClick or replaces components is always followed.
  bool Resolve(size_t index, std::string& reason, Component*& component, const Operation*& operation) const;
  std::string CallLabel(size_t index) const;

  std::vector<std::function<void()>> listeners_;
  bool checked_ = false;  // calls checked once and errors (if any) logged
  bool pressed_ = false;
  int clickCount_ = 0;
};

}  // namespace engine::ui
