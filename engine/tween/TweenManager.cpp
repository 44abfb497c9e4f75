// The pool and the calls that create tweens. Control by handle or target and the builders'
// options are in TweenControl.cpp, playback in TweenPlayback.cpp, sequences in
// TweenSequence.cpp.
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenRecord.h"

namespace engine {

using tween_detail::Record;
using tween_detail::State;
namespace td = tween_detail;

namespace {
// The %g format keeps the message short, and it prints NaN and infinity as words, which matters
// because Create reports NaN durations through here.
std::string Number(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
  return buffer;
}
}  // namespace

// ---- pool ------------------------------------------------------------------------------

TweenManager::TweenManager(size_t initialCapacity) {
  // Rounds up to whole chunks of 128: 256 gives 2 chunks, 300 gives 3 (384 records), and 0 still
  // gives 1.
  size_t chunks = std::max<size_t>(1, (initialCapacity + kChunkSize - 1) / kChunkSize);
  for (size_t i = 0; i < chunks; ++i) Grow();
}

// Defined here because the header only forward-declares Record, and destroying the chunks needs
// the complete type. Captures still held are destroyed without their callbacks being run.
TweenManager::~TweenManager() = default;

size_t TweenManager::capacity() const { return chunks_.size() * kChunkSize; }

// Adds a chunk and leaves the existing ones where they are, so a Record reference held by a caller
// stays valid across growth.
void TweenManager::Grow() {
  chunks_.push_back(std::make_unique<Record[]>(kChunkSize));
  // Read after the push, so it already includes the new chunk.
  size_t cap = capacity();
  // The lists hold at most one entry per record: sized with the pool, they never grow on
  // their own in a running game.
  free_.reserve(cap);
  freeSequences_.reserve(cap);
  releases_.reserve(cap);
  active_.reserve(cap);
  calls_.reserve(cap);
  for (auto& level : scratch_) level.reserve(cap);
}

// Index 300 is slot 44 of chunk 2. There is no range check, so callers must keep the index below
// count_. The method is const yet returns a writable record, because a unique_ptr does not pass
// its constness on.
Record& TweenManager::At(uint32_t index) const { return chunks_[index / kChunkSize][index % kChunkSize]; }

Record* TweenManager::Find(TweenHandle handle) const {
  // The range test has to come before At, which would otherwise index past the chunks.
  if (handle.generation == 0 || handle.index >= count_) return nullptr;
  Record& r = At(handle.index);
  // Both tests are needed: the state rejects a record that has ended but is not reused yet, and
  // the generation rejects one that now holds another tween.
  return r.state == State::Live && r.generation == handle.generation ? &r : nullptr;
}

// The same test as Find for a separate index and generation. Generation 0 needs no case of its
// own, since a live record never has it.
bool TweenManager::Alive(uint32_t index, uint32_t generation) const {
  if (index >= count_) return false;
  const Record& r = At(index);
  return r.state == State::Live && r.generation == generation;
}

// Tries the preferred list, then the other one, then a record never used before, and grows the
// pool last. The record returned is not live yet; Create resets it and sets its state.
uint32_t TweenManager::Acquire(bool forSequence) {
  // Sequences prefer records whose item list already has room, so building one in a
  // running game reuses that memory.
  std::vector<uint32_t>& preferred = forSequence ? freeSequences_ : free_;
  std::vector<uint32_t>& other = forSequence ? free_ : freeSequences_;
  for (std::vector<uint32_t>* list : {&preferred, &other})
    if (!list->empty()) {
      // Taken from the back, so no elements shift and the record released last is reused first.
      uint32_t index = list->back();
      list->pop_back();
      return index;
    }
  // With 256 records all handed out, Grow adds 128, then index 256 is returned and count_ becomes
  // 257.
  if (count_ == capacity()) Grow();
  return count_++;
}

// Run when the outermost Dispatch closes. Only here do ended records give up their functions and
// references, so a callback is not destroyed by a release while it is still running.
void TweenManager::FlushReleases() {
  // Held at depth 1: a capture's destructor that kills a tween only queues it here.
  ++depth_;
  // Emptiness is tested anew each round, so records queued by destructors during the loop are
  // released in the same pass.
  while (!releases_.empty()) {
    uint32_t index = releases_.back();
    // Popped before the functions are cleared, because their destructors may push further entries,
    // and a later pop would then remove the wrong one.
    releases_.pop_back();
    Record& r = At(index);
    r.state = State::Free;
    // Setting a function to null destroys its capture, which can run arbitrary code that calls
    // back into this manager. The index joins a free list only after all fields are cleared, so a
    // tween created from such a destructor cannot be given this half-cleared record.
    r.onStart = nullptr;
    r.onUpdate = nullptr;
    r.onComplete = nullptr;
    r.onKill = nullptr;
    r.action = nullptr;
    r.floatSetter = nullptr;
    r.vecSetter = nullptr;
    // clear() keeps the vector's memory, and the capacity test below uses that to sort the record
    // into the list sequences draw from first.
    r.items.clear();
    r.target.Reset();
    r.subject.Reset();
    (r.items.capacity() > 0 ? freeSequences_ : free_).push_back(index);
  }
  // Lowered by hand and not through a Dispatch, whose destructor would call this method again on
  // reaching 0.
  --depth_;
}

TweenHandle TweenManager::Create(uint8_t kind, Ref<Object> target, Transform* subject, float duration,
                                 const char* what) {
  // Written as a negated comparison so that NaN is caught too; a plain test for less than 0 would
  // let it through.
  if (!(duration >= 0.0f)) {
    Log::Error(std::string("Tween ") + what + ": duration " + Number(duration) +
               " is negative or not a number; the tween ends on its first update");
    duration = 0.0f;
  }
  uint32_t index = Acquire(kind == td::kSequence);
  Record& r = At(index);
  // Reset comes before the fields are filled in and before the generation is read for the handle,
  // so the handle carries the value that belongs to this use of the record.
  r.Reset(kind);
  r.state = State::Live;
  r.target = target;
  r.subject = Ref<Transform>(subject);
  r.duration = duration;
  // The default ease is copied at creation, so changing it later leaves existing tweens alone.
  // Sequences and delayed calls start out linear whatever the default is.
  r.ease = (kind == td::kSequence || kind == td::kDelayedCall) ? Ease::Linear : defaultEase_;
  ++live_;
  // The kind picks the list: delayed calls go to calls_, all others to active_. A tween meant for
  // a sequence also enters active_ at this point, as Create knows nothing of its future parent.
  TweenHandle handle{index, r.generation};
  (kind == td::kDelayedCall ? calls_ : active_).push_back(handle);
  return handle;
}

// On a null transform the builder keeps the manager but gets a null handle. Chained options then
// find no record and do nothing, so callers need not test the result.
Tween TweenManager::TransformTween(uint8_t kind, Transform* transform, float duration, const char* what) {
  if (!transform) {
    Log::Error(std::string("Tween ") + what + ": the transform is null; nothing is tweened");
    return Tween(this, {});
  }
  // The transform is passed twice: as target, which SetTarget may replace, and as subject, which
  // stays the thing being moved.
  return Tween(this, Create(kind, Ref<Object>(transform), transform, duration, what));
}

// ---- transform tweens ------------------------------------------------------------------

Tween TweenManager::Move(Transform* transform, const glm::vec3& to, float duration) {
  Tween t = TransformTween(td::kMove, transform, duration, "Move");
  // Find returns null when the transform was null, so this test covers the inert builder. Only the
  // end value is stored; the start value is not read yet. The other transform tweens follow the
  // same pattern.
  if (Record* r = Find(t.handle())) r->param = to;
  return t;
}

Tween TweenManager::LocalMove(Transform* transform, const glm::vec3& to, float duration) {
  Tween t = TransformTween(td::kLocalMove, transform, duration, "LocalMove");
  if (Record* r = Find(t.handle())) r->param = to;
  return t;
}

Tween TweenManager::Jump(Transform* transform, const glm::vec3& to, float power, int numJumps, float duration) {
  Tween t = TransformTween(td::kJump, transform, duration, "Jump");
  if (Record* r = Find(t.handle())) {
    r->param = to;
    // An infinite or NaN height would spoil every position computed from it, so it becomes 0 and
    // leaves a move without an arc. Negative values are kept.
    r->power = std::isfinite(power) ? power : 0.0f;
    // Each jump lasts duration / jumps, so the count must be at least 1: 0 and -3 both give 1.
    r->jumps = std::max(1, numJumps);
  }
  return t;
}

Tween TweenManager::LocalJump(Transform* transform, const glm::vec3& to, float power, int numJumps,
                              float duration) {
  Tween t = TransformTween(td::kLocalJump, transform, duration, "LocalJump");
  if (Record* r = Find(t.handle())) {
    r->param = to;
    r->power = std::isfinite(power) ? power : 0.0f;
    r->jumps = std::max(1, numJumps);
  }
  return t;
}

Tween TweenManager::Rotate(Transform* transform, const glm::vec3& eulerDegrees, float duration, RotateMode mode) {
  Tween t = TransformTween(td::kRotate, transform, duration, "Rotate");
  if (Record* r = Find(t.handle())) {
    // The angles are kept as given, without wrapping, so 720 degrees is still there for
    // FastBeyond360 to spin through.
    r->param = eulerDegrees;
    r->rotateMode = mode;
  }
  return t;
}

Tween TweenManager::Rotate(Transform* transform, const glm::quat& to, float duration) {
  Tween t = TransformTween(td::kRotate, transform, duration, "Rotate");
  if (Record* r = Find(t.handle())) {
    // A rotation needs a unit quaternion, so the length is corrected once here. quatEnd records
    // that the end is in paramRot and not in param.
    r->paramRot = glm::normalize(to);
    r->quatEnd = true;
  }
  return t;
}

Tween TweenManager::LocalRotate(Transform* transform, const glm::vec3& eulerDegrees, float duration,
                                RotateMode mode) {
  Tween t = TransformTween(td::kLocalRotate, transform, duration, "LocalRotate");
  if (Record* r = Find(t.handle())) {
    r->param = eulerDegrees;
    r->rotateMode = mode;
  }
  return t;
}

Tween TweenManager::LocalRotate(Transform* transform, const glm::quat& to, float duration) {
  Tween t = TransformTween(td::kLocalRotate, transform, duration, "LocalRotate");
  if (Record* r = Find(t.handle())) {
    // Handled as in the world-space overload; only the kind given to TransformTween differs.
    r->paramRot = glm::normalize(to);
    r->quatEnd = true;
  }
  return t;
}

Tween TweenManager::Scale(Transform* transform, const glm::vec3& to, float duration) {
  Tween t = TransformTween(td::kScale, transform, duration, "Scale");
  if (Record* r = Find(t.handle())) r->param = to;
  return t;
}

Tween TweenManager::Scale(Transform* transform, float to, float duration) {
  // A single factor is spread over the three axes, so 2 becomes (2, 2, 2), and the vector overload
  // does the rest.
  return Scale(transform, glm::vec3(to), duration);
}

namespace {
void SetPunch(Record& r, const glm::vec3& punch, int vibrato, float elasticity) {
  r.param = punch;
  r.vibrato = vibrato;
  // Clamped to 0..1, so 1.7 becomes 1 and -0.2 becomes 0. NaN has to be caught first because clamp
  // would return it unchanged; it gives 1, the default in the header.
  r.elasticity = std::isfinite(elasticity) ? std::clamp(elasticity, 0.0f, 1.0f) : 1.0f;
}
void SetShake(Record& r, const glm::vec3& strength, int vibrato, float randomness, bool snapping, bool fadeOut) {
  r.param = strength;
  r.vibrato = vibrato;
  // Limited to 0..180 degrees, so 250 becomes 180; a value that is not finite falls back to the
  // default of 90.
  r.randomness = std::isfinite(randomness) ? std::clamp(randomness, 0.0f, 180.0f) : 90.0f;
  r.snapping = snapping;
  r.fadeOut = fadeOut;
}
}  // namespace

Tween TweenManager::PunchPosition(Transform* transform, const glm::vec3& punch, float duration, int vibrato,
                                  float elasticity) {
  Tween t = TransformTween(td::kPunchPosition, transform, duration, "PunchPosition");
  if (Record* r = Find(t.handle())) SetPunch(*r, punch, vibrato, elasticity);
  return t;
}

Tween TweenManager::PunchScale(Transform* transform, const glm::vec3& punch, float duration, int vibrato,
                               float elasticity) {
  Tween t = TransformTween(td::kPunchScale, transform, duration, "PunchScale");
  if (Record* r = Find(t.handle())) SetPunch(*r, punch, vibrato, elasticity);
  return t;
}

Tween TweenManager::PunchRotation(Transform* transform, const glm::vec3& punch, float duration, int vibrato,
                                  float elasticity) {
  Tween t = TransformTween(td::kPunchRotation, transform, duration, "PunchRotation");
  if (Record* r = Find(t.handle())) SetPunch(*r, punch, vibrato, elasticity);
  return t;
}

Tween TweenManager::ShakePosition(Transform* transform, float duration, float strength, int vibrato,
                                  float randomness, bool snapping, bool fadeOut) {
  return ShakePosition(transform, duration, glm::vec3(strength), vibrato, randomness, snapping, fadeOut);
}

Tween TweenManager::ShakePosition(Transform* transform, float duration, const glm::vec3& strength, int vibrato,
                                  float randomness, bool snapping, bool fadeOut) {
  Tween t = TransformTween(td::kShakePosition, transform, duration, "ShakePosition");
  if (Record* r = Find(t.handle())) SetShake(*r, strength, vibrato, randomness, snapping, fadeOut);
  return t;
}

Tween TweenManager::ShakeRotation(Transform* transform, float duration, float strength, int vibrato,
                                  float randomness, bool fadeOut) {
  return ShakeRotation(transform, duration, glm::vec3(strength), vibrato, randomness, fadeOut);
}

Tween TweenManager::ShakeRotation(Transform* transform, float duration, const glm::vec3& strength, int vibrato,
                                  float randomness, bool fadeOut) {
  Tween t = TransformTween(td::kShakeRotation, transform, duration, "ShakeRotation");
  // Rotation shakes offer no snapping, so false is passed, and ShakeScale does the same.
  if (Record* r = Find(t.handle())) SetShake(*r, strength, vibrato, randomness, false, fadeOut);
  return t;
}

Tween TweenManager::ShakeScale(Transform* transform, float duration, float strength, int vibrato,
                               float randomness, bool fadeOut) {
  return ShakeScale(transform, duration, glm::vec3(strength), vibrato, randomness, fadeOut);
}

Tween TweenManager::ShakeScale(Transform* transform, float duration, const glm::vec3& strength, int vibrato,
                               float randomness, bool fadeOut) {
  Tween t = TransformTween(td::kShakeScale, transform, duration, "ShakeScale");
  if (Record* r = Find(t.handle())) SetShake(*r, strength, vibrato, randomness, false, fadeOut);
  return t;
}

// ---- value tweens, delayed calls, sequences --------------------------------------------

Tween TweenManager::Float(Ref<Object> target, float from, float to, float duration,
                          std::function<void(float)> setter) {
  // Calling an empty std::function throws, so it is refused here, before Create takes a record
  // from the pool.
  if (!setter) {
    Log::Error("Tween Float: the setter is empty; nothing is tweened");
    return Tween(this, {});
  }
  Tween t(this, Create(td::kFloat, target, nullptr, duration, "Float"));
  if (Record* r = Find(t.handle())) {
    // The start value is known already, unlike that of a transform tween, which is taken when it
    // starts. The scalar travels in x with y and z at 0, so it shares the vector fields used by
    // Vec3.
    r->start = glm::vec3(from, 0.0f, 0.0f);
    r->param = glm::vec3(to, 0.0f, 0.0f);
    r->floatSetter = std::move(setter);
  }
  return t;
}

Tween TweenManager::Vec3(Ref<Object> target, const glm::vec3& from, const glm::vec3& to, float duration,
                         std::function<void(const glm::vec3&)> setter) {
  if (!setter) {
    Log::Error("Tween Vec3: the setter is empty; nothing is tweened");
    return Tween(this, {});
  }
  Tween t(this, Create(td::kVec3, target, nullptr, duration, "Vec3"));
  if (Record* r = Find(t.handle())) {
    r->start = from;
    r->param = to;
    r->vecSetter = std::move(setter);
  }
  return t;
}

Tween TweenManager::DelayedCall(float seconds, std::function<void()> fn, bool realTime) {
  if (!fn) {
    Log::Error("Tween DelayedCall: the function is empty; nothing is scheduled");
    return Tween(this, {});
  }
  // The wait is stored as the duration and not as a start delay, so SetDelay adds to it and
  // SetLoops repeats it. A negative wait is reported by Create and becomes 0.
  Tween t(this, Create(td::kDelayedCall, nullptr, nullptr, seconds, "DelayedCall"));
  if (Record* r = Find(t.handle())) {
    r->action = std::move(fn);
    r->realTime = realTime;
  }
  return t;
}

Sequence TweenManager::Sequence() {
  // The engine:: prefix is required because inside this class the plain name means the method. The
  // length starts at 0, as the sequence has no items yet.
  return engine::Sequence(this, Create(td::kSequence, nullptr, nullptr, 0.0f, "Sequence"));
}

}  // namespace engine
