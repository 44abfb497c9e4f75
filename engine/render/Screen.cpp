// The screen-space layer: the UI's draw list, the floating joystick and the debug overlay,
// into the screen-quad batch (pixels, y down).
#include <algorithm>
#include <cstdio>
#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::render {
namespace {

glm::vec4 Vec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Corner size of a rounded UI panel, canvas units.
constexpr float kRoundedCorner = 16.0f;

}  // namespace

// Turns a pixel rect, measured from its top-left corner, into one quad. V points down the screen
// as the atlas rows do, so no flip is needed. It adds exactly one quad, with no radial fill, which
// the radial branch of CollectScreen relies on.
void Renderer::AddScreenRect(const ui::ScreenRect& rect, const glm::vec4& uv, const Color& color, QuadMode mode) {
  QuadInstance q;
  q.center = {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f, 0.0f};
  q.axisU = {rect.width, 0, 0};
  q.axisV = {0, rect.height, 0};
  q.uv = uv;
  q.color = Vec(color);
  q.params = {static_cast<float>(mode), -1.0f, 0.0f, 1.0f};
  screenQuads_.quads().push_back(q);
}

void Renderer::AddSlicedRect(const ui::ScreenRect& rect, const glm::vec4& uv, const Color& color, float corner) {
  // Nine quads: the corners keep their size in pixels and the edges stretch, so a rounded
  // panel of any shape keeps round corners. The corner cells take a quarter of the sprite
  // on each side, which holds its rounding.
  corner = std::min({corner, rect.width * 0.5f, rect.height * 0.5f});
  // A 100 by 20 rect at the origin with a corner of 16 has it clamped to 10: xs are 0, 10, 90, 100
  // and ys are 0, 10, 10, 20. The middle row then has no height and is skipped below.
  const float xs[4] = {rect.x, rect.x + corner, rect.xMax() - corner, rect.xMax()};
  const float ys[4] = {rect.y, rect.y + corner, rect.yMax() - corner, rect.yMax()};
  const float us[4] = {uv.x, uv.x + (uv.z - uv.x) * 0.25f, uv.x + (uv.z - uv.x) * 0.75f, uv.z};
  const float vs[4] = {uv.y, uv.y + (uv.w - uv.y) * 0.25f, uv.y + (uv.w - uv.y) * 0.75f, uv.w};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      ui::ScreenRect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      if (cell.empty()) continue;
      AddScreenRect(cell, {us[i], vs[j], us[i + 1], vs[j + 1]}, color, QuadMode::Coverage);
    }
}

void Renderer::AddScreenText(std::string_view text, const ui::ScreenRect& rect, const TextStyle& style,
                             const Color& color) {
  // Layout only appends, and this buffer is shared with the world text, so it must be emptied
  // first. The glyphs come back relative to the rect's top-left corner.
  glyphs_.clear();
  layouter_.Layout(atlas_, text, style, glyphs_);
  for (const GlyphQuad& g : glyphs_)
    AddScreenRect({rect.x + g.min.x, rect.y + g.min.y, g.max.x - g.min.x, g.max.y - g.min.y}, g.uv, color,
                  QuadMode::Text);
}

// Rebuilds the screen batch in the order of the UI's draw list. The joystick and then the overlay
// are added last, so they come out above the UI.
void Renderer::CollectScreen(World& world) {
  screenQuads_.quads().clear();
  ui::CollectDrawList(world, uiItems_);
  for (const ui::DrawItem& item : uiItems_) {
    if (item.kind == ui::DrawItem::Kind::Image && item.image) {
      const ui::Image& image = *item.image;
      // An image with no sprite name skips the lookup and stays a plain square, drawn as solid
      // colour.
      SpriteShape shape = SpriteShape::Square;
      if (!image.sprite.empty() && !FindSpriteShape(image.sprite, shape)) {
        if (std::find(warnedSprites_.begin(), warnedSprites_.end(), image.sprite) == warnedSprites_.end()) {
          warnedSprites_.push_back(image.sprite);
          Log::Warning("Image on '" + image.gameObject()->Path() + "': unknown sprite '" + image.sprite +
                       "' (known: " + std::string(SpriteShapeList()) + "); drawing its colour");
        }
      }
      const QuadMode mode = image.sprite.empty() || shape == SpriteShape::Square ? QuadMode::Solid : QuadMode::Coverage;
      const glm::vec4 full = atlas_.SpriteUv(shape);
      // Tested before the rounded panel, so a radially filled one is a single stretched quad and
      // not nine slices: the fill angle needs one quad to turn about.
      if (image.fillMethod == ui::FillMethod::Radial360) {
        AddScreenRect(item.rect, full, item.color, mode);
        // The quad just added. The reference holds only until the next push, which may move the
        // vector's storage.
        QuadInstance& q = screenQuads_.quads().back();
        q.params.y = image.fillAmount;
        q.params.z = glm::radians(image.RadialStartDegrees());
        q.params.w = image.fillClockwise ? 1.0f : -1.0f;  // screen angles grow clockwise (y down)
        continue;
      }
      if (shape == SpriteShape::RoundedSquare && image.fillMethod == ui::FillMethod::None) {
        // The corner is given in canvas units, so it is scaled to pixels: at 1.5 pixels a unit, 16
        // becomes 24.
        AddSlicedRect(item.rect, full, item.color, kRoundedCorner * item.unitScale.y);
        continue;
      }
      ui::ScreenRect kept = image.FilledRect(item.rect);
      if (kept.empty()) continue;
      // Cropped, not squeezed: the kept part shows the part of the sprite it covers.
      glm::vec4 uv = full;
      // Guards the divisions. For an item at x = 100 and 200 wide whose kept part spans 100 to
      // 150, u runs from 0 to 0.25, the first quarter of the sprite.
      if (!item.rect.empty()) {
        float u0 = (kept.x - item.rect.x) / item.rect.width, u1 = (kept.xMax() - item.rect.x) / item.rect.width;
        float v0 = (kept.y - item.rect.y) / item.rect.height, v1 = (kept.yMax() - item.rect.y) / item.rect.height;
        uv = {full.x + (full.z - full.x) * u0, full.y + (full.w - full.y) * v0, full.x + (full.z - full.x) * u1,
              full.y + (full.w - full.y) * v1};
      }
      AddScreenRect(kept, uv, item.color, mode);
    } else if (item.kind == ui::DrawItem::Kind::Text && item.text) {
      const ui::Text& text = *item.text;
      if (text.text.empty() || item.rect.empty()) continue;
      // The box and wrap must be set before BestFit is called, since it measures with them; the
      // line height is the one thing it finds itself.
      TextStyle style;
      style.box = item.rect.size();
      style.alignment = text.alignment;
      style.wrap = text.wrap;
      // Lines that would cross the bottom of the box are left out, which still matters with
      // bestFit when even the smallest size is too tall.
      style.clipBottom = true;
      const float unit = item.unitScale.y;
      style.lineHeight = text.bestFit ? layouter_.BestFit(atlas_, text.text, style, text.bestFitMinSize * unit,
                                                         text.bestFitMaxSize * unit)
                                      : text.fontSize * unit;
      AddScreenText(text.text, item.rect, style, item.color);
    }
  }
  AddJoystick(world);
  if (overlay_) AddOverlay(world);
}

// Adds nothing unless a stick is being dragged. Its centre and offset are used as pixels of the
// batch without any conversion.
void Renderer::AddJoystick(World& world) {
  const Joystick* stick = Joystick::Current(world);
  if (!stick || !stick->dragging()) return;
  const glm::vec2 screen = Input::ScreenSizeOf(world);
  const float radius = stick->ScaledHandleRadius(screen);
  const glm::vec2 c = stick->centre();
  const glm::vec2 h = c + stick->handleOffset();
  // These are widths across, not radii: a handle radius of 50 gives a ring 115 pixels wide and a
  // knob of 45. The knob is added second, so it lies over the ring.
  const float ring = radius * 2.3f, knob = radius * 0.9f;
  AddScreenRect({c.x - ring * 0.5f, c.y - ring * 0.5f, ring, ring}, atlas_.SpriteUv(SpriteShape::Ring),
                {1, 1, 1, 0.45f}, QuadMode::Coverage);
  AddScreenRect({h.x - knob * 0.5f, h.y - knob * 0.5f, knob, knob}, atlas_.SpriteUv(SpriteShape::Circle),
                {1, 1, 1, 0.7f}, QuadMode::Coverage);
}

// The figures are read while the screen batch is still being built, so they cannot count the
// overlay's own quads.
void Renderer::AddOverlay(World& world) {
  char line[192];
  // snprintf cuts the text at the buffer's size and still ends it with a zero.
  std::snprintf(line, sizeof line, "frame %.2f ms  sim %.3f ms  draw %.2f ms\ndraw calls %d  objects %zu\n"
                "meshes %zu  quads %zu",
                stats_.frameMs, stats_.simulationMs, stats_.drawMs, stats_.drawCalls, world.objectCount(),
                stats_.meshInstances, stats_.worldQuads + stats_.screenQuads);
  overlayText_.assign(line);
  constexpr float kLine = 16.0f, kPad = 6.0f;
  // Sized for the three lines of the format string: 3 * 16 + 2 * 6 = 60 pixels high. A fourth line
  // needs the 3 changed too.
  const ui::ScreenRect panel{8.0f, 8.0f, 340.0f, 3 * kLine + 2 * kPad};
  AddScreenRect(panel, atlas_.SpriteUv(SpriteShape::Square), {0, 0, 0, 0.6f}, QuadMode::Solid);
  TextStyle style;
  style.lineHeight = kLine;
  style.box = {panel.width - 2 * kPad, panel.height - 2 * kPad};
  AddScreenText(overlayText_, {panel.x + kPad, panel.y + kPad, style.box.x, style.box.y}, style,
                {0.85f, 1.0f, 0.85f, 1.0f});
}

}  // namespace engine::render
