/*
 * Takes a drive-thru car through its visit: arrival at the window, one order, and the exit. The
 * fleet sets a target with DriveTo, which clears isReached, and DoneReachingDestination then
 * checks the agent frame by frame until the car has halted. A halt near Goal advances
 * CustomerCurrentStep, and the step it had before decides whether the car orders or leaves. The
 * order is written to the amounts and the bubble, and the window is asked to sell after a delay.
 */
#include "game/selling/CarMovement.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/World.h"
#include "engine/ui/WorldText.h"
#include "game/selling/DriveThruManager.h"
#include "game/selling/DriveThruSalePoint.h"

namespace {
constexpr int kVipOrderMin = 2;  // a Vip order is drawn from [2, 5): 2 to 4 items
constexpr int kVipOrderEnd = 5;
constexpr int kNormalOrderMin = 1;  // [1, 2): always 1
constexpr int kNormalOrderEnd = 2;

// Height is ignored, so a car 1.5 off in x and 1 off in z is about 1.8 away and within
// kReachDistance whatever its y.
float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
}  // namespace

void CarMovement::Reflect(engine::Reflector& r) {
  r.Field("CustomerType", CustomerType);
  r.Field("CustomerCurrentStep", CustomerCurrentStep);
  r.Field("Goal", Goal);
  r.Field("CurrentState", CurrentState);
  r.Field("agent", agent);
  r.Field("OrderText", OrderText);
  r.Field("Data", Data);
  r.Field("OrderAmount", OrderAmount);
  r.Field("TempOrderAmount", TempOrderAmount);
  r.Field("isReached", isReached);
  r.Field("CustomerID", CustomerID);
  r.Field("TempTarget", TempTarget);
  r.Field("Table", Table);
  r.Field("Chair", Chair);
  r.Field("CurrentChairNumber", CurrentChairNumber);
}

void CarMovement::Start() {
  if (!agent) agent = GetComponent<engine::NavMeshAgent>();
  CurrentState = Helper::CarAIState::Stop;
}

engine::GameObject* CarMovement::OrderPanel() const {
  const engine::ui::WorldText* text = OrderText.Get();
  const engine::Transform* parent = text ? text->transform()->parent() : nullptr;
  return parent ? parent->gameObject() : nullptr;
}

void CarMovement::SetOrderText(int amount) {
  if (engine::ui::WorldText* text = OrderText.Get()) text->text = std::to_string(amount);
}

bool CarMovement::DriveTo(const glm::vec3& destination) {
  // The agent may be needed before Start has run, so it is looked up here too.
  if (!agent) agent = GetComponent<engine::NavMeshAgent>();
  isReached = false;
  CurrentState = Helper::CarAIState::Running;
  engine::NavMeshAgent* a = agent.Get();
  if (a && a->SetDestination(destination)) return true;
  engine::Log::Error("CarMovement on " + gameObject()->Path() +
                     (a ? ": the lane has no place near the destination; the car stays where it is"
                        : ": the car has no NavMeshAgent; it cannot drive"));
  return false;
}

int CarMovement::PlaceOrder() {
  engine::World* w = world();
  int min = 0, end = 0;
  switch (CustomerType) {
    case Helper::CustomerType::Vip:
      min = kVipOrderMin, end = kVipOrderEnd;
      break;
    case Helper::CustomerType::Normal:
      min = kNormalOrderMin, end = kNormalOrderEnd;
      break;
    default:
      return 0;  // the other kinds order nothing, and nothing is stored
  }
  if (!w) {
    engine::Log::Error("CarMovement on " + gameObject()->Path() + ": PlaceOrder outside a world; no order");
    return 0;
  }
  const int amount = w->random().Range(min, end);
  OrderAmount = amount;
  TempOrderAmount = amount;
  return amount;
}

void CarMovement::DoneReachingDestination() {
  if (!isActiveAndEnabled()) return;  // hidden between the exit and its reuse
  engine::NavMeshAgent* a = agent.Get();
  if (!a || !a->isActiveAndEnabled()) return;
  if (a->pathPending() || isReached || a->remainingDistance() > a->stoppingDistance) return;
  CurrentState = Helper::CarAIState::Stop;
  // Returning before isReached is set leaves the arrival open, so the next frame tests it again.
  if (a->hasPath() && a->velocity() != glm::vec3(0.0f)) return;  // still rolling to a halt
  // Set before the Goal test so that a stop at a waiting place is handled once; the step stays as
  // it was until DriveTo sends the car on.
  isReached = true;
  const engine::Transform* goal = Goal.Get();
  if (!goal || FlatDistance(transform()->position(), goal->position()) > kReachDistance) return;  // a waiting place

  const Helper::CurrentStep before = CustomerCurrentStep;
  // The step advances by its number, so OnCounter has to follow OnEnter directly in
  // Helper::CurrentStep. After OnCounter the switch sets OnExit by name instead.
  CustomerCurrentStep = static_cast<Helper::CurrentStep>(static_cast<int>(before) + 1);
  switch (before) {
    case Helper::CurrentStep::OnEnter: {  // at the window
      engine::GameObject* panel = OrderPanel();
      if (panel && panel->activeSelf()) return;  // it ordered already: no second order
      SetOrderText(PlaceOrder());
      if (panel) panel->SetActive(true);
      CurrentState = Helper::CarAIState::Stop;
      // The window is looked up when the delay ends, not now, and if there is none by then nothing
      // happens.
      Invoke("SaleItem", kSaleDelay, [] {
        if (DriveThruSalePoint* window = DriveThruSalePoint::Instance.get()) window->SaleItem();
      });
      break;
    }
    case Helper::CurrentStep::OnCounter:  // served and at the exit
      CustomerCurrentStep = Helper::CurrentStep::OnExit;
      Leave();
      break;
    case Helper::CurrentStep::OnTable:
      Leave();
      break;
    default:
      break;
  }
}

void CarMovement::Leave() {
  if (!Data.empty()) {
    // The car is reused, so its load height starts again from zero for the next order.
    Data[0].distanceY = 0.0f;
    // What was handed in is destroyed soon after it lands; its handles only take room.
    std::erase_if(Data[0].items, [](const engine::Ref<engine::GameObject>& item) { return !item; });
  }
  if (DriveThruManager* fleet = manager.Get()) fleet->CarLeft(*this);
  gameObject()->SetActive(false);
}
