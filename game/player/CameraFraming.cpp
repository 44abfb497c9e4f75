#include "game/player/CameraFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GlobalData.h"
#include "game/player/CameraFollow.h"

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The eight corners of the box standing on the floor around `at`.
void AddBox(std::vector<glm::vec3>& out, const glm::vec3& at, float radius, float height) {
  for (float dx : {-radius, radius})
    for (float dz : {-radius, radius})
      for (float y : {0.0f, height}) out.push_back({at.x + dx, at.y + y, at.z + dz});
}
}  // namespace

void FramedObject::Reflect(engine::Reflector& r) {
  r.Field("object", object);
  r.Field("fromStep", fromStep);
  r.Field("untilStep", untilStep);
  r.Field("radius", radius);
  r.Field("height", height);
  r.Field("shop", shop, engine::Limits{-1, 5});
}

void CameraFraming::Reflect(engine::Reflector& r) {
  r.Field("framed", framed);
  r.Field("keepBelow", keepBelow);
  r.Field("playerRadius", playerRadius);
  r.Field("centreWeight", centreWeight);
  r.Field("marginSide", marginSide);
  r.Field("marginTop", marginTop);
  r.Field("marginBottom", marginBottom);
  r.Field("minDistance", minDistance);
  r.Field("maxDistance", maxDistance);
  r.Field("minSize", minSize);
  r.Field("maxSize", maxSize);
  r.Field("zoomSpeed", zoomSpeed);
  r.Field("aimSpeed", aimSpeed);
}

void CameraFraming::Start() {
  follow_ = GetComponent<CameraFollow>();
  camera_ = gameObject()->GetComponentInChildren<engine::Camera>(true);
  const std::string where = "CameraFraming on " + gameObject()->Path();
  if (!follow_) engine::Log::Error(where + ": no CameraFollow on the rig; nothing to frame from");
  if (!camera_) engine::Log::Error(where + ": no Camera inside the rig; nothing to place");
  // Limits the wrong way round would pin the view at one end; keep them ordered.
  if (maxDistance < minDistance) std::swap(minDistance, maxDistance);
  if (maxSize < minSize) std::swap(minSize, maxSize);
  Place(true, 0.0f);
}

void CameraFraming::LateUpdate() { Place(!placed_, world()->time().deltaTime); }

bool CameraFraming::Gather(const glm::vec3& follow, glm::vec3& centre) {
  points_.clear();
  framedCount_ = 0;
  const int step = GlobalData::currentStepNumber;
  // The stations of the other shops stay out of the picture: they lie a street away.
  const int inShop = GlobalData::GetIntClamped(GlobalData::_PlayerInShop, 0, 5);
  glm::vec3 lo(0.0f), hi(0.0f);
  auto take = [&](const glm::vec3& at, float radius, float height) {
    if (framedCount_ == 0) lo = hi = at;
    lo = glm::min(lo, at - glm::vec3(radius, 0.0f, radius));
    hi = glm::max(hi, at + glm::vec3(radius, 0.0f, radius));
    AddBox(points_, at, radius, height);
    ++framedCount_;
  };
  for (const FramedObject& f : framed) {
    const engine::GameObject* o = f.object.Get();
    if (!o || !o->activeInHierarchy() || step < f.fromStep || (f.untilStep >= 0 && step > f.untilStep)) continue;
    if (f.shop >= 0 && f.shop != inShop) continue;
    take(o->transform()->position(), f.radius, f.height);
  }
  // The player, where it stands (the rig's point lags behind it).
  const engine::Transform* player = follow_ ? follow_->target.Get() : nullptr;
  take(player ? player->position() : follow, playerRadius, 2.0f);
  centre = 0.5f * (lo + hi);
  centre.y = follow.y;
  return true;
}

float CameraFraming::TopMargin(const engine::Camera& camera) const {
  float top = marginTop;
  const float height = camera.screenSize().y;
  if (!(height > 0.0f)) return top;
  for (const engine::Ref<engine::ui::RectTransform>& ref : keepBelow) {
    const engine::ui::RectTransform* rect = ref.Get();
    if (!rect || !rect->gameObject()->activeInHierarchy()) continue;
    // Screen rects run down from the top: the element's bottom edge, and a little air.
    top = std::max(top, rect->screenRect().yMax() / height + 0.02f);
  }
  return std::min(top, 0.6f);
}

void CameraFraming::FitDistance(const engine::Camera& camera, const glm::vec3& aim, float topMargin, float& distance,
                                float& lift) const {
  // A point q from the aim, seen from the camera `d` back along the view line f and `s` up
  // along its up u, is z = q.f + d in front of it, x = q.r across and y = q.u - s up. It lies
  // inside the margins when |x| <= side tanH z and -bottom tanV z <= y <= top tanV z. Across,
  // that bounds d from below at once; up and down, some lift fits every point exactly when
  // the highest lower bound on s is below the lowest upper one, which only gets easier
  // as d grows: found by bisection.
  const engine::Transform* t = camera.transform();
  const glm::vec3 f = t->forward(), r = t->TransformDirection({1, 0, 0}), u = t->TransformDirection({0, 1, 0});
  const float tanV = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 170.0f)) * 0.5f);
  const float tanH = tanV * camera.aspect();
  const float side = std::max(1.0f - 2.0f * marginSide, 0.05f);
  const float top = std::max(1.0f - 2.0f * topMargin, 0.05f), bottom = std::max(1.0f - 2.0f * marginBottom, 0.05f);
  float d = minDistance;
  for (const glm::vec3& p : points_) {
    const glm::vec3 q = p - aim;
    d = std::max(d, std::fabs(glm::dot(q, r)) / (tanH * side) - glm::dot(q, f));
  }
  auto liftRange = [&](float back, float& lo, float& hi) {
    lo = -1e9f;
    hi = 1e9f;
    for (const glm::vec3& p : points_) {
      const glm::vec3 q = p - aim;
      const float y = glm::dot(q, u), z = std::max(glm::dot(q, f) + back, 1e-3f);
      lo = std::max(lo, y - top * tanV * z);
      hi = std::min(hi, y + bottom * tanV * z);
    }
    return lo <= hi;
  };
  float lo = 0.0f, hi = 0.0f;
  if (!liftRange(d, lo, hi)) {
    float near = d, far = maxDistance;
    if (liftRange(far, lo, hi)) {
      for (int i = 0; i < 24; ++i) {
        const float mid = 0.5f * (near + far);
        (liftRange(mid, lo, hi) ? far : near) = mid;
      }
      d = far;
    } else {
      d = far;  // the limit: what does not fit stays out
    }
    liftRange(d, lo, hi);
  }
  distance = std::min(d, maxDistance);
  lift = lo <= hi ? 0.5f * (lo + hi) : 0.0f;
}

void CameraFraming::FitSize(const engine::Camera& camera, const glm::vec3& aim, float topMargin, float& size,
                            float& lift) const {
  const engine::Transform* t = camera.transform();
  const glm::vec3 r = t->TransformDirection({1, 0, 0}), u = t->TransformDirection({0, 1, 0});
  const float side = std::max(1.0f - 2.0f * marginSide, 0.05f);
  const float top = std::max(1.0f - 2.0f * topMargin, 0.05f), bottom = std::max(1.0f - 2.0f * marginBottom, 0.05f);
  float high = -1e9f, low = 1e9f, across = 0.0f;
  for (const glm::vec3& p : points_) {
    const glm::vec3 q = p - aim;
    across = std::max(across, std::fabs(glm::dot(q, r)));
    high = std::max(high, glm::dot(q, u));
    low = std::min(low, glm::dot(q, u));
  }
  // The span high - low must fit (top + bottom) x size; the lift sets it between them.
  size = std::clamp(std::max(across / (camera.aspect() * side), (high - low) / (top + bottom)), minSize, maxSize);
  lift = 0.5f * ((high - top * size) + (low + bottom * size));
}

void CameraFraming::Place(bool snap, float dt) {
  if (!follow_ || !camera_) return;
  engine::Transform* rig = transform();
  engine::Transform* cam = camera_->transform();
  // While the close-up is in force the camera is the zoom's; the framing goes on easing
  // towards where the normal view belongs, and keeps the original anchor there so the
  // zoom back lands on it.
  const bool zoomed = follow_->zoomInCharge();

  // The point the rig follows: `distance` ahead of it along its own facing, on its floor.
  glm::vec3 ahead = rig->forward();
  ahead.y = 0.0f;
  ahead = glm::length(ahead) > 1e-6f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
  glm::vec3 follow = rig->position() + ahead * follow_->distance;
  if (const engine::Transform* player = follow_->target.Get()) follow.y = player->position().y;

  glm::vec3 centre;
  Gather(follow, centre);
  const glm::vec3 wantedPull = follow_->enabled() ? Clamp01(centreWeight) * (centre - follow) : glm::vec3(0.0f);
  pull_ = snap ? wantedPull : pull_ + (wantedPull - pull_) * Clamp01(aimSpeed * dt);
  const glm::vec3 aim = follow + pull_;

  const float topMargin = TopMargin(*camera_);
  float wantedLift = 0.0f, back = minDistance;
  if (camera_->orthographic) {
    FitSize(*camera_, aim, topMargin, wantedZoom_, wantedLift);
    zoom_ = snap ? wantedZoom_ : zoom_ + (wantedZoom_ - zoom_) * Clamp01(zoomSpeed * dt);
    if (!zoomed) camera_->orthographicSize = zoom_;
  } else {
    FitDistance(*camera_, aim, topMargin, wantedZoom_, wantedLift);
    zoom_ = snap ? wantedZoom_ : zoom_ + (wantedZoom_ - zoom_) * Clamp01(zoomSpeed * dt);
    back = zoom_;
  }
  lift_ = snap ? wantedLift : lift_ + (wantedLift - lift_) * Clamp01(zoomSpeed * dt);
  const glm::vec3 at = aim - cam->forward() * back + cam->TransformDirection({0, 1, 0}) * lift_;
  if (engine::Transform* anchor = follow_->orignalCameraPosition.Get()) anchor->SetPosition(at);
  if (!zoomed) cam->SetPosition(at);
  placed_ = true;
}
