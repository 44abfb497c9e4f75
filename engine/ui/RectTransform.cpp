#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

void RectTransform::Reflect(Reflector& r) {
  r.Field("anchorMin", anchorMin);
  r.Field("anchorMax", anchorMax);
  r.Field("pivot", pivot);
  r.Field("anchoredPosition", anchoredPosition);
  r.Field("sizeDelta", sizeDelta);
}

// The layout cache belongs to the original's place in its tree; a copy is laid out afresh.
RectTransform::RectTransform(const RectTransform& other)
    : Component(other),
      anchorMin(other.anchorMin),
      anchorMax(other.anchorMax),
      pivot(other.pivot),
      anchoredPosition(other.anchoredPosition),
      sizeDelta(other.sizeDelta) {}

Canvas* RectTransform::canvas() const {
  GameObject* go = gameObject();
  if (!go) return nullptr;
  Canvas* root = Canvas::RootOf(*go);
  if (!root) return nullptr;
  root->EnsureLayout();
  // An element added since this frame's pass has not been laid out yet.
  if (stamp_ != root->stamp_ || canvas_.Get() != root) root->UpdateLayout();
  return stamp_ == root->stamp_ ? root : nullptr;
}

ScreenRect RectTransform::screenRect() const { return canvas() ? rect_ : ScreenRect{}; }

glm::vec2 RectTransform::pivotScreenPosition() const {
  if (!canvas()) return glm::vec2(0.0f);
  return {rect_.x + rect_.width * pivot.x, rect_.y + rect_.height * (1.0f - pivot.y)};
}

glm::vec2 RectTransform::unitScale() const { return canvas() ? unitScale_ : glm::vec2(0.0f); }

glm::vec2 RectTransform::ScreenDeltaToLocal(glm::vec2 screenDelta) const {
  if (!canvas()) return glm::vec2(0.0f);
  glm::vec2 u = parentUnitScale_;
  return {u.x != 0.0f ? screenDelta.x / u.x : 0.0f, u.y != 0.0f ? -screenDelta.y / u.y : 0.0f};
}

}  // namespace engine::ui
