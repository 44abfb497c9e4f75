// Control by handle or by target, and the builders' options.
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRecord.h"

namespace engine {

using tween_detail::kNone;
using tween_detail::Record;
using tween_detail::State;

// ---- control by handle -------------------------------------------------------------------

bool TweenManager::IsActive(TweenHandle handle) const { return Find(handle) != nullptr; }

// Reads only the record's own flag, so a tween inside a paused sequence can still report true
// here.
bool TweenManager::IsPlaying(TweenHandle handle) const {
  const Record* r = Find(handle);
  return r && !r->paused;
}

void TweenManager::Kill(TweenHandle handle, bool complete) {
  // Declared before anything can end, so that records ended here, and by callbacks run from here,
  // are not freed until the outermost scope closes.
  Dispatch scope(*this);
  // The calls below take a bare index, so the generation has to be checked here first. Without it,
  // a stale handle could end whichever tween now occupies that record.
  if (!Find(handle)) return;
  if (complete)
    CompleteRecord(handle.index);
  else
    KillRecord(handle.index, true);
}

void TweenManager::Complete(TweenHandle handle) { Kill(handle, true); }

// Only the flag changes: the record stays Live, so IsActive, IsTweening and both kinds of Kill
// still find it.
void TweenManager::Pause(TweenHandle handle) {
  if (Record* r = Find(handle)) r->paused = true;
}

void TweenManager::Play(TweenHandle handle) {
  if (Record* r = Find(handle)) r->paused = false;
}

// ---- control by target -------------------------------------------------------------------

bool TweenManager::Matches(const Record& r, ObjectId a, ObjectId b) const {
  // target is what SetTarget replaces, while subject stays the transform being moved. Testing both
  // means a transform tween given another target is still found by its transform.
  ObjectId t = r.target.id(), s = r.subject.id();
  // Two null ids do not count as equal. Otherwise an unused b would match each record without a
  // subject, such as a Float tween.
  auto same = [](ObjectId x, ObjectId y) { return !x.IsNull() && x == y; };
  return same(t, a) || same(s, a) || same(t, b) || same(s, b);
}

namespace {
// The GameObject's transform is matched with it.
ObjectId TransformOf(const Object* target) {
  // An object that is not a GameObject gives a null id, which Matches ignores, so it is matched by
  // its own id alone.
  auto* go = dynamic_cast<const GameObject*>(target);
  return go ? go->transform()->id() : ObjectId{};
}
}  // namespace

int TweenManager::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  return KillMatching(target->id(), TransformOf(target), complete);
}

int TweenManager::Kill(ObjectId target, bool complete) {
  // This test must stay: KillMatching takes a null first id to mean every tween without a parent,
  // so a null id let through would end them all.
  if (target.IsNull()) return 0;
  // An id that still resolves goes through the pointer overload, which adds a GameObject's
  // transform. One that no longer resolves can only be compared as it is.
  if (const Object* o = ObjectRegistry::Resolve(target)) return Kill(o, complete);
  return KillMatching(target, {}, complete);
}

// Scans each record handed out so far, so the cost follows the pool's high-water mark and not the
// number of live tweens. Paused tweens and those inside a sequence count as well.
bool TweenManager::IsTweening(const Object* target) const {
  if (!target) return false;
  ObjectId a = target->id(), b = TransformOf(target);
  for (uint32_t i = 0; i < count_; ++i) {
    const Record& r = At(i);
    if (r.state == State::Live && Matches(r, a, b)) return true;
  }
  return false;
}

bool TweenManager::IsTweening(ObjectId target) const {
  if (target.IsNull()) return false;
  if (const Object* o = ObjectRegistry::Resolve(target)) return IsTweening(o);
  for (uint32_t i = 0; i < count_; ++i) {
    const Record& r = At(i);
    if (r.state == State::Live && Matches(r, target, {})) return true;
  }
  return false;
}

int TweenManager::KillMatching(ObjectId a, ObjectId b, bool complete) {
  Dispatch scope(*this);
  // Matches are collected first: tweens that callbacks start meanwhile are not killed.
  // Each nesting level (a callback killing by target again) has its own reused list.
  if (scratchDepth_ == scratch_.size()) {
    scratch_.emplace_back();
    scratch_.back().reserve(capacity());
  }
  std::vector<TweenHandle>& matches = scratch_[scratchDepth_++];
  matches.clear();
  for (uint32_t i = 0; i < count_; ++i) {
    const Record& r = At(i);
    // With no target (KillAll) only tweens on their own: a sequence takes its tweens along.
    const bool match = a.IsNull() ? r.parent == kNone : Matches(r, a, b);
    // The generation is stored with the index so that the second pass can tell whether this same
    // tween is still live when its turn comes.
    if (r.state == State::Live && match) matches.push_back({i, r.generation});
  }
  int killed = 0;
  for (size_t k = 0; k < matches.size(); ++k) {
    TweenHandle h = matches[k];
    if (!Find(h)) continue;  // ended meanwhile (a sequence took it along, or a callback)
    if (complete)
      CompleteRecord(h.index);
    else
      KillRecord(h.index, true);
    // Counts only entries still live when reached. If a sequence and its child both match and the
    // sequence goes first, the child is skipped and the result is 1.
    ++killed;
  }
  matches.clear();
  --scratchDepth_;
  return killed;
}

void TweenManager::KillAll(bool complete) { KillMatching({}, {}, complete); }

void TweenManager::Clear() {
  Dispatch scope(*this);
  // The state is read again at each index, so a child already ended along with its sequence is
  // passed over.
  for (uint32_t i = 0; i < count_; ++i)
    if (At(i).state == State::Live) KillRecord(i, false);
  // Inside Update the lists are being walked; it drops the dead entries when it ends.
  if (depth_ == 1) {
    // A depth of 1 means the scope opened above is the only one, so no caller further up is in the
    // middle of these lists.
    active_.clear();
    calls_.clear();
  }
}

// ---- builders ----------------------------------------------------------------------------

#define TWEEN_OPTION(body)                                 \
  if (manager_)                                            \
    if (Record* r = manager_->Find(handle_)) {             \
      body;                                                \
    }                                                      \
  return self()

namespace {
void NestedOptionError(const char* what) {
  Log::Error(std::string("Tween ") + what +
             ": the tween is inside a sequence; set its timing before adding it. Ignored");
}
}  // namespace

template <class Self>
Self& TweenOptions<Self>::SetEase(Ease ease) {
  // The macro looks the record up on every call, so an option on an inert or ended builder changes
  // nothing and still returns the builder for chaining.
  TWEEN_OPTION(r->ease = ease);
}

template <class Self>
Self& TweenOptions<Self>::SetEase(Ease ease, float overshootOrAmplitude, float period) {
  // The single float fills both overshoot and amplitude, so the caller need not know which one the
  // curve reads. The shorter overload leaves these parameters as they were.
  TWEEN_OPTION({
    r->ease = ease;
    r->easeParams.overshoot = overshootOrAmplitude;
    r->easeParams.amplitude = overshootOrAmplitude;
    r->easeParams.period = period;
  });
}

template <class Self>
Self& TweenOptions<Self>::SetDelay(float seconds) {
  TWEEN_OPTION({
    if (r->parent != kNone) {
      NestedOptionError("SetDelay");
    } else if (!r->started) {
      // Both fields are set together, so a second call replaces the first: 2 and then 0.5 leaves
      // 0.5. The comparison is false for NaN, which therefore gives 0 like a negative value.
      r->delay = r->delayLeft = seconds > 0 ? seconds : 0.0f;
    }
  });
}

template <class Self>
Self& TweenOptions<Self>::SetLoops(int count, LoopType type) {
  TWEEN_OPTION({
    if (r->parent != kNone) {
      NestedOptionError("SetLoops");
    } else {
      // For example -5 becomes -1, 0 becomes 1 and 3 stays 3. There is no started test, so a
      // running tween takes the new count too. The comma is allowed in the macro argument only
      // because it sits inside parentheses; braces would not protect it.
      r->loops = count < 0 ? -1 : std::max(1, count);
      r->loopType = type;
    }
  });
}

template <class Self>
Self& TweenOptions<Self>::SetRealTime(bool realTime) {
  TWEEN_OPTION(r->realTime = realTime);
}

template <class Self>
Self& TweenOptions<Self>::SetRelative(bool relative) {
  TWEEN_OPTION(if (!r->started) r->relative = relative);
}

template <class Self>
Self& TweenOptions<Self>::From() {
  // One way only: no option sets isFrom back to false.
  TWEEN_OPTION(if (!r->started) r->isFrom = true);
}

template <class Self>
Self& TweenOptions<Self>::SetTarget(Ref<Object> target) {
  // Leaves subject alone, so the same transform keeps being tweened and still matches in Kill and
  // IsTweening.
  TWEEN_OPTION(r->target = target);
}

template <class Self>
Self& TweenOptions<Self>::OnStart(std::function<void()> fn) {
  // There is one slot per event, so a second call replaces the earlier function; the three setters
  // below work the same way.
  TWEEN_OPTION(r->onStart = std::move(fn));
}

template <class Self>
Self& TweenOptions<Self>::OnUpdate(std::function<void()> fn) {
  TWEEN_OPTION(r->onUpdate = std::move(fn));
}

template <class Self>
Self& TweenOptions<Self>::OnComplete(std::function<void()> fn) {
  TWEEN_OPTION(r->onComplete = std::move(fn));
}

template <class Self>
Self& TweenOptions<Self>::OnKill(std::function<void()> fn) {
  TWEEN_OPTION(r->onKill = std::move(fn));
}

template <class Self>
Self& TweenOptions<Self>::Pause() {
  if (manager_) manager_->Pause(handle_);
  return self();
}

template <class Self>
Self& TweenOptions<Self>::Play() {
  if (manager_) manager_->Play(handle_);
  return self();
}

template <class Self>
void TweenOptions<Self>::Kill(bool complete) {
  // The builder keeps its handle, which is stale afterwards, so further calls on it find no
  // record.
  if (manager_) manager_->Kill(handle_, complete);
}

template <class Self>
void TweenOptions<Self>::Complete() {
  if (manager_) manager_->Complete(handle_);
}

template <class Self>
bool TweenOptions<Self>::IsActive() const {
  return manager_ && manager_->IsActive(handle_);
}

#undef TWEEN_OPTION

// The member bodies are defined in this source only, and the header declares these two
// instantiations extern. Another builder type based on TweenOptions needs a line in both places or
// it will not link.
template class TweenOptions<Tween>;
template class TweenOptions<Sequence>;

}  // namespace engine
