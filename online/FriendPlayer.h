#pragma once
// A friend, a pending friend request or a player-search result; and a
// pending friend-match invitation. Entries are matched by their player id.
#include <string>

namespace td {

struct FriendPlayer {
  std::string userName;     // search results only
  std::string displayName;
  std::string countryCode;  // search results only
  std::string city;         // search results only
  std::string playerID;
  std::string message;      // pending requests only
  std::string requestID;    // pending requests only
  bool online = false;      // friends only
  std::string playing;      // friends only; "false" when made locally
};

struct MatchRequest {
  std::string friendId, displayName, short_code, group;
};

}  // namespace td
