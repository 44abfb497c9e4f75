#include "game/economy/CashParent.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Transform.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"
#include "game/core/InstanceManager.h"
#include "game/economy/CashGenerator.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/PlayerCoinEffect.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationExample.h"

namespace {

constexpr const char* kCollectName = "CollectCoin";
constexpr int kHRCashThreshold = 1400;
constexpr int kStepNineCashThreshold = 1000;

bool IsPlayer(const engine::Collider& other) {
  const engine::GameObject* body = other.gameObject();
  return body && body->CompareTag("Player");
}

}  // namespace

void CashParent::Reflect(engine::Reflector& r) {
  r.Field("cashGenerator", cashGenerator);
  r.Field("collectionTime", collectionTime);
}

void CashParent::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  engine::GameObject* body = other.gameObject();
  CancelInvoke();
  if (GlobalData::DoorCoinsCollect == 0) {
    GlobalData::DoorCoinsCollect = 1;
    GlobalData::DoorCoins = 1;
    if (CashPileHooks::HideArrow) CashPileHooks::HideArrow();
  }
  if (GlobalData::SaleItemOnBillCounterTutorial == 2) {
    if (CashPileHooks::MakeGameFlow) CashPileHooks::MakeGameFlow();
    GlobalData::SaleItemOnBillCounterTutorial = 3;
  }
  engine::Transform* anchor = body->transform()->Find("Object");
  cashParent = anchor ? anchor->gameObject() : nullptr;

  CashGenerator* pile = cashGenerator.Get();
  if (!pile || pile->notesOnPile() == 0) return;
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
  if (GlobalData::DoorCoins == 1 && CashPileHooks::CurrentFlowStep && CashPileHooks::CurrentFlowStep() <= 0)
    if (CashPileHooks::MakeGameFlow) CashPileHooks::MakeGameFlow();
  if (GlobalData::Cash >= kHRCashThreshold && GlobalData::FreeItemTutorial == 1.0f && GlobalData::HRTutorialMake == 1) {
    if (CashPileHooks::MakeGameFlow) CashPileHooks::MakeGameFlow();
    GlobalData::HRTutorialMake = 2;
    GlobalData::HRTutorial = 1;
    if (CashPileHooks::ButtonTutorials) CashPileHooks::ButtonTutorials();
  }
  if (GlobalData::Cash >= kStepNineCashThreshold && GlobalData::currentStepNumber == 9)
    if (CashPileHooks::MakeGameFlow) CashPileHooks::MakeGameFlow();
  if (CashPileHooks::HideDialogTextCollectCash) CashPileHooks::HideDialogTextCollectCash();
}
