/*
 * Pairs searching players and hands each pair to the relay, with the client's requests arriving as
 * events bound in Register. The search requests, friend invitations and acceptances all build a
 * Search and pass it to Enter, which either pairs it at once or leaves it in searches_, where a
 * repeating Tick ends it when its period is over. When shared_ is set, queues, groups and
 * invitations go through it, and searches_ only records this instance's own searches; otherwise
 * the local maps hold everything. Changes that may alter the number of waiting players set
 * pendingDirty_, and the next Tick recounts and tells idle players.
 */
#include "server/Matchmaker.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <unordered_set>

#include "kit/WireProtocol.h"
#include "server/Log.h"
#include "server/Relay.h"
#include "server/Server.h"

namespace td::server {

namespace {

using nlohmann::json;

// Also sets how late a search can expire, and the rhythm of the recount in Tick, which counts
// ticks.
constexpr auto kTick = std::chrono::milliseconds(250);
// A search Redis could not take ends this soon with "match not found".
constexpr double kUnsharedSearchSeconds = 3;
// A braced list of pairs that start with a string becomes a JSON object, so this is {"DETAILS":
// "INVALID"}.
const json kInvalid = {{"DETAILS", "INVALID"}};
const json kTooOften = {{"DETAILS", "TOO_OFTEN"}};
const json kNotFriends = {{"FRIEND", "UNKNOWN"}};

// The type is tested before get, which would throw on a value that is not a string; a missing key
// and a wrong type both give nullopt.
std::optional<std::string> Text(const json& d, const char* key) {
  auto it = d.find(key);
  if (it == d.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// An int, or a string of digits (the game sends the group both ways).
std::optional<int64_t> Number(const json& d, const char* key) {
  auto it = d.find(key);
  if (it == d.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<int64_t>();
  if (!it->is_string()) return std::nullopt;
  const std::string s = it->get<std::string>();
  int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole string must be used up: "12" gives 12, while "12a", "", " 12" and a value too large
  // for 64 bits all give nullopt.
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// Integers become text, so 1115 and "1115" name the same group in later comparisons. A string must
// have 1 to 64 characters, which bounds what a client can make the maps and Redis look up.
std::optional<std::string> GroupOf(const json& d, const char* key) {
  auto it = d.find(key);
  if (it == d.end()) return std::nullopt;
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  if (it->is_string() && !it->get<std::string>().empty() && it->get<std::string>().size() <= 64)
    return it->get<std::string>();
  return std::nullopt;
}

}  // namespace

Matchmaker::Matchmaker(Server& server, const Content& content, Relay& relay)
    : server_(server),
      content_(content),
      relay_(relay),
      timer_(server.io()),
      searchLimit_(120, 60),
      inviteLimit_(20, 600) {
  // Without a cluster shared_ stays null, and that null is what the other methods test to choose
  // the local maps.
  if (Cluster* cluster = server.cluster()) shared_ = std::make_unique<SharedQueue>(cluster->link(), cluster->instance());
}

void Matchmaker::Register() {
  // Wraps a member function as a handler. The lambda keeps a bare this, so the object must outlive
  // its registration; AddMatchHandlers sees to that with Keep.
  auto bind = [this](void (Matchmaker::*m)(const ConnPtr&, int64_t, const json&)) {
    return [this, m](const ConnPtr& c, int64_t id, const json& d) { (this->*m)(c, id, d); };
  };
  server_.AddEvent("Match_FindRoomGeneral", bind(&Matchmaker::FindRoomGeneral));
  server_.AddEvent("Match_FindRoom", bind(&Matchmaker::FindRoom));
  server_.AddEvent("MatchFriend_CreateRoom", bind(&Matchmaker::FriendCreate));
  server_.AddEvent("MatchFriend_JoinRoom", bind(&Matchmaker::FriendJoin));
  server_.AddEvent("MatchFriend_RejectRoom", bind(&Matchmaker::FriendReject));
  server_.AddEvent("MatchFriend_CancelRoom", bind(&Matchmaker::FriendCancel));
  server_.AddEvent("Player_GetPlayersOnline", bind(&Matchmaker::PlayersOnline));
  server_.AddHandler(wire::kMatchmakingCancel, true, bind(&Matchmaker::Cancel));
  relay_.onRematch = [this](const std::string& g, int64_t a, int64_t b) { IssueGroup(g, a, b); };
  // The callback already installed is kept and called first, since plain assignment would cut off
  // whoever set it earlier.
  auto previous = server_.onPresence;
  server_.onPresence = [this, previous](int64_t id, bool online) {
    if (previous) previous(id, online);
    if (!online) Remove(id);
    pendingDirty_ = true;
  };
  auto moved = server_.onMoved;
  server_.onMoved = [this, moved](int64_t id) {
    if (moved) moved(id);
    Remove(id);
    pendingDirty_ = true;
  };
  // The first call runs at once and arms the timer; from then on each Tick arms the next.
  Tick();
}

// A roomId of 0, as given for a rematch, means that no room is fixed; Enter then takes the room of
// the player who waited.
void Matchmaker::IssueGroup(const std::string& group, int64_t a, int64_t b, int roomId) {
  if (shared_) {
    if (!shared_->IssueGroup(group, {a, b, roomId})) Log("redis out of reach: group " + group + " not kept");
    return;
  }
  groups_[group] = {a, b, roomId};
}

// With Redis, nullopt can mean an unknown group or a lost link, so FindRoom also looks at the link
// before refusing.
std::optional<Matchmaker::Group> Matchmaker::FindGroup(const std::string& group) {
  if (shared_) return shared_->FindGroup(group);
  auto it = groups_.find(group);
  if (it == groups_.end()) return std::nullopt;
  return it->second;
}

void Matchmaker::DropGroup(const std::string& group) {
  if (shared_) return shared_->DropGroup(group);
  groups_.erase(group);
}

// Returns a copy, so callers can still read the invitation after dropping it.
std::optional<Matchmaker::Invitation> Matchmaker::InvitationTo(int64_t invited) {
  if (shared_) return shared_->InvitationTo(invited);
  auto it = invitations_.find(invited);
  if (it == invitations_.end()) return std::nullopt;
  return it->second;
}

void Matchmaker::DropInvitation(int64_t invited) {
  if (shared_) return shared_->DropInvitation(invited);
  invitations_.erase(invited);
}

void Matchmaker::FindRoomGeneral(const ConnPtr& c, int64_t id, const json& d) {
  const auto group = GroupOf(d, "match_group");
  const auto roomId = Number(d, "room_id");
  if (!group || *group != kPublicGroup || !roomId) return c->ReplyError(id, kInvalid);
  // The room asked for, when it is a public one; else the server's choice.
  const OnlineRoom* room = content_.Room(static_cast<int>(*roomId));
  if (!room || room->friendRoom) room = content_.RoomOfType(3);
  if (!room) return c->ReplyError(id, kInvalid);
  Enter(c, id, {c->accountId, kPublicGroup, room->id, true, server_.Now(), {}});
}

void Matchmaker::FindRoom(const ConnPtr& c, int64_t id, const json& d) {
  const auto group = GroupOf(d, "match_group");
  const auto roomId = Number(d, "room_id");
  const auto tdType = Number(d, "td_type");
  if (!group || !roomId || !tdType) return c->ReplyError(id, kInvalid);
  const OnlineRoom* room = content_.Room(static_cast<int>(*roomId));
  // The client names both the room and its type, and the two must agree with the content.
  if (!room || room->tdType() != *tdType) return c->ReplyError(id, kInvalid);
  if (*group == kPublicGroup) {
    if (room->friendRoom) return c->ReplyError(id, kInvalid);
  } else {
    auto g = FindGroup(*group);
    // Redis out of reach: the search goes on as one that Redis could not
    // take, which ends in "match not found" (pairing checks the group anyway).
    const bool unknown = !g && shared_ && !server_.cluster()->link().up();
    // A group that is not public admits only the players it was issued to.
    if (!unknown && (!g || !g->Has(c->accountId))) return c->ReplyError(id, kInvalid);
  }
  Enter(c, id, {c->accountId, *group, room->id, false, server_.Now(), {}});
}

void Matchmaker::Enter(const ConnPtr& c, int64_t id, Search s) {
  // Tested before Remove, so a refused request leaves the player's earlier search running. s.since
  // still holds the current time here.
  if (!searchLimit_.Allow(std::to_string(s.accountId), s.since)) return c->ReplyError(id, kTooOften);
  // Leaves at most one search per account, and keeps the local loop below from pairing a player
  // with their own older search.
  Remove(s.accountId);
  // Goes out before any pairing, so the client has its answer before a match can be announced.
  c->Reply(id, {{"scriptData", json::object()}});
  pendingDirty_ = true;
  if (shared_) {
    const auto outcome = EnterShared(c, s);
    if (outcome == SharedQueue::Outcome::Paired) return;
    // Redis is out of reach: the game hears "match not found" after a
    // short while and searches again, by then perhaps with Redis back.
    if (outcome == SharedQueue::Outcome::Unreachable)
      s.since -= std::max(0.0, server_.config().searchSeconds - kUnsharedSearchSeconds);
    // Kept locally even though the queue is shared, because Tick times it out from here. With a
    // search period of 20 s and Redis unreachable, since has moved back 17 s and the search ends
    // after 3 s; a period under 3 s is left as it is.
    searches_.push_back(std::move(s));
    return;
  }
  // The first other searcher that fits.
  for (size_t i = 0; i < searches_.size(); ++i) {
    const Search& o = searches_[i];
    // For public searches a quick player follows the regular one: quick in room 7 waiting and
    // regular in room 9 arriving gives 9. If both are quick, the newcomer's room is used.
    int roomId = 0;
    if (s.group != kPublicGroup || o.group != kPublicGroup) {
      if (o.group != s.group) continue;
      const Group& g = groups_[s.group];
      if (!g.Has(o.accountId)) continue;
      // The room fixed by the group wins; 0 falls back to the waiting player's room.
      roomId = g.roomId ? g.roomId : o.roomId;
    } else if (o.roomId == s.roomId || o.quick || s.quick) {
      // Quick match takes the room of a regular searcher.
      roomId = o.quick ? s.roomId : o.roomId;
    } else {
      continue;
    }
    const OnlineRoom* room = content_.Room(roomId);
    // Copied because o refers into searches_, and the erase on the next line would leave it
    // pointing at another element or past the end.
    const Search first = o;
    searches_.erase(searches_.begin() + static_cast<long>(i));
    if (room && relay_.CreateMatch(*room, first.accountId, s.accountId)) {
      // A private group is spent by its match, so it cannot be used to pair again.
      if (s.group != kPublicGroup) groups_.erase(s.group);
      invitations_.erase(first.accountId);
      invitations_.erase(s.accountId);
      return;
    }
    break;
  }
  searches_.push_back(std::move(s));
}

SharedQueue::Outcome Matchmaker::EnterShared(const ConnPtr& c, Search& s) {
  Cluster* cluster = server_.cluster();
  // The instance name plus a counter gives every search its own id, so a question about an old
  // search is not answered for a newer one by the same account.
  SharedQueue::Search shared{s.accountId, cluster->instance() + ":" + std::to_string(nextSearch_++), s.group,
                             s.roomId, s.quick, 0};
  // Taken from the system clock, whose epoch is common to all machines, so that the deadline means
  // the same on every instance.
  shared.deadlineSeconds =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() +
      server_.config().searchSeconds;
  SharedQueue::Paired paired;
  auto outcome = shared_->Enter(shared, true, paired);
  if (outcome == SharedQueue::Outcome::Paired) {
    // The pair is this instance's: the match runs here. The other
    // searcher's instance stays silent about it at its time-out.
    const OnlineRoom* room = content_.Room(paired.roomId);
    if (room && relay_.CreateMatch(*room, paired.other, s.accountId)) return outcome;
    Log("paired searcher " + std::to_string(paired.other) + " is gone; " + std::to_string(c->accountId) +
        " searches on");
    // Queues the same search again under the same id. The new outcome replaces Paired; otherwise
    // Enter would return with the player neither matched nor searching.
    outcome = shared_->Enter(shared, false, paired);
  }
  // Left empty when Redis was unreachable, which tells RemoveWhere and Tick not to ask the shared
  // queue about this search.
  if (outcome == SharedQueue::Outcome::Queued) s.sharedId = shared.id;
  return outcome;
}

template <class Which>
void Matchmaker::RemoveWhere(int64_t accountId, Which which) {
  for (auto it = searches_.begin(); it != searches_.end();) {
    if (it->accountId != accountId || !which(*it)) {
      ++it;
      continue;
    }
    // Called for its effect on the shared queue; the answer is not needed, since the search is
    // being given up either way.
    if (shared_ && !it->sharedId.empty()) shared_->WasPaired(accountId, it->sharedId);
    it = searches_.erase(it);
    pendingDirty_ = true;
  }
}

void Matchmaker::Remove(int64_t accountId) {
  RemoveWhere(accountId, [](const Search&) { return true; });
}

// Without a usable matchGroup all of the player's searches are dropped. The reply is the same
// whether or not one was found.
void Matchmaker::Cancel(const ConnPtr& c, int64_t id, const json& d) {
  const auto group = GroupOf(d, "matchGroup");
  RemoveWhere(c->accountId, [&](const Search& s) { return !group || s.group == *group; });
  c->Reply(id, {{"scriptData", json::object()}});
}

bool Matchmaker::IsFriend(int64_t a, int64_t b) {
  for (const auto& f : server_.storage().Friends(a))
    if (f.friendId == b) return true;
  return false;
}

void Matchmaker::FriendCreate(const ConnPtr& c, int64_t id, const json& d) {
  const auto shortCode = Text(d, "short_code");
  const auto friendId = Number(d, "friendId");
  const auto roomId = Number(d, "room_id");
  if (!shortCode || !friendId || !roomId) return c->ReplyError(id, kInvalid);
  const OnlineRoom* room = content_.Room(static_cast<int>(*roomId));
  if (!room || !room->friendRoom || room->shortCode != *shortCode) return c->ReplyError(id, kInvalid);
  if (!IsFriend(c->accountId, *friendId)) return c->ReplyError(id, kNotFriends);
  // Comes after the other checks, so that refused invitations do not use up the allowance of 20 in
  // 600 seconds.
  if (!inviteLimit_.Allow(std::to_string(c->accountId), server_.Now())) return c->ReplyError(id, kTooOften);
  auto self = server_.storage().FindAccount(c->accountId);
  const std::string group = std::to_string(c->accountId) + std::to_string(*friendId);
  IssueGroup(group, c->accountId, *friendId, room->id);
  if (shared_)
    shared_->Invite(*friendId, {c->accountId, group, room->id});
  else
    invitations_[*friendId] = {c->accountId, group, room->id};
  // Sent only after the group and invitation are stored, so a quick acceptance finds both.
  server_.PushScript(*friendId, "friendMatchRequest",
                     {{"senderId", std::to_string(c->accountId)},
                      {"displayName", self ? self->displayName : ""},
                      {"short_code", room->shortCode},
                      {"group", group}});
  Enter(c, id, {c->accountId, group, room->id, false, server_.Now(), {}});
}

void Matchmaker::FriendJoin(const ConnPtr& c, int64_t id, const json& d) {
  const auto friendId = Number(d, "friendId");
  const auto group = GroupOf(d, "groupId");
  const auto inv = InvitationTo(c->accountId);
  // The request must match the stored invitation in inviter and group. Friendship is checked again
  // because it may have ended since the invitation; that storage read comes last and is skipped
  // when a cheaper test fails.
  if (!friendId || !group || !inv || inv->inviter != *friendId || inv->group != *group ||
      !IsFriend(c->accountId, *friendId))
    return c->ReplyError(id, kInvalid);
  // The room comes from the invitation, not from the request, so the joining player cannot change
  // it.
  const int roomId = inv->roomId;
  server_.PushScript(*friendId, "friendMatchAccept", json::object());
  Enter(c, id, {c->accountId, *group, roomId, false, server_.Now(), {}});
}

void Matchmaker::FriendReject(const ConnPtr& c, int64_t id, const json& d) {
  const auto friendId = Number(d, "friendId");
  // Looked up by the caller's own account, so only the invited player can decline.
  const auto inv = InvitationTo(c->accountId);
  if (!friendId || !inv || inv->inviter != *friendId) return c->ReplyError(id, kInvalid);
  server_.PushScript(*friendId, "friendMatchDecline", json::object());
  DropInvitation(c->accountId);
  c->Reply(id, {{"scriptData", json::object()}});
}

void Matchmaker::FriendCancel(const ConnPtr& c, int64_t id, const json& d) {
  const auto friendId = Number(d, "friendId");
  if (!friendId) return c->ReplyError(id, kInvalid);
  const auto inv = InvitationTo(*friendId);
  // The lookup goes by the invited friend, so this test is what stops a player from cancelling
  // someone else's invitation.
  if (!inv || inv->inviter != c->accountId) return c->ReplyError(id, kInvalid);
  const std::string group = inv->group;
  DropInvitation(*friendId);
  DropGroup(group);
  // Ends the inviter's search for this group only; a search in another group would stay.
  RemoveWhere(c->accountId, [&](const Search& s) { return s.group == group; });
  server_.PushScript(*friendId, "friendMatchCancel", {{"senderId", std::to_string(c->accountId)}});
  c->Reply(id, {{"scriptData", json::object()}});
}

void Matchmaker::PlayersOnline(const ConnPtr& c, int64_t id, const json&) {
  std::array<int64_t, 4> n = relay_.PlayersByKind();
  int64_t total = server_.OnlineTotal();
  auto count = [&](int roomId, int64_t players) {
    // Room types start at 1 and the array at 0: a room of type 3 adds to n[2], the competitive
    // path count. Rooms missing from the content are skipped.
    if (const OnlineRoom* r = content_.Room(roomId)) n[static_cast<size_t>(r->tdType() - 1)] += players;
  };
  std::optional<std::vector<std::pair<int, int64_t>>> waiting;
  if (shared_) waiting = shared_->WaitingByRoom();
  if (waiting) {
    // Every instance's: the public queue, and the players in matches.
    if (auto sums = server_.cluster()->Sum()) n = sums->playing;
    for (const auto& [roomId, players] : *waiting) count(roomId, players);
    // The shared figures cover the public queue only, so private searches are added from this
    // instance's own list.
    for (const Search& s : searches_)
      if (s.group != kPublicGroup) count(s.roomId, 1);
  } else {
    for (const Search& s : searches_) count(s.roomId, 1);
  }
  c->Reply(id, {{"scriptData",
                 {{"casualPathCount", n[0]},
                  {"casualMazeCount", n[1]},
                  {"competitivePathCount", n[2]},
                  {"competitiveMazeCount", n[3]},
                  {"total", total}}}});
}

void Matchmaker::Tick() {
  const double now = server_.Now();
  const double period = server_.config().searchSeconds;
  std::vector<Search> expired;
  searches_.erase(std::remove_if(searches_.begin(), searches_.end(),
                                 [&](const Search& s) {
                                   if (now - s.since < period) return false;
                                   // Copied out before remove_if can overwrite the element. The
                                   // pushes wait until searches_ is whole again.
                                   expired.push_back(s);
                                   return true;
                                 }),
                  searches_.end());
  for (const Search& s : expired) {
    pendingDirty_ = true;
    // Paired by another instance meanwhile: its match found is on the way.
    if (shared_ && !s.sharedId.empty() && shared_->WasPaired(s.accountId, s.sharedId)) continue;
    const OnlineRoom* room = content_.Room(s.roomId);
    // A player without a session here is passed over; the search is already gone.
    if (auto conn = server_.SessionOf(s.accountId))
      conn->Push(wire::kPushMatchNotFound, {{"matchShortCode", room ? room->shortCode : ""}});
  }
  // Other instances' searchers change the count too.
  if (shared_ && ++ticks_ % 8 == 0) pendingDirty_ = true;
  if (pendingDirty_) PendingChanged();
  timer_.expires_after(kTick);
  // A cancelled wait arrives with an error, and the test comes before any use of this, which ends
  // the chain.
  timer_.async_wait([this](const std::error_code& ec) {
    if (!ec) Tick();
  });
}

void Matchmaker::PendingChanged() {
  pendingDirty_ = false;
  size_t waiting = 0;
  std::optional<std::vector<std::pair<int, int64_t>>> shared;
  if (shared_) shared = shared_->WaitingByRoom();
  if (shared) {
    for (const auto& [roomId, players] : *shared) waiting += static_cast<size_t>(players);
  } else {
    for (const Search& s : searches_) waiting += s.group == kPublicGroup;
  }
  // Nothing is sent while the count is unchanged, so a search that comes and goes between two
  // ticks causes no pushes.
  if (waiting == lastPending_) return;
  lastPending_ = waiting;
  // Idle players hear how many wait for an online match.
  std::unordered_set<int64_t> busy = relay_.PlayersInMatches();
  // Players already searching or in a match are left out of the notice.
  for (const Search& s : searches_) busy.insert(s.accountId);
  server_.ForEachSession([&](int64_t accountId, const ConnPtr& conn) {
    if (busy.count(accountId)) return;
    conn->Push(wire::kPushScript,
               {{"extCode", "Match_SendPendingMatches"}, {"data", {{"matches", static_cast<int64_t>(waiting)}}}});
  });
}

// The matchmaker holds a plain reference to the relay, and both give the server callbacks with
// bare pointers, so the server must keep the two objects alive together.
void AddMatchHandlers(Server& server, const Content& content) {
  auto relay = std::make_shared<Relay>(server, content);
  auto matchmaker = std::make_shared<Matchmaker>(server, content, *relay);
  relay->Register();
  matchmaker->Register();
  server.Keep(matchmaker);
  server.Keep(relay);
}

}  // namespace td::server
