/*
 * Runs one shop's till as a coroutine that bills the customer at the head of the line while the
 * counter is staffed. Trigger events, the delayed cashier check and CheckCashier calls from the
 * goods counters lead through SaleItem or CallSaleItemFromCounter to BillHead, which tests the
 * staffing flag isCashier and the customer's step before it starts Sale. SaleRoutine keeps a
 * second billing from starting; Sale clears it through EndSale and then asks BillHead for the next
 * customer, so a staffed counter works down the line by itself.
 */
#include "game/selling/BillCounter.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalData.h"
#include "game/core/InstanceManager.h"
#include "game/core/ShopContext.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/CustomerMovement.h"
#include "game/economy/CashGenerator.h"
#include "game/services/SoundManager.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/ui/UIManager.h"

namespace {
constexpr const char* kPlayerSpotTag = "PLayerSalePoint";
constexpr float kSaleAfterCustomerArrives = 0.8f;  // seconds
constexpr float kRetryWhileWalking = 1.0f;         // seconds
constexpr int kHintUntilStep = 13;                 // the collect hint is for the tutorial's first steps
constexpr int kHintFromPileValue = 1000;           // cash on the pile before the hint shows
const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

void BillCounter::Reflect(engine::Reflector& r) {
  r.Field("shopname", shopname);
  r.Field("billCounterNumber", billCounterNumber);
  r.Field("customerManager", customerManager);
  r.Field("Point", Point);
  r.Field("MoneyArea", MoneyArea);
  r.Field("Cashier", Cashier);
  r.Field("CashierHireArea", CashierHireArea);
  r.Field("FillBar", FillBar);
  r.Field("TimeToSalePerItem", TimeToSalePerItem);
  r.Field("CashierSoundDuration", CashierSoundDuration);
}

void BillCounter::Awake() {
  if (!Instance.get()) Instance = this;
  game::ShopContext::Of(*world()).EnterBillCounter(shopname, this);
}

void BillCounter::Start() {
  Manager = InstanceManager::instance.get();
  if (engine::GameObject* cashier = Cashier.Get())
    CashierAnimator = cashier->GetComponentInChildren<engine::Animator>(true);
  Invoke("CheckCashier", static_cast<float>(billCounterNumber), [this] { CheckCashier(); });
}

// Disabling stops the Sale routine without its EndSale, so the guards are cleared here. Left set,
// SaleRoutine would make StartSaleRoutine refuse later billings once the counter is enabled again.
void BillCounter::OnDisable() {
  SaleRoutine = false;
  isSaleInProgress = false;
  SaleRoutineHandle.Reset();
}

bool BillCounter::CashierShown() const {
  const engine::GameObject* cashier = Cashier.Get();
  return cashier && cashier->activeSelf();
}

void BillCounter::SetPointColor(bool green) {
  engine::GameObject* point = Point.Get();
  if (engine::SpriteRenderer* sprite = point ? point->GetComponent<engine::SpriteRenderer>() : nullptr)
    sprite->color = green ? kGreen : kWhite;
}

void BillCounter::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Player")) {
    if (!gameObject()->CompareTag(kPlayerSpotTag)) return;
    engine::Log::Info("On Trigger BillCounter");
    PlayerEnteredSpot();
  } else if (other.CompareTag("Customer") && isCashier) {
    // Staffing is tested now and again in BillHead when the delay ends, so a player who steps off
    // within the 0.8 seconds starts no billing.
    Invoke("SaleItem", kSaleAfterCustomerArrives, [this] { SaleItem(); });
  }
}

void BillCounter::OnTriggerExit(engine::Collider& other) {
  if (other.CompareTag("Player") && gameObject()->CompareTag(kPlayerSpotTag)) PlayerLeftSpot();
}

void BillCounter::PlayerEnteredSpot() {
  // A hired cashier already staffs the counter for good.
  if (CashierShown()) return;
  SetPointColor(true);
  if (!isCashier) {
    isCashier = true;
    SaleItem();
  }
}

void BillCounter::PlayerLeftSpot() {
  if (CashierShown()) return;
  SetPointColor(false);
  // A billing already running does not look at this flag until its closing BillHead, so it still
  // gets paid.
  isCashier = false;
}

void BillCounter::SaleItem() {
  // This stands before the staffing test in BillHead, so the tutorial moves on even at an
  // unstaffed till. MakeGameFlow runs while the stage still reads 1; the 2 keeps later calls from
  // repeating it.
  if (GlobalData::SaleItemOnBillCounterTutorial.get() == 1) {
    if (GameFlowManager* flow = game::ShopContext::Of(*world()).Tutorial().Get()) flow->MakeGameFlow();
    GlobalData::SaleItemOnBillCounterTutorial = 2;
  }
  BillHead(true);
}

void BillCounter::CallSaleItemFromCounter() {
  if (isSaleInProgress) return;
  BillHead(false);
}

void BillCounter::CheckCashier() {
  // The key has to point at this shop before the hired flag is read, since the flag is one global
  // entry whose key depends on the shop.
  GlobalData::UseCashierAtCustomerCounterKeyOf(shopname);
  if (!GlobalData::IsCashierAtCustomerCounter.get()) return;
  isCashier = true;
  SetPointColor(true);
  if (engine::GameObject* cashier = Cashier.Get()) cashier->SetActive(true);
  CallSaleItemFromCounter();
}

void BillCounter::StartSaleRoutine(CustomerMovement* customer) {
  if (SaleRoutine) return;
  SaleRoutine = true;
  SaleRoutineHandle = StartRoutine(Sale(customer));
}

void BillCounter::StopSaleRoutine() {
  StopRoutine(SaleRoutineHandle);
  SaleRoutine = false;
}

void BillCounter::BillHead(bool retryWhileWalking) {
  if (!isCashier) return;
  CustomerManager* line = customerManager.Get();
  CustomerMovement* head = line ? line->GetPeekCustomerOnCounter() : nullptr;
  if (!head) return;
  if (head->CustomerCurrentStep == Helper::CurrentStep::OnCounter) {
    isSaleInProgress = true;
    StartSaleRoutine(head);
  } else if (retryWhileWalking) {
    Invoke("SaleItem", kRetryWhileWalking, [this] { SaleItem(); });
  }
}

void BillCounter::SetWork(bool working) {
  if (engine::Animator* animator = CashierAnimator.Get()) animator->SetBool("Work", working);
}

void BillCounter::EndSale() {
  isSaleInProgress = false;
  SaleRoutine = false;
  SaleRoutineHandle.Reset();
  SetWork(false);
}

// With a pile of 1000 at step 13 the hint shows; at step 14, or with 999, it is hidden. A missing
// pile is passed as 0 and hides it too.
void BillCounter::ShowCollectCashHint(int pileValue) {
  UIManager* ui = Manager ? Manager->uIManager.Get() : nullptr;
  engine::ui::Text* hint = ui ? ui->DialogTextCollectCash.Get() : nullptr;
  if (!hint) return;
  // Only early in the game, and only once the pile is worth walking to.
  if (GlobalData::currentStepNumber.get() > kHintUntilStep || pileValue < kHintFromPileValue) {
    hint->gameObject()->SetActive(false);
  } else {
    hint->gameObject()->SetActive(true);
    hint->text = "Collect Cash";
  }
}

// With the default times of 1.5 and 1.0 seconds the payment falls at 0.5 and the release at 1.5.
// For an order of 3 the loop shows 2, 1, 0 without a wait between, while OrderAmount stays 3 and
// yields three payments of AddCash(1).
engine::Routine BillCounter::Sale(engine::Ref<CustomerMovement> customer) {
  TempSaleTimeForItems = TimeToSalePerItem - CashierSoundDuration;
  custMovement = customer;
  CustomerMovement* c = customer.Get();
  if (!c) {
    EndSale();
    co_return;
  }
  if (engine::GameObject* bar = FillBar.Get()) bar->SetActive(true);
  if (engine::GameObject* panel = c->OrderPanel()) panel->SetActive(false);
  // The whole order is counted at once; the time is the same for every order size.
  while (c->TempOrderAmount > 0) {
    SetWork(true);
    c->TempOrderAmount -= 1;
    c->SetOrderText(c->TempOrderAmount);
    c->CheckCustomerCarryItems();
  }
  co_await engine::Seconds{TempSaleTimeForItems};

  // The customer may be destroyed during a wait, so the plain pointer is fetched again from the
  // Ref after each co_await.
  c = customer.Get();
  if (c && c->TempOrderAmount == 0) {
    CashGenerator* pile = MoneyArea ? MoneyArea->GetComponent<CashGenerator>() : nullptr;
    if (!pile) {
      engine::Log::Error("BillCounter on " + gameObject()->Path() + ": MoneyArea has no CashGenerator; " +
                         std::to_string(c->OrderAmount) + " payments are lost");
    } else {
      // One payment per ordered item, however many notes the pile can still lay.
      for (int i = 0; i < c->OrderAmount; ++i) pile->AddCash(1);
    }
    ShowCollectCashHint(pile ? pile->totalCash : 0);
    if (SoundManager* sound = SoundManager::Instance()) sound->Play("CashierSound");
  }
  co_await engine::Seconds{CashierSoundDuration};

  c = customer.Get();
  if (c && c->TempOrderAmount <= 0) {
    if (engine::GameObject* bar = FillBar.Get()) bar->SetActive(false);
    // The line has to move up before the BillHead at the end asks for its head, or the served
    // customer could be found there again.
    if (CustomerManager* line = customerManager.Get()) line->UpdateCustomerQueBilling();
  }
  // Clearing the guards comes before BillHead, whose request SaleRoutine would otherwise refuse.
  EndSale();
  // A staffed till goes on with the next in line. Requests that came while this billing ran
  // found it busy and were dropped, so without this the next customer, already standing at
  // the till, would wait for someone else to walk into the zone.
  BillHead(true);
}
