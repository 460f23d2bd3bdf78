/*
 * Turns each matchmaking operation into one script or a few commands sent through link_, keeping
 * no queue state in the process. Enter hands the whole decision to a script, which clears the
 * account's earlier search and then either pairs or queues it. Pairing leaves a marker under the
 * waiting search's id, and WasPaired reads it when that search ends. Groups and invitations are
 * written separately; the pairing script consults the group and deletes both once two players
 * meet.
 */
#include "server/SharedQueue.h"

#include <chrono>

namespace td::server {

namespace {

// Shared by groups and invitations; writing one again restarts its hour.
constexpr int kGroupSeconds = 3600;
// After these ten minutes WasPaired answers false even for a paired search.
constexpr int kPairedSeconds = 600;

// ARGV: account, search id, group, room, quick (1/0), instance, now ms,
// deadline ms, public group, pair (1/0), paired marker seconds.
// Returns {other, room} when paired, else {}.
const char* const kEnter = R"(
local acct, sid, group, room, quick, inst = ARGV[1], ARGV[2], ARGV[3], ARGV[4], ARGV[5], ARGV[6]
local now, deadline, pub = tonumber(ARGV[7]), ARGV[8], ARGV[9]
local skey = 'td:search:' .. acct
local old = redis.call('HGET', skey, 'group')
if old then
  redis.call('ZREM', 'td:queue:' .. old, acct)
  redis.call('DEL', skey)
end
local qkey = 'td:queue:' .. group
if ARGV[10] == '1' then
  local g = nil
  if group ~= pub then
    g = redis.call('HMGET', 'td:group:' .. group, 'a', 'b', 'room')
  end
  for _, o in ipairs(redis.call('ZRANGE', qkey, 0, -1)) do
    local okey = 'td:search:' .. o
    local s = redis.call('HMGET', okey, 'id', 'room', 'quick', 'instance', 'deadline')
    if not s[1] or tonumber(s[5]) < now or redis.call('EXISTS', 'td:instance:' .. s[4]) == 0 or
        redis.call('GET', 'td:online:' .. o) ~= s[4] then
      redis.call('ZREM', qkey, o)
      redis.call('DEL', okey)
    elseif o ~= acct then
      local r = nil
      if group ~= pub then
        if g[1] and (o == g[1] or o == g[2]) and (acct == g[1] or acct == g[2]) then
          r = (g[3] ~= '0') and g[3] or s[2]
        end
      elseif s[2] == room or s[3] == '1' or quick == '1' then
        r = (s[3] == '1') and room or s[2]
      end
      if r then
        redis.call('ZREM', qkey, o)
        redis.call('DEL', okey)
        redis.call('SET', 'td:paired:' .. s[1], acct, 'EX', ARGV[11])
        if group ~= pub then redis.call('DEL', 'td:group:' .. group) end
        redis.call('DEL', 'td:invite:' .. o, 'td:invite:' .. acct)
        return {o, r}
      end
    end
  end
end
redis.call('HSET', skey, 'id', sid, 'group', group, 'room', room, 'quick', quick, 'instance', inst,
           'deadline', deadline)
redis.call('PEXPIREAT', skey, tonumber(deadline) + 60000)
redis.call('ZADD', qkey, redis.call('INCR', 'td:seq'), acct)
return {}
)";

// ARGV: account, search id. 1 when the search was paired already.
const char* const kLeave = R"(
local skey = 'td:search:' .. ARGV[1]
local s = redis.call('HMGET', skey, 'id', 'group')
if s[1] == ARGV[2] then
  redis.call('ZREM', 'td:queue:' .. s[2], ARGV[1])
  redis.call('DEL', skey)
  return 0
end
return redis.call('EXISTS', 'td:paired:' .. ARGV[2])
)";

// A queued account whose search hash has expired yields no room and is skipped, so the reply has
// no gaps. Rooms repeat, one entry per searcher.
const char* const kWaiting = R"(
local out = {}
for _, o in ipairs(redis.call('ZRANGE', 'td:queue:' .. ARGV[1], 0, -1)) do
  local r = redis.call('HGET', 'td:search:' .. o, 'room')
  if r then out[#out + 1] = r end
end
return out
)";

// Wall clock rather than a steady one, because deadlines are compared across instances.
int64_t WallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int ToInt(const RedisReply& r) { return static_cast<int>(r.Int()); }

}  // namespace

// The script walks the queue oldest first. In the public group two searchers fit when their rooms
// match or either is quick, and a quick waiter moves to the newcomer's room: a waiter in room 3
// and a quick newcomer from room 5 play in 3, but if the waiter is quick they play in 5. In an
// issued group both must be its a and b; once that group has expired, nobody fits and the search
// is queued.
SharedQueue::Outcome SharedQueue::Enter(const Search& s, bool pair, Paired& paired) {
  // The order must match ARGV in kEnter. A deadline of 12.5 seconds is sent as 12500, and the
  // search hash expires a minute after it.
  const auto r = link_.Script(kEnter, {std::to_string(s.accountId), s.id, s.group, std::to_string(s.roomId),
                                       s.quick ? "1" : "0", instance_, std::to_string(WallMs()),
                                       std::to_string(static_cast<int64_t>(s.deadlineSeconds * 1000)), kPublicGroup,
                                       pair ? "1" : "0", std::to_string(kPairedSeconds)});
  if (!r) return Outcome::Unreachable;
  // A queued search returns an empty table, so `paired` is written only for a two-item reply.
  if (r->items.size() != 2) return Outcome::Queued;
  paired.other = r->items[0].Int();
  paired.roomId = ToInt(r->items[1]);
  return Outcome::Paired;
}

// The id is compared before anything is removed, so asking about a replaced search leaves the
// account's newer one queued.
bool SharedQueue::WasPaired(int64_t accountId, const std::string& searchId) {
  const auto r = link_.Script(kLeave, {std::to_string(accountId), searchId});
  return r && r->Int() == 1;
}

// Room 0 is stored as the text "0", which makes the pairing script take the waiting searcher's
// room.
bool SharedQueue::IssueGroup(const std::string& group, const Group& g) {
  const std::string key = "td:group:" + group;
  return link_.Command({"HSET", key, "a", std::to_string(g.a), "b", std::to_string(g.b), "room",
                        std::to_string(g.roomId)}) &&
         link_.Command({"EXPIRE", key, std::to_string(kGroupSeconds)});
}

std::optional<SharedQueue::Group> SharedQueue::FindGroup(const std::string& group) {
  const auto r = link_.Command({"HMGET", "td:group:" + group, "a", "b", "room"});
  // HMGET answers a missing key with nil fields, not an error, so the first field tells whether
  // the group exists.
  if (!r || r->items.size() != 3 || r->items[0].nil()) return std::nullopt;
  return Group{r->items[0].Int(), r->items[1].Int(), ToInt(r->items[2])};
}

void SharedQueue::DropGroup(const std::string& group) { link_.Command({"DEL", "td:group:" + group}); }

// Keyed by the invited account, so a newer invitation overwrites the earlier one.
bool SharedQueue::Invite(int64_t invited, const Invitation& inv) {
  const std::string key = "td:invite:" + std::to_string(invited);
  return link_.Command({"HSET", key, "inviter", std::to_string(inv.inviter), "group", inv.group, "room",
                        std::to_string(inv.roomId)}) &&
         link_.Command({"EXPIRE", key, std::to_string(kGroupSeconds)});
}

std::optional<SharedQueue::Invitation> SharedQueue::InvitationTo(int64_t invited) {
  const auto r = link_.Command({"HMGET", "td:invite:" + std::to_string(invited), "inviter", "group", "room"});
  if (!r || r->items.size() != 3 || r->items[0].nil()) return std::nullopt;
  return Invitation{r->items[0].Int(), r->items[1].text, ToInt(r->items[2])};
}

// Pairing also deletes both players' invitations, whichever group they met in.
void SharedQueue::DropInvitation(int64_t invited) { link_.Command({"DEL", "td:invite:" + std::to_string(invited)}); }

// Rooms 3, 5, 3 become (3, 2), (5, 1). An empty list means nobody waits; nullopt means no reply.
std::optional<std::vector<std::pair<int, int64_t>>> SharedQueue::WaitingByRoom() {
  const auto r = link_.Script(kWaiting, {kPublicGroup});
  if (!r) return std::nullopt;
  std::vector<std::pair<int, int64_t>> out;
  for (const auto& item : r->items) {
    const int room = ToInt(item);
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& p) { return p.first == room; });
    if (it == out.end())
      out.emplace_back(room, 1);
    else
      ++it->second;
  }
  return out;
}

}  // namespace td::server
