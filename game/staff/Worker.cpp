// The worker's animator operations, which stations call after stopping it or moving an item
// on or off its tray. Its decisions and walks are defined in game/staffing/WorkerDecisions.cpp.
#include "game/staff/Worker.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"

namespace {
constexpr float kRunSpeedOffset = 0.35f;  // "MoveSpeed" is the agent's speed less this
}

void Worker::CheckState() {
  engine::Animator* a = animator.Get();
  if (!a) return;
  if (state == Helper::AIState::Running) {
    a->SetBool("Run", true);
    const engine::NavMeshAgent* walker = agent.Get();
    a->SetFloat("MoveSpeed", (walker ? walker->speed : 0.0f) - kRunSpeedOffset);
  } else if (state != Helper::AIState::Walking) {
    a->SetBool("Run", false);
  }
}

void Worker::CheckWorkererCarryItems() {
  if (engine::Animator* a = animator.Get()) a->SetFloat("Carry", Data.count >= 1 ? 1.0f : 0.0f);
}

void Worker::HaltAtStation() {
  if (engine::NavMeshAgent* walker = agent.Get()) walker->isStopped = true;
  state = Helper::AIState::Idle;
  CheckState();
}
