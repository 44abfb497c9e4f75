#include "app/StateDump.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"

namespace app {

std::vector<LiveCounter>& LiveCounters() {
  static std::vector<LiveCounter> counters;
  return counters;
}

std::string DumpState(const engine::World& world, const engine::PreferenceStore* prefs) {
  nlohmann::ordered_json root;
  nlohmann::ordered_json& p = root["prefs"] = nlohmann::ordered_json::object();
  if (prefs) {
    for (const auto& e : prefs->All()) {
      switch (e.type) {
        case engine::PreferenceStore::Type::Int: p[e.key] = e.intValue; break;
        case engine::PreferenceStore::Type::Float: p[e.key] = e.floatValue; break;
        case engine::PreferenceStore::Type::String: p[e.key] = e.stringValue; break;
      }
    }
  }
  nlohmann::ordered_json& live = root["live"] = nlohmann::ordered_json::object();
  live["scene"] = world.sceneName();
  live["frames"] = world.time().frameCount;
  live["gameTime"] = world.time().time;
  live["realTime"] = world.time().unscaledTime;
  live["objects"] = world.objectCount();
  std::vector<LiveValue> values;
  for (const auto& counter : LiveCounters()) counter(world, values);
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
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out || !(out << text) || !out.flush()) {
      error = path + ": cannot write the state file";
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = path + ": cannot write the state file";
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace app
