#pragma once
// Position, rotation and scale in a hierarchy. World values are derived from the local
// ones and cached; a change marks the subtree stale, so reads stay cheap.
// Euler angles are degrees, applied Z, then X, then Y (yaw last), and read back in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class Transform final : public Component {
 public:
  const char* TypeName() const override { return "Transform"; }

  glm::vec3 localPosition() const { return localPosition_; }
  glm::quat localRotation() const { return localRotation_; }
  glm::vec3 localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 eulerAngles() const;
  glm::vec3 lossyScale() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  void SetEulerAngles(const glm::vec3& degrees);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

  glm::vec3 forward() const;  // +Z
  glm::vec3 right() const;    // +X
  glm::vec3 up() const;       // +Y

  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;

  void Translate(const glm::vec3& worldDelta);
  void Rotate(const glm::vec3& eulerDegrees);  // in local space
  void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});

  // ---- hierarchy ---------------------------------------------------------------------
  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world position, rotation and scale; otherwise the local
  // values are kept and the world ones change with the new parent. Parenting to a
  // descendant (a cycle) is refused.
  bool SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  Transform* root();
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too
  // A child by relative path ("Body/Arm"), inactive children included.
  Transform* Find(std::string_view path) const;

 private:
  friend class GameObject;
  friend class World;
  friend class ObjectTree;
  void MarkDirty();
  void AttachChild(Transform* child, int index);
  void DetachChild(Transform* child);

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable glm::mat4 world_{1.0f};
  mutable bool dirty_ = true;
};

namespace Euler {
// Unity-style Euler degrees (Z, then X, then Y) to a quaternion and back.
glm::quat ToQuat(const glm::vec3& degrees);
glm::vec3 FromQuat(const glm::quat& q);
}  // namespace Euler

}  // namespace engine
