#pragma once
// Two small pieces of the game screen's top bar.
//
// CurrencyBar: each currency's badge (icon and label) is shown only where the game uses
// that currency: while its balance is not zero, or always when the badge says so (cash).
// The shown badges line up from the left in their listed order, `spacing` canvas units
// apart, so a hidden one leaves no gap. It follows the balances on the currency-text event
// and at start.
//
// The cash badge's label counts: after a change it runs from the amount shown to the new
// balance over about `countSeconds` (UIManager writes the balance at once; the bar writes
// the running figure after it each frame until the two meet).
//
// CashPop: money coming in floats up from the player as "+150", the notes of one collection
// added up while they keep coming, and fades once they stop.
//
// InstructionBanner: the tutorial's instruction sits on a banner with an icon; the banner's
// parts are shown only while the instruction's label has text, so no empty banner hangs
// over the shop between steps.
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/Helper.h"

namespace engine::ui {
class Text;
class WorldText;
}  // namespace engine::ui

struct CurrencyBadge {
  Helper::CurrencyTypes currency = Helper::CurrencyTypes::Cash;
  engine::Ref<engine::GameObject> badge;  // a RectTransform anchored at the bar's left
  bool alwaysShown = false;
  engine::Ref<engine::ui::Text> countingLabel;  // null: the label is left to UIManager

  void Reflect(engine::Reflector& r);
};

class CurrencyBar final : public engine::Behaviour {
  ENGINE_COMPONENT(CurrencyBar)

 public:
  std::vector<CurrencyBadge> badges;
  float left = 20.0f;     // canvas units from the bar's left edge to the first badge
  float spacing = 10.0f;  // between badges
  float countSeconds = 0.6f;

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // Shows the used badges and lines them up.
  void Refresh();
  // The figure a counting label shows now.
  double shownAmount(size_t badge) const { return badge < shown_.size() ? shown_[badge] : 0.0; }

 private:
  bool subscribed_ = false;
  std::vector<double> shown_, from_, elapsed_;
  std::vector<int> target_;
};

class CashPop final : public engine::Behaviour {
  ENGINE_COMPONENT(CashPop)

 public:
  engine::Ref<engine::ui::WorldText> label;  // a child of the player, over its head
  float rise = 0.8f;                         // world units a second
  float holdSeconds = 0.6f;                  // after the last note, before it fades
  float fadeSeconds = 0.5f;

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

  int total() const { return total_; }

 private:
  void OnAddition(Helper::CurrencyTypes type, int amount);

  bool subscribed_ = false;
  int total_ = 0;
  float sinceLast_ = 0.0f, risen_ = 0.0f;
  glm::vec3 rest_{0.0f};
  float alpha_ = 1.0f;
  bool restKnown_ = false;
};

class InstructionBanner final : public engine::Behaviour {
  ENGINE_COMPONENT(InstructionBanner)

 public:
  engine::Ref<engine::ui::Text> label;
  std::vector<engine::Ref<engine::GameObject>> parts;

  void Reflect(engine::Reflector& r) override;
  void LateUpdate() override;
};
