#pragma once
// An HR office: a trigger zone on the floor. A player who stands still in it (no finger on
// the screen) for 1.2 s gets the camera's close-up and the staff panel of this office's
// worker manager; the countdown starts again only on the next entry. While the panel is
// open from here (playerAtOffice), this office answers the panel's buttons, which every
// office hears through the event hub, so the player's office is the one that buys.
//
// An idle worker (no assignment) walking in is stopped and looks for work again.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/Helper.h"

namespace engine {
class Collider;
}

class InstanceManager;
class WorkerManager;

class HR final : public engine::Behaviour {
  ENGINE_COMPONENT(HR)

 public:
  static constexpr float kStandStillSeconds = 1.2f;

  // ---- content ------------------------------------------------------------------------------
  int HROfficeNumber = 0;                         // the worker manager this office serves
  engine::Ref<engine::GameObject> circularImage;  // the ring shown while the countdown runs

  // ---- state --------------------------------------------------------------------------------
  engine::Ref<InstanceManager> Manager;  // taken on start
  bool playerAtOffice = false;           // the panel was opened here and the player is still inside
  bool triggerEnter = false;             // counting down
  float triggerTime = 5.0f;              // seconds left; 1.2 from each entry

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // ---- the panel's events (only the office with playerAtOffice acts) --------------------------
  void HireEmployee();
  void UpdateEmployeeSpeed();
  void UpdateEmployeeCapacity();
  void HireEmployeeRewarded();
  void UpdateEmployeeSpeedRewarded();
  void UpdateEmployeeCapacityRewarded();
  // A rewarded ad paid out (the hub's OnRewardedAdSuccess): a worker kind is granted by the
  // office whose number the request stored under "_PlayerOfficeNumbwe".
  void OnRewardedAd(Helper::AdsTypes kind);

  // The office's worker manager (ShopContext, by HROfficeNumber); nullptr when there is none.
  WorkerManager* OfficeManager() const;

 private:
  void OpenPanel();
  // The one place a rewarded ad is asked for on behalf of this office.
  void RequestRewarded(Helper::AdsTypes kind, const char* what);
  void Listen(bool on);

  bool listening_ = false;
};
