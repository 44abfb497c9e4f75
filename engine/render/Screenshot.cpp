#include <stb/stb_image_write.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine::render {

void Renderer::WriteScreenshot() {
  screenshotWritten_ = true;
  if (!WritePng(screenshotPath_, screenshotError_)) {
    Log::Error(screenshotError_);
    return;
  }
}

bool Renderer::WritePng(const std::string& path, std::string& error) {
  const int w = framebufferWidth_, h = framebufferHeight_;
  readback_.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  flipped_.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // A multisampled window reads back one sample a pixel: resolve it into a plain
  // framebuffer first, so the picture has the smoothed edges the screen shows.
  GLuint resolved = 0, colour = 0;
  if (windowMultisampled_) {
    glGenFramebuffers(1, &resolved);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved);
  }
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
  if (resolved) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &resolved);
    glDeleteRenderbuffers(1, &colour);
  }
  // GL's rows start at the bottom, PNG's at the top; the alpha channel is dropped, since
  // what shows on screen is opaque.
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = &readback_[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4];
    uint8_t* dst = &flipped_[static_cast<size_t>(y) * static_cast<size_t>(w) * 3];
    for (int x = 0; x < w; ++x) std::memcpy(dst + x * 3, src + x * 4, 3);
  }
  if (!stbi_write_png(path.c_str(), w, h, 3, flipped_.data(), w * 3)) {
    error = path + ": cannot write the screenshot";
    return false;
  }
  Log::Info("Screenshot " + std::to_string(w) + "x" + std::to_string(h) + " written to " + path);
  return true;
}

}  // namespace engine::render
