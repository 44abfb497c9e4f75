// The window's ways to fail: each is one line on stderr and exit status 2.
#include <fstream>

#include "app/Runner.h"
#include "tests/render/window/WindowFixture.h"

namespace render_test {
namespace {

using WindowFailure = WindowTest;

// Each table row starts the game once with its own environment and arguments, then checks the exit
// status, the line count, the prefix and a fragment of the message.
TEST_F(WindowFailure, EachProblemIsOneLineAndStatusTwo) {
  const std::string data = " --data-dir " + (dir_ / "data").string();
  const std::string shot = " --screenshot " + (dir_ / "shot.png").string();
  // A content folder whose material table is broken.
  const fs::path content = dir_ / "content";
  // The whole folder is copied before the table is overwritten, so the broken colour is the only
  // difference from the real content.
  fs::copy(app::ContentRoot(), content, fs::copy_options::recursive);
  {
    std::ofstream m(content / "materials.json");
    m << R"({"materials": {"Wall": {"color": "blue"}}})";
  }
  // These are unset options in the style of the env command; the second row puts its assignment
  // after them.
  const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
  struct Case {
    const char* what;
    std::string environment, args;
    // A fragment found anywhere in the line, so "shot.png: cannot write" matches whatever folder
    // precedes it.
    const char* expected;
  } cases[] = {
      {"no display at all", noDisplay, "--scene Room" + data, "cannot open a window: no display"},
      {"an X11 driver with no X server", "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11", "--scene Room" + data,
       "cannot open a window: "},
      {"a screenshot of a headless run", "SDL_VIDEODRIVER=offscreen", "--headless --scene Room" + data + shot + " --at 1",
       "--screenshot draws the window's frame, so it cannot run with --headless"},
      {"a screenshot into a missing folder", "SDL_VIDEODRIVER=offscreen",
       "--scene Room" + data + " --screenshot " + (dir_ / "nowhere" / "shot.png").string() + " --at 1",
       "shot.png: cannot write the screenshot there"},
      {"a screenshot after the run ends", "SDL_VIDEODRIVER=offscreen",
       "--scene Room" + data + shot + " --at 3 --seconds 2", "is after the run ends (--seconds"},
      {"a font that is not there", "SDL_VIDEODRIVER=offscreen SHOPSTACK_FONT=/nonexistent/Font.ttf",
       "--scene Room" + data + shot + " --at 1", "/nonexistent/Font.ttf (SHOPSTACK_FONT): cannot read the font"},
      {"a broken material table", "SDL_VIDEODRIVER=offscreen SHOPSTACK_CONTENT=" + content.string(),
       "--scene Room" + data + shot + " --at 1", "materials.json: /materials/Wall/color: expected a colour"},
  };
  for (const Case& c : cases) {
    RunResult r = RunShopstack(c.environment + " SDL_AUDIODRIVER=dummy", c.args, dir_);
    EXPECT_EQ(r.status, 2) << c.what << ": " << r.err;
    // Fatal, because lines[0] is read next and would not exist if nothing was printed; it also
    // ends the remaining rows.
    ASSERT_EQ(r.lines.size(), 1u) << c.what << ": " << r.err;
    // Searching backwards from position 0 can match only at the start, making this a prefix test.
    EXPECT_EQ(r.lines[0].rfind("shopstack: ", 0), 0u) << c.what << ": " << r.err;
    EXPECT_NE(r.lines[0].find(c.expected), std::string::npos) << c.what << ": " << r.err;
    // The rows share this path, so a picture left by one row would fail the later ones too.
    EXPECT_FALSE(fs::exists(dir_ / "shot.png")) << c.what;
  }
  // Both window failures say what to do instead.
  for (int i = 0; i < 2; ++i) {
    // Picks the first two rows by index, so the display failures must stay at the top of the
    // table.
    RunResult r = RunShopstack(cases[i].environment + " SDL_AUDIODRIVER=dummy", cases[i].args, dir_);
    EXPECT_NE(r.err.find("run with --headless or set SDL_VIDEODRIVER=offscreen"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace render_test
