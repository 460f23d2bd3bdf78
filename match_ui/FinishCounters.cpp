/*
 * Turns a match result into preference writes and carries them out in two steps. PlanFinishPrefs
 * only computes a plan and touches no storage; the runner's Begin applies the immediate list
 * through ApplyFinishPrefs and holds the delayed list until Flush, which also runs before a new
 * plan is taken and on destruction. The same runner offers a set of screen callbacks to the
 * backend client in Start, and the static hooksOwner_ decides which runner may detach them.
 */
#include "match_ui/FinishCounters.h"

#include "core/PrefsManager.h"
#include "flow/RoomManager.h"
#include "match/MatchManager.h"
#include "match/MatchNetHooks.h"
#include "match_ui/UIManager.h"

namespace td {

namespace {

FinishPrefWrite Set(FinishPref k, int32_t v) { return {k, false, v}; }
FinishPrefWrite Add(FinishPref k, int32_t v) { return {k, true, v}; }

}  // namespace

FinishPrefPlan PlanFinishPrefs(GameMode mode, TDType map, bool win, int32_t playerNut, int32_t ownReward,
                               int32_t delta) {
  FinishPrefPlan plan;
  // Other map kinds leave here, before any rating or match counter is planned.
  if (map != TDType::Path && map != TDType::Maze) {
    plan.labels = false;
    if (!win) plan.atOnce.push_back(Set(FinishPref::Nut, playerNut));
    return plan;
  }
  const bool path = map == TDType::Path;
  // An absolute store, not an addition: with playerNut 100 and ownReward 15 it writes 115,
  // whatever is stored by then.
  plan.atOnce.push_back(Set(FinishPref::Nut, playerNut + ownReward));
  if (mode == GameMode::Casual) {
    plan.later.push_back(Add(path ? FinishPref::pCaM : FinishPref::mCaM, 1));
    if (win) plan.later.push_back(Add(path ? FinishPref::pCaW : FinishPref::mCaW, 1));
    return plan;
  }
  // Competitive and bot matches.
  plan.botAnswerLater = mode == GameMode::Fake;
  // The sign carries the result: a delta of 20 adds 20 on a win and -20 on a defeat. No lower
  // bound is applied here.
  const int32_t rating = win ? delta : -delta;
  // This must stay a reference to the plan's own list; with a copy, the pushes below would be lost
  // on return.
  auto& counters = path ? plan.atOnce : plan.later;
  counters.push_back(Add(path ? FinishPref::MMRCompetitivePath : FinishPref::MMRCompetitiveMaze, rating));
  counters.push_back(Add(path ? FinishPref::pCoM : FinishPref::mCoM, 1));
  if (win) counters.push_back(Add(path ? FinishPref::pCoW : FinishPref::mCoW, 1));
  plan.laterInMatchTime = path && win;
  return plan;
}

const char* FinishPrefKey(FinishPref key) {
  switch (key) {
    case FinishPref::Nut: return "nut";
    case FinishPref::MMRCompetitivePath: return "MMRCompetitivePath";
    case FinishPref::MMRCompetitiveMaze: return "MMRCompetitiveMaze";
    case FinishPref::pCaM: return "pCaM";
    case FinishPref::pCaW: return "pCaW";
    case FinishPref::mCaM: return "mCaM";
    case FinishPref::mCaW: return "mCaW";
    case FinishPref::pCoM: return "pCoM";
    case FinishPref::pCoW: return "pCoW";
    case FinishPref::mCoM: return "mCoM";
    case FinishPref::mCoW: return "mCoW";
  }
  // Reached only by a value outside the enum, since the switch covers each enumerator.
  return "";
}

// Writes run in list order, and an addition reads the stored value just before its write, so two
// additions to one key both count. A new FinishPref needs a getter and setter pair in the switch
// below and a name in FinishPrefKey.
void ApplyFinishPrefs(PrefsManager& p, const std::vector<FinishPrefWrite>& writes) {
  using Get = int32_t (PrefsManager::*)() const;
  using Put = void (PrefsManager::*)(int32_t);
  struct Access {
    Get get;
    Put put;
  };
  auto access = [](FinishPref k) -> Access {
    switch (k) {
      case FinishPref::Nut: return {&PrefsManager::Nut, &PrefsManager::SetNut};
      case FinishPref::MMRCompetitivePath:
        return {&PrefsManager::MMRCompetitivePath, &PrefsManager::SetMMRCompetitivePath};
      case FinishPref::MMRCompetitiveMaze:
        return {&PrefsManager::MMRCompetitiveMaze, &PrefsManager::SetMMRCompetitiveMaze};
      case FinishPref::pCaM: return {&PrefsManager::pCaM, &PrefsManager::SetpCaM};
      case FinishPref::pCaW: return {&PrefsManager::pCaW, &PrefsManager::SetpCaW};
      case FinishPref::mCaM: return {&PrefsManager::mCaM, &PrefsManager::SetmCaM};
      case FinishPref::mCaW: return {&PrefsManager::mCaW, &PrefsManager::SetmCaW};
      case FinishPref::pCoM: return {&PrefsManager::pCoM, &PrefsManager::SetpCoM};
      case FinishPref::pCoW: return {&PrefsManager::pCoW, &PrefsManager::SetpCoW};
      case FinishPref::mCoM: return {&PrefsManager::mCoM, &PrefsManager::SetmCoM};
      case FinishPref::mCoW: return {&PrefsManager::mCoW, &PrefsManager::SetmCoW};
    }
    return {&PrefsManager::Nut, &PrefsManager::SetNut};
  };
  for (const FinishPrefWrite& w : writes) {
    const Access a = access(w.key);
    (p.*a.put)(w.add ? (p.*a.get)() + w.value : w.value);
  }
}

// ------------------------------------------------------ FinishScreenRunner

FinishScreenRunner* FinishScreenRunner::Of(UIManager& ui) {
  // An existing runner is reused because it may still hold delayed writes.
  if (auto* r = ui.GetComponent<FinishScreenRunner>()) return r;
  return ui.gameObject()->AddComponent<FinishScreenRunner>();
}

void FinishScreenRunner::Start() {
  // The callbacks look the manager up on each call and do nothing when there is none, so none of
  // them keeps a pointer to the manager of one scene.
  auto ui = [] { return UIManager::Instance(); };
  FinishScreens s;
  s.ShowOpponentAway = [ui](const std::string& text, float seconds) {
    if (UIManager* m = ui()) m->ShowDisconnectCanvas(text, seconds);
  };
  s.HideDisconnectCanvas = [ui] {
    if (UIManager* m = ui()) m->HideDisconnectCanvas();
  };
  s.EnemyPlayAgain = [ui] {
    if (UIManager* m = ui()) m->EnemyPlayAgain();
  };
  s.EnemyDontPlayAgain = [ui] {
    if (UIManager* m = ui()) m->EnemyDontPlayAgain();
  };
  s.StartPlayAgain = [ui](const std::string& groupId) {
    if (UIManager* m = ui()) m->StartPlayAgain(groupId);
  };
  // The opponent's messages reach these screens only while a client took them.
  const auto& attach = MatchNet().attachFinishScreens;
  // Ownership is taken only when the client accepted the screens; a runner that started later and
  // was accepted replaces the earlier owner.
  if (attach && attach(s)) hooksOwner_ = this;
}

void FinishScreenRunner::OnDestroy() {
  // Must come before the ownership test, whose early return would otherwise skip the kept writes.
  Flush();
  // When a new scene's runner has already attached, the old one stops here and leaves the new
  // screens connected.
  if (hooksOwner_ != this) return;
  hooksOwner_ = nullptr;
  CallHook(MatchNet().detachFinishScreens);
}

void FinishScreenRunner::Begin(const FinishPrefPlan& plan) {
  // Writes what an earlier plan still holds, because the assignment to later_ below replaces it.
  Flush();
  if (PrefsManager* prefs = PrefsManager::InstanceIfAny()) ApplyFinishPrefs(*prefs, plan.atOnce);
  later_ = plan.later;
}

void FinishScreenRunner::Flush() {
  if (later_.empty()) return;
  std::vector<FinishPrefWrite> writes;
  // The list is emptied before the writes, so a second Flush finds nothing and no addition is
  // counted twice.
  writes.swap(later_);
  if (PrefsManager* prefs = PrefsManager::InstanceIfAny()) ApplyFinishPrefs(*prefs, writes);
}

}  // namespace td
