#pragma once
// A fresh folder per test under the system's temp folder, removed afterwards, and the lines
// of a JSON Lines file read back as parsed objects.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace analyticstest {

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "shopstack-analytics-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string File(const char* name) const { return (path / name).string(); }
};

inline std::vector<std::string> RawLines(const std::string& file) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every line must parse; a line that does not is returned as a JSON string holding it, so
// the comparison that follows shows it.
inline std::vector<nlohmann::json> JsonLines(const std::string& file) {
  std::vector<nlohmann::json> parsed;
  for (const std::string& line : RawLines(file)) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    parsed.push_back(j.is_discarded() ? nlohmann::json("UNPARSED: " + line) : j);
  }
  return parsed;
}

// The lines of an analytics file other than the login event, compact for tables: an event's
// name and its parameters, a progression event's status and levels, anything else whole.
inline std::vector<std::string> Sent(const std::string& file) {
  std::vector<std::string> sent;
  for (const nlohmann::json& line : JsonLines(file)) {
    if (!line.is_object()) {
      sent.push_back(line.dump());
      continue;
    }
    if (line.value("name", "") == "login") continue;
    if (line.value("service", "") == "event")
      sent.push_back(line["name"].get<std::string>() + (line.contains("params") ? " " + line["params"].dump() : ""));
    else if (line.contains("levels"))
      sent.push_back(line["status"].get<std::string>() + " " + line["levels"].dump());
    else
      sent.push_back(line.dump());
  }
  return sent;
}

}  // namespace analyticstest
