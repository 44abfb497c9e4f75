#include "game/zones/ZoneLinks.h"

#include <cmath>
#include <cstdio>

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/WorldText.h"

namespace ZoneLinks {

bool IsPlayer(engine::Collider& other) { return other.gameObject() && other.gameObject()->CompareTag("Player"); }

void SetTrigger(engine::GameObject& zone, bool enabled) {
  for (const auto& c : zone.components())
    if (auto* collider = dynamic_cast<engine::Collider*>(c.get())) collider->SetEnabled(enabled);
}

std::string FormatF0(float amount) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", static_cast<double>(amount));
  return text;
}

void ShowPrice(const engine::Ref<engine::ui::WorldText>& label, float amount) {
  if (engine::ui::WorldText* text = label.Get()) text->text = FormatF0(amount);
}

engine::Transform* FillerOf(const engine::Ref<engine::Transform>& background) {
  engine::Transform* bg = background.Get();
  if (!bg || bg->children().empty()) return nullptr;
  return bg->children().front();
}

void SetFill(engine::World&, const engine::Ref<engine::Transform>&, float, float, float, float&, float&,
             engine::TweenHandle&) {}

void StepFeedback() {}
void StopCashInvest() {}
void PlayUnlockItem() {}
void PlaySound(std::string_view) {}
void ShakeCashCounter() {}
void PlaySpendCoins() {}
void MakeGameFlow() {}
void StopGameFlow() {}
void UpgradeProgressBar(int) {}

}  // namespace ZoneLinks
