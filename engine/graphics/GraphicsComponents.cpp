/*
 * Adds the eight graphics component types to the registry it is given, one call per type and with
 * no other state, so a new type joins this group only through a line of its own here.
 */
#include "engine/content/ComponentRegistry.h"
#include "engine/graphics/BlobShadow.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Motion.h"
#include "engine/graphics/ParticleBurst.h"
#include "engine/graphics/ShowEffect.h"
#include "engine/graphics/SpriteRenderer.h"

namespace engine {

void RegisterGraphicsComponents(ComponentRegistry& registry) {
  registry.Add<MeshRenderer>();
  registry.Add<SpriteRenderer>();
  registry.Add<LineRenderer>();
  registry.Add<ParticleBurst>();
  registry.Add<Light>();
  registry.Add<BlobShadow>();
  registry.Add<ShowEffect>();
  registry.Add<Motion>();
}

}  // namespace engine
