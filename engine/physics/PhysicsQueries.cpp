// Overlap queries on the floor plane.
#include <algorithm>

#include "engine/physics/PhysicsImpl.h"

namespace engine {

namespace {

// Collects the fixtures a query shape overlaps.
class OverlapQuery final : public b2QueryCallback {
 public:
  OverlapQuery(const b2Shape& shape, std::vector<Collider*>& out, bool includeTriggers)
      : shape_(shape), out_(out), includeTriggers_(includeTriggers) {}

  bool ReportFixture(b2Fixture* f) override {
    if (!includeTriggers_ && f->IsSensor()) return true;
    b2Transform identity;
    identity.SetIdentity();
    // The tree search compares bounding boxes only, so the exact shapes are tested here. The query
    // shape already holds world coordinates, hence its identity transform.
    if (b2TestOverlap(f->GetShape(), 0, &shape_, 0, f->GetBody()->GetTransform(), identity))
      out_.push_back(reinterpret_cast<Collider*>(f->GetUserData().pointer));
    // True keeps the search going; false would end it at the first hit.
    return true;
  }

 private:
  const b2Shape& shape_;
  std::vector<Collider*>& out_;
  bool includeTriggers_;
};

}  // namespace

size_t PhysicsWorld::Impl::RunQuery(const b2Shape& shape, std::vector<Collider*>& out, bool includeTriggers) {
  out.clear();
  b2Transform identity;
  identity.SetIdentity();
  b2AABB box;
  shape.ComputeAABB(&box, identity, 0);
  OverlapQuery query(shape, out, includeTriggers);
  world.QueryAABB(&query, box);
  // The tree reports hits in an order that depends on its layout; sorting by serial makes the
  // result repeatable, with the earliest created collider first.
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->rt_.serial < b->rt_.serial; });
  return out.size();
}

size_t PhysicsWorld::OverlapPoint(const glm::vec3& point, std::vector<Collider*>& out, bool includeTriggers) {
  // A point is a circle too small to matter; the shape test then needs no special case.
  return OverlapCircle(point, 1.0e-4f, out, includeTriggers);
}

size_t PhysicsWorld::OverlapCircle(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                                   bool includeTriggers) {
  // Cleared before the checks, so refused input leaves an empty list and not the hits of an
  // earlier query.
  out.clear();
  if (!std::isfinite(center.x) || !std::isfinite(center.z) || !std::isfinite(radius) || radius < 0.0f) return 0;
  impl_->SyncAll(0.0f);  // see this frame's poses and newly enabled colliders
  b2CircleShape circle;
  circle.m_p.Set(center.x, center.z);
  // A radius of zero is accepted and raised to the same tiny circle that a point query uses.
  circle.m_radius = std::max(radius, 1.0e-4f);
  return impl_->RunQuery(circle, out, includeTriggers);
}

Collider* PhysicsWorld::OverlapPoint(const glm::vec3& point, bool includeTriggers) {
  // A list kept between calls saves an allocation per query; its contents last only until the next
  // call. The front hit is the one with the lowest serial.
  std::vector<Collider*>& hits = impl_->queryHits;
  OverlapPoint(point, hits, includeTriggers);
  return hits.empty() ? nullptr : hits.front();
}

}  // namespace engine
