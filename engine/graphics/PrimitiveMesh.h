#pragma once
// The triangles of each primitive, flat shaded: every triangle has its own three vertices
// carrying the face's normal, so a cylinder shows its facets (the game's low-poly look)
// and the renderer needs no index buffer. Triangles wind counter-clockwise seen from
// outside. Sizes are in MeshRenderer.h: Box, RoundedBox, Sphere, Cylinder and Cone fill the cube from
// -0.5 to 0.5; Capsule is 1 across and 2 tall; Plane is the unit square at y = 0.
#include <glm/glm.hpp>
#include <vector>

#include "engine/graphics/MeshRenderer.h"

namespace engine {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

// Appends the primitive's triangles (three vertices each) to `out`.
void BuildPrimitive(Primitive primitive, std::vector<MeshVertex>& out);

// Half the mesh's extent along each local axis.
glm::vec3 PrimitiveHalfExtents(Primitive primitive);

}  // namespace engine
