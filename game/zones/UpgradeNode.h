#pragma once
// A purchase zone that raises the level of a station: the sale counter, the drive-thru
// counter or the package table. Level n costs Prices[n] and gives the station the per-item
// time TimeToPerformTask[n]; cash is paid in 1 a step every 0.01 s while the player stands in
// it. The level lives under "UpgradeNodes" + name, the remaining price of the level under
// "AreaPrice" + name + level (saved on every pause notification and on quit). After the last
// level the zone hides itself for good.
//
// A sale-counter node speeds up every sale point of its shop (storeManager's racks, the ones
// still hidden too, so a shelf bought later serves at the level's pace): one zone stands for
// the whole shop's serving, and a level that changed only the first rack's sale point would
// leave the others at the starting pace, and in a later shop change the wrong shop's rack.
// Without storeManager it speeds up SalePoint::Instance alone.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "game/zones/PurchaseZone.h"

namespace engine::ui {
class WorldText;
}

class StoreManager;

class UpgradeNode final : public PurchaseZone {
  ENGINE_COMPONENT(UpgradeNode)

 public:
  UpgradeNode() : PurchaseZone(kRules) {}

  enum class NodeType { SaleCounter = 0, DriveThruCounter = 1, PackageTableCounter = 2 };

  static constexpr float kFirstStepSeconds = 0.1f;
  static constexpr float kPayInInterval = 0.01f;  // at most one step a frame all the same
  static constexpr float kEffectSeconds = 2.0f;

  // ---- content ------------------------------------------------------------------------------
  NodeType Node = NodeType::SaleCounter;
  std::vector<int> Prices;               // per level, 0 .. MaxUpgrade - 1
  std::vector<float> TimeToPerformTask;  // the station's seconds per item at each level, 0 .. MaxUpgrade
  int MaxUpgrade = 3;
  engine::Ref<engine::GameObject> UpgradeEffects;  // shown for 2 s after each level
  engine::Ref<engine::ui::WorldText> PriceText;
  engine::Ref<engine::Transform> BackgroundForFiller;
  engine::Ref<StoreManager> storeManager;  // SaleCounter: the shop whose sale points it speeds up

  // ---- state (CashReduct and isCoinsEffectWorking: PurchaseZone) -----------------------------
  int CurrentUpgrade = 0;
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

  // Reads the level: hides the zone at MaxUpgrade, else seeds, loads and shows the level's
  // price; then gives the station the level's time per item.
  void CheckUpgradeStatus();
  void ReductCash() { PayInStep(); }
  void SaveRemaining();
  // "AreaPrice" + this suffix is the current level's price key: name + level.
  std::string PriceKey() const;

  static constexpr const char* kStepName = "ReductCash";

 private:
  static constexpr PayInRules kRules{.stepName = kStepName,
                                     .firstStepSeconds = kFirstStepSeconds,
                                     .interval = kPayInInterval,
                                     .refuseWhileSteering = false,
                                     .refusalShown = true,
                                     .leavingStopsSound = true};

  bool OnSale() const override { return !isFullUpgraded && !unpriced_; }
  int PriceOnSale() const override { return Price; }
  const std::string& RemainingKey() const override { return priceKey_; }
  void ShowRemaining(int remaining) override;
  void PaidInFull() override { Complete(); }

  void Complete();
  // TimeToPerformTask[level] into the node's station; false when the table has no such entry.
  bool WriteStationTime(int level);
  std::string Where() const;

  engine::TweenHandle fill_;
  std::string priceKey_;   // PriceKey() of the level on sale
  bool unpriced_ = false;  // the table has no price for the current level: nothing is sold
};

template <>
struct engine::EnumNames<UpgradeNode::NodeType> {
  static constexpr EnumEntry kEntries[] = {{"SaleCounter", 0}, {"DriveThruCounter", 1}, {"PackageTableCounter", 2}};
};
