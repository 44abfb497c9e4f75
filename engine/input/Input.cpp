/*
 * Collects touch, key and stick input between frames and turns it into a state that stays steady
 * while a frame runs. The Queue methods only append events, and the stick setters only write
 * pending values; BeginFrame applies both. It first drops last frame's ended touches and edge
 * flags, then replays the queue in order, copies the sticks, runs the touch routers and lastly
 * samples the joysticks. Queries read the result, so input queued during a frame shows up in the
 * next one.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Joystick.h"

namespace engine {
namespace {

// The keys that ScreenTouched counts as a touch; others do not.
constexpr Key kSteeringKeys[] = {Key::Left, Key::Right, Key::Up, Key::Down, Key::A, Key::D, Key::W, Key::S};

// Events queued between two frames: a busy frame of multi-touch input stays well below.
constexpr size_t kQueueReserve = 256;

// Limits the length to 1 and keeps the direction: (1, 1) becomes about (0.71, 0.71), while shorter
// vectors pass unchanged.
glm::vec2 ClampMagnitude(glm::vec2 v) {
  float m = glm::length(v);
  return m > 1.0f ? v / m : v;
}

bool IsZero(glm::vec2 v) { return v.x == 0.0f && v.y == 0.0f; }

}  // namespace

Input::Input() {
  queue_.reserve(kQueueReserve);
  // Twice the limit on held touches, because touches that ended this frame keep their slots until
  // the next BeginFrame. The vector keeps this size; touchCount_ says how many slots are in use.
  touches_.resize(2 * kMaxTouches);
  keys_.resize(kKeyCount);
  routers_.reserve(4);
  joysticks_.reserve(4);
}

Input::~Input() = default;

// ---- queued events -------------------------------------------------------------------

void Input::QueueTouchDown(int64_t id, float x, float y) {
  queue_.push_back({EventKind::TouchDown, true, 0, id, x, y});
}

void Input::QueueTouchMove(int64_t id, float x, float y) {
  queue_.push_back({EventKind::TouchMove, true, 0, id, x, y});
}

void Input::QueueTouchUp(int64_t id) { queue_.push_back({EventKind::TouchUp, false, 0, id, 0, 0}); }

void Input::QueueKey(Key key, bool down) {
  int code = static_cast<int>(key);
  // Code 0 is refused too. PressKey indexes keys_ without a check, so bad codes must stop here.
  if (code <= 0 || code >= kKeyCount) {
    Log::Error("Input: key code " + std::to_string(code) + " is not a key (1 to " + std::to_string(kKeyCount - 1) +
               ")");
    return;
  }
  queue_.push_back({EventKind::Key, down, static_cast<uint16_t>(code), 0, 0, 0});
}

void Input::QueueReleaseAll() { queue_.push_back({EventKind::ReleaseAll, false, 0, 0, 0, 0}); }

void Input::SetGamepadStick(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    Log::Error("Input: gamepad stick (" + std::to_string(x) + ", " + std::to_string(y) + ") is not a number");
    return;
  }
  // Kept from before the dead zone, so that SetGamepadDeadZone can work the stick out again.
  rawGamepad_ = ClampMagnitude({std::clamp(x, -1.0f, 1.0f), std::clamp(y, -1.0f, 1.0f)});
  glm::vec2 next{0.0f};
  float m = glm::length(rawGamepad_);
  // Rescales what lies beyond the dead zone to start from 0, so there is no jump at its edge: with
  // a zone of 0.2, a deflection of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5.
  if (m > deadZone_) next = rawGamepad_ / m * std::min(1.0f, (m - deadZone_) / (1.0f - deadZone_));
  // Counted here rather than in BeginFrame, so a return to rest followed by a new push between two
  // frames still shows in the count.
  if (IsZero(next) && !IsZero(pendingGamepad_)) ++pendingGamepadRests_;
  pendingGamepad_ = next;
}

void Input::SetGamepadDeadZone(float deadZone) {
  if (!(deadZone >= 0.0f && deadZone < 1.0f)) {
    Log::Error("Input: gamepad dead zone " + std::to_string(deadZone) + " must be in [0, 1); keeping " +
               std::to_string(deadZone_));
    return;
  }
  deadZone_ = deadZone;
  // Applies the new zone to a stick that is held still and sends no further values.
  SetGamepadStick(rawGamepad_.x, rawGamepad_.y);
}

void Input::SetStick(float h, float v) {
  if (!std::isfinite(h) || !std::isfinite(v)) {
    Log::Error("Input: virtual stick (" + std::to_string(h) + ", " + std::to_string(v) + ") is not a number");
    return;
  }
  glm::vec2 next = ClampMagnitude({std::clamp(h, -1.0f, 1.0f), std::clamp(v, -1.0f, 1.0f)});
  // A gesture starts when the stick leaves rest. Going from one deflection to another adds
  // nothing, but a ClearStick or a zero in between makes the next deflection a new gesture.
  bool wasDeflected = pendingVirtualSet_ && !IsZero(pendingVirtual_);
  if (!IsZero(next) && !wasDeflected) ++pendingVirtualGestures_;
  pendingVirtualSet_ = true;
  pendingVirtual_ = next;
}

void Input::ClearStick() {
  pendingVirtualSet_ = false;
  pendingVirtual_ = glm::vec2(0.0f);
}

void Input::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("Input: screen size " + std::to_string(width) + " x " + std::to_string(height) +
               " is not positive; keeping " + std::to_string(screenWidth_) + " x " + std::to_string(screenHeight_));
    return;
  }
  screenWidth_ = width;
  screenHeight_ = height;
}

glm::vec2 Input::ScreenSizeOf(const World& world) {
  // A world without an Input module gets the default size.
  if (const Input* input = world.GetModule<Input>()) return input->screenSize();
  return {static_cast<float>(kDefaultScreenWidth), static_cast<float>(kDefaultScreenHeight)};
}

// ---- the frame -----------------------------------------------------------------------

void Input::BeginFrame(World&) {
  // Last frame's ended touches go; the rest start the frame unchanged.
  size_t kept = 0;
  // Compacts in place: kept never passes i, so no unread slot is overwritten. Touches change slots
  // here, so a Touch pointer must not be kept across frames; keep the serial instead.
  for (size_t i = 0; i < touchCount_; ++i) {
    if (touches_[i].ended) continue;
    Touch t = touches_[i];
    t.began = t.moved = false;
    t.delta = glm::vec2(0.0f);
    touches_[kept++] = t;
  }
  touchCount_ = kept;
  // Only the edges are cleared, and before the queue is applied. A key still down stays held
  // without being pressed again.
  for (KeyState& k : keys_) k.pressed = k.released = false;

  // A key pressed and released between two frames ends up with pressed and released both set and
  // held false, so a quick tap is not lost.
  for (const Event& e : queue_) ApplyEvent(e);
  queue_.clear();

  gamepad_ = pendingGamepad_;
  gamepadRestCount_ = pendingGamepadRests_;
  virtualSet_ = pendingVirtualSet_;
  virtual_ = pendingVirtual_;
  virtualGestures_ = pendingVirtualGestures_;

  // Routers run after the events and before the joysticks, so a touch captured by a router is
  // already marked when the joysticks sample.
  for (size_t i = 0; i < routers_.size(); ++i) routers_[i].fn(*this);

  for (size_t i = 0; i < joysticks_.size(); ++i)
    if (Joystick* j = joysticks_[i].Get()) j->Sample(*this);
}

// Only held touches match. When an id is reused within a frame, the ended touch and its successor
// both sit in the list under that id.
Touch* Input::LiveTouch(int64_t id) {
  for (size_t i = 0; i < touchCount_; ++i)
    if (touches_[i].id == id && touches_[i].held) return &touches_[i];
  return nullptr;
}

void Input::ApplyEvent(const Event& e) {
  switch (e.kind) {
    case EventKind::TouchDown: {
      glm::vec2 p{e.x, e.y};
      if (Touch* t = LiveTouch(e.id)) {  // a second "down" without an "up": keep the touch, move it
        t->moved = t->moved || p != t->position;
        t->delta += p - t->position;
        t->position = p;
        return;
      }
      int held = 0;
      for (size_t i = 0; i < touchCount_; ++i) held += touches_[i].held ? 1 : 0;
      // The first test limits touches held at once; the second guards the array when many quick
      // taps begin and end within one frame.
      if (held >= kMaxTouches || touchCount_ >= touches_.size()) {
        Log::Warning("Input: more than " + std::to_string(kMaxTouches) + " touches at once; touch " +
                     std::to_string(e.id) + " ignored");
        return;
      }
      Touch& t = touches_[touchCount_++];
      t = Touch{};
      t.id = e.id;
      // Ids can come back for a later touch, while each accepted touch gets the next serial.
      t.serial = nextSerial_++;
      t.position = t.startPosition = p;
      t.held = t.began = true;
      return;
    }
    case EventKind::TouchMove: {
      Touch* t = LiveTouch(e.id);
      if (!t) return;  // a move of a touch we never saw go down (or already up)
      glm::vec2 p{e.x, e.y};
      if (p == t->position) return;
      t->moved = true;
      // Moves add up over the frame: x going 10, 12, 15 gives a delta of 5.
      t->delta += p - t->position;
      t->position = p;
      return;
    }
    case EventKind::TouchUp: {
      if (Touch* t = LiveTouch(e.id)) {
        // The touch stays listed for the rest of the frame, so queries can still see where it
        // ended.
        t->held = false;
        t->ended = true;
      }
      return;
    }
    case EventKind::Key:
      PressKey(e.key, e.down);
      return;
    case EventKind::ReleaseAll:
      for (size_t i = 0; i < touchCount_; ++i)
        if (touches_[i].held) {
          touches_[i].held = false;
          touches_[i].ended = true;
        }
      // PressKey ignores keys that are not held, so only those that were down report a release.
      for (int code = 0; code < kKeyCount; ++code) PressKey(code, false);
      return;
  }
}

void Input::PressKey(int code, bool down) {
  KeyState& k = keys_[code];
  // Repeated downs of a held key change nothing, so pressCount counts real presses and not key
  // repeats.
  if (down && !k.held) {
    k.held = k.pressed = true;
    ++k.pressCount;
  } else if (!down && k.held) {
    k.held = false;
    k.released = true;
  }
}

// ---- queries ---------------------------------------------------------------------------

const Touch* Input::FindTouch(int64_t id) const {
  // A held touch wins over an ended one with the same id; with several ended ones, the last listed
  // is returned.
  const Touch* ended = nullptr;
  for (size_t i = 0; i < touchCount_; ++i) {
    if (touches_[i].id != id) continue;
    if (touches_[i].held) return &touches_[i];
    ended = &touches_[i];
  }
  return ended;
}

const Touch* Input::FindTouchBySerial(uint64_t serial) const {
  for (size_t i = 0; i < touchCount_; ++i)
    if (touches_[i].serial == serial) return &touches_[i];
  return nullptr;
}

namespace {
bool ValidKey(Key key) { return static_cast<int>(key) > 0 && static_cast<int>(key) < kKeyCount; }
}  // namespace

bool Input::KeyHeld(Key key) const { return ValidKey(key) && keys_[static_cast<int>(key)].held; }
bool Input::KeyPressed(Key key) const { return ValidKey(key) && keys_[static_cast<int>(key)].pressed; }
bool Input::KeyReleased(Key key) const { return ValidKey(key) && keys_[static_cast<int>(key)].released; }
uint32_t Input::KeyPressCount(Key key) const { return ValidKey(key) ? keys_[static_cast<int>(key)].pressCount : 0; }

bool Input::ScreenTouched() const {
  // began also catches a tap that went down and up within the frame, as KeyPressed does for keys
  // below.
  for (size_t i = 0; i < touchCount_; ++i)
    if (touches_[i].held || touches_[i].began) return true;
  for (Key k : kSteeringKeys)
    if (KeyHeld(k) || KeyPressed(k)) return true;
  if (!IsZero(gamepad_)) return true;
  return virtualSet_ && !IsZero(virtual_);
}

// ---- routing and joysticks -----------------------------------------------------------

int Input::AddTouchRouter(TouchRouter router) {
  // Callers hold an id and not an index, so removing one router leaves the other ids valid.
  int id = nextRouterId_++;
  routers_.push_back({id, std::move(router)});
  return id;
}

void Input::RemoveTouchRouter(int routerId) {
  std::erase_if(routers_, [routerId](const RouterEntry& r) { return r.id == routerId; });
}

void Input::CaptureTouch(uint64_t serial) {
  // BeginFrame carries the mark along with the touch, so one capture lasts until the touch is
  // dropped.
  for (size_t i = 0; i < touchCount_; ++i)
    if (touches_[i].serial == serial) touches_[i].capturedByUi = true;
}

void Input::RegisterJoystick(Joystick* joystick) {
  Ref<Joystick> ref(joystick);
  // Registering twice is harmless; the joystick is still sampled once a frame.
  if (std::find(joysticks_.begin(), joysticks_.end(), ref) == joysticks_.end()) joysticks_.push_back(ref);
}

void Input::UnregisterJoystick(Joystick* joystick) {
  Ref<Joystick> ref(joystick);
  // Also sweeps out references whose joystick is gone.
  std::erase_if(joysticks_, [&](const Ref<Joystick>& j) { return j == ref || !j; });
}

Joystick* Input::firstJoystick() const {
  // Registration order decides, skipping references that no longer resolve.
  for (const Ref<Joystick>& j : joysticks_)
    if (Joystick* p = j.Get()) return p;
  return nullptr;
}

}  // namespace engine
