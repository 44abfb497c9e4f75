#include "game/progression/PlayerUpgradeCabin.h"

#include "engine/core/Log.h"
#include "engine/input/Joystick.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/core/InstanceManager.h"
#include "game/core/ShopContext.h"
#include "game/progression/PlayerUpgradeManager.h"
#include "game/ui/UIManager.h"

void PlayerUpgradeCabin::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject() || !other.gameObject()->CompareTag("Player")) return;
  InstanceManager* registry = InstanceManager::instance.get();
  if (PlayerUpgradeManager* upgrades = registry ? registry->playerUpgradeManager.Get() : nullptr)
    upgrades->CheckCashAvaialable();
  else
    engine::Log::Error("PlayerUpgradeCabin on " + gameObject()->Path() +
                       ": the registry names no PlayerUpgradeManager; the rows keep their last buttons");
  // Zeroed before its panel goes: a hidden stick is no longer the scene's current one.
  if (engine::Joystick* stick = engine::Joystick::Current(*world())) stick->ResetInput();
  UIManager* ui = game::ShopContext::Of(*world()).Interface().Get();
  if (!ui) return;
  if (engine::GameObject* joystick = ui->JoystickPanel.Get()) joystick->SetActive(false);
  // The panel is shared with the HR office, which opens it on its Staff tab.
  ui->PlayerButton();
  if (engine::GameObject* panel = ui->PlayerUpdatePanel.Get()) panel->SetActive(true);
}
