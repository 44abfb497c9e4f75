/*
 * Turns two stored levels, walking speed and carrying capacity, into values on the player and into
 * the buttons, prices and level marks of the upgrade panel. StartUpgrades fills the profile's
 * tracks from GlobalData; a purchase raises a track there first, then stores the level, applies it
 * and redraws the rows. Presses arrive through GlobalEvents: a cash purchase finishes within that
 * call, while a rewarded one only asks for an ad and is finished by OnRewardedAd. The same object
 * watches the player's position each frame. The first-run check has to come before all of this,
 * because it finds the registry and decides whether a position is saved or restored.
 */
#include "game/progression/PlayerUpgradeManager.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/graphics/ParticleBurst.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/FirstRunSeeds.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"
#include "game/core/InstanceManager.h"
#include "game/core/ShopContext.h"
#include "game/player/PlayerIAP.h"
#include "game/player/PlayerMovement.h"
#include "game/player/Stack_Controller.h"
#include "game/services/AnalyticsMediator.h"
#include "game/services/EventAnalyticsConnection.h"
#include "game/services/HomeScreen.h"
#include "game/services/SoundManager.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/ui/UIManager.h"

namespace {

// Positions the game could have stored: on the floor of some shop, well inside what the
// physics takes (content refuses places beyond a million).
constexpr float kMaxStoredCoordinate = 100000.0f;
// Below this a frame's move is standing still (floor units).
constexpr float kStillDistance = 1e-4f;
constexpr float kParticleSeconds = 0.6f;  // the row's flash after a purchase
constexpr float kParticlePunch = 0.2f;

// A reference that yields no object is skipped, so a panel lacking one element still gets the rest
// of its row updated.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

// Changes only whether the button reacts; whether it is seen is Show's part, and ChooseButtons
// sets the two separately.
void SetInteractable(const engine::Ref<engine::GameObject>& object, bool interactable) {
  if (engine::GameObject* o = object.Get())
    if (auto* button = o->GetComponent<engine::ui::Button>()) button->interactable = interactable;
}

void SetText(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
  if (engine::ui::Text* t = label.Get()) t->text = text;
}

void PlaySound(std::string_view name) {
  if (SoundManager* sound = SoundManager::Instance()) sound->Play(name);
}

// Height is left out, so a change in y alone does not count as walking. From (0, 0, 0) to (3, 9,
// 4) the result is 5.
float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

// One row of the panel: its track and its elements.
struct PlayerUpgradeManager::Row {
  // Null when the registry has no player profile.
  Helper::UpgradeInfo* track = nullptr;
  // The three element pointers are set together or not at all, so a test of one covers the others.
  const engine::Ref<engine::ui::Text>* priceText = nullptr;
  const engine::Ref<engine::GameObject>* paid = nullptr;
  const engine::Ref<engine::GameObject>* rewarded = nullptr;
};

void PlayerUpgradeManager::Reflect(engine::Reflector& r) { r.Field("Manager", Manager); }

std::string PlayerUpgradeManager::Where() const { return "PlayerUpgradeManager on " + gameObject()->Path(); }

// The one accessor here that fills Manager. Profile, Movement and Stack are const and read the
// field as it stands, so with no Manager set by content they return null until this has found a
// registry.
InstanceManager* PlayerUpgradeManager::Registry() {
  if (!Manager.Get()) Manager = InstanceManager::instance.get();
  return Manager.Get();
}

// Looked up anew on each use instead of being cached. Null is an expected answer, and callers must
// test for it.
PlayerProfiler* PlayerUpgradeManager::Profile() const {
  InstanceManager* registry = Manager.Get();
  return registry ? registry->playerProfiler.get() : nullptr;
}

PlayerMovement* PlayerUpgradeManager::Movement() const {
  InstanceManager* registry = Manager.Get();
  return registry ? registry->playerMovement.Get() : nullptr;
}

Stack_Controller* PlayerUpgradeManager::Stack() const {
  InstanceManager* registry = Manager.Get();
  return registry ? registry->playerStack.Get() : nullptr;
}

// The player is reached through its movement component: with none registered, positions are
// neither saved nor restored and SpeedBoostRunning answers false.
engine::GameObject* PlayerUpgradeManager::PlayerObject() const {
  PlayerMovement* movement = Movement();
  return movement ? movement->gameObject() : nullptr;
}

PlayerUpgradeManager::Row PlayerUpgradeManager::SpeedRow() const {
  Row row;
  if (PlayerProfiler* profile = Profile()) row.track = &profile->PlayerMoveSpeed;
  // Without an interface the track is still set and the element pointers stay null; RefreshRow and
  // ChooseButtons return early on such a row. The pointers lead into the interface's own fields,
  // so a Row is built for one call and not kept.
  if (UIManager* ui = world() ? game::ShopContext::Of(*world()).Interface().Get() : nullptr) {
    row.priceText = &ui->PlayerMovementSpeedPriceText;
    row.paid = &ui->PlayerSpeedButton;
    row.rewarded = &ui->PlayerSpeedButtonRewarded;
  }
  return row;
}

// Same shape as SpeedRow over the other track. An element added to Row has to be filled in both.
PlayerUpgradeManager::Row PlayerUpgradeManager::CapacityRow() const {
  Row row;
  if (PlayerProfiler* profile = Profile()) row.track = &profile->PlayerCapacity;
  if (UIManager* ui = world() ? game::ShopContext::Of(*world()).Interface().Get() : nullptr) {
    row.priceText = &ui->PlayerCapacityPriceText;
    row.paid = &ui->PlayerCapacityButton;
    row.rewarded = &ui->PlayerCapacityButtonRewarded;
  }
  return row;
}

// ---- lifecycle ---------------------------------------------------------------------------------

void PlayerUpgradeManager::Awake() { FirstRunCheck(); }

// Each handler added here needs its twin in OnDisable, with the same method and object, or the hub
// would keep calling a manager that is disabled or gone.
void PlayerUpgradeManager::OnEnable() {
  GlobalEvents& hub = GlobalEvents::Of(*world());
  hub.UpgradePlayerSpeed += GlobalEvents::Handler::Of<&PlayerUpgradeManager::UpgradeSpeed>(this);
  hub.OnUpdatePlayerCapacity += GlobalEvents::Handler::Of<&PlayerUpgradeManager::UpgradeCapacity>(this);
  hub.UpgradePlayerSpeedRewarded += GlobalEvents::Handler::Of<&PlayerUpgradeManager::ShowMoveSpeedReward>(this);
  hub.OnUpdatePlayerCapacityRewarded += GlobalEvents::Handler::Of<&PlayerUpgradeManager::ShowCapacityReward>(this);
  hub.OnRewardedAdSuccess += GlobalEvents::RewardHandler::Of<&PlayerUpgradeManager::OnRewardedAd>(this);
}

void PlayerUpgradeManager::OnDisable() {
  GlobalEvents& hub = GlobalEvents::Of(*world());
  hub.UpgradePlayerSpeed -= GlobalEvents::Handler::Of<&PlayerUpgradeManager::UpgradeSpeed>(this);
  hub.OnUpdatePlayerCapacity -= GlobalEvents::Handler::Of<&PlayerUpgradeManager::UpgradeCapacity>(this);
  hub.UpgradePlayerSpeedRewarded -= GlobalEvents::Handler::Of<&PlayerUpgradeManager::ShowMoveSpeedReward>(this);
  hub.OnUpdatePlayerCapacityRewarded -= GlobalEvents::Handler::Of<&PlayerUpgradeManager::ShowCapacityReward>(this);
  hub.OnRewardedAdSuccess -= GlobalEvents::RewardHandler::Of<&PlayerUpgradeManager::OnRewardedAd>(this);
}

// The check must precede StartUpgrades: when content leaves Manager empty, the check is what fills
// it, and without it no profile would be found and no level loaded.
void PlayerUpgradeManager::Start() {
  // A registry created after this object was not there on creation: the check runs now.
  if (!firstRunChecked_) FirstRunCheck();
  // Logged here because the methods that need the profile return silently without it.
  if (!Profile()) engine::Log::Error(Where() + ": the registry has no player profile; the upgrades do nothing");
  StartUpgrades();
}

void PlayerUpgradeManager::Update() { StorePositionIfMoved(); }

// The flag is ignored, so pausing and resuming both save. A system may end a suspended app without
// a quit call, which can make this the run's last save.
void PlayerUpgradeManager::OnApplicationPause(bool) { SaveLastPlayerPosition(); }

void PlayerUpgradeManager::OnApplicationQuit() { SaveLastPlayerPosition(); }

// ---- the runs ----------------------------------------------------------------------------------

void PlayerUpgradeManager::FirstRunCheck() {
  InstanceManager* registry = Registry();
  if (!registry) return;  // tried again on start
  // Set before the position is handled below: SaveLastPlayerPosition returns at once while this is
  // false, so setting it later would lose the first run's position.
  firstRunChecked_ = true;
  // Gives the check below an object to work on when the registry has no currency profile; it lasts
  // only for this call.
  CurrencyProfiler none;
  CurrencyProfiler* currencies = registry->currencyProfiler.get();
  if (!currencies) {
    engine::Log::Error(Where() + ": the registry has no currency profile; the first run starts every balance at 0");
    currencies = &none;
  }
  // The profile's starting cash must not be undone by the first play's cash reset, which
  // would otherwise run after it whenever the interface is created later: both first-run
  // seeds run here, the reset first (it does nothing on a later run).
  FirstRunSeeds::FirstPlay();
  // The answer picks the direction: true writes the scene's position to the store, false moves the
  // player to the stored one. Saving on a later run would overwrite the very place that is to be
  // restored.
  if (FirstRunSeeds::FirstRunCheck(*currencies))
    SaveLastPlayerPosition();
  else
    LoadLastPlayerPosition();
}

void PlayerUpgradeManager::SaveLastPlayerPosition() {
  // Before the first-run check the player still stands where the scene put it.
  if (!firstRunChecked_) return;
  engine::GameObject* player = PlayerObject();
  if (!player) {
    engine::Log::Error(Where() + ": no player in the registry; its position is not saved");
    return;
  }
  const glm::vec3 p = player->transform()->position();
  GlobalData::PlayerX = p.x;
  GlobalData::PlayerY = p.y;
  GlobalData::PlayerZ = p.z;
  // Kept in step with the store, since StorePositionIfMoved measures its distance from here.
  storedPosition_ = p;
  hasStoredPosition_ = true;
  // Flushed at once: on pause or quit there may be no further frame whose write group would commit
  // the values.
  GlobalData::Save();
}

// All three coordinates are read and checked into a local before the transform is touched, so a
// missing or bad one leaves the player wholly at the scene's place, not moved along some axes
// only.
void PlayerUpgradeManager::LoadLastPlayerPosition() {
  engine::GameObject* player = PlayerObject();
  if (!player) {
    engine::Log::Error(Where() + ": no player in the registry; it starts where the scene puts it");
    return;
  }
  const char* keys[3] = {GlobalData::_PlayerX.c_str(), GlobalData::_PlayerY.c_str(), GlobalData::_PlayerZ.c_str()};
  glm::vec3 p;
  for (int i = 0; i < 3; ++i) {
    if (!GlobalData::HasKey(keys[i])) return;  // a save from before positions were kept
    p[i] = GlobalData::GetFloat(keys[i]);
    // A NaN compares false with everything and would pass the range test alone, hence the separate
    // isfinite. A coordinate of exactly 100000 is still accepted.
    if (!std::isfinite(p[i]) || std::fabs(p[i]) > kMaxStoredCoordinate) {
      GlobalData::WarnStoredValue(keys[i], std::to_string(p[i]), "the player starts where the scene puts it");
      return;
    }
  }
  player->transform()->SetPosition(p);
  // The restored place counts as stored, so a short walk that ends beside it writes nothing.
  storedPosition_ = p;
  hasStoredPosition_ = true;
}

// Acts on the change from walking to rest. With x stored as 2.0, frames at 2.0, 2.5 and 3.0 set
// walking_; the next frame, still at 3.0, sees no movement, clears the flag and stores 3.0,
// because 1.0 is above the threshold. Idle frames after that stop at the walking_ test.
void PlayerUpgradeManager::StorePositionIfMoved() {
  engine::GameObject* player = PlayerObject();
  // Until the first-run check has run, the stored position has not been read, and a write here
  // could replace it.
  if (!player || !firstRunChecked_) return;
  const glm::vec3 p = player->transform()->position();
  // The first frame has nothing to compare with and counts as standing still.
  const bool moving = hasLastFrame_ && FlatDistance(p, lastFramePosition_) > kStillDistance;
  lastFramePosition_ = p;
  hasLastFrame_ = true;
  if (moving) {
    walking_ = true;
    return;
  }
  if (!walking_) return;
  walking_ = false;
  // A stop 0.2 away is skipped and one exactly 0.25 away is stored. A skipped stop leaves
  // storedPosition_ as it was, so several short moves add up until the player is far enough from
  // the stored place. With nothing stored yet, the first stop is written.
  if (hasStoredPosition_ && FlatDistance(p, storedPosition_) < kRestMoveThreshold) return;
  // No flush here: the frame's write group commits it with everything else of the frame.
  GlobalData::PlayerX = p.x;
  GlobalData::PlayerY = p.y;
  GlobalData::PlayerZ = p.z;
  storedPosition_ = p;
  hasStoredPosition_ = true;
}

// LoadLevels comes first because every later step reads the levels it sets. The steps set whole
// values instead of adding to them, so the routine can be run again when a boost ends.
void PlayerUpgradeManager::StartUpgrades() {
  LoadLevels();
  ApplySpeed();
  ApplyCapacity();
  UpdatePriceText();
  if (UIManager* ui = game::ShopContext::Of(*world()).Interface().Get()) {
    if (PlayerProfiler* profile = Profile()) {
      // Repaints the whole container, hiding marks above the level as well; a purchase only
      // switches on the one new mark.
      ShowIndicators(ui->ColorCurrentTabForPlayerCapacity, profile->PlayerCapacity.CurrentLevelUpgrade);
      ShowIndicators(ui->ColorCurrentTabForPlayerSpeed, profile->PlayerMoveSpeed.CurrentLevelUpgrade);
    }
  }
}

void PlayerUpgradeManager::LoadLevels() {
  PlayerProfiler* profile = Profile();
  if (!profile) return;
  // A level the game could have stored lies between 0 and the track's last.
  profile->PlayerMoveSpeed.CurrentLevelUpgrade =
      GlobalData::GetIntClamped(GlobalData::_PlayerSpeed, 0, std::max(0, profile->PlayerMoveSpeed.MaxLevelUpgrade));
  // With MaxLevelUpgrade at 5 the bounds are 0 and 5. The inner max keeps the upper bound from
  // falling below the lower one if the track's maximum is negative.
  profile->PlayerCapacity.CurrentLevelUpgrade =
      GlobalData::GetIntClamped(GlobalData::_PlayerCapacity, 0, std::max(0, profile->PlayerCapacity.MaxLevelUpgrade));
}

// Writes straight to the movement component and would replace a boosted speed, so purchases ask
// SpeedBoostRunning before calling it.
void PlayerUpgradeManager::ApplySpeed() {
  PlayerProfiler* profile = Profile();
  PlayerMovement* movement = Movement();
  if (!profile || !movement) return;
  // The turning speed has no level of its own: it is read at the speed's.
  Helper::UpgradeInfo rotation = profile->PlayerRotationSpeed;
  // Set on a copy, which leaves the level in the profile's own rotation track untouched. With
  // speed at level 3, the turning value is the one for level 3.
  rotation.CurrentLevelUpgrade = profile->PlayerMoveSpeed.CurrentLevelUpgrade;
  movement->MovementSpeed(profile->PlayerMoveSpeed.ValueInForce());
  movement->RotationSpeed(rotation.ValueInForce());
}

void PlayerUpgradeManager::ApplyCapacity() {
  PlayerProfiler* profile = Profile();
  Stack_Controller* stack = Stack();
  // A purchase made without a stack still stores its level, and a later StartUpgrades can apply
  // it.
  if (!profile || !stack) return;
  stack->CheckMaxStack = static_cast<int>(profile->PlayerCapacity.ValueInForce());  // 5.9 carries 5
}

// Either boost is enough. With no player or no PlayerIAP on it, the answer is false and a bought
// speed is applied at once.
bool PlayerUpgradeManager::SpeedBoostRunning() const {
  engine::GameObject* player = PlayerObject();
  const PlayerIAP* boosts = player ? player->GetComponent<PlayerIAP>() : nullptr;
  return boosts && (boosts->isRiderActive || boosts->isMovingItemActive);
}

// ---- rows --------------------------------------------------------------------------------------

void PlayerUpgradeManager::ShowIndicators(const engine::Ref<engine::GameObject>& container, int shown) {
  engine::GameObject* c = container.Get();
  if (!c) return;
  engine::Transform* t = c->transform();
  // With five children and a level of 2, children 0 and 1 are shown and 2 to 4 hidden. A level
  // above the child count shows them all.
  for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(i < shown);
}

void PlayerUpgradeManager::ShowIndicator(const engine::Ref<engine::GameObject>& container, int index) {
  engine::GameObject* c = container.Get();
  // Callers pass level - 1, so reaching level 1 lights child 0. An index beyond the children is
  // ignored, which lets a track have more levels than marks.
  if (!c || index < 0 || index >= c->transform()->childCount()) return;
  c->transform()->GetChild(index)->gameObject()->SetActive(true);
}

// Locks the row of a finished track: both buttons stop reacting, but only the rewarded one is
// hidden here. Below the maximum it writes just the label and leaves the buttons to ChooseButtons.
void PlayerUpgradeManager::RefreshRow(const Row& row) {
  if (!row.track || !row.priceText) return;
  if (row.track->IsAtMax()) {
    SetInteractable(*row.paid, false);
    SetInteractable(*row.rewarded, false);
    Show(*row.rewarded, false);
  }
  SetText(*row.priceText, row.track->NextPriceText());  // "MAX", "FREE" or the price
}

// The order matters little to a finished track: it has no next price, so the cash pass returns
// early and leaves the buttons that RefreshRow locked as they are.
void PlayerUpgradeManager::UpdatePriceText() {
  RefreshRow(SpeedRow());
  RefreshRow(CapacityRow());
  CheckCashAvaialable();
}

void PlayerUpgradeManager::ChooseButtons(const Row& row) {
  if (!row.track || !row.paid) return;
  // Every level below the last, the last one included: its price is asked like the others.
  const std::optional<int> price = row.track->NextPrice();
  if (!price) return;
  // Cash equal to the price is enough: at a price of 100, a balance of 99 offers the ad and 100
  // offers the purchase.
  if (GlobalData::Cash < *price) {
    // Disabled without being hidden, whereas the rewarded button is both shown or hidden and
    // enabled or disabled.
    SetInteractable(*row.paid, false);
    Show(*row.rewarded, true);
    SetInteractable(*row.rewarded, true);
  } else {
    Show(*row.paid, true);
    SetInteractable(*row.paid, true);
    Show(*row.rewarded, false);
    SetInteractable(*row.rewarded, false);
  }
}

// Leaves the price labels alone and only picks buttons. PlayerUpgradeCabin calls it when the
// player walks in, since the cash may have changed after the rows were last drawn.
void PlayerUpgradeManager::CheckCashAvaialable() {
  ChooseButtons(SpeedRow());
  ChooseButtons(CapacityRow());
}

// ---- purchases ---------------------------------------------------------------------------------

void PlayerUpgradeManager::ProgressBarUp() {
  if (GameFlowManager* flow = game::ShopContext::Of(*world()).Tutorial().Get()) flow->UpgradeProgressBar(2);
}

void PlayerUpgradeManager::PlayParticle(const engine::Ref<engine::GameObject>& particle) {
  engine::GameObject* p = particle.Get();
  if (!p) return;
  // The row's flash: shown with a punch, gone again after it (real time: panels live on it).
  p->SetActive(true);
  if (auto* burst = p->GetComponent<engine::ParticleBurst>()) burst->Play();
  engine::TweenManager& tweens = world()->tweens();
  // A purchase less than 0.6 seconds after the last finds that punch still running; it is ended
  // first so that two punches do not work on one scale.
  tweens.Kill(p->transform(), true);
  tweens.PunchScale(p->transform(), glm::vec3(kParticlePunch, kParticlePunch, 0.0f), kParticleSeconds);
  // The delayed call captures a reference instead of the raw pointer, because the object may be
  // destroyed before the 0.6 seconds are over.
  engine::Ref<engine::GameObject> ref(p);
  tweens.DelayedCall(
      kParticleSeconds,
      [ref] {
        if (engine::GameObject* o = ref.Get()) o->SetActive(false);
      },
      /*realTime=*/true);
}

// A paid capacity level reports nothing; the other three purchases report the level reached.
void PlayerUpgradeManager::ReportPurchase(const std::string& value) {
  // The two wrappers are tested separately, so either can be absent without silencing the other.
  if (EventAnalyticsConnection* events = EventAnalyticsConnection::instance) events->Buy_Player(value);
  if (AnalyticsMediator* progression = AnalyticsMediator::instance) progression->ProgressionComplete("Quenlio", value);
}

// The tests that can refuse the purchase all come before the level is raised. After that nothing
// returns early, so the level, the cash, the stored value and the panel change together.
void PlayerUpgradeManager::UpgradeSpeed() {
  PlayerProfiler* profile = Profile();
  if (!profile) return;
  Helper::UpgradeInfo& track = profile->PlayerMoveSpeed;
  // Read before the raise: the price follows from the current level, and asking after the
  // increment would charge for the level beyond.
  const std::optional<int> price = track.NextPrice();
  if (!price) return;                     // at "MAX"
  if (GlobalData::Cash < *price) return;  // refused: nothing changes
  // Holds the level reached. Going from 2 to 3, it reports "Speed_3", stores 3 and lights child 2.
  const int level = ++track.CurrentLevelUpgrade;
  ProgressBarUp();
  // The cash and the level are stored in the same frame: a kill keeps both or neither.
  GlobalEvents::InvokeCoinReduction(Helper::CurrencyTypes::Cash, *price);
  PlaySound("UnlockItem");
  UIManager* ui = game::ShopContext::Of(*world()).Interface().Get();
  if (ui) PlayParticle(ui->PlayerSpeedButtonParticle);
  ReportPurchase("Speed_" + std::to_string(level));
  // Stored even while a boost runs, because StartUpgrades reads the level back from the store when
  // the boost ends.
  GlobalData::PlayerMovementSpeed = level;
  if (!SpeedBoostRunning()) ApplySpeed();  // else the level's speed comes when the boost ends
  if (ui) ShowIndicator(ui->ColorCurrentTabForPlayerSpeed, level - 1);
  // Comes last, since it reads the raised level for the next price and the current cash for the
  // choice of buttons.
  UpdatePriceText();
}

// Keeps UpgradeSpeed's order, so a change to one usually belongs in the other. The new capacity is
// applied without asking about a boost, as SpeedBoostRunning guards only the speed.
void PlayerUpgradeManager::UpgradeCapacity() {
  PlayerProfiler* profile = Profile();
  if (!profile) return;
  Helper::UpgradeInfo& track = profile->PlayerCapacity;
  const std::optional<int> price = track.NextPrice();
  if (!price) return;
  if (GlobalData::Cash < *price) return;
  const int level = ++track.CurrentLevelUpgrade;
  ProgressBarUp();
  GlobalEvents::InvokeCoinReduction(Helper::CurrencyTypes::Cash, *price);
  PlaySound("UnlockItem");
  UIManager* ui = game::ShopContext::Of(*world()).Interface().Get();
  if (ui) PlayParticle(ui->PlayerCapacityButtonParticle);
  GlobalData::PlayerCapacity = level;
  // Has to run before the log line below, which prints the stack limit it sets.
  ApplyCapacity();
  if (Stack_Controller* stack = Stack())
    engine::Log::Info("Player Stack Upgrade: " + std::to_string(stack->CheckMaxStack));
  if (ui) ShowIndicator(ui->ColorCurrentTabForPlayerCapacity, level - 1);
  UpdatePriceText();
}

void PlayerUpgradeManager::RequestRewardedAd(Helper::AdsTypes kind) {
  // With no ad component a rewarded request does nothing at all: no ad, no upgrade. The
  // payout comes back through the hub (OnRewardedAd).
  HomeScreen* ads = HomeScreen::instance.get();
  if (!ads) {
    engine::Log::Info(Where() + ": no ad service; the rewarded " + std::string(Helper::NameOf(kind)) +
                      " upgrade is not offered by an ad");
    return;
  }
  if (EventAnalyticsConnection* events = EventAnalyticsConnection::instance) {
    // Any kind other than capacity is labelled as speed, so a further kind sent through here would
    // need a name of its own.
    const std::string what = kind == Helper::AdsTypes::PlayerCapacity ? "UpdatePlayerCapacity" : "UpdatePlayerSpeed";
    events->Show_Reward(what);
    if (AnalyticsMediator* progression = AnalyticsMediator::instance)
      progression->ProgressionComplete("Quenlio", "RewardedButtonClickOfType_" + what);
  }
  // Set before the ad is requested, as ShowRewardedAd takes no argument and the kind can reach it
  // only through this field.
  ads->Type = kind;
  ads->ShowRewardedAd();
}

// The event carries the kind of ad that paid out; kinds other than these two are ignored here.
void PlayerUpgradeManager::OnRewardedAd(Helper::AdsTypes kind) {
  if (kind == Helper::AdsTypes::PlayerMoveSpeed) UpgradeSpeedRewarded();
  if (kind == Helper::AdsTypes::PlayerCapacity) UpgradeCapacityRewarded();
}

void PlayerUpgradeManager::ShowMoveSpeedReward() { RequestRewardedAd(Helper::AdsTypes::PlayerMoveSpeed); }

void PlayerUpgradeManager::ShowCapacityReward() { RequestRewardedAd(Helper::AdsTypes::PlayerCapacity); }

bool PlayerUpgradeManager::RaiseRewarded(const char* what, int& level, int maxLevel) {
  // The rewarded button is withdrawn at the last level, but an ad that pays out after the
  // level was bought with cash meanwhile (or twice) must not push the track past its table.
  if (level >= maxLevel) {
    engine::Log::Warning(Where() + ": rewarded " + what + " upgrade at the last level " + std::to_string(level) +
                         "; nothing raised");
    return false;
  }
  // The reference leads into the profile's track, so this raises the real level and the caller
  // reads the new one from there.
  ++level;
  return true;
}

void PlayerUpgradeManager::UpgradeSpeedRewarded() {
  PlayerProfiler* profile = Profile();
  if (!profile) return;
  Helper::UpgradeInfo& track = profile->PlayerMoveSpeed;
  // The limit is the lower of the track's maximum and the last index of its table: a maximum of 5
  // with five elements gives min(5, 4) = 4. An empty table gives -1, so even level 0 is refused.
  if (!RaiseRewarded("speed", track.CurrentLevelUpgrade,
                     std::min(track.MaxLevelUpgrade, static_cast<int>(track.UpgradeElement.size()) - 1)))
    return;
  const int level = track.CurrentLevelUpgrade;
  // From here on the steps are those of a cash purchase, without the coin reduction.
  ProgressBarUp();
  PlaySound("Unlock Item");
  UIManager* ui = game::ShopContext::Of(*world()).Interface().Get();
  if (ui) PlayParticle(ui->PlayerSpeedButtonParticle);
  ReportPurchase("Speed_" + std::to_string(level));
  GlobalData::PlayerMovementSpeed = level;
  if (!SpeedBoostRunning()) ApplySpeed();
  if (ui) ShowIndicator(ui->ColorCurrentTabForPlayerSpeed, level - 1);
  UpdatePriceText();
}

// The ad has already paid for the level, so neither price nor cash is looked at; the track's limit
// is the only thing that can refuse it.
void PlayerUpgradeManager::UpgradeCapacityRewarded() {
  PlayerProfiler* profile = Profile();
  if (!profile) return;
  Helper::UpgradeInfo& track = profile->PlayerCapacity;
  if (!RaiseRewarded("capacity", track.CurrentLevelUpgrade,
                     std::min(track.MaxLevelUpgrade, static_cast<int>(track.UpgradeElement.size()) - 1)))
    return;
  const int level = track.CurrentLevelUpgrade;
  ProgressBarUp();
  PlaySound("UnlockItem");
  UIManager* ui = game::ShopContext::Of(*world()).Interface().Get();
  if (ui) PlayParticle(ui->PlayerCapacityButtonParticle);
  // The label sets a level gained by an ad apart: level 3 is sent as "Capacity_Rewarded3".
  ReportPurchase("Capacity_Rewarded" + std::to_string(level));
  GlobalData::PlayerCapacity = level;
  ApplyCapacity();
  if (ui) ShowIndicator(ui->ColorCurrentTabForPlayerCapacity, level - 1);
  // Also locks the row when this was the last level, which withdraws the rewarded button.
  UpdatePriceText();
}
