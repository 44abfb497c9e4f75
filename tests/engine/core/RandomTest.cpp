// The seeded random source: reproducible sequences, range bounds, and a loose uniformity
// check (deterministic for the seed, so it cannot flake).
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/core/Random.h"

using namespace engine;

namespace {

TEST(Random, SameSeedSameSequenceDifferentSeedDifferentSequence) {
  auto draw = [](uint64_t seed) {
    Random r(seed);
    std::vector<uint32_t> v;
    for (int i = 0; i < 64; ++i) v.push_back(r.NextU32());
    return v;
  };
  EXPECT_EQ(draw(1), draw(1));
  EXPECT_EQ(draw(0xDEADBEEFull), draw(0xDEADBEEFull));
  EXPECT_NE(draw(1), draw(2));
  EXPECT_NE(draw(0), draw(1ull << 32));  // high seed bits matter
  // Reseeding restarts the sequence, whatever was drawn in between.
  Random r(42);
  float a = r.Value();
  int b = r.Range(0, 1000);
  r.Seed(42);
  EXPECT_EQ(r.Value(), a);
  EXPECT_EQ(r.Range(0, 1000), b);
}

TEST(Random, FloatRangeStaysWithinBothBoundsIncluded) {
  struct Case {
    float min, max;
  };
  const Case cases[] = {{0, 1},
                        {-5, 5},
                        {2.5f, 2.5f},
                        {10, -10},
                        {1e-6f, 2e-6f},
                        {-FLT_MAX / 2, FLT_MAX / 2},
                        {-FLT_MAX, FLT_MAX},
                        {100, 100.0001f}};
  for (const Case& c : cases) {
    Random r(7);
    float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
    // The widest range overflows max - min; its draws run long enough to include a Value()
    // of exactly 0 for this seed (one in 2^24), where an overflowed span gave NaN.
    const int draws = std::isfinite(c.max - c.min) ? 20000 : 1 << 24;
    for (int i = 0; i < draws; ++i) {
      float v = r.Range(c.min, c.max);
      ASSERT_GE(v, lo) << c.min << ".." << c.max;
      ASSERT_LE(v, hi) << c.min << ".." << c.max;
    }
  }
  // Value() reaches both ends of [0, 1]: its 24-bit grid includes them.
  Random r(3);
  float lo = 1, hi = 0;
  for (int i = 0; i < 1 << 22; ++i) {
    float v = r.Value();
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 1e-5f);
  EXPECT_GT(hi, 1 - 1e-5f);
}

TEST(Random, IntRangeExcludesMaxAndGivesMinForAnEmptyRange) {
  struct Case {
    int min, max;
  };
  const Case cases[] = {{0, 1}, {0, 2}, {-3, 3}, {5, 6}, {0, 7}, {INT_MIN, INT_MAX}, {-1000000, 1000000}};
  for (const Case& c : cases) {
    Random r(11);
    bool sawMin = false;
    for (int i = 0; i < 20000; ++i) {
      int v = r.Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max) << "max is excluded";
      sawMin |= v == c.min;
    }
    if (static_cast<long long>(c.max) - c.min <= 16) {
      EXPECT_TRUE(sawMin) << c.min << ".." << c.max;
    }
  }
  Random r(5);
  for (auto [min, max] : {std::pair{3, 3}, {4, 2}, {0, -1}, {INT_MAX, INT_MIN}}) EXPECT_EQ(r.Range(min, max), min);
}

TEST(Random, LargeSamplesAreRoughlyUniform) {
  // Ten buckets of 100 000 draws each expected; a fair source stays well inside +-3%.
  constexpr int kBuckets = 10, kDraws = 1000000;
  for (uint64_t seed : {1ull, 2ull, 12345ull}) {
    Random r(seed);
    int ints[kBuckets] = {}, floats[kBuckets] = {};
    double sum = 0;
    for (int i = 0; i < kDraws; ++i) {
      ++ints[r.Range(0, kBuckets)];
      float f = r.Range(0.0f, 1.0f);
      sum += f;
      ++floats[std::min(kBuckets - 1, static_cast<int>(f * kBuckets))];
    }
    for (int b = 0; b < kBuckets; ++b) {
      EXPECT_NEAR(ints[b], kDraws / kBuckets, kDraws / kBuckets * 0.03) << "int bucket " << b << " seed " << seed;
      EXPECT_NEAR(floats[b], kDraws / kBuckets, kDraws / kBuckets * 0.03) << "float bucket " << b << " seed " << seed;
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.005);
  }
  // A range that does not divide 2^32 evenly is still unbiased (Lemire's rejection).
  Random r(9);
  constexpr int kSpan = 3;
  int counts[kSpan] = {};
  for (int i = 0; i < 300000; ++i) ++counts[r.Range(0, kSpan)];
  for (int c : counts) EXPECT_NEAR(c, 100000, 3000);
}

}  // namespace
