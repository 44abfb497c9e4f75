/*
 * Runs one customer's visit from being shown to being hidden again. OnEnable resets the visit and
 * schedules two delayed calls; the later one, PlaceOrder, draws the order and starts the per-frame
 * routine if it is not running yet. That routine counts patience down, polls the navigation agent
 * and passes each arrival within reach of Goal to HandleArrival, which advances
 * CustomerCurrentStep and calls the sale point of the customer's rack. RackID and
 * RackPositionIndex tie the customer to its slot, so they must be right before the slot is marked
 * or freed. An arrival at the exit ends in Leave, which parks the customer with its
 * CustomerManager and hides it.
 */
#include "game/selling/CustomerMovement.h"

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/WorldText.h"
#include "game/core/CompulsoryActivation.h"
#include "game/core/DataHandler.h"
#include "game/core/GlobalData.h"
#include "game/core/InstanceManager.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/DinningSalePoint.h"
#include "game/selling/ItemImageLookAt.h"
#include "game/selling/SalePoint.h"
#include "game/selling/StoreManager.h"
#include "game/selling/Table.h"
#include "game/services/SoundManager.h"

namespace {
constexpr float kSlotCheckDelay = 0.5f;  // seconds after being shown
// Also counted from being shown, so the order comes 2 s after the slot check. Arrivals go
// unnoticed until the routine runs, which is at this point unless another caller starts it sooner.
constexpr float kPlaceOrderDelay = 2.5f;
constexpr float kServeDelay = 1.2f;  // seconds between reaching the slot and asking to be served
constexpr float kEatDelay = 1.0f;    // seconds between sitting down and asking to eat

// The game's floor is flat: distances to goals are measured on it.
float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The first shop's first worker is hired (its manager is number 0). The stored count stands
// for "shown": a hired worker is shown from its hire on, and again 0.5 s into every later run.
bool FirstWorkerShown() { return GlobalData::WorkersUnlockedOf(0) > 0; }
}  // namespace

// updatingTheCustomer and reachedDestinationHandle are left out: they describe a routine that is
// running now, not the customer's data.
void CustomerMovement::Reflect(engine::Reflector& r) {
  r.Field("CustomerType", CustomerType);
  r.Field("CustomerCurrentStep", CustomerCurrentStep);
  r.Field("storeManager", storeManager);
  r.Field("customerManager", customerManager);
  r.Field("Goal", Goal);
  r.Field("TempTarget", TempTarget);
  r.Field("Table", Table);
  r.Field("Chair", Chair);
  r.Field("CurrentChairNumber", CurrentChairNumber);
  r.Field("CurrentState", CurrentState);
  r.Field("animator", animator);
  r.Field("agent", agent);
  r.Field("OrderText", OrderText);
  r.Field("NoSeatText", NoSeatText);
  r.Field("Data", Data);
  r.Field("OrderAmount", OrderAmount);
  r.Field("TempOrderAmount", TempOrderAmount);
  r.Field("initialOrderAmount", initialOrderAmount);
  r.Field("ImageLookAt", ImageLookAt);
  r.Field("isReached", isReached);
  r.Field("CustomerID", CustomerID);
  r.Field("RackID", RackID);
  r.Field("RackPositionIndex", RackPositionIndex);
  r.Field("OnBillCounter", OnBillCounter);
  r.Field("multiPurchase", multiPurchase);
  r.Field("purchasing", purchasing);
  r.Field("Items", Items);
  r.Field("AngryEmoji", AngryEmoji);
  r.Field("HappyEmoji", HappyEmoji);
  r.Field("ShoppingTrayObject", ShoppingTrayObject);
  r.Field("ShoppingBag", ShoppingBag);
  r.Field("isDinningCustomer", isDinningCustomer);
  r.Field("activeTimeinShop", activeTimeinShop);
  r.Field("timerStart", timerStart);
  r.Field("customerActiveTimeMin", customerActiveTimeMin);
  r.Field("customerActiveTimeMax", customerActiveTimeMax);
}

// Only the tray, patience, step and angry emoji are reset here. isReached, OnBillCounter,
// multiPurchase and the rack indices keep what the last visit or the sender left in them.
void CustomerMovement::OnEnable() {
  if (engine::GameObject* tray = ShoppingTrayObject.Get()) tray->SetActive(false);
  timerStart = true;
  CustomerCurrentStep = Helper::CurrentStep::OnEnter;
  activeTimeinShop = Patience();
  if (engine::GameObject* angry = AngryEmoji.Get()) angry->SetActive(false);
  Invoke("CustomerPositionChecking", kSlotCheckDelay, [this] { CustomerPositionChecking(); });
  Invoke("PlaceOrder", kPlaceOrderDelay, [this] { PlaceOrder(); });
}

void CustomerMovement::OnDisable() {
  // Deactivation ends the routine; the next start must not be refused.
  updatingTheCustomer = false;
  reachedDestinationHandle.Reset();
}

// References set in the content win; the lookups only fill empty ones.
void CustomerMovement::Start() {
  if (!animator) animator = gameObject()->GetComponentInChildren<engine::Animator>(true);
  if (!agent) agent = GetComponent<engine::NavMeshAgent>();
  CurrentState = Helper::AIState::Running;
  CheckState();
}

// Without a world there is no random source, and the lower bound is used.
float CustomerMovement::Patience() {
  engine::World* w = world();
  return w ? w->random().Range(customerActiveTimeMin, customerActiveTimeMax) : customerActiveTimeMin;
}

// Idle leaves "Sit" alone, so a customer who was Eating stays seated when set to Idle, until
// Running or the default case clears it. Walking changes neither flag.
void CustomerMovement::CheckState() {
  engine::Animator* a = animator.Get();
  if (!a) return;
  switch (CurrentState) {
    case Helper::AIState::Idle:
      a->SetBool("Run", false);
      break;
    case Helper::AIState::Walking:
      break;
    case Helper::AIState::Eating:
      a->SetBool("Run", false);
      a->SetBool("Sit", true);
      break;
    case Helper::AIState::Running:
      a->SetBool("Run", true);
      a->SetBool("Sit", false);
      break;
    default:
      a->SetBool("Run", false);
      a->SetBool("Sit", false);
      break;
  }
}

Helper::ItemRack* CustomerMovement::Rack() const {
  StoreManager* store = storeManager.Get();
  if (!store) return nullptr;
  // Valid indices run from 0 to size - 1: with 3 racks, RackID 3 is logged and gives nullptr.
  // Callers must handle that result.
  if (RackID < 0 || static_cast<size_t>(RackID) >= store->itemRacks.size()) {
    engine::Log::Error("CustomerMovement on " + gameObject()->Path() + ": RackID " + std::to_string(RackID) +
                       " is not a rack of " + store->gameObject()->Path());
    return nullptr;
  }
  return &store->itemRacks[static_cast<size_t>(RackID)];
}

// Sets the flag only and leaves currentActiveCustomer alone, so marking the same slot twice in a
// visit does no harm.
void CustomerMovement::MarkSlotOccupied() {
  Helper::ItemRack* rack = Rack();
  if (!rack || RackPositionIndex < 0 || static_cast<size_t>(RackPositionIndex) >= rack->slotPoints.size()) return;
  rack->slotPoints[static_cast<size_t>(RackPositionIndex)].isSlotOccupied = true;
}

// Unlike marking, this must run once per stay at a slot. Nothing checks that the slot was taken,
// so a second call would lower the rack's count again, from 3 to 1 instead of 2, and could release
// a slot that now belongs to someone else.
void CustomerMovement::FreeSlot() {
  Helper::ItemRack* rack = Rack();
  if (!rack || RackPositionIndex < 0 || static_cast<size_t>(RackPositionIndex) >= rack->slotPoints.size()) return;
  rack->slotPoints[static_cast<size_t>(RackPositionIndex)].isSlotOccupied = false;
  rack->currentActiveCustomer -= 1;
}

void CustomerMovement::CustomerPositionChecking() {
  // A customer hidden before the delayed call fires must not claim a slot.
  if (gameObject()->activeInHierarchy()) MarkSlotOccupied();
}

int CustomerMovement::PlaceOrder() {
  if (!updatingTheCustomer && gameObject()->activeInHierarchy()) StartRoutineReachedDestination();

  DataHandler* catalogue = DataHandler::Instance.get();
  const std::string* bagMaterial = catalogue ? catalogue->ReturnItemBagMaterial(purchasing) : nullptr;
  if (bagMaterial)
    for (const engine::Ref<engine::GameObject>& bag : ShoppingBag) {
      // The mesh to colour sits two levels down: first child of the bag, then that child's first
      // child. Bags without both levels are skipped.
      engine::GameObject* b = bag.Get();
      if (!b || b->transform()->childCount() == 0) continue;
      engine::Transform* model = b->transform()->GetChild(0);
      if (model->childCount() == 0) continue;
      if (auto* mesh = model->GetChild(0)->gameObject()->GetComponent<engine::MeshRenderer>())
        mesh->material = *bagMaterial;
    }

  CustomerManager* manager = customerManager.Get();
  // Gives the reference below something to bind to when the customer has no manager.
  int localMax = 2;
  int& maxItem = manager ? manager->MaxItemToShop : localMax;
  // Written through the reference, so each order also refreshes the manager's MaxItemToShop, the
  // bound for its whole shop.
  maxItem = FirstWorkerShown() ? 5 : 2;
  engine::World* w = world();
  int size = 0;
  switch (CustomerType) {
    case Helper::CustomerType::Normal:
      // The upper bound is exclusive: with 2 the order is always 1 item, with 5 it is 1 to 4.
      size = w ? w->random().Range(1, maxItem) : 1;
      break;
    case Helper::CustomerType::Vip:
      size = w ? w->random().Range(2, maxItem) : 2;
      break;
    default:
      return OrderAmount;  // other kinds keep the template's order
  }
  OrderAmount = TempOrderAmount = initialOrderAmount = size;
  return size;
}

bool CustomerMovement::StartRoutineReachedDestination() {
  if (updatingTheCustomer || !isActiveAndEnabled()) return false;
  // Set before the routine starts, so no second start can pass the test above.
  updatingTheCustomer = true;
  reachedDestinationHandle = StartRoutine(RoutineReachedDestination());
  return true;
}

engine::Routine CustomerMovement::RoutineReachedDestination() {
  updatingTheCustomer = true;
  while (true) {
    engine::GameObject* root = BubbleRoot();
    if (ItemImageLookAt* look = root ? root->GetComponent<ItemImageLookAt>() : nullptr) {
      if (root->activeInHierarchy()) look->LookAtCameraUpdation();
      if (engine::GameObject* happy = HappyEmoji.Get(); happy && happy->activeInHierarchy())
        TurnToCamera(*happy->transform());
    }
    CustomerAngerScenerio();

    // Delivery customers get the bubble and patience handling only; their arrivals are not noticed
    // here.
    if (CustomerType != Helper::CustomerType::DeliveryBoy) {
      engine::NavMeshAgent* a = agent.Get();
      // isReached limits this to one arrival per walk; WalkTo clears it and so arms the test
      // again. A pending path is skipped because the remaining distance does not yet describe the
      // new walk.
      if (a && a->isActiveAndEnabled() && !a->pathPending() && !isReached &&
          a->remainingDistance() <= a->stoppingDistance) {
        CurrentState = Helper::AIState::Running;
        // Being inside the stopping distance is not enough: the agent must have dropped its path
        // or come to a full stop. Until then the customer keeps its running pose.
        if (!a->hasPath() || a->velocity() == glm::vec3(0.0f)) {
          isReached = true;
          engine::Transform* goal = Goal.Get();
          // Stopping short of Goal, or having none, changes the pose but not the step. With Goal
          // at x = 4 and the customer halted at x = 2.5, the gap of 1.5 exceeds kReachDistance,
          // and the customer waits there until it is sent walking again.
          if (!goal || FlatDistance(transform()->position(), goal->position()) > kReachDistance) {
            CurrentState =
                CustomerCurrentStep == Helper::CurrentStep::OnTable ? Helper::AIState::Eating : Helper::AIState::Idle;
          } else if (CustomerCurrentStep == Helper::CurrentStep::OnExit ||
                     CustomerCurrentStep == Helper::CurrentStep::OnTable) {
            CustomerCurrentStep = Helper::CurrentStep::OnExit;
            // Leave hides the object and clears the running flag, so the routine has to end right
            // after it; another pass would act on a parked customer.
            Leave();
            co_return;
          } else {
            HandleArrival();
          }
        }
        CheckState();
      }
      // Tested again because handling the arrival may have sent the customer walking, and then it
      // must not be turned to its goal.
      if (isReached)
        if (engine::Transform* goal = Goal.Get()) transform()->SetRotation(goal->rotation());
    }
    co_await engine::NextFrame{};
  }
}

// Called with isReached already true and Goal within reach. The switch looks at the step held on
// arrival, and the two known cases advance it before doing their work.
void CustomerMovement::HandleArrival() {
  // Sent to a restaurant table's seat after paying (TableManager::TakeToTable): the table
  // takes it from here until it gets up.
  if (engine::GameObject* table = Table.Get(); table && CustomerCurrentStep == Helper::CurrentStep::OnCounter)
    if (::Table* seating = table->GetComponent<::Table>()) {
      // Inside this class plain Table is the member, so the component type needs the leading ::.
      // The step is left unchanged here.
      seating->SeatReached(*this);
      return;
    }
  switch (CustomerCurrentStep) {
    case Helper::CurrentStep::OnEnter: {
      CustomerCurrentStep = Helper::CurrentStep::OnCounter;
      // A place in the bill line needs no bubble, slot or serving, only the step change above.
      if (OnBillCounter) {
        CurrentState = Helper::AIState::Idle;
        break;
      }
      if (SoundManager* sound = SoundManager::Instance()) sound->Play("BG");
      SetOrderText(initialOrderAmount);
      if (engine::GameObject* root = BubbleRoot()) {
        if (!root->activeSelf()) root->SetActive(true);
        if (auto* look = root->GetComponent<ItemImageLookAt>()) look->DelayLookAtCam();
      }
      // The delayed mark follows only from being shown; this one also covers a slot given to the
      // customer later in the same visit.
      MarkSlotOccupied();
      if (isDinningCustomer) {
        CurrentState = Helper::AIState::Eating;
        Helper::ItemRack* rack = Rack();
        engine::Ref<DinningSalePoint> point = rack ? rack->DinningPointRankItem : engine::Ref<DinningSalePoint>();
        if (DinningSalePoint* p = point.Get()) p->SetTheChair(this);
        // The lambda keeps a Ref to the sale point, not the rack pointer, and resolves it again
        // when it fires, so a point that has gone by then is skipped.
        Invoke("SaleItem", kEatDelay, [point] {
          if (DinningSalePoint* p = point.Get()) p->SaleItem();
        });
      } else {
        CurrentState = Helper::AIState::Idle;
        Helper::ItemRack* rack = Rack();
        engine::Ref<SalePoint> point = rack ? rack->salePointRankItem : engine::Ref<SalePoint>();
        Invoke("SaleItem", kServeDelay, [point] {
          if (SalePoint* p = point.Get()) p->SaleItem();
        });
      }
      break;
    }
    case Helper::CurrentStep::OnCounter: {
      if (OnBillCounter) {
        // Moved up in the bill line while standing in it (CheckPeekCustomerState): it stays
        // in line. Taking this for the step in place after serving would free its old slot
        // a second time (a slot another customer may hold by now) and send it to the back.
        CurrentState = Helper::AIState::Idle;
        break;
      }
      CustomerCurrentStep = Helper::CurrentStep::OnTable;
      // While multiPurchase is set, the customer neither gives up its slot nor goes to the bill
      // line here, though its step has already moved on.
      if (multiPurchase) break;
      // Done before GoToCounter, while the rack indices still name the slot where the customer was
      // served.
      FreeSlot();
      Helper::ItemRack* rack = Rack();
      if (!rack) break;
      if (isDinningCustomer) {
        if (DinningSalePoint* point = rack->DinningPointRankItem.Get()) point->GoToCounter(this);
      } else if (SalePoint* point = rack->salePointRankItem.Get()) {
        point->GoToCounter(this);
      }
      break;
    }
    // The routine deals with OnTable and OnExit itself, so neither reaches this switch from there.
    default:
      engine::Log::Info("Else Step State");
      CurrentState = Helper::AIState::Idle;
      break;
  }
}

void CustomerMovement::Leave() {
  if (CustomerManager* manager = customerManager.Get()) manager->counter -= 1;
  // The first stack is emptied but kept, so index 0 stays valid for the next visit.
  if (!Data.empty()) {
    Data[0].distanceY = 0.0f;
    // The bought items go with the customer; the stack must not keep them.
    Data[0].items.clear();
    Data[0].count = 0;
  }
  // Cleared before the customer is handed over for reuse, so a goal assigned from then on is not
  // wiped.
  Goal.Reset();
  if (CustomerManager* manager = customerManager.Get()) manager->EnqueueReUSeCustomer(this);
  if (engine::Transform* holder = Items.Get()) {
    engine::World* w = world();
    for (engine::Transform* child : holder->children()) {
      if (engine::GameObject* tray = ShoppingTrayObject.Get()) tray->SetActive(false);
      if (w) w->Destroy(child->gameObject());
    }
  }
  for (const engine::Ref<engine::GameObject>& bag : ShoppingBag)
    if (engine::GameObject* b = bag.Get()) b->SetActive(false);
  if (engine::GameObject* happy = HappyEmoji.Get()) happy->SetActive(false);
  if (engine::GameObject* root = BubbleRoot()) root->SetActive(false);
  // Comes after the rest of the clean-up because deactivation ends the routine this runs in and
  // triggers OnDisable.
  gameObject()->SetActive(false);
  updatingTheCustomer = false;
}

// Reads the stack record, while HoldsItem counts the children of Items. Nothing here polls it, so
// it has to be called after the stack changes.
void CustomerMovement::CheckCustomerCarryItems() {
  if (isDinningCustomer) return;
  engine::Animator* a = animator.Get();
  if (!a) return;
  const float carrying = !Data.empty() && !Data[0].items.empty() ? 1.0f : 0.0f;
  a->SetFloat("Carry", carrying);
  a->SetFloat("IdleType", carrying);
}

// A goal without children leaves the previous Chair in place.
void CustomerMovement::AssignChairtoCustomer() {
  if (engine::Transform* goal = Goal.Get(); goal && goal->childCount() > 0) Chair = goal->gameObject();
}

void CustomerMovement::CustomerAngerScenerio() {
  if (isDinningCustomer || !timerStart) return;
  // Exactly 0 still counts as patience left. With 0.01 s remaining and a 0.02 s frame the value
  // drops to -0.01 and the anger call follows in that same frame.
  if (activeTimeinShop >= 0.0f) {
    engine::World* w = world();
    activeTimeinShop -= w ? w->time().deltaTime : 0.0f;
    if (activeTimeinShop >= 0.0f) return;
  }
  // Makes the call happen once; OnEnable sets the flag again for the next visit.
  timerStart = false;
  if (Helper::ItemRack* rack = Rack())
    if (SalePoint* point = rack->salePointRankItem.Get()) point->CustomerOutWithAnger();
}

engine::GameObject* CustomerMovement::OrderPanel() const {
  engine::ui::WorldText* text = OrderText.Get();
  engine::Transform* parent = text ? text->transform()->parent() : nullptr;
  return parent ? parent->gameObject() : nullptr;
}

// Climbs from OrderPanel, so a missing text, panel or root gives nullptr, which callers have to
// test for.
engine::GameObject* CustomerMovement::BubbleRoot() const {
  engine::GameObject* panel = OrderPanel();
  engine::Transform* parent = panel ? panel->transform()->parent() : nullptr;
  return parent ? parent->gameObject() : nullptr;
}

engine::GameObject* CustomerMovement::NoSeatPanel() const {
  engine::ui::WorldText* text = NoSeatText.Get();
  engine::Transform* parent = text ? text->transform()->parent() : nullptr;
  return parent ? parent->gameObject() : nullptr;
}

// Changes the display only; the stored order amounts stay as they are.
void CustomerMovement::SetOrderText(int amount) {
  if (engine::ui::WorldText* text = OrderText.Get()) text->text = std::to_string(amount);
}

// Goal is not set here, yet arrival is measured against it. The caller must point Goal at the same
// place, or the customer stops at the destination without the visit moving on.
void CustomerMovement::WalkTo(const glm::vec3& destination) {
  if (!agent) agent = GetComponent<engine::NavMeshAgent>();
  if (engine::NavMeshAgent* a = agent.Get()) a->SetDestination(destination);
  CurrentState = Helper::AIState::Running;
  CheckState();
  isReached = false;
}

bool CustomerMovement::HoldsItem() const {
  engine::Transform* holder = Items.Get();
  return holder && holder->childCount() > 0;
}

// With no main camera the object keeps its rotation.
void CustomerMovement::TurnToCamera(engine::Transform& t) const {
  engine::World* w = world();
  engine::Camera* camera = w ? engine::Camera::Main(*w) : nullptr;
  if (camera) t.LookAt(camera->transform()->position());
}
