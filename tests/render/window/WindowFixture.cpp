/*
 * Runs the shopstack executable through the shell, turns its exit status and stderr into a
 * RunResult, and decodes PNG files for pixel checks. A windowed run tries the offscreen driver
 * first and a virtual X server only after one particular failure. Both attempts write the same
 * stderr.txt in the caller's directory, so concurrent runs need separate directories; WindowTest
 * makes a temporary one per test.
 */
#include "tests/render/window/WindowFixture.h"

#include <dlfcn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace render_test {
namespace {

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

RunResult RunShopstack(const std::string& environment, const std::string& args, const fs::path& dir) {
  const fs::path err = dir / "stderr.txt";
  std::string cmd = "env " + environment + " " + std::string(SHOPSTACK_BINARY) + " " + args + " 2>" + err.string() +
                    " >/dev/null </dev/null";
  int raw = std::system(cmd.c_str());
  RunResult r;
  // system() returns a wait status, not an exit code; anything but a normal exit becomes -1, which
  // no real exit code equals.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.err = ReadFile(err);
  std::istringstream lines(r.err);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) r.lines.push_back(line);
  return r;
}

RunResult RunWindowed(const std::string& args, const fs::path& dir, const std::string& extraEnvironment) {
  // An assignment comes first and env stops reading options there, so extraEnvironment can hold
  // NAME=value pairs but not -u removals.
  const std::string common = "SDL_AUDIODRIVER=dummy " + extraEnvironment;
  RunResult r = RunShopstack("SDL_VIDEODRIVER=offscreen " + common, args, dir);
  // Both the status and the message must match before a second run; any other failure goes back to
  // the test unchanged.
  if (r.status != 2 || LineWith(r, "cannot open a window").empty()) return r;
  // No EGL here: try a virtual X server. xvfb-run is a script, so it goes in front of the
  // executable, after the environment.
  const fs::path err = dir / "stderr.txt";
  std::string cmd = "env -u SDL_VIDEODRIVER " + common + " xvfb-run -a " + std::string(SHOPSTACK_BINARY) + " " + args +
                    " 2>" + err.string() + " >/dev/null </dev/null";
  int raw = std::system(cmd.c_str());
  RunResult x;
  x.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  // err keeps the output of both attempts, but lines holds the second run alone, so LineWith does
  // not see the offscreen messages.
  x.err = "offscreen: " + r.err + "xvfb-run: " + ReadFile(err);
  std::istringstream lines(ReadFile(err));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) x.lines.push_back(line);
  return x;
}

std::string LineWith(const RunResult& run, const std::string& text) {
  for (const std::string& l : run.lines)
    if (l.find(text) != std::string::npos) return l;
  return "";
}

glm::ivec3 Image::At(int x, int y) const {
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  const unsigned char* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
  return {p[0], p[1], p[2]};
}

// Samples beyond the edge repeat the border pixel and still count: in a 4x4 image, Mean(0, 0, 1)
// averages 9 samples, 4 of them the corner.
glm::vec3 Image::Mean(int x, int y, int r) const {
  glm::vec3 sum(0.0f);
  int n = 0;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      sum += glm::vec3(At(x + dx, y + dy));
      ++n;
    }
  return sum / static_cast<float>(n);
}

bool LoadPng(const fs::path& path, Image& out, std::string& error) {
  using Load = unsigned char* (*)(const char*, int*, int*, int*, int);
  using Free = void (*)(void*);
  static void* lib = dlopen("libstb.so.0", RTLD_NOW);
  if (!lib) {
    error = std::string("cannot load libstb.so.0 to read screenshots: ") + dlerror();
    return false;
  }
  auto load = reinterpret_cast<Load>(dlsym(lib, "stbi_load"));
  auto release = reinterpret_cast<Free>(dlsym(lib, "stbi_image_free"));
  if (!load || !release) {
    error = "libstb.so.0 has no stbi_load";
    return false;
  }
  int w = 0, h = 0, channels = 0;
  // The final 3 forces RGB output whatever the file stores; At depends on that stride.
  unsigned char* pixels = load(path.c_str(), &w, &h, &channels, 3);
  if (!pixels) {
    error = path.string() + ": not a readable PNG";
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgb.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  release(pixels);
  return true;
}

void WindowTest::SetUp() {
  // mkdtemp overwrites the six X characters in place, so it needs this writable string.
  std::string pattern = (fs::temp_directory_path() / "shopstack-window-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  ASSERT_NE(made, nullptr);
  dir_ = made;
}

void WindowTest::TearDown() { fs::remove_all(dir_); }

}  // namespace render_test
