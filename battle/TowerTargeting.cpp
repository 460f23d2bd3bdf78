// Target choice by priority: the in-range scan, the single and top-N choices
// and their whole-board variants.
#include <limits>

#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "battle/TowerRuntime.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"

namespace td {

namespace {
// Starting bound for the "smaller wins" searches, and the reset value of the tie distance in
// ChooseSingleTarget.
constexpr float kMax = std::numeric_limits<float>::max();

// Overlap results of the scans; one main thread, reused by every tower.
std::vector<engine::Collider2D*>& ScanHits() {
  static std::vector<engine::Collider2D*> hits;
  return hits;
}

// A creep without data counts as alive, so it passes the scan; TargetValue then gives it 0 for the
// health and reward priorities.
bool IsDead(const MoveCreep& c) { return c.creepData && c.creepData->dead; }

// Strict, so an equal value does not replace the one already held and the earlier creep in the
// list stays.
bool Better(bool smallerIsBetter, float v, float best) { return smallerIsBetter ? v < best : v > best; }
// Lets equal values through as well, so that the distance test in ChooseSingleTarget can settle a
// tie.
bool AtLeastAsGood(bool smallerIsBetter, float v, float best) { return smallerIsBetter ? v <= best : v >= best; }
float Worst(bool smallerIsBetter) { return smallerIsBetter ? kMax : -kMax; }
// A number outside 0..Strong would fall through both switches below and give every creep the value
// 0; the choices test this first and choose nothing.
bool Known(TargetPriority p) {
  return static_cast<int32_t>(p) >= 0 && static_cast<int32_t>(p) <= static_cast<int32_t>(TargetPriority::Strong);
}
}  // namespace

// Gives the direction in which TargetValue is read, so the two must change together. Last, Far,
// High_HP and Strong take the default: for them the largest value wins.
bool TowerRuntime::SmallerIsBetter(TargetPriority priority) {
  switch (priority) {
    case TargetPriority::First:
    case TargetPriority::Closest:
    case TargetPriority::Low_HP:
    case TargetPriority::Weak: return true;
    default: return false;
  }
}

// Closest and Far measure from the tower's transform, while ScanRange draws its circle around
// GetCenterPos.
float TowerRuntime::TargetValue(const MoveCreep& creep, TargetPriority priority) const {
  switch (priority) {
    case TargetPriority::First:
    case TargetPriority::Last: return creep.distFromDestination;
    case TargetPriority::Closest:
    case TargetPriority::Far:
      return engine::Vector3::Distance(transform().position(), creep.transform().position());
    case TargetPriority::Low_HP:
    case TargetPriority::High_HP: return creep.creepData ? creep.creepData->CurrentHealth() : 0.0f;
    case TargetPriority::Weak:
    case TargetPriority::Strong:
      return creep.creepData && creep.creepData->HasLevel()
                 ? static_cast<float>(creep.creepData->currentLevel().rewardGold)
                 : 0.0f;
  }
  return 0;
}

void TowerRuntime::ScanRange(float range, std::vector<MoveCreep*>& out) {
  out.clear();
  TowerData* td = towerData();
  // Without tower data the circle is drawn around the stored start position instead.
  const engine::Vector3 c = td ? td->GetCenterPos() : startPositionRotation;
  auto& hits = ScanHits();
  engine::Physics2D::OverlapCircleAll(engine::Vector2(c.x, c.y), range, maskCreep, hits);
  for (engine::Collider2D* col : hits) {
    if (!col || !col->gameObject()) continue;
    MoveCreep* m = col->gameObject()->GetComponent<MoveCreep>();
    if (m && !IsDead(*m)) out.push_back(m);
  }
}

// First and Last compare road distance alone. The other priorities compare their own value and
// settle ties in favour of the creep with the least distance left to the destination.
MoveCreep* TowerRuntime::ChooseSingleTarget(const std::vector<MoveCreep*>& list, TargetPriority priority) {
  if (list.empty() || !Known(priority)) return nullptr;
  const bool small = SmallerIsBetter(priority);
  const bool byRoad = priority == TargetPriority::First || priority == TargetPriority::Last;
  MoveCreep* best = nullptr;
  float bestV = Worst(small);
  float tie = kMax;
  for (MoveCreep* m : list) {
    if (!m) continue;
    const float v = TargetValue(*m, priority);
    if (byRoad) {
      if (Better(small, v, bestV)) {
        best = m;
        bestV = v;
      }
      continue;
    }
    // A strictly better value must win whatever its distance, so the tie distance starts afresh.
    // Low_HP with (50 health, distance 3) then (30, 9): the reset lets 9 pass, where 9 < 3 would
    // have kept the healthier creep. A third creep (30, 4) then wins the tie, since 4 < 9.
    if (Better(small, v, bestV)) tie = kMax;
    if (AtLeastAsGood(small, v, bestV) && m->distFromDestination < tie) {
      best = m;
      bestV = v;
      tie = m->distFromDestination;
    }
  }
  return best;
}

// Keeps the n best in one pass. The threshold stays at the worst possible value until one creep
// too many has been added. With First, n = 2 and distances 10, 7, 4, the third add drops 10 and
// sets the threshold to 7, so a later 8 is skipped without being added. With n of 0 or less, each
// added creep is dropped at once.
void TowerRuntime::ChooseMultishotTarget(const std::vector<MoveCreep*>& list, TargetPriority priority,
                                         int32_t n, TargetMap& out) const {
  out.Clear();
  if (!Known(priority)) return;
  const bool small = SmallerIsBetter(priority);
  float threshold = Worst(small);
  for (MoveCreep* m : list) {
    if (!m) continue;
    if (out.Contains(m)) out.Remove(m);
    const float v = TargetValue(*m, priority);
    if (!Better(small, v, threshold)) continue;
    out.Add(m, v);
    if (static_cast<int64_t>(out.size()) > n) {
      // The worst kept value is the largest when smaller is better.
      out.RemoveWorst(small);
      threshold = out.WorstValue(small, Worst(small));
    }
  }
}

void TowerRuntime::ScanRange(std::vector<MoveCreep*>& out) { ScanRange(GetFinalRange(), out); }

void TowerRuntime::ChooseMultishotTarget(const std::vector<MoveCreep*>& list, TargetPriority priority, int32_t n,
                                         std::vector<MoveCreep*>& out) {
  // The list is read to its end before `out` is cleared, so both may be the same vector.
  ChooseMultishotTarget(list, priority, n, scratchMap_);
  out.clear();
  scratchMap_.ForEach([&](const TargetMap::Entry& e) { out.push_back(e.creep); });
}

// Gives nullptr without tower data or without the hook; the whole-board choices below treat that
// as an empty board.
const std::vector<MoveCreep*>* TowerRuntime::BoardCreeps() {
  const auto& h = H();
  TowerData* td = towerData();
  if (!td) return nullptr;
  if (h.boardCreeps) return h.boardCreeps(td->alied);
  return nullptr;
}

MoveCreep* TowerRuntime::ChooseSingleTargetScreen() { return ChooseSingleTargetScreen(targetPriority_); }

MoveCreep* TowerRuntime::ChooseSingleTargetScreen(TargetPriority priority) {
  const std::vector<MoveCreep*>* board = BoardCreeps();
  if (!board || board->empty() || !Known(priority)) return nullptr;
  const bool small = SmallerIsBetter(priority);
  MoveCreep* best = nullptr;
  float bestV = Worst(small);
  for (MoveCreep* m : *board) {
    if (!m) continue;
    const float v = TargetValue(*m, priority);
    // Ties are not settled by road distance here: among equal values the first creep in board
    // order wins.
    if (Better(small, v, bestV)) {
      best = m;
      bestV = v;
    }
  }
  return best;
}

void TowerRuntime::ChooseMultishotTargetScreen(int32_t n, TargetMap& out) {
  // Cleared before the board is asked for, so a tower without a board gives an empty result, not
  // the last one.
  out.Clear();
  if (const std::vector<MoveCreep*>* board = BoardCreeps()) ChooseMultishotTarget(*board, targetPriority_, n, out);
}

void TowerRuntime::ChooseMultishotTargetScreen(int32_t n, std::vector<MoveCreep*>& out) {
  ChooseMultishotTargetScreen(n, scratchMap_);
  out.clear();
  scratchMap_.ForEach([&](const TargetMap::Entry& e) { out.push_back(e.creep); });
}

}  // namespace td
