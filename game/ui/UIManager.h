#pragma once
// The game screen's interface. This first part formats the three currency labels: the
// ledger raises the currency-text event at start and after every change, and the labels are
// rewritten from the stored balances. Panels, tabs, the progress bar and the button handlers
// join it with the rest of the interface.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/InstanceSlot.h"

class UIManager : public engine::Behaviour {
  ENGINE_COMPONENT(UIManager)

 public:
  static inline engine::InstanceSlot<UIManager> Instance;

  // Objects carrying an engine::ui::Text.
  engine::Ref<engine::GameObject> DiamondText;
  engine::Ref<engine::GameObject> CashText;
  engine::Ref<engine::GameObject> CoinsText;

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnDestroy() override;

  void LoadCurrencyTexts();

  // "$" + amount below 1000 (negative too), else "$" + thousands with two decimals + "K":
  // 999 -> "$999", 1500 -> "$1.50K", 123456 -> "$123.46K".
  static std::string FormatCurrency(int amount);
};
