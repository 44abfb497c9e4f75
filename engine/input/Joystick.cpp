/*
 * Turns the Input module's latched state into one stick vector per joystick. OnEnable registers
 * the component with that module; Sample then gathers a candidate from each source and stores the
 * winner in output_, which the getters return until the next Sample or a reset. ResetInput records
 * press counts and stick counters, and the samplers compare against them to tell fresh input from
 * input held since the reset. Sample has to see every frame, because a touch can take the stick
 * only in the frame it began.
 */
#include "engine/input/Joystick.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Index order of the suppression arrays: left, right, up, down, each as arrow then letter.
constexpr Key kKeys[] = {Key::Left, Key::A, Key::Right, Key::D, Key::Up, Key::W, Key::Down, Key::S};
constexpr float kDefaultHandleRadius = 100.0f;
const glm::vec2 kDefaultReference{540.0f, 960.0f};

// Vectors of length 1 or less pass unchanged, so zero never reaches the division. (1, 1) has
// length 1.41 and becomes about (0.71, 0.71).
glm::vec2 ClampMagnitude(glm::vec2 v) {
  float m = glm::length(v);
  return m > 1.0f ? v / m : v;
}

bool IsZero(glm::vec2 v) { return v.x == 0.0f && v.y == 0.0f; }

float MagnitudeSquared(glm::vec2 v) { return glm::dot(v, v); }

}  // namespace

void Joystick::Reflect(Reflector& r) {
  r.Field("area", area);
  r.Field("handleRadius", handleRadius);
  r.Field("referenceResolution", referenceResolution);
  r.Field("useKeyboard", useKeyboard);
  r.Field("useGamepad", useGamepad);
}

void Joystick::Awake() {
  const std::string where = "Joystick on '" + gameObject()->Path() + "': ";
  if (!(std::isfinite(handleRadius) && handleRadius > 0.0f)) {
    Log::Error(where + "handleRadius " + std::to_string(handleRadius) + " must be above 0; using " +
               std::to_string(kDefaultHandleRadius));
    handleRadius = kDefaultHandleRadius;
  }
  // Written as a negated "greater than" so that NaN is rejected too. ScaledHandleRadius divides by
  // both components.
  if (!(referenceResolution.x > 0.0f && referenceResolution.y > 0.0f)) {
    Log::Error(where + "referenceResolution must be positive; using 540 x 960");
    referenceResolution = kDefaultReference;
  }
  if (area.z < 0.0f || area.w < 0.0f) {
    Log::Error(where + "area has a negative size; using the whole screen");
    area = glm::vec4(0.0f);
  }
}

Input* Joystick::FindInput() const {
  World* w = world();
  return w ? w->GetModule<Input>() : nullptr;
}

void Joystick::OnEnable() {
  if (Input* input = FindInput()) {
    input->RegisterJoystick(this);
  } else if (!warnedNoInput_) {
    warnedNoInput_ = true;
    Log::Error("Joystick on '" + gameObject()->Path() + "': the world has no Input module, so it reads (0, 0)");
  }
}

// The suppression flags are left alone, so a key held since a reset still reads released after the
// component is enabled again.
void Joystick::OnDisable() {
  if (Input* input = FindInput()) input->UnregisterJoystick(this);
  output_ = glm::vec2(0.0f);
  steeringSerial_ = 0;
  handleOffset_ = glm::vec2(0.0f);
}

Joystick* Joystick::Current(const World& world) {
  const Input* input = world.GetModule<Input>();
  return input ? input->firstJoystick() : nullptr;
}

// With the default fields on a 1080 x 1440 screen the ratios are 2 and 1.5; the smaller wins and
// the radius is 150 pixels. The floor of 1 pixel keeps SampleTouch's division finite when a size
// is zero or a field was changed after Awake.
float Joystick::ScaledHandleRadius(glm::vec2 screenSize) const {
  float scale = std::min(screenSize.x / referenceResolution.x, screenSize.y / referenceResolution.y);
  float radius = handleRadius * scale;
  return std::isfinite(radius) && radius >= 1.0f ? radius : 1.0f;
}

bool Joystick::InArea(glm::vec2 p, glm::vec2 screenSize) const {
  glm::vec4 rect = area;
  if (rect.z <= 0.0f || rect.w <= 0.0f) rect = {0.0f, 0.0f, screenSize.x, screenSize.y};
  // The right and bottom edges are excluded, so two areas side by side never both claim a touch on
  // their border.
  return p.x >= rect.x && p.x < rect.x + rect.z && p.y >= rect.y && p.y < rect.y + rect.w;
}

void Joystick::ResetInput() {
  output_ = glm::vec2(0.0f);
  steeringSerial_ = 0;
  handleOffset_ = glm::vec2(0.0f);
  Input* input = FindInput();
  if (!input) return;
  for (int i = 0; i < kSteeringKeys; ++i) {
    keySuppressed_[i] = input->KeyHeld(kKeys[i]);
    suppressedPress_[i] = input->KeyPressCount(kKeys[i]);
  }
  // A stick already at rest is not suppressed, so its next deflection counts at once.
  gamepadSuppressed_ = !IsZero(input->gamepadStick());
  gamepadRestsAtReset_ = input->gamepadRestCount();
  virtualSuppressed_ = input->virtualStickSet() && !IsZero(input->virtualStick());
  virtualGesturesAtReset_ = input->virtualStickGestures();
}

void Joystick::Sample(const Input& input) {
  // Every enabled source is sampled even when the virtual stick decides the output: the samplers
  // also track the steering touch and lift suppressions, and skipping them would miss a touch's
  // first frame.
  glm::vec2 fromTouch = SampleTouch(input);
  glm::vec2 fromKeys = useKeyboard ? SampleKeys(input) : glm::vec2(0.0f);
  glm::vec2 fromPad = useGamepad ? SampleGamepad(input) : glm::vec2(0.0f);
  glm::vec2 fromVirtual = SampleVirtual(input);
  if (input.virtualStickSet()) {
    output_ = fromVirtual;
    return;
  }
  output_ = fromTouch;
  if (MagnitudeSquared(fromKeys) > MagnitudeSquared(output_)) output_ = fromKeys;
  if (MagnitudeSquared(fromPad) > MagnitudeSquared(output_)) output_ = fromPad;
}

glm::vec2 Joystick::SampleTouch(const Input& input) {
  const glm::vec2 screen = input.screenSize();
  if (steeringSerial_ != 0) {
    const Touch* t = input.FindTouchBySerial(steeringSerial_);
    // A touch that ended stays listed for that frame, hence the test of held. After the drop,
    // control falls through, so another touch that began this frame can take over without a gap.
    if (!t || !t->held || t->capturedByUi) {
      steeringSerial_ = 0;
      handleOffset_ = glm::vec2(0.0f);
    }
  }
  if (steeringSerial_ == 0) {
    // Only a touch that begins now can take the stick: one held since before (over a
    // button, or through a reset) never does. A tap that began and ended between two
    // frames steers nothing.
    for (const Touch& t : input.touches()) {
      if (!t.began || !t.held || t.capturedByUi || !InArea(t.startPosition, screen)) continue;
      steeringSerial_ = t.serial;
      centre_ = t.startPosition;
      break;
    }
    if (steeringSerial_ == 0) return glm::vec2(0.0f);
  }
  const Touch* t = input.FindTouchBySerial(steeringSerial_);
  const float radius = ScaledHandleRadius(screen);
  const glm::vec2 offset = t->position - centre_;
  // With a radius of 100, a drag of 60 right and 80 down gives axes (0.6, -0.8) and a handle
  // offset of (60, 80). A drag of 300 right gives (1, 0) and an offset of 100.
  const glm::vec2 axes = ClampMagnitude({offset.x / radius, -offset.y / radius});
  handleOffset_ = glm::vec2(axes.x, -axes.y) * radius;
  return axes;
}

glm::vec2 Joystick::SampleKeys(const Input& input) {
  static_assert(std::size(kKeys) == kSteeringKeys);
  bool held[kSteeringKeys];
  for (int i = 0; i < kSteeringKeys; ++i) {
    const Key k = kKeys[i];
    // The press count catches a key let go and pressed again between two samples, when KeyHeld is
    // true both times.
    if (keySuppressed_[i] && (!input.KeyHeld(k) || input.KeyPressCount(k) != suppressedPress_[i]))
      keySuppressed_[i] = false;
    held[i] = input.KeyHeld(k) && !keySuppressed_[i];
  }
  // Left and A together still count as one, and opposite directions cancel to 0.
  const float h = static_cast<float>(held[2] || held[3]) - static_cast<float>(held[0] || held[1]);
  const float v = static_cast<float>(held[4] || held[5]) - static_cast<float>(held[6] || held[7]);
  return ClampMagnitude({h, v});
}

glm::vec2 Joystick::SampleGamepad(const Input& input) {
  const glm::vec2 stick = input.gamepadStick();
  // The rest count reveals a return to centre that happened between samples, even if the stick is
  // deflected again by now.
  if (gamepadSuppressed_ && (IsZero(stick) || input.gamepadRestCount() != gamepadRestsAtReset_))
    gamepadSuppressed_ = false;
  return gamepadSuppressed_ ? glm::vec2(0.0f) : stick;
}

glm::vec2 Joystick::SampleVirtual(const Input& input) {
  const glm::vec2 stick = input.virtualStickSet() ? input.virtualStick() : glm::vec2(0.0f);
  // An unset stick reads as zero here, so ClearStick also ends the suppression once it is latched.
  if (virtualSuppressed_ && (IsZero(stick) || input.virtualStickGestures() != virtualGesturesAtReset_))
    virtualSuppressed_ = false;
  return virtualSuppressed_ ? glm::vec2(0.0f) : stick;
}

}  // namespace engine
