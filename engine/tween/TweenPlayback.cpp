// Playback: advancing tweens and delayed calls, putting a tween at a point of its time,
// the value each kind writes, completion and ending. Sequences' timelines are in
// TweenSequence.cpp.
//
// Every callback may start, kill or complete tweens. So no reference to a record is
// trusted after a callback without checking its generation again (Alive), and ended
// records are only recycled once the outermost call returns (Dispatch), which keeps the
// std::function being run alive and stops a new tween from reusing its record meanwhile.
#include <algorithm>
#include <cmath>

#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRecord.h"

namespace engine {

using tween_detail::kNone;
using tween_detail::Record;
using tween_detail::State;
namespace td = tween_detail;

namespace {

constexpr float kPi = 3.14159265358979f;

// Exactly a at t = 0, exactly b at t = 1, and exactly a all along when a == b (a level
// jump's baseline stays on the start height).
template <class T>
T Lerp(const T& a, const T& b, float t) {
  return t == 1.0f ? b : a + (b - a) * t;
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  return glm::slerp(a, b, t);  // extrapolates for overshooting curves
}

// Height of the arc in units of the jump power at normalised time t: each of the `jumps`
// hops rises ease-out-quad to 1 at its middle and falls ease-in-quad back to 0.
float JumpHeight(float t, int jumps) {
  if (!(t > 0.0f) || t >= 1.0f) return 0.0f;
  float x = t * static_cast<float>(jumps);
  float u = x - std::floor(x);
  if (u < 0.5f) {
    float s = u * 2.0f;
    return s * (2.0f - s);
  }
  float s = (u - 0.5f) * 2.0f;
  return 1.0f - s * s;
}

// A swing per `swings` of the time, alternating sides, the backward ones scaled by
// elasticity, all fading linearly to nothing at the end.
glm::vec3 PunchOffset(const glm::vec3& punch, float t, int swings, float elasticity) {
  if (!(t > 0.0f) || t >= 1.0f) return glm::vec3(0.0f);
  float wave = std::sin(kPi * static_cast<float>(swings) * t);
  if (wave < 0.0f) wave *= elasticity;
  return punch * (wave * (1.0f - t));
}

glm::vec3 RandomUnit(Random& rng) {
  float z = rng.Range(-1.0f, 1.0f);
  float a = rng.Range(0.0f, 2.0f * kPi);
  float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

// Straight back across the start, turned by up to `randomness` degrees about a random
// axis across that line.
glm::vec3 NextDirection(Random& rng, const glm::vec3& previous, float randomness) {
  glm::vec3 back = -previous;
  if (randomness <= 0.0f) return back;
  glm::vec3 axis = glm::cross(back, RandomUnit(rng));
  float length = glm::length(axis);
  if (length < 1e-4f) {
    axis = glm::cross(back, std::abs(back.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
    length = glm::length(axis);
  }
  float angle = glm::radians(rng.Range(-randomness, randomness));
  return glm::normalize(glm::angleAxis(angle, axis / length) * back);
}

// Shake point i of `r.points`: a direction limited to the axes that have strength, scaled
// per axis by the strength and the fade. The last point is the start itself.
glm::vec3 ShakePoint(const Record& r, const glm::vec3& direction, int i) {
  if (i >= r.points - 1) return glm::vec3(0.0f);
  glm::vec3 mask(r.param.x != 0.0f ? 1.0f : 0.0f, r.param.y != 0.0f ? 1.0f : 0.0f, r.param.z != 0.0f ? 1.0f : 0.0f);
  glm::vec3 d = direction * mask;
  float length = glm::length(d);
  if (length < 1e-6f) return glm::vec3(0.0f);
  float fade = r.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(r.points - 1) : 1.0f;
  return d / length * r.param * fade;
}

// The points are regenerated from the tween's seed on each evaluation (a dozen or so),
// so a shake needs no storage of its own. The path runs start, point 0, ..., start, in
// equal steps; linear steps between points inside the strength box stay inside it.
glm::vec3 ShakeOffset(const Record& r, float t) {
  if (!(t > 0.0f) || t >= 1.0f) return glm::vec3(0.0f);
  float s = t * static_cast<float>(r.points);
  int k = std::min(static_cast<int>(s), r.points - 1);
  float f = s - static_cast<float>(k);
  Random rng(r.seed);
  glm::vec3 direction = RandomUnit(rng);
  glm::vec3 from(0.0f), to = ShakePoint(r, direction, 0);
  for (int i = 1; i <= k; ++i) {
    direction = NextDirection(rng, direction, r.randomness);
    from = to;
    to = ShakePoint(r, direction, i);
  }
  return Lerp(from, to, f);
}

int PointsFor(const Record& r) {
  float n = static_cast<float>(r.vibrato) * r.duration;
  return n >= 2.0f ? static_cast<int>(std::min(n, 10000.0f)) : 2;
}

bool IsTransformKind(uint8_t kind) { return kind >= td::kMove && kind <= td::kShakeScale; }

}  // namespace

// ---- the frame ---------------------------------------------------------------------------

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  Dispatch scope(*this);
  if (!(deltaTime > 0.0f)) deltaTime = 0.0f;
  if (!(unscaledDeltaTime > 0.0f)) unscaledDeltaTime = 0.0f;
  // Entries added meanwhile (tweens started by callbacks) wait for the next frame.
  const size_t tweens = active_.size();
  for (size_t i = 0; i < tweens && i < active_.size(); ++i) {
    TweenHandle h = active_[i];
    const Record* r = Find(h);
    if (r && r->parent == kNone) AdvanceRoot(h.index, r->realTime ? unscaledDeltaTime : deltaTime);
  }
  const size_t calls = calls_.size();
  for (size_t i = 0; i < calls && i < calls_.size(); ++i) {
    TweenHandle h = calls_[i];
    const Record* r = Find(h);
    if (r) AdvanceCall(h.index, r->realTime ? unscaledDeltaTime : deltaTime);
  }
  auto gone = [this](TweenHandle h) {
    const Record* r = Find(h);
    return !r || r->parent != kNone;
  };
  active_.erase(std::remove_if(active_.begin(), active_.end(), gone), active_.end());
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), gone), calls_.end());
}

bool TweenManager::TargetGone(const Record& r) const {
  return (!r.target.id().IsNull() && !r.target.Get()) || (!r.subject.id().IsNull() && !r.subject.Get());
}

bool TweenManager::BeginStep(uint32_t index, float& dt) {
  Record& r = At(index);
  if (r.paused) return false;
  if (TargetGone(r)) {
    KillRecord(index, false);
    return false;
  }
  if (!r.started) {
    if (r.delayLeft > 0.0f) {
      r.delayLeft -= dt;
      if (r.delayLeft > 0.0f) return false;
      dt = -r.delayLeft;  // the part of the frame after the delay plays
      r.delayLeft = 0.0f;
    }
    if (!StartRecord(index)) return false;
  }
  return true;
}

void TweenManager::AdvanceRoot(uint32_t index, float dt) {
  if (!BeginStep(index, dt)) return;
  Record* r = &At(index);
  const uint32_t gen = r->generation;
  r->elapsed += dt;
  for (;;) {
    const bool lastLoop = r->loops >= 0 && r->completedLoops >= r->loops - 1;
    if (r->elapsed < r->duration) {
      SeekLoop(index, r->completedLoops, r->elapsed);
      return;
    }
    SeekLoop(index, r->completedLoops, r->duration);
    if (!Alive(index, gen)) return;
    if (lastLoop) {
      Finish(index);
      return;
    }
    ++r->completedLoops;
    if (r->completedLoops >= (1 << 30)) r->completedLoops -= 1 << 29;  // endless: keeps the parity
    if (r->duration <= 0.0f) {  // zero-length loops: one per frame
      r->elapsed = 0.0f;
      return;
    }
    r->elapsed -= r->duration;
  }
}

void TweenManager::AdvanceCall(uint32_t index, float dt) {
  if (!BeginStep(index, dt)) return;
  Record* r = &At(index);
  const uint32_t gen = r->generation;
  r->elapsed += dt;
  while (r->elapsed >= r->duration) {
    const bool lastLoop = r->loops >= 0 && r->completedLoops >= r->loops - 1;
    if (lastLoop) r->completeStage = 1;  // a Complete() from inside the call must not run it again
    if (r->action) r->action();
    if (!Alive(index, gen)) return;
    if (lastLoop) {
      Finish(index);
      return;
    }
    ++r->completedLoops;
    if (r->duration <= 0.0f) {
      r->elapsed = 0.0f;
      return;
    }
    r->elapsed -= r->duration;
  }
}

// ---- starting and seeking ------------------------------------------------------------------

bool TweenManager::StartRecord(uint32_t index) {
  Record& r = At(index);
  const uint32_t gen = r.generation;
  r.started = true;
  Transform* t = IsTransformKind(r.kind) ? r.subject.Get() : nullptr;
  if (IsTransformKind(r.kind) && !t) {
    KillRecord(index, false);
    return false;
  }
  const bool rel = r.relative;
  switch (r.kind) {
    case td::kFloat:
    case td::kVec3: r.end = rel ? r.start + r.param : r.param; break;
    case td::kMove:
    case td::kJump:
      r.start = t->position();
      r.end = rel ? r.start + r.param : r.param;
      break;
    case td::kLocalMove:
    case td::kLocalJump:
      r.start = t->localPosition();
      r.end = rel ? r.start + r.param : r.param;
      break;
    case td::kRotate:
    case td::kLocalRotate: {
      const bool world = r.kind == td::kRotate;
      r.startRot = world ? t->rotation() : t->localRotation();
      if (r.quatEnd) {
        r.endRot = rel ? r.startRot * r.paramRot : r.paramRot;
      } else {
        r.start = world ? t->eulerAngles() : t->localEulerAngles();
        r.end = rel ? r.start + r.param : r.param;
        r.endRot = Euler::ToQuat(r.end);
      }
      break;
    }
    case td::kScale:
      r.start = t->localScale();
      r.end = rel ? r.start + r.param : r.param;
      break;
    case td::kPunchPosition:
    case td::kShakePosition: r.start = t->localPosition(); break;
    case td::kPunchScale:
    case td::kShakeScale: r.start = t->localScale(); break;
    case td::kPunchRotation:
    case td::kShakeRotation: r.startRot = t->localRotation(); break;
    case td::kSequence: SortItems(r); break;
    default: break;
  }
  if (r.kind >= td::kPunchPosition && r.kind <= td::kShakeScale) r.points = PointsFor(r);
  if (r.kind >= td::kShakePosition && r.kind <= td::kShakeScale) r.seed = random_.NextU32();
  if (r.isFrom) {
    std::swap(r.start, r.end);
    std::swap(r.startRot, r.endRot);
  }
  if (r.onStart) {
    r.onStart();
    return Alive(index, gen);
  }
  return true;
}

void TweenManager::SeekLoop(uint32_t index, int loop, float local) {
  Record& r = At(index);
  const uint32_t gen = r.generation;
  float t = r.duration > 0.0f ? std::clamp(local / r.duration, 0.0f, 1.0f) : 1.0f;
  const bool backwards = r.loopType == LoopType::Yoyo && (loop & 1) != 0;
  if (backwards) t = 1.0f - t;
  if (r.kind == td::kSequence)
    ApplySequence(index, t, loop, backwards);
  else
    ApplyValue(index, t);
  if (!Alive(index, gen)) return;
  if (r.onUpdate) r.onUpdate();
}

void TweenManager::SeekNested(uint32_t index, float position) {
  Record& r = At(index);
  if (TargetGone(r)) {
    KillRecord(index, false);
    return;
  }
  if (!r.started && !StartRecord(index)) return;
  int loop = r.loops - 1;
  float local = r.duration;
  if (r.duration > 0.0f) {
    loop = std::min(static_cast<int>(position / r.duration), r.loops - 1);
    local = position - static_cast<float>(loop) * r.duration;
  }
  SeekLoop(index, loop, local);
}

void TweenManager::ApplyValue(uint32_t index, float t) {
  Record& r = At(index);
  const float e = Evaluate(r.ease, t, r.easeParams);
  if (r.kind == td::kFloat) {
    if (r.floatSetter) r.floatSetter(Lerp(r.start.x, r.end.x, e));
    return;
  }
  if (r.kind == td::kVec3) {
    if (r.vecSetter) r.vecSetter(Lerp(r.start, r.end, e));
    return;
  }
  Transform* tr = r.subject.Get();
  if (!tr) {
    KillRecord(index, false);
    return;
  }
  // Punches and shakes read the curve as a clamped clock: their shape is their own.
  const float clock = std::clamp(e, 0.0f, 1.0f);
  switch (r.kind) {
    case td::kMove: tr->SetPosition(Lerp(r.start, r.end, e)); break;
    case td::kLocalMove: tr->SetLocalPosition(Lerp(r.start, r.end, e)); break;
    case td::kJump:
    case td::kLocalJump: {
      // The arc's own clock is linear: the ease shapes the travel, not the hops.
      glm::vec3 p = Lerp(r.start, r.end, e);
      p.y += r.power * JumpHeight(t, r.jumps);
      if (r.kind == td::kJump)
        tr->SetPosition(p);
      else
        tr->SetLocalPosition(p);
      break;
    }
    case td::kRotate:
    case td::kLocalRotate: {
      glm::quat q = (r.quatEnd || r.rotateMode == RotateMode::Fast)
                        ? Slerp(r.startRot, r.endRot, e)
                        : (e == 1.0f ? r.endRot : Euler::ToQuat(Lerp(r.start, r.end, e)));
      if (r.kind == td::kRotate)
        tr->SetRotation(q);
      else
        tr->SetLocalRotation(q);
      break;
    }
    case td::kScale: tr->SetLocalScale(Lerp(r.start, r.end, e)); break;
    case td::kPunchPosition: tr->SetLocalPosition(r.start + PunchOffset(r.param, clock, r.points, r.elasticity)); break;
    case td::kPunchScale: tr->SetLocalScale(r.start + PunchOffset(r.param, clock, r.points, r.elasticity)); break;
    case td::kPunchRotation:
      tr->SetLocalRotation(r.startRot * Euler::ToQuat(PunchOffset(r.param, clock, r.points, r.elasticity)));
      break;
    case td::kShakePosition: {
      glm::vec3 p = r.start + ShakeOffset(r, clock);
      if (r.snapping) p = glm::round(p);
      tr->SetLocalPosition(p);
      break;
    }
    case td::kShakeRotation: tr->SetLocalRotation(r.startRot * Euler::ToQuat(ShakeOffset(r, clock))); break;
    case td::kShakeScale: tr->SetLocalScale(r.start + ShakeOffset(r, clock)); break;
    default: break;
  }
}

// ---- ending ------------------------------------------------------------------------------

void TweenManager::Finish(uint32_t index) {
  Record& r = At(index);
  const uint32_t gen = r.generation;
  r.completeStage = 2;
  if (r.onComplete) r.onComplete();
  if (Alive(index, gen)) KillRecord(index, true);
}

void TweenManager::CompleteRecord(uint32_t index) {
  Record& r = At(index);
  const uint32_t gen = r.generation;
  if (r.completeStage == 1) return;  // already on its way to the end further up the stack
  if (r.completeStage == 2) {        // inside its own OnComplete: just end it
    KillRecord(index, true);
    return;
  }
  if (TargetGone(r)) {
    KillRecord(index, false);
    return;
  }
  r.completeStage = 1;
  r.delayLeft = 0.0f;
  r.paused = false;
  if (!r.started && !StartRecord(index)) return;
  if (r.kind == td::kDelayedCall) {
    if (r.action) r.action();
  } else if (r.parent != kNone) {
    SeekNested(index, r.duration * static_cast<float>(r.loops));
  } else {
    const int last = r.loops < 0 ? r.completedLoops : r.loops - 1;
    r.completedLoops = last;
    r.elapsed = r.duration;
    SeekLoop(index, last, r.duration);
  }
  if (Alive(index, gen)) Finish(index);
}

void TweenManager::KillRecord(uint32_t index, bool callbacks) {
  Dispatch scope(*this);
  Record& r = At(index);
  if (r.state != State::Live) return;
  r.state = State::Dead;
  r.generation = r.generation + 1 == 0 ? 1 : r.generation + 1;
  --live_;
  releases_.push_back(index);
  // A sequence's tweens end with it.
  if (r.kind == td::kSequence)
    for (size_t k = 0; k < r.items.size(); ++k) {
      const td::SequenceItem& item = r.items[k];
      if (item.child != kNone && Alive(item.child, item.generation)) KillRecord(item.child, callbacks);
    }
  if (callbacks && r.onKill) r.onKill();
}

}  // namespace engine
