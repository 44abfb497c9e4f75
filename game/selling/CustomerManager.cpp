#include "game/selling/CustomerManager.h"

#include <cmath>
#include <string>

#include "engine/ads/AdNetwork.h"
#include "engine/core/Log.h"
#include "engine/input/Joystick.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Camera.h"
#include "engine/scene/World.h"
#include "game/core/GlobalData.h"
#include "game/core/InstanceManager.h"
#include "game/core/Ranges.h"
#include "game/core/ShopContext.h"
#include "game/player/CameraFollow.h"
#include "game/selling/CustomerMovement.h"
#include "game/selling/DeliveryBoy.h"
#include "game/selling/DinningSalePoint.h"
#include "game/selling/SalePoint.h"
#include "game/selling/StoreManager.h"
#include "game/selling/TableManager.h"
#include "game/ui/UIManager.h"

namespace {
constexpr float kStartDelay = 0.1f;         // seconds after start before spawning begins
constexpr float kSpawnInterval = 2.0f;      // seconds between two spawn cycles
constexpr float kNoSlotPause = 0.1f;        // extra wait of a cycle that found no slot
constexpr float kReuseArrivalDelay = 0.5f;  // a reused customer's arrival routine starts after this
constexpr float kReuseDelayMin = 1.0f;      // DelayReUse waits uniformly in this range, seconds
constexpr float kReuseDelayMax = 2.1f;
constexpr float kLineTolerance = 0.01f;     // the head of the bill line counts as at the counter
constexpr float kShowSwingSeconds = 0.75f;  // the delivery show: to the customer, and back
constexpr float kShowHoldSeconds = 0.75f;   // looking at him

float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The camera rig is the main camera's parent and carries the follow.
engine::Transform* CameraRig(const engine::World& world) {
  engine::Camera* camera = engine::Camera::Main(world);
  return camera ? camera->transform()->parent() : nullptr;
}

CameraFollow* RigFollow(const engine::World& world) {
  engine::Transform* rig = CameraRig(world);
  return rig ? rig->gameObject()->GetComponent<CameraFollow>() : nullptr;
}

bool ShownInHierarchy(const engine::Ref<engine::GameObject>& object) {
  const engine::GameObject* go = object.Get();
  return go && go->activeInHierarchy();
}

bool ShownSelf(const engine::Ref<engine::GameObject>& object) {
  const engine::GameObject* go = object.Get();
  return go && go->activeSelf();
}
}  // namespace

void CustomerManager::Reflect(engine::Reflector& r) {
  r.Field("Manager", Manager);
  r.Field("managernumber", managernumber);
  r.Field("storeManager", storeManager);
  r.Field("SpawnPoint", SpawnPoint);
  r.Field("TemplateAI", TemplateAI);
  r.Field("AIPositions", AIPositions);
  r.Field("counterPathTarget", counterPathTarget);
  r.Field("billCounterQueueXOffset", billCounterQueueXOffset);
  r.Field("billCounterQueueYOffset", billCounterQueueYOffset);
  r.Field("billCounterQueueZOffset", billCounterQueueZOffset);
  r.Field("QueueXOffset", QueueXOffset);
  r.Field("QueueYOffset", QueueYOffset);
  r.Field("QueueZOffset", QueueZOffset);
  r.Field("customerActiveTimeMin", customerActiveTimeMin);
  r.Field("customerActiveTimeMax", customerActiveTimeMax);
  r.Field("itemToPurchase1", itemToPurchase1);
  r.Field("itemToPurchase2", itemToPurchase2);
  r.Field("counter", counter);
  r.Field("MaxCounter", MaxCounter, ranges::kPool);
  r.Field("MaxCustomerAgainstRack", MaxCustomerAgainstRack, ranges::kCustomersPerRack);
  r.Field("defaultMaxValOfCustomerInShop", defaultMaxValOfCustomerInShop, ranges::kCustomersInShop);
  r.Field("MaxItemToShop", MaxItemToShop);
  r.Field("waitForinstantiate", waitForinstantiate);
  r.Field("OffsetAtX", OffsetAtX);
  r.Field("OffsetAtZ", OffsetAtZ);
  r.Field("TimeToActiveDeliveryBoy", TimeToActiveDeliveryBoy, engine::Limits{0.0, 86400.0});
  r.Field("DeliveryBoyAfterStep", DeliveryBoyAfterStep, engine::Limits{-1.0, 1000.0});
  r.Field("TimeBetweenDeliveryBoys", TimeBetweenDeliveryBoys, engine::Limits{0.0, 86400.0});
  r.Field("TemplateDeliveryBoy", TemplateDeliveryBoy);
  r.Field("SpawnPointDeliveryBoy", SpawnPointDeliveryBoy);
}

void CustomerManager::Start() {
  if (!Manager) Manager = InstanceManager::instance.get();
  Invoke("StartScript", kStartDelay, [this] { StartScript(); });
}

void CustomerManager::OnDisable() {
  // Hiding the object ends its routines.
  instantiateRunning = false;
  instantiateHandle.Reset();
  // A show cut short still hands the controls back.
  if (cameraShow_) EndCameraShow();
}

void CustomerManager::Update() { CountToDeliveryBoy(world()->time().deltaTime); }

// ---- delivery orders ---------------------------------------------------------------------------

bool CustomerManager::DeliveryOrderMayStart() const {
  const engine::World& w = *world();
  if (DeliveryBoy::Instance.get() || initBoy || cameraShow_) return false;
  const UIManager* ui = game::ShopContext::Of(*world()).Interface().Get();
  if (!ui || !ShownInHierarchy(ui->CanvasUI) || !ShownInHierarchy(ui->JoystickPanel)) return false;
  // The upgrade panel (the HR office's too) opens over the game screen.
  if (ShownSelf(ui->PlayerUpdatePanel) || ShownSelf(ui->HRPanel)) return false;
  const CameraFollow* follow = RigFollow(w);
  if (!follow || !follow->enabled()) return false;  // another camera show holds the rig
  if (const engine::AdNetwork* ads = w.GetModule<engine::AdNetwork>(); ads && ads->showing()) return false;
  // The show takes the controls: it waits for a moment the player is not steering.
  if (const engine::Joystick* stick = engine::Joystick::Current(w))
    if (stick->Horizontal() != 0.0f || stick->Vertical() != 0.0f) return false;
  return true;
}

void CustomerManager::CountToDeliveryBoy(float deltaTime) {
  if (DeliveryBoyAfterStep < 0 || !TemplateDeliveryBoy.prefab || !SpawnPointDeliveryBoy) return;
  if (GlobalData::currentStepNumber.get() < DeliveryBoyAfterStep) return;
  if (initBoy || DeliveryBoy::Instance.get()) {
    // The wait for the next order begins when this one has ended.
    tempTimeToActiveDeliveryBoy = 0.0f;
    return;
  }
  if (!DeliveryOrderMayStart()) return;
  tempTimeToActiveDeliveryBoy += deltaTime;
  const float wait = deliveryOrdersStarted == 0 ? TimeToActiveDeliveryBoy : TimeBetweenDeliveryBoys;
  if (tempTimeToActiveDeliveryBoy < wait) return;
  tempTimeToActiveDeliveryBoy = 0.0f;
  ++deliveryOrdersStarted;
  InitDeliveryBoy();
}

void CustomerManager::InitDeliveryBoy() {
  engine::World& w = *world();
  const engine::GameObject* templ = TemplateDeliveryBoy.prefab;
  engine::Transform* spawn = SpawnPointDeliveryBoy.Get();
  if (!templ || !spawn || !templ->GetComponent<DeliveryBoy>()) {
    engine::Log::Error("CustomerManager on " + gameObject()->Path() + ": " +
                       (!templ   ? std::string("TemplateDeliveryBoy is not a loaded prefab")
                        : !spawn ? std::string("SpawnPointDeliveryBoy is not set")
                                 : "TemplateDeliveryBoy (\"" + TemplateDeliveryBoy.name + "\") has no DeliveryBoy") +
                       "; no delivery customer comes");
    return;
  }
  engine::GameObject* boy = w.Instantiate(*templ, spawn->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  initBoy = boy;
  if (DeliveryBoy* order = boy->GetComponent<DeliveryBoy>()) order->customerManager = this;

  engine::Transform* rig = CameraRig(w);
  if (!rig) return;  // no camera, nothing to show
  engine::TweenManager& tweens = w.tweens();
  tweens.Kill(showX_);
  tweens.Kill(showZ_);
  tweens.Kill(showHold_);
  tweens.Kill(showBack_);
  CacheCameraPosition = rig->position();
  SetCameraAndJoystcik(false);
  cameraShow_ = true;
  const glm::vec3 from = rig->position();
  const glm::vec3 to = boy->transform()->position();
  engine::Ref<engine::Transform> rigRef(rig);
  engine::Ref<CustomerManager> self(this);
  showX_ = tweens.Float(rigRef, from.x, to.x - OffsetAtX, kShowSwingSeconds, [rigRef](float x) {
    if (engine::Transform* t = rigRef.Get()) t->SetPosition({x, t->position().y, t->position().z});
  });
  showZ_ = tweens
               .Float(rigRef, from.z, to.z - OffsetAtZ, kShowSwingSeconds,
                      [rigRef](float z) {
                        if (engine::Transform* t = rigRef.Get()) t->SetPosition({t->position().x, t->position().y, z});
                      })
               .OnComplete([self, rigRef, &w] {
                 CustomerManager* manager = self.Get();
                 if (!manager) return;
                 manager->showHold_ = w.tweens().DelayedCall(kShowHoldSeconds, [self, rigRef, &w] {
                   CustomerManager* m = self.Get();
                   engine::Transform* t = rigRef.Get();
                   if (!m) return;
                   if (!t) {
                     m->EndCameraShow();
                     return;
                   }
                   m->showBack_ = w.tweens().Move(t, m->CacheCameraPosition, kShowSwingSeconds).OnComplete([self] {
                     if (CustomerManager* done = self.Get()) done->EndCameraShow();
                   });
                 });
               });
}

void CustomerManager::EndCameraShow() {
  cameraShow_ = false;
  if (engine::World* w = world()) {
    engine::TweenManager& tweens = w->tweens();
    tweens.Kill(showX_);
    tweens.Kill(showZ_);
    tweens.Kill(showHold_);
    tweens.Kill(showBack_);
  }
  SetCameraAndJoystcik(true);
}

void CustomerManager::SetCameraAndJoystcik(bool value) {
  engine::World* w = world();
  if (!w) return;
  if (CameraFollow* follow = RigFollow(*w)) follow->SetEnabled(value);
  // Zeroed before the panel goes: a hidden stick is no longer the scene's current one.
  if (engine::Joystick* stick = engine::Joystick::Current(*w)) stick->ResetInput();
  if (UIManager* ui = game::ShopContext::Of(*w).Interface().Get())
    if (engine::GameObject* panel = ui->JoystickPanel.Get()) panel->SetActive(value);
}

StoreManager* CustomerManager::Store() const { return storeManager.Get(); }

Helper::ItemRack* CustomerManager::RackAt(int rackIndex) const {
  StoreManager* store = Store();
  if (!store || rackIndex < 0 || static_cast<size_t>(rackIndex) >= store->itemRacks.size()) return nullptr;
  return &store->itemRacks[static_cast<size_t>(rackIndex)];
}

Helper::ItemRack* CustomerManager::AssignedRack(engine::Transform* slot) {
  if (!slot) return nullptr;
  if (Helper::ItemRack* rack = RackAt(RandomrackID);
      rack && RandomSlotID >= 0 && static_cast<size_t>(RandomSlotID) < rack->slotPoints.size() &&
      rack->slotPoints[static_cast<size_t>(RandomSlotID)].slotTransform.Get() == slot)
    return rack;
  StoreManager* store = Store();
  engine::Log::Error("CustomerManager on " + gameObject()->Path() + ": the slot assignment was not reported here (" +
                     (store ? store->gameObject()->Path() : std::string("no StoreManager")) +
                     " must name this object as its customerManager)");
  if (!store) return nullptr;
  for (size_t r = 0; r < store->itemRacks.size(); ++r)
    for (size_t s = 0; s < store->itemRacks[r].slotPoints.size(); ++s)
      if (store->itemRacks[r].slotPoints[s].slotTransform.Get() == slot) {
        RandomrackID = static_cast<int>(r);
        RandomSlotID = static_cast<int>(s);
        return &store->itemRacks[r];
      }
  return nullptr;
}

int CustomerManager::MaxCustomerToSpawn() {
  int active = 0;
  if (StoreManager* store = Store())
    for (const Helper::ItemRack& rack : store->itemRacks)
      if (rack.isActive) ++active;
  backUpCustomersCounter = active * MaxCustomerAgainstRack;
  MaxCounter = defaultMaxValOfCustomerInShop > 0 ? defaultMaxValOfCustomerInShop * 2 + 4
                                                 : active * MaxCustomerAgainstRack * 2 + 4;
  return MaxCounter;
}

Helper::ItemType CustomerManager::DrawWantedKind() {
  engine::World* w = world();
  const bool first = !w || w->random().Range(0, 2) == 0;
  return first ? itemToPurchase1 : itemToPurchase2;
}

float CustomerManager::DrawPatience() {
  engine::World* w = world();
  return w ? w->random().Range(customerActiveTimeMin, customerActiveTimeMax) : customerActiveTimeMin;
}

bool CustomerManager::StartInstantiateAI() {
  if (instantiateRunning || !isActiveAndEnabled()) return false;
  instantiateRunning = true;
  instantiateHandle = StartRoutine(InstantiateAI());
  return true;
}

namespace {
// Reports what is wrong with the spawner's templates; empty when every one can be copied.
std::string TemplateFault(const std::vector<engine::PrefabRef>& templates) {
  if (templates.empty()) return "TemplateAI lists no customer template";
  for (size_t i = 0; i < templates.size(); ++i) {
    const engine::GameObject* t = templates[i].prefab;
    if (!t) return "TemplateAI[" + std::to_string(i) + "] (\"" + templates[i].name + "\") is not a loaded prefab";
    if (!t->GetComponent<CustomerMovement>())
      return "TemplateAI[" + std::to_string(i) + "] (\"" + templates[i].name + "\") has no CustomerMovement";
  }
  return {};
}
}  // namespace

engine::Routine CustomerManager::InstantiateAI() {
  instantiateRunning = true;
  MaxCustomerToSpawn();
  engine::World* w = world();
  if (const std::string fault = TemplateFault(TemplateAI); !fault.empty() || !w) {
    engine::Log::Error("CustomerManager on " + gameObject()->Path() + ": " + (w ? fault : "no world") +
                       "; no customers are created");
    instantiateRunning = false;
    co_return;
  }
  while (static_cast<int>(AIList.size()) < MaxCounter) {
    CustomerMovement* created = nullptr;
    if (counter < backUpCustomersCounter) {
      const Helper::ItemType kind = DrawWantedKind();
      StoreManager* store = Store();
      engine::Transform* slot = store ? store->FindItemRack(static_cast<int>(kind)) : nullptr;
      if (!slot) {
        co_await engine::Seconds{kNoSlotPause};
      } else if (Helper::ItemRack* rack = AssignedRack(slot)) {
        created = CreateCustomer();
        if (!created) {
          // Nobody takes the slot after all.
          rack->slotPoints[static_cast<size_t>(RandomSlotID)].isSlotOccupied = false;
          rack->currentActiveCustomer -= 1;
          instantiateRunning = false;
          co_return;
        }
        engine::GameObject* object = created->gameObject();
        initAI = created;
        created->purchasing = kind;
        created->Goal = slot;
        created->RackID = RandomrackID;
        created->RackPositionIndex = RandomSlotID;
        created->storeManager = store;
        created->customerManager = this;
        created->CustomerID = counter;
        created->WalkTo(slot->position());
        created->activeTimeinShop = DrawPatience();
        EnqueueAtRack(*created, *rack);
        object->SetActive(true);
        counter += 1;
      }
    } else {
      waitForinstantiate = 0.5f;
      created = CreateCustomer();
      if (!created) {
        instantiateRunning = false;
        co_return;
      }
      created->gameObject()->SetActive(false);
      BackupCustomerQueue.push_back(created);
      initAI = created;
    }
    if (created) {
      AIList.push_back(created);
      created->gameObject()->SetName("Customer: " + std::to_string(AIList.size()));
    }
    co_await engine::Seconds{kSpawnInterval};
    // A customer whose routine already runs is not given a second one.
    if (CustomerMovement* last = initAI.Get(); last && last->gameObject()->activeInHierarchy())
      last->StartRoutineReachedDestination();
  }
  instantiateRunning = false;
}

CustomerMovement* CustomerManager::CreateCustomer() {
  engine::World* w = world();
  if (!w || TemplateAI.empty()) return nullptr;
  const auto pick = static_cast<size_t>(w->random().Range(0, static_cast<int>(TemplateAI.size())));
  const engine::GameObject* prefab = TemplateAI[pick].prefab;
  engine::GameObject* object = prefab ? w->Instantiate(*prefab, SpawnPoint.Get()) : nullptr;
  CustomerMovement* customer = object ? object->GetComponent<CustomerMovement>() : nullptr;
  if (!customer) {
    engine::Log::Error("CustomerManager on " + gameObject()->Path() + ": TemplateAI[" + std::to_string(pick) +
                       "] could not be copied into a customer; spawning stops");
    if (object) w->Destroy(object);
  }
  return customer;
}

void CustomerManager::EnqueueAtRack(CustomerMovement& customer, Helper::ItemRack& rack) {
  // The rack decides how it serves: at a dining counter its customers sit, at a shelf they stand.
  // A shop may have both (a restaurant's takeaway shelf beside its dining counters) while every
  // customer is drawn from the same templates, whatever rack it is given.
  if (rack.DinningPointRankItem.Get() && !rack.salePointRankItem.Get())
    customer.isDinningCustomer = true;
  else if (rack.salePointRankItem.Get())
    customer.isDinningCustomer = false;
  if (customer.isDinningCustomer) {
    // A seated customer's slot is its seat.
    customer.AssignChairtoCustomer();
    if (DinningSalePoint* point = rack.DinningPointRankItem.Get())
      point->CustomerQueue.push_back(&customer);
    else
      engine::Log::Error("CustomerManager on " + gameObject()->Path() + ": rack " + std::to_string(customer.RackID) +
                         " has no dining sale point (DinningPointRankItem); seated " + customer.gameObject()->name() +
                         " will not be served");
    return;
  }
  if (SalePoint* point = rack.salePointRankItem.Get())
    point->CustomerQueue.push_back(&customer);
  else
    engine::Log::Error("CustomerManager on " + gameObject()->Path() + ": rack " + std::to_string(customer.RackID) +
                       " has no sale point; " + customer.gameObject()->name() + " will not be served");
}

void CustomerManager::ReuseAI(CustomerMovement* customer) {
  // Unused assets are released by the content library itself; there is nothing to ask here.
  if (!customer) {
    while (!BackupCustomerQueue.empty() && !customer) {
      customer = BackupCustomerQueue.front().Get();
      BackupCustomerQueue.pop_front();
    }
    if (!customer) return;
  }
  const Helper::ItemType kind = DrawWantedKind();
  StoreManager* store = Store();
  engine::Transform* slot = store ? store->FindItemRack(static_cast<int>(kind)) : nullptr;
  Helper::ItemRack* rack = AssignedRack(slot);
  if (!rack) {
    DelayReUse(customer);
    return;
  }
  customer->gameObject()->SetActive(true);
  customer->purchasing = kind;
  customer->CustomerCurrentStep = Helper::CurrentStep::OnEnter;
  customer->storeManager = store;
  customer->customerManager = this;
  customer->Goal = slot;
  customer->RackID = RandomrackID;
  customer->RackPositionIndex = RandomSlotID;
  customer->WalkTo(slot->position());
  customer->OnBillCounter = false;
  customer->activeTimeinShop = DrawPatience();
  EnqueueAtRack(*customer, *rack);
  counter += 1;
  customer->Invoke("RoutineReachedDestination", kReuseArrivalDelay,
                   [customer] { customer->StartRoutineReachedDestination(); });
}

void CustomerManager::DelayReUse(CustomerMovement* customer) {
  if (!isActiveAndEnabled()) return;
  StartRoutine(DelayReUseRoutine(customer));
}

engine::Routine CustomerManager::DelayReUseRoutine(engine::Ref<CustomerMovement> customer) {
  engine::World* w = world();
  co_await engine::Seconds{w ? w->random().Range(kReuseDelayMin, kReuseDelayMax) : kReuseDelayMin};
  const bool named = !customer.id().IsNull();
  CustomerMovement* c = customer.Get();
  if (named && !c) co_return;  // the named customer is gone
  ReuseAI(c);
}

void CustomerManager::EnqueueReUSeCustomer(CustomerMovement* customer) {
  if (customer) BackupCustomerQueue.push_back(customer);
}

void CustomerManager::PurchaseAgain(CustomerMovement* customer) {
  if (!customer) return;
  customer->multiPurchase = false;
  const Helper::ItemType second =
      customer->purchasing == Helper::ItemType::Item ? Helper::ItemType::Item2 : Helper::ItemType::Item;
  StoreManager* store = Store();
  engine::Transform* slot = store ? store->FindItemRack(static_cast<int>(second)) : nullptr;
  Helper::ItemRack* rack = AssignedRack(slot);
  if (!rack) {
    CustomerQueueOnCounter.push_back(customer);
    if (Helper::ItemRack* current = customer->Rack())
      if (SalePoint* point = current->salePointRankItem.Get()) point->SaleItem();
    engine::Log::Info("No position available for this customer");
    return;
  }
  customer->gameObject()->SetActive(true);
  customer->FreeSlot();
  customer->CustomerCurrentStep = Helper::CurrentStep::OnEnter;
  customer->Goal = slot;
  customer->AssignChairtoCustomer();
  customer->OnBillCounter = false;
  customer->RackID = RandomrackID;
  customer->RackPositionIndex = RandomSlotID;
  customer->storeManager = store;
  customer->customerManager = this;
  customer->WalkTo(slot->position());
  EnqueueAtRack(*customer, *rack);
  // Still the same visit: it was counted when it was sent in and leaves the count only once,
  // at the exit. Counting it again would raise `counter` for good with every repeat buyer,
  // and spawning after a rack purchase would send that many fewer customers straight in.
}

CustomerMovement* CustomerManager::GetPeekCustomerOnCounter() {
  return CustomerQueueOnCounter.empty() ? nullptr : CustomerQueueOnCounter.front().Get();
}

void CustomerManager::CheckPeekCustomerState() {
  CustomerMovement* first = GetPeekCustomerOnCounter();
  PeekCustomer = first;
  if (!first) return;
  // The place of the sale point that sent it: a seated customer's is its dining counter's.
  engine::Transform* place = nullptr;
  if (Helper::ItemRack* rack = first->Rack()) {
    if (first->isDinningCustomer) {
      if (DinningSalePoint* point = rack->DinningPointRankItem.Get()) place = point->billCounterPosition.Get();
    } else if (SalePoint* point = rack->salePointRankItem.Get()) {
      place = point->billCounterPosition.Get();
    }
  }
  if (!place) return;
  if (FlatDistance(first->transform()->position(), place->position()) < kLineTolerance) return;
  first->Goal = place;
  customerAgent = first->GetComponent<engine::NavMeshAgent>();
  if (engine::NavMeshAgent* a = customerAgent.Get()) a->SetDestination(place->position());
  first->isReached = false;
}

void CustomerManager::UpdateCustomerQueBilling() {
  if (CustomerMovement* paid = GetPeekCustomerOnCounter()) {
    customerMovt = paid;
    paid->Goal = SpawnPoint;
    if (engine::Transform* exit = SpawnPoint.Get()) {
      if (engine::GameObject* panel = paid->OrderPanel()) panel->SetActive(false);
      if (engine::GameObject* happy = paid->HappyEmoji.Get()) happy->SetActive(true);
      if (engine::GameObject* noSeat = paid->NoSeatPanel()) noSeat->SetActive(false);
      if (engine::GameObject* angry = paid->AngryEmoji.Get()) angry->SetActive(false);
      CustomerQueueOnCounter.pop_front();
      // In a restaurant it eats what it bought at a free table first; the next customer is
      // sent in when it gets up (Table::DeseatTheTable).
      StoreManager* store = Store();
      TableManager* tables = store ? store->Tables.Get() : nullptr;
      if (!tables || !tables->TakeToTable(*paid)) {
        paid->Goal = SpawnPoint;
        paid->WalkTo(exit->position());
        paid->OnBillCounter = false;
        paid->CustomerCurrentStep = Helper::CurrentStep::OnExit;
        DelayReUse(nullptr);
      }
    }
  }
  const glm::vec3 step(billCounterQueueXOffset, billCounterQueueYOffset, billCounterQueueZOffset);
  for (const engine::Ref<CustomerMovement>& ref : CustomerQueueOnCounter) {
    CustomerMovement* c = ref.Get();
    if (!c || !c->gameObject()->activeInHierarchy() || c->CustomerCurrentStep != Helper::CurrentStep::OnEnter) continue;
    engine::NavMeshAgent* a = c->GetComponent<engine::NavMeshAgent>();
    c->WalkTo((a ? a->destination() : c->transform()->position()) - step);
  }
}
