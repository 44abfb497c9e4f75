#pragma once
// Runs the shopstack executable with a window and reads back its screenshots.
//
// Windows open through SDL's offscreen driver (OpenGL over EGL, no display needed); when
// that cannot open one here, the run is repeated under a virtual X server (xvfb-run).
// When neither works the test fails, saying why: a machine set up by scripts/setup has
// both.
#include <gtest/gtest.h>

#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace render_test {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;
  std::string err;                 // the child's stderr
  std::vector<std::string> lines;  // its non-empty lines
};

// `environment` is what env(1) takes before the command ("-u A B=2": removals first),
// `args` go after the executable.
RunResult RunShopstack(const std::string& environment, const std::string& args, const fs::path& dir);
// With the offscreen driver, falling back to xvfb-run when it cannot open a window.
RunResult RunWindowed(const std::string& args, const fs::path& dir, const std::string& extraEnvironment = "");

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // rows from the top
  glm::ivec3 At(int x, int y) const;
  // The mean colour of the (2r+1)^2 pixels around (x, y), clamped to the image.
  glm::vec3 Mean(int x, int y, int r) const;
};
// Decodes a PNG with the stb_image of the system's libstb (the same library that wrote
// it), loaded at run time. False with `error` set.
bool LoadPng(const fs::path& path, Image& out, std::string& error);

// The line of `run` that contains `text`, or "".
std::string LineWith(const RunResult& run, const std::string& text);

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  fs::path dir_;
};

}  // namespace render_test
