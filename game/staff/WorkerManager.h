#pragma once
// A shop's staff: its worker objects (hired in list order, hidden until hired), what each hire
// costs, the workers' two upgrade tracks (walking speed, carrying capacity), and the staff
// rows of the HR panel while its office is open. One per HR office, listed by number in
// CompulsoryActivation's workerManager table; the office's HR zone routes the panel's buttons
// here.
//
// Stored, N = managerNumber: "WorkersUnlocked" + N (workers hired), "WorkerSpeed" + N and
// "WorkerCapacity" + N (track levels), each written in the frame of the purchase, together
// with the cash it took. Every operation points the shared key fields at its own keys first:
// managers share them.
//
// The class is declared here, with the worker it configures, so the per-shop table and the
// shop context hold it by type; its operations spend cash, advance the tutorial and write the
// staff panel, so they are defined above every folder that stations live in
// (game/staffing/WorkerManager.cpp).
//
// Start-up: the tracks take their stored levels at once (a purchase in the first seconds
// raises the stored level, not the asset's 0); the workers come back one after another,
// managerNumber x (worker count) seconds after start, then 0.5 s, then one a second.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/ConfigAssets.h"
#include "game/core/LiveAsset.h"

class Worker;
class UIManager;

class WorkerManager final : public engine::Behaviour {
  ENGINE_COMPONENT(WorkerManager)

 public:
  static constexpr float kRestoreWaitSeconds = 0.5f;  // after DelayWorkerToStart, before the first worker
  static constexpr float kRestoreStepSeconds = 1.0f;  // between restored workers
  static constexpr const char* kStartCall = "DelayWorkerToStart";

  // ---- content ------------------------------------------------------------------------------
  std::vector<engine::Ref<Worker>> AllWorkers;  // hired in this order
  int managerNumber = 0;                        // its index; also the suffix of its keys
  std::vector<int> WorkerPrice;                 // price of hire n (n hired before it); 0 is free
  LiveAsset<WorkersData> WorkersUpgradeData;    // WorkerMoveSpeed and WorkerCapacity
  engine::Ref<engine::GameObject> HRRoom;       // idle workers walk back to it

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnDisable() override;

  // ---- purchases ------------------------------------------------------------------------------
  // Paid: refused (nothing changes) while the cash is short of the price.
  void HireWorker();
  void UpdateWorkerMovementSpeed();
  void UpdateWorkerCapacity();
  // Granted by a watched ad: no price. Nothing happens when there is nothing left to give
  // (all hired, a track at its last level).
  void HireWorkerRewarded();
  void UpdateWorkerMovementSpeedRewarded();
  void UpdateWorkerCapacityRewarded();

  // ---- the panel --------------------------------------------------------------------------------
  // The rows: price, "FREE" or "MAX", which buttons are offered, the level indicators.
  void UpdatePriceText();
  // Paid or rewarded button per row, by the cash balance.
  void CheckCashAvaialable();
  // The level indicators, and the levels in force applied to the hired workers.
  void UpdateTabsForWorkerSpeedNCapacity();

  void DelayWorkerToStart();

  // ---- reading ------------------------------------------------------------------------------
  // Workers hired, as stored (0 .. AllWorkers.size()).
  int HiredCount() const;
  // The tracks' levels and values in force; the working copy of the asset (nullptr without one).
  WorkersData* Tracks() { return WorkersUpgradeData.get(); }
  // The capacity value in force, truncated (5.9 carries 5).
  int CapacityInForce();
  float SpeedInForce();
  // The restore routine has brought back every stored worker.
  bool restored() const { return restored_; }

 private:
  enum class Track { Speed, Capacity };
  Helper::UpgradeInfo* TrackOf(Track track);
  void BuyTrack(Track track, bool rewarded);
  void Hire(bool rewarded);
  void ReportPurchase(const std::string& value);  // to both analytics wrappers, when they exist
  void LoadLevels();
  void ApplyToHiredWorkers();
  void ApplyTo(Worker& worker);
  void ShowHireIndicator(int index);
  void PlayParticle(const engine::Ref<engine::GameObject>& particle);
  // The hire price of worker n, or -1 when there is none for it (n past the list).
  int PriceOf(int n) const;
  void RefreshTrackRow(UIManager& ui, Track track);
  void ChooseTrackButtons(UIManager& ui, Track track, int cash);
  engine::Routine RestoreWorkers();
  std::string Where() const;
  void CheckContent() const;

  bool restored_ = false;
  bool restoreRunning_ = false;
};
