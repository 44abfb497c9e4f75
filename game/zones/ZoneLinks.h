#pragma once
// What the purchase zones share: the pay-in feedback (sounds, haptics, the spend coins, the
// cash counter's attention shake), the fill bar, the trigger switch, the price label, and the
// analytics reports.
//
// The analytics services are not part of this game yet. Their calls go through the
// function pointers of ZoneAnalytics, empty by default: an empty one is the absent service,
// and the zone skips the report (and, for the event service, the suffix it would build).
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

namespace ZoneAnalytics {
// The event service.
inline void (*Unlock_Items)(std::string_view value) = nullptr;
inline void (*UnlockTable)(int number) = nullptr;
inline void (*Hire_Cashier)(std::string_view value) = nullptr;
inline void (*Upgrade_Items)(std::string_view value) = nullptr;
// The progression service's completion event (level, sub-level).
inline void (*Complete)(std::string_view level, std::string_view subLevel) = nullptr;
inline bool EventServiceExists() { return Unlock_Items != nullptr; }
inline void Clear() {
  Unlock_Items = nullptr;
  UnlockTable = nullptr;
  Hire_Cashier = nullptr;
  Upgrade_Items = nullptr;
  Complete = nullptr;
}
}  // namespace ZoneAnalytics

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
