#include "engine/platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <cstring>

namespace engine::sdl {
namespace {

// Only what the window uses: the audio device is someone else's to start and stop.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;

void RequestContext(int samples) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
}

// Keeps every library loaded so far (the GL driver and what it pulled in) until the
// process ends. The driver allocates things it never frees; unloaded at exit, those
// allocations would be reported by the leak checker with no library name to tell them
// from ours.
void PinLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

}  // namespace

// Read by the leak checker of sanitizer builds (and by nothing otherwise): what the GL
// drivers (and the desktop bus SDL talks to under X11) keep until exit is theirs, not a
// leak of the game's.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
extern "C" const char* __lsan_default_suppressions() {
  return "leak:_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libdbus-1\n";
}

SdlWindow::~SdlWindow() { Close(); }

bool SdlWindow::Open(const WindowSettings& settings, std::string& error) {
  // Fingers are fingers and the mouse is the mouse: no synthetic events either way, so a
  // tap never arrives twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (!settings.videoDrivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, settings.videoDrivers.c_str());
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(kSubsystems);
    return false;
  }
  sdlStarted_ = true;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI |
                 (settings.resizable ? static_cast<Uint32>(SDL_WINDOW_RESIZABLE) : 0u);
  // Multisampling first; a driver that cannot do it gets a plain framebuffer.
  for (int samples : {settings.samples, 0}) {
    RequestContext(samples);
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                               settings.height, flags);
    if (!window_) {
      if (samples > 1) continue;
      break;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_) break;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (samples <= 1) break;
  }
  if (!window_ || !context_) {
    error = SDL_GetError();
    if (error.empty()) error = "no OpenGL 3.3 context";
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  PinLoadedLibraries();
  vsync_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
  // The offscreen driver accepts a swap interval but has no display to wait for.
  if (std::strcmp(driver(), "offscreen") == 0) vsync_ = false;
  return true;
}

void SdlWindow::Close() {
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdlStarted_) SDL_QuitSubSystem(kSubsystems);
  sdlStarted_ = false;
}

void SdlWindow::Swap() {
  if (!window_) return;
  SDL_GL_SwapWindow(window_);
  // A window's swap hands the frame to the driver. The offscreen driver draws into an EGL
  // pbuffer, whose swap does nothing, not even a flush: the software rasterizer then kept
  // every frame queued with the buffers it used, some 30 MB a game second. Flushed here,
  // each frame is drawn and let go, and the driver holds the next one back until it has
  // room, as a window's swap does.
  glFlush();
}

glm::ivec2 SdlWindow::windowSize() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 SdlWindow::drawableSize() const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

const char* SdlWindow::driver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

unsigned SdlWindow::windowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

}  // namespace engine::sdl
