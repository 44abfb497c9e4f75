#pragma once
// What the player does with fingers, mouse, keyboard and gamepad, as one frame's state.
//
// Backends (the SDL window, the headless script runner, bots) queue events at any time;
// BeginFrame, the first thing a frame does, latches everything queued since the last
// frame in queue order. So "began this frame" and "pressed this frame" hold for exactly
// one frame, and a run fed the same events at the same frames reads the same input.
//
// Conventions:
// - Screen positions are pixels with the origin at the top-left corner, y growing down
//   (what SDL reports). Camera.h works in y-up screen points; Camera::TouchToScreenPoint
//   converts.
// - The left mouse button is touch kMouseTouchId (0); backends give fingers other ids.
// - Keys are SDL scancodes (Keys.h).
// - The gamepad stick is (x right, y up) in [-1, 1]; the SDL backend negates SDL's y axis.
// - The screen size lives here (SetScreenSize); cameras take their aspect from it.
//
// Add this module to the world before any other module, so input is in place before the
// fixed steps read it.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "engine/input/Keys.h"
#include "engine/scene/World.h"

namespace engine {

class Joystick;

struct Touch {
  int64_t id = 0;
  uint64_t serial = 0;            // unique per touch since the module was made; never 0
  glm::vec2 position{0.0f};       // pixels, y down
  glm::vec2 startPosition{0.0f};  // where it went down
  glm::vec2 delta{0.0f};          // movement this frame
  bool held = false;              // still down after this frame's events
  bool began = false;             // went down this frame
  bool moved = false;             // moved this frame
  bool ended = false;             // went up this frame
  bool capturedByUi = false;      // the UI took it when it began; joysticks ignore it
};

class Input final : public WorldModule {
 public:
  static constexpr int64_t kMouseTouchId = 0;
  static constexpr int kMaxTouches = 10;
  static constexpr int kDefaultScreenWidth = 540;
  static constexpr int kDefaultScreenHeight = 960;

  Input();
  ~Input() override;

  // ---- fed by backends; latched by the next BeginFrame ---------------------------------
  void QueueTouchDown(int64_t id, float x, float y);
  void QueueTouchMove(int64_t id, float x, float y);
  void QueueTouchUp(int64_t id);
  // A repeated "down" of a held key (auto-repeat) changes nothing.
  void QueueKey(Key key, bool down);
  // The latest value wins; it is latched at the next frame.
  void SetGamepadStick(float x, float y);
  // Radial dead zone in [0, 1): a stick closer to centre reads zero, and the rest of the
  // range is stretched so that the reading still reaches 1 at full deflection.
  void SetGamepadDeadZone(float deadZone);
  float gamepadDeadZone() const { return deadZone_; }
  // Lifts every finger, the mouse button and every key (the window lost focus).
  void QueueReleaseAll();

  // The virtual stick used by scripted runs and bots: while set it wins over every other
  // source of every joystick. (0, 0) is a set stick held at rest; ClearStick hands control
  // back. Values are clamped to magnitude 1. Latched by the next BeginFrame.
  void SetStick(float h, float v);
  void ClearStick();

  // Applied at once (cameras read it whenever they project).
  void SetScreenSize(int width, int height);
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  glm::vec2 screenSize() const { return {static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)}; }
  // The world's Input screen size, or the default window size when it has none.
  static glm::vec2 ScreenSizeOf(const World& world);

  // ---- this frame's state ------------------------------------------------------------
  // Touches held this frame plus those that ended this frame, in the order they began.
  std::span<const Touch> touches() const { return {touches_.data(), touchCount_}; }
  int touchCount() const { return static_cast<int>(touchCount_); }
  // The held touch with this id, else one with it that ended this frame, else nullptr.
  const Touch* FindTouch(int64_t id) const;
  const Touch* FindTouchBySerial(uint64_t serial) const;

  bool KeyHeld(Key key) const;
  bool KeyPressed(Key key) const;   // went down this frame
  bool KeyReleased(Key key) const;  // went up this frame
  // How many times the key has gone down since the module was made (tells a fresh press
  // from a key held since some earlier moment).
  uint32_t KeyPressCount(Key key) const;
  // Escape or the Android back button went down this frame.
  bool BackPressed() const { return KeyPressed(Key::Escape) || KeyPressed(Key::Back); }

  // The stick with the dead zone applied.
  glm::vec2 gamepadStick() const { return gamepad_; }
  // How many times the stick has come to rest inside the dead zone.
  uint32_t gamepadRestCount() const { return gamepadRestCount_; }

  bool virtualStickSet() const { return virtualSet_; }
  glm::vec2 virtualStick() const { return virtual_; }
  // How many times the virtual stick has gone from rest (or unset) to deflected.
  uint32_t virtualStickGestures() const { return virtualGestures_; }

  // "The screen is being touched": a finger or the left mouse button is down (or went
  // down this frame), a steering key (arrows, WASD) is held or went down this frame, the
  // gamepad stick is outside its dead zone, or the virtual stick is deflected. Touches the
  // UI captured count too: a finger on a button is still a finger on the screen.
  bool ScreenTouched() const;

  // ---- routing -----------------------------------------------------------------------
  // Routers run in BeginFrame after the events are latched and before joysticks read
  // them; the UI uses one to capture touches that began on a button. Returns an id for
  // RemoveTouchRouter.
  using TouchRouter = std::function<void(Input&)>;
  int AddTouchRouter(TouchRouter router);
  void RemoveTouchRouter(int routerId);
  // Marks the touch as the UI's for the rest of its life: joysticks drop it.
  void CaptureTouch(uint64_t serial);

  // ---- joysticks (called by Joystick) ------------------------------------------------
  void RegisterJoystick(Joystick* joystick);
  void UnregisterJoystick(Joystick* joystick);
  // The first enabled joystick, or nullptr.
  Joystick* firstJoystick() const;

  void BeginFrame(World& world) override;

 private:
  enum class EventKind : uint8_t { TouchDown, TouchMove, TouchUp, Key, ReleaseAll };
  struct Event {
    EventKind kind;
    bool down;
    uint16_t key;
    int64_t id;
    float x, y;
  };
  void ApplyEvent(const Event& e);
  Touch* LiveTouch(int64_t id);
  void PressKey(int code, bool down);

  std::vector<Event> queue_;
  std::vector<Touch> touches_;  // room for kMaxTouches held plus as many ending; sized once
  size_t touchCount_ = 0;
  uint64_t nextSerial_ = 1;

  struct KeyState {
    bool held = false, pressed = false, released = false;
    uint32_t pressCount = 0;
  };
  std::vector<KeyState> keys_;

  // Counters advance as the values are set, so a return to rest and a new deflection
  // between two frames still count as a new gesture.
  glm::vec2 rawGamepad_{0.0f}, pendingGamepad_{0.0f}, gamepad_{0.0f};
  float deadZone_ = 0.2f;
  uint32_t pendingGamepadRests_ = 0, gamepadRestCount_ = 0;

  bool pendingVirtualSet_ = false, virtualSet_ = false;
  glm::vec2 pendingVirtual_{0.0f}, virtual_{0.0f};
  uint32_t pendingVirtualGestures_ = 0, virtualGestures_ = 0;

  int screenWidth_ = kDefaultScreenWidth;
  int screenHeight_ = kDefaultScreenHeight;

  struct RouterEntry {
    int id;
    TouchRouter fn;
  };
  std::vector<RouterEntry> routers_;
  int nextRouterId_ = 1;

  std::vector<Ref<Joystick>> joysticks_;
};

}  // namespace engine
