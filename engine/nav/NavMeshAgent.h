#pragma once
// A walker on the navigation mesh, driven by the Navigation module's crowd. The object's
// transform follows the agent (x, z on the mesh, y at mesh height) and turns toward its
// velocity at angularSpeed.
//
// Reading the agent (what the game's walkers use):
//   SetDestination(p)    asks for a path to p, or to the nearest reachable point when p is
//                        off the mesh; pathPending() is true from this call until the crowd
//                        answers (the next fixed step).
//   isStopped            set: the agent halts where it is and keeps its path; cleared: it
//                        walks on to the same destination.
//   remainingDistance()  metres along the path to its end: exact once the end is among the
//                        next four path corners, a lower bound before that; 0 with no path.
//   velocity()           metres per second; exactly zero once arrived or stopped.
//   hasPath()            a path exists (also after arrival, until a new one or ResetPath).
// An agent whose remaining distance falls to stoppingDistance (or 5 cm, if that is
// larger) has arrived: it stops, and remainingDistance() keeps the figure it arrived
// with, until it is given a new destination. Standing agents step aside for walkers; one
// pushed more than 0.5 m off the spot it arrived at walks back to it once the way is clear.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/nav/Navigation.h"
#include "engine/nav/NavSettings.h"
#include "engine/scene/Component.h"

namespace engine {

template <>
struct EnumNames<AvoidanceQuality> {
  static constexpr EnumEntry kEntries[] = {{"None", 0}, {"Low", 1}, {"Medium", 2}, {"Good", 3}, {"High", 4}};
};

class NavMeshAgent final : public Behaviour {
  ENGINE_COMPONENT(NavMeshAgent)

 public:
  NavMeshAgent() = default;
  // A copy (prefab instance) takes the settings, none of the running state.
  NavMeshAgent(const NavMeshAgent& other);
  ~NavMeshAgent() override;

  // ---- settings: content sets them; changes reach the crowd on the next fixed step ----
  float speed = 3.5f;             // metres per second
  float acceleration = 8.0f;      // metres per second squared
  float angularSpeed = 360.0f;    // degrees per second of turning toward the velocity
  float stoppingDistance = 0.0f;  // metres short of the path's end that count as arrived
  float radius = 0.35f;           // metres, for avoiding other agents
  float height = 2.0f;            // metres
  AvoidanceQuality avoidance = AvoidanceQuality::Low;
  bool isStopped = false;

  void Reflect(Reflector& r) override;

  // ---- path --------------------------------------------------------------------------
  // False (and nothing changes) when no point of the mesh is near enough to p.
  bool SetDestination(const glm::vec3& p);
  // The destination as the agent will reach it (moved onto the mesh).
  glm::vec3 destination() const { return destination_; }
  bool pathPending() const { return pathPending_; }
  bool hasPath() const;
  float remainingDistance() const;
  glm::vec3 velocity() const;
  // Forgets the path; the agent stands where it is.
  void ResetPath();
  // Moves the agent to the mesh point nearest `position` at once. A walking agent plans
  // again from there to its destination; a standing one drops its finished path. False
  // when no mesh point is near.
  bool Warp(const glm::vec3& position);
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Navigation;
  friend struct Navigation::Impl;
  enum class Motion : uint8_t { None, Walking, Arrived, Failed };

  Navigation* nav_ = nullptr;
  int attachIndex_ = -1;  // in the module's list of enabled agents
  int crowdIndex_ = -1;   // in the crowd, -1 while unplaced
  Motion motion_ = Motion::None;
  bool pathPending_ = false;
  bool requestQueued_ = false;  // SetDestination came before the agent was placed
  bool hasDestination_ = false;
  bool placeWarned_ = false;
  bool appliedStopped_ = false;
  bool appliedWalking_ = false;
  bool appliedFinal_ = false;
  uint64_t destinationRef_ = 0;
  glm::vec3 destination_{0.0f};
  glm::vec3 arrivedAt_{0.0f};
  int returnsLeft_ = 0;     // walks back to the spot after being pushed off it
  int yieldCooldown_ = 0;   // fixed steps since it last stepped aside
  int stuckSteps_ = 0;      // fixed steps of walking with little headway
  glm::vec3 velocity_{0.0f};
  glm::vec3 lastPosition_{0.0f};  // where the module last put the transform
  glm::vec3 lastPlaceTry_{1e30f};
  float remaining_ = 0.0f;
  struct Applied {
    float speed = -1, acceleration = -1, radius = -1, height = -1;
    AvoidanceQuality avoidance = AvoidanceQuality::None;
  } applied_;
};

}  // namespace engine
