#pragma once
// The on-screen joystick: (h, v) in [-1, 1] with magnitude at most 1, from
// - a floating stick: a touch that begins inside `area` puts the stick's centre where it
//   began; dragging it `handleRadius` pixels away (scaled to the screen) gives magnitude 1,
//   further is clamped; lifting it returns to (0, 0). h is positive to the right, v is
//   positive up the screen (screen y grows down, so v = -dy / radius). One touch steers at a
//   time; a touch the UI captured never steers;
// - the arrow keys and WASD: +-1 per axis, (+-0.71, +-0.71) on diagonals;
// - the gamepad stick, after Input's dead zone.
// The source with the largest magnitude this frame gives the output (ties: touch, then
// keys, then gamepad). Input's virtual stick, while set, overrides all three.
//
// The output is computed in Input::BeginFrame, so the fixed steps and updates of a frame
// all read the same value with no frame of lag.
//
// ResetInput() zeroes the output until fresh input: the steering touch is dropped (only a
// touch that begins later steers), each key held now reads as released until it is let
// go, and the gamepad and virtual sticks read zero until they return to rest. Disabling
// the component (hiding the joystick panel) also drops the touch and zeroes the output.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class Input;
class World;

class Joystick final : public Behaviour {
  ENGINE_COMPONENT(Joystick)

 public:
  // ---- content ------------------------------------------------------------------------
  // Screen rect (x, y, width, height) in pixels, y down, where a touch may start the
  // stick. A width or height of 0 means the whole screen.
  glm::vec4 area{0.0f};
  // Drag distance for full deflection, in pixels at `referenceResolution`; scaled by
  // min(screen width / reference width, screen height / reference height).
  float handleRadius = 100.0f;
  glm::vec2 referenceResolution{540.0f, 960.0f};
  bool useKeyboard = true;
  bool useGamepad = true;

  void Reflect(Reflector& r) override;

  // ---- what the game reads ------------------------------------------------------------
  float Horizontal() const { return output_.x; }
  float Vertical() const { return output_.y; }
  glm::vec2 Direction() const { return output_; }
  void ResetInput();

  // The scene's joystick: the first enabled one (nullptr when there is none).
  static Joystick* Current(const World& world);

  // ---- for drawing the stick and for the UI layer -------------------------------------
  void SetArea(const glm::vec4& screenRect) { area = screenRect; }
  bool dragging() const { return steeringSerial_ != 0; }
  glm::vec2 centre() const { return centre_; }              // pixels, y down
  glm::vec2 handleOffset() const { return handleOffset_; }  // pixels from centre, clamped to the radius
  float ScaledHandleRadius(glm::vec2 screenSize) const;
  bool InArea(glm::vec2 point, glm::vec2 screenSize) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Input;
  void Sample(const Input& input);
  glm::vec2 SampleTouch(const Input& input);
  glm::vec2 SampleKeys(const Input& input);
  glm::vec2 SampleGamepad(const Input& input);
  glm::vec2 SampleVirtual(const Input& input);
  Input* FindInput() const;

  glm::vec2 output_{0.0f};
  uint64_t steeringSerial_ = 0;  // the touch steering now (0: none)
  glm::vec2 centre_{0.0f};
  glm::vec2 handleOffset_{0.0f};

  // ResetInput's suppression: per steering key the press count it had at the reset (the
  // key reads released while it is still that press), and the rest/gesture counters of
  // the sticks.
  static constexpr int kSteeringKeys = 8;
  uint32_t suppressedPress_[kSteeringKeys] = {};
  bool keySuppressed_[kSteeringKeys] = {};
  bool gamepadSuppressed_ = false;
  uint32_t gamepadRestsAtReset_ = 0;
  bool virtualSuppressed_ = false;
  uint32_t virtualGesturesAtReset_ = 0;
  bool warnedNoInput_ = false;
};

}  // namespace engine
