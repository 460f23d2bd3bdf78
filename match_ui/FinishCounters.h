#pragma once
// The end screen's local counters: which preferences a result changes (the
// nut count, the rating of the map kind and the eight match and win
// counters), which of them at once and which 0.2 s later, and the component
// that holds the later ones until they are written.
//
//   room kind   result  at once                          0.2 s later
//   Casual      win     Nut = start + W                   xCaM + 1, xCaW + 1
//   Casual      defeat  Nut = start + L                   xCaM + 1
//   Co / bot    Path    Nut, MMR +/- delta, pCoM, pCoW    (bot answer)
//   Co / bot    Maze    Nut                               MMR +/- delta, mCoM, mCoW
//   any other map kind: a defeat stores Nut = start, a win nothing.
//
// The later writes are kept by FinishScreenRunner: when the scene goes before
// they were due, they are written as it is destroyed, so leaving at once
// never loses a counter.
#include <cstdint>
#include <string>
#include <vector>

#include "core/enums.h"
#include "engine/behaviour.h"

namespace td {

class PrefsManager;
class UIManager;

enum class FinishPref { Nut, MMRCompetitivePath, MMRCompetitiveMaze, pCaM, pCaW, mCaM, mCaW, pCoM, pCoW, mCoM, mCoW };

struct FinishPrefWrite {
  FinishPref key = FinishPref::Nut;
  bool add = false;  // true: value is added to the stored one; false: stored as it is
  int32_t value = 0;
  bool operator==(const FinishPrefWrite&) const = default;
};

struct FinishPrefPlan {
  std::vector<FinishPrefWrite> atOnce;
  std::vector<FinishPrefWrite> later;
  bool laterInMatchTime = false;  // the wait runs on match time (Path competitive win)
  bool botAnswerLater = false;    // a bot match shows the opponent's "off" after the wait
  bool labels = true;             // the rank and nut labels are filled (Path and Maze maps)
};

// The preference changes of one result. `playerNut` is the count at the
// start of the match, `ownReward` the nuts this result earns, `delta` the
// rating change.
FinishPrefPlan PlanFinishPrefs(GameMode mode, TDType map, bool win, int32_t playerNut, int32_t ownReward,
                               int32_t delta);

// Writes the changes through the preference setters.
void ApplyFinishPrefs(PrefsManager& prefs, const std::vector<FinishPrefWrite>& writes);

// The preference name of a key, as stored.
const char* FinishPrefKey(FinishPref key);

// Runs the end screen's result routine on the manager's object, keeps the
// delayed writes until they are written, and connects the backend client's in-match screens to the manager.
class FinishScreenRunner : public engine::Behaviour {
 public:
  void Start() override;
  void OnDestroy() override;

  // Writes `plan.atOnce` now and keeps `plan.later` for Flush.
  void Begin(const FinishPrefPlan& plan);
  // Writes the kept changes, once.
  void Flush();
  bool pending() const { return !later_.empty(); }

  // The runner on `ui`'s object, added when missing.
  static FinishScreenRunner* Of(UIManager& ui);

 private:
  std::vector<FinishPrefWrite> later_;
  // The runner whose screens the backend client shows (a reloaded scene's
  // new runner may start before the old one goes).
  static inline FinishScreenRunner* hooksOwner_ = nullptr;
};

}  // namespace td
