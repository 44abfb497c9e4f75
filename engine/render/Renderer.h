#pragma once
// Draws a world through its main camera, as the last thing of each frame (EndFrame):
//   1. lit primitives (MeshRenderer), instanced by primitive, posed by their Animator;
//   2. flat things in the world, in one instanced batch: blob shadows, floor sprites by
//      sortingOrder, lines, billboard sprites, particles, world text;
//   3. the screen-space UI back to front, the floating joystick, the debug overlay (F3,
//      read from the world's Input, so scripts can toggle it too).
// With no main camera the screen is cleared and only the UI is drawn.
//
// Needs a current OpenGL 3.3 core context from Init until Release (the window owns it);
// the world owns the module, and the window releases its GL objects before the context
// goes.
#include <chrono>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/MaterialTable.h"
#include "engine/render/Atlas.h"
#include "engine/render/MeshPass.h"
#include "engine/render/QuadPass.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/World.h"
#include "engine/ui/UiQuery.h"

namespace engine {
class Camera;
namespace ui {
class WorldText;
}
}  // namespace engine

namespace engine::render {

struct FrameStats {
  int drawCalls = 0;
  size_t meshInstances = 0;
  size_t worldQuads = 0;
  size_t screenQuads = 0;
  size_t objects = 0;
  double frameMs = 0.0;       // from the previous drawn frame's end to this one's
  double simulationMs = 0.0;  // this frame's World::Step up to drawing
  double drawMs = 0.0;        // building and submitting this frame's draws
};

class Renderer final : public WorldModule {
 public:
  Renderer();
  ~Renderer() override;

  // Loads the material table and the font and makes the GL objects. False with one line.
  bool Init(const std::string& materialsPath, const std::string& fontPath, std::string& error);
  // Deletes the GL objects; drawing stops.
  void Release();
  bool ready() const { return ready_; }

  // The framebuffer in pixels (larger than the window's size on a high-DPI screen).
  void SetFramebufferSize(int width, int height);
  // Called after each drawn frame (the window swaps its buffers there).
  void SetPresent(std::function<void()> present) { present_ = std::move(present); }

  // Writes the frame drawn at game time `atSeconds` (the first frame at or past it) to a
  // PNG at `path`.
  void RequestScreenshot(std::string path, double atSeconds);
  bool screenshotWritten() const { return screenshotWritten_; }
  // Writes the next drawn frame to a PNG at `path`; `written` is called right after, with
  // this frame's figures in stats(). Several may wait; each takes its own frame.
  void QueueScreenshot(std::string path, std::function<void(const std::string& path, bool ok)> written);
  // Draws only the frames a screenshot is taken of (a run that makes pictures of moments
  // far apart simulates the rest as fast as a headless one).
  void SetDrawOnlyScreenshots(bool only) { drawOnlyShots_ = only; }
  bool screenshotPending() const { return !screenshotPath_.empty() && !screenshotWritten_; }
  const std::string& screenshotError() const { return screenshotError_; }

  void SetOverlayVisible(bool visible) { overlay_ = visible; }
  void ToggleOverlay() { overlay_ = !overlay_; }
  bool overlayVisible() const { return overlay_; }

  // Of the last drawn frame.
  const FrameStats& stats() const { return stats_; }
  // Over every frame drawn so far: how many, and the mean and worst time spent drawing one.
  struct DrawTotals {
    long frames = 0;
    double meanDrawMs = 0.0, worstDrawMs = 0.0, meanFrameMs = 0.0;
    int worstDrawCalls = 0;
  };
  DrawTotals totals() const;
  int drawCalls() const { return stats_.drawCalls; }

  const MaterialTable& materials() const { return materials_; }

  void BeginFrame(World& world) override;
  void EndFrame(World& world) override;

 private:
  using Clock = std::chrono::steady_clock;

  void DrawFrame(World& world);
  // A window without multisampling (the offscreen driver gives none) draws into a 4x
  // multisampled framebuffer of its own, resolved into the window's after each frame, so
  // edges are smooth everywhere. False: draw straight into the window's.
  bool BindMultisampleTarget();
  void ResolveMultisampleTarget();
  void ReleaseMultisampleTarget();
  // Scene.cpp
  void CollectMeshes(World& world, const Camera& camera);
  void CollectWorldQuads(World& world, const Camera& camera);
  void AddWorldText(const ui::WorldText& text, const Camera& camera);
  SceneLight LightOf(const World& world, const Camera* camera) const;
  // Screen.cpp
  void CollectScreen(World& world);
  void AddScreenRect(const ui::ScreenRect& rect, const glm::vec4& uv, const Color& color, QuadMode mode);
  void AddSlicedRect(const ui::ScreenRect& rect, const glm::vec4& uv, const Color& color, float corner);
  void AddScreenText(std::string_view text, const ui::ScreenRect& rect, const TextStyle& style, const Color& color);
  void AddJoystick(World& world);
  void AddOverlay(World& world);
  // Screenshot.cpp
  void WriteScreenshot();
  bool WritePng(const std::string& path, std::string& error);

  bool ready_ = false;
  MaterialTable materials_;
  std::vector<std::string> warnedMaterials_, warnedSprites_;  // said once each
  Atlas atlas_;
  GLuint atlasTexture_ = 0;
  MeshPass meshes_;
  QuadPass worldQuads_, screenQuads_;
  TextLayouter layouter_;
  std::vector<GlyphQuad> glyphs_;
  std::vector<ui::DrawItem> uiItems_;
  std::vector<ui::WorldText*> worldTexts_;
  struct SortedSprite {
    int order;
    uint32_t sequence;
    QuadInstance quad;
  };
  std::vector<SortedSprite> floorSprites_;
  std::vector<SortedSprite> billboards_;
  std::string overlayText_;

  int framebufferWidth_ = 540, framebufferHeight_ = 960;
  bool windowMultisampled_ = false;
  GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
  int msaaWidth_ = 0, msaaHeight_ = 0;
  bool msaaFailed_ = false;
  bool ownTargetAnnounced_ = false;
  std::function<void()> present_;

  std::string screenshotPath_;
  double screenshotAt_ = 0.0;
  bool screenshotWritten_ = false;
  std::string screenshotError_;
  std::vector<uint8_t> readback_, flipped_;
  struct QueuedShot {
    std::string path;
    std::function<void(const std::string&, bool)> written;
  };
  std::vector<QueuedShot> queuedShots_;
  bool drawOnlyShots_ = false;
  long framesDrawn_ = 0, framesTimed_ = 0;
  double drawMsSum_ = 0.0, drawMsWorst_ = 0.0, frameMsSum_ = 0.0;
  int drawCallsWorst_ = 0;

  bool overlay_ = false;
  FrameStats stats_;
  Clock::time_point stepStart_{}, lastFrameEnd_{};
  bool haveLastFrame_ = false;
};

}  // namespace engine::render
