#include "server/MatchResult.h"

#include <algorithm>
#include <climits>

namespace td::server {

int64_t RatingDelta(int64_t winnerRating, int64_t loserRating) {
  const int64_t high = std::max(winnerRating, loserRating), low = std::min(winnerRating, loserRating);
  int d = 0;
  if (high != low) {
    // A rating at or below zero is as far below any other as ratings go.
    const double ratio = low > 0 ? static_cast<double>(high) / static_cast<double>(low) : 1e9;
    for (double step : {1.2, 1.3, 1.4, 1.5, 1.7})
      if (ratio >= step) ++d;
  }
  return winnerRating > loserRating ? 10 - d : 10 + d;
}

size_t RatingSlot(const OnlineRoom& room) { return room.maze ? 2 : 3; }  // currency 5 Maze, 6 Path

namespace {
int64_t Add(int64_t a, int64_t b) { return std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX); }
}  // namespace

void ApplyResult(const OnlineRoom& room, const Config& config, int64_t delta, Account& winner, Account& loser) {
  if (room.competitive) {
    const size_t slot = RatingSlot(room);
    winner.currencies[slot] = Add(winner.currencies[slot], delta);
    loser.currencies[slot] = Add(loser.currencies[slot], -delta);
  }
  winner.currencies[kNutsSlot] =
      Add(winner.currencies[kNutsSlot], room.competitive ? config.competitiveWinNuts : config.casualWinNuts);
  loser.currencies[kNutsSlot] =
      Add(loser.currencies[kNutsSlot], room.competitive ? config.competitiveLossNuts : config.casualLossNuts);
  // The counters' order: casual Maze, competitive Maze, casual Path,
  // competitive Path; matches then wins.
  const size_t matches = (room.maze ? 0 : 4) + (room.competitive ? 2 : 0);
  winner.counters[matches] += 1;
  winner.counters[matches + 1] += 1;
  loser.counters[matches] += 1;
}

}  // namespace td::server
