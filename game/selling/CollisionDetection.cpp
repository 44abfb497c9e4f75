#include "game/selling/CollisionDetection.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/selling/BillCounter.h"

void CollisionDetection::Reflect(engine::Reflector& r) { r.Field("billCounter", billCounter); }

void CollisionDetection::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  BillCounter* counter = billCounter.Get();
  if (!counter) return;
  // Unlike the counter's own zone this staffs the counter and asks for a billing on every
  // entry, hired cashier or not; a billing under way is not started twice (SaleRoutine).
  counter->isCashier = true;
  counter->SetPointColor(true);
  counter->SaleItem();
}

void CollisionDetection::OnTriggerExit(engine::Collider& other) {
  if (other.CompareTag("Player")) {
    BillCounter* counter = billCounter.Get();
    if (counter && !counter->CashierShown()) {
      counter->isCashier = false;
      counter->SetPointColor(false);
    }
    return;
  }
  if (other.CompareTag("Worker") || other.CompareTag("Customer")) AgentActivation();
}

void CollisionDetection::AgentActivation() {
  if (engine::NavMeshAgent* agent = GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(true);
}
