// The window's picture: the room scene's screenshot shows each object in its colour where
// the camera maths puts it, the character walks where a script steers it, the same command
// gives the same picture, and the whole scene takes a handful of draw calls.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include "app/Runner.h"
#include "app/demo/DemoComponents.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiQuery.h"
#include "game/GameModule.h"
#include "tests/render/window/WindowFixture.h"

namespace render_test {
namespace {

constexpr int kWidth = 540, kHeight = 960;

// The room scene loaded here, without a window, to say where things show on screen.
class RoomView {
 public:
  RoomView() : content_(app::ContentRoot(), Registry()) {
    world_.AddModule(std::make_unique<engine::Input>())->SetScreenSize(kWidth, kHeight);
    world_.SetSceneLoader(content_.MakeSceneLoader());
    engine::SceneRequest request;
    request.name = "Room";
    loaded_ = world_.LoadSceneNow(request, error_);
  }
  bool loaded() const { return loaded_; }
  const std::string& error() const { return error_; }

  // The pixel (x right, y down from the top row) where a world point shows.
  glm::ivec2 Pixel(const glm::vec3& p) const {
    const engine::Camera* camera = engine::Camera::Main(world_);
    glm::vec3 s = camera->WorldToScreenPoint(p);
    return {static_cast<int>(s.x), static_cast<int>(static_cast<float>(kHeight) - s.y)};
  }
  engine::ui::ScreenRect Rect(const char* path) {
    engine::ui::UpdateLayout(world_);
    return world_.FindAny(path)->GetComponent<engine::ui::RectTransform>()->screenRect();
  }
  engine::Color Background() const { return engine::Camera::Main(world_)->backgroundColor; }

 private:
  static const engine::ComponentRegistry& Registry() {
    static engine::ComponentRegistry registry = [] {
      engine::ComponentRegistry r;
      engine::RegisterEngineComponents(r);
      game::RegisterGameComponents(r);
      app::RegisterDemoComponents(r);
      return r;
    }();
    return registry;
  }
  engine::ContentLibrary content_;
  engine::World world_;
  bool loaded_ = false;
  std::string error_;
};

float Luminance(glm::vec3 c) { return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z; }

std::string Describe(glm::vec3 c) {
  return "(" + std::to_string(static_cast<int>(c.x)) + ", " + std::to_string(static_cast<int>(c.y)) + ", " +
         std::to_string(static_cast<int>(c.z)) + ")";
}

using Screenshot = WindowTest;

TEST_F(Screenshot, TheRoomShowsEachObjectWhereTheCameraPutsIt) {
  RoomView view;
  ASSERT_TRUE(view.loaded()) << view.error();
  const fs::path shot = dir_ / "room.png";
  RunResult run = RunWindowed("--scene Room --fresh --data-dir " + (dir_ / "data").string() + " --screenshot " +
                            shot.string() + " --at 1",
                        dir_);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(LineWith(run, "Screenshot 540x960 written to " + shot.string()), "") << run.err;
  Image image;
  std::string error;
  ASSERT_TRUE(LoadPng(shot, image, error)) << error;
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);

  using Test = std::function<bool(glm::vec3)>;
  struct Case {
    const char* what;
    glm::vec3 point;
    Test looks;
  } cases[] = {
      {"the player's shirt", {0, 1.05f, -1},
       [](glm::vec3 c) { return c.x > 140 && c.x > c.y + 60 && c.x > c.z + 60; }},
      {"the floor", {-2.5f, 0, -3.5f},
       [](glm::vec3 c) { return c.x > 150 && c.x >= c.y && c.y >= c.z && c.x - c.z < 70; }},
      {"the back wall", {-2, 1.2f, 6.0f}, [](glm::vec3 c) { return c.z > c.x + 20 && c.z > 90; }},
      {"the counter's front", {-1, 0.5f, 3.6f},
       [](glm::vec3 c) { return c.x > c.y && c.y > c.z && c.x - c.z > 50 && c.x < 200; }},
      {"the plant's leaves", {3.3f, 1.0f, 4.8f}, [](glm::vec3 c) { return c.y > c.x + 25 && c.y > c.z + 25; }},
      {"the ring on the floor", {2.5f + 0.78f, 0.02f, -2.5f},
       [](glm::vec3 c) { return c.y > 200 && c.x < 120 && c.z < 150; }},
      {"the guidance line", {0, 0.03f, -4.5f}, [](glm::vec3 c) { return c.x > 200 && c.y > 180 && c.z < 120; }},
  };
  for (const Case& c : cases) {
    glm::ivec2 px = view.Pixel(c.point);
    glm::vec3 colour = image.Mean(px.x, px.y, 1);
    EXPECT_TRUE(c.looks(colour)) << c.what << " at pixel " << px.x << ", " << px.y << " is " << Describe(colour);
  }

  // Above the back wall nothing is drawn: the camera's background, exactly.
  engine::Color bg = view.Background();
  glm::ivec2 sky = view.Pixel({0, 5.5f, 6.2f});
  glm::vec3 skyColour = image.Mean(sky.x, sky.y, 1);
  EXPECT_NEAR(skyColour.x, bg.r * 255, 1.5f) << Describe(skyColour);
  EXPECT_NEAR(skyColour.y, bg.g * 255, 1.5f) << Describe(skyColour);
  EXPECT_NEAR(skyColour.z, bg.b * 255, 1.5f) << Describe(skyColour);

  // The blob shadow darkens the rug beside the feet; further out the rug is plain.
  glm::ivec2 shade = view.Pixel({0.3f, 0, -1.15f}), plain = view.Pixel({1.4f, 0, -1.15f});
  EXPECT_LT(Luminance(image.Mean(shade.x, shade.y, 1)), 0.93f * Luminance(image.Mean(plain.x, plain.y, 1)));

  // "SHOP" floats over the counter in white.
  glm::ivec2 sign = view.Pixel({0, 1.9f, 4});
  bool white = false;
  for (int dy = -15; dy <= 15 && !white; ++dy)
    for (int dx = -40; dx <= 40 && !white; ++dx) {
      glm::ivec3 p = image.At(sign.x + dx, sign.y + dy);
      white = p.x > 235 && p.y > 235 && p.z > 235;
    }
  EXPECT_TRUE(white) << "no white text around pixel " << sign.x << ", " << sign.y;

  // The HUD panel at the bottom: its colour at 85% over the background, inside its rounded
  // corner.
  engine::ui::ScreenRect panel = view.Rect("HUD/Panel");
  ASSERT_FALSE(panel.empty());
  glm::vec3 inside = image.Mean(static_cast<int>(panel.x + 14), static_cast<int>(panel.y + 14), 2);
  const glm::vec3 expected = 255.0f * (0.85f * glm::vec3(0.08f, 0.1f, 0.16f) + 0.15f * glm::vec3(bg.r, bg.g, bg.b));
  EXPECT_NEAR(inside.x, expected.x, 3) << Describe(inside);
  EXPECT_NEAR(inside.y, expected.y, 3) << Describe(inside);
  EXPECT_NEAR(inside.z, expected.z, 3) << Describe(inside);
  // The corner itself is cut round: the very corner pixel shows the background.
  glm::vec3 cornerPixel = glm::vec3(image.At(static_cast<int>(panel.x), static_cast<int>(panel.y)));
  EXPECT_NEAR(cornerPixel.z, bg.b * 255, 12) << Describe(cornerPixel);
  // Its label is drawn in it: some pixels in the middle of the panel are white.
  int lit = 0;
  for (int y = static_cast<int>(panel.y); y < static_cast<int>(panel.yMax()); ++y)
    for (int x = static_cast<int>(panel.x); x < static_cast<int>(panel.xMax()); ++x) lit += image.At(x, y).x > 200;
  EXPECT_GT(lit, 200);

  // The whole room is a handful of instanced draw calls.
  const std::string stats = LineWith(run, "draw calls in the last frame");
  ASSERT_NE(stats, "") << run.err;
  int drawCalls = std::atoi(stats.substr(stats.find("Renderer: ") + 10).c_str());
  EXPECT_GE(drawCalls, 3);
  EXPECT_LE(drawCalls, 10) << stats;
}

TEST_F(Screenshot, TheCharacterWalksWhereTheScriptSteersAndTheSamePictureComesAgain) {
  RoomView view;
  ASSERT_TRUE(view.loaded()) << view.error();
  // One second to the right at 4 units a second, from x = 0 to about x = 3.5 (the demo
  // keeps it inside 3.5), then stop; F3 shows the overlay.
  const fs::path script = dir_ / "walk.script";
  {
    std::ofstream s(script);
    s << "0 stick 1 0\n1 stick off\n1.1 key F3 down\n1.2 key F3 up\n";
  }
  auto shoot = [&](const std::string& name) {
    const fs::path shot = dir_ / name;
    RunResult run = RunWindowed("--scene Room --fresh --data-dir " + (dir_ / "data").string() + " --script " +
                              script.string() + " --screenshot " + shot.string() + " --at 1.5",
                          dir_);
    EXPECT_EQ(run.status, 0) << run.err;
    Image image;
    std::string error;
    EXPECT_TRUE(LoadPng(shot, image, error)) << error;
    return image;
  };
  Image first = shoot("walk1.png");
  ASSERT_EQ(first.width, kWidth);
  auto red = [](glm::vec3 c) { return c.x > 140 && c.x > c.y + 60 && c.x > c.z + 60; };
  glm::ivec2 start = view.Pixel({0, 1.05f, -1}), end = view.Pixel({3.5f, 1.05f, -1});
  EXPECT_FALSE(red(first.Mean(start.x, start.y, 1))) << "still at the start: " << Describe(first.Mean(start.x, start.y, 1));
  EXPECT_TRUE(red(first.Mean(end.x, end.y, 1))) << "not at the wall: " << Describe(first.Mean(end.x, end.y, 1));

  // The overlay's dark panel sits in the top-left corner, over the background (its text
  // is on the left; this is the panel's empty right end).
  glm::vec3 corner = first.Mean(330, 58, 2);
  engine::Color bg = view.Background();
  EXPECT_LT(Luminance(corner), 0.6f * Luminance(255.0f * glm::vec3(bg.r, bg.g, bg.b))) << Describe(corner);

  Image second = shoot("walk2.png");
  ASSERT_EQ(second.rgb.size(), first.rgb.size());
  // The overlay prints timings, which differ run to run; everything else is the same.
  size_t differing = 0;
  for (int y = 80; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) differing += first.At(x, y) != second.At(x, y);
  EXPECT_EQ(differing, 0u);
}

TEST_F(Screenshot, AWindowWithoutMultisamplingIsSmoothedByTheRenderersOwnFramebuffer) {
  // The same moment twice: in the usual 4x multisampled window, and in a plain window
  // (SHOPSTACK_SAMPLES=0), where the renderer draws into a multisampled framebuffer of its
  // own and resolves it into the window.
  auto shoot = [&](const char* name, const std::string& environment, RunResult& run) {
    const fs::path shot = dir_ / name;
    run = RunWindowed(
        "--scene Room --fresh --data-dir " + (dir_ / name).string() + ".data --screenshot " + shot.string() + " --at 1",
        dir_, environment);
    Image image;
    std::string error;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(LoadPng(shot, image, error)) << error;
    return image;
  };
  RunResult windowRun, ownRun;
  const Image window = shoot("window.png", "", windowRun);
  const Image own = shoot("own.png", "SHOPSTACK_SAMPLES=0", ownRun);
  EXPECT_NE(LineWith(windowRun, "the window's framebuffer has 4 samples a pixel"), "") << windowRun.err;
  EXPECT_EQ(LineWith(windowRun, "of the renderer's own"), "");
  EXPECT_EQ(LineWith(ownRun, "the window's framebuffer has 4 samples"), "") << ownRun.err;
  EXPECT_NE(LineWith(ownRun, "edges are smoothed in a 4x multisampled framebuffer of the renderer's own"), "")
      << ownRun.err;
  ASSERT_EQ(own.rgb.size(), window.rgb.size());

  // The multisampled window's picture has smoothed edges (the screenshot resolves it); the
  // plain window's must match it but for rounding. Drawn with hard edges instead, about
  // 0.35 % of the colour values of this picture differ by more than 24; smoothed both ways,
  // under 0.04 %.
  size_t differing = 0;
  for (size_t i = 0; i < own.rgb.size(); ++i) differing += std::abs(int(own.rgb[i]) - int(window.rgb[i])) > 24;
  EXPECT_LT(differing, own.rgb.size() / 1000) << "the two pictures are the same but for rounding";

  // A value that is no sample count is named, and nothing opens.
  RunResult bad;
  bad = RunShopstack("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SHOPSTACK_SAMPLES=lots",
                     "--scene Room --data-dir " + (dir_ / "bad").string(), dir_);
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(LineWith(bad, "SHOPSTACK_SAMPLES=lots: expected a number of samples from 0 to 16"), "") << bad.err;
}

}  // namespace
}  // namespace render_test
