#pragma once
// --dump-state: a JSON picture of a run at its end,
//   {"prefs": {key: value, ...}, "live": {...}}
// "prefs" holds every stored preference under its exact key with its stored type (ints
// and floats as numbers, strings as strings); "live" holds counts read off the running
// world. Game systems add their live counts through LiveCounters.
#include <functional>
#include <string>
#include <vector>

namespace engine {
class World;
class PreferenceStore;
}  // namespace engine

namespace app {

// A live value: a dotted name ("items.Shop1/Rack1") and a number or a text.
struct LiveValue {
  std::string name;
  double number = 0.0;
  std::string text;
  bool isText = false;
};
using LiveCounter = std::function<void(const engine::World&, std::vector<LiveValue>&)>;

std::vector<LiveCounter>& LiveCounters();

// Whether `path` can take the state file at the end of the run, checked before it starts so
// that a run is not played to its end for nothing: the folder must exist, the path must not
// be a directory, and it must not be the save (`storePath`) or one of its journal files,
// which the dump would replace. False with a one-line reason.
bool CheckStateFilePath(const std::string& path, const std::string& storePath, std::string& error);

std::string DumpState(const engine::World& world, const engine::PreferenceStore* prefs);
bool WriteStateFile(const std::string& path, const engine::World& world, const engine::PreferenceStore* prefs,
                    std::string& error);

}  // namespace app
