#pragma once
// SDL's input events into engine::Input: the left mouse button as touch 0, fingers as
// touches 1 and up (their positions turned from SDL's 0..1 into window points), keys by
// scancode, and the left stick of the first game controller.
#include <cstdint>

union SDL_Event;
struct _SDL_GameController;

namespace engine {
class Input;
}

namespace engine::sdl {

class SdlInput {
 public:
  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Opens the first controller already plugged in.
  void Start(Input& input);
  // Feeds one event; true when it was an input event (consumed).
  bool Handle(const SDL_Event& event, Input& input, int windowWidth, int windowHeight);
  void Stop();

  bool hasController() const { return controller_ != nullptr; }

 private:
  void OpenController(int deviceIndex, Input& input);
  void PushStick(Input& input);

  _SDL_GameController* controller_ = nullptr;
  int32_t controllerId_ = -1;  // SDL_JoystickID of the open controller
  int16_t axisX_ = 0, axisY_ = 0;
};

}  // namespace engine::sdl
