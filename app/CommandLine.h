#pragma once
// The command line shared by the desktop game and the headless runner.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

// The largest time scale a run takes (--speed, the script's speed). At 100 a minute of play
// passes in 0.6 s of clock, more than any fast-forward needs; scales far past it overflow
// the float a frame's game time is handed to the game in, and time turns infinite.
inline constexpr double kMaxTimeScale = 100.0;

struct Options {
  bool headless = false;
  std::string dataDir;  // empty: $XDG_DATA_HOME/shopstack (or ~/.local/share/shopstack)
  bool fresh = false;   // start from an empty store; the old one is kept, moved aside
  uint64_t seed = 1;
  std::string scene;              // a scene name from the build list or a path to a scene file
  std::optional<double> seconds;  // game seconds to run, then quit
  double speed = 1.0;             // time scale, 0..kMaxTimeScale
  bool bot = false;
  std::string script;
  std::string screenshot;
  std::optional<double> screenshotAt;
  std::string shotsDir;  // where the script's `screenshot NAME` lines write their pictures
  std::string dumpState;
  int windowWidth = 540;
  int windowHeight = 960;
  bool help = false;
  // Not on the command line: for a test running the game in its own process, called once
  // the first scene has loaded and after every turn of the run loop (a frame, or a turn
  // spent paused), when what the turn wrote has reached the store.
  std::function<void(engine::World&)> observer;
};

// Parses argv[1..]; on failure returns false with a one-line reason.
bool ParseCommandLine(const std::vector<std::string>& args, Options& out, std::string& error);
const char* Usage();

}  // namespace app
