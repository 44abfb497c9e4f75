#pragma once
// The root of a screen-space UI tree, and the overview of the UI layer.
//
// A UI is a tree of objects under an object carrying a Canvas. Elements carry a
// RectTransform (their place, RectTransform.h) and any of Image, Text and Button. Panels are
// plain objects: SetActive(false) hides them with their children.
//
// Visible: an element is drawn and can be hit only while its object is active in the
// hierarchy, the component is enabled, and its root canvas is enabled on an active object.
//
// Draw order (back to front): root canvases by `sortOrder`, ties in the order they were
// enabled; inside a canvas, the hierarchy depth first, a parent before its children,
// earlier siblings before later ones (later siblings are on top). On one object the Image
// is drawn before the Text. Hit testing takes the topmost element in the same order.
//
// A Canvas below another Canvas is not a root: it is laid out, drawn and hit as part of the
// outer one, and its own fields are not used.
//
// Scale: the root rect is the whole screen (Input::SetScreenSize; 540 x 960 without Input).
// ConstantPixelSize: one canvas unit is `scaleFactor` pixels. ScaleWithScreenSize: the
// factor blends the width ratio and the height ratio geometrically,
//   factor = 2 ^ lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight),
// so 0 follows the width, 1 the height, and 0.5 lands between them.
//
// Touches (while the world has an Input module): a root canvas routes touches before the
// joysticks read them. A touch that begins on a visible raycast target (an Image with
// raycastTarget, a Text with raycastTarget, or any enabled Button's rect) is captured by
// the UI for its whole life, so it never steers; a touch that begins on nothing steers as
// usual. The object carrying a Joystick is never a raycast target (its graphics are the
// stick). The target's nearest enabled Button, itself or an ancestor, is pressed if it is
// interactable; releasing the touch while it is still over that button (the topmost hit at
// the release point resolves to the same button) clicks it; releasing elsewhere does not.
// Clicks run in the canvas's Update of that frame, never inside input routing.
//
// A Joystick on an object with a RectTransform takes that element's screen rect as its
// area at every layout pass, so the stick's panel follows the layout.
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/UiTypes.h"

namespace engine {
class Input;
class Joystick;
class Transform;
}  // namespace engine

namespace engine::ui {

class Button;
class RectTransform;

class Canvas final : public Behaviour {
  ENGINE_COMPONENT(Canvas)

 public:
  static constexpr int kMaxPresses = 10;  // fingers on buttons at once (Input::kMaxTouches)

  // ---- content ------------------------------------------------------------------------
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  glm::vec2 referenceResolution{540.0f, 960.0f};
  float matchWidthOrHeight = 0.0f;  // 0..1, ScaleWithScreenSize only
  float scaleFactor = 1.0f;         // ConstantPixelSize only; above 0
  int sortOrder = 0;                // higher draws on top and is hit first

  void Reflect(Reflector& r) override;

  Canvas() = default;
  Canvas(const Canvas& other);

  // ---- layout ---------------------------------------------------------------------------
  // Pixels per canvas unit for a screen of this size.
  float ScaleFactorFor(glm::vec2 screenSize) const;
  // Of the last layout pass.
  float currentScaleFactor() const { return currentScale_; }
  glm::vec2 screenSize() const { return screen_; }
  // Names the latest pass (unique across canvases); RectTransform::layoutStamp() matches it
  // for every element that pass resolved.
  uint64_t layoutStamp() const { return stamp_; }
  // Lays the tree out now.
  void UpdateLayout();
  // Lays it out unless that already happened this frame for this screen size.
  void EnsureLayout();
  // No Canvas above this one.
  bool isRootCanvas() const;
  // The outermost canvas at or above `object`, or nullptr.
  static Canvas* RootOf(const GameObject& object);

  // ---- touches ----------------------------------------------------------------------------
  int pendingClickCount() const { return pendingCount_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  friend class RectTransform;
  struct Press {
    uint64_t serial = 0;
    Ref<Button> button;
  };
  void RouteTouches(Input& input);
  void LayoutChildren(Transform& parent, const ScreenRect& rect, glm::vec2 unit, uint64_t stamp);
  void RegisterRouter();
  void UnregisterRouter();
  void ClearPresses();

  float currentScale_ = 1.0f;
  glm::vec2 screen_{0.0f};
  uint64_t stamp_ = 0;        // the last layout pass over this canvas
  uint64_t layoutFrame_ = 0;  // the world frame of that pass (0: none yet)
  bool layoutDone_ = false;
  bool hostsJoystick_ = false;  // the last pass gave a Joystick its area

  int routerId_ = 0;
  Input* routedInput_ = nullptr;  // where routerId_ is registered; valid while this is enabled
  Press presses_[kMaxPresses];
  int pressCount_ = 0;
  Ref<Button> pending_[kMaxPresses];
  int pendingCount_ = 0;
};

}  // namespace engine::ui
