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
#include "game/zones/PurchaseZone.h"

namespace engine::ui {
class WorldText;
}

class Machine;

class MachineUpgrade final : public PurchaseZone {
  ENGINE_COMPONENT(MachineUpgrade)

 public:
  MachineUpgrade() : PurchaseZone(kRules) {}

  static constexpr float kFirstStepSeconds = 0.1f;
  static constexpr float kPayInInterval = 0.01f;  // at most one step a frame all the same
  static constexpr float kEffectSeconds = 2.0f;

  // ---- content ------------------------------------------------------------------------------
  engine::Ref<Machine> machine;
  engine::Ref<engine::ui::WorldText> PriceText;
  engine::Ref<engine::Transform> BackgroundForFiller;

  // ---- state (CashReduct and isCoinsEffectWorking: PurchaseZone) -----------------------------
  int Price = 0;  // the stored remaining amount of the current level
  float AfterCashDeduction = 0.0f;
  float totalPrice = 0.0f;
  float parentSizeAtY = 0.0f;
  float childFillerSizeAtY = 0.0f;
  float currentPercentage = 0.0f;
  bool isFullUpgraded = false;

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Reads the machine's level into its table (capacity in force), then hides the zone at the
  // last level or seeds, loads and shows the level's price.
  void CheckUpgradeStatus();
  void ReductCash() { PayInStep(); }
  void SaveRemaining();
  // The machine's name followed by its level: the price key's suffix.
  std::string PriceKey() const;

  static constexpr const char* kStepName = "ReductCash";

 private:
  static constexpr PayInRules kRules{.stepName = kStepName,
                                     .firstStepSeconds = kFirstStepSeconds,
                                     .interval = kPayInInterval,
                                     .refuseWhileSteering = false,
                                     .refusalShown = false,
                                     .leavingStopsSound = false};

  bool OnSale() const override { return !isFullUpgraded && !unpriced_; }
  int PriceOnSale() const override { return Price; }
  const std::string& RemainingKey() const override { return priceKey_; }
  void ShowRemaining(int remaining) override;
  void PaidInFull() override { Complete(); }

  void Complete();
  std::string Where() const;

  engine::TweenHandle fill_;
  std::string priceKey_;   // PriceKey() of the level on sale
  bool unpriced_ = false;  // the table has no price for the current level: nothing is sold
  int level_ = 0;          // the machine's level as last read
};
