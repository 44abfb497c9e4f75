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
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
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
