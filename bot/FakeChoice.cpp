#include "bot/FakeChoice.h"

namespace td {

namespace {

// The kind skipped for new towers from this wave index on.
constexpr int32_t kLateSkippedKind = 3;
constexpr int32_t kLateSkippedWave = 9;

// The best plan so far and the rule that scores and accepts candidates.
struct BestPlan {
  bool group = false, fast = false;
  double cost = 0;  // the planned cost; below 1 while nothing with a cost stands
  int32_t level = -1;
  int32_t id = -1;
  FakePowers r;
  std::optional<bool> newTower;

  double Score(double c, int32_t p, const FakePowers& x) const {
    const double s = group ? double{x.groupLength} * x.group / c : fast ? x.fast / c : x.single / c;
    return p == 4 ? 2 * s : s;
  }
  void Offer(double c, int32_t p, const FakePowers& x, int32_t candidate, bool isNew) {
    // Until a candidate with a cost stands, any candidate is taken; one
    // without a cost (its first step did not fit) has no score and beats
    // nothing. Equal scores keep the candidate examined first.
    const bool take = cost < 1 || (c > 0 && Score(c, p, x) > Score(cost, level, r));
    if (!take) return;
    cost = c;
    level = p;
    r = x;
    id = candidate;
    newTower = isNew;
  }
};

// Walks the levels from `first` to the one before the last (the last level
// is never planned), adding their costs while the budget holds; stops once
// the planned level's ratings meet every need. The planned cost.
double PlanLevels(const FakeChoiceInput& in, const std::vector<TowerLevel>& L, int32_t first, double budget,
                  int32_t& p, FakePowers& r) {
  double c = 0;
  for (int32_t i = first; i < static_cast<int32_t>(L.size()) - 1; ++i) {
    const TowerLevel& lv = L[static_cast<size_t>(i)];
    if (budget < c + lv.cost) break;
    c += lv.cost;
    p = i;
    r = RatingsOf(lv);
    if (in.allNeedsMet && in.allNeedsMet(r)) break;
  }
  return c;
}

}  // namespace

FakePowers RatingsOf(const TowerLevel& lv) { return {lv.singlePower, lv.groupPower, lv.groupPowerLength, lv.fastPower}; }

FakePlan ChooseTower(const FakeChoiceInput& in) {
  BestPlan best;
  best.group = in.group;
  best.fast = in.fast;
  if (in.cellDrawn)
    for (const auto& k : in.kinds) {
      if (!k.levels || (k.kind == kLateSkippedKind && in.wave >= kLateSkippedWave)) continue;
      int32_t p = 0;
      FakePowers r;
      const double c = PlanLevels(in, *k.levels, 0, in.newTowerBudget, p, r);
      best.Offer(c, p, r, k.kind, true);
    }
  for (const auto& t : in.built) {
    if (!t.levels || t.currentLevel < 0 || t.currentLevel > 3) continue;
    int32_t p = t.currentLevel;
    FakePowers r;
    const double c = PlanLevels(in, *t.levels, p + 1, in.upgradeBudget, p, r);
    best.Offer(c, p, r, t.instanceId, false);
  }
  if (!best.newTower) return {};
  return {best.id, best.level, best.newTower};
}

FakeCreepStep PlanCreepStep(const FakeStrategy& s, int32_t wave, int32_t roll, int32_t botLives, float groupPower) {
  FakeCreepStep step;
  if (roll < s.skipPercent) {
    step.stop = true;
    return step;
  }
  const bool strongEarly = (wave <= 9 && groupPower > 10000) || (wave <= 15 && groupPower > 30000);
  step.fast = roll < s.fastPercent && (botLives > 20 || strongEarly);
  step.weak = wave < 3;
  if (step.weak)
    step.keep = int64_t{s.weakKeep} * (wave + 1);
  else
    step.keep = strongEarly ? int64_t{s.lateKeep} : int64_t{s.keepFactor} * (wave - 3);
  return step;
}

}  // namespace td
