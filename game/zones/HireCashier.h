#pragma once
// A purchase zone that hires the cashier of a shop's sale counter or of the drive-thru
// counter. Cash is paid in every 0.01 s while the player stands in it (first 0.1 s after
// entering), DeductCurrencyAmount a step but never more than the balance holds; when the
// whole CashierPrice is in, the cashier is hired ("Area" + name = 1, the cashier key of the
// counter = 1) and, 5 s later, the counter's upgrade zone is shown. The remaining price is
// saved on every pause notification and on quit, like the other zones.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/Helper.h"
#include "game/zones/PurchaseZone.h"

namespace engine::ui {
class WorldText;
}

class BillCounter;

class HireCashier final : public PurchaseZone {
  ENGINE_COMPONENT(HireCashier)

 public:
  HireCashier() : PurchaseZone(kRules) {}

  enum class CashierType { CustomerCounter = 0, DriveThruCounter = 1 };

  static constexpr float kFirstStepSeconds = 0.1f;
  static constexpr float kPayInInterval = 0.01f;  // at most one step a frame all the same
  static constexpr float kShowUpgradeNodeSeconds = 5.0f;

  // ---- content ------------------------------------------------------------------------------
  CashierType Type = CashierType::CustomerCounter;
  Helper::Shop shopname = Helper::Shop::Shop1;
  int CashierPrice = 0;          // the price in the scene; on start, the stored remaining amount
  int DeductCurrencyAmount = 5;  // the step
  engine::Ref<engine::ui::WorldText> PriceText;
  engine::Ref<engine::GameObject> AreaObject;       // the zone marker
  engine::Ref<BillCounter> billcounter;             // whose cashier is hired (customer counter)
  engine::Ref<engine::GameObject> UpgradeNodeArea;  // optional; shown 5 s after the hire

  // ---- state (CashReduct and isCoinsEffectWorking: PurchaseZone) -----------------------------
  bool IsUnLocked = false;

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Hired: trigger off, marker hidden, the upgrade zone 5 s later. Otherwise the price is
  // seeded (first visit), loaded and shown.
  void CheckAreaStatus();
  void ReductCrrency() { PayInStep(); }
  void ShowUpgradeNodeArea();
  void SaveRemaining();

  static constexpr const char* kStepName = "ReductCrrency";

 private:
  static constexpr PayInRules kRules{.stepName = kStepName,
                                     .firstStepSeconds = kFirstStepSeconds,
                                     .interval = kPayInInterval,
                                     .refuseWhileSteering = false,
                                     .refusalShown = true,
                                     .leavingStopsSound = true};

  bool OnSale() const override { return !IsUnLocked; }
  // Never more than the balance holds: the balance does not go below 0.
  int StepAmount(int cash) override { return cash < DeductCurrencyAmount ? cash : DeductCurrencyAmount; }
  int PriceOnSale() const override { return CashierPrice; }
  const std::string& RemainingKey() const override { return gameObject()->name(); }
  void ShowRemaining(int remaining) override;
  void PaidInFull() override { Complete(); }

  void Complete();
  std::string Where() const;
};

template <>
struct engine::EnumNames<HireCashier::CashierType> {
  static constexpr EnumEntry kEntries[] = {{"CustomerCounter", 0}, {"DriveThruCounter", 1}};
};
