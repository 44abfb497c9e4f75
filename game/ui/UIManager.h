#pragma once
// The game screen's interface: the one screen-space component that holds every panel,
// label and button of the game screen (other subsystems reach them through
// InstanceManager::instance->uIManager or UIManager::Instance), formats the currency labels,
// runs the tutorial progress bar, switches the upgrade panel's tabs, applies the character
// skin, opens and closes full-screen panels behind the logo animation, shows the HR hire hint
// and hosts the button handlers that raise the game's events. Buttons call the handlers by
// name (RegisterInterface.cpp registers them with engine::ui::Operations).
//
// Start-up order: Awake reads the free boost tokens, seeds the first play (cash 0) and
// listens for the currency-text event; Start takes the registry, shows the stored progress,
// selects the Staff tab, schedules the background music 5 s later, applies the stored skin
// and the HR hint.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/InstanceSlot.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class InstanceManager;
class PlayerIAP;

class UIManager : public engine::Behaviour {
  ENGINE_COMPONENT(UIManager)

 public:
  static inline engine::InstanceSlot<UIManager> Instance;

  static constexpr float kProgressFillSeconds = 1.0f;  // fill tween length
  static constexpr float kProgressHideSeconds = 5.0f;  // real seconds the bar stays after the tween
  static constexpr float kBackKeyProgressStep = 0.1f;  // what the back key adds to "progressFiller"
  static constexpr float kMusicDelaySeconds = 5.0f;    // game seconds from start to the "BG" music
  static constexpr float kPanelSwapSeconds = 0.5f;     // logo animation: panel swap (real seconds)
  static constexpr float kCanvasBackSeconds = 1.5f;    // logo animation: the canvas back on close

  // ---- registry (taken at start, not content) ----------------------------------------------
  engine::Ref<InstanceManager> Manager;

  // ---- upgrade panel tabs --------------------------------------------------------------------
  engine::Ref<engine::GameObject> PlayerButtonSelected;
  engine::Ref<engine::GameObject> PlayerButtonUnSelected;
  engine::Ref<engine::GameObject> StaffButtonSelected;
  engine::Ref<engine::GameObject> StaffButtonUnSelected;
  engine::Ref<engine::GameObject> PlayerPanel;
  engine::Ref<engine::GameObject> StaffPanel;
  engine::Ref<engine::GameObject> WorkerUpgradation;
  engine::Ref<engine::GameObject> PlayerUpdatePanel;

  // ---- character skin ------------------------------------------------------------------------
  // The character's material is shared by these renderers; a "texture" is a material name
  // (content/materials.json) given to all of them.
  std::vector<engine::Ref<engine::MeshRenderer>> CharacterMaterial;
  std::string Character1Texture;
  std::string Character2Texture;
  engine::Ref<engine::GameObject> Player1SelectButton;
  engine::Ref<engine::GameObject> Player1UnSelectButton;
  engine::Ref<engine::GameObject> Player2SelectButton;
  engine::Ref<engine::GameObject> Player2UnSelectButton;

  // ---- player upgrade rows (speed, capacity, profit) -----------------------------------------
  engine::Ref<engine::ui::Text> PlayerMovementSpeedPriceText;
  engine::Ref<engine::GameObject> PlayerSpeedButton;
  engine::Ref<engine::GameObject> PlayerSpeedButtonRewarded;
  engine::Ref<engine::GameObject> PlayerSpeedButtonParticle;
  engine::Ref<engine::GameObject> ColorCurrentTabForPlayerSpeed;
  engine::Ref<engine::ui::Text> PlayerCapacityPriceText;
  engine::Ref<engine::GameObject> PlayerCapacityButton;
  engine::Ref<engine::GameObject> PlayerCapacityButtonRewarded;
  engine::Ref<engine::GameObject> PlayerCapacityButtonParticle;
  engine::Ref<engine::GameObject> ColorCurrentTabForPlayerCapacity;
  engine::Ref<engine::ui::Text> PlayerProfitPriceText;
  engine::Ref<engine::GameObject> PlayerProfitButton;
  engine::Ref<engine::GameObject> PlayerProfitButtonRewarded;
  engine::Ref<engine::GameObject> PlayerProfitButtonParticle;
  engine::Ref<engine::GameObject> ColorCurrentTabForPlayerProfit;

  // ---- worker rows (speed, capacity, hire) ----------------------------------------------------
  engine::Ref<engine::ui::Text> WorkerMovementSpeedPriceText;
  engine::Ref<engine::GameObject> WorkerSpeedButton;
  engine::Ref<engine::GameObject> WorkerSpeedButtonRewarded;
  engine::Ref<engine::GameObject> WorkerSpeedButtonParticle;
  engine::Ref<engine::GameObject> ColorCurrentTabForWorkerSpeed;
  engine::Ref<engine::ui::Text> WorkerCapacityPriceText;
  engine::Ref<engine::GameObject> WorkerCapacityButton;
  engine::Ref<engine::GameObject> WorkerCapacityButtonRewarded;
  engine::Ref<engine::GameObject> WorkerCapacityButtonParticle;
  engine::Ref<engine::GameObject> ColorCurrentTabForWorkerCapacity;
  engine::Ref<engine::ui::Text> WorkerHirePriceText;
  engine::Ref<engine::GameObject> WorkerHireButton;
  engine::Ref<engine::GameObject> WorkerHireButtonRewarded;
  engine::Ref<engine::GameObject> WorkerHireButtonParticle;
  engine::Ref<engine::GameObject> ColorCurrentTabForWorkerHire;

  // ---- HR ------------------------------------------------------------------------------------
  engine::Ref<engine::GameObject> HRPanel;
  engine::Ref<engine::GameObject> HRPanelCloseButton;
  engine::Ref<engine::GameObject> TutorialsImages;  // the hire hint inside the HR panel
  engine::Ref<engine::GameObject> PointerArrow;     // hidden while the HR panel is open
  bool PointerActive = false;  // the pointer was showing when the HR panel opened (set by the HR room)

  // ---- tutorial ------------------------------------------------------------------------------
  engine::Ref<engine::GameObject> JoystickPanel;
  engine::Ref<engine::ui::Text> DialogText;             // the tutorial's step text
  engine::Ref<engine::ui::Text> DialogTextCollectCash;  // the "Collect Cash" hint; shown and hidden as an object
  engine::Ref<engine::ui::Image> ProgressBarFiller;     // fill image; its parent is the whole bar

  // ---- currencies: objects carrying an engine::ui::Text -----------------------------------------
  // CashText's parent carries the shake the purchase zones play when cash is paid in.
  engine::Ref<engine::GameObject> DiamondText;
  engine::Ref<engine::GameObject> CashText;
  engine::Ref<engine::GameObject> CoinsText;

  // ---- carry limit ---------------------------------------------------------------------------
  engine::Ref<engine::GameObject> PlayerMaxTag;  // "MAX": shown while the player's stack is full

  // ---- rewarded offers and boosts ----------------------------------------------------------------
  engine::Ref<engine::GameObject> PlayerSpeedIAPRider;
  engine::Ref<engine::GameObject> PlayerSpeedIAPWheelie;
  engine::Ref<engine::GameObject> MoneyRewardButton;
  engine::Ref<engine::GameObject> PlayerCapacity;
  engine::Ref<engine::ui::Text> iAPskatesRewardNoText;
  engine::Ref<engine::ui::Text> iAPRiderRewardNoText;
  engine::Ref<engine::GameObject> iAPFreeSkatesButton;  // carries an engine::ui::Button
  engine::Ref<engine::GameObject> iAPFreeRiderButton;   // carries an engine::ui::Button
  engine::Ref<engine::GameObject> IAPMovingItemPanel;
  engine::Ref<engine::GameObject> IAPRiderPanel;
  engine::Ref<engine::GameObject> IAPMoneyPanel;

  // ---- panels --------------------------------------------------------------------------------
  engine::Ref<engine::Animator> LogoPanel;   // trigger "Animate" plays the logo over a panel swap
  engine::Ref<engine::GameObject> CanvasUI;  // the main game canvas

  // ---- special order -------------------------------------------------------------------------
  engine::Ref<engine::ui::Text> TimerText;
  engine::Ref<engine::ui::Text> OrderText;
  engine::Ref<engine::ui::Text> CashInOrderText;
  engine::Ref<engine::ui::Image> ProgressBar;
  engine::Ref<engine::GameObject> SpeicalOrderPanel;
  engine::Ref<engine::GameObject> GetButton;
  engine::Ref<engine::GameObject> MainSpecialButton;
  engine::Ref<engine::ui::Text> MainTimerText;

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- labels and progress ----------------------------------------------------------------------
  void LoadCurrencyTexts();
  // "$" + amount below 1000 (negative too), else "$" + thousands with two decimals + "K":
  // 999 -> "$999", 1500 -> "$1.50K", 123456 -> "$123.46K".
  static std::string FormatCurrency(int amount);
  // Shows the bar, stores `point` as "progressFiller" (the next launch starts there), tweens
  // the fill to it over 1 s, then hides the bar 5 real seconds later.
  void UpdateProgress(float point);
  void ActiveProgress(bool status);  // the whole bar (the filler's parent)

  // ---- tabs, skin, hints -------------------------------------------------------------------------
  void StaffButton();
  void PlayerButton();
  void CharaterUnSelectButton(int i);  // 1: first look, 0: second look; other values only stored
  void ButtonTutorials();              // the HR hire hint, after tutorial step 10
  void DelayMusic();

  // ---- panels --------------------------------------------------------------------------------
  void OpenPanel(engine::GameObject* panel);
  void ClosePanel(engine::GameObject* panel);
  // The upgrade panel's close: ClosePanel, and the joystick back at once (the upgrade room
  // and the HR office hide it when they open the panel over the game screen).
  void CloseUpgradePanel(engine::GameObject* panel);
  void MakeTutorialFlowAtHR();
  void MakeTutorialFlowUpgrade();
  void ShowInterAds();

  // ---- buttons raising the game's events -------------------------------------------------------
  void CollectCash();
  void AddCashManually();
  void RemoveCashManually();
  void OnUpgradePlayerCapacity();
  void OnUpgradePlayerCapacityRewarded();
  void OnUpgradePlayerMovement();
  void OnUpgradePlayerMovementRewarded();
  void OnHireEmployee();
  void OnHireEmployeeRewarded();
  void OnUpdateEmployeeSpeed();
  void OnUpdateEmployeeSpeedRewarded();
  void OnUpdateEmployeeCapacity();
  void OnUpdateEmployeeCapacityRewarded();
  void OnUpgradeWorkerCapacity();
  void OnUpgradeWorkerSpeed();

  // ---- boosts and rewarded offers ----------------------------------------------------------------
  void CheckFreeIAPRewards();
  void OnClickIAPRewardButton(int Type);
  void OnClickRewardButton(int Type);
  void ActiveRandomRewardedButtonOnScreen(int RandomNumber);
  // The registry's boosts (the player's PlayerIAP); nullptr in a scene without them.
  PlayerIAP* Boosts() const;

  // ---- the carry limit marker (machines and counters) ------------------------------------------
  void ShowPlayerMaxTag(bool show);
  bool PlayerMaxTagShown() const;
  // The collect-cash hint off (a cash pile emptied).
  void HideDialogTextCollectCash();

  // The progress bar's running tween and hide call (null when idle); for tests and diagnostics.
  engine::TweenHandle progressTween() const { return progressTween_; }

 private:
  void ProgressFilled();  // the fill tween ended: the bar goes 5 real seconds later
  void SwapPanels(engine::GameObject* hide, engine::GameObject* show, float showAfter);

  engine::TweenHandle progressTween_;
  engine::TweenHandle progressHide_;
};
