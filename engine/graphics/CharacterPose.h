#pragma once
// Procedural character motion from Animator parameters, for the renderer:
//   bool "Run"    a walk cycle: the body bobs twice per stride, legs and arms swing;
//   float "Carry" > 0: arms held forward (a stack carried in front), legs still walk;
//   bool "Sit"    seated: the body drops, thighs forward, hands in the lap; Run is ignored.
// Only MeshRenderers with a `part` move. Lift is along the character's up axis, in the
// character object's local units; swing turns a limb about the character's right axis,
// around the top of the limb's mesh (shoulder, hip), positive forward.
#include <glm/glm.hpp>

#include "engine/graphics/MeshRenderer.h"

namespace engine {

class Animator;

struct PoseParameters {
  bool run = false;
  float carry = 0.0f;
  bool sit = false;
};
PoseParameters ReadPose(const Animator& animator);

struct PartPose {
  float lift = 0.0f;   // local units up
  float swing = 0.0f;  // radians forward
};

namespace pose {
inline constexpr float kStridesPerSecond = 1.6f;
inline constexpr float kBob = 0.06f;           // local units at the top of a step
inline constexpr float kLegSwing = 0.6f;       // radians at full stride
inline constexpr float kArmSwing = 0.45f;
inline constexpr float kCarrySwing = 1.35f;    // arms nearly level
inline constexpr float kSitDrop = 0.3f;
inline constexpr float kSitLegSwing = 1.5707964f;
inline constexpr float kSitArmSwing = 0.5f;
}  // namespace pose

// The pose of one part at game time `time`; `phase` (0..1) offsets the stride so a crowd
// does not walk in step.
PartPose PoseFor(BodyPart part, const PoseParameters& params, float time, float phase);

// `model` (the part's mesh to world) posed about its character, whose object matrix is
// `character`. A limb turns about the top of its mesh, `top` above the mesh's centre in
// mesh units (PrimitiveHalfExtents(primitive).y).
glm::mat4 PosedModel(const glm::mat4& model, const glm::mat4& character, const PartPose& pose, float top = 0.5f);

}  // namespace engine
