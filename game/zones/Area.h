#pragma once
// A purchase zone that unlocks a part of the shop (its `Type`): a rack, a machine, a counter,
// a dining table, the main door, the HR room, the player upgrade room, the drive-thru counter
// or a whole shop. While the player stands in it and is not steering, cash is paid in one
// step per frame ("ReductCrrency", repeating every TimeToDeductCash = 0.0009 s, first 0.01 s
// after entering); at zero remaining it shows UnLockedObject, stores "Area" + its name = 1
// and carries out what its type unlocks. The object's name is the zone's key.
//
// Step size follows the remaining price loaded on start: 5 below 2500, 50 from 2500 to 4000,
// 100 above 4000. With less cash than the step, the step becomes that cash and stays so
// until the next launch. The last step is not trimmed: 50 is paid with 30 left.
//
// Saved: the remaining price ("AreaPrice" + name) on every pause notification and on quit
// while not bought; the bought state is restored on every start.
#include <string>

#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Helper.h"
#include "game/zones/PurchaseZone.h"

namespace engine::ui {
class WorldText;
}

class Area final : public PurchaseZone {
  ENGINE_COMPONENT(Area)

 public:
  Area() : PurchaseZone(kRules) {}

  static constexpr float kPayInInterval = 0.0009f;  // seconds; shorter than a frame: one step a frame
  static constexpr float kFirstStepSeconds = 0.01f;
  static constexpr float kPulseScale = 1.1f;  // the marker's scale while the player stands in it
  static constexpr float kPulseSeconds = 0.25f;
  static constexpr float kFillHeightLimit = 1.61f;  // the bar stops following above this world height
  static constexpr float kDoorShowSeconds = 3.0f;   // main door: the show before control comes back
  static constexpr float kPlayerTurnSeconds = 0.2f;

  // ---- content ------------------------------------------------------------------------------
  Helper::AreaType Type = Helper::AreaType::Rack;
  Helper::Shop shopname = Helper::Shop::Shop1;
  int Price = 0;  // the full price in the scene; on start, the stored remaining amount
  engine::Ref<engine::ui::WorldText> PriceText;
  engine::Ref<engine::GameObject> UnLockedObject;         // shown when bought
  engine::Ref<engine::GameObject> AreaObject;             // the floor marker: hidden when bought
  engine::Ref<engine::Transform> BackgroundForFiller;     // the bar; its first child fills
  engine::Ref<engine::GameObject> AreaAnimationPosition;  // the main door's celebration
  engine::Ref<engine::Transform> LooakAtCharacter;        // what the player (door) or the camera (drive-thru) turns to
  engine::Ref<engine::GameObject> DummyCashArea;          // optional; hidden on start and when bought

  // ---- state (CashReduct and isCoinsEffectWorking: PurchaseZone) -----------------------------
  float AfterCashDeduction = 0.0f;  // Price - CashReduct, as shown
  float totalPrice = 0.0f;          // the scene's full price: the fill's denominator
  float parentSizeAtY = 0.0f;       // the bar background's local y scale on start
  float childFillerSizeAtY = 0.0f;
  float currentPercentage = 0.0f;  // remaining / full
  bool IsUnLocked = false;
  float TimeToDeductCash = 2.5f;  // replaced by kPayInInterval on start
  float orignalSize = 1.0f;       // the marker's local x scale on start: its rest scale
  int DeductCashAmount = 5;       // the step, recomputed on start

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Bought: the bought state. Otherwise the price is seeded (first visit), loaded, shown and
  // the bar set.
  void CheckAreaStatus();
  // One pay-in step (scheduled by that name).
  void ReductCrrency() { PayInStep(); }
  // The main door's show is over: idle, joystick back, camera follow back, next step.
  void CameraResetAfterShopUnlock();
  // The remaining amount under "AreaPrice" + name, unless bought.
  void SaveRemaining();

  // The pay-in step's name, for IsInvoking.
  static constexpr const char* kStepName = "ReductCrrency";

 private:
  static constexpr PayInRules kRules{.stepName = kStepName,
                                     .firstStepSeconds = kFirstStepSeconds,
                                     .interval = kPayInInterval,
                                     .refuseWhileSteering = true,
                                     .refusalShown = true,
                                     .leavingStopsSound = true};

  bool OnSale() const override { return !IsUnLocked; }
  int StepAmount(int cash) override;
  int PriceOnSale() const override { return Price; }
  const std::string& RemainingKey() const override;
  void ShowRemaining(int remaining) override;
  void PaidInFull() override { Complete(); }
  float StepInterval() const override { return TimeToDeductCash; }
  void PlayerEntered() override;
  void PlayerLeft() override;

  void ApplyBoughtState();
  void Complete();
  void CompleteByType();
  void OpenMainDoor();
  void DriveThruShow();
  void ReportUnlock();
  void UpdateFill(float remaining);
  engine::Routine DriveThruCameraRoutine();
  std::string Where() const;

  engine::TweenHandle fill_;
  engine::TweenHandle pulse_;
  engine::RoutineHandle driveThru_;
};
