#pragma once
// One 8-bit texture holding everything flat the renderer draws: the sprite shapes
// (coverage) and the font's glyphs (signed distance fields, so text stays sharp at any
// size). Built once at start-up on the CPU, then uploaded.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/graphics/Sprites.h"

struct stbtt_fontinfo;

namespace engine::render {

struct Glyph {
  glm::vec4 uv{0.0f};     // u0, v0 (top-left), u1, v1 (bottom-right) in the atlas
  glm::vec2 offset{0.0f}; // top-left of the bitmap from the pen on the baseline, bake pixels, y down
  glm::vec2 size{0.0f};   // bitmap size, bake pixels
  float advance = 0.0f;   // bake pixels
  bool hasBitmap = false; // spaces advance but draw nothing
};

class Atlas {
 public:
  static constexpr int kSize = 1024;
  static constexpr float kBakeLineHeight = 42.0f;  // pixels from one baseline to the next

  Atlas();
  ~Atlas();
  Atlas(const Atlas&) = delete;
  Atlas& operator=(const Atlas&) = delete;

  // Reads the TrueType file and rasterises shapes and glyphs; false with one line.
  bool Build(const std::string& fontPath, std::string& error);

  const std::vector<uint8_t>& pixels() const { return pixels_; }  // kSize x kSize, row 0 on top
  // The shape's cell, v0 at the shape's top.
  glm::vec4 SpriteUv(SpriteShape shape) const { return spriteUv_[static_cast<int>(shape)]; }
  // The glyph for a code point; '?' for one the atlas lacks.
  const Glyph& Find(uint32_t codepoint) const;
  // Extra advance between two code points, bake pixels (usually negative or 0).
  float Kerning(uint32_t left, uint32_t right) const;
  float ascent() const { return ascent_; }  // baseline below the top of a line, bake pixels
  size_t glyphCount() const { return glyphs_.size(); }

 private:
  bool AddGlyph(uint32_t codepoint, int& penX, int& penY, int& rowHeight, std::string& error);

  std::vector<uint8_t> pixels_;
  glm::vec4 spriteUv_[kSpriteShapeCount];
  std::vector<uint8_t> fontData_;
  stbtt_fontinfo* font_ = nullptr;
  float scale_ = 1.0f;  // font units to bake pixels
  float ascent_ = 0.0f;
  std::vector<uint32_t> codepoints_;  // sorted, parallel to glyphs_
  std::vector<Glyph> glyphs_;
  Glyph latin_[256];                  // direct lookup for the common range
  bool latinPresent_[256] = {};
  Glyph fallback_;
};

}  // namespace engine::render
