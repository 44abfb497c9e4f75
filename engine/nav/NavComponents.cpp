/*
 * Registers the four navigation component types, surface, obstacle, agent and path follower, with
 * the given ComponentRegistry, one Add call for each.
 */
#include "engine/content/ComponentRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/PathFollower.h"

namespace engine {

void RegisterNavComponents(ComponentRegistry& registry) {
  registry.Add<NavMeshSurface>();
  registry.Add<NavMeshObstacle>();
  registry.Add<NavMeshAgent>();
  registry.Add<PathFollower>();
}

}  // namespace engine
