// The game's own pictures of the first shop (tests/scenarios/screenshots.script, the moments
// scripts/screenshots puts in docs/screenshots), taken in a portrait phone window and a
// landscape desktop one and judged as a player would see them: the shop fills the frame
// (nothing undrawn shows and no large stretch of the picture is one flat colour), the HUD
// keeps inside the safe margins of a phone's screen, and each frame stays within the draw
// call budget.
#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/render/window/WindowFixture.h"

namespace render_test {
namespace {

constexpr int kDrawCallBudget = 64;
const char* const kMoments[] = {"fresh-start", "first-sale", "busy-shop", "cashier-hired"};

// Phones round their corners and put a status bar and a notch at the top: the HUD keeps
// this far in, as a fraction of the screen's short side.
constexpr float kSideMargin = 0.025f, kTopMargin = 0.035f, kBottomMargin = 0.025f;

struct Flatness {
  float largestFlat = 0.0f;  // the largest connected stretch of one flat colour, fraction of the frame
  float undrawn = 0.0f;      // pixels in the camera's background colour, fraction of the frame
};

// The frame cut into square cells; a cell is flat when no sampled pixel strays from its
// mean, and flat neighbours of nearly the same colour join into one stretch.
Flatness Measure(const Image& image, glm::ivec3 background) {
  const int cell = std::max(8, std::min(image.width, image.height) / 16);
  const int cols = image.width / cell, rows = image.height / cell;
  std::vector<glm::vec3> mean(static_cast<size_t>(cols * rows));
  std::vector<bool> flat(mean.size());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      glm::vec3 sum(0.0f);
      int n = 0;
      for (int y = r * cell; y < (r + 1) * cell; y += 2)
        for (int x = c * cell; x < (c + 1) * cell; x += 2, ++n) sum += glm::vec3(image.At(x, y));
      const glm::vec3 m = sum / static_cast<float>(n);
      float worst = 0.0f;
      for (int y = r * cell; y < (r + 1) * cell; y += 2)
        for (int x = c * cell; x < (c + 1) * cell; x += 2) {
          const glm::vec3 d = glm::abs(glm::vec3(image.At(x, y)) - m);
          worst = std::max({worst, d.x, d.y, d.z});
        }
      mean[static_cast<size_t>(r * cols + c)] = m;
      flat[static_cast<size_t>(r * cols + c)] = worst <= 6.0f;
    }
  std::vector<int> region(mean.size(), -1);
  size_t largest = 0;
  for (size_t start = 0; start < mean.size(); ++start) {
    if (!flat[start] || region[start] >= 0) continue;
    std::vector<size_t> todo{start};
    region[start] = static_cast<int>(start);
    size_t size = 0;
    while (!todo.empty()) {
      const size_t i = todo.back();
      todo.pop_back();
      ++size;
      const int r = static_cast<int>(i) / cols, c = static_cast<int>(i) % cols;
      const int next[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
      for (const auto& rc : next) {
        if (rc[0] < 0 || rc[0] >= rows || rc[1] < 0 || rc[1] >= cols) continue;
        const size_t j = static_cast<size_t>(rc[0] * cols + rc[1]);
        if (!flat[j] || region[j] >= 0) continue;
        const glm::vec3 d = glm::abs(mean[j] - mean[i]);
        if (std::max({d.x, d.y, d.z}) > 6.0f) continue;
        region[j] = static_cast<int>(start);
        todo.push_back(j);
      }
    }
    largest = std::max(largest, size);
  }
  size_t undrawn = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const glm::ivec3 d = glm::abs(image.At(x, y) - background);
      undrawn += std::max({d.x, d.y, d.z}) <= 2;
    }
  Flatness f;
  f.largestFlat = static_cast<float>(largest) / static_cast<float>(mean.size());
  f.undrawn = static_cast<float>(undrawn) / static_cast<float>(image.width * image.height);
  return f;
}

nlohmann::json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  if (!in) return nullptr;
  return nlohmann::json::parse(in, nullptr, false);
}

using ShopShots = WindowTest;

TEST_F(ShopShots, TheShopFillsTheFrameTheHudKeepsToTheSafeMarginsAndDrawCallsStayInBudget) {
  const std::string script = std::string(SHOPSTACK_SOURCE_DIR) + "/tests/scenarios/screenshots.script";
  for (glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1280, 720)}) {
    const std::string wxh = std::to_string(size.x) + "x" + std::to_string(size.y);
    SCOPED_TRACE(wxh);
    const fs::path shots = dir_ / ("shots-" + wxh);
    const fs::path state = dir_ / ("state-" + wxh + ".json");
    RunResult run =
        RunWindowed("--fresh --data-dir " + (dir_ / ("data-" + wxh)).string() + " --window " + wxh + " --script " +
                        script + " --shots " + shots.string() + " --dump-state " + state.string(),
                    dir_);
    ASSERT_EQ(run.status, 0) << run.err;

    // The play reached the moments the pictures are named after.
    const nlohmann::json dump = ReadJson(state);
    ASSERT_TRUE(dump.is_object()) << state;
    EXPECT_EQ(dump["prefs"].value("AreaZoneRack1", 0), 1) << "the second shelf was bought";
    EXPECT_EQ(dump["prefs"].value("CashierAtCustomerCounterShop1", 0), 1) << "the cashier was hired";

    const nlohmann::json report = ReadJson(shots / ("shots-" + wxh + ".json"));
    ASSERT_TRUE(report.is_array()) << run.err;
    ASSERT_EQ(report.size(), std::size(kMoments)) << report.dump();
    for (size_t i = 0; i < report.size(); ++i) {
      const nlohmann::json& shot = report[i];
      const std::string name = shot.value("name", "");
      SCOPED_TRACE(name);
      EXPECT_EQ(name, kMoments[i]);
      EXPECT_LE(shot.value("drawCalls", 999), kDrawCallBudget);
      EXPECT_GE(shot.value("drawCalls", 0), 3);

      Image image;
      std::string error;
      ASSERT_TRUE(LoadPng(shots / (name + "-" + wxh + ".png"), image, error)) << error;
      ASSERT_EQ(image.width, size.x);
      ASSERT_EQ(image.height, size.y);
      const nlohmann::json& bg = shot["background"];
      ASSERT_TRUE(bg.is_array() && bg.size() == 3);
      const Flatness f = Measure(image, {bg[0].get<int>(), bg[1].get<int>(), bg[2].get<int>()});
      EXPECT_LT(f.undrawn, 0.01f) << "the void shows beside the shop";
      EXPECT_LT(f.largestFlat, 0.2f) << "a large empty stretch of one colour";

      // Every element the HUD draws lies inside the safe margins (full-screen backdrops
      // aside); the tutorial's pointer canvas follows the scene and is not the HUD.
      const float shortSide = static_cast<float>(std::min(size.x, size.y));
      const float left = kSideMargin * shortSide, right = static_cast<float>(size.x) - kSideMargin * shortSide;
      const float top = kTopMargin * shortSide, bottom = static_cast<float>(size.y) - kBottomMargin * shortSide;
      int hud = 0;
      for (const nlohmann::json& e : shot["ui"]) {
        if (e.value("canvas", "") != "HUD") continue;
        const float x = e["rect"][0], y = e["rect"][1], w = e["rect"][2], h = e["rect"][3];
        if (w >= 0.95f * static_cast<float>(size.x) && h >= 0.95f * static_cast<float>(size.y)) continue;
        ++hud;
        EXPECT_TRUE(x >= left - 0.5f && x + w <= right + 0.5f && y >= top - 0.5f && y + h <= bottom + 0.5f)
            << e.value("path", "") << " at " << x << ", " << y << " size " << w << " x " << h
            << " is outside the safe area " << left << ".." << right << " x " << top << ".." << bottom;
      }
      EXPECT_GE(hud, 3) << "the HUD shows its cash, the settings and the instruction";
    }
  }
}

}  // namespace
}  // namespace render_test
