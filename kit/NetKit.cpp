/*
 * Carries a game client's requests, replies and match packets over TLS, with the network work on
 * background threads and the game's callbacks on the caller's thread. Request numbers a message,
 * parks its callback in pending_ and hands the frame to a Link, whose thread writes it. What that
 * thread reads comes back as events, which Pump takes in order and passes to OnMessage, where the
 * id finds the callback again. Failures known at once go through local_ and are answered by the
 * next Pump, so a caller never gets its reply inside its own call. A match session uses a second
 * Link, drained by PumpRealtime after the first.
 */
#include "kit/NetKit.h"

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <charconv>

#include "kit/JsonRead.h"
#include "kit/RelayFrame.h"
#include "kit/TlsGroups.h"
#include "kit/WireFrame.h"
#include "kit/WireProtocol.h"

namespace td::kit {

namespace {
// Held in Link's atomic int, which the connection thread writes and the main thread reads.
enum LinkState { kOffline = 0, kConnecting = 1, kConnected = 2 };

// Gives a local failure the same shape as an error from the server: the pair becomes a JSON object
// with one member, such as {"CONNECTION":"LOST"}.
EventReply ErrorReply(const char* key, const char* value) {
  EventReply r;
  r.hasErrors = true;
  r.errors = {{key, value}};
  return r;
}
}  // namespace

MatchFoundMessage ReadMatchFound(const nlohmann::json& data) {
  MatchFoundMessage m;
  m.matchId = StringOf(data, "matchId");
  m.matchShortCode = StringOf(data, "matchShortCode");
  m.accessToken = StringOf(data, "accessToken");
  m.host = StringOf(data, "host");
  if (auto port = data.find("port"); port != data.end() && port->is_number_integer()) {
    // Taken as 64 bits before the range test, so 65537 is refused instead of wrapping round to
    // port 1.
    const int64_t p = port->get<int64_t>();
    if (p > 0 && p <= 65535) m.port = static_cast<int32_t>(p);
  }
  if (auto list = data.find("participants"); list != data.end() && list->is_array()) {
    for (const auto& p : *list) {
      MatchParticipant part;
      part.id = StringOf(p, "id");
      part.displayName = StringOf(p, "displayName");
      // The contains test must come before the subscript, because a const json object may not be
      // indexed with a key it lacks.
      if (p.is_object() && p.contains("peerId") && p["peerId"].is_number_integer()) {
        const int64_t v = p["peerId"].get<int64_t>();
        if (v >= 0 && v <= 1000) part.peerId = static_cast<int32_t>(v);
      }
      // A participant with an unusable peer id is still listed, so the list keeps the length the
      // server sent.
      m.participants.push_back(std::move(part));
    }
  }
  if (auto md = data.find("matchData"); md != data.end() && md->is_object()) m.matchData = *md;
  return m;
}

// Splits at the last colon, so an IPv6 address keeps its own colons: "[::1]:7000" gives host "::1"
// and port 7000. An empty host or an empty port is malformed. The outputs are written on success
// only.
bool ParseServerAddress(const std::string& text, std::string& host, uint16_t& port) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
  unsigned p = 0;
  const char* end = text.data() + text.size();
  // The number must run to the end of the text: "80x" stops early at the x and fails, a sign is
  // not accepted for an unsigned value, and too many digits set ec.
  auto [ptr, ec] = std::from_chars(text.data() + colon + 1, end, p);
  if (ec != std::errc() || ptr != end || p == 0 || p > 65535) return false;
  host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  port = static_cast<uint16_t>(p);
  return true;
}

// The connection thread: connects, reads frames into the inbox, writes the
// queued frames. Its callbacks of an older stream are told apart by the
// stream's generation and ignored. The signed-in connection carries message
// frames only and is made again after a loss; a match's real-time connection
// also carries packet frames and, once lost, stays closed.
class NetKit::Link : public std::enable_shared_from_this<Link> {
 public:
  // The kind tells which part is filled: msg for Message, packet for Packet, neither for Connected
  // and Lost.
  struct Event {
    enum Kind { Connected, Lost, Message, Packet } kind;
    nlohmann::json msg;
    std::string packet;
  };

  Link(const NetKitConfig& c, bool realtime)
      : config_(c), realtime_(realtime), tls_(asio::ssl::context::tls_client), retry_(io_) {
    // With these versions switched off, the handshake settles on TLS 1.2 or later.
    tls_.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                     asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
    UseFastKeyExchange(tls_.native_handle());
    std::error_code ec;
    // A load error is not reported here. Without a trusted certificate the handshake fails its
    // check, which then shows up as a lost connection.
    if (config_.caFile.empty()) {
      tls_.set_default_verify_paths(ec);
    } else {
      tls_.load_verify_file(config_.caFile, ec);
    }
    tls_.set_verify_mode(asio::ssl::verify_peer);
    tls_.set_verify_callback(asio::ssl::host_name_verification(config_.host));
  }

  // The thread holds a reference to the Link, so the object outlives the last handler even if its
  // owner lets go first.
  void Start() {
    thread_ = std::thread([self = shared_from_this()] { self->io_.run(); });
  }

  // Runs the teardown on the connection thread, which owns the stream and the timer, then waits
  // for that thread to end. Setting stopped_ first keeps a late retry or Connect from opening a
  // new stream, and dropping the guard lets run() return once the pending handlers are done. It
  // must not be called from the connection thread, which cannot join itself.
  void Stop() {
    asio::post(io_, [self = shared_from_this()] {
      self->stopped_ = true;
      self->retry_.cancel();
      self->CloseStream();
      self->guard_.reset();
    });
    if (thread_.joinable()) thread_.join();
  }

  void Connect() {
    asio::post(io_, [self = shared_from_this()] { self->DoConnect(); });
  }

  void Send(std::string frame) {
    asio::post(io_, [self = shared_from_this(), frame = std::move(frame)]() mutable {
      // The state is tested again here because the connection may have closed after the caller
      // looked. A request dropped this way is still answered, since the Lost event makes OnLost
      // reply to whatever is pending.
      if (self->state != kConnected) return;
      self->writes_.push_back(std::move(frame));
      self->Write();
    });
  }

  // Closes the connection (sign-out); it is made again after the retry wait.
  void Reset() {
    asio::post(io_, [self = shared_from_this()] { self->Lose(); });
  }

  // Swaps the whole queue out under the lock, so the game's callbacks run without holding it and
  // cannot stall the connection thread.
  std::deque<Event> Take() {
    std::lock_guard lock(mutex_);
    std::deque<Event> out;
    out.swap(events_);
    return out;
  }

  std::atomic<int> state{kOffline};

 private:
  using Stream = asio::ssl::stream<asio::ip::tcp::socket>;

  void Post(Event e) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(e));
  }

  void DoConnect() {
    // Reconnect and the retry timer can both ask for a connection; whichever comes second finds
    // the state changed and does nothing.
    if (stopped_ || state != kOffline) return;
    retry_.cancel();
    state = kConnecting;
    // Each callback below keeps this number and compares it on arrival. CloseStream and the next
    // DoConnect both raise the counter, which turns callbacks still under way into no-ops.
    const uint64_t gen = ++generation_;
    // A TLS stream cannot be used again after it has closed, so each attempt gets a new one. The
    // decoder is replaced too, or half a frame from the old connection would be joined to the
    // first bytes of the new one.
    stream_ = std::make_unique<Stream>(io_, tls_);
    decoder_ = FrameDecoder();
    writes_.clear();
    writing_ = false;
    std::error_code ec;
    // Used as a test: an error means the host is not a literal address. The TLS server name
    // extension takes host names only, and it has to be set before the handshake.
    asio::ip::make_address(config_.host, ec);
    if (ec) SSL_set_tlsext_host_name(stream_->native_handle(), config_.host.c_str());  // a name, not an address
    resolver_.async_resolve(config_.host, std::to_string(config_.port),
                            [self = shared_from_this(), gen](const std::error_code& ec,
                                                             const asio::ip::tcp::resolver::results_type& results) {
                              if (gen != self->generation_) return;
                              if (ec) return self->Lose();
                              asio::async_connect(self->stream_->lowest_layer(), results,
                                                  [self, gen](const std::error_code& ec, const asio::ip::tcp::endpoint&) {
                                                    if (gen != self->generation_) return;
                                                    if (ec) return self->Lose();
                                                    // Turning off send coalescing lets small frames
                                                    // leave at once. The connection works without it, so
                                                    // a failure is ignored.
                                                    std::error_code ignored;
                                                    self->stream_->lowest_layer().set_option(
                                                        asio::ip::tcp::no_delay(true), ignored);
                                                    self->Handshake(gen);
                                                  });
                            });
  }

  void Handshake(uint64_t gen) {
    stream_->async_handshake(asio::ssl::stream_base::client, [self = shared_from_this(), gen](const std::error_code& ec) {
      if (gen != self->generation_) return;
      if (ec) return self->Lose();
      // Set before the event is posted, so a callback that answers Connected with a request finds
      // the link ready to send.
      self->state = kConnected;
      self->Post({Event::Connected, {}, {}});
      self->Read(gen);
    });
  }

  // Keeps one read outstanding at a time, as all reads share buf_. A read may end inside a frame
  // or bring several, so the loop empties the decoder before asking for more bytes.
  void Read(uint64_t gen) {
    stream_->async_read_some(asio::buffer(buf_), [self = shared_from_this(), gen](const std::error_code& ec, size_t n) {
      if (gen != self->generation_) return;
      if (ec) return self->Lose();
      self->decoder_.Feed(self->buf_.data(), n);
      Frame frame;
      for (;;) {
        const auto st = self->decoder_.Next(frame);
        if (st == FrameDecoder::Status::NeedMore) break;
        if (st == FrameDecoder::Status::Error) return self->Lose();
        if (frame.kind == FrameKind::Packet) {
          if (!self->realtime_) return self->Lose();
          self->Post({Event::Packet, {}, std::move(frame.payload)});
          continue;
        }
        // Parsing is told not to throw, because an exception here would leave io_.run() and end
        // the program; bad text gives a discarded value instead. Non-objects are refused as well,
        // since the handlers look members up by key.
        auto msg = nlohmann::json::parse(frame.payload, nullptr, false);
        if (msg.is_discarded() || !msg.is_object()) return self->Lose();
        self->Post({Event::Message, std::move(msg), {}});
      }
      self->Read(gen);
    });
  }

  // Sends one frame at a time, each completion starting the next, because overlapping writes on
  // one TLS stream are not allowed. The frame stays at the front of the queue until its write is
  // done, since the buffer only points at it; adding to the back of a deque does not move it.
  void Write() {
    if (writing_ || writes_.empty() || state != kConnected) return;
    writing_ = true;
    const uint64_t gen = generation_;
    asio::async_write(*stream_, asio::buffer(writes_.front()), [self = shared_from_this(), gen](const std::error_code& ec, size_t) {
      // Tested before writing_ is touched: a late completion from an old stream would otherwise
      // clear the flag of a write running on the new one.
      if (gen != self->generation_) return;
      self->writing_ = false;
      if (ec) return self->Lose();
      self->writes_.pop_front();
      self->Write();
    });
  }

  void CloseStream() {
    // Raised before the socket closes, so the callbacks that the close aborts are seen as stale
    // and do not call Lose again.
    ++generation_;
    if (stream_) {
      // Errors are ignored, as the socket may never have been connected.
      std::error_code ec;
      stream_->lowest_layer().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
      stream_->lowest_layer().close(ec);
    }
    writes_.clear();
    writing_ = false;
  }

  // The common end of a failed attempt, a broken connection, a protocol error and a Reset. Lost is
  // posted only when the link was not already offline, so an attempt or connection reports its end
  // once.
  void Lose() {
    const bool was = state != kOffline;
    CloseStream();
    state = kOffline;
    if (was) Post({Event::Lost, {}, {}});
    if (stopped_ || realtime_) return;
    // The wait is in whole milliseconds, so 2 seconds gives 2000 and 0.5 gives 500. Setting a new
    // expiry cancels a wait already running; that one ends with an error and does not connect.
    retry_.expires_after(std::chrono::milliseconds(static_cast<int64_t>(config_.retrySeconds * 1000)));
    retry_.async_wait([self = shared_from_this()](const std::error_code& ec) {
      if (!ec) self->DoConnect();
    });
  }

  NetKitConfig config_;
  bool realtime_;
  // Declared before the guard, resolver, timer and stream that are built on it, so it is made
  // before them and destroyed after them.
  asio::io_context io_;
  // Keeps run() from returning while nothing is pending, such as before the first Connect.
  asio::executor_work_guard<asio::io_context::executor_type> guard_ = asio::make_work_guard(io_);
  asio::ssl::context tls_;
  asio::ip::tcp::resolver resolver_{io_};
  asio::steady_timer retry_;
  std::unique_ptr<Stream> stream_;
  FrameDecoder decoder_;
  std::array<char, 16 * 1024> buf_{};
  std::deque<std::string> writes_;
  bool writing_ = false;
  bool stopped_ = false;
  uint64_t generation_ = 0;
  std::thread thread_;
  // Guards events_ alone. Apart from the atomic state, the other changing members belong to the
  // connection thread once it has started.
  std::mutex mutex_;
  std::deque<Event> events_;
};

// Connecting starts at once, yet handlers added after construction miss nothing, because events
// wait for the first Pump.
NetKit::NetKit(NetKitConfig config) : config_(std::move(config)), link_(std::make_shared<Link>(config_, false)) {
  link_->Start();
  link_->Connect();
}

// Both threads are joined before the members go. Replies still waiting are dropped without a call.
NetKit::~NetKit() {
  if (rtLink_) rtLink_->Stop();
  link_->Stop();
}

// Skips what is left of the retry wait. The state may change before the posted call runs, so
// DoConnect tests it again.
void NetKit::Reconnect() {
  if (link_->state == kOffline) link_->Connect();
}

void NetKit::SignOut() {
  const bool was = authenticated();
  // Cleared now and not when the Lost event arrives, so OnLost finds nobody signed in and does not
  // announce the sign-out a second time.
  playerId_.clear();
  link_->Reset();
  if (was)
    for (auto& f : onAuthenticated_) f(std::string());
}

std::string NetKit::state() const {
  switch (link_->state.load()) {
    case kConnecting: return "connecting";
    case kConnected: return authenticated() ? "signed-in" : "connected";
    default: return "offline";
  }
}

void NetKit::Request(const char* op, nlohmann::json data, ReplyCallback reply, bool signIn) {
  lastRequest_ = op;
  // The two can differ for a while: the link's state changes on its own thread, but available_
  // changes only when Pump handles the event. A request has to find both in order.
  if (!available_ || link_->state != kConnected) {
    local_.push_back([reply = std::move(reply), this] {
      lastReply_ = R"({"CONNECTION":"UNAVAILABLE"})";
      if (reply) reply(ErrorReply("CONNECTION", "UNAVAILABLE"));
    });
    return;
  }
  const int64_t id = nextId_++;
  pending_[id] = {op, std::move(reply), signIn};
  std::string frame;
  const nlohmann::json msg = {{"id", id}, {"op", op}, {"data", std::move(data)}};
  // Text that is not valid UTF-8 gets replacement characters, where a strict dump would throw.
  if (!AppendFrame(FrameKind::Message, msg.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), frame)) {
    // Taken out of pending_ before the answer is queued, or a connection lost in between would
    // answer the same request twice.
    auto p = std::move(pending_[id]);
    pending_.erase(id);
    local_.push_back([p = std::move(p), this] {
      lastReply_ = R"({"REQUEST":"TOO_LARGE"})";
      if (p.reply) p.reply(ErrorReply("REQUEST", "TOO_LARGE"));
    });
    return;
  }
  link_->Send(std::move(frame));
}

void NetKit::DeviceAuthentication(const std::string& displayName, ReplyCallback reply) {
  Request(wire::kDeviceAuthentication,
          {{"displayName", displayName}, {"deviceId", config_.device.id}, {"deviceSecret", config_.device.secret}},
          std::move(reply), true);
}

void NetKit::Authentication(const std::string& userName, const std::string& password, ReplyCallback reply) {
  Request(wire::kAuthentication, {{"userName", userName}, {"password", password}}, std::move(reply), true);
}

void NetKit::AccountDetails(const nlohmann::json& scriptData, ReplyCallback reply) {
  Request(wire::kAccountDetails, {{"scriptData", scriptData}}, std::move(reply));
}

void NetKit::ChangeUserDetails(const UserDetailsChange& change, ReplyCallback reply) {
  // Fields without a value are left out of the message instead of being sent as null.
  nlohmann::json d = nlohmann::json::object();
  if (change.newPassword) d["newPassword"] = *change.newPassword;
  if (change.oldPassword) d["oldPassword"] = *change.oldPassword;
  if (change.userName) d["userName"] = *change.userName;
  if (change.displayName) d["displayName"] = *change.displayName;
  Request(wire::kChangeUserDetails, std::move(d), std::move(reply));
}

void NetKit::SendEvent(const std::string& eventKey, const nlohmann::json& attributes, ReplyCallback reply) {
  Request(wire::kLogEvent, {{"eventKey", eventKey}, {"attributes", attributes}}, std::move(reply));
}

void NetKit::LeaderboardData(const std::string& shortCode, int32_t entryCount, ReplyCallback reply) {
  Request(wire::kLeaderboardData, {{"shortCode", shortCode}, {"entryCount", entryCount}}, std::move(reply));
}

void NetKit::MatchmakingCancel(const std::string& matchShortCode, const std::string& matchGroup,
                               ReplyCallback reply) {
  Request(wire::kMatchmakingCancel, {{"matchShortCode", matchShortCode}, {"matchGroup", matchGroup}},
          std::move(reply));
}

// --- real-time session ---

void NetKit::StartRealtimeSession(const RTSessionInfo& info, RTListener listener) {
  // Ends any earlier session first, which also raises rtGeneration_, so what follows belongs to
  // the new session.
  DisconnectRealtime();
  rt_ = std::move(listener);
  rtInfo_ = info;
  NetKitConfig c = config_;
  if (!info.host.empty()) c.host = info.host;
  if (info.port <= 0 || info.port > 65535) {
    // Put off to the next Pump, so the listener is not called from inside this function. The
    // generation makes it lapse if the session has been closed or replaced by then.
    local_.push_back([this, gen = rtGeneration_] {
      if (gen == rtGeneration_) FailRealtime();
    });
    return;
  }
  c.port = static_cast<uint16_t>(info.port);
  rtLink_ = std::make_shared<Link>(c, true);
  rtLink_->Start();
  rtLink_->Connect();
}

// Ends the session without telling the listener. The generation is raised even when there is no
// link, which also cancels a failed start still waiting in local_.
void NetKit::DisconnectRealtime() {
  ++rtGeneration_;
  if (rtLink_) {
    rtLink_->Stop();
    rtLink_.reset();
  }
  rtReady_ = false;
  rtJoining_ = false;
  ownPeer_ = kNoPeer;
}

SendResult NetKit::SendRT(int32_t opCode, const RTData& data, const std::vector<int32_t>& peers) {
  if (!rtReady_ || !rtLink_) return SendResult::NotReady;
  std::string payload, frame;
  if (!EncodeRelayRequest(peers, opCode, data, payload) || !AppendFrame(FrameKind::Packet, payload, frame))
    return SendResult::TooLarge;
  // Ok means the frame was queued; the link drops it if the connection has closed by the time the
  // post runs.
  rtLink_->Send(std::move(frame));
  return SendResult::Ok;
}

// The join failed or the connection closed: the session is over, and its
// owner hears once that it is not ready.
void NetKit::FailRealtime() {
  // Copied because onReady may start another session, which replaces rt_ while the callback is
  // still running. The old session is closed first for the same reason, or it would tear down the
  // new one.
  RTListener listener = rt_;
  DisconnectRealtime();
  if (listener.onReady) listener.onReady(false);
}

// The connection closed under a joined session: the match session is over
// from the server's side (the server closed it, or is gone), and the owner
// hears that its session was ended. Before the join it is a failed start.
void NetKit::LoseRealtime() {
  if (!rtReady_) {
    FailRealtime();
    return;
  }
  DisconnectRealtime();
  for (auto& f : onTerminated_) f(SessionTerminatedMessage{"the match's connection was lost"});
}

void NetKit::OnRealtimeMessage(const nlohmann::json& msg) {
  if (auto push = msg.find("push"); push != msg.end() && push->is_string()) {
    // News of peers is ignored until the join has been accepted.
    if (*push != wire::kPushRTPeer || !rtReady_) return;
    const nlohmann::json data = msg.value("data", nlohmann::json::object());
    const auto peer = data.find("peerId");
    const auto connected = data.find("connected");
    if (peer == data.end() || !peer->is_number_integer() || connected == data.end() || !connected->is_boolean()) return;
    const auto& f = connected->get<bool>() ? rt_.onPlayerConnect : rt_.onPlayerDisconnect;
    if (f) f(peer->get<int32_t>());
    return;
  }
  // The join is the one request made on this connection and has id 1. Any other reply, or a second
  // one, is ignored.
  if (!rtJoining_ || msg.value("id", int64_t{0}) != 1) return;
  rtJoining_ = false;
  const auto data = msg.find("data");
  const bool joined = !msg.contains("errors") && data != msg.end() && data->is_object() &&
                      data->contains("peerId") && (*data)["peerId"].is_number_integer();
  if (!joined) {
    FailRealtime();
    return;
  }
  // The peer id and the ready flag are set first, so onReady can already call SendRT and
  // ownPeerId.
  ownPeer_ = (*data)["peerId"].get<int32_t>();
  rtReady_ = true;
  if (rt_.onReady) rt_.onReady(true);
}

void NetKit::PumpRealtime() {
  if (!rtLink_) return;
  // The events were moved out of the link, so the loop can go on after the link is gone. When a
  // callback changes the generation, the events left belong to the old session and are dropped.
  const uint64_t gen = rtGeneration_;
  for (auto& e : rtLink_->Take()) {
    switch (e.kind) {
      case Link::Event::Connected: {
        rtJoining_ = true;
        std::string frame;
        const nlohmann::json join = {{"id", 1},
                                     {"op", wire::kRTJoin},
                                     {"data", {{"accessToken", rtInfo_.accessToken}, {"matchId", rtInfo_.matchId}}}};
        if (AppendFrame(FrameKind::Message, join.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                        frame))
          rtLink_->Send(std::move(frame));
        break;
      }
      case Link::Event::Lost: LoseRealtime(); break;
      case Link::Event::Message: OnRealtimeMessage(e.msg); break;
      case Link::Event::Packet: {
        RTPacket p;
        const auto* bytes = reinterpret_cast<const uint8_t*>(e.packet.data());
        if (rtReady_ && DecodeRelayDelivery({bytes, e.packet.size()}, p.sender, p.opCode, p.data) && rt_.onPacket)
          rt_.onPacket(p);
        break;
      }
    }
    // A callback may have closed this session or opened the next one.
    if (gen != rtGeneration_) return;
  }
}

void NetKit::OnMessage(const nlohmann::json& msg) {
  const auto str = [](const nlohmann::json& j, const char* key) { return StringOf(j, key); };
  if (auto push = msg.find("push"); push != msg.end() && push->is_string()) {
    const nlohmann::json data = msg.contains("data") && msg["data"].is_object() ? msg["data"] : nlohmann::json::object();
    const std::string kind = *push;
    if (kind == wire::kPushScript) {
      ScriptMessage m{str(data, "extCode"), data.contains("data") && data["data"].is_object() ? data["data"]
                                                                                             : nlohmann::json::object()};
      for (auto& f : onScript_) f(m);
    } else if (kind == wire::kPushSessionTerminated) {
      // The connection stays open and the onAuthenticated_ handlers are not called here; the
      // termination handlers alone hear of it.
      playerId_.clear();
      for (auto& f : onTerminated_) f(SessionTerminatedMessage{str(data, "reason")});
    } else if (kind == wire::kPushMatchUpdated) {
      for (auto& f : onMatchUpdated_) f();
    } else if (kind == wire::kPushMatchNotFound) {
      for (auto& f : onMatchNotFound_) f(MatchNotFoundMessage{str(data, "matchShortCode")});
    } else if (kind == wire::kPushMatchFound) {
      const MatchFoundMessage m = ReadMatchFound(data);
      for (auto& f : onMatchFound_) f(m);
    }
    return;
  }
  auto id = msg.find("id");
  if (id == msg.end() || !id->is_number_integer()) return;
  auto it = pending_.find(id->get<int64_t>());
  // An unknown id is ignored, for instance a reply to a request that OnLost has already answered.
  if (it == pending_.end()) return;
  // Moved out and erased before the callback runs, because the callback may make new requests that
  // change pending_.
  Pending p = std::move(it->second);
  pending_.erase(it);
  EventReply r;
  if (auto errors = msg.find("errors"); errors != msg.end()) {
    r.hasErrors = true;
    r.errors = errors->is_object() ? *errors : nlohmann::json::object();
    lastReply_ = r.errors.dump();
  } else {
    lastReply_ = "ok";
    if (auto data = msg.find("data"); data != msg.end() && data->is_object()) r.body = *data;
    r.userId = str(r.body, "userId");
    r.displayName = str(r.body, "displayName");
    if (auto n = r.body.find("newPlayer"); n != r.body.end() && n->is_boolean()) r.newPlayer = n->get<bool>();
    if (auto sd = r.body.find("scriptData"); sd != r.body.end() && sd->is_object()) r.scriptData = *sd;
  }
  if (p.reply) p.reply(r);
  // The request's own callback runs before the sign-in is announced, so during it authenticated()
  // still shows the earlier state. An empty user id does not count, since an empty playerId_ means
  // signed out.
  if (p.signIn && !r.hasErrors && !r.userId.empty()) {
    playerId_ = r.userId;
    for (auto& f : onAuthenticated_) f(playerId_);
  }
}

void NetKit::OnLost() {
  const bool wasSignedIn = authenticated();
  playerId_.clear();
  // Every request still waiting gets its one reply.
  auto waiting = std::move(pending_);
  pending_.clear();
  for (auto& [id, p] : waiting)
    if (p.reply) p.reply(ErrorReply("CONNECTION", "LOST"));
  // A failed attempt also ends in Lost; with available_ already false, the handlers are not told
  // again.
  if (available_) {
    available_ = false;
    for (auto& f : onAvailable_) f(false);
  }
  if (wasSignedIn)
    for (auto& f : onAuthenticated_) f(std::string());
}

void NetKit::Pump() {
  // Taken as a batch: an answer queued by one of these callbacks waits for the next Pump, so a
  // caller that retries at once cannot keep this loop going forever.
  auto local = std::move(local_);
  local_.clear();
  for (auto& f : local) f();
  for (auto& e : link_->Take()) {
    switch (e.kind) {
      case Link::Event::Connected:
        available_ = true;
        for (auto& f : onAvailable_) f(true);
        break;
      case Link::Event::Lost: OnLost(); break;
      case Link::Event::Message: OnMessage(e.msg); break;
      case Link::Event::Packet: break;
    }
  }
  PumpRealtime();
}

}  // namespace td::kit
