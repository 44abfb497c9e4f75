#pragma once
// The pooled state of one tween, sequence or delayed call. Internal to the tween library:
// game code goes through TweenManager and its builders.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine::tween_detail {

enum Kind : uint8_t {
  kFloat,
  kVec3,
  kMove,
  kLocalMove,
  kJump,
  kLocalJump,
  kRotate,
  kLocalRotate,
  kScale,
  kPunchPosition,
  kPunchScale,
  kPunchRotation,
  kShakePosition,
  kShakeRotation,
  kShakeScale,
  kSequence,
  kDelayedCall,
};

enum class State : uint8_t { Free, Live, Dead };

constexpr uint32_t kNone = UINT32_MAX;

// One entry of a sequence's timeline: a nested tween (child != kNone) or a callback.
struct SequenceItem {
  float start = 0.0f;    // seconds from the sequence's start
  float delay = 0.0f;    // the nested tween's own delay, played inside the sequence
  float span = 0.0f;     // the nested tween's played length: duration * loops
  float lastPos = -1.0f; // where the nested tween was last put (-1: never)
  uint32_t child = kNone;
  uint32_t generation = 0;
  std::function<void()> callback;
  bool fired = false;      // callback: ran in the current loop
  bool completed = false;  // nested tween: its OnComplete ran in the current loop
};

struct Record {
  // ---- identity -----------------------------------------------------------------------
  uint32_t generation = 1;
  State state = State::Free;
  uint8_t kind = kFloat;
  uint32_t parent = kNone;  // the sequence driving it, if any
  Ref<Object> target;       // Kill(target) and the liveness check
  Ref<Transform> subject;   // the transform a transform tween writes

  // ---- timing ---------------------------------------------------------------------------
  float duration = 0.0f;  // one loop, seconds
  float delay = 0.0f;
  float delayLeft = 0.0f;
  float elapsed = 0.0f;  // into the current loop (tweens and delayed calls on their own)
  int loops = 1;         // < 0: for ever
  int completedLoops = 0;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  EaseParams easeParams;
  bool started = false;
  bool paused = false;
  bool realTime = false;
  bool relative = false;
  bool isFrom = false;
  uint8_t completeStage = 0;  // 1: being moved to its end, 2: inside its OnComplete

  // ---- values (meaning by kind) ---------------------------------------------------------
  glm::vec3 param{0.0f};  // end / offset / punch / strength, as given
  glm::quat paramRot{1.0f, 0.0f, 0.0f, 0.0f};
  bool quatEnd = false;   // rotation given as a quaternion
  RotateMode rotateMode = RotateMode::Fast;
  glm::vec3 start{0.0f}, end{0.0f};
  glm::quat startRot{1.0f, 0.0f, 0.0f, 0.0f}, endRot{1.0f, 0.0f, 0.0f, 0.0f};
  float power = 0.0f;        // jump height
  int jumps = 1;
  int vibrato = 10;
  int points = 2;            // punch swings or shake points, fixed at start
  float elasticity = 1.0f;
  float randomness = 90.0f;  // degrees
  bool snapping = false;
  bool fadeOut = true;
  uint32_t seed = 0;         // shake directions

  // ---- sequence -------------------------------------------------------------------------
  std::vector<SequenceItem> items;  // sorted by start when the sequence starts
  float lastAdded = 0.0f;           // where Join puts the next tween
  float seqLastT = 0.0f;
  int seqLoop = -1;

  // ---- callbacks ------------------------------------------------------------------------
  std::function<void()> onStart, onUpdate, onComplete, onKill;
  std::function<void()> action;  // a delayed call's function
  std::function<void(float)> floatSetter;
  std::function<void(const glm::vec3&)> vecSetter;

  // Scalars back to their defaults for a new use; lists and callbacks were emptied when the
  // record was released.
  void Reset(uint8_t newKind) {
    kind = newKind;
    parent = kNone;
    target.Reset();
    subject.Reset();
    duration = delay = delayLeft = elapsed = 0.0f;
    loops = 1;
    completedLoops = 0;
    loopType = LoopType::Restart;
    easeParams = {};
    started = paused = realTime = relative = isFrom = false;
    completeStage = 0;
    param = start = end = glm::vec3(0.0f);
    paramRot = startRot = endRot = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    quatEnd = false;
    rotateMode = RotateMode::Fast;
    power = 0.0f;
    jumps = 1;
    vibrato = 10;
    points = 2;
    elasticity = 1.0f;
    randomness = 90.0f;
    snapping = false;
    fadeOut = true;
    seed = 0;
    lastAdded = seqLastT = 0.0f;
    seqLoop = -1;
  }
};

}  // namespace engine::tween_detail
