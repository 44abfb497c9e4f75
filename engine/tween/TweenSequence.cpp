// Sequences: building the timeline, and playing it by putting each nested tween at its
// place for the sequence's current time.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRecord.h"

namespace engine {

using tween_detail::kNone;
using tween_detail::Record;
using tween_detail::SequenceItem;
namespace td = tween_detail;

namespace {
// Shortest plain form for log messages: %g gives at most six significant digits, so a float fits
// the buffer with room to spare, and NaN prints as text.
std::string Number(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
  return buffer;
}

// Moves the items only; the caller must move duration and lastAdded to match.
void Shift(Record& s, float seconds) {
  for (SequenceItem& item : s.items) item.start += seconds;
}
}  // namespace

// ---- building ----------------------------------------------------------------------------

Sequence& Sequence::Append(TweenHandle tween) {
  // Without a manager the call does nothing, yet still returns the builder so a chain keeps
  // working.
  if (manager_) manager_->AddToSequence(handle_, TweenManager::SeqOp::Append, tween, 0.0f, nullptr, "Append");
  return *this;
}

Sequence& Sequence::Prepend(TweenHandle tween) {
  if (manager_) manager_->AddToSequence(handle_, TweenManager::SeqOp::Prepend, tween, 0.0f, nullptr, "Prepend");
  return *this;
}

Sequence& Sequence::Join(TweenHandle tween) {
  if (manager_) manager_->AddToSequence(handle_, TweenManager::SeqOp::Join, tween, 0.0f, nullptr, "Join");
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, TweenHandle tween) {
  if (manager_) manager_->AddToSequence(handle_, TweenManager::SeqOp::Insert, tween, atSeconds, nullptr, "Insert");
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (manager_)
    manager_->AddToSequence(handle_, TweenManager::SeqOp::AppendInterval, {}, seconds, nullptr, "AppendInterval");
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (manager_)
    manager_->AddToSequence(handle_, TweenManager::SeqOp::PrependInterval, {}, seconds, nullptr, "PrependInterval");
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  // Passes the address of this by-value copy, which AddToSequence moves from.
  if (manager_) manager_->AddToSequence(handle_, TweenManager::SeqOp::AppendCallback, {}, 0.0f, &fn, "AppendCallback");
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
  if (manager_)
    manager_->AddToSequence(handle_, TweenManager::SeqOp::InsertCallback, {}, atSeconds, &fn, "InsertCallback");
  return *this;
}

// Length of one loop, not multiplied by the sequence's loops; 0 once the sequence has ended.
float Sequence::duration() const {
  const Record* r = manager_ ? manager_->Find(handle_) : nullptr;
  return r ? r->duration : 0.0f;
}

// Every refusal returns before the timeline or the child is changed, so a rejected call leaves
// both as they were.
void TweenManager::AddToSequence(TweenHandle sequence, SeqOp op, TweenHandle child, float at,
                                 std::function<void()>* fn, const char* what) {
  auto fail = [what](const std::string& why) { Log::Error(std::string("Sequence.") + what + ": " + why + "; ignored"); };
  Record* s = Find(sequence);
  if (!s) return fail("the sequence has ended");
  // Items are sorted once, at the start; one pushed later would sit out of order.
  if (s->started) return fail("the sequence has already started (fill it in the frame it is created)");
  // The outer item has copied this sequence's span, so later growth would go unseen. This also
  // rules out cycles: a sequence that already has a parent takes no children.
  if (s->parent != kNone) return fail("the sequence is inside another sequence (fill it before adding it)");
  if (!(at >= 0.0f)) {
    Log::Error(std::string("Sequence.") + what + ": time " + Number(at) + " is negative or not a number; using 0");
    at = 0.0f;
  }
  switch (op) {
    // lastAdded stays put, so a Join after an interval still lines up with the last tween added.
    case SeqOp::AppendInterval: s->duration += at; return;
    case SeqOp::PrependInterval:
      Shift(*s, at);
      s->duration += at;
      s->lastAdded += at;
      return;
    case SeqOp::AppendCallback:
    case SeqOp::InsertCallback: {
      if (!fn || !*fn) return fail("the callback is empty");
      SequenceItem item;
      item.start = op == SeqOp::AppendCallback ? s->duration : at;
      item.callback = std::move(*fn);
      // A callback placed past the end lengthens the sequence, otherwise the clamped time could
      // not reach it.
      s->duration = std::max(s->duration, item.start);
      s->items.push_back(std::move(item));
      return;
    }
    default: break;
  }

  Record* c = Find(child);
  if (!c) return fail("the tween has ended or was never created");
  if (child.index == sequence.index) return fail("a sequence cannot contain itself");
  if (c->parent != kNone) return fail("the tween is already in a sequence");
  if (c->started) return fail("the tween has already started on its own (add it in the frame it is created)");
  if (c->kind == td::kDelayedCall) return fail("a delayed call cannot go in a sequence (use AppendCallback)");
  if (c->loops < 0) {
    Log::Error(std::string("Sequence.") + what + ": a tween with endless loops cannot go in a sequence; it plays once");
    c->loops = 1;
  }
  // With delay 0.5, duration 1 and 2 loops, span is 2 and length 2.5; appended to a 3 second
  // sequence it starts at 3 and the sequence grows to 5.5.
  const float span = c->duration * static_cast<float>(c->loops);
  const float length = c->delay + span;
  float start = 0.0f;
  switch (op) {
    case SeqOp::Append: start = s->duration; break;
    case SeqOp::Prepend:
      Shift(*s, length);
      s->duration += length;
      start = 0.0f;
      break;
    case SeqOp::Join: start = s->lastAdded; break;
    default: start = at; break;
  }
  // From here Update no longer advances the tween itself and drops it from the active list; only
  // the sequence moves it.
  c->parent = sequence.index;
  SequenceItem item;
  item.start = start;
  item.delay = c->delay;
  item.span = span;
  item.child = child.index;
  // Index and generation together tell this tween from a later one reusing its record.
  item.generation = c->generation;
  s->items.push_back(std::move(item));
  s->lastAdded = start;
  s->duration = std::max(s->duration, start + length);
}

void TweenManager::SortItems(Record& s) {
  // Insertion sort: stable, in place (no buffer), and the lists are short and mostly sorted.
  auto& items = s.items;
  // The strict comparison keeps items with equal starts in the order they were added.
  for (size_t i = 1; i < items.size(); ++i)
    for (size_t j = i; j > 0 && items[j - 1].start > items[j].start; --j) std::swap(items[j - 1], items[j]);
}

// ---- playing -----------------------------------------------------------------------------

void TweenManager::ApplySequence(uint32_t index, float t, int loop, bool backwards) {
  Record& s = At(index);
  const uint32_t gen = s.generation;
  // The items cannot change once the sequence has started, and the record stays put until
  // the outermost call returns, so `s` and its items are safe to use while Alive holds.
  const float time = std::clamp(Evaluate(s.ease, t, s.easeParams) * s.duration, 0.0f, s.duration);
  // seqLoop begins at -1, so the first pass clears the flags but rewinds nothing.
  if (loop != s.seqLoop) {
    const bool rewind = s.seqLoop >= 0 && s.loopType == LoopType::Restart;
    s.seqLoop = loop;
    for (SequenceItem& item : s.items) item.fired = item.completed = false;
    if (rewind) {
      // Latest first, so each tween goes back to the values it started from.
      for (size_t k = s.items.size(); k-- > 0;) {
        SequenceItem& item = s.items[k];
        // A tween that has not started has written nothing, so there is nothing to put back.
        if (item.child == kNone || !Alive(item.child, item.generation) || !At(item.child).started) continue;
        // Recorded here so the pass below does not seek it again while it is still at 0.
        item.lastPos = 0.0f;
        SeekNested(item.child, 0.0f);
        if (!Alive(index, gen)) return;
      }
    }
    s.seqLastT = backwards ? s.duration : 0.0f;
  }
  // Direction comes from the eased time, not the loop, so a curve that dips from 2 to 1.5 seconds
  // also walks the items backwards.
  const bool forward = time >= s.seqLastT;
  const size_t n = s.items.size();
  for (size_t step = 0; step < n; ++step) {
    // Going back, later tweens are placed first, so where two write the same property the earlier
    // one has the last word.
    SequenceItem& item = s.items[forward ? step : n - 1 - step];
    if (item.child == kNone) {
      if (!item.fired && (forward ? time >= item.start : time <= item.start)) {
        // Set before the call, so completing the sequence from inside the callback does not run it
        // again in the same loop.
        item.fired = true;
        item.callback();
        if (!Alive(index, gen)) return;
      }
      continue;
    }
    if (!Alive(item.child, item.generation)) continue;  // killed on its own: the rest plays on
    const float begin = item.start + item.delay;
    // Starting a tween captures its start values, so it must wait for its turn, after earlier
    // tweens have moved the target. Once started it is still placed, at 0, when time falls before
    // its begin.
    if (time < begin && !At(item.child).started) continue;
    // With start 3, delay 0.5 and span 2, time 4 gives 0.5 and time 7 gives 2.
    const float pos = std::clamp(time - begin, 0.0f, item.span);
    // The initial -1 differs from any clamped position, so the first visit seeks even at 0.
    // Afterwards a tween resting at either end is not rewritten and cannot overwrite others.
    if (pos != item.lastPos) {
      item.lastPos = pos;
      SeekNested(item.child, pos);
      if (!Alive(index, gen)) return;
    }
    // OnComplete runs here rather than through Finish, which would kill the record; the tween must
    // survive for the sequence's next loop.
    if (forward && pos >= item.span && !item.completed && Alive(item.child, item.generation)) {
      item.completed = true;
      Record& c = At(item.child);
      if (c.onComplete) {
        c.completeStage = 2;  // a Complete() of it from inside just ends it, as on its own
        c.onComplete();
        if (!Alive(index, gen)) return;
        // Back to 0 so a later Complete() moves the tween to its end again; skipped if the
        // callback killed it.
        if (Alive(item.child, item.generation)) c.completeStage = 0;
      }
    }
  }
  // Reference for the next call's direction; the early returns skip it because the sequence has
  // ended by then.
  s.seqLastT = time;
}

}  // namespace engine
