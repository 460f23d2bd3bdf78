/*
 * Answers the friend, player search and leaderboard requests of clients. Each handler checks the
 * request's fields first, then the rate limit where it has one, then reads or writes the storage,
 * and replies to the caller; friend requests and first acceptances are also pushed to the other
 * player. One Social object holds the limiters and the board cache for all handlers without locks,
 * which relies on the server's single loop thread. The handlers keep a bare pointer to it, so the
 * server has to own it for as long as they exist.
 */
#include "server/Social.h"

#include <map>
#include <optional>

#include "kit/WireProtocol.h"
#include "server/Connection.h"
#include "server/Fields.h"
#include "server/Log.h"
#include "server/RateLimiter.h"
#include "server/Server.h"

namespace td::server {

namespace {

using nlohmann::json;

const json kUnknownPlayer = {{"player_id", "UNKNOWN"}};
const json kAlreadyAsked = {{"REQUEST", "DUPLICATE"}};
const json kUnknownRequest = {{"request_id", "UNKNOWN"}};

constexpr long kMaxSearchText = 64;     // UTF-16 units of one search part
constexpr long kMaxRequestMessage = 200;
constexpr int kMaxSearchResults = 50;
constexpr int kBoardRows = 100;
constexpr double kBoardSeconds = 30;     // how long a board is served from the cache

// One part of a search: a plain string, or {"$regex": text, "$options": "i"}
// whose text the client escaped for a pattern engine; the escapes are undone
// so that the text is matched literally. False for any other shape.
bool SearchPart(const json& v, std::string& out) {
  if (v.is_string()) {
    out = v.get<std::string>();
    // The minimum is 0, so an empty part is valid here; FindPlayers treats it as if it weren't
    // given.
    return TextFits(out, 0, kMaxSearchText);
  }
  if (!v.is_object() || !v.contains("$regex") || !v["$regex"].is_string()) return false;
  for (const auto& [key, value] : v.items()) {
    if (key == "$regex") continue;
    // Any option but a case-insensitive match would change what the search means, so the whole
    // part is refused instead of the option being ignored.
    if (key != "$options" || value != "i") return false;
  }
  const std::string escaped = v["$regex"].get<std::string>();
  out.clear();
  for (size_t i = 0; i < escaped.size(); ++i) {
    // Drops the backslash and keeps the character after it: a\.b becomes a.b, and two backslashes
    // become one. A lone backslash at the end has nothing to escape and stays.
    if (escaped[i] == '\\' && i + 1 < escaped.size()) ++i;
    out += escaped[i];
  }
  // Measured after unescaping, so the client's added backslashes don't count towards the limit.
  return TextFits(out, 0, kMaxSearchText);
}

// Passes up to two capital letters, so "DE" and the empty text pass while "de" and "DEU" don't.
bool CountryCode(const std::string& s) {
  return s.size() <= 2 && std::all_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// A board's short code: which map kind, and the country of a regional board.
struct BoardCode {
  bool maze = false;
  std::optional<std::string> country;
};

// "gPathCLadder" gives the path board of all countries, and "rMazeCLadder.country.DE" gives maze
// with country DE. Nullopt stands for any other code, including a regional one whose ending fails
// CountryCode.
std::optional<BoardCode> ParseBoard(const std::string& code) {
  static const std::string kRegional = "CLadder.country.";
  if (code == "gPathCLadder") return BoardCode{false, std::nullopt};
  if (code == "gMazeCLadder") return BoardCode{true, std::nullopt};
  for (const bool maze : {false, true}) {
    const std::string prefix = std::string("r") + (maze ? "Maze" : "Path") + kRegional;
    // rfind from position 0 tests the start of the text only, so the prefix can't match further
    // in.
    if (code.rfind(prefix, 0) != 0) continue;
    const std::string country = code.substr(prefix.size());
    if (!CountryCode(country)) return std::nullopt;
    return BoardCode{maze, country};
  }
  return std::nullopt;
}

class Social {
 public:
  // Two separate limiters, so that searching doesn't use up an account's friend requests.
  explicit Social(Server& s) : server_(s), searches_(6, 600), requests_(9, 600) {}

  void Register() {
    // Turns a member function into a Handler. The lambda captures `this` without owning it, hence
    // the Keep call in AddSocialHandlers.
    auto bind = [this](void (Social::*m)(const ConnPtr&, int64_t, const json&)) {
      return [this, m](const ConnPtr& c, int64_t id, const json& d) { (this->*m)(c, id, d); };
    };
    server_.AddEvent("Friend_SendRequest", bind(&Social::SendRequest));
    server_.AddEvent("Friend_AcceptRequest", bind(&Social::AcceptRequest));
    server_.AddEvent("Friend_RejectRequest", bind(&Social::RejectRequest));
    server_.AddEvent("Player_FindPlayers", bind(&Social::FindPlayers));
    server_.AddHandler(wire::kLeaderboardData, true, bind(&Social::LeaderboardData));
  }

 private:
  Storage& db() { return server_.storage(); }

  // Drops PushScript's result: a player who can't be reached misses the message, and the caller's
  // reply doesn't depend on it.
  void PushTo(int64_t accountId, const char* code, json data) { server_.PushScript(accountId, code, std::move(data)); }

  void SendRequest(const ConnPtr& c, int64_t id, const json& d) {
    bool bad = false;
    const auto target = Text(d, "player_id", bad);
    const auto message = Text(d, "message", bad).value_or("");
    if (bad || !target || !TextFits(message, 0, kMaxRequestMessage)) return c->ReplyError(id, kInvalid);
    const int64_t me = c->accountId;
    // Stands before the storage lookups, so a refused account costs no queries.
    if (!requests_.Allow(PlayerId(me), server_.Now())) return c->ReplyError(id, kTooOften);
    const int64_t to = ParseId(*target);
    if (to == me) return c->ReplyError(id, kInvalid);
    auto sender = db().FindAccount(me);
    // A target id of 0 gets the same answer as an account that doesn't exist. The sender's account
    // is loaded as well because the push below carries its display name.
    if (!sender || to == 0 || !db().FindAccount(to)) return c->ReplyError(id, kUnknownPlayer);
    if (db().AreFriends(me, to)) return c->ReplyError(id, kAlreadyAsked);
    // Asked the other way already: that request is the one to answer.
    for (const auto& r : db().FriendRequestsTo(me))
      if (r.fromId == to) return c->ReplyError(id, kAlreadyAsked);
    const auto request = db().AddFriendRequest(me, to, message);
    // The storage allows one row per sender and target, so asking again in the same direction ends
    // here, even if the earlier request is still unanswered.
    if (!request) return c->ReplyError(id, kAlreadyAsked);
    PushTo(to, "friendRequestMessage",
           {{"displayName", sender->displayName},
            {"senderId", PlayerId(me)},
            {"requestId", std::to_string(*request)},
            {"message", message}});
    c->Reply(id, {{"scriptData", {{"success", "true"}}}});
  }

  // The request's target only. A request already accepted answers as the
  // first acceptance did, so that a second device's accept adds the friend too.
  void AcceptRequest(const ConnPtr& c, int64_t id, const json& d) {
    bool bad = false;
    const auto requestId = Text(d, "request_id", bad);
    if (bad || !requestId) return c->ReplyError(id, kInvalid);
    const int64_t me = c->accountId;
    const auto request = db().FindFriendRequest(ParseId(*requestId));
    // A request addressed to someone else is answered like a missing one, so the reply doesn't
    // reveal that the id exists.
    if (!request || request->toId != me) return c->ReplyError(id, kUnknownRequest);
    const int64_t from = request->fromId;
    // AddFriendship also marks the request accepted, so a repeated accept skips both the write and
    // the push and goes straight to the reply.
    if (!request->accepted) {
      db().AddFriendship(from, me);
      if (auto a = db().FindAccount(me))
        PushTo(from, "friendAcceptedMessage", {{"playerId", PlayerId(me)}, {"displayName", a->displayName}});
    }
    // `online` is a JSON boolean but `playing` is the text "true" or "false". Until the match
    // relay has set inMatch, the answer is "false".
    c->Reply(id, {{"scriptData",
                   {{"online", server_.IsOnline(from)},
                    {"playing", server_.inMatch && server_.inMatch(from) ? "true" : "false"}}}});
  }

  void RejectRequest(const ConnPtr& c, int64_t id, const json& d) {
    bool bad = false;
    const auto requestId = Text(d, "request_id", bad);
    if (bad || !requestId) return c->ReplyError(id, kInvalid);
    const auto request = db().FindFriendRequest(ParseId(*requestId));
    // An accepted request counts as unknown here. Otherwise a late reject would delete the row
    // that AcceptRequest needs to repeat its answer.
    if (!request || request->toId != c->accountId || request->accepted) return c->ReplyError(id, kUnknownRequest);
    // Removing the row also frees the sender and target pair, so the sender can ask again.
    db().DeleteFriendRequest(request->requestId);
    c->Reply(id, {{"scriptData", json::object()}});
  }

  // The given parts must all match. Empty ones are left out of the query, so with none left the
  // storage returns its first kMaxSearchResults accounts.
  void FindPlayers(const ConnPtr& c, int64_t id, const json& d) {
    auto q = d.find("query");
    if (q == d.end() || !q->is_object()) return c->ReplyError(id, kInvalid);
    PlayerQuery query;
    bool byUserName = false, noCountry = false;
    for (const auto& [key, value] : q->items()) {
      std::string text;
      if (!SearchPart(value, text)) return c->ReplyError(id, kInvalid);
      if (key == "userName") {
        byUserName = !text.empty();
      } else if (key == "displayName") {
        if (!text.empty()) query.displayName = text;
      } else if (key == "city") {
        if (!text.empty()) query.city = text;
      } else if (key == "country") {
        if (!text.empty()) query.country = text;
        // Text that can't be a country code leads to an empty result, not to an error.
        noCountry = !CountryCode(text);
      } else {
        return c->ReplyError(id, kInvalid);
      }
    }
    // Checked after the fields, so a malformed search isn't counted.
    if (!searches_.Allow(PlayerId(c->accountId), server_.Now())) return c->ReplyError(id, kTooOften);
    json list = json::array();
    // A login name is never looked up: such a search finds nobody.
    if (!byUserName && !noCountry)
      for (const auto& a : db().FindPlayers(query, kMaxSearchResults))
        list.push_back({{"userName", ""},
                        {"displayName", a.displayName},
                        {"city", a.city},
                        {"country", a.country},
                        {"playerId", PlayerId(a.id)}});
    c->Reply(id, {{"scriptData", {{"playerList", std::move(list)}}}});
  }

  // The top rows of a board; an unknown board is an empty one.
  void LeaderboardData(const ConnPtr& c, int64_t id, const json& d) {
    bool bad = false;
    const auto code = Text(d, "shortCode", bad);
    if (bad || !code || code->size() > 64) return c->ReplyError(id, kInvalid);
    int64_t count = kBoardRows;
    // 500 becomes 100 and -5 becomes 0; a missing or non-integer entryCount leaves the full 100.
    if (auto n = d.find("entryCount"); n != d.end() && n->is_number_integer())
      count = std::clamp<int64_t>(n->get<int64_t>(), 0, kBoardRows);
    const auto board = ParseBoard(*code);
    if (!board) return c->Reply(id, {{"data", json::array()}});
    // A reference into the cache, so the requested rows are copied out of it and the cached board
    // stays whole.
    const json& rows = Board(*code, *board);
    json out = json::array();
    for (size_t i = 0; i < rows.size() && static_cast<int64_t>(i) < count; ++i) out.push_back(rows[i]);
    c->Reply(id, {{"data", std::move(out)}});
  }

  // Builds kBoardRows rows whatever count was asked for, so one cached board serves every
  // entryCount.
  const json& Board(const std::string& code, const BoardCode& board) {
    const double now = server_.Now();
    auto& cached = boards_[code];
    // A new entry has null rows, and the array test catches it. The time alone wouldn't: `at`
    // starts at 0, and a clock reading under 30 would make the unbuilt board look fresh.
    if (cached.rows.is_array() && now - cached.at < kBoardSeconds) return cached.rows;
    cached.rows = json::array();
    cached.at = now;
    // Ranks follow the position, so equal ratings still get different ranks: 1500, 1500, 1490 are
    // 1, 2, 3.
    int64_t rank = 0;
    for (const auto& r : db().Ladder(board.maze, board.country, kBoardRows))
      cached.rows.push_back({{"rank", ++rank},
                             {"score", r.rating},
                             {"userId", PlayerId(r.accountId)},
                             {"userName", r.displayName},
                             {"country", r.country}});
    return cached.rows;
  }

  struct CachedBoard {
    double at = 0;
    json rows;  // null until built
  };

  Server& server_;
  EventLimiter searches_, requests_;
  // Entries aren't removed, but only codes accepted by ParseBoard get here: 2 general boards plus
  // 2 times 703 country texts of up to two letters, at most 1408.
  std::map<std::string, CachedBoard> boards_;
};

}  // namespace

void AddSocialHandlers(Server& server) {
  auto social = std::make_shared<Social>(server);
  // Registers before the pointer is moved away; Keep then holds the object its handlers point to.
  social->Register();
  server.Keep(std::move(social));
}

}  // namespace td::server
