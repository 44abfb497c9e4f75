/*
 * Stateless helpers: a zone's fill values and running tween stay with the calling zone and come in
 * by reference, while the sound, haptics, coins and UI objects are looked up again on each call. A
 * manager, label or filler that is not there skips its effect and reports nothing, so callers need
 * no checks of their own. StepFeedback starts the sound that StopCashInvest ends, so both must
 * keep using the same name.
 */
#include "game/zones/ZoneLinks.h"

#include <cmath>
#include <cstdio>

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/WorldText.h"
#include "game/core/InstanceManager.h"
#include "game/core/ShopContext.h"
#include "game/economy/CoinsManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationExample.h"
#include "game/ui/UIManager.h"

namespace ZoneLinks {

bool IsPlayer(engine::Collider& other) { return other.gameObject() && other.gameObject()->CompareTag("Player"); }

void SetTrigger(engine::GameObject& zone, bool enabled) {
  // Only components on this very object are visited, so colliders on child objects keep their
  // state.
  for (const auto& c : zone.components())
    if (auto* collider = dynamic_cast<engine::Collider*>(c.get())) collider->SetEnabled(enabled);
}

std::string FormatF0(float amount) {
  char text[32];
  // Halves go to the even neighbour in the default rounding mode, so 2.5 reads "2" and 3.5 reads
  // "4".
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

void SetFill(engine::World& world, const engine::Ref<engine::Transform>& background, float remaining, float total,
             float parentSizeAtY, float& currentPercentage, float& childFillerSizeAtY, engine::TweenHandle& running) {
  // With 75 left of 300 and a parent height of 2, the percentage is 0.25 and the filler goes to
  // 1.5. Both values are stored even when there is no filler to move.
  currentPercentage = total > 0.0f ? remaining / total : 0.0f;
  childFillerSizeAtY = (1.0f - currentPercentage) * parentSizeAtY;
  engine::Transform* filler = FillerOf(background);
  if (!filler) return;
  // The old tween must go first, or two would write the same scale. Only y changes below; x and z
  // keep their current values.
  world.tweens().Kill(running);
  glm::vec3 scale = filler->localScale();
  scale.y = childFillerSizeAtY;
  running = world.tweens().Scale(filler, scale, kFillSeconds);
}

void StepFeedback() {
  if (InstanceManager* registry = InstanceManager::instance.get())
    if (VibrationExample* haptics = registry->vibrationManager.Get()) haptics->VibrateLight();
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnce("CashInvest");
}

void StopCashInvest() {
  if (SoundManager* sound = SoundManager::Instance()) sound->Stop("CashInvest");
}

void PlayUnlockItem() { PlaySound("UnlockItem"); }

void PlaySound(std::string_view name) {
  if (SoundManager* sound = SoundManager::Instance()) sound->Play(name);
}

void ShakeCashCounter(engine::World& world) {
  UIManager* ui = game::ShopContext::Of(world).Interface().Get();
  engine::GameObject* label = ui ? ui->CashText.Get() : nullptr;
  engine::Transform* counter = label ? label->transform()->parent() : nullptr;
  if (!counter) return;
  // Rewound first: a punch completed ends on its rest scale, so repeated refusals never
  // leave the counter grown.
  world.tweens().Kill(counter, true);
  world.tweens().PunchScale(counter, glm::vec3(kCashShakePunch, kCashShakePunch, 0.0f), kCashShakeSeconds);
}

void PlaySpendCoins() {
  CoinsManager* coins = CoinsManager::Instance.get();
  if (!coins) return;
  engine::Transform* from = coins->target.Get();
  // Without a target the coins start from the origin.
  coins->AddCoinsTo(from ? from->localPosition() : glm::vec3(0.0f), kSpendCoins);
}

}  // namespace ZoneLinks
