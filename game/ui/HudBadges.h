#pragma once
// Two small pieces of the game screen's top bar.
//
// CurrencyBar: each currency's badge (icon and label) is shown only where the game uses
// that currency: while its balance is not zero, or always when the badge says so (cash).
// The shown badges line up from the left in their listed order, `spacing` canvas units
// apart, so a hidden one leaves no gap. It follows the balances on the currency-text event
// and at start.
//
// InstructionBanner: the tutorial's instruction sits on a banner with an icon; the banner's
// parts are shown only while the instruction's label has text, so no empty banner hangs
// over the shop between steps.
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/Helper.h"

namespace engine::ui {
class Text;
}

struct CurrencyBadge {
  Helper::CurrencyTypes currency = Helper::CurrencyTypes::Cash;
  engine::Ref<engine::GameObject> badge;  // a RectTransform anchored at the bar's left
  bool alwaysShown = false;

  void Reflect(engine::Reflector& r);
};

class CurrencyBar final : public engine::Behaviour {
  ENGINE_COMPONENT(CurrencyBar)

 public:
  std::vector<CurrencyBadge> badges;
  float left = 20.0f;     // canvas units from the bar's left edge to the first badge
  float spacing = 10.0f;  // between badges

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Shows the used badges and lines them up.
  void Refresh();

 private:
  bool subscribed_ = false;
};

class InstructionBanner final : public engine::Behaviour {
  ENGINE_COMPONENT(InstructionBanner)

 public:
  engine::Ref<engine::ui::Text> label;
  std::vector<engine::Ref<engine::GameObject>> parts;

  void Reflect(engine::Reflector& r) override;
  void LateUpdate() override;
};
