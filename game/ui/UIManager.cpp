#include "game/ui/UIManager.h"

#include <cstdio>

#include "engine/ui/Text.h"
#include "game/core/FirstRunSeeds.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"

void UIManager::Reflect(engine::Reflector& r) {
  r.Field("DiamondText", DiamondText);
  r.Field("CashText", CashText);
  r.Field("CoinsText", CoinsText);
}

void UIManager::Awake() {
  Instance = this;
  FirstRunSeeds::FirstPlay();
  GlobalEvents::OnUpdateCurrencyText += GlobalEvents::Handler::Of<&UIManager::LoadCurrencyTexts>(this);
}

void UIManager::OnDestroy() {
  GlobalEvents::OnUpdateCurrencyText -= GlobalEvents::Handler::Of<&UIManager::LoadCurrencyTexts>(this);
}

std::string UIManager::FormatCurrency(int amount) {
  char text[48];
  if (amount >= 1000)
    std::snprintf(text, sizeof text, "$%.2fK", static_cast<double>(static_cast<float>(amount) / 1000.0f));
  else
    std::snprintf(text, sizeof text, "$%d", amount);
  return text;
}

void UIManager::LoadCurrencyTexts() {
  auto write = [](const engine::Ref<engine::GameObject>& label, int amount) {
    if (engine::GameObject* go = label.Get())
      if (auto* text = go->GetComponent<engine::ui::Text>()) text->text = FormatCurrency(amount);
  };
  write(DiamondText, GlobalData::Diamond);
  write(CashText, GlobalData::Cash);
  write(CoinsText, GlobalData::Coins);
}
