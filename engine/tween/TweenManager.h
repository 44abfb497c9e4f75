#pragma once
// Tweens, sequences and delayed calls of one world (World::tweens()).
//
//   engine::TweenManager& tw = world.tweens();
//   tw.Move(transform, target, 0.5f).SetEase(Ease::InOutBack).OnComplete([this] { Land(); });
//   TweenHandle spin = tw.LocalRotate(coin, {0, 360, 0}, 1.0f, RotateMode::FastBeyond360)
//                          .SetRelative().SetEase(Ease::Linear).SetLoops(-1);
//   tw.Kill(spin);
//
// Lifetime. A tween is created playing; it takes its start values (the transform's current
// position, rotation or scale) when it starts, i.e. on its first update after its delay,
// so options set in the same statement are in force from the beginning. It ends by
// completing (OnComplete, then OnKill), by Kill (OnKill only, unless asked to complete),
// or silently: when its target object is destroyed (the Ref reads empty) the tween stops
// without touching it and without calling anything, and Clear() drops everything silently.
// Once ended, its handle is stale: every call with it is a harmless no-op.
//
// Timing. World::Step calls Update once per frame, after routines (phase 5): tweens
// advance first, on game time (scaled) or real time (SetRealTime), then delayed calls run.
// A tween created during Update (from a callback) first advances on the next frame.
// Keep a TweenHandle across frames, not a Tween: the builder points at this manager.
//
// Callbacks may start, kill or complete any tween, the running one included. Records come
// from pre-sized pools that only grow when exhausted, and a std::function whose capture
// fits in two pointers does not allocate, so a running game allocates nothing per frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Random.h"
#include "engine/scene/Object.h"
#include "engine/tween/Easing.h"

namespace engine {

class Transform;
class TweenManager;

struct TweenHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 is never live, so a default handle is null
  bool IsNull() const { return generation == 0; }
  void Reset() { *this = {}; }
  friend bool operator==(TweenHandle, TweenHandle) = default;
};

enum class LoopType : uint8_t {
  Restart,  // each loop plays from the start values again
  Yoyo,     // odd loops play backwards (the curve mirrored), so two loops end where it began
};

enum class RotateMode : uint8_t {
  Fast,           // the shortest way to the end orientation
  FastBeyond360,  // interpolates the Euler angles, so (0, 720, 0) spins twice
};

// Options shared by tweens and sequences. Each returns the builder for chaining and is a
// no-op once the tween has ended. Set them before the tween starts (in the creating
// statement); a tween that has already started ignores SetDelay, SetRelative and From.
template <class Self>
class TweenOptions {
 public:
  // The curve over the tween's normalised time. Default OutQuad for tweens (see
  // TweenManager::SetDefaultEase), Linear for sequences and delayed calls.
  Self& SetEase(Ease ease);
  Self& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f);
  // Game (or real, see SetRealTime) seconds before the tween starts. Negative reads as 0.
  Self& SetDelay(float seconds);
  // Total number of plays: 1 by default, -1 (any negative) for ever; 0 reads as 1.
  Self& SetLoops(int count, LoopType type = LoopType::Restart);
  // Advanced by real time: unaffected by the time scale (it plays at time scale 0).
  Self& SetRealTime(bool realTime = true);
  // The end value is an offset from the start value (Euler degrees are added; a quaternion
  // end is applied after the start rotation). Float/Vec3: to = from + to.
  Self& SetRelative(bool relative = true);
  // Plays from the given value to the current one (pop-ins: Scale(t, 0, 0.3f).From()).
  Self& From();
  // The object Kill(target) and IsTweening(target) match; the tween also stops silently
  // when it is destroyed. Transform tweens start with their transform as target.
  Self& SetTarget(Ref<Object> target);
  // OnStart: once, when the tween starts (after its delay). OnUpdate: after every change of
  // its value. OnComplete: once, when it reaches its end (not when killed or when its
  // target dies). OnKill: once, whenever it ends with callbacks (completion or Kill).
  Self& OnStart(std::function<void()> fn);
  Self& OnUpdate(std::function<void()> fn);
  Self& OnComplete(std::function<void()> fn);
  Self& OnKill(std::function<void()> fn);

  Self& Pause();
  Self& Play();
  void Kill(bool complete = false);
  void Complete();
  bool IsActive() const;

  TweenHandle handle() const { return handle_; }
  operator TweenHandle() const { return handle_; }

 protected:
  TweenOptions() = default;
  TweenOptions(TweenManager* manager, TweenHandle handle) : manager_(manager), handle_(handle) {}
  Self& self() { return static_cast<Self&>(*this); }

  TweenManager* manager_ = nullptr;
  TweenHandle handle_;
};

class Tween : public TweenOptions<Tween> {
 public:
  Tween() = default;

 private:
  friend class TweenManager;
  Tween(TweenManager* manager, TweenHandle handle) : TweenOptions(manager, handle) {}
};

// A timeline of tweens, intervals and callbacks. The tweens put in it are driven by it
// (not on their own) and end with it; build it completely in the creating frame, before
// it starts: once it has started, Append/Join/Insert/Prepend are refused with an error.
// Callbacks in it fire once per loop, when playback passes their time.
class Sequence : public TweenOptions<Sequence> {
 public:
  Sequence() = default;
  // At the current end of the sequence.
  Sequence& Append(TweenHandle tween);
  // At the start, after moving everything else later by the tween's length.
  Sequence& Prepend(TweenHandle tween);
  // At the same time as the last tween added (Append, Prepend, Join or Insert).
  Sequence& Join(TweenHandle tween);
  // At `atSeconds` from the start; the sequence lengthens if the tween ends later.
  Sequence& Insert(float atSeconds, TweenHandle tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
  // Length of one loop in seconds.
  float duration() const;

 private:
  friend class TweenManager;
  Sequence(TweenManager* manager, TweenHandle handle) : TweenOptions(manager, handle) {}
};

namespace tween_detail {
struct Record;
struct SequenceItem;
}  // namespace tween_detail

class TweenManager {
 public:
  static constexpr size_t kDefaultCapacity = 256;

  explicit TweenManager(size_t initialCapacity = kDefaultCapacity);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // ---- the frame (called by World) --------------------------------------------------
  void Update(float deltaTime, float unscaledDeltaTime);
  // Ends every tween and delayed call silently (no callbacks).
  void Clear();

  // ---- transform tweens ---------------------------------------------------------------
  // The target is the transform. A null transform or a bad argument is reported and gives
  // an inert builder; negative or NaN durations read as 0 (the tween ends on its first
  // update, at its end value).

  // World position to `to`.
  Tween Move(Transform* transform, const glm::vec3& to, float duration);
  // Local position (the parent's space) to `to`.
  Tween LocalMove(Transform* transform, const glm::vec3& to, float duration);
  // Jump arc to `to` (world): x, z and the baseline y follow the tween's ease from start to
  // end; on top, a vertical offset rises to `power` (ease-out quad) and falls back to 0
  // (ease-in quad) once per jump, each jump lasting duration / numJumps on linear time.
  // A level jump peaks exactly `power` above the start at the middle of each jump, and the
  // tween ends exactly at `to`. numJumps below 1 reads as 1.
  Tween Jump(Transform* transform, const glm::vec3& to, float power, int numJumps, float duration);
  // The same arc on the local position: the offset is along the parent's up axis.
  Tween LocalJump(Transform* transform, const glm::vec3& to, float power, int numJumps, float duration);
  // World rotation to Euler degrees (or a quaternion: always the shortest way).
  Tween Rotate(Transform* transform, const glm::vec3& eulerDegrees, float duration,
               RotateMode mode = RotateMode::Fast);
  Tween Rotate(Transform* transform, const glm::quat& to, float duration);
  Tween LocalRotate(Transform* transform, const glm::vec3& eulerDegrees, float duration,
                    RotateMode mode = RotateMode::Fast);
  Tween LocalRotate(Transform* transform, const glm::quat& to, float duration);
  // Local scale.
  Tween Scale(Transform* transform, const glm::vec3& to, float duration);
  Tween Scale(Transform* transform, float to, float duration);

  // Punches oscillate around the start value and end exactly on it. `punch` is the first
  // swing (position units, scale units or Euler degrees); vibrato is swings per second
  // (at least 2 in all); elasticity in [0, 1] is how far the backward swings go (0: never
  // behind the start, 1: as far as forward). The swings fade linearly to 0.
  Tween PunchPosition(Transform* transform, const glm::vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
  Tween PunchScale(Transform* transform, const glm::vec3& punch, float duration, int vibrato = 10,
                   float elasticity = 1.0f);
  // The offset is applied in the object's own axes, after its start rotation.
  Tween PunchRotation(Transform* transform, const glm::vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);

  // Shakes wander between random points around the start value (local position, local
  // rotation in Euler degrees, local scale) and end exactly on it; the offset never
  // exceeds `strength` (per axis for a vector; in length for a float; an axis with 0
  // strength stays still). vibrato: points per second (at least 2 in all); randomness
  // (degrees, 0..180): how far each point's direction strays from straight back across
  // the start; snapping rounds positions to whole units; fadeOut shrinks the points
  // linearly towards the end.
  Tween ShakePosition(Transform* transform, float duration, float strength = 1.0f, int vibrato = 10,
                      float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
  Tween ShakePosition(Transform* transform, float duration, const glm::vec3& strength, int vibrato = 10,
                      float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
  Tween ShakeRotation(Transform* transform, float duration, float strength = 90.0f, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
  Tween ShakeRotation(Transform* transform, float duration, const glm::vec3& strength, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
  Tween ShakeScale(Transform* transform, float duration, float strength = 1.0f, int vibrato = 10,
                   float randomness = 90.0f, bool fadeOut = true);
  Tween ShakeScale(Transform* transform, float duration, const glm::vec3& strength, int vibrato = 10,
                   float randomness = 90.0f, bool fadeOut = true);

  // ---- value tweens ---------------------------------------------------------------------
  // Calls setter with the value from `from` to `to` (image fill, camera size, ...). With a
  // target, the tween stops silently once it is destroyed; an empty target means none.
  Tween Float(Ref<Object> target, float from, float to, float duration, std::function<void(float)> setter);
  Tween Vec3(Ref<Object> target, const glm::vec3& from, const glm::vec3& to, float duration,
             std::function<void(const glm::vec3&)> setter);

  // ---- delayed calls and sequences ----------------------------------------------------
  // Runs fn once after `seconds` (game time, or real time when asked: it then runs at time
  // scale 0 too). Delayed calls run after all tweens of the frame; 0 seconds means the
  // next Update. SetLoops repeats it every `seconds`; SetTarget ties it to an object.
  Tween DelayedCall(float seconds, std::function<void()> fn, bool realTime = false);
  // An empty sequence, playing: it starts on its first update, so fill it in this frame.
  engine::Sequence Sequence();

  // ---- control by handle ------------------------------------------------------------------
  // Live: created and not ended (paused counts; a tween inside a live sequence counts).
  bool IsActive(TweenHandle handle) const;
  bool IsPlaying(TweenHandle handle) const;  // live and not paused
  // Ends it; with complete, it first jumps to its end (OnComplete runs). A tween inside a
  // sequence leaves it; the sequence plays on without it.
  void Kill(TweenHandle handle, bool complete = false);
  // Jumps to the end and ends (an endless loop ends at the end of its current loop).
  void Complete(TweenHandle handle);
  // A paused tween keeps its state and delay; no effect on a tween inside a sequence.
  void Pause(TweenHandle handle);
  void Play(TweenHandle handle);

  // ---- control by target --------------------------------------------------------------
  // Every tween and delayed call whose target is `target`; for a GameObject, those of its
  // transform too. Returns how many ended.
  int Kill(const Object* target, bool complete = false);
  int Kill(ObjectId target, bool complete = false);
  bool IsTweening(const Object* target) const;
  bool IsTweening(ObjectId target) const;
  // Every tween, sequence and delayed call, with callbacks (Clear() is the silent one).
  void KillAll(bool complete = false);

  // ---- settings and figures -------------------------------------------------------------
  // Ease of tweens created from now on (not sequences or delayed calls).
  void SetDefaultEase(Ease ease) { defaultEase_ = ease; }
  Ease defaultEase() const { return defaultEase_; }
  // Seeds the shake directions, so runs with the same seed shake the same way.
  void SetSeed(uint64_t seed) { random_.Seed(seed); }
  // Tweens, sequences and delayed calls not yet ended (a sequence's tweens included).
  size_t liveCount() const { return live_; }
  // Records in the pool (grows only when exhausted).
  size_t capacity() const;

 private:
  template <class Self>
  friend class TweenOptions;
  friend class engine::Sequence;
  using Record = tween_detail::Record;

  // pool
  Record& At(uint32_t index) const;
  Record* Find(TweenHandle handle) const;
  bool Alive(uint32_t index, uint32_t generation) const;
  uint32_t Acquire(bool forSequence);
  void Grow();
  void FlushReleases();
  TweenHandle Create(uint8_t kind, Ref<Object> target, Transform* subject, float duration, const char* what);
  Tween TransformTween(uint8_t kind, Transform* transform, float duration, const char* what);

  // playback (TweenPlayback.cpp)
  // Pause, a vanished target, the start delay and the start itself, shared by every kind of
  // record; false when the record does not advance this frame. dt loses the delayed part.
  bool BeginStep(uint32_t index, float& dt);
  void AdvanceRoot(uint32_t index, float dt);
  void AdvanceCall(uint32_t index, float dt);
  bool StartRecord(uint32_t index);
  void SeekLoop(uint32_t index, int loop, float local);
  void SeekNested(uint32_t index, float position);
  void ApplyValue(uint32_t index, float t);
  void ApplySequence(uint32_t index, float t, int loop, bool backwards);
  bool TargetGone(const Record& r) const;
  void Finish(uint32_t index);
  void CompleteRecord(uint32_t index);
  void KillRecord(uint32_t index, bool callbacks);
  bool Matches(const Record& r, ObjectId a, ObjectId b) const;
  int KillMatching(ObjectId a, ObjectId b, bool complete);

  // sequences (TweenSequence.cpp)
  enum class SeqOp : uint8_t { Append, Prepend, Join, Insert, AppendInterval, PrependInterval, AppendCallback,
                               InsertCallback };
  void AddToSequence(TweenHandle sequence, SeqOp op, TweenHandle child, float at, std::function<void()>* fn,
                     const char* what);
  void SortItems(Record& sequence);

  struct Dispatch {
    explicit Dispatch(TweenManager& m) : manager(m) { ++manager.depth_; }
    ~Dispatch() {
      if (--manager.depth_ == 0) manager.FlushReleases();
    }
    TweenManager& manager;
  };

  static constexpr uint32_t kChunkSize = 128;
  std::vector<std::unique_ptr<Record[]>> chunks_;  // records never move: callbacks run in place
  uint32_t count_ = 0;                             // records handed out at least once
  std::vector<uint32_t> free_;                     // released records
  std::vector<uint32_t> freeSequences_;            // released records whose item list has capacity
  std::vector<uint32_t> releases_;                 // ended, waiting for the outermost call to return
  std::vector<TweenHandle> active_;                // tweens and sequences advanced on their own
  std::vector<TweenHandle> calls_;                 // delayed calls, run after the tweens
  std::vector<std::vector<TweenHandle>> scratch_;  // kill-by-target matches, one list per nesting level
  size_t scratchDepth_ = 0;
  size_t live_ = 0;
  int depth_ = 0;
  Ease defaultEase_ = Ease::OutQuad;
  Random random_{0x7a6e};
};

extern template class TweenOptions<Tween>;
extern template class TweenOptions<Sequence>;

}  // namespace engine
