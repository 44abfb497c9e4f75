/*
 * Drives single tweens on a transform through World::Step and compares the result with values
 * worked out by hand. Each test sets a known start, creates a tween, steps to chosen times and
 * reads the transform back. The first part covers moves, jumps, loops, delays, scales and
 * rotations. The second covers punches and shakes, whose path is recorded from OnUpdate and judged
 * by its bounds, because only the start and end are known exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "TweenFixture.h"

namespace engine::testing_tween {
namespace {

// Same orientation up to float rounding (a transform normalises what it is given).
void ExpectSameRotation(const glm::quat& a, const glm::quat& b) {
  // A quaternion and its negative are the same rotation, hence the absolute value. The dot product
  // is the cosine of half the angle between them, so the limit allows about 0.16 degrees.
  EXPECT_GT(std::abs(glm::dot(a, b)), 1.0f - 1e-6f) << "angle " << glm::degrees(glm::angle(glm::inverse(a) * b));
}

TEST_F(TweenTest, MoveEasesOverNormalisedTimeAndEndsExactly) {
  transform->SetPosition({1, 2, 3});
  glm::vec3 to(5, -2, 7.25f);
  TweenHandle h = tw.Move(transform, to, 1.0f);  // default ease: OutQuad
  Run(0.5);
  // OutQuad at half time is 0.75, so x is 1 + 4 * 0.75 = 4.
  EXPECT_NEAR(transform->position().x, 1 + 4 * 0.75f, 1e-5f);
  Run(0.5);
  // Exact equality on purpose: the last frame must set the end value itself, not a sum that rounds
  // close to it.
  EXPECT_EQ(transform->position(), to);
  EXPECT_FALSE(tw.IsActive(h));
  Run(0.5);
  EXPECT_EQ(transform->position(), to);
}

TEST_F(TweenTest, LocalMoveWorksInTheParentsSpace) {
  GameObject* parent = world.CreateObject("Parent");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetLocalScale(glm::vec3(2));
  transform->SetParent(parent->transform(), false);
  tw.LocalMove(transform, {1, 0, 0}, 0.25f).SetEase(Ease::Linear);
  Run(0.25);
  EXPECT_EQ(transform->localPosition(), glm::vec3(1, 0, 0));
  // The parent's offset plus the local move times its scale: 10 + 2 * 1 = 12.
  EXPECT_NEAR(transform->position().x, 12.0f, 1e-5f);
}

TEST_F(TweenTest, JumpPeaksExactlyAtPowerInTheMiddleOfEachJumpAndLandsOnTheEnd) {
  struct Case {
    int jumps;
    // Each fraction is a multiple of 1/32, so it falls on a whole frame and the apex is sampled
    // exactly.
    std::vector<float> apexTimes, groundTimes;  // fractions of the duration
  } cases[] = {
      {1, {0.5f}, {}},
      {2, {0.25f, 0.75f}, {0.5f}},
      {4, {0.125f, 0.375f, 0.625f, 0.875f}, {0.25f, 0.5f, 0.75f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jumps);
    transform->SetPosition({0, 1, 0});
    const glm::vec3 end(4, 1, -2);
    const float power = 1.5f, duration = 2.0f;
    // An ease that overshoots both ends would push the hops out of place or below the ground if
    // they followed it. Start and end share a height, so the ease cannot show in y, and the apexes
    // must still come at even times.
    tw.Jump(transform, end, power, c.jumps, duration).SetEase(Ease::InOutBack);
    std::vector<float> heights;  // y above the baseline, once per frame
    // 32 frames make up the 2 s duration.
    for (int frame = 1; frame <= 32; ++frame) {
      world.Step(kFrame);
      heights.push_back(transform->position().y - 1.0f);
    }
    // The first entry is taken after the first step, hence the -1: fraction 0.25 reads index 7,
    // the eighth frame. A fraction of 0 would be out of range.
    auto at = [&](float fraction) { return heights[static_cast<size_t>(fraction * 32) - 1]; };
    for (float f : c.apexTimes) EXPECT_FLOAT_EQ(at(f), power) << "apex at " << f;
    for (float f : c.groundTimes) EXPECT_NEAR(at(f), 0.0f, 1e-6f) << "ground at " << f;
    EXPECT_LE(*std::max_element(heights.begin(), heights.end()), power + 1e-6f);
    EXPECT_GE(*std::min_element(heights.begin(), heights.end()), -1e-6f);
    // Count the apexes: local maxima of the height.
    int apexes = 0;
    for (size_t i = 1; i + 1 < heights.size(); ++i)
      if (heights[i] > heights[i - 1] && heights[i] >= heights[i + 1]) ++apexes;
    EXPECT_EQ(apexes, c.jumps);
    EXPECT_EQ(transform->position(), end);
  }
}

TEST_F(TweenTest, JumpBaselineFollowsTheEaseAndSlopesToADifferentHeight) {
  transform->SetPosition({0, 0, 0});
  // Linear, so that halfway in time is also halfway along the sloping baseline.
  tw.Jump(transform, {8, 2, 0}, 1.0f, 1, 1.0f).SetEase(Ease::Linear);
  Run(0.5);
  // Baseline halfway (x 4, y 1) plus the full power on top.
  EXPECT_FLOAT_EQ(transform->position().x, 4.0f);
  EXPECT_FLOAT_EQ(transform->position().y, 2.0f);
  Run(0.5);
  EXPECT_EQ(transform->position(), glm::vec3(8, 2, 0));
}

TEST_F(TweenTest, LocalJumpRisesAlongTheParentsUpAxis) {
  GameObject* parent = world.CreateObject("Tilted");
  // A quarter turn about z carries the parent's y axis onto world -x.
  parent->transform()->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
  parent->transform()->SetLocalScale(glm::vec3(2));
  transform->SetParent(parent->transform(), false);
  transform->SetLocalPosition({0, 0, 0});
  tw.LocalJump(transform, {0, 0, 3}, 1.0f, 1, 1.0f).SetEase(Ease::Linear);
  Run(0.5);
  // Both ends have local y 0, so this height is the hop alone.
  EXPECT_FLOAT_EQ(transform->localPosition().y, 1.0f);
  // Parent's up is world -x, scaled by 2.
  EXPECT_NEAR(transform->position().x, -2.0f, 1e-5f);
  // Halfway to local z 3 is 1.5, doubled by the parent's scale.
  EXPECT_NEAR(transform->position().z, 3.0f, 1e-5f);
  Run(0.5);
  EXPECT_EQ(transform->localPosition(), glm::vec3(0, 0, 3));
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  struct Sample {
    double time;
    float x;
  };
  // Four loops of 1 s. An even number of yoyo loops ends back at the start, while restart ends at
  // the target. In the eased row, 1.25 s lies in the second loop and reads the curve at 0.75,
  // where OutQuad gives 0.9375.
  struct Case {
    const char* name;
    LoopType type;
    Ease ease;
    std::vector<Sample> samples;
  } cases[] = {
      {"yoyo", LoopType::Yoyo, Ease::Linear,
       {{0.25, 0.25f}, {1.0, 1.0f}, {1.25, 0.75f}, {1.75, 0.25f}, {2.0, 0.0f}, {2.5, 0.5f}, {3.75, 0.25f}, {4, 0}}},
      // Going back, the curve is mirrored in time: OutQuad's fast part stays at the start end.
      {"yoyo eased", LoopType::Yoyo, Ease::OutQuad, {{0.5, 0.75f}, {1.25, 0.9375f}, {1.75, 0.4375f}, {4, 0}}},
      {"restart", LoopType::Restart, Ease::Linear, {{0.75, 0.75f}, {1.25, 0.25f}, {2.5, 0.5f}, {4, 1.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tween takes its start from the transform, so the end of the previous case must not carry
    // over.
    transform->SetPosition({0, 0, 0});
    int completions = 0;
    TweenHandle h = tw.Move(transform, {1, 0, 0}, 1.0f)
                        .SetEase(c.ease)
                        .SetLoops(4, c.type)
                        .OnComplete([&completions] { ++completions; });
    double now = 0;
    for (const Sample& s : c.samples) {
      Run(s.time - now);
      now = s.time;
      EXPECT_NEAR(transform->position().x, s.x, 1e-5f) << "at " << s.time;
      // The callback belongs to the whole tween, not to each loop: it fires once, at 4 s.
      EXPECT_EQ(completions, s.time >= 4 ? 1 : 0) << "at " << s.time;
    }
    EXPECT_FALSE(tw.IsActive(h));
  }
}

TEST_F(TweenTest, EndlessLoopsKeepGoingUntilKilled) {
  TweenHandle h = tw.Move(transform, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  // 100.25 s is 200.5 loops. After an even number of whole loops the tween is going forward again,
  // halfway along. The tolerance is wider because many more frames are run.
  Run(100.25);
  EXPECT_TRUE(tw.IsActive(h));
  EXPECT_NEAR(transform->position().x, 0.5f, 1e-4f);
  // Killing leaves the transform where it is. It neither finishes the move nor goes back to the
  // start.
  tw.Kill(h);
  Run(0.25);
  EXPECT_NEAR(transform->position().x, 0.5f, 1e-4f);
}

TEST_F(TweenTest, StartValuesAreTakenAfterTheDelayAndRelativeAddsToThem) {
  transform->SetPosition({0, 0, 0});
  // The target (1, 0, 0) is an offset here. The start is read when the delay ends, so the move
  // runs from 2 to 3, not from 0 to 1.
  tw.Move(transform, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetRelative().SetDelay(0.5f);
  Run(0.25);
  transform->SetPosition({2, 0, 0});  // moved while the tween waits
  Run(0.25);
  EXPECT_EQ(transform->position(), glm::vec3(2, 0, 0));
  Run(0.25);
  EXPECT_FLOAT_EQ(transform->position().x, 2.5f);
  Run(0.25);
  EXPECT_EQ(transform->position(), glm::vec3(3, 0, 0));
}

TEST_F(TweenTest, ScaleFromPopsInFromTheGivenValue) {
  transform->SetLocalScale({1, 2, 1});
  // From swaps the direction: the scale goes from 0 to the value the transform has now, so the
  // final check expects the original scale.
  tw.Scale(transform, 0.0f, 0.5f).SetEase(Ease::Linear).From();
  world.Step(kFrame);
  // One frame is 1/16 s, an eighth of the duration, so y is an eighth of 2.
  EXPECT_NEAR(transform->localScale().y, 2.0f / 8, 1e-6f);
  Run(0.5);
  EXPECT_EQ(transform->localScale(), glm::vec3(1, 2, 1));
}

TEST_F(TweenTest, RotateTakesTheShortWayUnlessAskedToSpin) {
  struct Case {
    const char* name;
    RotateMode mode;
    bool relative;
    glm::vec3 euler;
    float midYaw, endYaw;
  } cases[] = {
      {"fast to 270 goes through 315", RotateMode::Fast, false, {0, 270, 0}, 315.0f, 270.0f},
      {"beyond 360 goes through 135", RotateMode::FastBeyond360, false, {0, 270, 0}, 135.0f, 270.0f},
      {"relative full turn", RotateMode::FastBeyond360, true, {0, 360, 0}, 180.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to no rotation, as the relative case adds to whatever it finds.
    transform->SetRotation(glm::quat(1, 0, 0, 0));
    tw.Rotate(transform, c.euler, 1.0f, c.mode).SetEase(Ease::Linear).SetRelative(c.relative);
    Run(0.5);
    EXPECT_NEAR(transform->eulerAngles().y, c.midYaw, 0.01f);
    Run(0.5);
    EXPECT_NEAR(transform->eulerAngles().y, c.endYaw, 0.01f);
  }
  // A quaternion end, local, under a turned parent.
  GameObject* parent = world.CreateObject("Turned");
  parent->transform()->SetRotation(Euler::ToQuat({0, 90, 0}));
  transform->SetParent(parent->transform(), false);
  transform->SetLocalRotation(glm::quat(1, 0, 0, 0));
  glm::quat end = Euler::ToQuat({30, 0, 0});
  tw.LocalRotate(transform, end, 0.5f);
  Run(0.5);
  // Compared in local space, so the parent's 90 degrees must not appear in the result.
  ExpectSameRotation(transform->localRotation(), end);
}

// ---- punches and shakes ----------------------------------------------------------------------

struct Trace {
  // Offsets from the start value, one for each update of the tween.
  std::vector<glm::vec3> values;
  float maxAbs(int axis) const {
    float m = 0;
    for (const glm::vec3& v : values) m = std::max(m, std::abs(v[axis]));
    return m;
  }
  float min(int axis) const {
    // Starting from 0 means the result is never positive: a path that stays on the positive side
    // gives 0, as the case without a swing back needs.
    float m = 0;
    for (const glm::vec3& v : values) m = std::min(m, v[axis]);
    return m;
  }
  float maxLength() const {
    float m = 0;
    for (const glm::vec3& v : values) m = std::max(m, glm::length(v));
    return m;
  }
};

TEST_F(TweenTest, PunchSwingsAroundTheStartWithinThePunchAndReturns) {
  // Elasticity sets how far the swing goes past the start on the other side: at 1 as far as the
  // punch, at 0.5 half as far, at 0 not at all.
  struct Case {
    float elasticity;
    bool swingsBack;
  } cases[] = {{1.0f, true}, {0.5f, true}, {0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elasticity);
    const glm::vec3 start(1, 2, 3);
    transform->SetLocalPosition(start);
    Trace trace;
    tw.PunchPosition(transform, {0, 0.5f, 0}, 1.0f, 8, c.elasticity)
        .SetEase(Ease::Linear)
        .OnUpdate([&] { trace.values.push_back(transform->localPosition() - start); });
    // Steps much finer than the usual frame, so that samples land close to the peaks of the swing.
    Run(1.0, 1.0 / 256);
    EXPECT_EQ(transform->localPosition(), start);
    EXPECT_LE(trace.maxAbs(1), 0.5f);
    EXPECT_GT(trace.maxAbs(1), 0.4f);
    EXPECT_EQ(trace.maxAbs(0), 0.0f);
    // For elasticity 0.5 the lowest point should be -0.25, with a tolerance of 0.1 * 0.5 + 0.02 =
    // 0.07 because samples can miss the exact peak.
    if (c.swingsBack)
      EXPECT_NEAR(trace.min(1), -0.5f * c.elasticity, 0.1f * c.elasticity + 0.02f);
    else
      EXPECT_GE(trace.min(1), 0.0f);
  }
  // Scale and rotation punches come back as exactly.
  transform->SetLocalScale(glm::vec3(1));
  glm::quat rotation = Euler::ToQuat({0, 45, 0});
  transform->SetLocalRotation(rotation);
  // The two punches run together on one transform. They change different parts of it, so both can
  // return to their start.
  tw.PunchScale(transform, glm::vec3(0.3f), 0.5f);
  tw.PunchRotation(transform, {0, 0, 20}, 0.5f);
  Run(0.5);
  EXPECT_EQ(transform->localScale(), glm::vec3(1));
  ExpectSameRotation(transform->localRotation(), rotation);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndReturnsToTheOrigin) {
  struct Case {
    const char* name;
    glm::vec3 strength;
    bool uniform;  // float strength: bounded in length
    float randomness;
    bool fadeOut;
  } cases[] = {
      {"uniform", glm::vec3(0.5f), true, 90.0f, true},
      {"uniform, no fade, fully random", glm::vec3(0.5f), true, 180.0f, false},
      {"floor plane only", {1.0f, 0.0f, 0.25f}, false, 90.0f, true},
      {"straight back and forth", {0.0f, 2.0f, 0.0f}, false, 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const glm::vec3 start(3, 0, -1);
    transform->SetLocalPosition(start);
    Trace trace;
    // The two overloads bound the shake differently: a single number limits the length of the
    // offset, a vector limits each axis by itself.
    Tween shake = c.uniform ? tw.ShakePosition(transform, 1.0f, c.strength.x, 20, c.randomness, false, c.fadeOut)
                            : tw.ShakePosition(transform, 1.0f, c.strength, 20, c.randomness, false, c.fadeOut);
    shake.SetEase(Ease::Linear).OnUpdate([&] { trace.values.push_back(transform->localPosition() - start); });
    Run(1.0, 1.0 / 256);
    EXPECT_EQ(transform->localPosition(), start);
    // Without enough samples the bounds below would hold for an empty path, and the tenths
    // compared at the end would be empty.
    ASSERT_GT(trace.values.size(), 200u);
    const float slack = 1e-5f;
    if (c.uniform) {
      EXPECT_LE(trace.maxLength(), c.strength.x + slack);
      // A lower bound as well, since a shake that hardly moves would pass the upper one.
      EXPECT_GT(trace.maxLength(), c.strength.x * 0.8f);
    }
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_LE(trace.maxAbs(axis), c.strength[axis] + slack) << "axis " << axis;
      if (c.strength[axis] == 0.0f) {
        // Exactly 0, without slack: an axis with no strength must not move at all.
        EXPECT_EQ(trace.maxAbs(axis), 0.0f) << "axis " << axis;
      }
    }
    if (c.randomness == 0.0f) {
      // No randomness: every point lies on one line through the start, alternating sides.
      EXPECT_NEAR(trace.maxAbs(1), 2.0f, 0.1f);
      EXPECT_NEAR(trace.min(1), -2.0f, 0.1f);
    }
    if (c.fadeOut) {
      // The last tenth is calmer than the first.
      auto peak = [&](size_t from, size_t to) {
        float m = 0;
        for (size_t i = from; i < to; ++i) m = std::max(m, glm::length(trace.values[i]));
        return m;
      };
      size_t n = trace.values.size();
      // With 256 samples this compares the largest offset in the last 25 with that in the first
      // 25.
      EXPECT_LT(peak(n - n / 10, n), 0.5f * peak(0, n / 10));
    }
  }
}

TEST_F(TweenTest, ShakeIsReproducibleFromTheSeedAndSnapsWhenAsked) {
  auto run = [](uint64_t seed, bool snapping) {
    // A new world for each run, so no random state carries over. The seed is set before the shake
    // is created.
    World w;
    Transform* t = w.CreateObject("Shaken")->transform();
    w.tweens().SetSeed(seed);
    std::vector<glm::vec3> path;
    w.tweens().ShakePosition(t, 0.5f, 3.0f, 10, 90.0f, snapping).OnUpdate([&] { path.push_back(t->localPosition()); });
    // 32 half frames make 1 s, twice the duration, so the recorded path is complete.
    for (int i = 0; i < 32; ++i) w.Step(kFrame / 2);
    return path;
  };
  EXPECT_EQ(run(7, false), run(7, false));
  // Guards against a seed that is ignored, which the equality check alone would let through.
  EXPECT_NE(run(7, false), run(8, false));
  // Positions equal to their own rounding are whole numbers. A strength of 3 leaves room for more
  // than 0.
  for (const glm::vec3& p : run(7, true)) EXPECT_EQ(p, glm::round(p));
}

TEST_F(TweenTest, RotationAndScaleShakesStayWithinStrengthAndComeBack) {
  glm::quat rotation = Euler::ToQuat({10, 20, 0});
  transform->SetLocalRotation(rotation);
  transform->SetLocalScale(glm::vec3(2));
  float maxAngle = 0, maxScale = 0;
  tw.ShakeRotation(transform, 0.5f, 15.0f).OnUpdate([&] {
    float angle = glm::degrees(glm::angle(glm::inverse(rotation) * transform->localRotation()));
    // The angle can come out on the long side of the circle, since a quaternion and its negative
    // turn the same way: 350 degrees counts as 10.
    maxAngle = std::max(maxAngle, angle > 180 ? 360 - angle : angle);
  });
  tw.ShakeScale(transform, 0.5f, 0.25f).OnUpdate([&] {
    maxScale = std::max(maxScale, glm::length(transform->localScale() - glm::vec3(2)));
  });
  Run(0.5, 1.0 / 128);
  ExpectSameRotation(transform->localRotation(), rotation);
  EXPECT_EQ(transform->localScale(), glm::vec3(2));
  // The lower limits show that both shakes really moved before coming back, as the equal end
  // values alone would also fit tweens that did nothing.
  EXPECT_GT(maxAngle, 5.0f);
  EXPECT_LE(maxAngle, 15.5f);  // Euler offsets compose to a little more than their length
  EXPECT_GT(maxScale, 0.1f);
  EXPECT_LE(maxScale, 0.25f + 1e-5f);
}

}  // namespace
}  // namespace engine::testing_tween
