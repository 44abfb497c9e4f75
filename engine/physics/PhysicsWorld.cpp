#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsImpl.h"

namespace engine {

using physics_detail::Pose2;
using physics_detail::ShapeKey;

namespace {

// Solver iterations per step: the floor holds few stacked contacts, so Box2D's defaults
// are plenty.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// A kinematic body is still a Box2D dynamic body (so it meets static sensors); this mass
// makes a dynamic body that bumps into it move out of the way instead of pushing it.
constexpr float kKinematicMass = 1.0e6f;
// Shapes thinner than this (an object scaled down to nothing while it pops in) get no
// fixture until they grow again.
constexpr float kMinExtent = 1.0e-3f;
// Metres from the origin, or across a shape, beyond which a collider gets no fixture: ten
// times what content may place or size on its own.
constexpr float kMaxReach = 1.0e6f;
// Moves larger than these in one step are teleports (a spawn, a restored position): Box2D
// limits how far a body travels by velocity in one step (2 units, a quarter turn).
constexpr float kMaxFollowDistance = 1.0f;
constexpr float kMaxFollowTurn = 0.25f * b2_pi;

Pose2 PoseOf(const glm::mat4& m) {
  // Box2D's angle turns +x towards +z, which is where the object's right vector points.
  return {m[3].x, m[3].z, std::atan2(m[0].z, m[0].x)};
}

Pose2 PoseOf(const Transform& t) { return PoseOf(t.localToWorldMatrix()); }

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Pose2& p) { return Finite(p.x) && Finite(p.z) && Finite(p.angle); }

// The shortest turn from `from` to `to`, in (-pi, pi]. Box2D lets a body's angle run on
// past a full turn.
float TurnBetween(float from, float to) { return std::remainder(to - from, 2.0f * b2_pi); }

}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& m) : module(m) {
  world.SetContactFilter(this);
  world.SetAllowSleeping(false);  // kinematic bodies teleport; a sleeping partner would miss it
  active.reserve(256);
  enters.reserve(64);
  stays.reserve(256);
  exits.reserve(64);
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() {
  // Normally every component has left by now (the world destroys its objects before its
  // modules); anything still registered forgets the bodies the Box2D world takes with it.
  for (Collider* c : impl_->colliders) {
    c->rt_.physics = nullptr;
    c->rt_.fixture = nullptr;
    c->rt_.staticBody = nullptr;
    c->rt_.owner = nullptr;
  }
  for (Rigidbody* rb : impl_->bodies) {
    rb->rt_.physics = nullptr;
    rb->rt_.body = nullptr;
  }
}

// ---- the step ------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(World& world, float dt) {
  Impl& m = *impl_;
  m.quiet = false;
  if (!m.bootstrapped) {
    // Components that woke before the module was added.
    m.bootstrapped = true;
    for (GameObject* root : world.roots()) m.Bootstrap(*root);
  }
  m.SyncAll(dt);
  m.world.Step(dt, kVelocityIterations, kPositionIterations);
  m.WriteBack();
  ++m.steps;
  m.FindPairs();
  m.DeliverReports();
}

void PhysicsWorld::SceneUnloading(World&) { impl_->quiet = true; }
void PhysicsWorld::SceneLoaded(World&) { impl_->quiet = false; }

size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
size_t PhysicsWorld::rigidbodyCount() const { return impl_->bodies.size(); }
size_t PhysicsWorld::touchingPairCount() const { return impl_->active.size(); }
uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

void PhysicsWorld::Impl::Bootstrap(GameObject& go) {
  if (!go.activeInHierarchy()) return;
  for (const auto& comp : go.components()) {
    if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->isActiveAndEnabled() && !rb->rt_.physics)
      module.AddRigidbody(*rb);
    else if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->isActiveAndEnabled() && !c->rt_.physics)
      module.AddCollider(*c);
  }
  for (Transform* child : go.transform()->children()) Bootstrap(*child->gameObject());
}

// ---- registration ----------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.rt_.physics) return;
  Impl& m = *impl_;
  c.rt_.physics = this;
  if (c.rt_.serial == 0) c.rt_.serial = m.nextSerial++;
  c.rt_.index = m.colliders.size();
  c.rt_.ownerDirty = true;
  m.colliders.push_back(&c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  if (c.rt_.physics != this) return;
  Impl& m = *impl_;
  m.DropStaticBody(c);
  m.DropFixture(c);
  size_t index = c.rt_.index;
  m.colliders[index] = m.colliders.back();
  m.colliders[index]->rt_.index = index;
  m.colliders.pop_back();
  c.rt_.physics = nullptr;
  // The component itself switched off on an object that carries on: its own behaviours
  // are still running and hear the exit too.
  bool ownSideHears = !c.enabled() && c.gameObject()->activeInHierarchy();
  m.EndPairsOf(c, ownSideHears);
  if (!c.rt_.physics) c.rt_.owner = nullptr;  // unless a handler enabled it again
}

void PhysicsWorld::AddRigidbody(Rigidbody& rb) {
  if (rb.rt_.physics) return;
  Impl& m = *impl_;
  rb.rt_.physics = this;
  rb.rt_.index = m.bodies.size();
  m.bodies.push_back(&rb);
  // Colliders below it may have belonged to a rigidbody further up, or been static.
  m.MarkOwnersDirty(*rb.gameObject());
}

void PhysicsWorld::RemoveRigidbody(Rigidbody& rb) {
  if (rb.rt_.physics != this) return;
  Impl& m = *impl_;
  // Its colliders stay where they are and become static (or join a rigidbody further up)
  // at the next step; their pairs carry on if they still overlap then.
  for (Collider* c : m.colliders)
    if (c->rt_.owner == &rb) {
      c->rt_.fixture = nullptr;  // destroyed with the body
      c->rt_.owner = nullptr;
      c->rt_.ownerDirty = true;
    }
  if (rb.rt_.body) {
    b2Vec2 v = rb.rt_.body->GetLinearVelocity();
    if (!rb.rt_.appliedKinematic) rb.velocity_ = {v.x, 0.0f, v.y};
    m.world.DestroyBody(rb.rt_.body);
    rb.rt_.body = nullptr;
  }
  size_t index = rb.rt_.index;
  m.bodies[index] = m.bodies.back();
  m.bodies[index]->rt_.index = index;
  m.bodies.pop_back();
  rb.rt_.physics = nullptr;
}

void PhysicsWorld::Impl::MarkOwnersDirty(GameObject& go) {
  for (const auto& comp : go.components())
    if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->rt_.physics == &module) c->rt_.ownerDirty = true;
  for (Transform* child : go.transform()->children())
    if (child->gameObject()->activeInHierarchy()) MarkOwnersDirty(*child->gameObject());
}

Rigidbody* PhysicsWorld::Impl::FindOwner(const Collider& c) const {
  for (const Transform* t = c.transform(); t; t = t->parent())
    for (const auto& comp : t->gameObject()->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->rt_.physics == &module) return rb;
  return nullptr;
}

// ---- sync: objects to bodies -------------------------------------------------------------

void PhysicsWorld::Impl::SyncAll(float stepDt) {
  // Bodies first: colliders hang their fixtures on them.
  for (Rigidbody* rb : bodies) SyncRigidbody(*rb, stepDt);
  for (Collider* c : colliders) SyncCollider(*c);
  for (Rigidbody* rb : bodies)
    if (rb->rt_.massDirty) ApplyMass(*rb);
}

void PhysicsWorld::Impl::SyncRigidbody(Rigidbody& rb, float stepDt) {
  auto& rt = rb.rt_;
  const Pose2 pose = PoseOf(*rb.transform());
  const bool kinematic = rb.isKinematic;
  if (!Finite(pose)) {
    // A broken transform (a division by zero upstream) must not reach Box2D: the body
    // waits where it was until its object is somewhere again.
    if (!rt.reportedBadMotion) {
      rt.reportedBadMotion = true;
      Log::Error("Rigidbody on " + rb.gameObject()->Path() + ": its object's position is not finite; the body waits");
    }
    if (rt.body) {
      rt.body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
      rt.body->SetAngularVelocity(0.0f);
    }
    return;
  }
  if (!rt.body) {
    b2BodyDef def;
    def.type = b2_dynamicBody;  // kinematic ones too: Box2D reports static sensors only to dynamic bodies
    def.position.Set(pose.x, pose.z);
    def.angle = pose.angle;
    def.fixedRotation = true;
    def.allowSleep = false;
    if (!kinematic) def.linearVelocity.Set(rb.velocity_.x, rb.velocity_.z);
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rt.body = world.CreateBody(&def);
    rt.appliedKinematic = kinematic;
    rt.massDirty = true;
    rt.lastPose = pose;
    return;
  }
  b2Body* body = rt.body;
  if (kinematic != rt.appliedKinematic) {
    rt.appliedKinematic = kinematic;
    rt.massDirty = true;
    // Solid contacts depend on the kind (see ShouldCollide): have them filtered again.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    if (kinematic) {
      b2Vec2 v = body->GetLinearVelocity();
      rb.velocity_ = {v.x, 0.0f, v.y};
    } else {
      body->SetLinearVelocity(b2Vec2(rb.velocity_.x, rb.velocity_.z));
    }
  }
  if (kinematic) {
    // Compared with the body itself: a dynamic body bumping into it may have nudged it.
    // Within a step it is sent there by velocity, so Box2D's bounds tree sees the motion
    // coming (fewer re-insertions) and bodies it meets feel it moving.
    const b2Vec2 p = body->GetPosition();
    const float dx = pose.x - p.x, dz = pose.z - p.y;
    const float turn = TurnBetween(body->GetAngle(), pose.angle);
    if (stepDt > 0.0f && dx * dx + dz * dz <= kMaxFollowDistance * kMaxFollowDistance &&
        std::abs(turn) <= kMaxFollowTurn) {
      body->SetLinearVelocity(b2Vec2(dx / stepDt, dz / stepDt));
      body->SetAngularVelocity(turn / stepDt);
    } else {
      if (dx != 0.0f || dz != 0.0f || turn != 0.0f) body->SetTransform(b2Vec2(pose.x, pose.z), pose.angle);
      body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
      body->SetAngularVelocity(0.0f);
    }
    rt.lastPose = pose;
    return;
  }
  // A dynamic body moves by itself; only a transform changed by someone else moves it.
  // Turns come from the object; within a step they go by angular velocity (the rotation
  // is fixed, so contacts never change it).
  if (pose.x != rt.lastPose.x || pose.z != rt.lastPose.z) {
    body->SetTransform(b2Vec2(pose.x, pose.z), pose.angle);
    body->SetAngularVelocity(0.0f);
  } else {
    const float turn = TurnBetween(body->GetAngle(), pose.angle);
    if (stepDt > 0.0f && std::abs(turn) <= kMaxFollowTurn) {
      body->SetAngularVelocity(turn / stepDt);
    } else {
      if (turn != 0.0f) body->SetTransform(body->GetPosition(), pose.angle);
      body->SetAngularVelocity(0.0f);
    }
  }
  rt.lastPose = pose;
}

void PhysicsWorld::Impl::ApplyMass(Rigidbody& rb) {
  auto& rt = rb.rt_;
  rt.massDirty = false;
  float mass = rb.mass;
  if (rt.appliedKinematic) {
    mass = kKinematicMass;
  } else if (!(mass > 0.0f) || !Finite(mass)) {
    if (!rt.reportedBadMass) {
      rt.reportedBadMass = true;
      Log::Error("Rigidbody on " + rb.gameObject()->Path() + ": mass must be a positive number (got " +
                 std::to_string(mass) + "); using 1");
    }
    mass = 1.0f;
  }
  b2MassData data;
  data.mass = mass;
  data.center.SetZero();
  data.I = 0.0f;  // the rotation is fixed
  rt.body->SetMassData(&data);
}

bool PhysicsWorld::Impl::ComputeShape(Collider& c, const Rigidbody* owner, ShapeKey& key) {
  const bool box = c.shape == ColliderShape::Box;
  const bool fieldsOk = Finite(c.center.x) && Finite(c.center.z) &&
                        (box ? Finite(c.size.x) && Finite(c.size.z) && c.size.x > 0.0f && c.size.z > 0.0f
                             : Finite(c.radius) && c.radius > 0.0f);
  if (!fieldsOk) {
    if (!c.rt_.reportedBad) {
      c.rt_.reportedBad = true;
      std::string what = box ? "size must be positive on x and z (got " + std::to_string(c.size.x) + ", " +
                                   std::to_string(c.size.z) + ")"
                             : "radius must be positive (got " + std::to_string(c.radius) + ")";
      if (!Finite(c.center.x) || !Finite(c.center.z)) what = "center must be a finite position";
      Log::Error("Collider on " + c.gameObject()->Path() + ": " + what + "; the collider is ignored");
    }
    return false;
  }

  const glm::mat4& m = c.transform()->localToWorldMatrix();
  const float sx = glm::length(glm::vec3(m[0]));
  const float sz = glm::length(glm::vec3(m[2]));
  if (!Finite(sx) || !Finite(sz) || !Finite(m[3].x) || !Finite(m[3].z)) {
    if (!c.rt_.reportedBad) {
      c.rt_.reportedBad = true;
      Log::Error("Collider on " + c.gameObject()->Path() + ": its object's transform is not finite; the collider is ignored");
    }
    return false;
  }
  // Box2D asserts (and aborts the game) on shapes and places far beyond the metre scale it
  // is made for; content is held to the same limits when it loads, but scales multiply and
  // objects move at run time.
  const float reach = std::max({std::fabs(m[3].x), std::fabs(m[3].z),
                                (box ? std::max(c.size.x * sx, c.size.z * sz) : 2.0f * c.radius * std::max(sx, sz)),
                                std::fabs(c.center.x * sx), std::fabs(c.center.z * sz)});
  if (!(reach <= kMaxReach)) {
    if (!c.rt_.reportedBad) {
      c.rt_.reportedBad = true;
      char text[64];
      std::snprintf(text, sizeof text, "%g", reach);
      Log::Error("Collider on " + c.gameObject()->Path() + ": its size or place in the world reaches " + text +
                 " m, beyond the " + std::to_string(static_cast<int>(kMaxReach)) +
                 " m physics can handle; the collider is ignored");
    }
    return false;
  }
  c.rt_.reportedBad = false;  // fixed: a later fault is reported again
  key.shape = c.shape;
  key.trigger = c.isTrigger;
  key.halfX = box ? 0.5f * c.size.x * sx : 0.0f;
  key.halfZ = box ? 0.5f * c.size.z * sz : 0.0f;
  key.radius = box ? 0.0f : c.radius * std::max(sx, sz);
  if (box ? (key.halfX < kMinExtent || key.halfZ < kMinExtent) : key.radius < kMinExtent) return false;

  const float cx = c.center.x * sx, cz = c.center.z * sz;  // the centre, in world units, object-aligned
  if (!owner || owner->gameObject() == c.gameObject()) {
    key.offsetX = cx;
    key.offsetZ = cz;
    key.angle = 0.0f;
    return true;
  }
  // On a child of the body's object: where the child sits in the body's frame.
  const Pose2 pc = PoseOf(m);
  const Pose2 pb = PoseOf(*owner->transform());
  const float cb = std::cos(pb.angle), sb = std::sin(pb.angle);
  const float dx = pc.x - pb.x, dz = pc.z - pb.z;
  const float rel = pc.angle - pb.angle;
  const float cr = std::cos(rel), sr = std::sin(rel);
  key.offsetX = cb * dx + sb * dz + cr * cx - sr * cz;
  key.offsetZ = -sb * dx + cb * dz + sr * cx + cr * cz;
  key.angle = rel;
  return true;
}

void PhysicsWorld::Impl::DropFixture(Collider& c) {
  b2Fixture* f = c.rt_.fixture;
  if (!f) return;
  c.rt_.fixture = nullptr;
  b2Body* body = f->GetBody();
  if (auto* rb = reinterpret_cast<Rigidbody*>(body->GetUserData().pointer)) rb->rt_.massDirty = true;
  body->DestroyFixture(f);
}

void PhysicsWorld::Impl::DropStaticBody(Collider& c) {
  if (!c.rt_.staticBody) return;
  if (c.rt_.fixture && c.rt_.fixture->GetBody() == c.rt_.staticBody) c.rt_.fixture = nullptr;
  world.DestroyBody(c.rt_.staticBody);
  c.rt_.staticBody = nullptr;
}

void PhysicsWorld::Impl::SyncCollider(Collider& c) {
  auto& rt = c.rt_;
  if (rt.ownerDirty) {
    rt.ownerDirty = false;
    Rigidbody* owner = FindOwner(c);
    if (owner != rt.owner) {
      DropFixture(c);
      rt.owner = owner;
    }
  }
  ShapeKey key;
  if (!ComputeShape(c, rt.owner, key)) {
    DropFixture(c);
    return;
  }
  b2Body* body = nullptr;
  if (rt.owner) {
    DropStaticBody(c);
    body = rt.owner->rt_.body;
    if (!body) return;  // the rigidbody is waiting for a finite pose
  } else {
    // Most static colliders never move: the matrix entries the pose comes from are
    // compared first, and the angle is worked out only when they changed.
    const glm::mat4& m = c.transform()->localToWorldMatrix();
    const glm::vec4 probe(m[3].x, m[3].z, m[0].x, m[0].z);
    if (!rt.staticBody) {
      const Pose2 pose = PoseOf(m);
      b2BodyDef def;
      def.type = b2_staticBody;
      def.position.Set(pose.x, pose.z);
      def.angle = pose.angle;
      rt.staticBody = world.CreateBody(&def);
      rt.staticProbe = probe;
    } else if (probe != rt.staticProbe) {
      const Pose2 pose = PoseOf(m);
      rt.staticBody->SetTransform(b2Vec2(pose.x, pose.z), pose.angle);
      rt.staticProbe = probe;
    }
    body = rt.staticBody;
  }
  if (rt.fixture && rt.fixture->GetBody() == body && rt.built == key) return;
  // Rebuilding a fixture keeps the collider's pairs: they are tracked here, not by Box2D,
  // and the next overlap test decides whether they go on.
  DropFixture(c);
  b2PolygonShape polygon;
  b2CircleShape circle;
  b2FixtureDef def;
  if (key.shape == ColliderShape::Box) {
    polygon.SetAsBox(key.halfX, key.halfZ, b2Vec2(key.offsetX, key.offsetZ), key.angle);
    def.shape = &polygon;
  } else {
    circle.m_p.Set(key.offsetX, key.offsetZ);
    circle.m_radius = key.radius;
    def.shape = &circle;
  }
  def.density = 0.0f;  // the rigidbody's mass is set as a whole (ApplyMass)
  def.friction = 0.0f;  // the player slides along walls
  def.restitution = 0.0f;
  def.isSensor = key.trigger;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  rt.fixture = body->CreateFixture(&def);
  rt.built = key;
  if (rt.owner) rt.owner->rt_.massDirty = true;
}

bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  if (a->IsSensor() || b->IsSensor()) return true;
  // Solid against solid only where a velocity-driven body takes part: kinematic bodies go
  // where their objects go, through walls and through each other.
  auto driven = [](b2Fixture* f) {
    auto* rb = reinterpret_cast<const Rigidbody*>(f->GetBody()->GetUserData().pointer);
    return rb && !rb->rt_.appliedKinematic;
  };
  return driven(a) || driven(b);
}

// ---- write back: bodies to objects -----------------------------------------------------------

void PhysicsWorld::Impl::WriteBack() {
  for (Rigidbody* rb : bodies) {
    auto& rt = rb->rt_;
    if (!rt.body || rt.appliedKinematic) continue;
    const b2Vec2 p = rt.body->GetPosition();
    Transform* t = rb->transform();
    const glm::vec3 current = t->position();
    if (p.x != current.x || p.y != current.z) t->SetPosition(glm::vec3(p.x, current.y, p.y));
    rt.lastPose = PoseOf(*t);
  }
}

}  // namespace engine
