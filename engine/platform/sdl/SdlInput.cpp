/*
 * Translates SDL events into queued touches and keys and a stick position on Input. At most one
 * controller is open at a time: Start or a device-added event opens it, and its removal centres
 * the stick and looks for another. Handle returns true for each event type it knows, even when it
 * ignores that particular event.
 */
#include "engine/platform/sdl/SdlInput.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine::sdl {
namespace {

// SDL's finger ids start at 0, which is the mouse's touch id here.
int64_t FingerTouchId(SDL_FingerID finger) { return static_cast<int64_t>(finger) + 1; }

// Each sign has its own divisor because the range is lopsided: 32767 gives exactly 1 and -32768
// exactly -1.
float Axis(int16_t v) { return v >= 0 ? static_cast<float>(v) / 32767.0f : static_cast<float>(v) / 32768.0f; }

}  // namespace

SdlInput::~SdlInput() { Stop(); }

// A controller that fails to open leaves controller_ null, so the loop goes on to the next.
void SdlInput::Start(Input& input) {
  for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
    if (SDL_IsGameController(i)) OpenController(i, input);
}

void SdlInput::OpenController(int deviceIndex, Input& input) {
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) return;
  controller_ = pad;
  // Later axis and removal events carry this instance id, not the device index used for opening.
  controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  axisX_ = axisY_ = 0;
  PushStick(input);
  const char* name = SDL_GameControllerName(pad);
  Log::Info(std::string("Game controller: ") + (name ? name : "unnamed"));
}

void SdlInput::PushStick(Input& input) {
  // SDL's y axis grows downwards; the game's stick points up for positive y.
  input.SetGamepadStick(Axis(axisX_), -Axis(axisY_));
}

// Can be called repeatedly. It has no Input to tell, so centring the stick is left to the caller.
void SdlInput::Stop() {
  if (controller_) SDL_GameControllerClose(controller_);
  controller_ = nullptr;
  controllerId_ = -1;
}

bool SdlInput::Handle(const SDL_Event& e, Input& input, int windowWidth, int windowHeight) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Mouse events that SDL makes up from touches are dropped, as the finger events already
      // report them.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        input.QueueTouchDown(Input::kMouseTouchId, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      else
        input.QueueTouchUp(Input::kMouseTouchId);
      return true;
    case SDL_MOUSEMOTION:
      // Input ignores moves of a touch that is not down, so hovering costs nothing.
      if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
        input.QueueTouchMove(Input::kMouseTouchId, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are fractions of the window: 0.5 in a window 800 wide is x 400.
      const float x = e.tfinger.x * static_cast<float>(windowWidth), y = e.tfinger.y * static_cast<float>(windowHeight);
      const int64_t id = FingerTouchId(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) input.QueueTouchDown(id, x, y);
      else if (e.type == SDL_FINGERMOTION) input.QueueTouchMove(id, x, y);
      else input.QueueTouchUp(id);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Keeps the cast within Key's range; scancode 0 is SDL's unknown key. Repeated key-downs of
      // a held key are passed on too.
      if (e.key.keysym.scancode > 0 && e.key.keysym.scancode < kKeyCount)
        input.QueueKey(static_cast<Key>(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index, while in the removal and axis events it is an instance id.
      if (!controller_) OpenController(e.cdevice.which, input);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controller_ && e.cdevice.which == controllerId_) {
        Stop();
        // Without this a stick held over at unplugging would stay deflected, since no more axis
        // events come.
        axisX_ = axisY_ = 0;
        PushStick(input);
        Start(input);  // another one may still be plugged in
      }
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (!controller_ || e.caxis.which != controllerId_) return true;
      // An event carries one axis, so the other keeps its last value and both are pushed together.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) axisX_ = e.caxis.value;
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) axisY_ = e.caxis.value;
      else return true;
      PushStick(input);
      return true;
    default:
      return false;
  }
}

}  // namespace engine::sdl
