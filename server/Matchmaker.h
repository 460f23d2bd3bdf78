#pragma once
// Matchmaking: players searching by short code and group. The public group
// ("1115") pairs any two searchers of a room, quick match pairs with any
// public searcher; a friend or rematch group, issued by this server to two
// players, pairs only those two. A search that finds nobody in the search
// period ends with "match not found" (the game searches again at once).
// Friend rooms: invitations between friends, accepted, declined or cancelled.
//
// With Redis the queues, groups and invitations are shared by every
// instance (SharedQueue); the instance that completes a pair runs the
// match, and this instance keeps only its own searchers' clocks.
#include <asio.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/Connection.h"
#include "server/Content.h"
#include "server/RateLimiter.h"
#include "server/SharedQueue.h"

namespace td::server {

class Server;
class Relay;

class Matchmaker {
 public:
  Matchmaker(Server& server, const Content& content, Relay& relay);
  void Register();

  // A group bound to exactly these two players (rematch).
  void IssueGroup(const std::string& group, int64_t a, int64_t b, int roomId = 0);

 private:
  struct Search {
    int64_t accountId = 0;
    std::string group;
    int roomId = 0;
    bool quick = false;
    double since = 0;
    std::string sharedId;  // the shared queue's id of this search; "" when not there
  };
  using Group = SharedQueue::Group;
  using Invitation = SharedQueue::Invitation;

  void FindRoomGeneral(const ConnPtr& c, int64_t id, const nlohmann::json& d);
  void FindRoom(const ConnPtr& c, int64_t id, const nlohmann::json& d);
  void Cancel(const ConnPtr& c, int64_t id, const nlohmann::json& d);
  void FriendCreate(const ConnPtr& c, int64_t id, const nlohmann::json& d);
  void FriendJoin(const ConnPtr& c, int64_t id, const nlohmann::json& d);
  void FriendReject(const ConnPtr& c, int64_t id, const nlohmann::json& d);
  void FriendCancel(const ConnPtr& c, int64_t id, const nlohmann::json& d);
  void PlayersOnline(const ConnPtr& c, int64_t id, const nlohmann::json& d);

  // Queues the search and pairs it when it can; the reply goes first.
  void Enter(const ConnPtr& c, int64_t id, Search s);
  void Remove(int64_t accountId);
  bool IsFriend(int64_t a, int64_t b);
  void Tick();
  void PendingChanged();
  // The shared queue's side of Enter: paired (the match runs here), queued,
  // or Redis out of reach.
  SharedQueue::Outcome EnterShared(const ConnPtr& c, Search& s);
  // Takes the searches of `accountId` that `which` picks off both queues.
  template <class Which>
  void RemoveWhere(int64_t accountId, Which which);
  std::optional<Group> FindGroup(const std::string& group);
  std::optional<Invitation> InvitationTo(int64_t invited);
  void DropInvitation(int64_t invited);
  void DropGroup(const std::string& group);

  Server& server_;
  const Content& content_;
  Relay& relay_;
  asio::steady_timer timer_;
  std::vector<Search> searches_;
  std::map<std::string, Group> groups_;
  std::map<int64_t, Invitation> invitations_;  // by the invited player
  EventLimiter searchLimit_, inviteLimit_;
  size_t lastPending_ = 0;
  bool pendingDirty_ = false;
  std::unique_ptr<SharedQueue> shared_;
  uint64_t nextSearch_ = 1;
  int ticks_ = 0;
};

// Matchmaking and the match relay on `server`, for the life of the server.
void AddMatchHandlers(Server& server, const Content& content);

}  // namespace td::server
