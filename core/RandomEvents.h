#pragma once
// Pseudo-random-distribution rolls: the chance of the n-th attempt after a
// success is min(1, C x n), C chosen so that the long-run rate equals the
// nominal chance. The constant of every whole-percent chance 1..100 is
// solved once and kept, so a roll is a table look-up.
#include <cstdint>
#include <random>

namespace td {

struct RandomEvents {
  // Uniform integer in [minInclusive, maxExclusive). Defaults to a seeded
  // Mersenne twister; tests and the engine may replace it.
  using RandomSource = int32_t (*)(int32_t minInclusive, int32_t maxExclusive);
  static void SetRandomSource(RandomSource source);  // nullptr restores the default
  static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
  // Restarts the default source's generator from `seed` (tests replay a
  // match exactly with it).
  static void Seed(uint32_t seed);
  // The default source's generator, for draws of other shapes.
  static std::mt19937& Generator();

  // `chance` in whole percents; `count` = attempts since the last success,
  // this one included. A chance of 0 or less never succeeds.
  static bool PseudoRandomEvent(float chance, int32_t count);
  // The same roll with the draw r (0..9999) given.
  static bool PseudoRandomEvent(float chance, int32_t count, int32_t r);
  // The per-attempt increment for the average rate p (memoised for whole
  // percents); 0 for p <= 0.
  static float ConstantFor(float chance);
  // Direct computations (no memo).
  static float CfromP(float p);
  static float PfromC(float C);
  static bool RandomEvent(int32_t chance);
};

}  // namespace td
