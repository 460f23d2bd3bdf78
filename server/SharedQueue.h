#pragma once
// The matchmaking state shared by several instances, in Redis: the searches,
// the groups issued to two players (rematch and friend rooms) and the friend
// room invitations. Pairing is one Lua script, so that two instances never
// pair the same searcher twice and never lose one.
//
// Keys:
//   td:search:<account>  hash: id (the search's own), group, room, quick,
//                        instance, deadline (ms since the epoch)
//   td:queue:<group>     sorted set of searching accounts in arrival order
//   td:seq               the arrival counter
//   td:paired:<search>   the search was paired (its instance then stays
//                        silent at its time-out); expires
//   td:group:<group>     hash: a, b, room; expires
//   td:invite:<account>  hash: inviter, group, room (the invited account's)
// A search whose deadline passed, whose instance is gone or no longer holds
// its player is dropped by the next pairing that meets it.
#include <optional>
#include <string>

#include "server/Redis.h"

namespace td::server {

// The match group of the public searches: any two searchers of a room.
inline constexpr const char* kPublicGroup = "1115";

class SharedQueue {
 public:
  SharedQueue(RedisLink& link, std::string instance) : link_(link), instance_(std::move(instance)) {}

  struct Search {
    int64_t accountId = 0;
    std::string id;  // unique to this search
    std::string group;
    int roomId = 0;
    bool quick = false;
    double deadlineSeconds = 0;  // wall clock
  };
  struct Paired {
    int64_t other = 0;
    int roomId = 0;
  };
  enum class Outcome { Paired, Queued, Unreachable };

  // Replaces the account's earlier search; pairs it with the first fitting
  // searcher (`pair` false: only queues it).
  Outcome Enter(const Search& s, bool pair, Paired& paired);
  // Takes the search off the queue; true when it was no longer there
  // because it was paired (false: taken off now, lost with a Redis restart,
  // or Redis out of reach).
  bool WasPaired(int64_t accountId, const std::string& searchId);

  // The two players a rematch or friend-room group was issued to.
  struct Group {
    int64_t a = 0, b = 0;
    int roomId = 0;  // a friend room's; 0: the searchers'
    bool Has(int64_t id) const { return id == a || id == b; }
  };
  bool IssueGroup(const std::string& group, const Group& g);
  std::optional<Group> FindGroup(const std::string& group);
  void DropGroup(const std::string& group);

  struct Invitation {
    int64_t inviter = 0;
    std::string group;
    int roomId = 0;
  };
  bool Invite(int64_t invited, const Invitation& inv);
  std::optional<Invitation> InvitationTo(int64_t invited);
  void DropInvitation(int64_t invited);

  // Public searchers waiting, by room id (stale ones included until met).
  std::optional<std::vector<std::pair<int, int64_t>>> WaitingByRoom();

 private:
  RedisLink& link_;
  std::string instance_;
};

}  // namespace td::server
