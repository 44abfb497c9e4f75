// Primitive meshes: closed where they should be, inside their stated extents, with
// outward normals and counter-clockwise triangles (so back-face culling keeps the front).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/graphics/PrimitiveMesh.h"

namespace engine {
namespace {

using Edge = std::tuple<int, int, int, int, int, int>;

// Quantised so that the shared corners of neighbouring triangles compare equal.
std::tuple<int, int, int> Key(glm::vec3 p) {
  return {static_cast<int>(std::lround(p.x * 1e4f)), static_cast<int>(std::lround(p.y * 1e4f)),
          static_cast<int>(std::lround(p.z * 1e4f))};
}

TEST(PrimitiveMesh, EveryPrimitiveIsWellFormed) {
  struct Case {
    Primitive primitive;
    const char* name;
    bool closed;
    size_t minTriangles;
  } cases[] = {{Primitive::Box, "Box", true, 12},          {Primitive::Cylinder, "Cylinder", true, 48},
               {Primitive::Sphere, "Sphere", true, 80},    {Primitive::Capsule, "Capsule", true, 100},
               {Primitive::Plane, "Plane", false, 2},      {Primitive::Cone, "Cone", true, 32},
               {Primitive::RoundedBox, "RoundedBox", true, 44}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<MeshVertex> v;
    BuildPrimitive(c.primitive, v);
    ASSERT_EQ(v.size() % 3, 0u);
    EXPECT_GE(v.size() / 3, c.minTriangles);
    glm::vec3 half = PrimitiveHalfExtents(c.primitive);
    glm::vec3 lo(1e9f), hi(-1e9f);
    std::map<Edge, int> edges;  // directed edge -> count
    for (size_t t = 0; t < v.size(); t += 3) {
      glm::vec3 a = v[t].position, b = v[t + 1].position, cc = v[t + 2].position;
      glm::vec3 n = v[t].normal;
      EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
      EXPECT_EQ(v[t + 1].normal, n);  // flat: one normal per face
      EXPECT_EQ(v[t + 2].normal, n);
      // Counter-clockwise seen from where the normal points...
      EXPECT_GT(glm::dot(glm::cross(b - a, cc - a), n), 0.0f);
      // ...which is outwards: the shapes are convex around their centre.
      if (c.primitive != Primitive::Plane) {
        EXPECT_GT(glm::dot((a + b + cc) / 3.0f, n), 0.0f) << "triangle " << t / 3;
      }
      for (glm::vec3 p : {a, b, cc}) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      glm::vec3 corner[3] = {a, b, cc};
      for (int e = 0; e < 3; ++e) {
        auto [x0, y0, z0] = Key(corner[e]);
        auto [x1, y1, z1] = Key(corner[(e + 1) % 3]);
        ++edges[{x0, y0, z0, x1, y1, z1}];
      }
    }
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(hi[axis], half[axis], 1e-5f) << "axis " << axis;
      EXPECT_NEAR(lo[axis], -half[axis], 1e-5f) << "axis " << axis;
    }
    // A closed surface uses each edge once in each direction.
    if (c.closed) {
      for (const auto& [edge, count] : edges) {
        auto [x0, y0, z0, x1, y1, z1] = edge;
        auto back = edges.find({x1, y1, z1, x0, y0, z0});
        ASSERT_NE(back, edges.end()) << "an edge with no neighbour: the surface has a hole";
        EXPECT_EQ(count, 1);
        EXPECT_EQ(back->second, 1);
      }
    } else {
      EXPECT_EQ(v.size(), 6u);
      EXPECT_EQ(v[0].normal, glm::vec3(0, 1, 0));
    }
  }
}

}  // namespace
}  // namespace engine
