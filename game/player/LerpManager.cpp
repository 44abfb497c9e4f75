/*
 * Spreads the carried items along a line from a base point to a top point that lags behind it,
 * which makes the pile lean. Both update methods first put the base on the anchor; the fixed step
 * then picks the trailing rate, lays out the items and moves the top part of the way towards the
 * base. Nothing moves until all four column references are set. Resolution and the list of carried
 * items are only read during layout, so code that changes the pile must keep the two in step.
 */
#include "game/player/LerpManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace {

// Rate the top catches up with the base at once the screen is let go (per second).
constexpr float kSettleFollowSpeed = 30.0f;
// The base's idle shake while nobody steers.
constexpr float kShakeSeconds = 0.2f;
constexpr float kShakeStrength = 1.0f;
constexpr int kShakeVibrato = 10;
constexpr float kShakeRandomness = 90.0f;
// Room for a large pile, so adding items does not reallocate the lists in play.
constexpr size_t kReservedItems = 64;

// A NaN fails both comparisons and comes back unchanged, so Layout has to replace it beforehand.
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void LerpManager::Reflect(engine::Reflector& r) {
  r.Field("Enable_WaterThrow", Enable_WaterThrow);
  r.Field("StartPoint", StartPoint);
  r.Field("EndPoint", EndPoint);
  r.Field("Target", Target);
  r.Field("FlowPoint", FlowPoint);
  r.Field("Resolution", Resolution);
  r.Field("Colelction", Colelction);
  r.Field("Colelctiongame", Colelctiongame);
  r.Field("HorizontalCurve", HorizontalCurve);
  r.Field("FoloSpeed", FoloSpeed);
  r.Field("RunTimeFollowSpeed", RunTimeFollowSpeed);
  r.Field("radius", radius);
}

void LerpManager::Awake() {
  instance = this;
  Colelction.reserve(kReservedItems);
  Colelctiongame.reserve(kReservedItems);
  if (std::string why; !HorizontalCurve.Check(why))
    engine::Log::Error("LerpManager on " + gameObject()->Path() + ": HorizontalCurve: " + why);
}

// FollowAnchor and Layout use the four references unchecked, so both updates ask here first. The
// error names all that are missing and is logged once per component.
bool LerpManager::ColumnReady() const {
  if (StartPoint && EndPoint && Target && FlowPoint) return true;
  if (!reportedMissing_) {
    std::string missing;
    if (!StartPoint) missing += " StartPoint";
    if (!EndPoint) missing += " EndPoint";
    if (!Target) missing += " Target";
    if (!FlowPoint) missing += " FlowPoint";
    engine::Log::Error("LerpManager on " + gameObject()->Path() + ": no" + missing +
                       "; the carried items are not laid out");
    reportedMissing_ = true;
  }
  return false;
}

void LerpManager::FollowAnchor() {
  engine::Transform* base = StartPoint.Get();
  const engine::Transform* anchor = FlowPoint->transform();
  // The anchor sits unrotated on the player's back, so its rotation is the player's.
  base->SetPositionAndRotation(anchor->position(), anchor->rotation());
  engine::Transform* target = Target->transform();
  const glm::vec3 b = base->position();
  // The marker keeps its own height; only Layout, on an empty pile, brings it down to the base.
  target->SetPosition({b.x, target->position().y, b.z});
}

void LerpManager::Update() {
  if (ColumnReady()) FollowAnchor();
}

void LerpManager::FixedUpdate() {
  if (!ColumnReady()) return;
  FollowAnchor();
  const engine::Input* input = world()->GetModule<engine::Input>();
  // Without an input module the screen counts as let go. FoloSpeed is overwritten on every ready
  // step, so a lasting change to the steering rate belongs in RunTimeFollowSpeed.
  if (input && input->ScreenTouched()) {
    FoloSpeed = RunTimeFollowSpeed;
  } else {
    FoloSpeed = kSettleFollowSpeed;
    world()->tweens().ShakePosition(StartPoint.Get(), kShakeSeconds, kShakeStrength, kShakeVibrato, kShakeRandomness,
                                    false, true);
  }
  Layout();
}

void LerpManager::Layout() {
  engine::Transform* base = StartPoint.Get();
  engine::Transform* top = EndPoint.Get();
  engine::Transform* target = Target->transform();
  // Tested before Enable_WaterThrow, so an emptied pile collapses marker and top onto the base
  // even while the column is off.
  if (Colelctiongame.empty()) {
    target->SetPosition(base->position());
    top->SetPosition(target->position());
    return;
  }
  if (!Enable_WaterThrow) return;

  const glm::vec3 b = base->position();
  const glm::quat facing = base->rotation();
  const glm::vec3 e = top->position();
  const size_t carried = Colelctiongame.size();
  for (size_t i = 0; i < carried; ++i) {
    // With Resolution 10, item 5 gets t = 0.5 and sits halfway up, while item 12 gets 1.2 and is
    // clamped to the top's height. The curve bends only the sideways blend; height stays linear.
    float t = static_cast<float>(i) / Resolution;
    // Only 0 / 0 gives NaN (a Resolution of 0 with one item left): the bottom item sits on the base.
    if (std::isnan(t)) t = 0.0f;
    const float h = Clamp01(HorizontalCurve.Evaluate(t));
    const glm::vec3 p{b.x + (e.x - b.x) * h, b.y + (e.y - b.y) * Clamp01(t), b.z + (e.z - b.z) * h};
    if (i < Colelction.size()) Colelction[i] = p;
    // A reference that is gone is skipped but keeps its index, so the items above it do not drop.
    if (engine::GameObject* item = Colelctiongame[i].Get()) item->transform()->SetPositionAndRotation(p, facing);
  }

  // At a fixed step of 0.02 s, rate 3 closes 6% of the sideways gap and rate 30 closes 60%. The
  // clamp stops the top from overshooting the base.
  const float k = Clamp01(world()->time().fixedDeltaTime * FoloSpeed);
  top->SetPosition({e.x + (b.x - e.x) * k, e.y, e.z + (b.z - e.z) * k});
}
