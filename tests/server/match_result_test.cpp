// The result rules of an online match: the rating change and what each
// account gains by room.
#include "server/MatchResult.h"

#include <gtest/gtest.h>

namespace td::server {
namespace {

// Two tables check the rules with no server running: one feeds rating pairs to RatingDelta, the
// other puts one result through ApplyResult onto two new accounts. The larger rating over the
// smaller picks the step, and the favourite earns less: 1200 beating 1000 gives 9, while 1000
// beating 1200 gives 11.
TEST(MatchResult, RatingDeltaStepsWithTheRatioAndWhoWasAhead) {
  struct Case {
    int64_t winner, loser, delta;
  } cases[] = {
      {1000, 1000, 10}, {1190, 1000, 10}, {1000, 1190, 10},  // below the first step
      {1200, 1000, 9},  {1000, 1200, 11}, {1300, 1000, 8},  {1000, 1300, 12}, {1400, 1000, 7},
      {1000, 1499, 13}, {1500, 1000, 6},  {1000, 1699, 14}, {1700, 1000, 5},  {1000, 5000, 15},
      {10, 0, 5},       {0, 10, 15},      {-20, -20, 10},  // no ratio to take
  };
  for (const Case& c : cases)
    EXPECT_EQ(RatingDelta(c.winner, c.loser), c.delta) << c.winner << " beat " << c.loser;
}

TEST(MatchResult, AccountsGainByModeAndKind) {
  Config cfg;
  struct Case {
    const char* name;
    OnlineRoom room;
    int64_t winnerRating, loserRating, winnerNuts, loserNuts;
    size_t matchesCounter;
  } cases[] = {
      {"competitive Path", {18, "competitive_path", true, false, false}, 110, 90, 2, 0, 6},
      {"competitive Maze", {19, "competitive_maze", true, true, false}, 110, 90, 2, 0, 2},
      {"casual Path", {3, "casual_path", false, false, false}, 100, 100, 5, 1, 4},
      {"casual Maze", {4, "casual_maze", false, true, false}, 100, 100, 5, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Account w, l;
    w.currencies = {0, 0, 100, 100};
    l.currencies = {0, 0, 100, 100};
    // The change is passed in, so a casual room's 0 leaves both ratings at 100.
    ApplyResult(c.room, cfg, c.room.competitive ? 10 : 0, w, l);
    EXPECT_EQ(w.currencies[RatingSlot(c.room)], c.winnerRating);
    EXPECT_EQ(l.currencies[RatingSlot(c.room)], c.loserRating);
    // Ratings sit in slots 2 and 3, and this picks the other one: slot 2 gives 3, slot 3 gives 2.
    EXPECT_EQ(w.currencies[3 - (RatingSlot(c.room) - 2)], 100) << "the other kind's rating stays";
    EXPECT_EQ(w.currencies[kNutsSlot], c.winnerNuts);
    EXPECT_EQ(l.currencies[kNutsSlot], c.loserNuts);
    std::array<int64_t, 8> winner{}, loser{};
    // Counters lie in pairs, matches then wins. Comparing whole arrays also catches a count in
    // another room's pair.
    winner[c.matchesCounter] = winner[c.matchesCounter + 1] = 1;
    loser[c.matchesCounter] = 1;
    EXPECT_EQ(w.counters, winner);
    EXPECT_EQ(l.counters, loser);
  }
}

}  // namespace
}  // namespace td::server
