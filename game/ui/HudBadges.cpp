#include "game/ui/HudBadges.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"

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
  return 0;
}
}  // namespace

void CurrencyBadge::Reflect(engine::Reflector& r) {
  r.Field("currency", currency);
  r.Field("badge", badge);
  r.Field("alwaysShown", alwaysShown);
}

void CurrencyBar::Reflect(engine::Reflector& r) {
  r.Field("badges", badges);
  r.Field("left", left);
  r.Field("spacing", spacing);
}

void CurrencyBar::Awake() {
  GlobalEvents::Of(*world()).OnUpdateCurrencyText += GlobalEvents::Handler::Of<&CurrencyBar::Refresh>(this);
  subscribed_ = true;
}

void CurrencyBar::Start() { Refresh(); }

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
      rect->anchoredPosition.x = x;
      x += rect->sizeDelta.x + spacing;
    }
  }
}

void InstructionBanner::Reflect(engine::Reflector& r) {
  r.Field("label", label);
  r.Field("parts", parts);
}

void InstructionBanner::LateUpdate() {
  const engine::ui::Text* text = label.Get();
  const bool shown = text && text->gameObject()->activeInHierarchy() && !text->text.empty();
  for (const engine::Ref<engine::GameObject>& part : parts)
    if (engine::GameObject* p = part.Get(); p && p->activeSelf() != shown) p->SetActive(shown);
}
