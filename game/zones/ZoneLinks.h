#pragma once
// What the purchase zones share: the pay-in feedback (sounds, haptics, the spend coins, the
// cash counter's attention shake), the fill bar, the trigger switch and the price label. The
// zones report to analytics themselves, through the wrappers' instances (game/services).
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"

namespace engine {
class Collider;
class GameObject;
class Transform;
namespace ui {
class WorldText;
}
}  // namespace engine

namespace ZoneLinks {

constexpr float kFillSeconds = 0.1f;      // the bar's move to a new remaining amount
constexpr int kSpendCoins = 10;           // coins of the spend effect, once per visit
constexpr float kCashShakePunch = 0.25f;  // the cash counter's swing on a refused step (scale units)
constexpr float kCashShakeSeconds = 0.4f;

// Bodies tagged "Player" are the only ones a zone pays in for.
bool IsPlayer(engine::Collider& other);
// Every collider on the zone's own object, on or off (bought zones turn it off).
void SetTrigger(engine::GameObject& zone, bool enabled);
// "F0": the amount with no decimals, rounded.
std::string FormatF0(float amount);
void ShowPrice(const engine::Ref<engine::ui::WorldText>& label, float amount);

// The fill: currentPercentage = remaining / total; the first child of `background` tweens its
// local y scale to (1 - currentPercentage) * parentSizeAtY over kFillSeconds. `running` is the
// zone's tween, replaced on each call. A total of 0 reads as fully paid.
void SetFill(engine::World& world, const engine::Ref<engine::Transform>& background, float remaining, float total,
             float parentSizeAtY, float& currentPercentage, float& childFillerSizeAtY, engine::TweenHandle& running);
// The filler (first child of the background), or nullptr.
engine::Transform* FillerOf(const engine::Ref<engine::Transform>& background);

// Feedback of one paid step: a light haptic pulse and "CashInvest" once.
void StepFeedback();
void StopCashInvest();
void PlayUnlockItem();
void PlaySound(std::string_view name);
// A refused step: the cash counter's attention animation from its start, a scale punch of
// the parent of the world's UIManager.CashText.
void ShakeCashCounter(engine::World& world);
// The spend coin effect: 10 coins from the local position of CoinsManager.target.
void PlaySpendCoins();

}  // namespace ZoneLinks
