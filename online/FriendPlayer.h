#pragma once
// A friend, a pending friend request or a player-search result; a
// social-network friend; and a pending friend-match invitation. Entries are
// matched by their player id.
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

  // The three forms. Named makers rather than constructors: a friend's bool
  // would otherwise catch a pending request's third string literal.
  static FriendPlayer SearchResult(std::string userName, std::string displayName, std::string countryCode,
                                   std::string city, std::string playerID) {
    FriendPlayer p;
    p.userName = std::move(userName);
    p.displayName = std::move(displayName);
    p.countryCode = std::move(countryCode);
    p.city = std::move(city);
    p.playerID = std::move(playerID);
    return p;
  }
  static FriendPlayer Pending(std::string displayName, std::string playerID, std::string requestID,
                              std::string message) {
    FriendPlayer p;
    p.displayName = std::move(displayName);
    p.playerID = std::move(playerID);
    p.requestID = std::move(requestID);
    p.message = std::move(message);
    return p;
  }
  static FriendPlayer Friend(std::string displayName, std::string playerID, bool online, std::string playing) {
    FriendPlayer p;
    p.displayName = std::move(displayName);
    p.playerID = std::move(playerID);
    p.online = online;
    p.playing = std::move(playing);
    return p;
  }
};

// A social-network friend: one who plays (`connected`) or one who could be
// invited. No flow fills these lists today.
struct FacebookPlayer {
  std::string facebookID, userID, displayName, photoLink;
  bool connected = false, online = false, invited = false;

  static FacebookPlayer Invitable(std::string facebookID, std::string displayName, std::string photoLink) {
    FacebookPlayer p;
    p.facebookID = std::move(facebookID);
    p.displayName = std::move(displayName);
    p.photoLink = std::move(photoLink);
    return p;
  }
  static FacebookPlayer Playing(std::string userID, std::string displayName, bool online) {
    FacebookPlayer p;
    p.userID = std::move(userID);
    p.displayName = std::move(displayName);
    p.online = online;
    p.connected = true;
    return p;
  }
};

struct MatchRequest {
  std::string friendId, displayName, short_code, group;
};

}  // namespace td
