#include "engine/ui/WorldText.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine::ui {
namespace {

// Enabled world texts of every world, in enable order; the renderer filters by world.
std::vector<Ref<WorldText>>& EnabledTexts() {
  static std::vector<Ref<WorldText>> texts;
  return texts;
}

}  // namespace

void WorldText::Reflect(Reflector& r) {
  r.Field("text", text);
  r.Field("characterSize", characterSize);
  r.Field("color", color);
  r.Field("alignment", alignment);
  r.Field("billboard", billboard);
}

WorldText::WorldText(const WorldText& other)
    : Behaviour(other),
      text(other.text),
      characterSize(other.characterSize),
      color(other.color),
      alignment(other.alignment),
      billboard(other.billboard) {}

void WorldText::Awake() {
  if (!(characterSize > 0.0f)) {
    Log::Error("WorldText on '" + gameObject()->Path() + "': characterSize " + std::to_string(characterSize) +
               " must be above 0; using 0.5");
    characterSize = 0.5f;
  }
}

void WorldText::OnEnable() {
  auto& list = EnabledTexts();
  Ref<WorldText> self(this);
  std::erase(list, self);
  list.push_back(self);
}

void WorldText::OnDisable() { std::erase(EnabledTexts(), Ref<WorldText>(this)); }

void WorldText::Collect(const World& world, std::vector<WorldText*>& out) {
  auto& list = EnabledTexts();
  std::erase_if(list, [](const Ref<WorldText>& t) { return !t; });
  for (const Ref<WorldText>& ref : list) {
    WorldText* t = ref.Get();
    if (t->world() == &world && t->isActiveAndEnabled()) out.push_back(t);
  }
}

bool WorldText::ScreenPlacement(const Camera& camera, glm::vec2& screenPoint, float& pixelLineHeight) const {
  const Transform* t = transform();
  const Transform* eye = camera.transform();
  if (!t || !eye) return false;
  const glm::vec3 anchor = t->position();
  const glm::vec3 p = camera.WorldToScreenPoint(anchor);
  if (!(p.z > 0.0f)) return false;
  // A line's height measured on screen: the anchor and a point one line above it along the
  // camera's up, at the same depth (so a perspective camera shrinks far labels).
  const glm::vec3 top = camera.WorldToScreenPoint(anchor + eye->up() * characterSize);
  pixelLineHeight = glm::length(glm::vec2(top.x - p.x, top.y - p.y));
  screenPoint = {p.x, camera.screenSize().y - p.y};
  return true;
}

}  // namespace engine::ui
