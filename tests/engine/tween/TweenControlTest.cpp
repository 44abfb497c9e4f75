// Callbacks, handles, killing (by handle and by target), destroyed targets, delayed calls
// and callbacks that change the set of tweens while it is being advanced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/Log.h"

namespace engine::testing_tween {
namespace {

// Gives the mover a second component, so that a tween can be aimed at something other than its
// transform. The tests that kill by target or destroy the object need both kinds side by side.
class Gauge : public Behaviour {
  ENGINE_COMPONENT(Gauge)
 public:
  float fill = 0.0f;
};

// Records callbacks as letters: S start, U update, C complete, K kill.
struct Journal {
  std::string events;
  // Hooks all four callbacks and returns the same tween. The lambdas keep a pointer to this
  // journal, so it must stay in place and outlive the callbacks the tween can still make.
  Tween& Watch(Tween& t) {
    return t.OnStart([this] { events += 'S'; })
        .OnUpdate([this] { events += 'U'; })
        .OnComplete([this] { events += 'C'; })
        .OnKill([this] { events += 'K'; });
  }
  size_t count(char c) const { return static_cast<size_t>(std::count(events.begin(), events.end(), c)); }
};

// With frames of 1/16 s the delay takes 4 frames and the move 8 more. The 3 + 12 frames run here
// leave 3 spare ones, in which a repeated ending callback would show.
TEST_F(TweenTest, CallbacksRunInOrderAndEachEndingCallbackOnce) {
  Journal j;
  Tween t = tw.Move(transform, {1, 0, 0}, 0.5f).SetDelay(0.25f);
  j.Watch(t);
  // Three frames bring the clock to 0.1875 s, one frame short of the delay.
  Run(0.25 - kFrame);
  EXPECT_EQ(j.events, "");  // still waiting: not even started
  Run(0.75);
  // Started when the delay ran out, one update per frame it played, then complete, then kill.
  EXPECT_EQ(j.events.front(), 'S');
  EXPECT_EQ(j.count('S'), 1u);
  EXPECT_EQ(j.count('U'), 9u);  // the frame the delay ends (at 0) plus 8 frames of 1/16 s
  // The counts alone would not prove the order: no update may come after C, and K has to be last.
  EXPECT_EQ(j.events.substr(j.events.size() - 2), "CK");
  EXPECT_EQ(j.count('C'), 1u);
  EXPECT_EQ(j.count('K'), 1u);
  EXPECT_EQ(tw.liveCount(), 0u);
}

TEST_F(TweenTest, KillWithOrWithoutCompletingAndCompleteOnEndlessLoops) {
  // One row per way of ending. A plain kill leaves the value alone and fires K; a completing kill
  // first applies the end value, which counts as an update, hence UCK.
  struct Case {
    const char* name;
    int loops;
    bool complete;
    std::string endEvents;
    float endX;
  } cases[] = {
      {"kill", 1, false, "K", 0.25f},
      {"kill completing", 1, true, "UCK", 1.0f},
      {"complete an endless yoyo", -1, true, "UCK", 1.0f},  // ends at the end of its current loop
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row before leaves the transform at 0.25 or 1. Starting from 1, a move to 1 would show no
    // motion at all.
    transform->SetPosition({0, 0, 0});
    Journal j;
    Tween t = tw.Move(transform, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, LoopType::Yoyo);
    j.Watch(t);
    // Four of sixteen linear frames put x at 0.25, still inside the first loop, so the endless
    // yoyo completes at 1 and not back at 0.
    Run(0.25);
    // Drops the S and the updates of those four frames, so that the journal holds just what the
    // ending itself fires.
    j.events.clear();
    tw.Kill(t, c.complete);
    EXPECT_EQ(j.events, c.endEvents);
    EXPECT_FLOAT_EQ(transform->position().x, c.endX);
    EXPECT_FALSE(t.IsActive());
    Run(0.5);
    EXPECT_EQ(j.events, c.endEvents);  // nothing more, ever
    EXPECT_FLOAT_EQ(transform->position().x, c.endX);
    tw.Kill(t, true);  // a stale handle is harmless
    tw.Complete(t);
    EXPECT_EQ(j.events, c.endEvents);
  }
}

// A handle is an index plus a generation. Reusing a released record changes the generation, so an
// old handle can match by index and still be told apart.
TEST_F(TweenTest, StaleHandleDoesNotReachTheTweenThatReusedItsRecord) {
  TweenHandle first = tw.Move(transform, {1, 0, 0}, 1.0f);
  tw.Kill(first);
  TweenHandle second = tw.Scale(transform, 2.0f, 1.0f);
  EXPECT_EQ(second.index, first.index);  // the released record was reused...
  EXPECT_NE(second.generation, first.generation);
  tw.Kill(first);  // ...so the old handle must not touch it
  tw.Pause(first);
  EXPECT_FALSE(tw.IsActive(first));
  // Playing, not merely active: this shows that neither the Kill nor the Pause through the old
  // handle got through.
  EXPECT_TRUE(tw.IsPlaying(second));
  EXPECT_FALSE(tw.IsActive(TweenHandle{}));
}

// The pause lasts as long as the whole tween, so time counted during it would push x past 0.25.
// After Play, 0.25 + 0.5 gives 0.75.
TEST_F(TweenTest, PausedTweenHoldsItsPlaceUntilPlayed) {
  TweenHandle h = tw.Move(transform, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Run(0.25);
  tw.Pause(h);
  Run(1.0);
  EXPECT_FLOAT_EQ(transform->position().x, 0.25f);
  EXPECT_TRUE(tw.IsActive(h));
  EXPECT_FALSE(tw.IsPlaying(h));
  tw.Play(h);
  Run(0.5);
  EXPECT_FLOAT_EQ(transform->position().x, 0.75f);
}

// Move and scale belong to the transform, fill and call to the gauge, and both components sit on
// the same object. Killing by game object or transform id takes the first pair and spares the
// second; killing by the gauge does the reverse.
TEST_F(TweenTest, KillByTargetTakesEveryTweenOfItAndLeavesTheOthers) {
  GameObject* other = world.CreateObject("Other");
  auto* gauge = object->AddComponent<Gauge>();
  enum By { kGameObject, kTransformId, kComponent };
  struct Case {
    const char* name;
    By by;
    bool complete;
  } cases[] = {{"by game object", kGameObject, false},
               {"by transform id, completing", kTransformId, true},
               {"by component", kComponent, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    transform->SetPosition({0, 0, 0});
    transform->SetLocalScale(glm::vec3(1));
    other->transform()->SetPosition({0, 0, 0});
    int completed = 0;
    TweenHandle move = tw.Move(transform, {1, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
    TweenHandle scale = tw.Scale(transform, 2.0f, 1.0f).OnComplete([&] { ++completed; });
    TweenHandle fill = tw.Float(gauge, 0, 1, 1.0f, [gauge](float v) { gauge->fill = v; });
    TweenHandle call = tw.DelayedCall(1.0f, [] {}).SetTarget(gauge);
    TweenHandle bystander = tw.Move(other->transform(), {1, 0, 0}, 1.0f);
    Run(0.25);
    EXPECT_TRUE(tw.IsTweening(object));
    // Taken just before the kill, so the checks below hold whatever ease the tweens use by
    // default.
    const float x = transform->position().x, otherX = other->transform()->position().x;
    int killed = c.by == kGameObject    ? tw.Kill(object, c.complete)
                 : c.by == kTransformId ? tw.Kill(transform->id(), c.complete)
                                        : tw.Kill(gauge, c.complete);
    EXPECT_EQ(killed, 2);
    const bool transformTweens = c.by != kComponent;
    EXPECT_EQ(tw.IsActive(move), !transformTweens);
    EXPECT_EQ(tw.IsActive(scale), !transformTweens);
    EXPECT_EQ(tw.IsActive(fill), transformTweens);
    EXPECT_EQ(tw.IsActive(call), transformTweens);
    EXPECT_EQ(tw.IsTweening(transform), !transformTweens);
    EXPECT_EQ(tw.IsTweening(gauge), transformTweens);
    // Just move and scale carry a counting callback, so the row that completes them gives 2 and
    // the others 0.
    EXPECT_EQ(completed, c.complete ? 2 : 0);
    Run(0.25);
    EXPECT_GT(other->transform()->position().x, otherX);
    if (transformTweens) {
      // Killed where they were, or completed at their ends; nothing moves them any more.
      EXPECT_EQ(transform->position().x, c.complete ? 1.0f : x);
      if (c.complete) {
        EXPECT_EQ(transform->localScale(), glm::vec3(2));
      }
    } else {
      EXPECT_GT(transform->position().x, x);
    }
    EXPECT_TRUE(tw.IsActive(bystander));
    // Ends the bystander and the surviving pair before the row does. In the last row move and
    // scale still hold a reference to completed, which goes out of scope here.
    tw.KillAll();
    EXPECT_EQ(tw.liveCount(), 0u);
  }
}

// Losing the target is not the same as being killed: neither C nor K fires, yet the handles go
// inactive. The object is reached in three ways here: through its transform, through the gauge and
// through SetTarget on a delayed call.
TEST_F(TweenTest, TweenOnADestroyedObjectStopsSilently) {
  auto* gauge = object->AddComponent<Gauge>();
  Journal moveJournal, fillJournal;
  Tween move = tw.Move(transform, {1, 0, 0}, 1.0f);
  Tween fill = tw.Float(gauge, 0, 1, 1.0f, [gauge](float v) { gauge->fill = v; });  // raw pointer: ASan would see a late write
  moveJournal.Watch(move);
  fillJournal.Watch(fill);
  bool called = false;
  tw.DelayedCall(0.5f, [&called] { called = true; }).SetTarget(object);
  // A sequence survives losing one of its tweens' targets.
  GameObject* survivor = world.CreateObject("Survivor");
  Sequence seq = tw.Sequence();
  seq.Append(tw.Move(survivor->transform(), {0, 0, 1}, 1.0f)).Join(tw.Scale(transform, 3.0f, 1.0f));
  Run(0.25);
  Ref<GameObject> ref(object);
  world.Destroy(object);
  world.Step(kFrame);  // the destroy happens at the end of this frame
  ASSERT_FALSE(ref);
  // Taken after the frame of the destroy, because the object still exists while that frame's
  // tweens are advanced.
  std::string before = moveJournal.events + "|" + fillJournal.events;
  // Long enough for the 0.5 s call and the 1 s tweens to have ended, had they lived. The
  // survivor's move gets 0.3125 + 1.5 s in all and reaches its end.
  Run(1.5);
  EXPECT_EQ(moveJournal.events + "|" + fillJournal.events, before);  // not a single call since
  EXPECT_EQ(moveJournal.count('C') + moveJournal.count('K') + fillJournal.count('C') + fillJournal.count('K'), 0u);
  EXPECT_FALSE(called);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fill.IsActive());
  EXPECT_EQ(survivor->transform()->position(), glm::vec3(0, 0, 1));
  EXPECT_EQ(tw.liveCount(), 0u);
}

TEST_F(TweenTest, RealTimeDelayedCallRunsAtTimeScaleZeroAndGameTimeOneWaits) {
  world.SetTimeScale(0.0f);
  int real = 0, game = 0;
  tw.DelayedCall(0.5f, [&real] { ++real; }, true);
  tw.DelayedCall(0.5f, [&game] { ++game; });
  TweenHandle realTween = tw.Move(transform, {1, 0, 0}, 0.5f).SetRealTime();
  // Seven of the eight frames that 0.5 s takes, so the real-time call must still be waiting.
  Run(0.5 - kFrame);
  EXPECT_EQ(real, 0);
  Run(kFrame);
  EXPECT_EQ(real, 1);
  EXPECT_FALSE(tw.IsActive(realTween));
  EXPECT_EQ(transform->position().x, 1.0f);
  Run(5.0);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(game, 0);
  world.SetTimeScale(2.0f);
  // At scale 2, four frames give 4 x 0.125 = 0.5 s of game time, exactly the game call's delay, so
  // none of the time spent at scale 0 was counted.
  Run(0.25);
  EXPECT_EQ(game, 1);
}

TEST_F(TweenTest, DelayedCallsRunAfterTheTweensOfTheSameFrame) {
  std::vector<std::string> order;
  tw.DelayedCall(0.5f, [&] { order.push_back("call"); });  // created first, yet runs second
  tw.Move(transform, {1, 0, 0}, 0.5f).OnComplete([&] { order.push_back("tween"); });
  // Due at 0.25 s and again at 0.5 s. On that last frame the tween completes first, then the two
  // calls run in the order they were created.
  tw.DelayedCall(0.25f, [&] { order.push_back("repeat"); }).SetLoops(2);
  Run(0.5);
  EXPECT_EQ(order, (std::vector<std::string>{"repeat", "tween", "call", "repeat"}));
}

// ---- callbacks that change the tweens during Update ---------------------------------------

TEST_F(TweenTest, CallbacksMayKillAndStartTweensWhileTheyAreAdvanced) {
  GameObject* b = world.CreateObject("B");
  Journal first, second;
  // Declared ahead and captured by reference, since the callback that kills it is set before the
  // victim tween exists.
  TweenHandle victim;
  TweenHandle spawned;
  int updates = 0;
  // Created before the victim and so advanced before it: on frame 2 the callback kills the victim
  // ahead of its turn.
  Tween killer = tw.Move(transform, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
  first.Watch(killer);
  killer.OnUpdate([&] {
    if (++updates == 2) {
      tw.Kill(victim);          // later in this frame's list
      tw.Kill(killer.handle()); // itself, mid-callback
      spawned = tw.Move(b->transform(), {0, 5, 0}, 0.25f).SetEase(Ease::Linear);
    }
  });
  Tween v = tw.Scale(b->transform(), 4.0f, 1.0f);
  second.Watch(v);
  victim = v;
  Run(2 * kFrame);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(first.count('C'), 0u);
  EXPECT_EQ(second.count('K'), 1u);
  EXPECT_EQ(second.count('U'), 1u);  // killed before its second update
  EXPECT_TRUE(tw.IsActive(spawned));
  // A step in the frame of its creation would already have put y at 5 / 4 = 1.25.
  EXPECT_EQ(b->transform()->position().y, 0.0f);  // starts on the next frame
  Run(0.25);
  EXPECT_EQ(b->transform()->position().y, 5.0f);
  EXPECT_EQ(updates, 2);
}

TEST_F(TweenTest, EndingCallbacksThatEndAgainOrChainStayOnceOnly) {
  struct Case {
    const char* name;
    std::function<void(TweenManager&, TweenHandle)> reentry;
  } cases[] = {
      {"complete itself in OnComplete", [](TweenManager& m, TweenHandle h) { m.Complete(h); }},
      {"kill itself completing in OnComplete", [](TweenManager& m, TweenHandle h) { m.Kill(h, true); }},
      {"kill every tween in OnComplete", [](TweenManager& m, TweenHandle) { m.KillAll(true); }},
      {"clear in OnComplete", [](TweenManager& m, TweenHandle) { m.Clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int completes = 0, kills = 0;
    // Has to exist before the tween so that the callback can capture it; it is assigned well
    // before the callback runs.
    TweenHandle self;
    self = tw.Move(transform, {1, 0, 0}, 0.25f)
               .OnComplete([&] {
                 ++completes;
                 c.reentry(tw, self);
               })
               .OnKill([&] { ++kills; });
    Run(0.5);
    EXPECT_EQ(completes, 1);
    // A row may end without a kill callback, but not with two.
    EXPECT_LE(kills, 1);
    EXPECT_EQ(tw.liveCount(), 0u);
  }
  // Completing from OnUpdate jumps to the end once; chaining from OnComplete starts a fresh
  // tween on the same transform from where the first ended.
  transform->SetPosition({0, 0, 0});
  int completes = 0;
  TweenHandle jumpy;
  // One frame is 1/160 of this duration, so x at 1 after a single step can only come from
  // Complete.
  jumpy = tw.Move(transform, {1, 0, 0}, 10.0f)
              .OnUpdate([&] { tw.Complete(jumpy); })
              .OnComplete([&] {
                ++completes;
                tw.Move(transform, {1, 2, 0}, 0.25f).SetEase(Ease::Linear);
              });
  world.Step(kFrame);
  EXPECT_EQ(completes, 1);
  // This also shows that the chained tween has not moved yet: one linear frame would have put y at
  // 0.5.
  EXPECT_EQ(transform->position(), glm::vec3(1, 0, 0));
  Run(0.25);
  EXPECT_EQ(transform->position(), glm::vec3(1, 2, 0));
}

TEST_F(TweenTest, BadArgumentsAreReportedAndGiveHarmlessTweens) {
  LogCapture log;
  // The setters must be callable on the empty tween too, and the callback must stay silent through
  // the step below.
  Tween none = tw.Move(nullptr, {1, 0, 0}, 1.0f).SetEase(Ease::InBack).OnComplete([] { FAIL(); });
  EXPECT_TRUE(log.Contains("Tween Move: the transform is null; nothing is tweened"));
  EXPECT_FALSE(none.IsActive());
  Tween noSetter = tw.Float(nullptr, 0, 1, 1.0f, nullptr);
  EXPECT_FALSE(noSetter.IsActive());
  EXPECT_TRUE(log.Contains("Tween Float: the setter is empty; nothing is tweened"));
  // A negative duration ends on the first update, at the end value.
  tw.Scale(transform, 3.0f, -1.0f);
  EXPECT_TRUE(log.Contains("Tween Scale: duration -1 is negative or not a number; the tween ends on its first update"));
  world.Step(kFrame);
  EXPECT_EQ(transform->localScale(), glm::vec3(3));
  EXPECT_EQ(tw.liveCount(), 0u);
}

}  // namespace
}  // namespace engine::testing_tween
