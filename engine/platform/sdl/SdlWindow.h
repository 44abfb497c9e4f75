#pragma once
// The desktop window with its OpenGL 3.3 core context, through SDL2. With no display,
// SDL_VIDEODRIVER=offscreen gives a real context over EGL (software GL where there is no
// GPU), so screenshots work anywhere.
#include <glm/glm.hpp>
#include <string>

struct SDL_Window;

namespace engine::sdl {

struct WindowSettings {
  std::string title = "ShopStack";
  int width = 540;  // in screen points; the framebuffer may be larger on high-DPI screens
  int height = 960;
  bool resizable = true;
  bool vsync = true;
  int samples = 4;  // multisampling; dropped when the driver refuses it
  // SDL video drivers to try in order ("x11,offscreen"); empty: SDL's own choice.
  std::string videoDrivers;
};

class SdlWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Starts SDL's video (and game controller) subsystems, opens the window and makes its
  // context current. False with SDL's reason.
  bool Open(const WindowSettings& settings, std::string& error);
  void Close();
  bool isOpen() const { return window_ != nullptr; }

  void Swap();
  glm::ivec2 windowSize() const;    // points: what mouse and touch positions are measured in
  glm::ivec2 drawableSize() const;  // framebuffer pixels
  // The swap waits for the display's refresh (false: the caller paces frames itself).
  bool vsync() const { return vsync_; }
  const char* driver() const;
  unsigned windowId() const;
  SDL_Window* handle() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool vsync_ = false;
  bool sdlStarted_ = false;
};

}  // namespace engine::sdl
