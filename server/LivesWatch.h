#pragma once
// The two players' lives as the relay hears them. Each client reports its
// own lives (op 40, field 1) and may add its view of the opponent's lives
// (field 2): the start lives less what the creeps it sent took on its copy
// of the opponent's board, with no pickups (it may fall below 0). A cheat
// gains by hiding lost lives, so
//  - a player's own report may only fall, except by what the life pickups of
//    its towers' ultimates can have given back (fired, once per reload);
//  - when the opponent's view of a player reaches 0 while the player's own
//    report does not, the two disagree; once that has lasted the grace time
//    (and no report of 0 from either player decided the match first) the
//    session ends the match without a result.
// Nothing is simulated: the tower ops tell which ultimates were fired.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "server/Content.h"

namespace td::server {

class LivesWatch {
 public:
  // `startLives`: the most lives the match may start with (0: no limit).
  LivesWatch(const Content& content, int startLives) : content_(content), startLives_(startLives) {}

  // The tower ops of player `slot`, as relayed; towers are numbered from 1 in
  // the order they were built.
  void TowerBuilt(int slot, int kind);
  void TowerSold(int slot, int number);
  void UltimateUpgraded(int slot, int number, double now);
  void UltimateUsed(int slot, int number, double now);

  // Player `slot`'s op 40. False with `why` when its own lives rose by more
  // than its pickups can have given: the report is then ignored, view and all.
  // `disagreement`, when given, is set to the player whose opponent's view
  // this report brought to 0 against its own report.
  bool Report(int slot, int lives, std::optional<int> opponentSeen, double now, std::string& why,
              int* disagreement = nullptr);

  // The player whose own report is 0, if any.
  std::optional<int> OutByOwnReport() const;
  // The player the opponent's view alone has held at 0 for `grace` seconds.
  std::optional<int> OutByView(double now, double grace) const;

 private:
  struct Tower {
    int kind = 0;
    bool sold = false, ultimate = false;
    double readyAt = 0;  // the ultimate is loaded from then
  };
  struct Side {
    std::optional<int> reported, seen;
    int restored = 0;  // lives got back through accepted rises
    int credit = 0;    // lives the fired life pickups may still give back
    std::vector<Tower> towers;
    double outSince = -1;
  };

  Tower* Find(int slot, int number);
  void UpdateOut(double now, int* disagreement);

  const Content& content_;
  int startLives_;
  std::array<Side, 2> sides_;
};

}  // namespace td::server
