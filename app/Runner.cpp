#include "app/Runner.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#include "app/FrontEnd.h"
#include "app/SaveNotice.h"
#include "app/Script.h"
#include "app/StateDump.h"
#include "app/demo/DemoComponents.h"
#include "engine/analytics/AnalyticsServices.h"
#include "engine/audio/Audio.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PlatformServices.h"
#include "engine/prefs/SqlitePreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "game/GameModule.h"
#include "game/WorldAssembly.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr double kFrameSeconds = 1.0 / 60.0;  // the manual clock's frame in headless runs
std::atomic<bool> gInterrupted{false};

void OnInterrupt(int) { gInterrupted = true; }

// Closing the terminal (SIGHUP), the session's end or kill (SIGTERM) and Ctrl+C stop the
// game the way closing its window does: the loop ends, quit runs and the save is written.
// A file-size limit (SIGXFSZ) would kill the process at the first write past it; ignored, the
// write fails instead and the store treats it like a full disk.
void InstallSignalHandlers() {
  struct sigaction stop {};
  stop.sa_handler = OnInterrupt;
  sigemptyset(&stop.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &stop, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// --fresh never deletes a save: the old store (and its journal files) is moved aside.
bool MoveStoreAside(const std::string& path, std::string& movedTo, std::string& error) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return true;
  std::string base = path + ".before-fresh-" + Timestamp();
  std::string target = base;
  for (int n = 1; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
  fs::rename(path, target, ec);
  if (ec) {
    error = path + ": cannot move the old store aside for --fresh: " + ec.message();
    return false;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, target + suffix, ec);
  }
  movedTo = target;
  return true;
}

// The one line a refused run prints. Reasons quote paths and file text, which may hold
// any bytes; the terminal gets them escaped.
int Refuse(const std::string& reason) {
  std::fprintf(stderr, "shopstack: %s\n", engine::Printable(reason).c_str());
  return 2;
}

// The line over the game for a few seconds (or until the window closes): a dark panel with
// the text, on a canvas of its own above everything the scene has.
void ShowFailure(engine::World& world, FrontEnd& frontEnd, engine::ContentLibrary& content, const std::string& line,
                 bool realClock) {
  constexpr double kSeconds = 8.0;
  static const char* const kPanel = R"({"objects": [{"name": "LoadFailure",
    "components": [{"type": "Canvas", "referenceResolution": [540, 960], "sortOrder": 1000}],
    "children": [{"name": "Shade", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": "#101018E8"}]},
      {"name": "Message", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-48, -96]},
        {"type": "Text", "fontSize": 22, "color": "#FFD2C8", "alignment": "MiddleCenter", "wrap": true}]}]}]})";
  engine::LoadedScene panel;
  std::string error;
  if (!content.LoadSceneFromText(kPanel, "the failure panel", panel, error)) {
    engine::Log::Error(error);
    return;
  }
  std::vector<engine::GameObject*> roots = world.Adopt(std::move(panel.tree));
  if (auto* text = roots.front()->transform()->Find("Message")->gameObject()->GetComponent<engine::ui::Text>())
    text->text = "The game cannot go on. " + line;
  auto last = std::chrono::steady_clock::now();
  for (double shown = 0.0; shown < kSeconds && frontEnd.PumpEvents(world) && !frontEnd.Done();) {
    double dt = kFrameSeconds;
    if (realClock) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
    }
    world.Step(dt);
    shown += dt;
  }
}

FrontEndFactory& Factory() {
  static FrontEndFactory factory;
  return factory;
}

}  // namespace

void SetFrontEndFactory(FrontEndFactory factory) { Factory() = std::move(factory); }
const FrontEndFactory& GetFrontEndFactory() { return Factory(); }

std::string ResolveDataDir(const Options& options) {
  if (!options.dataDir.empty()) return options.dataDir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/shopstack";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/shopstack";
  return "shopstack-data";
}

std::string ContentRoot() {
  if (const char* env = std::getenv("SHOPSTACK_CONTENT"); env && *env) return env;
  return SHOPSTACK_CONTENT_DIR;
}

int Run(const Options& options) {
  InstallSignalHandlers();
  // ---- everything that can be wrong with the arguments is found before the game starts
  std::string error;
  if (!options.screenshot.empty() && (options.headless || !Factory())) {
    std::fprintf(stderr, "shopstack: --screenshot draws the window's frame, so it cannot run %s\n",
                 options.headless ? "with --headless (with no display, set SDL_VIDEODRIVER=offscreen instead)"
                                  : "in this build, which has no window");
    return 2;
  }
  if (!options.shotsDir.empty()) {
    if (options.headless || !Factory()) {
      std::fprintf(stderr, "shopstack: --shots draws the window's frames, so it cannot run %s\n",
                   options.headless ? "with --headless (with no display, set SDL_VIDEODRIVER=offscreen instead)"
                                    : "in this build, which has no window");
      return 2;
    }
    std::error_code made;
    fs::create_directories(options.shotsDir, made);
    if (!fs::is_directory(options.shotsDir, made) || access(options.shotsDir.c_str(), W_OK) != 0) {
      std::fprintf(stderr, "shopstack: %s: cannot write screenshots there\n", options.shotsDir.c_str());
      return 2;
    }
  }
  ScriptVerbs verbs;
  AddStandardVerbs(verbs);
  std::vector<ScriptCommand> script;
  if (!options.script.empty() && !LoadScript(options.script, verbs, script, error)) return Refuse(error);

  const std::string dataDir = ResolveDataDir(options);
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (!fs::is_directory(dataDir, ec)) return Refuse(dataDir + ": cannot use as the data directory");
  const std::string storePath = dataDir + "/prefs.sqlite3";
  if (!options.dumpState.empty() && !CheckStateFilePath(options.dumpState, storePath, error)) return Refuse(error);
  if (options.fresh && engine::SqlitePreferenceStore::InUseByAnotherCopy(storePath))
    return Refuse("--fresh: " + storePath + " is in use by another running copy of the game; close it first");
  if (options.fresh) {
    std::string movedTo;
    if (!MoveStoreAside(storePath, movedTo, error)) return Refuse(error);
    if (!movedTo.empty()) engine::Log::Info("Fresh start: the previous store was kept as " + movedTo);
  }
  auto opened = engine::SqlitePreferenceStore::Open(storePath);
  if (opened.inUse) {
    // A scripted or test run that cannot save would report results it did not keep.
    if (options.headless)
      return Refuse(storePath + " is in use by another running copy of the game; a headless run needs its save");
    engine::Log::Warning(opened.problem);
  }

  engine::ComponentRegistry registry;
  engine::RegisterEngineComponents(registry);
  game::RegisterGameComponents(registry);
  RegisterDemoComponents(registry);

  engine::WorldConfig config;
  config.seed = options.seed;
  engine::World world(config);
  world.SetPrefs(opened.store.get());
  world.SetTimeScale(static_cast<float>(options.speed));
  // Deployment settings (probe endpoint, service keys); a settings.json in the data
  // directory overrides them.
  engine::Settings settings;
  if (!engine::Settings::Load(ContentRoot() + "/settings.json", dataDir + "/settings.json", settings, error))
    return Refuse(error);
  // The ad network's behaviour and the key and identifiers the game gives it: a deployment
  // without them stops here, naming the setting.
  engine::AdNetworkConfig adConfig;
  if (!engine::AdNetworkConfig::FromSettings(settings, adConfig, error)) return Refuse(error);
  game::WorldParts parts;
  parts.screenWidth = options.windowWidth;
  parts.screenHeight = options.windowHeight;
  parts.navCacheDir = dataDir + "/navcache";
  parts.soundTable = ContentRoot() + "/sounds.json";
  parts.services = std::make_unique<engine::PlatformServices>(std::move(settings));
  parts.analytics = std::make_unique<engine::AnalyticsServices>(dataDir + "/analytics.jsonl");
  parts.ads = std::make_unique<engine::AdNetwork>(adConfig, options.seed);
  // The game's saved state and event hub belong to this world from here on.
  game::AssembledWorld modules;
  if (!game::AssembleWorld(world, std::move(parts), modules, error)) return Refuse(error);

  engine::ContentLibrary content(ContentRoot(), registry);
  // Every scene and prefab is read before the first frame, so a broken file stops the start
  // with its line rather than a load half-way through play (the splash waiting for ever).
  // The navmesh of each scene is built only when it loads; whether it can be (a floor a
  // modder made too large for the grid) is known from the scene as read.
  const engine::Navigation* nav = world.GetModule<engine::Navigation>();
  auto navmeshFits = [nav](const engine::LoadedScene& scene, std::string& reason) {
    return !nav || nav->CheckScene(scene.tree.Roots(), reason);
  };
  if (!content.CheckAll(error, navmeshFits)) return Refuse(error);
  world.SetSceneLoader(content.MakeSceneLoader());
  engine::SceneRequest first;
  if (options.scene.empty())
    first.buildIndex = 0;
  else
    first.name = options.scene;
  if (!world.LoadSceneNow(first, error)) return Refuse(error);
  // Buttons wired to operations that do not exist are content faults, found before play.
  if (std::vector<std::string> wiring; !engine::ui::CheckButtonCalls(world, wiring)) return Refuse(wiring.front());

  std::unique_ptr<FrontEnd> frontEnd;
  if (!options.headless) {
    if (!Factory()) {
      engine::Log::Info("This build has no window: running the game without one on the real clock");
    } else {
      frontEnd = Factory()();
      if (!frontEnd->Open(options, world, error)) return Refuse(error);
    }
  }
  // Screenshots are taken at a game time, so they run on the manual clock like headless
  // runs: the same command gives the same picture.
  const bool realClock = !options.headless && options.screenshot.empty() && options.shotsDir.empty();
  // A player at a window closes ads; a script, a screenshot run or a headless run has nobody
  // to, so there an ad ends by itself after its length.
  if (modules.ads) modules.ads->SetAttended(frontEnd && realClock && options.script.empty());
  if (options.bot) engine::Log::Warning("--bot: the autoplayer is not built yet; the run goes on without it");
  engine::Log::Info("Running scene " + world.sceneName() + " with seed " + std::to_string(options.seed) +
                    (options.seconds ? " for " + std::to_string(*options.seconds) + " s" : std::string()));

  if (options.observer) options.observer(world);
  SaveNoticeWatch saveNotice;
  saveNotice.Update(world, *opened.store);
  ScriptPlayer player(verbs, std::move(script));
  ScriptContext context{world};
  if (frontEnd && !options.shotsDir.empty())
    context.screenshot = [&frontEnd](const std::string& name) { frontEnd->TakeShot(name); };
  double clock = 0.0;
  auto last = std::chrono::steady_clock::now();
  const double limit = options.seconds ? *options.seconds : -1.0;
  while (!gInterrupted && !world.quitRequested()) {
    if (frontEnd && (!frontEnd->PumpEvents(world) || frontEnd->Done())) break;
    if (!player.RunDue(clock, context)) break;
    if (limit >= 0 && clock + 1e-9 >= limit) break;
    double dt = kFrameSeconds;
    if (realClock) {
      // Without a window (vsync paces a window) the loop sleeps to the frame rate.
      if (!frontEnd) std::this_thread::sleep_until(last + std::chrono::duration<double>(kFrameSeconds));
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
    }
    // Paused applications do not advance (a phone in the background); real time still
    // passes for the script.
    if (!world.applicationPaused()) world.Step(dt);
    saveNotice.Update(world, *opened.store);
    clock += dt;
    if (options.observer) options.observer(world);
    if (!world.failedSceneLoad().empty()) break;
  }
  // A scene that cannot load stops the game (the content changed under it, or names a
  // scene it does not have); the window shows why before it closes.
  const std::string& failedLoad = world.failedSceneLoad();
  if (!failedLoad.empty() && frontEnd) ShowFailure(world, *frontEnd, content, failedLoad, realClock);

  if (frontEnd) frontEnd->Close(world);
  world.Quit();  // the quit callbacks' writes, then the log folded into the save
  opened.store->Save();
  engine::Log::Info("Stopped after " + std::to_string(world.time().frameCount) + " frames, " +
                    std::to_string(world.time().time) + " s of game time");
  // Said however often the failure was said before: this is the one that counts.
  const bool saved = opened.store->allSaved();
  if (!saved) engine::Log::Error("The progress of this run is not saved: " + opened.store->saveProblem());
  if (!options.dumpState.empty() && !WriteStateFile(options.dumpState, world, opened.store.get(), error))
    return Refuse(error);
  if (!failedLoad.empty()) return Refuse(failedLoad);
  return saved ? 0 : kExitNotSaved;
}

}  // namespace app
