// Memory of a windowed run under SDL's offscreen driver (the screenshot command): a
// screenshot a minute into the game needs no more memory than one a few seconds in. Each run
// is a child of this test, waited for with wait4 so its own peak resident size is read; the
// game runs on the manual clock, so both runs draw the same frames up to the earlier time.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/render/window/WindowFixture.h"

extern char** environ;

namespace render_test {
namespace {

struct ChildRun {
  int status = -1;  // exit status, -1 when it did not exit
  long peakKiB = 0;
  std::string err;
};

std::string ReadAll(const fs::path& p) {
  std::string out;
  if (FILE* f = std::fopen(p.c_str(), "rb")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

// Runs the game with the offscreen driver and no sound; stderr goes to `errFile`.
ChildRun RunOffscreen(const std::vector<std::string>& args, const fs::path& errFile) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("SDL_VIDEODRIVER=", 0) == 0 || entry.rfind("SDL_AUDIODRIVER=", 0) == 0 ||
        entry.rfind("ASAN_OPTIONS=", 0) == 0)
      continue;
    env.push_back(entry);
  }
  env.push_back("SDL_VIDEODRIVER=offscreen");
  env.push_back("SDL_AUDIODRIVER=dummy");
  // Sanitizer builds hold freed memory back for a while (up to 256 MB), which would read as
  // growth here; other builds ignore the variable.
  const char* asan = std::getenv("ASAN_OPTIONS");
  env.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : std::string()) +
                "quarantine_size_mb=0:thread_local_quarantine_size_kb=0");

  std::vector<char*> argv, envp;
  std::string binary = SHOPSTACK_BINARY;
  argv.push_back(binary.data());
  std::vector<std::string> argsCopy = args;
  for (std::string& a : argsCopy) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  ChildRun run;
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_RDWR);
    if (err < 0 || null < 0) _exit(127);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err, 2);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) == pid) {
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKiB = usage.ru_maxrss;  // KiB on Linux
  }
  run.err = ReadAll(errFile);
  return run;
}

using OffscreenMemory = WindowTest;

// What a minute of drawing may add to the peak of the early run: room for caches that warm
// up, far below the hundreds of megabytes frames kept by the driver come to.
constexpr long kAllowedGrowthKiB = 64 * 1024;

// Peaks of two runs of `scene` ("" = from the splash, as a player starts), with a
// screenshot at `early` s and at 60 s of game time, the game running `speed` times as fast.
// The small window keeps the runs short; what piled up was per frame, not per pixel.
void ExpectFlat(const fs::path& dir, const std::string& scene, double early, double speed) {
  long peak[2] = {0, 0};
  const double at[2] = {early, 60.0};
  for (int i = 0; i < 2; ++i) {
    const fs::path shot = dir / ("shot" + std::to_string(i) + ".png");
    std::vector<std::string> args = {"--fresh",     "--data-dir", (dir / "data").string(),
                                     "--window",    "270x480",    "--screenshot",
                                     shot.string(), "--at",       std::to_string(at[i])};
    if (!scene.empty()) args.insert(args.begin(), {"--scene", scene});
    if (speed != 1.0) args.insert(args.begin(), {"--speed", std::to_string(speed)});
    ChildRun run = RunOffscreen(args, dir / "stderr.txt");
    ASSERT_EQ(run.status, 0) << "screenshot at " << at[i] << " s:\n" << run.err;
    Image image;
    std::string error;
    ASSERT_TRUE(LoadPng(shot, image, error)) << error;
    EXPECT_EQ(image.width, 270);
    EXPECT_EQ(image.height, 480);
    ASSERT_GT(run.peakKiB, 0);
    peak[i] = run.peakKiB;
  }
  EXPECT_LE(peak[1], peak[0] + kAllowedGrowthKiB)
      << "peak " << peak[0] / 1024 << " MB with a screenshot at " << early << " s, " << peak[1] / 1024 << " MB at 60 s";
}

// The shop draws its shadows in software here: four times the pace keeps a minute of
// play (900 frames) within a test's time.
TEST_F(OffscreenMemory, AScreenshotAMinuteIntoTheGameNeedsNoMoreMemoryThanOneAtItsStart) {
  ExpectFlat(dir_, "", 5.0, 4.0);
}

// The room draws a lot for little work a frame, so frames come fastest there.
TEST_F(OffscreenMemory, AMinuteOfTheRoomNeedsNoMoreMemoryThanItsFirstSeconds) { ExpectFlat(dir_, "Room", 3.0, 1.0); }

}  // namespace
}  // namespace render_test
