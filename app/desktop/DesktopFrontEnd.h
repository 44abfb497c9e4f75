#pragma once
// The desktop game's window: an SDL2 window with an OpenGL 3.3 core context, the renderer
// (added to the world as its last module, so it draws after everything else moved), SDL
// input into engine::Input, window focus into application pause, the sound device for the
// world's Audio, and --screenshot.
#include <memory>

#include "app/FrontEnd.h"

namespace app {

std::unique_ptr<FrontEnd> MakeDesktopFrontEnd();

}  // namespace app
