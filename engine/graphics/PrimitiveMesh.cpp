#include "engine/graphics/PrimitiveMesh.h"

#include <cmath>
#include <utility>
#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

constexpr int kAround = 16;  // facets around cylinders, cones and capsules
constexpr int kSphereRings = 8;
constexpr int kSphereAround = 12;
constexpr int kCapRings = 4;  // rings per capsule hemisphere

// One triangle with its face normal; a degenerate one (a pole of a sphere) is dropped.
void Tri(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  glm::vec3 n = glm::cross(b - a, c - a);
  float len = glm::length(n);
  if (len < 1e-9f) return;
  n /= len;
  out.push_back({a, n});
  out.push_back({b, n});
  out.push_back({c, n});
}

// a-b-c-d counter-clockwise seen from outside.
void Quad(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
  Tri(out, a, b, c);
  Tri(out, a, c, d);
}

glm::vec3 Around(int i, int n, float radius, float y) {
  float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(n);
  return {radius * std::cos(a), y, -radius * std::sin(a)};  // counter-clockwise seen from above
}

void Box(std::vector<MeshVertex>& out) {
  const float h = 0.5f;
  glm::vec3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                    {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
  Quad(out, p[4], p[5], p[6], p[7]);  // +z
  Quad(out, p[1], p[0], p[3], p[2]);  // -z
  Quad(out, p[5], p[1], p[2], p[6]);  // +x
  Quad(out, p[0], p[4], p[7], p[3]);  // -x
  Quad(out, p[7], p[6], p[2], p[3]);  // +y
  Quad(out, p[0], p[1], p[5], p[4]);  // -y
}

void Plane(std::vector<MeshVertex>& out) {
  const float h = 0.5f;
  Quad(out, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {-h, 0, -h});
}

void Cylinder(std::vector<MeshVertex>& out) {
  const float r = 0.5f, h = 0.5f;
  for (int i = 0; i < kAround; ++i) {
    glm::vec3 b0 = Around(i, kAround, r, -h), b1 = Around(i + 1, kAround, r, -h);
    glm::vec3 t0 = Around(i, kAround, r, h), t1 = Around(i + 1, kAround, r, h);
    Quad(out, b0, b1, t1, t0);
    Tri(out, {0, h, 0}, t0, t1);
    Tri(out, {0, -h, 0}, b1, b0);
  }
}

void Cone(std::vector<MeshVertex>& out) {
  const float r = 0.5f, h = 0.5f;
  for (int i = 0; i < kAround; ++i) {
    glm::vec3 b0 = Around(i, kAround, r, -h), b1 = Around(i + 1, kAround, r, -h);
    Tri(out, b0, b1, {0, h, 0});
    Tri(out, {0, -h, 0}, b1, b0);
  }
}

// Rings of latitude from the top pole (ring 0) to the bottom (ring `rings`), with the
// band between ring j and j+1 given by the caller's height and radius per ring.
template <class RingAt>
void Lathe(std::vector<MeshVertex>& out, int rings, int around, RingAt ringAt) {
  for (int j = 0; j < rings; ++j) {
    glm::vec2 upper = ringAt(j), lower = ringAt(j + 1);  // (radius, y)
    // The poles are points: sin(pi) is not quite 0 in floats, and a sliver of a triangle
    // there would get a normal pointing anywhere.
    if (j == 0) upper.x = 0.0f;
    if (j + 1 == rings) lower.x = 0.0f;
    for (int i = 0; i < around; ++i) {
      glm::vec3 u0 = Around(i, around, upper.x, upper.y), u1 = Around(i + 1, around, upper.x, upper.y);
      glm::vec3 l0 = Around(i, around, lower.x, lower.y), l1 = Around(i + 1, around, lower.x, lower.y);
      Quad(out, l0, l1, u1, u0);
    }
  }
}

void Sphere(std::vector<MeshVertex>& out) {
  Lathe(out, kSphereRings, kSphereAround, [](int j) {
    float polar = glm::pi<float>() * static_cast<float>(j) / kSphereRings;
    return glm::vec2(0.5f * std::sin(polar), 0.5f * std::cos(polar));
  });
}

void Capsule(std::vector<MeshVertex>& out) {
  // Two hemispheres of radius 0.5 whose centres sit 0.5 above and below the middle, joined
  // by the cylinder between them: ring kCapRings is the top hemisphere's equator and ring
  // kCapRings + 1 the bottom one's.
  Lathe(out, 2 * kCapRings + 1, kAround, [](int j) {
    bool top = j <= kCapRings;
    int k = top ? j : j - 1;  // both equators map to polar angle pi / 2
    float polar = glm::half_pi<float>() * static_cast<float>(k) / kCapRings;
    return glm::vec2(0.5f * std::sin(polar), 0.5f * std::cos(polar) + (top ? 0.5f : -0.5f));
  });
}

// A box with its edges and corners cut at 45 degrees (`kBevel` of its size): the low-poly
// rounded look of crates, desks and machines. Every face is oriented away from the centre,
// which is inside any convex shape.
constexpr float kBevel = 0.08f;

void OutwardTri(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  if (glm::dot(glm::cross(b - a, c - a), a + b + c) < 0.0f) std::swap(b, c);
  Tri(out, a, b, c);
}

void RoundedBox(std::vector<MeshVertex>& out) {
  const float h = 0.5f, i = 0.5f - kBevel;
  // Faces: along each axis, each side.
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-h, h}) {
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      glm::vec3 p[4];
      const float su[4] = {-i, i, i, -i}, sv[4] = {-i, -i, i, i};
      for (int k = 0; k < 4; ++k) {
        p[k][axis] = side;
        p[k][u] = su[k];
        p[k][v] = sv[k];
      }
      OutwardTri(out, p[0], p[1], p[2]);
      OutwardTri(out, p[0], p[2], p[3]);
    }
  // Edges: between the faces of two axes, along the third.
  for (int along = 0; along < 3; ++along) {
    const int a = (along + 1) % 3, b = (along + 2) % 3;
    for (float sa : {-1.0f, 1.0f})
      for (float sb : {-1.0f, 1.0f}) {
        glm::vec3 p[4];
        for (int k = 0; k < 4; ++k) {
          const bool onA = k < 2;  // the strip's side on the face across axis a
          p[k][a] = sa * (onA ? h : i);
          p[k][b] = sb * (onA ? i : h);
          p[k][along] = (k == 0 || k == 3) ? -i : i;
        }
        OutwardTri(out, p[0], p[1], p[2]);
        OutwardTri(out, p[0], p[2], p[3]);
      }
  }
  // Corners.
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f})
        OutwardTri(out, {sx * h, sy * i, sz * i}, {sx * i, sy * h, sz * i}, {sx * i, sy * i, sz * h});
}

}  // namespace

void BuildPrimitive(Primitive primitive, std::vector<MeshVertex>& out) {
  switch (primitive) {
    case Primitive::Box: Box(out); break;
    case Primitive::Cylinder: Cylinder(out); break;
    case Primitive::Sphere: Sphere(out); break;
    case Primitive::Capsule: Capsule(out); break;
    case Primitive::Plane: Plane(out); break;
    case Primitive::Cone: Cone(out); break;
    case Primitive::RoundedBox: RoundedBox(out); break;
  }
}

glm::vec3 PrimitiveHalfExtents(Primitive primitive) {
  switch (primitive) {
    case Primitive::Capsule: return {0.5f, 1.0f, 0.5f};
    case Primitive::Plane: return {0.5f, 0.0f, 0.5f};
    default: return glm::vec3(0.5f);
  }
}

}  // namespace engine
