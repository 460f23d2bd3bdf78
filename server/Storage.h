#pragma once
// The server's storage: accounts with their device credentials, names,
// location, currencies and match counters, friends and friend requests, and
// bug reports, match results, reports of players and bot-match results. One interface, so that a database server can take the place of
// the single SQLite file when one machine no longer serves.
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace td::server {

// The account's currencies, by the game's numbers: 1 cookies, 2 nuts,
// 5 competitive Maze rating, 6 competitive Path rating.
inline constexpr std::array<int, 4> kCurrencies = {1, 2, 5, 6};

// The eight match counters, by their names in the account details.
inline constexpr std::array<const char*, 8> kCounterNames = {
    "casualMazeMatches", "casualMazeWin", "competitiveMazeMatches", "competitiveMazeWin",
    "casualPathMatches", "casualPathWin", "competitivePathMatches", "competitivePathWin"};

struct Account {
  int64_t id = 0;
  std::string userName;      // empty until linked
  std::string passwordHash;  // empty until linked
  std::string displayName;
  std::string country, city, email;
  std::array<int64_t, 4> currencies{};  // in the order of kCurrencies
  std::array<int64_t, 8> counters{};    // in the order of kCounterNames
};

struct FriendRecord {
  int64_t friendId = 0;
  std::string displayName;
};

struct FriendRequestRecord {
  int64_t requestId = 0;
  int64_t fromId = 0;
  std::string displayName;  // the sender's
  std::string message;
  int64_t toId = 0;
  bool accepted = false;  // kept after the friendship was made, so that a repeated accept succeeds
};

// A player search: each part present is matched literally; the display name
// and the city as case-insensitive substrings, the country exactly.
struct PlayerQuery {
  std::optional<std::string> displayName, country, city;
};

// A LIKE pattern (escape character a backslash) that finds `text` anywhere,
// the pattern's own characters in it matching only themselves.
inline std::string LikeContains(const std::string& text) {
  std::string p = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') p += '\\';
    p += c;
  }
  return p + "%";
}

struct LadderRow {
  int64_t accountId = 0;
  std::string displayName, country;
  int64_t rating = 0;
};

// One decided online match.
struct MatchRecord {
  std::string matchId;
  int roomId = 0;
  int64_t winnerId = 0, loserId = 0;
  int reason = 1;      // 1 normal, 2 opponent left, 3 high ping, 4 lag time
  int64_t delta = 0;   // rating change (a magnitude; 0 for casual rooms)
};

struct DeviceRecord {
  int64_t accountId = 0;
  std::string secretHash;
};

// A storage that could not do what it was asked: the database is unreachable
// or refused the statement. A write that throws it is not to be taken as made.
struct StorageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Storage {
 public:
  virtual ~Storage() = default;

  virtual std::optional<Account> FindAccount(int64_t id) = 0;
  virtual std::optional<Account> FindByUserName(const std::string& userName) = 0;
  virtual std::optional<DeviceRecord> FindDevice(const std::string& deviceId) = 0;
  // A new account with the device bound to it; its id.
  virtual int64_t CreateDeviceAccount(const std::string& deviceId, const std::string& secretHash,
                                      const std::string& displayName, const Account& initial) = 0;

  // False when another account holds the user name.
  virtual bool SetLogin(int64_t id, const std::string& userName, const std::string& passwordHash) = 0;
  virtual bool SetUserName(int64_t id, const std::string& userName) = 0;
  virtual void SetPasswordHash(int64_t id, const std::string& passwordHash) = 0;
  virtual void SetDisplayName(int64_t id, const std::string& displayName) = 0;
  virtual void SetEmail(int64_t id, const std::string& email) = 0;
  virtual void SetLocation(int64_t id, const std::string& country, const std::string& city) = 0;
  virtual void SetDeviceTag(int64_t id, const std::string& tag) = 0;
  virtual void SetCurrency(int64_t id, int currency, int64_t value) = 0;
  virtual void SetCounter(int64_t id, int counterIndex, int64_t value) = 0;

  virtual std::vector<FriendRecord> Friends(int64_t id) = 0;
  virtual std::vector<FriendRequestRecord> FriendRequestsTo(int64_t id) = 0;
  // False for a request to oneself or one already pending.
  virtual std::optional<int64_t> AddFriendRequest(int64_t from, int64_t to, const std::string& message) = 0;
  // Also marks the requests between the two as accepted.
  virtual void AddFriendship(int64_t a, int64_t b) = 0;
  virtual bool AreFriends(int64_t a, int64_t b) = 0;
  virtual std::optional<FriendRequestRecord> FindFriendRequest(int64_t requestId) = 0;
  // False when there was no such request.
  virtual bool DeleteFriendRequest(int64_t requestId) = 0;

  // At most `limit` accounts, oldest first.
  virtual std::vector<Account> FindPlayers(const PlayerQuery& query, int limit) = 0;
  // The competitive board of a map kind (currency 5 Maze, 6 Path) over the
  // players who played a competitive match of that kind, best first, ties by
  // age; only one country when `country` is given.
  virtual std::vector<LadderRow> Ladder(bool maze, const std::optional<std::string>& country, int limit) = 0;

  virtual void AddBugReport(int64_t accountId, const std::string& message, const std::string& model,
                            const std::string& version) = 0;
  virtual int64_t CountBugReports() = 0;

  // Stores the result with both accounts' new currencies and counters, all
  // at once.
  virtual void RecordMatch(const MatchRecord& match, const Account& winner, const Account& loser) = 0;
  virtual std::optional<MatchRecord> FindMatch(const std::string& matchId) = 0;
  // A player's report of the opponent in a match.
  virtual void AddReport(int64_t reporter, int64_t reported, const std::string& matchId) = 0;
  virtual int64_t CountReports(int64_t reported) = 0;
  // A match against the game's bot, as the game reported it (kept apart
  // from the ranked ratings).
  virtual void AddBotResult(int64_t accountId, int delta) = 0;
  virtual std::vector<int> BotResults(int64_t accountId) = 0;
};

}  // namespace td::server
