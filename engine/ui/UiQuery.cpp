/*
 * Walks the object trees under the root canvases to build the draw list and to find what lies
 * under a point, and answers queries about single objects by path. Drawing and hit testing share
 * the process-wide canvas list, which is sorted before each walk and filtered by world. Drawing
 * goes through it forwards and parent before child; hit testing goes backwards and child before
 * parent, so the last thing drawn is the first thing hit. The two orders must be changed together.
 * The path queries return false with a reason in `error`, and leave their result untouched on
 * failure.
 */
#include "engine/ui/UiQuery.h"

#include <string>

#include "engine/input/Joystick.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDetail.h"
#include "engine/ui/WorldText.h"

namespace engine::ui {
namespace {

using detail::Fast;

// The list can hold handles to destroyed canvases and canvases of other worlds, hence the null and
// world tests. A nested canvas is skipped because the walk from its root already passes through
// it.
bool Visible(const Canvas* c, const World& world) {
  return c && c->world() == &world && c->isActiveAndEnabled() && c->isRootCanvas();
}

// A raycast target is where a touch stops: an Image or Text that asks to be one, or an
// enabled Button. The joystick's own object never stops a touch; it is there to be steered.
bool IsTarget(const GameObject& go) {
  if (Fast<Joystick>(go)) return false;
  if (const Image* image = Fast<Image>(go); image && image->raycastTarget && image->isActiveAndEnabled()) return true;
  if (const Text* text = Fast<Text>(go); text && text->raycastTarget && text->isActiveAndEnabled()) return true;
  const Button* button = Fast<Button>(go);
  return button && button->isActiveAndEnabled();
}

// The topmost target under `p` in `go`'s subtree: later children first (they are drawn on
// top), then the object itself. The walk starts at an active root, so activeSelf is enough.
GameObject* HitNode(Canvas& canvas, GameObject& go, const ScreenRect& inherited, glm::vec2 p) {
  // Returning here skips the whole subtree, which is what lets the walk do without
  // activeInHierarchy.
  if (!go.activeSelf()) return nullptr;
  const RectTransform* rt = Fast<RectTransform>(go);
  // Made since this frame's pass (a prefab spawned into the UI): lay out again. Rects are
  // updated in place, so the ancestors' rects this walk holds stay current.
  if (rt && rt->layoutStamp() != canvas.layoutStamp()) canvas.UpdateLayout();
  const ScreenRect& rect = rt ? rt->screenRectCached() : inherited;
  const auto& children = go.transform()->children();
  // Children are tried without first testing this object's rect, so a child that sticks out of its
  // parent can still be hit. Testing `i-- > 0` lets the unsigned index stop at 0 without wrapping.
  for (size_t i = children.size(); i-- > 0;)
    if (GameObject* hit = HitNode(canvas, *children[i]->gameObject(), rect, p)) return hit;
  return IsTarget(go) && rect.Contains(p) ? &go : nullptr;
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Appends the object before its children, and its Image before its Text, so later items cover
// earlier ones. `button` is the nearest enabled Button at or above the object. Cached rects are
// read without a stamp check, so the canvas must have been laid out just before the call.
void DrawNode(const GameObject& go, const ScreenRect& inheritedRect, glm::vec2 inheritedUnit, const Button* button,
              const Canvas* canvas, std::vector<DrawItem>& out) {
  if (!go.activeSelf()) return;
  const RectTransform* rt = Fast<RectTransform>(go);
  const ScreenRect& rect = rt ? rt->screenRectCached() : inheritedRect;
  const glm::vec2 unit = rt ? rt->unitScaleCached() : inheritedUnit;
  if (const Button* own = Fast<Button>(go); own && own->isActiveAndEnabled()) button = own;
  if (const Image* image = Fast<Image>(go); image && image->isActiveAndEnabled()) {
    Color color = image->color;
    // Only the image that is the button's graphic is tinted; other images and labels below the
    // button keep their own colour. An alpha of 0.5 under a tint alpha of 0.5 is drawn at 0.25.
    if (button && button->graphic() == image) color = Multiply(color, button->CurrentTint());
    out.push_back({DrawItem::Kind::Image, image, nullptr, rect, unit, color, canvas});
  }
  if (const Text* text = Fast<Text>(go); text && text->isActiveAndEnabled())
    out.push_back({DrawItem::Kind::Text, nullptr, text, rect, unit, text->color, canvas});
  for (const Transform* child : go.transform()->children())
    DrawNode(*child->gameObject(), rect, unit, button, canvas, out);
}

GameObject* FindOrExplain(const World& world, std::string_view path, std::string& error) {
  GameObject* go = world.FindAny(path);
  if (!go) error = "UI: no object at '" + std::string(path) + "'";
  return go;
}

}  // namespace

void UpdateLayout(World& world) {
  detail::SortCanvases();
  for (const Ref<Canvas>& ref : detail::Canvases())
    if (Canvas* c = ref.Get(); c && c->world() == &world && c->isRootCanvas()) c->UpdateLayout();
}

void CollectDrawList(World& world, std::vector<DrawItem>& out) {
  out.clear();
  detail::SortCanvases();
  for (const Ref<Canvas>& ref : detail::Canvases()) {
    Canvas* c = ref.Get();
    if (!Visible(c, world)) continue;
    c->UpdateLayout();
    const glm::vec2 screen = c->screenSize();
    // The full screen and the canvas scale factor are the starting values for objects without a
    // RectTransform. Both are read after UpdateLayout, so they match the rects just resolved.
    DrawNode(*c->gameObject(), {0.0f, 0.0f, screen.x, screen.y}, glm::vec2(c->currentScaleFactor()), nullptr, c, out);
  }
}

bool Raycast(World& world, glm::vec2 screenPoint, UiHit& out) {
  out = {};
  detail::SortCanvases();
  auto& canvases = detail::Canvases();
  for (size_t i = canvases.size(); i-- > 0;) {  // the last drawn is on top
    Canvas* c = canvases[i].Get();
    if (!Visible(c, world)) continue;
    // Reuses this frame's layout instead of forcing a pass as drawing does; HitNode runs one only
    // when it meets an element the pass did not cover.
    c->EnsureLayout();
    const glm::vec2 screen = c->screenSize();
    GameObject* hit = HitNode(*c, *c->gameObject(), {0.0f, 0.0f, screen.x, screen.y}, screenPoint);
    if (!hit) continue;
    out.canvas = c;
    out.element = hit;
    // The hit may be an image inside a button, so the search climbs from it. A disabled Button is
    // passed over in favour of one further up, while `interactable` is not looked at.
    for (Transform* t = hit->transform(); t; t = t->parent())
      if (Button* b = Fast<Button>(*t->gameObject()); b && b->isActiveAndEnabled()) {
        out.button = b;
        break;
      }
    return true;
  }
  return false;
}

// ---- headless access ------------------------------------------------------------------------

std::string WhyHidden(const GameObject& object) {
  // The highest inactive object is the one to switch on.
  const GameObject* inactive = nullptr;
  // There is no break, so the last match, the outermost, wins: with both 'HUD' and 'HUD/Panel'
  // inactive, 'HUD' is reported.
  for (const Transform* t = object.transform(); t; t = t->parent())
    if (!t->gameObject()->activeSelf()) inactive = t->gameObject();
  if (inactive) return "'" + inactive->Path() + "' is inactive";
  Canvas* root = Canvas::RootOf(object);
  if (!root) return "it is under no Canvas";
  if (!root->isActiveAndEnabled()) return "its Canvas on '" + root->gameObject()->Path() + "' is disabled";
  return {};
}

// Applies the same conditions as WhyHidden without building a message; keep the two in step.
bool IsShown(const GameObject& object) {
  if (!object.activeInHierarchy()) return false;
  Canvas* root = Canvas::RootOf(object);
  return root && root->isActiveAndEnabled();
}

bool ReadText(const World& world, std::string_view path, std::string& out, std::string& error) {
  GameObject* go = FindOrExplain(world, path, error);
  if (!go) return false;
  // Text takes precedence when an object carries both components.
  if (const Text* text = go->GetComponent<Text>()) {
    out = text->text;
    return true;
  }
  if (const WorldText* text = go->GetComponent<WorldText>()) {
    out = text->text;
    return true;
  }
  error = "UI: '" + std::string(path) + "' has no Text or WorldText";
  return false;
}

bool ReadInteractable(const World& world, std::string_view path, bool& out, std::string& error) {
  GameObject* go = FindOrExplain(world, path, error);
  if (!go) return false;
  const Button* button = go->GetComponent<Button>();
  if (!button) {
    error = "UI: '" + std::string(path) + "' has no Button";
    return false;
  }
  out = button->interactable;
  return true;
}

bool PressButton(World& world, std::string_view path, std::string& error) {
  GameObject* go = FindOrExplain(world, path, error);
  if (!go) return false;
  Button* button = go->GetComponent<Button>();
  if (!button) {
    error = "UI: '" + std::string(path) + "' has no Button";
    return false;
  }
  // Asked before Click, so a press that is refused here runs none of the button's calls.
  if (std::string why = button->WhyNotClickable(); !why.empty()) {
    error = "UI: button '" + std::string(path) + "' " + why;
    return false;
  }
  std::string reasons;
  if (button->Click(reasons)) return true;
  error = "UI: pressing '" + std::string(path) + "' failed: " + reasons;
  return false;
}

// Appends to `errors` without clearing it, and carries on after a bad button so that one run
// reports them all.
bool CheckButtonCalls(World& world, std::vector<std::string>& errors) {
  bool ok = true;
  std::vector<Button*> buttons;
  for (GameObject* root : world.roots()) {
    buttons.clear();
    root->GetComponentsInChildren(buttons, true);
    for (Button* b : buttons) {
      std::string error;
      if (b->CheckCalls(error)) continue;
      ok = false;
      size_t start = 0;
      // "a\nb" gives "a" (0 to 1) and "b" (2 to 3), then start is 4 and the loop ends. With `<=`,
      // even an empty message adds one entry, so a failed button is never left out of the list.
      while (start <= error.size()) {  // one entry per bad call
        size_t end = error.find('\n', start);
        if (end == std::string::npos) end = error.size();
        errors.push_back(error.substr(start, end - start));
        start = end + 1;
      }
    }
  }
  return ok;
}

}  // namespace engine::ui
