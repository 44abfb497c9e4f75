// The crowd side of the navigation module: placing agents, path requests, the fixed
// step, arrivals and standing agents stepping aside.
#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/nav/NavImpl.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// Arrival never waits for an exact hit: the crowd slows down toward the end of a path
// and would take ever longer to cover the last centimetres.
constexpr float kArriveEpsilon = 0.05f;
// Below this speed (m/s) an agent neither counts as walking into others nor turns.
constexpr float kMovingSpeed = 0.05f;
// Transform moves smaller than this (m) are the agent's own rounding, not a teleport.
constexpr float kMovedBySomeoneElse = 1e-3f;
constexpr float kSeparationWeight = 1.0f;
// How far (in radii) a walker looks for neighbours to avoid. The crowd keeps the six
// nearest; a wider look only costs more as the shop fills (the neighbour grid query
// grows with the number of agents in range).
constexpr float kQueryRadii = 6.0f;
// How far (m) an arrived agent may be pushed before it walks back to its spot, and how
// many fixed steps after its last push it waits for the way to clear.
constexpr float kPushedOffSpot = 0.5f;
constexpr int kYieldCooldownSteps = 25;
// A walker moving slower than this share of the speed it asks for, for this many fixed
// steps, is stuck.
constexpr float kStuckSpeedShare = 0.25f;
constexpr int kStuckSteps = 25;
// walkingBySlot flags.
constexpr uint8_t kWalker = 1, kStuck = 2;
// Radii (beyond the stopping distance) from the path's end where avoidance ends.
constexpr float kFinalApproachRadii = 3.0f;

bool Pending(unsigned char targetState) {
  return targetState == DT_CROWDAGENT_TARGET_REQUESTING || targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float Dist2D(const float* a, const float* b) { return std::sqrt(dtVdist2DSqr(a, b)); }
float Len2DSqr(const float* v) { return v[0] * v[0] + v[2] * v[2]; }

void StopDead(dtCrowdAgent* ag) {
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
  ag->desiredSpeed = 0;
}

}  // namespace

bool Navigation::Impl::Snap(const glm::vec3& p, const float halfExtents[3], dtPolyRef& ref, float out[3]) const {
  if (!query) return false;
  const float pos[3] = {p.x, p.y, p.z};
  ref = 0;
  if (dtStatusFailed(query->findNearestPoly(pos, halfExtents, &filter, &ref, out)) || ref == 0) return false;
  return true;
}

bool Navigation::Impl::SnapFar(const glm::vec3& p, dtPolyRef& ref, float out[3]) const {
  // Small boxes first: they are cheap and find the truly nearest polygon when one is close.
  for (float reach : {1.0f, 5.0f, 25.0f}) {
    const float ext[3] = {reach, std::max(reach, build.agentHeight), reach};
    if (Snap(p, ext, ref, out)) return true;
  }
  return false;
}

void Navigation::Impl::ClearPathState(NavMeshAgent& a) {
  a.motion_ = NavMeshAgent::Motion::None;
  a.pathPending_ = false;
  a.requestQueued_ = false;
  a.hasDestination_ = false;
  a.remaining_ = 0.0f;
  a.velocity_ = glm::vec3(0.0f);
}

bool Navigation::Impl::Place(NavMeshAgent& a) {
  if (!crowd) return false;
  const glm::vec3 p = a.transform()->position();
  a.lastPlaceTry_ = p;
  const float ext[3] = {2.0f, build.agentHeight, 2.0f};
  dtPolyRef ref = 0;
  float nearest[3];
  if (!Snap(p, ext, ref, nearest)) {
    if (!a.placeWarned_)
      Log::Warning("NavMeshAgent on " + a.gameObject()->Path() + ": its position is not on the navmesh; "
                   "it stays put until it is warped or moved onto it");
    a.placeWarned_ = true;
    return false;
  }
  dtCrowdAgentParams params{};
  params.radius = a.radius;
  params.height = a.height;
  const int idx = crowd->addAgent(nearest, &params);
  if (idx < 0) {
    if (!a.placeWarned_)
      Log::Error("NavMeshAgent on " + a.gameObject()->Path() + ": the crowd is full (" +
                 std::to_string(crowdSettings.maxAgents) + " agents); raise NavCrowdSettings::maxAgents");
    a.placeWarned_ = true;
    return false;
  }
  a.crowdIndex_ = idx;
  a.placeWarned_ = false;
  ++placed;
  walkingBySlot[idx] = 0;
  a.lastPosition_ = {nearest[0], nearest[1], nearest[2]};
  a.transform()->SetPosition(a.lastPosition_);
  SyncParams(a, true);
  if (a.requestQueued_) IssueRequest(a);
  return true;
}

void Navigation::Impl::Unplace(NavMeshAgent& a) {
  if (a.crowdIndex_ < 0) return;
  if (crowd) {
    crowd->removeAgent(a.crowdIndex_);
    walkingBySlot[a.crowdIndex_] = 0;
  }
  a.crowdIndex_ = -1;
  --placed;
}

void Navigation::Impl::SyncParams(NavMeshAgent& a, bool force) {
  const bool walking = (a.motion_ == NavMeshAgent::Motion::Walking || a.pathPending_) && !a.isStopped;
  // The crowd's avoidance also keeps an agent one radius off the mesh's edges, which are
  // already carved back by the build radius: with it on to the end, an agent bound for a
  // point by a wall or obstacle would halt a radius short and never arrive. The last
  // stretch is walked straight, other agents kept off by collision only.
  const bool finalApproach = walking && !a.pathPending_ &&
                             a.remaining_ <= std::max(a.stoppingDistance, 0.0f) + kFinalApproachRadii * a.radius;
  const NavMeshAgent::Applied& ap = a.applied_;
  if (!force && ap.speed == a.speed && ap.acceleration == a.acceleration && ap.radius == a.radius &&
      ap.height == a.height && ap.avoidance == a.avoidance && a.appliedStopped_ == a.isStopped &&
      a.appliedWalking_ == walking && a.appliedFinal_ == finalApproach)
    return;
  const float radius = std::clamp(std::isfinite(a.radius) ? a.radius : 0.0f, 0.05f, crowdSettings.maxAgentRadius);
  dtCrowdAgentParams p{};
  p.radius = radius;
  p.height = std::max(0.1f, std::isfinite(a.height) ? a.height : 0.0f);
  p.maxAcceleration = std::max(0.0f, std::isfinite(a.acceleration) ? a.acceleration : 0.0f);
  p.maxSpeed = a.isStopped ? 0.0f : std::max(0.0f, std::isfinite(a.speed) ? a.speed : 0.0f);
  p.pathOptimizationRange = radius * 30.0f;
  p.queryFilterType = 0;
  p.userData = nullptr;
  if (walking) {
    p.collisionQueryRange = radius * kQueryRadii;
    p.separationWeight = kSeparationWeight;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Separation, too, would hold an agent short of a goal beside another one.
    if (!finalApproach) p.updateFlags |= DT_CROWD_SEPARATION;
    if (a.avoidance != AvoidanceQuality::None && !finalApproach) {
      p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
      p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(static_cast<int>(a.avoidance), 1, 4) - 1);
    }
  } else {
    // A standing agent steers nothing and samples no velocities: it only needs to know
    // who is close enough to walk into it.
    p.collisionQueryRange = std::max(radius * 4.0f, 1.5f);
    p.separationWeight = 0.0f;
    p.updateFlags = 0;
  }
  crowd->updateAgentParameters(a.crowdIndex_, &p);
  if (a.isStopped && !a.appliedStopped_) StopDead(crowd->getEditableAgent(a.crowdIndex_));
  a.applied_ = {a.speed, a.acceleration, a.radius, a.height, a.avoidance};
  a.appliedStopped_ = a.isStopped;
  a.appliedWalking_ = walking;
  a.appliedFinal_ = finalApproach;
}

void Navigation::Impl::IssueRequest(NavMeshAgent& a) {
  a.requestQueued_ = false;
  dtPolyRef ref = 0;
  float p[3];
  const dtPolyRef from = crowd->getAgent(a.crowdIndex_)->corridor.getFirstPoly();
  if (!SnapReachable(a.destination_, from, ref, p) || !crowd->requestMoveTarget(a.crowdIndex_, ref, p)) {
    a.pathPending_ = false;
    a.motion_ = NavMeshAgent::Motion::Failed;
    a.remaining_ = 0.0f;
    return;
  }
  a.destination_ = {p[0], p[1], p[2]};
  a.destinationRef_ = ref;
  a.returnsLeft_ = 1;
  a.yieldCooldown_ = 0;
  a.pathPending_ = true;
  a.hasDestination_ = true;
  a.motion_ = NavMeshAgent::Motion::Walking;
  SyncParams(a, false);
}

bool Navigation::Impl::RequestDestination(NavMeshAgent& a, const glm::vec3& target) {
  if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
    Log::Error("NavMeshAgent on " + a.gameObject()->Path() + ": SetDestination was given a point that is not finite");
    return false;
  }
  if (a.crowdIndex_ < 0) {
    // Answered once the agent stands on a mesh.
    a.destination_ = target;
    a.requestQueued_ = true;
    a.pathPending_ = true;
    a.hasDestination_ = true;
    return true;
  }
  dtPolyRef ref = 0;
  float p[3];
  if (!SnapFar(target, ref, p)) return false;
  a.destination_ = target;
  IssueRequest(a);
  return a.motion_ != NavMeshAgent::Motion::Failed;
}

void Navigation::Impl::Teleport(NavMeshAgent& a, dtPolyRef ref, const float pos[3]) {
  dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
  ag->corridor.reset(ref, pos);
  ag->boundary.reset();
  ag->partial = false;
  ag->topologyOptTime = 0;
  ag->targetReplanTime = 0;
  ag->nneis = 0;
  ag->ncorners = 0;
  ag->state = DT_CROWDAGENT_STATE_WALKING;
  StopDead(ag);
  dtVcopy(ag->npos, pos);
  a.lastPosition_ = {pos[0], pos[1], pos[2]};
  a.transform()->SetPosition(a.lastPosition_);
  a.velocity_ = glm::vec3(0.0f);
  if (a.hasDestination_ && (a.motion_ == NavMeshAgent::Motion::Walking || a.pathPending_)) {
    // Still on its way: plan again from here to the same destination.
    IssueRequest(a);
  } else {
    crowd->resetMoveTarget(a.crowdIndex_);
    ClearPathState(a);
    SyncParams(a, false);
  }
}

bool Navigation::Impl::Warp(NavMeshAgent& a, const glm::vec3& position) {
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
    Log::Error("NavMeshAgent on " + a.gameObject()->Path() + ": Warp was given a point that is not finite");
    return false;
  }
  if (a.crowdIndex_ < 0) {
    if (!crowd) return false;
    a.transform()->SetPosition(position);
    return Place(a);
  }
  const float ext[3] = {2.0f, build.agentHeight, 2.0f};
  dtPolyRef ref = 0;
  float nearest[3];
  if (!Snap(position, ext, ref, nearest)) return false;
  Teleport(a, ref, nearest);
  return true;
}

// ---- the fixed step -------------------------------------------------------------------

void Navigation::Impl::Step(float dt) {
  if (!crowd || !(dt > 0)) return;
  // 1. Moves made by others, unplaced agents that were moved, settings.
  for (size_t i = 0; i < attached.size();) {
    NavMeshAgent* a = attached[i].Get();
    if (!a) {  // destroyed without being detached: drop its entry
      attached[i] = attached.back();
      attached.pop_back();
      if (i < attached.size())
        if (NavMeshAgent* moved = attached[i].Get()) moved->attachIndex_ = static_cast<int>(i);
      continue;
    }
    ++i;
    const glm::vec3 p = a->transform()->position();
    if (a->crowdIndex_ < 0) {
      if (glm::any(glm::greaterThan(glm::abs(p - a->lastPlaceTry_), glm::vec3(kMovedBySomeoneElse)))) Place(*a);
      continue;
    }
    if (glm::any(glm::greaterThan(glm::abs(p - a->lastPosition_), glm::vec3(kMovedBySomeoneElse)))) {
      const float ext[3] = {2.0f, build.agentHeight, 2.0f};
      dtPolyRef ref = 0;
      float nearest[3];
      if (Snap(p, ext, ref, nearest)) {
        Teleport(*a, ref, nearest);
      } else {
        Unplace(*a);
        Place(*a);  // warns once, and is tried again when moved again
        continue;
      }
    }
    SyncParams(*a, false);
  }

  // 2. The crowd: path requests, steering, avoidance, movement.
  crowd->update(dt, nullptr);

  // 3. Arrivals and path state, then standing agents make way; 4. transforms.
  for (const Ref<NavMeshAgent>& ref : attached)
    if (NavMeshAgent* a = ref.Get(); a && a->crowdIndex_ >= 0) Settle(*a, dt);
  for (const Ref<NavMeshAgent>& ref : attached)
    if (NavMeshAgent* a = ref.Get(); a && a->crowdIndex_ >= 0) {
      StepAside(*a, dt);
      WriteTransform(*a, dt);
    }
}

void Navigation::Impl::Settle(NavMeshAgent& a, float) {
  const int idx = a.crowdIndex_;
  dtCrowdAgent* ag = crowd->getEditableAgent(idx);
  const unsigned char state = ag->targetState;
  if (a.pathPending_ && !Pending(state)) {
    a.pathPending_ = false;
    if (state != DT_CROWDAGENT_TARGET_VALID) {
      crowd->resetMoveTarget(idx);
      StopDead(ag);
      a.motion_ = NavMeshAgent::Motion::Failed;
    }
  }
  using Motion = NavMeshAgent::Motion;
  if (state == DT_CROWDAGENT_TARGET_VALID && a.motion_ == Motion::Walking) {
    // Along the next corners; past the fourth, straight on to the end (a lower bound).
    const float* end = ag->corridor.getTarget();
    float remaining = 0.0f;
    const float* from = ag->npos;
    for (int i = 0; i < ag->ncorners; ++i) {
      remaining += Dist2D(from, &ag->cornerVerts[i * 3]);
      from = &ag->cornerVerts[i * 3];
    }
    if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) remaining += Dist2D(from, end);
    a.remaining_ = remaining;
    if (remaining <= std::max(a.stoppingDistance, kArriveEpsilon)) {
      // Arrived: the crowd forgets the target, so the agent cannot creep on or turn
      // back and forth around the end point.
      crowd->resetMoveTarget(idx);
      StopDead(ag);
      a.motion_ = Motion::Arrived;
      a.arrivedAt_ = {ag->npos[0], ag->npos[1], ag->npos[2]};
    }
  } else if (a.motion_ == Motion::Arrived) {
    // remaining_ keeps its value from the arrival: a nudge from a passer-by must not
    // undo an arrival the game has not read yet. Pushed well off its spot, the agent
    // walks back once the way is clear, once per destination, so that two agents sent to
    // the same spot cannot push each other off it by turns for ever.
    if (a.yieldCooldown_ > 0) --a.yieldCooldown_;
    if (a.returnsLeft_ > 0 && a.yieldCooldown_ == 0 && Dist2D(ag->npos, &a.arrivedAt_.x) > kPushedOffSpot &&
        crowd->requestMoveTarget(idx, a.destinationRef_, &a.destination_.x)) {
      --a.returnsLeft_;
      a.motion_ = Motion::Walking;
    }
  } else if (a.pathPending_) {
    a.remaining_ = Dist2D(ag->npos, &a.destination_.x);
  } else if (a.motion_ != Motion::Walking) {
    a.remaining_ = 0.0f;
  }
  const bool moving = a.motion_ == Motion::Walking && !a.isStopped;
  a.velocity_ = moving ? glm::vec3(ag->vel[0], ag->vel[1], ag->vel[2]) : glm::vec3(0.0f);
  // A walker is an agent that wants to move (its steering asks for a velocity), even
  // when avoidance holds it still; it is stuck when it has made little headway for a while.
  uint8_t flags = 0;
  if (moving && Len2DSqr(ag->dvel) > kMovingSpeed * kMovingSpeed) {
    flags = kWalker;
    const float wanted = std::sqrt(Len2DSqr(ag->dvel));
    a.stuckSteps_ = std::sqrt(Len2DSqr(ag->vel)) < kStuckSpeedShare * wanted ? a.stuckSteps_ + 1 : 0;
    if (a.stuckSteps_ >= kStuckSteps) flags |= kStuck;
  } else {
    a.stuckSteps_ = 0;
  }
  walkingBySlot[idx] = flags;
  SyncParams(a, false);
}

void Navigation::Impl::StepAside(NavMeshAgent& a, float dt) {
  const int self = a.crowdIndex_;
  const uint8_t selfFlags = walkingBySlot[self];
  // Standing agents make way for every walker; a stuck walker for walkers of lower crowd
  // index only, so that of two walkers blocking each other in a doorway exactly one
  // backs off. Free walkers make way for nobody.
  if ((selfFlags & kWalker) && !(selfFlags & kStuck)) return;
  const int below = (selfFlags & kWalker) ? self : INT32_MAX;
  dtCrowdAgent* ag = crowd->getEditableAgent(self);
  float push[3] = {0, 0, 0};
  bool any = false;
  for (int j = 0; j < ag->nneis; ++j) {
    const int other = ag->neis[j].idx;
    if (!(walkingBySlot[other] & kWalker) || other >= below) continue;
    const dtCrowdAgent* w = crowd->getAgent(other);
    float away[3];
    dtVsub(away, ag->npos, w->npos);
    away[1] = 0;
    const float reach = ag->params.radius + w->params.radius + crowdSettings.yieldMargin;
    if (dtVlenSqr(away) >= reach * reach) continue;
    // Where the walker wants to go, which avoidance may be keeping it from.
    float heading[3] = {w->dvel[0], 0, w->dvel[2]};
    const float speed = dtVlen(heading);
    if (speed < kMovingSpeed) continue;
    dtVscale(heading, heading, 1.0f / speed);
    const float ahead = dtVdot(away, heading);
    if (ahead <= 0) continue;  // behind the walker: not in its way
    // Out of the walker's line, on the side the standing agent already leans to (its
    // right when dead ahead), and a little along its way, for when a wall is beside.
    float side[3];
    dtVmad(side, away, heading, -ahead);
    if (dtVlenSqr(side) < 1e-6f) dtVset(side, heading[2], 0, -heading[0]);
    dtVnormalize(side);
    dtVmad(push, push, side, 1.0f);
    dtVmad(push, push, heading, 0.5f);
    any = true;
  }
  if (!any) return;
  push[1] = 0;
  const float len = dtVlen(push);
  if (len < 1e-6f) return;
  const float stepSpeed = std::max(1.0f, 0.75f * a.speed);
  float target[3];
  dtVmad(target, ag->npos, push, stepSpeed * dt / len);
  ag->corridor.movePosition(target, query, &filter);
  dtVcopy(ag->npos, ag->corridor.getPos());
  a.yieldCooldown_ = kYieldCooldownSteps;
}

void Navigation::Impl::WriteTransform(NavMeshAgent& a, float dt) {
  const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
  const glm::vec3 p(ag->npos[0], ag->npos[1], ag->npos[2]);
  Transform* t = a.transform();
  const glm::vec3 d = p - a.lastPosition_;
  if (glm::dot(d, d) > 1e-12f) {
    t->SetPosition(p);
    a.lastPosition_ = p;
  }
  const float vx = a.velocity_.x, vz = a.velocity_.z;
  if (vx * vx + vz * vz < kMovingSpeed * kMovingSpeed || !(a.angularSpeed > 0)) return;
  const glm::vec3 f = t->forward();
  const float current = std::atan2(f.x, f.z);
  const float wanted = std::atan2(vx, vz);
  float delta = std::remainder(wanted - current, 6.28318530718f);
  const float maxTurn = glm::radians(a.angularSpeed) * dt;
  delta = std::clamp(delta, -maxTurn, maxTurn);
  t->SetRotation(glm::angleAxis(current + delta, glm::vec3(0, 1, 0)));
}

}  // namespace engine
