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

namespace engine {
class Collider;
namespace ui {
class WorldText;
}
}  // namespace engine

class BillCounter;

class HireCashier final : public engine::Behaviour {
  ENGINE_COMPONENT(HireCashier)

 public:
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

  // ---- state --------------------------------------------------------------------------------
  int CashReduct = 0;
  bool isCoinsEffectWorking = false;
  bool IsUnLocked = false;

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Hired: trigger off, marker hidden, the upgrade zone 5 s later. Otherwise the price is
  // seeded (first visit), loaded and shown.
  void CheckAreaStatus();
  void ReductCrrency();
  void ShowUpgradeNodeArea();
  void SaveRemaining();

  static constexpr const char* kStepName = "ReductCrrency";

 private:
  void Complete();
  std::string Where() const;
};

template <>
struct engine::EnumNames<HireCashier::CashierType> {
  static constexpr EnumEntry kEntries[] = {{"CustomerCounter", 0}, {"DriveThruCounter", 1}};
};
