/*
 * Turns the player's stay in a trigger zone into a timed series of single-note payments. Entry
 * works out the interval from the pile's note count and schedules CollectCoin, which pays one note
 * per tick until a tick finds the pile empty and hands over to PileEmptied. Tutorial progress is
 * kept in GlobalData, so entry and emptying test and advance those values besides moving cash.
 */
#include "game/economy/CashParent.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"
#include "game/core/InstanceManager.h"
#include "game/core/ShopContext.h"
#include "game/economy/CashGenerator.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/PlayerCoinEffect.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationExample.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/ui/UIManager.h"

namespace {

constexpr const char* kCollectName = "CollectCoin";
constexpr int kHRCashThreshold = 1400;
constexpr int kStepNineCashThreshold = 1000;

bool IsPlayer(const engine::Collider& other) {
  const engine::GameObject* body = other.gameObject();
  return body && body->CompareTag("Player");
}

}  // namespace

GameFlowManager* CashParent::Flow() const { return game::ShopContext::Of(*world()).Tutorial().Get(); }
UIManager* CashParent::Interface() const { return game::ShopContext::Of(*world()).Interface().Get(); }

void CashParent::Reflect(engine::Reflector& r) {
  r.Field("cashGenerator", cashGenerator);
  r.Field("collectionTime", collectionTime);
}

void CashParent::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  engine::GameObject* body = other.gameObject();
  // Drops a collection still scheduled from an earlier entry, so that two repeating calls do not
  // drain the pile together.
  CancelInvoke();
  if (GlobalData::DoorCoinsCollect == 0) {
    GlobalData::DoorCoinsCollect = 1;
    GlobalData::DoorCoins = 1;
    if (GameFlowManager* flow = Flow()) flow->HideArrow();
  }
  // Moving the value from 2 to 3 closes this branch for later entries, and it happens even when
  // there is no flow manager to advance.
  if (GlobalData::SaleItemOnBillCounterTutorial == 2) {
    if (GameFlowManager* flow = Flow()) flow->MakeGameFlow();
    GlobalData::SaleItemOnBillCounterTutorial = 3;
  }
  engine::Transform* anchor = body->transform()->Find("Object");
  cashParent = anchor ? anchor->gameObject() : nullptr;

  CashGenerator* pile = cashGenerator.Get();
  // Returning on an empty pile also keeps the division below from dividing by zero.
  if (!pile || pile->notesOnPile() == 0) return;
  // With 20 notes this gives 0.1 / 20 = 0.005 s between notes. The interval is fixed on entry, so
  // notes added meanwhile make the collection last longer.
  collectionTime = kPileSeconds / static_cast<float>(pile->notesOnPile());
  if (!triggered) {
    triggered = true;
    CoinsManager* coins = CoinsManager::Instance.get();
    PlayerCoinEffect* effect = body->GetComponentInParent<PlayerCoinEffect>();
    if (coins && effect && effect->CollectFromPoint)
      coins->Animate(effect->CollectFromPoint->transform()->localPosition(), kEffectCoins);
  }
  InvokeRepeating(kCollectName, collectionTime, collectionTime, [this] { CollectCoin(); });
}

void CashParent::OnTriggerExit(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  triggered = false;
  CancelInvoke(kCollectName);
}

void CashParent::CollectCoin() {
  CashGenerator* pile = cashGenerator.Get();
  if (!pile) {
    CancelInvoke(kCollectName);
    return;
  }
  // Taking the last note does not end the collection: the tick after it finds zero notes and ends
  // it here.
  if (pile->notesOnPile() == 0) {
    PileEmptied();
    return;
  }
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnce("CashCollect");
  if (InstanceManager* registry = InstanceManager::instance.get())
    if (VibrationExample* haptics = registry->vibrationManager.Get()) haptics->VibrateSoft();
  const int paid = pile->TakeTopNote();
  GlobalEvents::InvokeCoinsAddition(Helper::CurrencyTypes::Cash, paid);
}

void CashParent::PileEmptied() {
  if (CashGenerator* pile = cashGenerator.Get()) pile->EmptyValue();
  CancelInvoke(kCollectName);
  // Without a flow manager the step reads as not started, as the stored number would.
  const GameFlowManager* current = Flow();
  if (GlobalData::DoorCoins == 1 && (current ? current->CurrentFlowStep : 0) <= 0)
    if (GameFlowManager* flow = Flow()) flow->MakeGameFlow();
  // The last note was announced on an earlier tick, so its payment precedes this test. A balance
  // of exactly 1400 qualifies, and HRTutorialMake going to 2 keeps the branch from running at the
  // next emptied pile.
  if (GlobalData::Cash >= kHRCashThreshold && GlobalData::FreeItemTutorial == 1.0f && GlobalData::HRTutorialMake == 1) {
    if (GameFlowManager* flow = Flow()) flow->MakeGameFlow();
    GlobalData::HRTutorialMake = 2;
    GlobalData::HRTutorial = 1;
    if (UIManager* ui = Interface()) ui->ButtonTutorials();
  }
  if (GlobalData::Cash >= kStepNineCashThreshold && GlobalData::currentStepNumber == 9)
    if (GameFlowManager* flow = Flow()) flow->MakeGameFlow();
  if (UIManager* ui = Interface()) ui->HideDialogTextCollectCash();
}
