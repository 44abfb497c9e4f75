#include "app/desktop/DesktopFrontEnd.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/Runner.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/input/Input.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/platform/sdl/SdlInput.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/GlUtil.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kFrame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));

bool Readable(const std::string& path) { return !path.empty() && access(path.c_str(), R_OK) == 0; }

// SHOPSTACK_FONT, else DejaVu Sans where Debian's fonts-dejavu-core puts it, else where
// fontconfig says it is.
bool FindFont(std::string& path, std::string& error) {
  if (const char* env = std::getenv("SHOPSTACK_FONT"); env && *env) {
    path = env;
    if (Readable(path)) return true;
    error = path + " (SHOPSTACK_FONT): cannot read the font";
    return false;
  }
  for (const char* candidate : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                "/usr/share/fonts/TTF/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf"})
    if (Readable(candidate)) {
      path = candidate;
      return true;
    }
  if (FILE* pipe = popen("fc-match -f '%{file}' 'DejaVu Sans' 2>/dev/null", "r")) {
    char buf[1024] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, pipe);
    pclose(pipe);
    std::string found(buf, n);
    if (found.size() > 4 && found.substr(found.size() - 4) == ".ttf" && Readable(found)) {
      path = found;
      return true;
    }
  }
  error =
      "no font for the game's text: DejaVuSans.ttf not found (install fonts-dejavu-core, or set SHOPSTACK_FONT "
      "to a .ttf file)";
  return false;
}

// SHOPSTACK_SAMPLES: the window's multisampling, 0 to 16 (default 4). 0 or 1 asks for a
// plain window, for a driver whose multisampled windows are slow or broken; the renderer
// then smooths edges in a multisampled framebuffer of its own.
bool WindowSamples(int& samples, std::string& error) {
  const char* env = std::getenv("SHOPSTACK_SAMPLES");
  if (!env || !*env) return true;
  char* end = nullptr;
  const long n = std::strtol(env, &end, 10);
  if (*end != '\0' || n < 0 || n > 16) {
    error = "SHOPSTACK_SAMPLES=" + engine::Printable(env) + ": expected a number of samples from 0 to 16";
    return false;
  }
  samples = static_cast<int>(n);
  return true;
}

// The video drivers SDL may try, into `out` ("" leaves the choice to SDL, which reads
// SDL_VIDEODRIVER itself when the user set it). Otherwise only the displays the
// environment names: SDL would fall back to its offscreen driver on its own, which suits a
// screenshot but would run a game in a window nobody can see (and probing for a Wayland
// compositor that is not there prints to the console). False when there is none to try.
bool VideoDrivers(bool screenshot, std::string& out) {
  out.clear();
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  if (set("SDL_VIDEODRIVER")) return true;
  if (set("WAYLAND_DISPLAY")) out += "wayland,";
  if (set("DISPLAY")) out += "x11,";
  if (screenshot) out += "offscreen,";
  if (out.empty()) return false;
  out.pop_back();
  return true;
}

class DesktopFrontEnd final : public FrontEnd {
 public:
  bool Open(const Options& options, engine::World& world, std::string& error) override;
  bool PumpEvents(engine::World& world) override;
  void Close(engine::World& world) override;
  bool Done() const override { return renderer_ && renderer_->screenshotWritten(); }
  void TakeShot(const std::string& name) override;

 private:
  void Resized();
  void AddShotReport(engine::World& world, const std::string& name, const std::string& path);

  engine::sdl::SdlWindow window_;
  engine::sdl::SdlInput sdlInput_;
  engine::Input* input_ = nullptr;
  engine::render::Renderer* renderer_ = nullptr;  // the world owns it
  bool screenshotRun_ = false;
  bool pace_ = false;  // no vsync: the loop is held to 60 frames a second here
  Clock::time_point nextFrame_{};
  bool pausedByWindow_ = false;
  bool closed_ = false;
  std::string shotsDir_;
  engine::World* world_ = nullptr;
  nlohmann::json shotReport_ = nlohmann::json::array();
  std::vector<engine::ui::DrawItem> shotItems_;
};

bool DesktopFrontEnd::Open(const Options& options, engine::World& world, std::string& error) {
  screenshotRun_ = !options.screenshot.empty();
  if (screenshotRun_) {
    if (options.seconds && options.screenshotAt && *options.screenshotAt > *options.seconds) {
      error = "--at " + std::to_string(*options.screenshotAt) + " is after the run ends (--seconds " +
              std::to_string(*options.seconds) + "), so no screenshot would be taken";
      return false;
    }
    fs::path dir = fs::path(options.screenshot).parent_path();
    if (dir.empty()) dir = ".";
    if (access(dir.c_str(), W_OK) != 0) {
      error =
          options.screenshot + ": cannot write the screenshot there (" + dir.string() + " is not a writable folder)";
      return false;
    }
  }
  input_ = world.GetModule<engine::Input>();
  if (!input_) {
    error = "the world has no Input module for the window to feed";
    return false;
  }
  std::string fontPath;
  if (!FindFont(fontPath, error)) return false;

  engine::sdl::WindowSettings settings;
  settings.width = options.windowWidth;
  settings.height = options.windowHeight;
  if (!WindowSamples(settings.samples, error)) return false;
  if (!VideoDrivers(screenshotRun_, settings.videoDrivers)) {
    error =
        "cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); run with --headless or "
        "set SDL_VIDEODRIVER=offscreen";
    return false;
  }
  std::string sdlError;
  if (!window_.Open(settings, sdlError)) {
    error = "cannot open a window: " + sdlError + "; run with --headless or set SDL_VIDEODRIVER=offscreen";
    return false;
  }
  auto renderer = std::make_unique<engine::render::Renderer>();
  if (!renderer->Init(ContentRoot() + "/materials.json", fontPath, error)) {
    window_.Close();
    return false;
  }
  renderer->SetPresent([this] { window_.Swap(); });
  if (screenshotRun_) renderer->RequestScreenshot(options.screenshot, options.screenshotAt.value_or(0.0));
  shotsDir_ = options.shotsDir;
  world_ = &world;
  if (!shotsDir_.empty()) renderer->SetDrawOnlyScreenshots(true);
  renderer_ = world.AddModule(std::move(renderer));
  Resized();
  sdlInput_.Start(*input_);
  // The world's audio starts silent; the window brings the sound device. No device is no
  // error: the game runs on in silence, saying so once. A screenshot needs no sound, and
  // keeps quiet on machines with no sound card.
  if (auto* audio = world.GetModule<engine::Audio>(); audio && !screenshotRun_) {
    std::string audioError;
    if (auto device = engine::MakeSdlAudioBackend(audioError))
      audio->SetBackend(std::move(device));
    else
      audio->RunSilent(audioError);
  }
  pace_ = !window_.vsync() && !screenshotRun_ && shotsDir_.empty();
  nextFrame_ = Clock::now();
  engine::Log::Info(std::string("Window open: ") + window_.driver() + " video, " +
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", vsync " +
                    (window_.vsync() ? "on" : "off"));
  return true;
}

void DesktopFrontEnd::Resized() {
  glm::ivec2 points = window_.windowSize(), pixels = window_.drawableSize();
  input_->SetScreenSize(points.x, points.y);
  renderer_->SetFramebufferSize(pixels.x, pixels.y);
}

bool DesktopFrontEnd::PumpEvents(engine::World& world) {
  if (closed_ || !window_.isOpen()) return false;
  // A paused game draws nothing: wait for events instead of spinning.
  if (world.applicationPaused()) SDL_WaitEventTimeout(nullptr, 50);
  glm::ivec2 points = window_.windowSize();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID != window_.windowId()) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            closed_ = true;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            Resized();
            points = window_.windowSize();
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            // A screenshot is taken at a game time: pausing would keep it from ever coming.
            if (screenshotRun_ || !shotsDir_.empty() || world.applicationPaused()) break;
            input_->QueueReleaseAll();
            world.SetApplicationPaused(true);
            pausedByWindow_ = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            if (!pausedByWindow_) break;
            world.SetApplicationPaused(false);
            pausedByWindow_ = false;
            nextFrame_ = Clock::now();
            break;
          default:
            break;
        }
        break;
      default:
        sdlInput_.Handle(e, *input_, points.x, points.y);
        break;
    }
  }
  if (closed_) return false;
  // A high-DPI window moved to another screen changes pixels without changing points.
  glm::ivec2 pixels = window_.drawableSize();
  renderer_->SetFramebufferSize(pixels.x, pixels.y);
  if (pace_ && !world.applicationPaused()) {
    Clock::time_point now = Clock::now();
    if (nextFrame_ > now) std::this_thread::sleep_until(nextFrame_);
    // Fell behind (a slow frame, a debugger): start counting again from now.
    nextFrame_ = std::max(nextFrame_, now - kFrame) + kFrame;
  }
  return true;
}

void DesktopFrontEnd::Close(engine::World& world) {
  if (renderer_) {
    if (renderer_->screenshotPending())
      engine::Log::Error("No screenshot written: the run ended at " + std::to_string(world.time().time) +
                         " s of game time, before the --at time");
    const engine::render::FrameStats& s = renderer_->stats();
    engine::Log::Info("Renderer: " + std::to_string(s.drawCalls) + " draw calls in the last frame (" +
                      std::to_string(s.meshInstances) + " mesh instances, " +
                      std::to_string(s.worldQuads + s.screenQuads) + " quads)");
    const engine::render::Renderer::DrawTotals t = renderer_->totals();
    char line[256];
    std::snprintf(line, sizeof line,
                  "Renderer: %ld frames drawn, drawing %.2f ms a frame on average (worst %.2f ms), %.2f ms from frame "
                  "to frame, at most %d draw calls",
                  t.frames, t.meanDrawMs, t.worstDrawMs, t.meanFrameMs, t.worstDrawCalls);
    engine::Log::Info(line);
    renderer_->Release();
  }
  sdlInput_.Stop();
  window_.Close();
  closed_ = true;
}

void DesktopFrontEnd::TakeShot(const std::string& name) {
  if (!renderer_ || shotsDir_.empty()) return;
  const glm::ivec2 pixels = window_.drawableSize();
  const std::string size = std::to_string(pixels.x) + "x" + std::to_string(pixels.y);
  const std::string path = (fs::path(shotsDir_) / (name + "-" + size + ".png")).string();
  renderer_->QueueScreenshot(path, [this, name](const std::string& written, bool ok) {
    if (ok && world_) AddShotReport(*world_, name, written);
  });
}

// What a test needs to judge a picture without parsing the scene: the frame's figures, the
// colour nothing is drawn in, and where every visible element of each screen canvas lies
// (window pixels from the top-left). Rewritten whole after each picture.
void DesktopFrontEnd::AddShotReport(engine::World& world, const std::string& name, const std::string& path) {
  const engine::render::FrameStats& s = renderer_->stats();
  const glm::ivec2 points = window_.windowSize(), pixels = window_.drawableSize();
  nlohmann::json shot;
  shot["name"] = name;
  shot["file"] = fs::path(path).filename().string();
  shot["time"] = world.time().time;
  shot["pixels"] = {pixels.x, pixels.y};
  shot["screen"] = {points.x, points.y};
  shot["drawCalls"] = s.drawCalls;
  shot["meshInstances"] = s.meshInstances;
  shot["quads"] = s.worldQuads + s.screenQuads;
  if (const engine::Camera* camera = engine::Camera::Main(world)) {
    const engine::Color c = camera->backgroundColor;
    shot["background"] = {static_cast<int>(c.r * 255.0f + 0.5f), static_cast<int>(c.g * 255.0f + 0.5f),
                          static_cast<int>(c.b * 255.0f + 0.5f)};
  }
  nlohmann::json elements = nlohmann::json::array();
  engine::ui::CollectDrawList(world, shotItems_);
  for (const engine::ui::DrawItem& item : shotItems_) {
    const engine::Component* c = item.kind == engine::ui::DrawItem::Kind::Image
                                     ? static_cast<const engine::Component*>(item.image)
                                     : static_cast<const engine::Component*>(item.text);
    if (!c || item.rect.empty()) continue;
    if (item.kind == engine::ui::DrawItem::Kind::Text && item.text->text.empty()) continue;
    nlohmann::json e;
    e["canvas"] = item.canvas ? item.canvas->gameObject()->name() : "";
    e["path"] = c->gameObject()->Path();
    e["kind"] = item.kind == engine::ui::DrawItem::Kind::Image ? "image" : "text";
    e["rect"] = {item.rect.x, item.rect.y, item.rect.width, item.rect.height};
    elements.push_back(std::move(e));
  }
  shot["ui"] = std::move(elements);
  shotReport_.push_back(std::move(shot));
  const std::string size = std::to_string(pixels.x) + "x" + std::to_string(pixels.y);
  const fs::path reportPath = fs::path(shotsDir_) / ("shots-" + size + ".json");
  std::ofstream out(reportPath);
  out << shotReport_.dump(1) << "\n";
  if (!out) engine::Log::Error(reportPath.string() + ": cannot write the screenshot report");
}

}  // namespace

std::unique_ptr<FrontEnd> MakeDesktopFrontEnd() { return std::make_unique<DesktopFrontEnd>(); }

}  // namespace app
