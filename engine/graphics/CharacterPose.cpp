#include "engine/graphics/CharacterPose.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animator.h"

namespace engine {

PoseParameters ReadPose(const Animator& animator) {
  return {animator.GetBool("Run"), animator.GetFloat("Carry"), animator.GetBool("Sit")};
}

PartPose PoseFor(BodyPart part, const PoseParameters& params, float time, float phase) {
  PartPose p;
  if (part == BodyPart::None) return p;
  const bool carrying = params.carry > 0.0f;
  const bool isArm = part == BodyPart::LeftArm || part == BodyPart::RightArm;
  const bool isLeg = part == BodyPart::LeftLeg || part == BodyPart::RightLeg;
  // Left limbs swing against right ones, and arms against legs of the same side.
  const float side = (part == BodyPart::LeftArm || part == BodyPart::RightLeg) ? 1.0f : -1.0f;

  if (params.sit) {
    p.lift = -pose::kSitDrop;
    if (isLeg) p.swing = pose::kSitLegSwing;
    if (isArm) p.swing = carrying ? pose::kCarrySwing : pose::kSitArmSwing;
    return p;
  }
  if (params.run) {
    float stride = glm::two_pi<float>() * (pose::kStridesPerSecond * time + phase);
    float s = std::sin(stride);
    p.lift = pose::kBob * std::fabs(s);
    if (isLeg) p.swing = side * pose::kLegSwing * s;
    if (isArm) p.swing = carrying ? pose::kCarrySwing : side * pose::kArmSwing * s;
    return p;
  }
  if (isArm && carrying) p.swing = pose::kCarrySwing;
  return p;
}

glm::mat4 PosedModel(const glm::mat4& model, const glm::mat4& character, const PartPose& pose, float top) {
  glm::mat4 out = model;
  if (pose.swing != 0.0f) {
    glm::vec3 right = glm::vec3(character[0]);
    float len = glm::length(right);
    if (len > 1e-6f) {
      glm::vec3 pivot = glm::vec3(model * glm::vec4(0.0f, top, 0.0f, 1.0f));
      // glm turns counter-clockwise about the axis (y towards z about x), so taking a
      // hanging limb (pointing down) towards +forward is a negative turn about +right.
      glm::mat4 turn = glm::translate(glm::mat4(1.0f), pivot) *
                       glm::rotate(glm::mat4(1.0f), -pose.swing, right / len) *
                       glm::translate(glm::mat4(1.0f), -pivot);
      out = turn * out;
    }
  }
  if (pose.lift != 0.0f) out = glm::translate(glm::mat4(1.0f), glm::vec3(character[1]) * pose.lift) * out;
  return out;
}

}  // namespace engine
