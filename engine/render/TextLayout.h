#pragma once
// Lays a string out as glyph quads in a box: lines break at '\n' and, when wrapping, at
// the last space that keeps a line inside the box's width (a word longer than the width
// breaks where it must). The block of lines is placed by the vertical part of the anchor,
// each line by its horizontal part. Units are the caller's (pixels for the UI, world units
// for world text): `lineHeight` of them from one baseline to the next, y growing down from
// the box's top-left corner. A box of size 0 places the block around its corner instead
// (world labels anchored at a point).
#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "engine/ui/UiTypes.h"

namespace engine::render {

class Atlas;

struct GlyphQuad {
  glm::vec2 min{0.0f}, max{0.0f};  // top-left and bottom-right, layout units, y down
  glm::vec4 uv{0.0f};
};

struct TextStyle {
  float lineHeight = 14.0f;
  glm::vec2 box{0.0f};  // width and height; 0 width: no wrapping, 0 height: no cut-off
  ui::TextAnchor alignment = ui::TextAnchor::UpperLeft;
  bool wrap = false;
  bool clipBottom = false;  // drop lines that would end below the box
};

class TextLayouter {
 public:
  // Appends the quads of `text` to `out`; returns the size of the block of lines laid
  // out (before any cut-off).
  glm::vec2 Layout(const Atlas& atlas, std::string_view text, const TextStyle& style, std::vector<GlyphQuad>& out);
  // The largest line height in [minHeight, maxHeight] at which the whole text fits the
  // box (no line cut off, none wider than the box); minHeight when none does.
  float BestFit(const Atlas& atlas, std::string_view text, TextStyle style, float minHeight, float maxHeight);

 private:
  struct Line {
    size_t begin = 0, end = 0;  // code point range
    float width = 0.0f;         // bake pixels, trailing spaces excluded
  };
  void Decode(std::string_view text);
  void BreakLines(const Atlas& atlas, float maxWidthBake);

  std::vector<uint32_t> codepoints_;
  std::vector<Line> lines_;
};

// UTF-8 to code points; a malformed byte reads as U+FFFD.
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

}  // namespace engine::render
