#pragma once
// A shape on the floor plane. The game's world is 3D but flat: physics works on (x, z) and
// ignores y, so a box is its footprint and a circle stands for a sphere or a cylinder.
//
// Who moves it:
//   - on an object (or under an object) with a running Rigidbody, it is part of that body;
//     a collider on a child object keeps its place relative to the body's object, read
//     every fixed step;
//   - otherwise it is static (walls, machines, counters, zones) and follows its own object
//     when something moves it (a truck carrying a zone): the pose is compared every step.
// Which body a collider belongs to is decided when the collider or the rigidbody is
// enabled; reparenting an object does not move its collider to another body until it is
// enabled again (until then it keeps following its object, as part of the old body).
//
// Sizes are in the object's local units, scaled by its world scale (x and z); a circle
// takes the larger of the two. Field changes take effect at the next fixed step.
#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>

#include "engine/scene/Component.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class Rigidbody;

enum class ColliderShape { Box = 0, Circle = 1 };

template <>
struct EnumNames<ColliderShape> {
  static constexpr EnumEntry kEntries[] = {{"Box", 0}, {"Circle", 1}};
};

namespace physics_detail {
// A pose on the floor: position (x, z) and the turn about the vertical axis, in radians,
// measured the way Box2D measures it (from +x towards +z).
struct Pose2 {
  float x = 0.0f, z = 0.0f, angle = 0.0f;
  friend bool operator==(const Pose2&, const Pose2&) = default;
};
// A fixture's shape as built, in its body's frame; compared each step to see whether the
// collider's fields, its scale or its place on the body changed.
struct ShapeKey {
  ColliderShape shape = ColliderShape::Box;
  float halfX = 0.0f, halfZ = 0.0f, radius = 0.0f;
  float offsetX = 0.0f, offsetZ = 0.0f, angle = 0.0f;
  bool trigger = false;
  friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};
}  // namespace physics_detail

class Collider final : public Behaviour {
  ENGINE_COMPONENT(Collider)

 public:
  ColliderShape shape = ColliderShape::Box;
  glm::vec3 size{1.0f};    // box: extent along local x and z; y is ignored
  glm::vec3 center{0.0f};  // offset in the object's local space; y is ignored
  float radius = 0.5f;     // circle
  // A trigger blocks nothing and reports enter / stay / exit; a solid collider blocks
  // dynamic bodies and reports only against triggers.
  bool isTrigger = false;

  // The rigidbody this collider moves with, or nullptr while it is static (or not yet
  // attached: attachment happens at the next fixed step after the collider is enabled).
  Rigidbody* attachedRigidbody() const { return rt_.owner; }
  bool CompareTag(std::string_view tag) const;

  void Reflect(Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;

  // What the physics module keeps per collider. A copy (prefab instantiation) starts empty.
  struct Runtime {
    PhysicsWorld* physics = nullptr;  // set while registered (enabled and active)
    size_t index = 0;                 // place in the module's collider list
    uint32_t serial = 0;              // creation order, for the order of reports; 0 = none yet
    Rigidbody* owner = nullptr;       // cleared by the module when the rigidbody leaves
    bool ownerDirty = true;           // look for the owning rigidbody at the next sync
    bool reportedBad = false;         // bad sizes are logged once
    b2Body* staticBody = nullptr;     // own body while static
    b2Fixture* fixture = nullptr;
    physics_detail::ShapeKey built;
    glm::vec4 staticProbe{0.0f};  // the static body's pose as read from the object's matrix

    Runtime() = default;
    Runtime(const Runtime&) {}
    Runtime& operator=(const Runtime&) { return *this; }
  };
  Runtime rt_;
};

}  // namespace engine
