#pragma once
// One leaderboard row as the backend reports it.
#include <cstdint>
#include <string>

namespace td {

struct PlayerLadder {
  int32_t rank = 0;          // the backend's 64-bit rank, kept in 32 bits
  std::string score;         // the text of the row's score
  std::string playerId;
  std::string displayName;   // the row's user-name field
  std::string country;
  std::string category;      // the board's fixed name

  PlayerLadder() = default;
  PlayerLadder(int32_t rank, std::string score, std::string playerId, std::string displayName, std::string country,
               std::string category)
      : rank(rank),
        score(std::move(score)),
        playerId(std::move(playerId)),
        displayName(std::move(displayName)),
        country(std::move(country)),
        category(std::move(category)) {}
};

}  // namespace td
