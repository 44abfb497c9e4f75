/*
 * Turns UTF-8 text into positioned glyph rectangles, and finds the largest line height at which a
 * text fits its box. The text is decoded to code points, broken into lines measured in the atlas's
 * bake pixels, then scaled and aligned. The code points and lines are kept in members that each
 * call overwrites, so decoding must come before breaking, and one layouter serves one text at a
 * time.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

#include "engine/render/Atlas.h"

namespace engine::render {

// A malformed, stray or cut-off sequence gives U+FFFD and moves on by a single byte, so the next
// good character is still found.
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out) {
  out.clear();
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    size_t extra = 0;
    uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1Fu;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0Fu;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07u;
    }
    bool ok = extra > 0 && i + extra < n;
    for (size_t k = 1; ok && k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (s[i + k] & 0x3Fu);
    }
    // For C3 A9, `extra` is 1 and cp goes from 3 to (3 << 6) | 0x29 = 0xE9. A lead byte that fits
    // no pattern leaves `extra` at 0 and ends here.
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
}

void TextLayouter::Decode(std::string_view text) { DecodeUtf8(text, codepoints_); }

// A width of 0 breaks at newlines only. There is at least one line, even for empty text, and a
// final newline adds an empty one.
void TextLayouter::BreakLines(const Atlas& atlas, float maxWidthBake) {
  lines_.clear();
  const size_t n = codepoints_.size();
  auto step = [&](size_t k, size_t lineBegin) {
    return atlas.Find(codepoints_[k]).advance + (k > lineBegin ? atlas.Kerning(codepoints_[k - 1], codepoints_[k]) : 0.0f);
  };
  size_t begin = 0;
  while (true) {
    // Find where this line ends (`end`) and the next begins (`next`).
    size_t end = n, next = n;
    size_t lastSpace = SIZE_MAX;
    float width = 0.0f;
    for (size_t i = begin; i < n; ++i) {
      uint32_t c = codepoints_[i];
      if (c == '\n') {
        end = i, next = i + 1;
        break;
      }
      float w = step(i, begin);
      // Spaces never force a break, and `i > begin` leaves each line at least one character, so
      // the loop moves on. With advances of 10 and a limit of 45, "ab cde" overflows at 'd' and
      // splits into "ab" and "cde".
      if (maxWidthBake > 0.0f && c != ' ' && i > begin && width + w > maxWidthBake) {
        if (lastSpace != SIZE_MAX)
          end = lastSpace, next = lastSpace + 1;
        else
          end = i, next = i;  // one word wider than the box: break inside it
        break;
      }
      if (c == ' ') lastSpace = i;
      width += w;
    }
    // Trailing spaces take no room when the line is placed.
    size_t last = end;
    while (last > begin && codepoints_[last - 1] == ' ') --last;
    float trimmed = 0.0f;
    for (size_t k = begin; k < last; ++k) trimmed += step(k, begin);
    lines_.push_back(Line{begin, last, trimmed});
    if (end == n) break;
    begin = next;
  }
}

// Appends to `out` without clearing it. The returned size counts every line, even those clipBottom
// drops.
glm::vec2 TextLayouter::Layout(const Atlas& atlas, std::string_view text, const TextStyle& style,
                               std::vector<GlyphQuad>& out) {
  if (!(style.lineHeight > 0.0f)) return glm::vec2(0.0f);
  const float scale = style.lineHeight / Atlas::kBakeLineHeight;  // bake pixels to layout units
  Decode(text);
  BreakLines(atlas, style.wrap && style.box.x > 0.0f ? style.box.x / scale : 0.0f);

  float widest = 0.0f;
  for (const Line& l : lines_) widest = std::max(widest, l.width * scale);
  const glm::vec2 block(widest, style.lineHeight * static_cast<float>(lines_.size()));
  const int h = ui::HorizontalPart(style.alignment), v = ui::VerticalPart(style.alignment);
  // For a box 100 high and a block of 40, a vertical part of 0, 1 or 2 gives 0, 30 or 60.
  const float top = (style.box.y - block.y) * 0.5f * static_cast<float>(v);

  for (size_t li = 0; li < lines_.size(); ++li) {
    const Line& line = lines_[li];
    float lineTop = top + style.lineHeight * static_cast<float>(li);
    // The hundredth of a line is slack for rounding, so a line that just fits is kept.
    if (style.clipBottom && style.box.y > 0.0f && lineTop + style.lineHeight > style.box.y + 0.01f * style.lineHeight)
      break;
    float penX = (style.box.x - line.width * scale) * 0.5f * static_cast<float>(h);
    float baseline = lineTop + atlas.ascent() * scale;
    for (size_t k = line.begin; k < line.end; ++k) {
      const Glyph& g = atlas.Find(codepoints_[k]);
      // Must match the kerning in BreakLines, or the measured widths would no longer align the
      // text.
      if (k > line.begin) penX += atlas.Kerning(codepoints_[k - 1], codepoints_[k]) * scale;
      if (g.hasBitmap) {
        GlyphQuad q;
        q.min = {penX + g.offset.x * scale, baseline + g.offset.y * scale};
        q.max = q.min + g.size * scale;
        q.uv = g.uv;
        out.push_back(q);
      }
      penX += g.advance * scale;
    }
  }
  return block;
}

// Returns minHeight even when that does not fit, so the caller must allow for overflow.
float TextLayouter::BestFit(const Atlas& atlas, std::string_view text, TextStyle style, float minHeight,
                            float maxHeight) {
  if (!(maxHeight > minHeight)) return minHeight;
  auto fits = [&](float lineHeight) {
    style.lineHeight = lineHeight;
    const float scale = lineHeight / Atlas::kBakeLineHeight;
    Decode(text);
    BreakLines(atlas, style.wrap && style.box.x > 0.0f ? style.box.x / scale : 0.0f);
    if (style.box.y > 0.0f && lineHeight * static_cast<float>(lines_.size()) > style.box.y) return false;
    for (const Line& l : lines_)
      if (style.box.x > 0.0f && l.width * scale > style.box.x) return false;
    return true;
  };
  if (fits(maxHeight)) return maxHeight;
  if (!fits(minHeight)) return minHeight;
  float lo = minHeight, hi = maxHeight;  // lo fits, hi does not
  // Eight halvings narrow the range to 1/256: from 10 to 74, within 0.25.
  for (int i = 0; i < 8; ++i) {
    float mid = 0.5f * (lo + hi);
    (fits(mid) ? lo : hi) = mid;
  }
  return lo;
}

}  // namespace engine::render
