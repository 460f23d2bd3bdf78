#pragma once
// The result of an online match on the accounts: the rating change, the
// nuts, the eight counters. The same rules as the game's end screen applies
// to its own copy, so that the next account details agree with what it showed.
#include <cstdint>

#include "server/Config.h"
#include "server/Content.h"
#include "server/Storage.h"

namespace td::server {

// The rating change of a competitive match (a magnitude): d counts the steps
// 1.2, 1.3, 1.4, 1.5 and 1.7 that the ratio of the higher to the lower rating
// reaches (0..5); 10 - d when the winner had the strictly higher rating, else
// 10 + d.
int64_t RatingDelta(int64_t winnerRating, int64_t loserRating);

// The index in Account::currencies of the room's competitive rating.
size_t RatingSlot(const OnlineRoom& room);
inline constexpr size_t kNutsSlot = 1;

// Applies a decided match to both accounts: ratings +/- delta in competitive
// rooms, nuts by the room's mode, matches and wins counted by mode and kind.
void ApplyResult(const OnlineRoom& room, const Config& config, int64_t delta, Account& winner, Account& loser);

}  // namespace td::server
