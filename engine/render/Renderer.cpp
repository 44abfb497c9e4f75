/*
 * Draws the world and the screen layer at the end of each frame, then writes any screenshots,
 * presents and updates the timings. Init must succeed before EndFrame does anything, and Release
 * must run while the GL context is current. DrawFrame goes from meshes to world quads to screen
 * quads, each pass adding to one draw call count. When the window has no multisampling, the frame
 * is drawn into a multisampled target owned here and copied to the window before any shot is
 * written.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"

namespace engine::render {

// Only CPU storage is reserved here, so a Renderer can be constructed before a GL context exists.
Renderer::Renderer() {
  uiItems_.reserve(256);
  worldTexts_.reserve(64);
  glyphs_.reserve(1024);
  floorSprites_.reserve(256);
  billboards_.reserve(128);
  overlayText_.reserve(256);
}

Renderer::~Renderer() = default;  // GL objects are gone by now (Release), or were never made

bool Renderer::Init(const std::string& materialsPath, const std::string& fontPath, std::string& error) {
  if (!materials_.LoadFile(materialsPath, error)) return false;
  if (!atlas_.Build(fontPath, error)) return false;
  // The chain stops at the first pass that fails. Release skips zero handles, so it can clean up
  // after passes that were only partly set up or never reached.
  if (!meshes_.Init(error) || !worldQuads_.Init(error) || !screenQuads_.Init(error)) {
    Release();
    return false;
  }
  glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  // Atlas rows are single bytes with no padding; the default alignment of 4 would misread any
  // width that is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Atlas::kSize, Atlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE,
               atlas_.pixels().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  GLint windowSamples = 0;
  glGetIntegerv(GL_SAMPLES, &windowSamples);
  // A count of 0 or 1 means no multisampling, and BindMultisampleTarget then provides a target
  // instead.
  windowMultisampled_ = windowSamples > 1;
  Log::Info("Renderer: the window's framebuffer has " + std::to_string(windowSamples) + " samples a pixel");
  // GL keeps an error flag until it is read, so one check here covers the setup calls above.
  GLenum glError = glGetError();
  if (glError != GL_NO_ERROR) {
    error = "OpenGL error " + std::to_string(glError) + " while setting up the renderer";
    Release();
    return false;
  }
  ready_ = true;
  return true;
}

void Renderer::Release() {
  ReleaseMultisampleTarget();
  meshes_.Release();
  worldQuads_.Release();
  screenQuads_.Release();
  if (atlasTexture_) glDeleteTextures(1, &atlasTexture_);
  atlasTexture_ = 0;
  ready_ = false;
}

void Renderer::SetFramebufferSize(int width, int height) {
  // Zero or negative sizes become 1, so the multisampled target never has an empty side. The
  // target itself is rebuilt at the next draw, not here.
  framebufferWidth_ = width > 0 ? width : 1;
  framebufferHeight_ = height > 0 ? height : 1;
}

void Renderer::RequestScreenshot(std::string path, double atSeconds) {
  // A new request replaces the previous one and clears its outcome.
  screenshotPath_ = std::move(path);
  screenshotAt_ = atSeconds;
  screenshotWritten_ = false;
  screenshotError_.clear();
}

void Renderer::BeginFrame(World&) { stepStart_ = Clock::now(); }

void Renderer::EndFrame(World& world) {
  if (!ready_) return;
  // F3 through Input, so a script's key press toggles it as a real one does.
  if (const Input* input = world.GetModule<Input>(); input && input->KeyPressed(Key::F3)) ToggleOverlay();
  // A float clock lands a hair either side of a frame boundary: allow for it.
  const bool shotDue = screenshotPending() && world.time().time + 1e-6 >= screenshotAt_;
  // A skipped frame is neither presented nor timed, so the next drawn frame's frameMs covers the
  // whole gap since the last drawn one.
  if (drawOnlyShots_ && !shotDue && queuedShots_.empty()) return;
  const Clock::time_point drawStart = Clock::now();
  stats_.simulationMs = std::chrono::duration<double, std::milli>(drawStart - stepStart_).count();
  DrawFrame(world);
  if (shotDue) WriteScreenshot();
  // One queued shot is written per frame, oldest first. It leaves the queue before its callback
  // runs, so the callback may queue another, and it is told of failures too.
  if (!queuedShots_.empty()) {
    QueuedShot shot = std::move(queuedShots_.front());
    queuedShots_.erase(queuedShots_.begin());
    std::string error;
    const bool ok = WritePng(shot.path, error);
    if (!ok) Log::Error(error);
    if (shot.written) shot.written(shot.path, ok);
  }
  // Shots are written before this call, because a buffer swap leaves the back buffer's contents
  // undefined.
  if (present_) present_();
  const Clock::time_point end = Clock::now();
  stats_.drawMs = std::chrono::duration<double, std::milli>(end - drawStart).count();
  // The first frame has no earlier end to measure from, so it reports 0 and stays out of the mean:
  // three drawn frames give two timed intervals.
  stats_.frameMs = haveLastFrame_ ? std::chrono::duration<double, std::milli>(end - lastFrameEnd_).count() : 0.0;
  ++framesDrawn_;
  drawMsSum_ += stats_.drawMs;
  drawMsWorst_ = std::max(drawMsWorst_, stats_.drawMs);
  drawCallsWorst_ = std::max(drawCallsWorst_, stats_.drawCalls);
  if (haveLastFrame_) {
    ++framesTimed_;
    frameMsSum_ += stats_.frameMs;
  }
  lastFrameEnd_ = end;
  haveLastFrame_ = true;
}

void Renderer::QueueScreenshot(std::string path, std::function<void(const std::string&, bool)> written) {
  queuedShots_.push_back({std::move(path), std::move(written)});
}

Renderer::DrawTotals Renderer::totals() const {
  DrawTotals t;
  t.frames = framesDrawn_;
  // The two means have different divisors, and each stays at its default while its count is zero.
  if (framesDrawn_ > 0) t.meanDrawMs = drawMsSum_ / static_cast<double>(framesDrawn_);
  if (framesTimed_ > 0) t.meanFrameMs = frameMsSum_ / static_cast<double>(framesTimed_);
  t.worstDrawMs = drawMsWorst_;
  t.worstDrawCalls = drawCallsWorst_;
  return t;
}

bool Renderer::BindMultisampleTarget() {
  // False means the frame goes to the framebuffer already bound, and DrawFrame then skips the
  // resolve.
  if (windowMultisampled_ || msaaFailed_) return false;
  // The target is reused until the size changes: going from 800x600 to 1024x768 releases the old
  // one and builds a new one.
  if (!msaaFbo_ || msaaWidth_ != framebufferWidth_ || msaaHeight_ != framebufferHeight_) {
    ReleaseMultisampleTarget();
    glGenFramebuffers(1, &msaaFbo_);
    glGenRenderbuffers(1, &msaaColor_);
    glGenRenderbuffers(1, &msaaDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, framebufferWidth_, framebufferHeight_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT24, framebufferWidth_, framebufferHeight_);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    msaaWidth_ = framebufferWidth_;
    msaaHeight_ = framebufferHeight_;
    // A failure is remembered for good, so later frames and new sizes do not try again or repeat
    // the warning.
    if (!complete) {
      ReleaseMultisampleTarget();
      msaaFailed_ = true;
      Log::Warning("Renderer: no multisampled framebuffer here; edges are not smoothed");
      return false;
    }
    if (!ownTargetAnnounced_) {
      ownTargetAnnounced_ = true;
      Log::Info(
          "Renderer: the window has no multisampling; edges are smoothed in a 4x multisampled framebuffer "
          "of the renderer's own");
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
  return true;
}

void Renderer::ResolveMultisampleTarget() {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Resolving samples needs equal source and destination sizes. Only colour is copied, and the
  // window's framebuffer is left bound for whatever reads or presents it next.
  glBlitFramebuffer(0, 0, framebufferWidth_, framebufferHeight_, 0, 0, framebufferWidth_, framebufferHeight_,
                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::ReleaseMultisampleTarget() {
  if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
  if (msaaColor_) glDeleteRenderbuffers(1, &msaaColor_);
  if (msaaDepth_) glDeleteRenderbuffers(1, &msaaDepth_);
  msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
}

void Renderer::DrawFrame(World& world) {
  const bool multisampled = BindMultisampleTarget();
  int drawCalls = 0;
  Camera* camera = Camera::Main(world);
  glViewport(0, 0, framebufferWidth_, framebufferHeight_);
  Color background = camera ? camera->backgroundColor : Color{0.08f, 0.08f, 0.1f, 1.0f};
  glClearColor(background.r, background.g, background.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);  // mirrored objects keep their faces; hidden faces lose on depth

  // Reset here so that a frame without a camera does not report the last frame's counts; the
  // screen layer is still drawn in that case.
  stats_.meshInstances = stats_.worldQuads = 0;
  if (camera) {
    const glm::mat4 viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    CollectMeshes(world, *camera);
    stats_.meshInstances = meshes_.instanceCount();
    meshes_.Draw(viewProjection, LightOf(world, camera), drawCalls);

    CollectWorldQuads(world, *camera);
    stats_.worldQuads = worldQuads_.quads().size();
    // Decals lie on surfaces: pull them towards the eye so they win the depth test there.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    worldQuads_.Draw(viewProjection, atlasTexture_, drawCalls);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // Screen quads ignore depth, so their order in the list alone decides what is on top.
  glDisable(GL_DEPTH_TEST);
  CollectScreen(world);
  stats_.screenQuads = screenQuads_.quads().size();
  const glm::vec2 screen = Input::ScreenSizeOf(world);
  // On an 800x600 screen, (0, 0) maps to the top left, (400, 300) to the middle and (800, 600) to
  // the bottom right. The viewport then scales this to the framebuffer, whose size may differ.
  const glm::mat4 pixels = glm::ortho(0.0f, screen.x, screen.y, 0.0f, -1.0f, 1.0f);  // y down, as the UI lays out
  screenQuads_.Draw(pixels, atlasTexture_, drawCalls);
  glEnable(GL_DEPTH_TEST);

  // This comes after the screen quads, so the copy in the window holds the complete frame.
  if (multisampled) ResolveMultisampleTarget();
  stats_.drawCalls = drawCalls;
  stats_.objects = world.objectCount();
}

}  // namespace engine::render
