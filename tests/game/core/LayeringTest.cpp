// The folders of game/ form a layering: a folder includes headers of its own and of the
// folders below it, never of one above. The order is the one docs/architecture.md draws;
// files at the top of game/ (registration, the world assembly) sit above every folder. The
// one top header a folder includes is Registration.h: it only declares the registration
// function each folder defines. No include goes up: what a lower folder needs of a higher
// one reaches it through the world's shop context or its event hub.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Bottom first.
const std::vector<std::string> kLayers = {"core",    "services",    "staff",      "player",  "ui",    "tutorial",
                                          "economy", "progression", "production", "selling", "zones", "staffing"};

int RankOf(const std::string& folder) {
  const auto it = std::find(kLayers.begin(), kLayers.end(), folder);
  return it == kLayers.end() ? -1 : static_cast<int>(it - kLayers.begin());
}

struct Include {
  std::string file;    // relative to game/
  std::string header;  // relative to game/
  int line;
};

std::vector<Include> GameIncludes(const fs::path& game) {
  std::vector<Include> found;
  for (const auto& entry : fs::recursive_directory_iterator(game)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
      ++line;
      // Only real include lines: an example in a comment does not count.
      const size_t start = text.find_first_not_of(" \t");
      if (start == std::string::npos || text.compare(start, 8, "#include") != 0) continue;
      const size_t open = text.find("\"game/", start);
      const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
      if (close == std::string::npos) continue;
      found.push_back(
          {fs::relative(entry.path(), game).generic_string(), text.substr(open + 6, close - open - 6), line});
    }
  }
  return found;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

TEST(GameLayering, EveryFolderIsPlacedAndNoIncludeGoesUp) {
  const fs::path game = fs::path(SHOPSTACK_CONTENT_DIR) / ".." / "game";
  ASSERT_TRUE(fs::is_directory(game)) << game;

  for (const auto& entry : fs::directory_iterator(game)) {
    if (!entry.is_directory()) continue;
    EXPECT_GE(RankOf(entry.path().filename().string()), 0)
        << "game/" << entry.path().filename().string() << " has no place in the layering";
  }

  const std::vector<Include> includes = GameIncludes(game);
  ASSERT_FALSE(includes.empty());
  for (const Include& inc : includes) {
    const std::string from = FolderOf(inc.file), to = FolderOf(inc.header);
    if (from.empty() || from == to) continue;  // the top of game/ may include anything
    if (inc.header == "Registration.h") continue;
    if (to.empty()) {
      ADD_FAILURE() << "game/" << inc.file << ":" << inc.line << " includes the top of game/ (" << inc.header << ")";
      continue;
    }
    if (RankOf(to) < RankOf(from)) continue;
    ADD_FAILURE() << "game/" << inc.file << ":" << inc.line << " includes game/" << inc.header << ": " << from
                  << " is below " << to << " in the layering";
  }
}

}  // namespace
