#pragma once
// The UI seen from outside: the renderer's draw list, hit tests, and headless access by
// object path for tests, scripts and bots.
//
// Paths are World::FindAny paths from a scene root ("HUD/CashText"), hidden objects
// included, so a hidden element is reported as hidden rather than missing.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/UiTypes.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace engine::ui {

class Button;
class Canvas;
class Image;
class Text;

// ---- drawing ------------------------------------------------------------------------------
struct DrawItem {
  enum class Kind : uint8_t { Image, Text };
  Kind kind = Kind::Image;
  const Image* image = nullptr;  // Kind::Image: fill method, amount, origin, sprite
  const Text* text = nullptr;    // Kind::Text: string, alignment, wrap, best fit
  ScreenRect rect;               // the element's rect (pixels, top-left origin, y down)
  glm::vec2 unitScale{1.0f};     // pixels per canvas unit in the element (font sizes)
  Color color;                   // final colour: the component's, times a button tint
  const Canvas* canvas = nullptr;
};

// Lays out every visible root canvas of the world (Canvas::UpdateLayout) and lists what to
// draw, back to front (Canvas.h: draw order). Replaces `out`'s contents, keeping its
// capacity, so a renderer that keeps its vector allocates nothing per frame.
void CollectDrawList(World& world, std::vector<DrawItem>& out);

// Lays out every root canvas of the world now.
void UpdateLayout(World& world);

// ---- hits -----------------------------------------------------------------------------------
struct UiHit {
  Canvas* canvas = nullptr;       // the root canvas hit
  GameObject* element = nullptr;  // the topmost visible raycast target at the point
  Button* button = nullptr;       // its nearest enabled Button (itself or an ancestor), if any
};
// The topmost visible raycast target at `screenPoint` (pixels, y down) over every root
// canvas of the world, with the layout as it was last resolved this frame. False: nothing.
bool Raycast(World& world, glm::vec2 screenPoint, UiHit& out);

// ---- headless access ------------------------------------------------------------------------
// True when the object is active in the hierarchy under an enabled, active root canvas.
bool IsShown(const GameObject& object);
// Why the object is not shown ("" when it is): the inactive object, or the missing or
// disabled canvas.
std::string WhyHidden(const GameObject& object);

// The text of the Text (or WorldText) at `path`. False with a reason naming the path when
// there is no such object or it has neither component.
bool ReadText(const World& world, std::string_view path, std::string& out, std::string& error);
// The `interactable` field of the Button at `path` (hidden or not).
bool ReadInteractable(const World& world, std::string_view path, bool& out, std::string& error);
// Clicks the button at `path` as a tap on it would: fails, with a reason naming the path,
// when there is no object or no Button there, or it is hidden, disabled or not
// interactable, or a call of its onClick fails. Covering elements are not checked.
bool PressButton(World& world, std::string_view path, std::string& error);

// Resolves the onClick calls of every Button in the world, hidden ones included; false
// with one line per bad call (loaders call it after a scene loads to fail bad content).
bool CheckButtonCalls(World& world, std::vector<std::string>& errors);

}  // namespace engine::ui
