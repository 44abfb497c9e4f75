#include "game/core/GlobalEvents.h"

void GlobalEvents::ClearAll() {
  OnUpdatePlayerCapacity.Clear();
  OnUpdatePlayerCapacityRewarded.Clear();
  UpgradePlayerSpeed.Clear();
  UpgradePlayerSpeedRewarded.Clear();
  OnUpdateCurrencyText.Clear();
  OnCurrencyReduction.Clear();
  OnCurrencyAddition.Clear();
  OnUpdatePackageTable.Clear();
  OnEmployeeHire.Clear();
  OnEmployeeHireReward.Clear();
  OnUpdateEmployeeSpeed.Clear();
  OnUpdateEmployeeSpeedReward.Clear();
  OnUpdateEmployeeCapacity.Clear();
  OnUpdateEmployeeCapacityReward.Clear();
  GetCoinsFromSpecialOrder.Clear();
}
