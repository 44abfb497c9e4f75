/*
 * Checks the easing functions as plain maths, with no world or tween running. Loops over the enum
 * test what the curves share: exact ends, clamped time and names that survive a round trip. A
 * table pins chosen values, and sampling across the range checks the curves that overshoot or
 * oscillate, since their ends say nothing about their shape.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/tween/Easing.h"

namespace engine {
namespace {

// Relies on the enumerators running from 0 without gaps and on InOutBounce being the last. A curve
// added after it would be skipped by the loops.
constexpr int kCurves = static_cast<int>(Ease::InOutBounce) + 1;

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
  for (int i = 0; i < kCurves; ++i) {
    Ease e = static_cast<Ease>(i);
    // Compared exactly, because tweens are expected to land on their end value with no rounding
    // left. A bare exponential would miss: 2^-10 is about 0.001, not 0.
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << EaseName(e);
    // Out-of-range time is clamped, not extrapolated.
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 1.5f), 1.0f) << EaseName(e);
    // Continuous at the ends: the step next to them is small.
    EXPECT_NEAR(Evaluate(e, 1e-6f), 0.0f, 0.01f) << EaseName(e);
    EXPECT_NEAR(Evaluate(e, 1.0f - 1e-6f), 1.0f, 0.01f) << EaseName(e);
  }
}

TEST(Easing, ReferenceValuesOfThePennerCurves) {
  // Values worked out from the standard formulas. For example InOutCubic at 0.75 is 1 - (2 *
  // 0.25)^3 / 2 = 0.9375, and InBounce at 0.5 is 1 minus OutBounce at 0.5.
  struct Case {
    Ease ease;
    float t, expected;
  } cases[] = {
      {Ease::Linear, 0.3f, 0.3f},      {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f},     {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InQuart, 0.5f, 0.0625f},  {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InSine, 0.5f, 0.29289322f}, {Ease::OutSine, 0.5f, 0.70710677f}, {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InExpo, 0.5f, 0.03125f},  {Ease::OutExpo, 0.5f, 0.96875f},    {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.6f, 0.2f},      {Ease::OutCirc, 0.4f, 0.8f},        {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f}, {Ease::InOutBounce, 0.5f, 0.5f},  {Ease::InOutBack, 0.5f, 0.5f},
  };
  for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease);
}

TEST(Easing, BackCurvesOvershootByTheClassicTenPercent) {
  // `low` starts above and `high` starts no higher than the values they look for, so samples
  // replace them.
  float low = 1.0f, lowAt = 0.0f, high = 0.0f, highAt = 0.0f, outBackHigh = 0.0f, inBackLow = 0.0f;
  for (int i = 0; i <= 1000; ++i) {
    float t = static_cast<float>(i) / 1000.0f;
    float v = Evaluate(Ease::InOutBack, t);
    if (v < low) low = v, lowAt = t;
    if (v > high) high = v, highAt = t;
    outBackHigh = std::max(outBackHigh, Evaluate(Ease::OutBack, t));
    inBackLow = std::min(inBackLow, Evaluate(Ease::InBack, t));
  }
  // In-out-back dips below 0 early and rises above 1 late, by about 10 % each way.
  EXPECT_NEAR(low, -0.1f, 0.002f);
  EXPECT_LT(lowAt, 0.3f);
  EXPECT_NEAR(high, 1.1f, 0.002f);
  EXPECT_GT(highAt, 0.7f);
  EXPECT_NEAR(outBackHigh, 1.1f, 0.002f);
  EXPECT_NEAR(inBackLow, -0.1f, 0.002f);
  // A larger overshoot goes further.
  EaseParams strong;
  strong.overshoot = 4.0f;
  EXPECT_GT(Evaluate(Ease::OutBack, 0.6f, strong), Evaluate(Ease::OutBack, 0.6f));
}

TEST(Easing, ElasticOscillatesAroundTheEnd) {
  int crossings = 0;
  float previous = 0.0f;
  for (int i = 1; i <= 200; ++i) {
    float v = Evaluate(Ease::OutElastic, static_cast<float>(i) / 200.0f) - 1.0f;
    // Counts sign changes of the distance to 1. The first sample has no predecessor and is left
    // out.
    if (i > 1 && (v > 0) != (previous > 0)) ++crossings;
    previous = v;
  }
  EXPECT_GE(crossings, 4);
}

TEST(Easing, NamesRoundTrip) {
  for (int i = 0; i < kCurves; ++i) {
    Ease parsed = Ease::Linear;
    ASSERT_TRUE(ParseEase(EaseName(static_cast<Ease>(i)), parsed)) << i;
    EXPECT_EQ(parsed, static_cast<Ease>(i));
  }
  Ease untouched = Ease::OutQuad;
  // Differs from the enumerator only in the case of its first letter, so matching is
  // case-sensitive. A failed parse must leave the output as it was.
  EXPECT_FALSE(ParseEase("inOutBack", untouched));
  EXPECT_EQ(untouched, Ease::OutQuad);
}

}  // namespace
}  // namespace engine
