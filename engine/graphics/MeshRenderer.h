#pragma once
// A low-poly primitive drawn with a flat colour. Meshes are centred on the object: Box,
// RoundedBox (a box with bevelled edges), Sphere, Cylinder and Cone fill the cube from -0.5
// to 0.5 on each axis (the cone's tip
// at +0.5 in y); Capsule is 1 across and 2 tall (-1 to 1 in y, a person at size 0.8);
// Plane is a 1 x 1 square at y = 0 facing up. `size` and `offset` shape and place the mesh in the object's local
// space before the object's own transform, so a character's parts need no extra objects.
//
// Colour: the named material's colour (content/materials.json; "" is the table's
// "Default") times `color`. Emission and unlit come from the material.
//
// `part` marks a piece of a character: the renderer moves it from the Animator found on
// this object or an ancestor (CharacterPose.h): walk bob, carry pose, seated.
#include <glm/glm.hpp>
#include <span>
#include <string>

#include "engine/graphics/RenderList.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Component.h"

namespace engine {

class Animator;

enum class Primitive { Box = 0, Cylinder = 1, Sphere = 2, Capsule = 3, Plane = 4, Cone = 5, RoundedBox = 6 };
inline constexpr int kPrimitiveCount = 7;

template <>
struct EnumNames<Primitive> {
  static constexpr EnumEntry kEntries[] = {{"Box", 0},     {"Cylinder", 1}, {"Sphere", 2},
                                           {"Capsule", 3}, {"Plane", 4},    {"Cone", 5}, {"RoundedBox", 6}};
};

enum class BodyPart { None = 0, Body = 1, Head = 2, LeftArm = 3, RightArm = 4, LeftLeg = 5, RightLeg = 6 };

template <>
struct EnumNames<BodyPart> {
  static constexpr EnumEntry kEntries[] = {{"None", 0},    {"Body", 1},     {"Head", 2},    {"LeftArm", 3},
                                           {"RightArm", 4}, {"LeftLeg", 5}, {"RightLeg", 6}};
};

class MeshRenderer final : public Behaviour {
  ENGINE_COMPONENT(MeshRenderer)

 public:
  // ---- content ------------------------------------------------------------------------
  Primitive primitive = Primitive::Box;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};  // tint over the material's colour
  std::string material;                 // a name in content/materials.json; "" = "Default"
  glm::vec3 size{1.0f};                 // local units
  glm::vec3 offset{0.0f};               // local units, the mesh's centre
  BodyPart part = BodyPart::None;

  void Reflect(Reflector& r) override;

  // Unit mesh to world, without the character pose.
  glm::mat4 modelMatrix() const;
  // World-space box around the mesh.
  Bounds bounds() const;
  // The Animator driving `part`: on this object or the nearest ancestor; nullptr for
  // part None. Looked up once per enable.
  Animator* poseAnimator();

  static std::span<MeshRenderer* const> Enabled() { return RenderList<MeshRenderer>::All(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class RenderList<MeshRenderer>;
  RenderSlot renderSlot_;
  Ref<Animator> animator_;
  bool animatorSearched_ = false;
};

// The world box of the unit cube through `model` (shared by the drawables).
Bounds UnitCubeBounds(const glm::mat4& model);

}  // namespace engine
