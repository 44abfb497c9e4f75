#include "game/selling/CollisionDetection.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/selling/BillCounter.h"

void CollisionDetection::Reflect(engine::Reflector& r) { r.Field("billCounter", billCounter); }

void CollisionDetection::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  if (BillCounter* counter = billCounter.Get()) counter->PlayerEnteredSpot();
}

void CollisionDetection::OnTriggerExit(engine::Collider& other) {
  if (other.CompareTag("Player")) {
    if (BillCounter* counter = billCounter.Get()) counter->PlayerLeftSpot();
    return;
  }
  if (other.CompareTag("Worker") || other.CompareTag("Customer")) AgentActivation();
}

void CollisionDetection::AgentActivation() {
  if (engine::NavMeshAgent* agent = GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(true);
}
