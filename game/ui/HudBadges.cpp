/*
 * Drives three pieces of the HUD: a row of currency badges, a floating sum of cash just added, and
 * the parts that accompany an instruction text. The bar and the pop subscribe to global events in
 * Awake and unsubscribe in OnDestroy; their handlers update the layout or the running total, while
 * LateUpdate does the counting, rising and fading. The banner uses no event and compares its label
 * with its parts in LateUpdate.
 */
#include "game/ui/HudBadges.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"
#include "game/ui/UIManager.h"

namespace {
int Balance(Helper::CurrencyTypes currency) {
  switch (currency) {
    case Helper::CurrencyTypes::Cash:
      return GlobalData::Cash;
    case Helper::CurrencyTypes::Diamonds:
      return GlobalData::Diamond;
    case Helper::CurrencyTypes::Coins:
      return GlobalData::Coins;
  }
  // Reached only by a value outside the three cases; such a badge counts as empty and stays hidden
  // unless alwaysShown is set.
  return 0;
}
}  // namespace

void CurrencyBadge::Reflect(engine::Reflector& r) {
  r.Field("currency", currency);
  r.Field("badge", badge);
  r.Field("alwaysShown", alwaysShown);
  r.Field("countingLabel", countingLabel);
}

void CurrencyBar::Reflect(engine::Reflector& r) {
  r.Field("badges", badges);
  r.Field("left", left);
  r.Field("spacing", spacing);
  r.Field("countSeconds", countSeconds);
}

void CurrencyBar::Awake() {
  GlobalEvents::Of(*world()).OnUpdateCurrencyText += GlobalEvents::Handler::Of<&CurrencyBar::Refresh>(this);
  subscribed_ = true;
}

void CurrencyBar::Start() {
  // These four arrays run parallel to badges and are sized only here; LateUpdate checks the index
  // against shown_ as well.
  shown_.assign(badges.size(), 0.0);
  from_.assign(badges.size(), 0.0);
  elapsed_.assign(badges.size(), 0.0);
  target_.assign(badges.size(), 0);
  // Figure, start and goal all begin at the balance, so nothing counts up from zero at the start.
  for (size_t i = 0; i < badges.size(); ++i) shown_[i] = from_[i] = target_[i] = Balance(badges[i].currency);
  Refresh();
}

void CurrencyBar::LateUpdate() {
  const float dt = world()->time().deltaTime;
  for (size_t i = 0; i < badges.size() && i < shown_.size(); ++i) {
    engine::ui::Text* text = badges[i].countingLabel.Get();
    if (!text) continue;
    const int balance = Balance(badges[i].currency);
    if (balance != target_[i]) {
      // A new goal: count on from where the figure stands.
      from_[i] = shown_[i];
      target_[i] = balance;
      elapsed_[i] = 0.0;
    }
    // The exact comparison works because the last step below assigns the goal itself, not a
    // computed value near it.
    if (shown_[i] == static_cast<double>(target_[i])) continue;
    elapsed_[i] += dt;
    // A countSeconds of 0 or less finishes in one frame and avoids the division.
    const double t = countSeconds > 0.0f ? std::min(elapsed_[i] / countSeconds, 1.0) : 1.0;
    const double eased = 1.0 - (1.0 - t) * (1.0 - t);  // fast, then settling
    // Going from 100 to 200, half the time gives 0.75 eased and shows 175.
    shown_[i] = t >= 1.0 ? target_[i] : from_[i] + (target_[i] - from_[i]) * eased;
    text->text = UIManager::FormatCurrency(static_cast<int>(std::lround(shown_[i])));
  }
}

void CurrencyBar::OnDestroy() {
  if (subscribed_)
    GlobalEvents::Of(*world()).OnUpdateCurrencyText -= GlobalEvents::Handler::Of<&CurrencyBar::Refresh>(this);
  subscribed_ = false;
}

void CurrencyBar::Refresh() {
  float x = left;
  for (const CurrencyBadge& b : badges) {
    engine::GameObject* badge = b.badge.Get();
    if (!badge) continue;
    const bool shown = b.alwaysShown || Balance(b.currency) != 0;
    badge->SetActive(shown);
    if (!shown) continue;
    if (auto* rect = badge->GetComponent<engine::ui::RectTransform>()) {
      // Packs the shown badges from the left; hidden ones take no room. With left 10, spacing 5
      // and a first width of 100, the badges start at 10 and 115.
      rect->anchoredPosition.x = x;
      x += rect->sizeDelta.x + spacing;
    }
  }
}

void CashPop::Reflect(engine::Reflector& r) {
  r.Field("label", label);
  r.Field("rise", rise);
  r.Field("holdSeconds", holdSeconds);
  r.Field("fadeSeconds", fadeSeconds);
}

void CashPop::Awake() {
  GlobalEvents::Of(*world()).OnCurrencyAddition += GlobalEvents::CurrencyHandler::Of<&CashPop::OnAddition>(this);
  subscribed_ = true;
  if (engine::ui::WorldText* text = label.Get()) {
    // Place and opacity are remembered before any pop changes them; without a label here,
    // restKnown_ stays false and additions are ignored.
    rest_ = text->transform()->localPosition();
    alpha_ = text->color.a;
    restKnown_ = true;
    text->gameObject()->SetActive(false);
  }
}

void CashPop::OnDestroy() {
  if (subscribed_)
    GlobalEvents::Of(*world()).OnCurrencyAddition -= GlobalEvents::CurrencyHandler::Of<&CashPop::OnAddition>(this);
  subscribed_ = false;
}

void CashPop::OnAddition(Helper::CurrencyTypes type, int amount) {
  engine::ui::WorldText* text = label.Get();
  if (type != Helper::CurrencyTypes::Cash || amount <= 0 || !text || !restKnown_) return;
  // The label's active state tells whether a pop is running. Additions during one are summed, so
  // 50 and then 30 read "+80", and the text goes on rising from where it is.
  if (!text->gameObject()->activeSelf()) {
    total_ = 0;
    risen_ = 0.0f;
    text->gameObject()->SetActive(true);
  }
  total_ += amount;
  // Restarts the hold time; together with the opacity restored below, this cancels a fade already
  // under way.
  sinceLast_ = 0.0f;
  text->text = "+" + std::to_string(total_);
  text->color.a = alpha_;
}

void CashPop::LateUpdate() {
  engine::ui::WorldText* text = label.Get();
  if (!text || !restKnown_ || !text->gameObject()->activeSelf()) return;
  const float dt = world()->time().deltaTime;
  sinceLast_ += dt;
  risen_ += rise * dt;
  text->transform()->SetLocalPosition(rest_ + glm::vec3(0.0f, risen_, 0.0f));
  const float fading = sinceLast_ - holdSeconds;
  if (fading <= 0.0f) return;
  // Tested before the division below, so a fadeSeconds of 0 ends the pop here. With a hold of 1
  // and a fade of 0.5, 1.25 seconds after the last addition leaves half the opacity.
  if (fading >= fadeSeconds) {
    text->gameObject()->SetActive(false);
    text->transform()->SetLocalPosition(rest_);
    text->color.a = alpha_;
    return;
  }
  text->color.a = alpha_ * (1.0f - fading / fadeSeconds);
}

void InstructionBanner::Reflect(engine::Reflector& r) {
  r.Field("label", label);
  r.Field("parts", parts);
}

void InstructionBanner::LateUpdate() {
  const engine::ui::Text* text = label.Get();
  // The label must not sit beneath one of the parts: hiding that part would make the label
  // inactive too, and this would stay false until something else showed the part.
  const bool shown = text && text->gameObject()->activeInHierarchy() && !text->text.empty();
  for (const engine::Ref<engine::GameObject>& part : parts)
    if (engine::GameObject* p = part.Get(); p && p->activeSelf() != shown) p->SetActive(shown);
}
