/*
 * Builds a JSON picture of the world and its preferences and puts it on disk. WriteStateFile takes
 * its text from DumpState, which runs the counters registered through LiveCounters. The text goes
 * to a temporary file that is renamed over the target, so the path check is about the folder and
 * its entries, not about opening the target.
 */
#include "app/StateDump.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"

namespace app {

// The list is built on the first call, so code that registers during static initialisation finds
// it ready.
std::vector<LiveCounter>& LiveCounters() {
  static std::vector<LiveCounter> counters;
  return counters;
}

namespace {

namespace fs = std::filesystem;

// The directory entry a path names, with its folder resolved (symbolic links, "..") and
// the last component as written: the dump replaces that entry by renaming over it.
fs::path EntryOf(const fs::path& path) {
  std::error_code ec;
  // The last component stays unresolved because a rename replaces a symbolic link itself, not the
  // file it points to.
  fs::path folder = fs::weakly_canonical(fs::absolute(path, ec).parent_path(), ec);
  return folder / path.filename();
}

}  // namespace

bool CheckStateFilePath(const std::string& path, const std::string& storePath, std::string& error) {
  const fs::path target(path);
  std::error_code ec;
  if (target.filename().empty() || fs::is_directory(target, ec)) {
    error = path + ": --dump-state needs a file name, this is a directory";
    return false;
  }
  const fs::path folder = fs::absolute(target, ec).parent_path();
  if (!fs::is_directory(folder, ec)) {
    error = path + ": cannot write the state file: no folder " + folder.string();
    return false;
  }
  // Creating and renaming entries needs write and search permission on the folder; the mode of an
  // existing target does not matter.
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    error = path + ": cannot write the state file: the folder " + folder.string() + " is not writable";
    return false;
  }
  const fs::path entry = EntryOf(target);
  // With a store at "save.db", this refuses "save.db" itself and also "save.db-wal", "save.db-shm"
  // and "save.db-journal".
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    if (entry == EntryOf(storePath + suffix)) {
      error = path + ": --dump-state would overwrite the save (" + storePath + suffix + "); choose another file";
      return false;
    }
  }
  return true;
}

std::string DumpState(const engine::World& world, const engine::PreferenceStore* prefs) {
  nlohmann::ordered_json root;
  nlohmann::ordered_json& p = root["prefs"] = nlohmann::ordered_json::object();
  if (prefs) {
    for (const auto& e : prefs->All()) {
      switch (e.type) {
        case engine::PreferenceStore::Type::Int:
          p[e.key] = e.intValue;
          break;
        case engine::PreferenceStore::Type::Float:
          p[e.key] = e.floatValue;
          break;
        case engine::PreferenceStore::Type::String:
          p[e.key] = e.stringValue;
          break;
      }
    }
  }
  // ordered_json keeps its members in a vector, so adding "live" may move "prefs"; p must not be
  // used from here on.
  nlohmann::ordered_json& live = root["live"] = nlohmann::ordered_json::object();
  live["scene"] = world.sceneName();
  live["frames"] = world.time().frameCount;
  live["gameTime"] = world.time().time;
  live["realTime"] = world.time().unscaledTime;
  live["objects"] = world.objectCount();
  std::vector<LiveValue> values;
  for (const auto& counter : LiveCounters()) counter(world, values);
  // A dotted name stays one flat key. A repeated name overwrites the earlier value, including the
  // built-in ones such as "scene".
  for (const auto& v : values) {
    if (v.isText)
      live[v.name] = v.text;
    else
      live[v.name] = v.number;
  }
  // Replace invalid UTF-8 rather than throw: a stored string is the player's data, not ours.
  return root.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

bool WriteStateFile(const std::string& path, const engine::World& world, const engine::PreferenceStore* prefs,
                    std::string& error) {
  std::string text = DumpState(world, prefs);
  std::string temp = path + ".tmp";
  {
    // The inner block closes the stream before the rename below.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out || !(out << text) || !out.flush()) {
      error = path + ": cannot write the state file";
      std::remove(temp.c_str());
      return false;
    }
  }
  // Both names share a folder, so the rename swaps the file in one step and a failed write leaves
  // the old one intact.
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = path + ": cannot write the state file";
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace app
