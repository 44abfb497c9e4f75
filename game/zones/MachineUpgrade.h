#pragma once
// A purchase zone that raises a production machine's level, and with it its output capacity.
// The levels are the machine's table (MachineData: MachineUpgrades[level].Price is what the
// zone asks, .UpgradeValue the capacity in force). The level lives under
// "currentMachineUpgradeLevel" + machine name, the remaining price of the level under
// "AreaPrice" + machine name + level, saved on every pause notification and on quit. Cash is
// paid in 1 a step every 0.01 s; after the last level the zone hides itself for good.
#include <string>

#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"

namespace engine {
class Collider;
namespace ui {
class WorldText;
}
}  // namespace engine

class Machine;

class MachineUpgrade final : public engine::Behaviour {
  ENGINE_COMPONENT(MachineUpgrade)

 public:
  static constexpr float kFirstStepSeconds = 0.1f;
  static constexpr float kPayInInterval = 0.01f;  // at most one step a frame all the same
  static constexpr float kEffectSeconds = 2.0f;

  // ---- content ------------------------------------------------------------------------------
  engine::Ref<Machine> machine;
  engine::Ref<engine::ui::WorldText> PriceText;
  engine::Ref<engine::Transform> BackgroundForFiller;

  // ---- state --------------------------------------------------------------------------------
  int Price = 0;  // the stored remaining amount of the current level
  int CashReduct = 0;
  float AfterCashDeduction = 0.0f;
  float totalPrice = 0.0f;
  float parentSizeAtY = 0.0f;
  float childFillerSizeAtY = 0.0f;
  float currentPercentage = 0.0f;
  bool isCoinsEffectWorking = false;
  bool isFullUpgraded = false;

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Reads the machine's level into its table (capacity in force), then hides the zone at the
  // last level or seeds, loads and shows the level's price.
  void CheckUpgradeStatus();
  void ReductCash();
  void SaveRemaining();
  // The machine's name followed by its level: the price key's suffix.
  std::string PriceKey() const;

  static constexpr const char* kStepName = "ReductCash";

 private:
  void Complete();
  std::string Where() const;

  engine::TweenHandle fill_;
  std::string priceKey_;   // PriceKey() of the level on sale
  bool unpriced_ = false;  // the table has no price for the current level: nothing is sold
  int level_ = 0;          // the machine's level as last read
};
