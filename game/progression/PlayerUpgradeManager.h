#pragma once
// The player's own upgrades: walking speed (with the turning speed read at the same level)
// and carrying capacity, bought in the upgrade room with cash or, when the cash is short,
// with a rewarded ad. The manager owns the two tracks of the registry's player profile,
// applies their levels to the player's movement and stack, writes the panel rows and answers
// the rows' buttons (through the hub's four player upgrade events).
//
// It also keeps what a run hands to the next one about the player: on creation the first-run
// check seeds the balances (first run) or loads them into the currency profile and puts the
// player back where they were (later runs); the position is stored on pause, resume and quit
// (and flushed), on the first run, and whenever the player comes to rest after walking, so a
// run that is killed puts the player back where they last stood.
//
// Levels are stored ("PlayerSpeed", "PlayerCapacity") in the frame they are bought, with the
// cash they cost. While a speed boost runs the boosted speed stays; the boost's end runs the
// start routine again (PlayerIAP), which puts the levels' values back on the player.
#include <glm/glm.hpp>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/Helper.h"

class InstanceManager;
class PlayerMovement;
struct PlayerProfiler;
class Stack_Controller;

namespace engine::ui {
class Text;
}

class PlayerUpgradeManager final : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerUpgradeManager)

 public:
  // How far the player must be from the last stored position before coming to rest stores
  // it again (floor units): standing and turning on the spot writes nothing.
  static constexpr float kRestMoveThreshold = 0.25f;

  // ---- content ------------------------------------------------------------------------------
  engine::Ref<InstanceManager> Manager;  // the scene registry; the first one when left empty

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // ---- the runs -----------------------------------------------------------------------------
  // First run: "FirstRun" = 1, the profile's amounts as the balances, the position stored.
  // Later runs: the stored balances into the profile, the player to the stored position.
  void FirstRunCheck();
  void SaveLastPlayerPosition();
  void LoadLastPlayerPosition();
  // The start routine (also when a speed boost ends): levels from the store into the tracks,
  // their values onto the player, the rows and the level indicators.
  void StartUpgrades();

  // ---- the panel rows -----------------------------------------------------------------------
  void UpdatePriceText();
  void CheckCashAvaialable();

  // ---- purchases (the hub's events, the ad reward) ---------------------------------------------
  void UpgradeSpeed();
  void UpgradeCapacity();
  void ShowMoveSpeedReward();
  void ShowCapacityReward();
  void UpgradeSpeedRewarded();
  void UpgradeCapacityRewarded();
  // A rewarded ad paid out (the hub's OnRewardedAdSuccess): the player kinds are this one's.
  void OnRewardedAd(Helper::AdsTypes kind);

  // A speed boost (rider or skates) is running on the player.
  bool SpeedBoostRunning() const;

 private:
  struct Row;
  Row SpeedRow() const;
  Row CapacityRow() const;

  PlayerProfiler* Profile() const;
  PlayerMovement* Movement() const;
  Stack_Controller* Stack() const;
  engine::GameObject* PlayerObject() const;
  InstanceManager* Registry();

  void LoadLevels();
  void ApplySpeed();
  void ApplyCapacity();
  void ShowIndicators(const engine::Ref<engine::GameObject>& container, int shown);
  void ShowIndicator(const engine::Ref<engine::GameObject>& container, int index);
  void RefreshRow(const Row& row);
  void ChooseButtons(const Row& row);
  void PlayParticle(const engine::Ref<engine::GameObject>& particle);
  void ProgressBarUp();
  void ReportPurchase(const std::string& value);  // to both analytics wrappers, when they exist
  // The one place that asks the ad service for a rewarded ad.
  void RequestRewardedAd(Helper::AdsTypes kind);
  // Raises the track by one level with no price; false (and a diagnostic line) at its last.
  bool RaiseRewarded(const char* what, int& level, int maxLevel);
  void StorePositionIfMoved();
  std::string Where() const;

  bool firstRunChecked_ = false;
  bool walking_ = false;        // the player moved last frame
  glm::vec3 storedPosition_{};  // what "PlayerX/Y/Z" hold, as this run last wrote or read them
  bool hasStoredPosition_ = false;
  glm::vec3 lastFramePosition_{};
  bool hasLastFrame_ = false;
};
