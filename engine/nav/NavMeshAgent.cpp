/*
 * Holds an agent's settings and its game-facing calls, and leaves path planning and movement to
 * the world's Navigation module. OnEnable looks the module up and attaches the agent; path calls
 * made before that are refused or do nothing. The getters read state that the module writes back
 * during its fixed step.
 */
#include "engine/nav/NavMeshAgent.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

// The module pointer and both indices keep their defaults, so a copy never claims the source's
// slot in the crowd.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& o)
    : Behaviour(o),
      speed(o.speed),
      acceleration(o.acceleration),
      angularSpeed(o.angularSpeed),
      stoppingDistance(o.stoppingDistance),
      radius(o.radius),
      height(o.height),
      avoidance(o.avoidance),
      isStopped(o.isStopped) {}

NavMeshAgent::~NavMeshAgent() {
  if (nav_ && attachIndex_ >= 0) nav_->Detach(*this);
}

void NavMeshAgent::Reflect(Reflector& r) {
  r.Field("speed", speed);
  r.Field("acceleration", acceleration);
  r.Field("angularSpeed", angularSpeed);
  r.Field("stoppingDistance", stoppingDistance);
  r.Field("radius", radius);
  r.Field("height", height);
  r.Field("avoidance", avoidance);
  r.Field("isStopped", isStopped);
}

void NavMeshAgent::OnEnable() {
  nav_ = world() ? world()->GetModule<Navigation>() : nullptr;
  if (!nav_) {
    Log::Error("NavMeshAgent on " + gameObject()->Path() + ": the world has no Navigation module, so it cannot move");
    return;
  }
  nav_->Attach(*this);
}

void NavMeshAgent::OnDisable() {
  if (nav_ && attachIndex_ >= 0) nav_->Detach(*this);
}

bool NavMeshAgent::SetDestination(const glm::vec3& p) {
  if (!nav_ || attachIndex_ < 0) {
    Log::Warning("NavMeshAgent on " + (gameObject() ? gameObject()->Path() : std::string("?")) +
                 ": SetDestination needs an enabled agent on an active object");
    return false;
  }
  return nav_->RequestDestination(*this, p);
}

bool NavMeshAgent::hasPath() const {
  // A failed request can leave hasDestination_ set, so the motion state decides too.
  return hasDestination_ && !pathPending_ && (motion_ == Motion::Walking || motion_ == Motion::Arrived);
}

float NavMeshAgent::remainingDistance() const {
  if (pathPending_) {
    // Not planned yet: the straight line is the honest lower bound (never a stale figure
    // from the previous path).
    const glm::vec3 p = transform()->position();
    // Height is ignored: from (0, 0, 0) to (3, 2, 4) this gives 5.
    return std::hypot(destination_.x - p.x, destination_.z - p.z);
  }
  return remaining_;
}

// velocity_ is refreshed only in the fixed step; testing isStopped here makes a halt read as zero
// at once.
glm::vec3 NavMeshAgent::velocity() const { return isStopped ? glm::vec3(0.0f) : velocity_; }

void NavMeshAgent::ResetPath() {
  if (nav_ && attachIndex_ >= 0) nav_->ResetPath(*this);
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
  if (!nav_ || attachIndex_ < 0) return false;
  return nav_->Warp(*this, position);
}

}  // namespace engine
