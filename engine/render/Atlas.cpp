/*
 * Bakes sprite shapes and font glyphs into one square image and keeps the metrics that text layout
 * needs. Build loads the font, paints the shapes in a row at the top, then hands the wanted code
 * points to AddGlyph, which packs them into shelves below through a pen position that Build owns.
 * Find and Kerning answer from the results in bake pixels, so they are useful only after Build has
 * succeeded.
 */
#include "engine/render/Atlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine::render {
namespace {

constexpr int kSpriteCell = 64;   // pixels per sprite shape
constexpr int kGutter = 2;        // between cells, so filtering never reads a neighbour
constexpr int kSdfPadding = 6;    // pixels of distance field around each glyph
constexpr unsigned char kOnEdge = 128;
// About 21.3 per pixel: the value is 128 on the outline and reaches 0 six pixels outside it, just
// where the padding ends.
constexpr float kDistanceScale = 128.0f / kSdfPadding;  // a value step per pixel of distance

// What the game writes: ASCII, Latin-1, and the few symbols its labels use.
void CodepointsToBake(std::vector<uint32_t>& out) {
  for (uint32_t c = 32; c < 127; ++c) out.push_back(c);
  for (uint32_t c = 160; c < 256; ++c) out.push_back(c);
  for (uint32_t c : {0x2022u, 0x2026u, 0x20ACu, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2605u, 0x2713u})
    out.push_back(c);
}

}  // namespace

Atlas::Atlas() : pixels_(static_cast<size_t>(kSize) * kSize, 0) {}

// Defined here because the header only forward-declares stbtt_fontinfo, and delete needs the
// complete type.
Atlas::~Atlas() { delete font_; }

bool Atlas::Build(const std::string& fontPath, std::string& error) {
  std::ifstream in(fontPath, std::ios::binary);
  if (!in) {
    error = fontPath + ": cannot read the font";
    return false;
  }
  // stb_truetype keeps pointers into this buffer, not a copy, so it must stay alive and unchanged
  // for as long as font_ is used, which includes Kerning.
  fontData_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  delete font_;
  font_ = new stbtt_fontinfo;
  int offset = stbtt_GetFontOffsetForIndex(fontData_.data(), 0);
  if (fontData_.size() < 12 || offset < 0 || !stbtt_InitFont(font_, fontData_.data(), offset)) {
    error = fontPath + ": not a TrueType font";
    return false;
  }
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(font_, &ascent, &descent, &lineGap);
  // The descent is negative, so subtracting it adds height. Ascent 1900, descent -500 and gap 100
  // make 2500 units, a scale of 0.0168 and an ascent_ of 32.76.
  scale_ = kBakeLineHeight / static_cast<float>(ascent - descent + lineGap);
  // Half the line gap above the ascent keeps a line's ink centred in its line.
  ascent_ = (static_cast<float>(ascent) + 0.5f * static_cast<float>(lineGap)) * scale_;

  // ---- sprite shapes along the top row
  std::fill(pixels_.begin(), pixels_.end(), 0);
  const float texel = 1.0f / kSpriteCell;
  for (int s = 0; s < kSpriteShapeCount; ++s) {
    // Cells start 68 pixels apart, so a 1024-pixel row has room for 15 shapes.
    int x0 = kGutter + s * (kSpriteCell + kGutter * 2), y0 = kGutter;
    for (int y = 0; y < kSpriteCell; ++y)
      for (int x = 0; x < kSpriteCell; ++x) {
        // Row 0 is the top of the shape, where v is 1.
        float u = (static_cast<float>(x) + 0.5f) * texel, v = 1.0f - (static_cast<float>(y) + 0.5f) * texel;
        float c = SpriteCoverage(static_cast<SpriteShape>(s), u, v, texel);
        // Clamping comes before rounding so the byte cannot overflow: 0.5 becomes 128 and 1
        // becomes 255.
        pixels_[static_cast<size_t>(y0 + y) * kSize + static_cast<size_t>(x0 + x)] =
            static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
      }
    // Sample half a texel inside so bilinear filtering stays in the cell.
    spriteUv_[s] = glm::vec4(static_cast<float>(x0) + 0.5f, static_cast<float>(y0) + 0.5f,
                             static_cast<float>(x0 + kSpriteCell) - 0.5f, static_cast<float>(y0 + kSpriteCell) - 0.5f) /
                   static_cast<float>(kSize);
  }

  // ---- glyphs, in shelves below
  std::vector<uint32_t> wanted;
  CodepointsToBake(wanted);
  codepoints_.clear();
  glyphs_.clear();
  // Clearing the flags is enough, as Find checks them before it reads latin_.
  std::fill(std::begin(latinPresent_), std::end(latinPresent_), false);
  int penX = kGutter, penY = kSpriteCell + 3 * kGutter, rowHeight = 0;
  for (uint32_t c : wanted)
    if (!AddGlyph(c, penX, penY, rowHeight, error)) return false;
  if (!latinPresent_[static_cast<unsigned char>('?')]) {
    error = fontPath + ": the font has no '?' glyph";
    return false;
  }
  fallback_ = latin_[static_cast<unsigned char>('?')];
  return true;
}

bool Atlas::AddGlyph(uint32_t codepoint, int& penX, int& penY, int& rowHeight, std::string& error) {
  int index = stbtt_FindGlyphIndex(font_, static_cast<int>(codepoint));
  // Index 0 means the font has no such glyph. Space carries on regardless, so that it still gets
  // an advance.
  if (index == 0 && codepoint != ' ') return true;  // the font lacks it: drawn as the fallback
  Glyph g;
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(font_, index, &advance, &bearing);
  g.advance = static_cast<float>(advance) * scale_;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* sdf =
      stbtt_GetGlyphSDF(font_, scale_, index, kSdfPadding, kOnEdge, kDistanceScale, &w, &h, &xoff, &yoff);
  if (sdf && w > 0 && h > 0) {
    // With penX 1000 and w 30, 1032 exceeds 1024, so a new shelf starts below the tallest glyph of
    // this one.
    if (penX + w + kGutter > kSize) {
      penX = kGutter;
      penY += rowHeight + kGutter;
      rowHeight = 0;
    }
    if (penY + h + kGutter > kSize) {
      stbtt_FreeSDF(sdf, nullptr);
      error = "the glyph atlas is full";
      return false;
    }
    // Copied row by row because the bitmap's rows are w bytes apart and the atlas's are kSize.
    for (int y = 0; y < h; ++y)
      std::memcpy(&pixels_[static_cast<size_t>(penY + y) * kSize + static_cast<size_t>(penX)], sdf + y * w,
                  static_cast<size_t>(w));
    g.uv = glm::vec4(penX, penY, penX + w, penY + h) / static_cast<float>(kSize);
    g.offset = {static_cast<float>(xoff), static_cast<float>(yoff)};
    g.size = {static_cast<float>(w), static_cast<float>(h)};
    g.hasBitmap = true;
    penX += w + kGutter;
    rowHeight = std::max(rowHeight, h);
  }
  if (sdf) stbtt_FreeSDF(sdf, nullptr);
  if (codepoint < 256) {
    latin_[codepoint] = g;
    latinPresent_[codepoint] = true;
  } else {
    // Both inserts use this one position to keep the arrays parallel. glyphs_ goes first, because
    // inserting into codepoints_ invalidates the iterator.
    auto at = std::lower_bound(codepoints_.begin(), codepoints_.end(), codepoint);
    glyphs_.insert(glyphs_.begin() + (at - codepoints_.begin()), g);
    codepoints_.insert(at, codepoint);
  }
  return true;
}

// The reference points into the atlas's own storage, so don't hold it across another Build.
const Glyph& Atlas::Find(uint32_t codepoint) const {
  if (codepoint < 256) return latinPresent_[codepoint] ? latin_[codepoint] : fallback_;
  auto at = std::lower_bound(codepoints_.begin(), codepoints_.end(), codepoint);
  if (at == codepoints_.end() || *at != codepoint) return fallback_;
  return glyphs_[static_cast<size_t>(at - codepoints_.begin())];
}

float Atlas::Kerning(uint32_t left, uint32_t right) const {
  if (!font_) return 0.0f;
  return static_cast<float>(stbtt_GetCodepointKernAdvance(font_, static_cast<int>(left), static_cast<int>(right))) *
         scale_;
}

}  // namespace engine::render
