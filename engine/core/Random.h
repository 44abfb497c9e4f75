#pragma once
// The seeded random source. Its own generator and range maths (not <random>'s
// distributions, which differ between standard libraries), so a seed gives the same game
// everywhere.
#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextU32();
  // [0, 1], both ends included.
  float Value();
  // Float range: min and max both included. Reversed bounds are swapped.
  float Range(float min, float max);
  // Int range: min included, max excluded; returns min when max <= min.
  int Range(int min, int max);

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

}  // namespace engine
