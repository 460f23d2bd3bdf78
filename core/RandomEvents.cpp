/*
 * Rolls chances that grow with each failed attempt, and plain percentage rolls. A roll turns the
 * nominal chance into a per-attempt constant, found by bisection over PfromC, and compares it
 * times the attempt count with a draw. Draws go through a replaceable source; callers keep the
 * attempt counts.
 */
#include "core/RandomEvents.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace td {
namespace {

std::mt19937& Engine() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

int32_t DefaultSource(int32_t lo, int32_t hi) {
  // An empty range returns lo, because the distribution requires its lower bound not to exceed its
  // upper one.
  if (hi <= lo) return lo;
  std::uniform_int_distribution<int32_t> d(lo, hi - 1);
  return d(Engine());
}

RandomEvents::RandomSource g_source = &DefaultSource;

// C for chances 1..100 %, solved on first use of each.
struct ConstantTable {
  std::array<float, 101> value{};
  std::array<bool, 101> solved{};
};
ConstantTable& Table() {
  static ConstantTable t;
  return t;
}

}  // namespace

void RandomEvents::Seed(uint32_t seed) { Engine().seed(seed); }
std::mt19937& RandomEvents::Generator() { return Engine(); }

void RandomEvents::SetRandomSource(RandomSource source) { g_source = source ? source : &DefaultSource; }
int32_t RandomEvents::Range(int32_t lo, int32_t hi) { return g_source(lo, hi); }

float RandomEvents::PfromC(float C) {
  if (!(C > 0.0f)) return 0.0f;
  // Chances far below 1 % would need billions of terms; the count is capped
  // (whole-percent chances need at most about 6400).
  constexpr float kMaxTerms = 1.0e6f;
  // At attempt ceil(1 / C) the chance reaches 1, so later terms add nothing. Capping before the
  // cast keeps the value within int.
  const int n = static_cast<int>(std::min(std::ceil(1.0f / C), kMaxTerms));
  float sum = 0, total = 0;
  for (int i = 1; i <= n; ++i) {
    // Chance that the first success comes at attempt i. For C = 0.5 the terms are 0.5 and 0.5, the
    // mean is 1.5 attempts and the rate about 0.667.
    const float q = std::min(1.0f, static_cast<float>(i) * C) * (1.0f - sum);
    sum = sum + q;
    total = total + q * static_cast<float>(i);
  }
  return 1.0f / total;
}

float RandomEvents::CfromP(float p) {
  if (!(p > 0.0f)) return 0.0f;
  // The rate is never below C, so the answer lies between 0 and p.
  float low = 0, high = p, last = 1;
  // Successive midpoints reach the same P within a few dozen halvings; the
  // bound only guards against a value that never settles.
  for (int step = 0; step < 200; ++step) {
    const float mid = (low + high) * 0.5f;
    const float P = PfromC(mid);
    if (P - last == 0.0f) return mid;
    if (P > p)
      high = mid;
    else
      low = mid;
    last = P;
  }
  return (low + high) * 0.5f;
}

float RandomEvents::ConstantFor(float chance) {
  if (!(chance > 0.0f)) return 0.0f;
  if (chance <= 100.0f && chance == std::floor(chance)) {
    const auto i = static_cast<size_t>(chance);
    ConstantTable& t = Table();
    if (!t.solved[i]) {
      t.value[i] = CfromP(chance / 100.0f);
      t.solved[i] = true;
    }
    return t.value[i];
  }
  return CfromP(chance / 100.0f);
}

bool RandomEvents::PseudoRandomEvent(float chance, int32_t count, int32_t r) {
  if (!(chance > 0.0f)) return false;
  const float C = ConstantFor(chance);
  // With C = 0.1 and count 3 the threshold is 3000: a draw of 2999 succeeds, 3000 fails.
  return C * 10000.0f * static_cast<float>(count) > static_cast<float>(r);
}

bool RandomEvents::PseudoRandomEvent(float chance, int32_t count) {
  if (!(chance > 0.0f)) return false;
  return PseudoRandomEvent(chance, count, Range(0, 10000));
}

bool RandomEvents::RandomEvent(int32_t chance) { return Range(0, 100) < chance; }

}  // namespace td
