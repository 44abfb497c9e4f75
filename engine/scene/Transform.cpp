#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 359.9995f) d = 0.0f;  // keep 360 - epsilon from reading as 360
  return d;
}
}  // namespace

glm::quat Euler::ToQuat(const glm::vec3& degrees) {
  glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Euler::FromQuat(const glm::quat& q) {
  // R = Ry * Rx * Rz. Yaw first from the third column, then X and Z from Ry(yaw)^T * R =
  // Rx * Rz, whose entries are full-sized: near a pitch of +-90 degrees the direct formulas
  // divide noise by cos(pitch), while this way an error in yaw is taken up by the roll.
  // Double precision inside; the float quaternion is what limits accuracy.
  glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q.w, q.x, q.y, q.z)));
  auto R = [&](int row, int col) { return m[col][row]; };  // glm is column-major
  double cosX = std::sqrt(R(0, 2) * R(0, 2) + R(2, 2) * R(2, 2));
  // Looking straight up or down: yaw and roll turn about the same axis; all of it goes to yaw.
  double y = cosX > 1e-6 ? std::atan2(R(0, 2), R(2, 2)) : std::atan2(-R(2, 0), R(0, 0));
  double cy = std::cos(y), sy = std::sin(y);
  double m00 = cy * R(0, 0) - sy * R(2, 0);  //  cos z
  double m01 = cy * R(0, 1) - sy * R(2, 1);  // -sin z
  double m22 = sy * R(0, 2) + cy * R(2, 2);  //  cos x
  double x = std::atan2(-R(1, 2), m22);
  double z = std::atan2(-m01, m00);
  glm::dvec3 d = glm::degrees(glm::dvec3(x, y, z));
  return {Wrap360(static_cast<float>(d.x)), Wrap360(static_cast<float>(d.y)), Wrap360(static_cast<float>(d.z))};
}

void Transform::MarkDirty() {
  // A stale transform's descendants are all stale already (a descendant can only be
  // refreshed through its ancestors), so the walk stops there.
  if (dirty_) return;
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  dirty_ = false;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  dirty_ = false;
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  dirty_ = false;
  MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const { return Euler::FromQuat(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(Euler::ToQuat(degrees)); }

const glm::mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

glm::quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

glm::vec3 Transform::eulerAngles() const { return Euler::FromQuat(rotation()); }

glm::vec3 Transform::lossyScale() const {
  const glm::mat4& m = localToWorldMatrix();
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

void Transform::SetPosition(const glm::vec3& p) {
  SetLocalPosition(parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.0f)) : p);
}

void Transform::SetRotation(const glm::quat& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(Euler::ToQuat(degrees)); }

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetPosition(p);
  SetRotation(q);
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }

void Transform::Translate(const glm::vec3& worldDelta) { SetPosition(position() + worldDelta); }

void Transform::Rotate(const glm::vec3& eulerDegrees) {
  SetLocalRotation(localRotation_ * Euler::ToQuat(eulerDegrees));
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
  glm::vec3 dir = worldTarget - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  // An up along the view (or no up at all) leaves the roll undefined: fall back to world up,
  // then to world forward (looking straight up or down).
  auto unusable = [&](const glm::vec3& u) {
    float length = glm::length(u);
    return !(length > 1e-6f) || std::abs(glm::dot(dir, u / length)) > 0.9999f;
  };
  glm::vec3 up = worldUp;
  if (unusable(up)) up = glm::vec3(0, 1, 0);
  if (unusable(up)) up = glm::vec3(0, 0, 1);
  // glm's quatLookAt looks down -Z; our forward is +Z.
  SetRotation(glm::quatLookAtLH(dir, up));
}

// ---- hierarchy ---------------------------------------------------------------------------

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    GameObject* go = gameObject();
    return go ? go->RootIndex() : 0;
  }
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    // A root's order is its world's root order.
    GameObject* go = gameObject();
    if (go && go->world()) go->world()->SetRootIndex(go, index);
    return;
  }
  auto& v = parent_->children_;
  v.erase(std::find(v.begin(), v.end(), this));
  index = std::clamp(index, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* found = nullptr;
    for (Transform* c : t->children_)
      if (c->gameObject()->name() == part) {
        found = c;
        break;
      }
    if (!found) return nullptr;
    t = found;
  }
  return const_cast<Transform*>(t);
}

void Transform::AttachChild(Transform* child, int index) {
  if (index < 0 || index > childCount())
    children_.push_back(child);
  else
    children_.insert(children_.begin() + index, child);
  child->parent_ = this;
}

void Transform::DetachChild(Transform* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
  child->parent_ = nullptr;
}

bool Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return true;
  if (newParent && newParent->IsChildOf(this)) return false;
  GameObject* go = gameObject();
  if (newParent && go && newParent->gameObject()->world() != go->world()) return false;
  // While a subtree is being torn down its shape is fixed: what is freed is what was in it.
  if (go->destroyed_ || (newParent && newParent->gameObject()->destroyed_)) return false;
  glm::vec3 p = position();
  glm::quat r = rotation();
  glm::vec3 s = lossyScale();
  return go->Reparent(newParent, worldPositionStays, p, r, s);
}

}  // namespace engine
