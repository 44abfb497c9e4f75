#pragma once
// The desktop front end: the window, its renderer and the audio device. The desktop
// executable provides one (app/desktop/); builds without a window (tests, benches) have
// none, and `shopstack --headless` never asks for it.
#include <functional>
#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace engine {
class World;
}

namespace app {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Opens the window (and audio) for this world and adds the modules that draw and play.
  // False with a one-line reason when no window can be had.
  virtual bool Open(const Options& options, engine::World& world, std::string& error) = 0;
  // Feeds window, mouse, touch, keyboard and gamepad events into the world's Input and
  // turns focus loss and minimising into application pause/resume. False once the window
  // was closed (the application's quit).
  virtual bool PumpEvents(engine::World& world) = 0;
  // Called after the last frame, before the store is saved.
  virtual void Close(engine::World& world) = 0;
  // True once a requested screenshot has been written (the run then ends).
  virtual bool Done() const = 0;
  // A script's `screenshot NAME` (--shots runs): the next drawn frame as a picture.
  virtual void TakeShot(const std::string& name) = 0;
};

using FrontEndFactory = std::function<std::unique_ptr<FrontEnd>()>;
// The desktop executable registers its factory before Run.
void SetFrontEndFactory(FrontEndFactory factory);
const FrontEndFactory& GetFrontEndFactory();

}  // namespace app
