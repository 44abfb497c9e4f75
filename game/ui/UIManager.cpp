/*
 * Runs the game screen: it writes the balances, animates the progress bar, swaps tabs and panels,
 * and passes button presses on as game events or boosts. Awake makes the screen reachable and
 * subscribes to the currency event; Start then restores the tab, skin, hints and bar from
 * GlobalData. The lasting state is in GlobalData, while the manager keeps scene references and the
 * two tween handles of the bar. Delayed work holds references instead of raw pointers, so it does
 * nothing once its object is gone.
 */
#include "game/ui/UIManager.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/core/FirstRunSeeds.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"
#include "game/core/InstanceManager.h"
#include "game/core/ShopContext.h"
#include "game/player/CameraFollow.h"
#include "game/player/PlayerIAP.h"
#include "game/services/HomeScreen.h"
#include "game/services/SoundManager.h"

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* go = object.Get()) go->SetActive(shown);
}

// Changes only whether the button reacts, not whether it is shown; an object without a Button is
// left alone.
void SetInteractable(const engine::Ref<engine::GameObject>& object, bool interactable) {
  if (engine::GameObject* go = object.Get())
    if (engine::ui::Button* button = go->GetComponent<engine::ui::Button>()) button->interactable = interactable;
}

void WriteLabel(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
  if (engine::ui::Text* t = label.Get()) t->text = text;
}

// Gives a tween its owner, which ties the tween to that object's life.
engine::Ref<engine::Object> TargetOf(engine::Object* self) { return engine::Ref<engine::Object>(self); }

}  // namespace

// The quoted names are the keys the fields are read by, odd spellings such as "SpeicalOrderPanel"
// included. Renaming a member is free as long as its key stays the same.
void UIManager::Reflect(engine::Reflector& r) {
  r.Field("PlayerButtonSelected", PlayerButtonSelected);
  r.Field("PlayerButtonUnSelected", PlayerButtonUnSelected);
  r.Field("StaffButtonSelected", StaffButtonSelected);
  r.Field("StaffButtonUnSelected", StaffButtonUnSelected);
  r.Field("PlayerPanel", PlayerPanel);
  r.Field("StaffPanel", StaffPanel);
  r.Field("WorkerUpgradation", WorkerUpgradation);
  r.Field("PlayerUpdatePanel", PlayerUpdatePanel);

  r.Field("CharacterMaterial", CharacterMaterial);
  r.Field("Character1Texture", Character1Texture);
  r.Field("Character2Texture", Character2Texture);
  r.Field("Player1SelectButton", Player1SelectButton);
  r.Field("Player1UnSelectButton", Player1UnSelectButton);
  r.Field("Player2SelectButton", Player2SelectButton);
  r.Field("Player2UnSelectButton", Player2UnSelectButton);

  r.Field("PlayerMovementSpeedPriceText", PlayerMovementSpeedPriceText);
  r.Field("PlayerSpeedButton", PlayerSpeedButton);
  r.Field("PlayerSpeedButtonRewarded", PlayerSpeedButtonRewarded);
  r.Field("PlayerSpeedButtonParticle", PlayerSpeedButtonParticle);
  r.Field("ColorCurrentTabForPlayerSpeed", ColorCurrentTabForPlayerSpeed);
  r.Field("PlayerCapacityPriceText", PlayerCapacityPriceText);
  r.Field("PlayerCapacityButton", PlayerCapacityButton);
  r.Field("PlayerCapacityButtonRewarded", PlayerCapacityButtonRewarded);
  r.Field("PlayerCapacityButtonParticle", PlayerCapacityButtonParticle);
  r.Field("ColorCurrentTabForPlayerCapacity", ColorCurrentTabForPlayerCapacity);
  r.Field("PlayerProfitPriceText", PlayerProfitPriceText);
  r.Field("PlayerProfitButton", PlayerProfitButton);
  r.Field("PlayerProfitButtonRewarded", PlayerProfitButtonRewarded);
  r.Field("PlayerProfitButtonParticle", PlayerProfitButtonParticle);
  r.Field("ColorCurrentTabForPlayerProfit", ColorCurrentTabForPlayerProfit);

  r.Field("WorkerMovementSpeedPriceText", WorkerMovementSpeedPriceText);
  r.Field("WorkerSpeedButton", WorkerSpeedButton);
  r.Field("WorkerSpeedButtonRewarded", WorkerSpeedButtonRewarded);
  r.Field("WorkerSpeedButtonParticle", WorkerSpeedButtonParticle);
  r.Field("ColorCurrentTabForWorkerSpeed", ColorCurrentTabForWorkerSpeed);
  r.Field("WorkerCapacityPriceText", WorkerCapacityPriceText);
  r.Field("WorkerCapacityButton", WorkerCapacityButton);
  r.Field("WorkerCapacityButtonRewarded", WorkerCapacityButtonRewarded);
  r.Field("WorkerCapacityButtonParticle", WorkerCapacityButtonParticle);
  r.Field("ColorCurrentTabForWorkerCapacity", ColorCurrentTabForWorkerCapacity);
  r.Field("WorkerHirePriceText", WorkerHirePriceText);
  r.Field("WorkerHireButton", WorkerHireButton);
  r.Field("WorkerHireButtonRewarded", WorkerHireButtonRewarded);
  r.Field("WorkerHireButtonParticle", WorkerHireButtonParticle);
  r.Field("ColorCurrentTabForWorkerHire", ColorCurrentTabForWorkerHire);

  r.Field("HRPanel", HRPanel);
  r.Field("HRPanelCloseButton", HRPanelCloseButton);
  r.Field("TutorialsImages", TutorialsImages);
  r.Field("PointerArrow", PointerArrow);
  r.Field("PointerActive", PointerActive);

  r.Field("JoystickPanel", JoystickPanel);
  r.Field("DialogText", DialogText);
  r.Field("DialogTextCollectCash", DialogTextCollectCash);
  r.Field("ProgressBarFiller", ProgressBarFiller);

  r.Field("DiamondText", DiamondText);
  r.Field("CashText", CashText);
  r.Field("CoinsText", CoinsText);

  r.Field("PlayerMaxTag", PlayerMaxTag);

  r.Field("PlayerSpeedIAPRider", PlayerSpeedIAPRider);
  r.Field("PlayerSpeedIAPWheelie", PlayerSpeedIAPWheelie);
  r.Field("MoneyRewardButton", MoneyRewardButton);
  r.Field("PlayerCapacity", PlayerCapacity);
  r.Field("iAPskatesRewardNoText", iAPskatesRewardNoText);
  r.Field("iAPRiderRewardNoText", iAPRiderRewardNoText);
  r.Field("iAPFreeSkatesButton", iAPFreeSkatesButton);
  r.Field("iAPFreeRiderButton", iAPFreeRiderButton);
  r.Field("IAPMovingItemPanel", IAPMovingItemPanel);
  r.Field("IAPRiderPanel", IAPRiderPanel);
  r.Field("IAPMoneyPanel", IAPMoneyPanel);

  r.Field("LogoPanel", LogoPanel);
  r.Field("CanvasUI", CanvasUI);

  r.Field("TimerText", TimerText);
  r.Field("OrderText", OrderText);
  r.Field("CashInOrderText", CashInOrderText);
  r.Field("ProgressBar", ProgressBar);
  r.Field("SpeicalOrderPanel", SpeicalOrderPanel);
  r.Field("GetButton", GetButton);
  r.Field("MainSpecialButton", MainSpecialButton);
  r.Field("MainTimerText", MainTimerText);
}

void UIManager::Awake() {
  Instance = this;
  game::ShopContext::Of(*world()).EnterInterface(this);
  CheckFreeIAPRewards();
  FirstRunSeeds::FirstPlay();
  // The labels are not written here; they follow when the event is raised. OnDestroy takes off a
  // handler built from the same method and object.
  GlobalEvents::Of(*world()).OnUpdateCurrencyText += GlobalEvents::Handler::Of<&UIManager::LoadCurrencyTexts>(this);
}

void UIManager::Start() {
  Manager = InstanceManager::instance.get();
  // The value passed is the stored one, so nothing is saved; the bar only runs from the filler's
  // present amount to where the last session left it.
  UpdateProgress(GlobalData::ProgressFiller);
  StaffButton();
  Invoke("DelayMusic", kMusicDelaySeconds, [this] { DelayMusic(); });
  // Runs the button's own path with the stored choice, so the material and the four skin buttons
  // agree from the start.
  CharaterUnSelectButton(GlobalData::Character);
  ButtonTutorials();
}

void UIManager::Update() {
  const engine::World* w = world();
  const engine::Input* input = w ? w->GetModule<engine::Input>() : nullptr;
  if (!input || !input->BackPressed()) return;
  // Stored before the call, so UpdateProgress finds the value unchanged and has only the animation
  // left to do.
  GlobalData::ProgressFiller = GlobalData::ProgressFiller + kBackKeyProgressStep;
  UpdateProgress(GlobalData::ProgressFiller);
}

void UIManager::OnDestroy() {
  // The handler is bound to this object, so leaving it subscribed would let a later currency event
  // call into a destroyed manager.
  GlobalEvents::Of(*world()).OnUpdateCurrencyText -= GlobalEvents::Handler::Of<&UIManager::LoadCurrencyTexts>(this);
}

// ---- labels and progress --------------------------------------------------------------------

std::string UIManager::FormatCurrency(int amount) {
  char text[48];
  // 999 gives "$999", 1000 gives "$1.00K" and 1250 gives "$1.25K". There is no larger unit, so a
  // million reads "$1000.00K", and a negative amount takes the plain form, "$-5". The longest int
  // needs 12 characters, well inside the buffer.
  if (amount >= 1000)
    std::snprintf(text, sizeof text, "$%.2fK", static_cast<double>(static_cast<float>(amount) / 1000.0f));
  else
    std::snprintf(text, sizeof text, "$%d", amount);
  return text;
}

void UIManager::LoadCurrencyTexts() {
  // These three fields refer to objects, not to Text components, so the component is looked up on
  // each write and an object without one is skipped.
  auto write = [](const engine::Ref<engine::GameObject>& label, int amount) {
    if (engine::GameObject* go = label.Get())
      if (auto* text = go->GetComponent<engine::ui::Text>()) text->text = FormatCurrency(amount);
  };
  write(DiamondText, GlobalData::Diamond);
  write(CashText, GlobalData::Cash);
  write(CoinsText, GlobalData::Coins);
}

void UIManager::ActiveProgress(bool status) {
  engine::ui::Image* filler = ProgressBarFiller.Get();
  if (!filler) return;
  // Switches the filler's parent, which hides the bar as a whole and not only its fill. A filler
  // without a parent stays as it is.
  if (engine::Transform* bar = filler->transform()->parent()) bar->gameObject()->SetActive(status);
}

void UIManager::UpdateProgress(float point) {
  engine::ui::Image* filler = ProgressBarFiller.Get();
  engine::World* w = world();
  // Comes before the value is stored, so without a filler or a world the new progress is not saved
  // either.
  if (!filler || !w) return;
  // The bar may have been hidden after an earlier fill, so it is brought back before the fill
  // moves.
  ActiveProgress(true);
  // The fill being shown is what the next launch starts from; stored when it changes, so a
  // kill mid-fill keeps where the bar is going.
  if (GlobalData::ProgressFiller != point) GlobalData::ProgressFiller = point;
  engine::TweenManager& tweens = w->tweens();
  // A new fill replaces the one in flight and its pending hide, so the bar stays up for the
  // whole 5 s after the latest fill.
  tweens.Kill(progressTween_);
  tweens.Kill(progressHide_);
  // The tween calls back on later frames, when the filler may no longer exist, so it looks the
  // filler up each time.
  engine::Ref<engine::ui::Image> fillRef(filler);
  // Starts from the amount on show, not from the last target. If a fill towards 0.5 is replaced at
  // 0.3 by one towards 0.7, the bar goes on from 0.3 to 0.7 without a jump.
  progressTween_ = tweens
                       .Float(TargetOf(filler), filler->fillAmount, point, kProgressFillSeconds,
                              [fillRef](float v) {
                                if (engine::ui::Image* f = fillRef.Get()) f->SetFillAmount(v);
                              })
                       .OnComplete([self = engine::Ref<UIManager>(this)] {
                         // The filler can outlive the manager (the tween follows the filler).
                         if (UIManager* ui = self.Get()) ui->ProgressFilled();
                       });
}

void UIManager::ProgressFilled() {
  // The fill is over, so its handle is dropped before the hide is scheduled; from here on only the
  // hide is pending.
  progressTween_.Reset();
  engine::World* w = world();
  if (!w) return;
  // Kept in a handle so that the next UpdateProgress can cancel it. It runs on real time, so a
  // slowed or stopped game clock does not hold the bar on screen.
  progressHide_ = w->tweens()
                      .DelayedCall(
                          kProgressHideSeconds,
                          [self = engine::Ref<UIManager>(this)] {
                            if (UIManager* ui = self.Get()) {
                              // Cleared as the call fires, so a later fill does not try to kill a
                              // hide that has already run.
                              ui->progressHide_.Reset();
                              ui->ActiveProgress(false);
                            }
                          },
                          /*realTime=*/true)
                      .SetTarget(TargetOf(this));
}

// ---- tabs, skin, hints -----------------------------------------------------------------------

void UIManager::StaffButton() {
  // Each tab has a selected and an unselected object. The staff tab shows its selected one and the
  // player tab its unselected one, with the panels to match; PlayerButton is the exact mirror, so
  // a new tab object has to be added to both.
  Show(StaffButtonSelected, true);
  Show(PlayerButtonUnSelected, true);
  Show(StaffPanel, true);
  Show(StaffButtonUnSelected, false);
  Show(PlayerButtonSelected, false);
  Show(PlayerPanel, false);
}

void UIManager::PlayerButton() {
  Show(PlayerButtonSelected, true);
  Show(StaffButtonUnSelected, true);
  Show(PlayerPanel, true);
  Show(PlayerButtonUnSelected, false);
  Show(StaffButtonSelected, false);
  Show(StaffPanel, false);
}

void UIManager::CharaterUnSelectButton(int i) {
  // The choice is stored before it is checked, so a number other than 0 or 1 is kept while the
  // look and the buttons stay as they were.
  GlobalData::Character = i;
  if (i != 0 && i != 1) return;
  // The numbers and names cross: 1 takes Character1Texture, 0 takes Character2Texture.
  const std::string& look = i == 1 ? Character1Texture : Character2Texture;
  // Writing an empty name would strip the character of its material, so it is reported instead.
  // With no renderers listed there is nothing to lose, and the loop simply does not run.
  if (look.empty() && !CharacterMaterial.empty())
    engine::Log::Error("UIManager on " + gameObject()->Path() + ": " +
                       (i == 1 ? "Character1Texture" : "Character2Texture") +
                       " names no material; the character keeps its look");
  else
    for (const auto& renderer : CharacterMaterial)
      if (engine::MeshRenderer* m = renderer.Get()) m->material = look;
  // The buttons follow the choice even when the material was missing. For 0 they are Player1Select
  // and Player2UnSelect, for 1 the other two.
  Show(Player1SelectButton, i == 0);
  Show(Player2UnSelectButton, i == 0);
  Show(Player1UnSelectButton, i == 1);
  Show(Player2SelectButton, i == 1);
}

void UIManager::ButtonTutorials() {
  // The hint is about the first shop's HR office: its worker manager is number 0.
  GlobalData::UseWorkersUnlockedKeyOf(0);
  // Up to step 10 the hint and the close button are left as they stand; from step 11 this method
  // decides both.
  if (GlobalData::currentStepNumber <= 10) return;
  const bool noWorker = GlobalData::WorkersUnlocked == 0;
  // The two are opposites: while no worker is hired the hint shows and the close button is hidden,
  // which keeps the player in the panel. OnHireEmployee puts both back.
  Show(TutorialsImages, noWorker);
  Show(HRPanelCloseButton, !noWorker);
}

void UIManager::DelayMusic() {
  // Without a sound manager the call passes quietly, and nothing here tries again.
  if (SoundManager* sound = SoundManager::Instance()) sound->Play("BG");
}

// ---- panels ----------------------------------------------------------------------------------

void UIManager::SwapPanels(engine::GameObject* hide, engine::GameObject* show, float showAfter) {
  engine::World* w = world();
  if (!w) return;
  // The logo animation starts at once, while both panel changes wait, so it is already running
  // when the screen changes.
  if (engine::Animator* logo = LogoPanel.Get()) logo->SetTrigger("Animate");
  // Either panel may be destroyed during the wait, and a null one may be passed in; in both cases
  // that half of the swap does nothing and the other half still happens.
  engine::Ref<engine::GameObject> hideRef(hide), showRef(show);
  // Both calls use real time, so panels open and close even while the game clock is stopped.
  w->tweens().DelayedCall(
      kPanelSwapSeconds, [hideRef] { Show(hideRef, false); }, /*realTime=*/true);
  w->tweens().DelayedCall(
      showAfter, [showRef] { Show(showRef, true); }, /*realTime=*/true);
}

// Hiding the canvas and showing the panel use the same delay, so one replaces the other.
void UIManager::OpenPanel(engine::GameObject* panel) { SwapPanels(CanvasUI.Get(), panel, kPanelSwapSeconds); }

// The reverse of OpenPanel, but the canvas has its own delay, so its return can be timed apart
// from the panel's going.
void UIManager::ClosePanel(engine::GameObject* panel) { SwapPanels(panel, CanvasUI.Get(), kCanvasBackSeconds); }

void UIManager::CloseUpgradePanel(engine::GameObject* panel) {
  ClosePanel(panel);
  // The joystick is back at once, while the panel is still waiting out its delay.
  Show(JoystickPanel, true);
}

void UIManager::MakeTutorialFlowAtHR() {
  // The arrow does not depend on the camera: it shows even when the camera move below is skipped.
  if (PointerActive) Show(PointerArrow, true);
  // The camera follow sits on the camera rig, the main camera's parent.
  engine::World* w = world();
  engine::Camera* camera = w ? engine::Camera::Main(*w) : nullptr;
  if (!camera) return;
  if (CameraFollow* follow = camera->gameObject()->GetComponentInParent<CameraFollow>())
    follow->MoveCameraAnimation(false);
}

void UIManager::MakeTutorialFlowUpgrade() {}

void UIManager::ShowInterAds() {
  // With no HomeScreen present the request is dropped, and the caller is not told.
  if (HomeScreen* ads = HomeScreen::instance.get()) ads->ShowInterstitial();
}

// ---- buttons raising the game's events ---------------------------------------------------------

void UIManager::CollectCash() { GlobalEvents::InvokeCoinsFromSpecialOrder(); }
// Sets the balance and does not add to it: with 250 in hand the result is 100000, not 100250.
// RemoveCashManually sets 0 in the same way.
void UIManager::AddCashManually() { GlobalData::Cash = 100000; }
void UIManager::RemoveCashManually() { GlobalData::Cash = 0; }
// The upgrade buttons only raise an event. Price, level and balance are not looked at here, so
// those checks belong to whoever handles it.
void UIManager::OnUpgradePlayerCapacity() { GlobalEvents::InvokePlayerCapacity(); }
void UIManager::OnUpgradePlayerCapacityRewarded() { GlobalEvents::InvokePlayerCapacityRewarded(); }
void UIManager::OnUpgradePlayerMovement() { GlobalEvents::InvokePlayerSpeed(); }
void UIManager::OnUpgradePlayerMovementRewarded() { GlobalEvents::InvokePlayerSpeedRewarded(); }

void UIManager::OnHireEmployee() {
  // The hint is cleared and the close button returned before the event goes out, so the panel can
  // be closed whether or not the hire goes through.
  Show(TutorialsImages, false);
  Show(HRPanelCloseButton, true);
  GlobalEvents::InvokeEmployeeHire();
}

void UIManager::OnHireEmployeeRewarded() {
  // Unlike OnHireEmployee, the rewarded path leaves the tutorial hint and the close button alone.
  engine::Log::Info("Hire Worker button");
  GlobalEvents::InvokeEmployeeHireRewarded();
}

void UIManager::OnUpdateEmployeeSpeed() { GlobalEvents::InvokeUpdateEmployeeSpeed(); }
void UIManager::OnUpdateEmployeeSpeedRewarded() { GlobalEvents::InvokeUpdateEmployeeSpeedRewarded(); }
void UIManager::OnUpdateEmployeeCapacity() { GlobalEvents::InvokeUpdateEmployeeCapacity(); }
void UIManager::OnUpdateEmployeeCapacityRewarded() { GlobalEvents::InvokeUpdateEmployeeCapacityRewarded(); }
// Raises the same event as OnUpdateEmployeeCapacity; the speed method below doubles
// OnUpdateEmployeeSpeed likewise.
void UIManager::OnUpgradeWorkerCapacity() { GlobalEvents::InvokeUpdateEmployeeCapacity(); }
void UIManager::OnUpgradeWorkerSpeed() { GlobalEvents::InvokeUpdateEmployeeSpeed(); }

// ---- boosts and rewarded offers ------------------------------------------------------------------

void UIManager::CheckFreeIAPRewards() {
  const int rider = GlobalData::IAPSpeedBoast;
  const int skates = GlobalData::IAPSkates;
  WriteLabel(iAPRiderRewardNoText, std::to_string(rider));
  WriteLabel(iAPskatesRewardNoText, std::to_string(skates));
  // The buttons are only ever switched on here. With no tokens left a button keeps its state, and
  // OnClickIAPRewardButton is what hides it.
  if (skates > 0) Show(iAPFreeSkatesButton, true);
  if (rider > 0) Show(iAPFreeRiderButton, true);
}

void UIManager::OnClickIAPRewardButton(int Type) {
  // 0 stands for skates and 1 for the rider; other numbers are dropped before anything is spent.
  if (Type != 0 && Type != 1) return;
  PlayerIAP* boosts = Boosts();
  // A token is spent only on a boost that starts: without the boosts nothing is taken.
  if (!boosts) {
    engine::Log::Warning("UIManager: no PlayerIAP in the registry; the boost token is kept");
    return;
  }
  const bool rider = Type == 1;
  // A reference to the stored property, so the assignment further down writes to the store.
  // Together with the button it lets one path serve both boosts.
  const GlobalData::IntProperty& tokens = rider ? GlobalData::IAPSpeedBoast : GlobalData::IAPSkates;
  const engine::Ref<engine::GameObject>& button = rider ? iAPFreeRiderButton : iAPFreeSkatesButton;
  // Read once, before the boost starts; the store, the label and the last-token check all use this
  // figure, so they agree. From 3 tokens, the store and the label both go to 2.
  const int had = tokens;
  if (had <= 0) {
    // Nothing to spend (the button shows only while tokens are left).
    Show(button, false);
    return;
  }
  if (rider)
    boosts->ActiveIAPRider();
  else
    boosts->ActiveMovingItem();
  tokens = had - 1;
  WriteLabel(rider ? iAPRiderRewardNoText : iAPskatesRewardNoText, std::to_string(had - 1));
  // Both token buttons wait for the boost to end.
  SetInteractable(iAPFreeRiderButton, false);
  SetInteractable(iAPFreeSkatesButton, false);
  // The last token, 1 going to 0, also hides the button.
  if (had - 1 <= 0) {
    engine::Log::Info("Button False of Rewarded");
    Show(button, false);
  }
}

void UIManager::OnClickRewardButton(int Type) {
  PlayerIAP* boosts = Boosts();
  if (!boosts) return;
  // The reward type is set on the boosts object before the ad is asked for, because the request
  // itself carries no argument. An unknown number returns before either happens, so the earlier
  // type stays.
  switch (Type) {
    case 2:
      boosts->types = Helper::AdsTypes::Money;
      break;
    case 1:
      boosts->types = Helper::AdsTypes::IAPRider;
      break;
    case 0:
      boosts->types = Helper::AdsTypes::IAPMovingObject;
      break;
    default:
      return;
  }
  boosts->ShowRewardedADByButton();
}

PlayerIAP* UIManager::Boosts() const {
  InstanceManager* registry = InstanceManager::instance.get();
  // Null when there is no registry or when its boosts are not set. Both callers test for it, and a
  // new one has to as well.
  return registry ? registry->playerIAP.Get() : nullptr;
}

void UIManager::ActiveRandomRewardedButtonOnScreen(int RandomNumber) {
  // Two numbers lead to each button, so an even draw from 1 to 4 gives both the same chance. For
  // example, 2 shows the rider and hides the wheelie; any other number leaves both as they are.
  if (RandomNumber == 1 || RandomNumber == 2) {
    Show(PlayerSpeedIAPWheelie, false);
    Show(PlayerSpeedIAPRider, true);
  } else if (RandomNumber == 3 || RandomNumber == 4) {
    Show(PlayerSpeedIAPWheelie, true);
    Show(PlayerSpeedIAPRider, false);
  }
}

// ---- links -------------------------------------------------------------------------------------

void UIManager::ShowPlayerMaxTag(bool show) { Show(PlayerMaxTag, show); }

bool UIManager::PlayerMaxTagShown() const {
  const engine::GameObject* tag = PlayerMaxTag.Get();
  // Reads the tag's own switch, not its parents', so it matches what ShowPlayerMaxTag last set
  // even while a parent is hidden. An unset tag counts as not shown.
  return tag && tag->activeSelf();
}

void UIManager::HideDialogTextCollectCash() {
  // Switches off the label's whole object and leaves its text in place.
  if (engine::ui::Text* hint = DialogTextCollectCash.Get()) hint->gameObject()->SetActive(false);
}
