/*
 * Plays backend and clients in one process: the hub holds the matches and plain pointers to its
 * clients, and each client holds a queue of closures. Calls change state at once, but listeners
 * and reply callbacks run later, from the receiving client's Pump(), so realtimeReady() can be
 * true before onReady has run. A packet goes from SendRT through Relay, which encodes it and
 * decodes it for each recipient, into that recipient's inbox. The hub's eventHandler and
 * sessionScript are different: they run inside the sender's call. Hub and clients may be destroyed
 * in either order, as each unlinks itself from the other.
 */
#include "kit/LoopbackKit.h"

#include <algorithm>

#include "kit/ByteCodec.h"
#include "kit/WireProtocol.h"

namespace td::kit {

// --- hub ---

LoopbackHub::~LoopbackHub() {
  for (LoopbackKit* k : clients_) {
    // A null hub_ makes available() false and keeps the client's destructor from calling into the
    // destroyed hub. Closures already in the inbox stay there.
    k->hub_ = nullptr;
    k->rtReady_ = false;
  }
}

void LoopbackHub::Detach(LoopbackKit* k) {
  std::erase(clients_, k);
  // Slots are nulled, not erased, because a peer id is a position: erasing the first of three
  // clients would turn peer 3 into peer 2.
  for (auto& [id, m] : matches_)
    for (auto& c : m.clients)
      if (c == k) c = nullptr;
}

void LoopbackHub::SetAvailable(bool available) {
  available_ = available;
  // Each change is posted with its own value, so a client that pumps late after false and then
  // true hears both, although available() already reads true.
  for (LoopbackKit* k : clients_)
    k->Post([k, available] {
      for (auto& f : k->onAvailable_) f(available);
    });
}

std::string LoopbackHub::MakeMatch(const std::vector<LoopbackKit*>& clients, const nlohmann::json& matchData,
                                   const std::string& shortCode) {
  const std::string id = "match-" + std::to_string(nextMatch_++);
  Match& m = matches_[id];
  m.clients = clients;
  // The match is only announced here; a client counts as joined once it calls StartRealtimeSession
  // with this id.
  m.joined.assign(clients.size(), false);
  MatchFoundMessage msg;
  msg.matchId = id;
  msg.matchShortCode = shortCode;
  msg.accessToken = "token-" + id;
  msg.host = "loopback";
  msg.port = 1;  // no socket: any port the game accepts
  msg.matchData = matchData;
  // Ids start at 1 because 0 is the server. A client that has not signed in yet is listed under
  // its name.
  for (size_t i = 0; i < clients.size(); ++i)
    msg.participants.push_back({clients[i]->userId_.empty() ? clients[i]->name() : clients[i]->userId_,
                                clients[i]->name(), static_cast<int32_t>(i + 1)});
  // Each closure takes its own copy of msg, so the participant list has to be complete by now.
  for (LoopbackKit* k : clients)
    k->Post([k, msg] {
      for (auto& f : k->onMatchFound_) f(msg);
    });
  return id;
}

void LoopbackHub::PushMatchNotFound(LoopbackKit& client, const std::string& shortCode) {
  // The plain pointer holds because the closure sits in this client's own inbox and is destroyed
  // with it.
  LoopbackKit* k = &client;
  k->Post([k, shortCode] {
    for (auto& f : k->onMatchNotFound_) f(MatchNotFoundMessage{shortCode});
  });
}

void LoopbackHub::PushScriptMessage(LoopbackKit& client, const ScriptMessage& message) {
  LoopbackKit* k = &client;
  k->Post([k, message] {
    for (auto& f : k->onScript_) f(message);
  });
}

void LoopbackHub::TerminateSession(LoopbackKit& client, const std::string& reason) {
  LoopbackKit* k = &client;
  k->Post([k, reason] {
    for (auto& f : k->onTerminated_) f(SessionTerminatedMessage{reason});
  });
}

// Finds the client's position in the match and makes position + 1 its peer id. An unknown match,
// or one made without this client, is answered with onReady(false) and leaves the client's session
// state as StartRealtimeSession reset it.
void LoopbackHub::Join(LoopbackKit& k, const std::string& matchId) {
  auto it = matches_.find(matchId);
  LoopbackKit* self = &k;
  if (it == matches_.end()) {
    k.Post([self] {
      if (self->rt_.onReady) self->rt_.onReady(false);
    });
    return;
  }
  Match& m = it->second;
  const auto pos = std::find(m.clients.begin(), m.clients.end(), self);
  if (pos == m.clients.end()) {
    k.Post([self] {
      if (self->rt_.onReady) self->rt_.onReady(false);
    });
    return;
  }
  const auto index = static_cast<size_t>(pos - m.clients.begin());
  const auto peer = static_cast<int32_t>(index + 1);
  m.joined[index] = true;
  k.peerId_ = peer;
  k.rtReady_ = true;
  // Posted before the loop so that the client hears onReady ahead of any onPlayerConnect.
  k.Post([self] {
    if (self->rt_.onReady) self->rt_.onReady(true);
  });
  // Both sides are told: when peer 3 joins 1 and 2, those two each hear of 3, and 3 hears of 1 and
  // of 2.
  for (size_t i = 0; i < m.clients.size(); ++i) {
    LoopbackKit* other = m.clients[i];
    if (!other || i == index || !m.joined[i]) continue;
    const auto otherPeer = static_cast<int32_t>(i + 1);
    other->Post([other, peer] {
      if (other->rt_.onPlayerConnect) other->rt_.onPlayerConnect(peer);
    });
    k.Post([self, otherPeer] {
      if (self->rt_.onPlayerConnect) self->rt_.onPlayerConnect(otherPeer);
    });
  }
}

// Tells the remaining joined peers, but not the leaver, whose rtReady_ and peerId_ are the
// caller's to reset. The slot is kept, so joining the same match again gives the same peer id.
void LoopbackHub::Leave(LoopbackKit& k, const std::string& matchId) {
  auto it = matches_.find(matchId);
  if (it == matches_.end()) return;
  Match& m = it->second;
  for (size_t i = 0; i < m.clients.size(); ++i) {
    if (m.clients[i] != &k) continue;
    m.joined[i] = false;
    const auto peer = static_cast<int32_t>(i + 1);
    for (size_t j = 0; j < m.clients.size(); ++j) {
      LoopbackKit* other = m.clients[j];
      if (!other || j == i || !m.joined[j]) continue;
      other->Post([other, peer] {
        if (other->rt_.onPlayerDisconnect) other->rt_.onPlayerDisconnect(peer);
      });
    }
  }
}

SendResult LoopbackHub::Relay(const std::string& matchId, int32_t fromPeer, int32_t opCode, const RTData& data,
                              const std::vector<int32_t>& peers) {
  auto it = matches_.find(matchId);
  if (it == matches_.end()) return SendResult::NotReady;
  std::vector<uint8_t> wire;
  // Encoding comes before any delivery, so a packet that is too large reaches nobody.
  if (!EncodePacket(opCode, data, wire)) return SendResult::TooLarge;
  Match& m = it->second;
  SendResult result = SendResult::Ok;
  // One bad peer does not stop the rest: in a fully joined match of three, peers {2, 9, 3}
  // delivers to 2 and 3 and returns NoSuchPeer.
  for (int32_t peer : peers) {
    RTPacket packet;
    packet.sender = fromPeer;
    if (!DecodePacket(wire, packet.opCode, packet.data)) return SendResult::TooLarge;
    if (peer == kServerPeer) {
      serverInbox.push_back(packet);
      // Runs inside the sender's SendRT and may call back into the hub. Even MakeMatch is
      // possible, since inserting into a std::map leaves the reference m valid.
      if (sessionScript) sessionScript(*this, matchId, packet);
      continue;
    }
    // kNoPeer (-1) becomes a huge index here; the peer < 1 test turns it away before the vectors
    // are indexed.
    const auto index = static_cast<size_t>(peer - 1);
    if (peer < 1 || index >= m.clients.size() || !m.clients[index] || !m.joined[index]) {
      result = SendResult::NoSuchPeer;
      continue;
    }
    LoopbackKit* to = m.clients[index];
    to->Post([to, packet] {
      if (to->rt_.onPacket) to->rt_.onPacket(packet);
    });
  }
  return result;
}

SendResult LoopbackHub::SendFromServer(const std::string& matchId, int32_t toPeer, int32_t opCode,
                                       const RTData& data) {
  // Relay would hand a packet for peer 0 to sessionScript, so a script sending to itself would
  // call itself again.
  if (toPeer == kServerPeer) return SendResult::NoSuchPeer;
  return Relay(matchId, kServerPeer, opCode, data, {toPeer});
}

// --- client ---

LoopbackKit::LoopbackKit(LoopbackHub& hub, std::string name) : hub_(&hub), name_(std::move(name)) {
  hub_->Attach(this);
}

LoopbackKit::~LoopbackKit() {
  if (hub_) {
    // Leave finds the client by its pointer in the match, which Detach nulls, so it has to come
    // first.
    if (rtReady_) hub_->Leave(*this, matchId_);
    hub_->Detach(this);
  }
}

// There is no link to restore; the listeners are just told the availability as it was at this
// call.
void LoopbackKit::Reconnect() {
  const bool a = available();
  Post([this, a] {
    for (auto& f : onAvailable_) f(a);
  });
}

void LoopbackKit::SignIn(const std::string& userId, const std::string& displayName, ReplyCallback reply) {
  if (!available()) {
    EventReply r;
    r.hasErrors = true;
    r.errors = {{"DETAILS", "UNAVAILABLE"}};
    Post([reply, r] {
      if (reply) reply(r);
    });
    return;
  }
  // Set at once, so authenticated() is true before the reply is pumped. An unavailable backend
  // returns above and leaves the earlier sign-in state alone.
  authenticated_ = true;
  userId_ = userId;
  EventReply r;
  r.userId = userId;
  r.displayName = displayName;
  Post([this, reply, r] {
    // Listeners run before the reply callback, which can rely on their work being done.
    for (auto& f : onAuthenticated_) f(r.userId);
    if (reply) reply(r);
  });
}

void LoopbackKit::DeviceAuthentication(const std::string& displayName, ReplyCallback reply) {
  // The id comes from the kit's name alone, so a kit named "ann" is "device-ann" at each sign-in,
  // and kits sharing a name share the id.
  SignIn("device-" + name_, displayName.empty() ? name_ : displayName, std::move(reply));
}

void LoopbackKit::Authentication(const std::string& userName, const std::string& password, ReplyCallback reply) {
  SignIn("user-" + userName, userName, std::move(reply));
}

void LoopbackKit::ChangeUserDetails(const UserDetailsChange&, ReplyCallback reply) {
  Post([reply] {
    if (reply) reply(EventReply{});
  });
}

void LoopbackKit::AccountDetails(const nlohmann::json&, ReplyCallback reply) {
  EventReply r;
  r.userId = userId_;
  r.displayName = name_;
  Post([reply, r] {
    if (reply) reply(r);
  });
}

void LoopbackKit::SendEvent(const std::string& eventKey, const nlohmann::json& attributes, ReplyCallback reply) {
  if (!hub_) return;
  // Recorded before the handler runs, so the handler already finds this event last in the list.
  hub_->events.push_back({name_, eventKey, attributes});
  EventReply r = hub_->eventHandler ? hub_->eventHandler(*this, eventKey, attributes) : EventReply{};
  Post([reply, r] {
    if (reply) reply(r);
  });
}

// Answered like a custom event named after the request, so that a test's
// event handler can give the rows.
void LoopbackKit::LeaderboardData(const std::string& shortCode, int32_t entryCount, ReplyCallback reply) {
  SendEvent(wire::kLeaderboardData, {{"shortCode", shortCode}, {"entryCount", entryCount}}, std::move(reply));
}

void LoopbackKit::MatchmakingCancel(const std::string& matchShortCode, const std::string& matchGroup,
                                    ReplyCallback reply) {
  SendEvent(wire::kMatchmakingCancel, {{"matchShortCode", matchShortCode}, {"matchGroup", matchGroup}},
            std::move(reply));
}

void LoopbackKit::StartRealtimeSession(const RTSessionInfo& info, RTListener listener) {
  if (!hub_) return;
  // Has to run while matchId_ still names the old match. Restarting in the same match shows the
  // other peers a disconnect and then a connect.
  if (rtReady_) hub_->Leave(*this, matchId_);
  rt_ = std::move(listener);
  matchId_ = info.matchId;
  rtReady_ = false;
  peerId_ = kNoPeer;
  hub_->Join(*this, matchId_);
}

SendResult LoopbackKit::SendRT(int32_t opCode, const RTData& data, const std::vector<int32_t>& peers) {
  if (!rtReady_ || !hub_) return SendResult::NotReady;
  return hub_->Relay(matchId_, peerId_, opCode, data, peers);
}

void LoopbackKit::DisconnectRealtime() {
  // rt_ and the inbox are left as they are, so packets that were already waiting still reach the
  // listener at the next Pump().
  if (rtReady_ && hub_) hub_->Leave(*this, matchId_);
  rtReady_ = false;
  peerId_ = kNoPeer;
}

void LoopbackKit::Pump() {
  // Only what waited before this call; callbacks may post more.
  size_t n = inbox_.size();
  // A callback may itself call Pump(). With three closures waiting, if the first does so, the
  // inner call runs the other two and the empty() test ends this loop while n is still above 0.
  while (n-- > 0 && !inbox_.empty()) {
    auto f = std::move(inbox_.front());
    // Removed before it is called, so a nested Pump() cannot run it a second time.
    inbox_.pop_front();
    f();
  }
}

}  // namespace td::kit
