/*
 * Plays sequences of tweens in a stepped world and compares the transform with the timeline the
 * calls should have built. A sequence is filled in the frame it is created, then Step drives it,
 * and it drives its children. The tests follow that path through building, looping, nesting,
 * pausing, killing and completing, and end with calls the sequence refuses. Step times are binary
 * fractions of a second, so samples fall on whole frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TweenFixture.h"
#include "engine/core/Log.h"

namespace engine::testing_tween {
namespace {

// `time` counts from the start of the world, not from the start of the sequence or from the
// previous sample.
struct Sample {
  double time;
  glm::vec3 position;
};

class SequenceTest : public TweenTest {
 protected:
  // Steps to each sample's time and checks the transform there.
  void Expect(const std::vector<Sample>& samples, Transform* t = nullptr) {
    if (!t) t = transform;
    // Read from the world, so calls can follow one another and other steps can come between them.
    // Sample times must not go backwards, as only the difference is run.
    double now = world.time().unscaledTime;
    for (const Sample& s : samples) {
      Run(s.time - now);
      now = s.time;
      glm::vec3 p = t->position();
      EXPECT_NEAR(p.x, s.position.x, 1e-5f) << "at " << s.time;
      EXPECT_NEAR(p.y, s.position.y, 1e-5f) << "at " << s.time;
      EXPECT_NEAR(p.z, s.position.z, 1e-5f) << "at " << s.time;
    }
  }
  // With the default ease, positions would not be proportional to time and the expected values
  // would be hard to read.
  Tween Linear(Tween t) { return t.SetEase(Ease::Linear); }
};

TEST_F(SequenceTest, AppendJoinIntervalAndCallbackLineUpInTime) {
  double calledAt = -1;
  Sequence seq = tw.Sequence();
  seq.Append(Linear(tw.Move(transform, {1, 0, 0}, 1.0f)))
      .Join(Linear(tw.Scale(transform, 2.0f, 0.5f)))
      .AppendInterval(0.5f)
      .AppendCallback([&] { calledAt = world.time().time; })
      .Append(Linear(tw.Move(transform, {3, 0, 0}, 1.0f)));
  // 1 s move, 0.5 s interval and 1 s move. The joined scale lies inside the first move and adds
  // nothing, and the callback takes no time.
  EXPECT_FLOAT_EQ(seq.duration(), 2.5f);
  bool done = false;
  seq.OnComplete([&] { done = true; });

  Expect({{0.25, {0.25f, 0, 0}}});
  EXPECT_FLOAT_EQ(transform->localScale().x, 1.5f);  // joined: runs alongside the first move
  Expect({{0.5, {0.5f, 0, 0}}});
  EXPECT_EQ(transform->localScale(), glm::vec3(2));
  Expect({{1.0, {1, 0, 0}}, {1.25, {1, 0, 0}}});  // the interval holds still
  EXPECT_EQ(calledAt, -1);
  Expect({{1.5, {1, 0, 0}}});
  EXPECT_EQ(calledAt, 1.5);
  // The last move starts from where the first one ended.
  Expect({{2.0, {2, 0, 0}}, {2.5, {3, 0, 0}}});
  EXPECT_TRUE(done);
  EXPECT_FALSE(seq.IsActive());
  // A finished sequence releases its children as well as itself.
  EXPECT_EQ(tw.liveCount(), 0u);
}

TEST_F(SequenceTest, InsertPrependAndPrependIntervalShiftTheTimeline) {
  Transform* early = world.CreateObject("Early")->transform();
  int calls = 0;
  Sequence seq = tw.Sequence();
  // Join starts with the tween added just before it, not at the end of the sequence. After both
  // prepends the move runs from 1.0 to 1.5 and the scale from 1.0 to 1.25. The callback is
  // inserted last, so nothing shifts it away from 0.
  seq.Insert(0.5f, Linear(tw.Move(transform, {1, 0, 0}, 0.5f)))  // 0.5 .. 1.0
      .Join(Linear(tw.Scale(transform, 2.0f, 0.25f)))              // 0.5 .. 0.75
      .PrependInterval(0.25f)                                      // everything 0.25 later
      .Prepend(Linear(tw.Move(early, {0, 1, 0}, 0.25f)))           // 0 .. 0.25, the rest 0.25 later again
      .InsertCallback(0.0f, [&] { ++calls; });
  EXPECT_FLOAT_EQ(seq.duration(), 1.5f);
  world.Step(kFrame);
  EXPECT_EQ(calls, 1);
  Expect({{0.25, {0, 1, 0}}}, early);
  Expect({{1.0, {0, 0, 0}}});
  // An eighth of a second after both start: a quarter of the 0.5 s move and half of the 0.25 s
  // scale.
  Expect({{1.125, {0.25f, 0, 0}}});
  EXPECT_FLOAT_EQ(transform->localScale().x, 1.5f);
  Expect({{1.5, {1, 0, 0}}});
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, RestartLoopsRewindAndFireCallbacksEachLoop) {
  int callbacks = 0, childCompletes = 0, completes = 0;
  Sequence seq = tw.Sequence();
  // One loop lasts 0.5 + 0.25 = 0.75 s, so the two loops end at 1.5 s. The callback sits at 0.5 s
  // in each.
  seq.Append(Linear(tw.Move(transform, {1, 0, 0}, 0.5f)).OnComplete([&] { ++childCompletes; }))
      .AppendCallback([&] { ++callbacks; })
      .Append(Linear(tw.Move(transform, {2, 0, 0}, 0.25f)))
      .SetLoops(2)
      .OnComplete([&] { ++completes; });
  Expect({{0.5, {1, 0, 0}}});
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(childCompletes, 1);
  // The first loop ended this frame and the second began: both moves are back at their
  // starts, the later one undone first, so the transform is where the first move began...
  Expect({{0.75, {0, 0, 0}}});
  // Rewinding passes the callback's time without firing it.
  EXPECT_EQ(callbacks, 1);
  // ...and the later move, not yet due, does not put it back to where it would start.
  Expect({{1.0, {0.5f, 0, 0}}});
  Expect({{1.25, {1, 0, 0}}, {1.5, {2, 0, 0}}});
  EXPECT_EQ(callbacks, 2);
  // A child's OnComplete fires in each loop, while the sequence's own fires once, after the last.
  EXPECT_EQ(childCompletes, 2);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
  Sequence seq = tw.Sequence();
  seq.Append(Linear(tw.Move(transform, {1, 0, 0}, 0.5f)))
      .Append(Linear(tw.Move(transform, {1, 0, 1}, 0.5f)))
      .SetLoops(2, LoopType::Yoyo);
  // The second loop reads the 1 s timeline from its end: 1.25 s is timeline time 0.75, halfway
  // through the second move, and 1.75 s is time 0.25, halfway through the first.
  Expect({{0.5, {1, 0, 0}},
          {1.0, {1, 0, 1}},
          {1.25, {1, 0, 0.5f}},
          {1.75, {0.5f, 0, 0}},  // the later tween is undone before the earlier one plays back
          {2.0, {0, 0, 0}}});
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, NestedTweensAreDrivenByTheirSequenceAndEndWithIt) {
  int childKills = 0;
  TweenHandle child = tw.Move(transform, {1, 0, 0}, 0.5f).OnKill([&] { ++childKills; });
  Sequence seq = tw.Sequence();
  seq.AppendInterval(1.0f).Append(child);
  // Long enough for the child to have finished if it were playing by itself.
  Run(0.5);
  EXPECT_EQ(transform->position(), glm::vec3(0));  // not playing on its own
  EXPECT_TRUE(tw.IsActive(child));
  tw.Pause(child);  // no effect inside a sequence
  seq.Pause();
  // Paused, the sequence stays at 0.5 s. The 0.75 s run after Play takes it to 1.25 s, a quarter
  // of a second into the child, and so also shows that pausing the child did nothing.
  Run(1.0);
  EXPECT_EQ(transform->position(), glm::vec3(0));
  seq.Play();
  Run(0.75);
  EXPECT_GT(transform->position().x, 0.0f);
  seq.Kill();
  EXPECT_FALSE(tw.IsActive(child));
  // Killing the sequence kills the child with it, and its OnKill fires just once.
  EXPECT_EQ(childKills, 1);
}

TEST_F(SequenceTest, SequencesNestAndCompleteJumpsEveryPartToItsEnd) {
  std::vector<int> order;
  Sequence inner = tw.Sequence();
  inner.Append(Linear(tw.Move(transform, {1, 0, 0}, 0.5f)).OnComplete([&] { order.push_back(1); }))
      .Append(Linear(tw.Move(transform, {2, 0, 0}, 0.5f)).OnComplete([&] { order.push_back(2); }));
  Sequence outer = tw.Sequence();
  outer.AppendInterval(0.25f).Append(inner).AppendCallback([&] { order.push_back(3); });
  outer.OnComplete([&] { order.push_back(4); });
  EXPECT_FLOAT_EQ(outer.duration(), 1.25f);
  // Outer time 0.75 is inner time 0.5, the end of the inner sequence's first move.
  Expect({{0.75, {1, 0, 0}}});
  EXPECT_EQ(order, (std::vector<int>{1}));
  outer.Complete();
  EXPECT_EQ(transform->position(), glm::vec3(2, 0, 0));
  // Complete fires what was still due, in timeline order and with the outer callback last. The
  // first move had already completed and does not fire again.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(inner.IsActive());
  Run(0.5);
  EXPECT_EQ(order.size(), 4u);
}

TEST_F(SequenceTest, MisusesAreReportedAndIgnored) {
  LogCapture log;
  Sequence started = tw.Sequence();
  started.AppendInterval(5.0f);
  // One step counts as starting, even though the sequence still has most of its 5 s to go.
  world.Step(kFrame);
  TweenHandle loose = tw.Move(transform, {1, 0, 0}, 0.25f);
  // The refused tween is not lost: it stays a tween of its own, which the later Join needs.
  started.Append(loose);
  EXPECT_TRUE(log.Contains("Sequence.Append: the sequence has already started (fill it in the frame it is created); ignored"));

  Sequence seq = tw.Sequence();
  seq.Append(seq);
  EXPECT_TRUE(log.Contains("Sequence.Append: a sequence cannot contain itself; ignored"));
  world.Step(kFrame);  // `loose` plays on its own now
  Sequence late = tw.Sequence();
  late.Join(loose);
  EXPECT_TRUE(log.Contains("Sequence.Join: the tween has already started on its own (add it in the frame it is created); ignored"));
  late.Append(tw.DelayedCall(1.0f, [] {}));
  EXPECT_TRUE(log.Contains("Sequence.Append: a delayed call cannot go in a sequence (use AppendCallback); ignored"));
  TweenHandle shared = tw.Scale(transform, 2.0f, 0.25f);
  late.Append(shared);
  Sequence second = tw.Sequence();
  // One call with two faults: the time is corrected first, then the tween is refused because
  // `late` already holds it.
  second.Insert(-1.0f, shared);
  EXPECT_TRUE(log.Contains("Sequence.Insert: time -1 is negative or not a number; using 0"));
  EXPECT_TRUE(log.Contains("Sequence.Insert: the tween is already in a sequence; ignored"));
  late.Append(tw.Move(transform, {0, 1, 0}, 0.25f).SetLoops(-1));
  EXPECT_TRUE(log.Contains("Sequence.Append: a tween with endless loops cannot go in a sequence; it plays once"));
  // Only the scale and the move were accepted, 0.25 s each, with the endless move cut to one pass.
  EXPECT_FLOAT_EQ(late.duration(), 0.5f);
  Run(1.0);
  EXPECT_FALSE(late.IsActive());
  // The loose move began a frame before `late` and has ended by the time the last move starts, so
  // the two do not fight over the position.
  EXPECT_EQ(transform->position(), glm::vec3(0, 1, 0));
}

}  // namespace
}  // namespace engine::testing_tween
