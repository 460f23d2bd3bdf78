/*
 * Connections, sessions and requests meet here on the event loop. Accept creates connections,
 * Dispatch routes their requests to the registered handlers, and SignIn and Closed keep sessions_
 * in step with each connection's accountId. With a cluster, these two also claim and release
 * accounts across instances, and Push and FromCluster are the two ends of a message between
 * instances. Start has to succeed before Run; Stop ends the loop.
 */
#include "server/Server.h"

#include <sodium.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "kit/TlsGroups.h"
#include "kit/WireProtocol.h"
#include "server/Certificate.h"
#include "server/Connection.h"
#include "server/Log.h"

namespace td::server {

nlohmann::json ErrorObject(const char* key, const char* value) { return nlohmann::json{{key, value}}; }

namespace {
// A zero in the config keeps the shipped limit. Memory is configured in KiB and used in bytes:
// 65536 becomes 67108864.
KdfLimits LimitsOf(const Config& c) {
  KdfLimits l = KdfLimits::Shipped();
  if (c.kdfOps) l.ops = c.kdfOps;
  if (c.kdfMemKiB) l.memBytes = c.kdfMemKiB * 1024;
  return l;
}
}  // namespace

// passwords_ and workers_ read config_, the member, because the parameter has been moved from by
// then. This relies on config_ being declared before them.
Server::Server(Config config, Storage& storage, std::unique_ptr<Storage> writerStorage)
    : config_(std::move(config)),
      storage_(storage),
      passwords_(LimitsOf(config_)),
      tls_(asio::ssl::context::tls_server),
      acceptor_(io_),
      signals_(io_),
      workers_(static_cast<size_t>(config_.kdfThreads)),
      writer_(std::make_unique<StorageWriter>(io_, storage_, std::move(writerStorage))) {
  if (!config_.redis.empty()) {
    std::string host;
    uint16_t port = 0;
    ParseHostPort(config_.redis, host, port);
    // The process id alone could repeat on another machine, so a random number is added. Instances
    // must differ in this id, as SignIn and Push compare it to tell their own accounts from those
    // held elsewhere.
    if (config_.instanceId.empty()) config_.instanceId = "td-" + std::to_string(::getpid()) + "-" + std::to_string(randombytes_random());
    cluster_ = std::make_unique<Cluster>(io_, host, port, config_.instanceId);
    cluster_->localAccounts = [this] {
      std::vector<int64_t> ids;
      for (const auto& [id, weak] : sessions_)
        if (!weak.expired()) ids.push_back(id);
      return ids;
    };
    cluster_->localTotals = [this] {
      Cluster::Totals t;
      t.sessions = static_cast<int64_t>(sessions_.size());
      // Looked up at each call, because the relay sets the hook after this constructor has run.
      if (playingByKind) t.playing = playingByKind();
      return t;
    };
    cluster_->onMessage = [this](const nlohmann::json& m) { FromCluster(m); };
  }
}

// The workers are joined while io_ still exists, since a finishing job posts its result there.
Server::~Server() {
  if (cluster_) cluster_->Stop();
  workers_.join();
  writer_->Stop();
}

double Server::Now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Stops at the first step that fails, with `error` filled in. The cluster is started last, so an
// instance that cannot load its certificate or listen never joins it.
bool Server::Start(std::string& error) {
  std::string cert = config_.certFile, key = config_.keyFile;
  // Without a configured certificate the pair lies beside the database: "td.db" gives "td.db.crt"
  // and "td.db.key".
  if (cert.empty()) {
    cert = config_.db + ".crt";
    key = config_.db + ".key";
    if (!EnsureCertificate(cert, key, config_.host, error)) return false;
  }
  std::error_code ec;
  // With these versions switched off, TLS 1.2 and later remain.
  tls_.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                   asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
  kit::UseFastKeyExchange(tls_.native_handle());
  tls_.use_certificate_chain_file(cert, ec);
  if (!ec) tls_.use_private_key_file(key, asio::ssl::context::pem, ec);
  if (ec) {
    error = "cannot load the certificate " + cert + ": " + ec.message();
    return false;
  }
  const auto address = asio::ip::make_address(config_.host, ec);
  if (ec) {
    error = "cannot listen on " + config_.host + ": " + ec.message();
    return false;
  }
  const asio::ip::tcp::endpoint ep(address, config_.port);
  acceptor_.open(ep.protocol(), ec);
  // Must be set before bind; it lets a restarted server take its port again while old connections
  // linger. Each step runs only if the one before succeeded, so `ec` keeps the first error.
  if (!ec) acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor_.bind(ep, ec);
  if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "cannot listen on " + config_.host + ":" + std::to_string(config_.port) + ": " + ec.message();
    return false;
  }
  // Read back from the socket, because a configured port of 0 lets the system choose one.
  port_ = acceptor_.local_endpoint().port();
  if (!config_.portFile.empty()) {
    // Written beside the target and then renamed, so a reader never finds a half-written port
    // file. The unnamed stream closes at the end of its statement, before the rename.
    const std::string tmp = config_.portFile + ".tmp";
    std::ofstream(tmp) << port_ << "\n";
    std::rename(tmp.c_str(), config_.portFile.c_str());
  }
  Log("td-server listening on " + config_.host + ":" + std::to_string(port_) + " (certificate " + cert + ")");
  Accept();
  WaitForSignals();
  if (cluster_) cluster_->Start();
  return true;
}

// One wait delivers one signal, so SIGHUP sets up the next wait after its reload, while SIGINT and
// SIGTERM stop the server.
void Server::WaitForSignals() {
  signals_.add(SIGINT);
  signals_.add(SIGTERM);
  signals_.add(SIGHUP);
  signals_.async_wait([this](const std::error_code& ec, int sig) {
    if (ec) return;
    if (sig != SIGHUP) {
      Log("td-server stopping");
      Stop();
      return;
    }
    if (ReloadVersions()) {
      const auto v = Config::VersionTimes1000(config_.minVersion);
      const auto last = Config::VersionTimes1000(config_.lastVersion);
      Log("versions now " + config_.minVersion + " (lowest) and " + config_.lastVersion + " (latest)");
      ForEachSession([&](int64_t, const ConnPtr& c) {
        c->Push(wire::kPushScript, {{"extCode", "versionCheck"}, {"data", {{"version", *v}, {"lastversion", *last}}}});
      });
    }
    signals_.clear();
    WaitForSignals();
  });
}

// Parses into a separate Config, so a broken file leaves the running one as it was. The two
// versions are all that is taken over; other edits to the file need a restart. An unchanged file
// returns false, which spares the clients a push.
bool Server::ReloadVersions() {
  if (config_.configFile.empty()) return false;
  std::ifstream f(config_.configFile);
  std::stringstream text;
  text << f.rdbuf();
  Config fresh;
  std::string error;
  if (!f || !ParseConfigText(text.str(), fresh, error)) {
    Log("cannot reload " + config_.configFile + (error.empty() ? "" : ": " + error));
    return false;
  }
  const bool changed = fresh.minVersion != config_.minVersion || fresh.lastVersion != config_.lastVersion;
  config_.minVersion = fresh.minVersion;
  config_.lastVersion = fresh.lastVersion;
  return changed;
}

void Server::Run() { io_.run(); }

void Server::Stop() {
  std::error_code ec;
  acceptor_.close(ec);
  signals_.cancel(ec);
  // Closing a connection takes it off the list: walk a copy.
  std::vector<ConnPtr> open;
  for (auto& [n, weak] : connections_)
    if (auto c = weak.lock()) open.push_back(std::move(c));
  for (auto& c : open) c->Abort("");
  if (cluster_) cluster_->Stop();
  // Comes last: once the loop is stopped, Run returns and handlers still queued are not run.
  io_.stop();
}

void Server::Accept() {
  acceptor_.async_accept([this](const std::error_code& ec, asio::ip::tcp::socket socket) {
    // The closed acceptor ends the chain here. After other errors the next accept is still
    // started, so one failed client does not stop the listener.
    if (ec == asio::error::operation_aborted) return;
    if (!ec) {
      auto c = std::make_shared<Connection>(*this, std::move(socket), tls_, nextConnection_++);
      // Listed before it starts, so that Stop and Closed can find it from its first moment. The
      // list holds a weak pointer and does not keep the connection alive.
      Accepted(c);
      c->Start();
    }
    Accept();
  });
}

void Server::Accepted(const ConnPtr& conn) { connections_[conn->number()] = conn; }

// Clears accountId at once, so a second call for the same connection goes no further than the
// list.
void Server::Closed(Connection& conn) {
  connections_.erase(conn.number());
  if (conn.accountId == 0) return;
  const int64_t id = conn.accountId;
  conn.accountId = 0;
  auto it = sessions_.find(id);
  if (it == sessions_.end()) return;
  auto other = it->second.lock();
  // The account already has a newer connection here, which must keep its entry and stay online.
  if (other && other.get() != &conn) return;
  sessions_.erase(it);
  // Signed in on another instance meanwhile: still online, and that
  // instance has its own session.
  if (cluster_ && !cluster_->Release(id)) {
    if (onMoved) onMoved(id);
    return;
  }
  if (onPresence) onPresence(id, false);
}

void Server::AddHandler(const std::string& op, bool needsSignIn, Handler h) {
  handlers_[op] = {needsSignIn, std::move(h)};
}

void Server::AddEvent(const std::string& eventKey, Handler h) { events_[eventKey] = std::move(h); }

// The request must already have a request's shape: "id" and "op" are read without a check, outside
// the try block below.
void Server::Dispatch(const ConnPtr& conn, const nlohmann::json& request) {
  const int64_t id = request["id"].get<int64_t>();
  const std::string op = request["op"].get<std::string>();
  static const nlohmann::json kEmpty = nlohmann::json::object();
  const nlohmann::json& data = request.contains("data") ? request["data"] : kEmpty;
  const Handler* handler = nullptr;
  const nlohmann::json* args = &data;
  static const nlohmann::json kNoAttributes = nlohmann::json::object();
  // Custom events always need a signed-in connection; other requests need one if registered that
  // way.
  if (op == wire::kLogEvent) {
    if (conn->accountId == 0) return conn->ReplyError(id, ErrorObject("AUTHENTICATION", "REQUIRED"));
    if (!data.contains("eventKey") || !data["eventKey"].is_string())
      return conn->ReplyError(id, ErrorObject("eventKey", "REQUIRED"));
    auto ev = events_.find(data["eventKey"].get<std::string>());
    if (ev == events_.end()) return conn->ReplyError(id, ErrorObject("eventKey", "UNKNOWN"));
    handler = &ev->second;
    // Missing attributes, or ones that are not an object, reach the handler as an empty object.
    args = data.contains("attributes") && data["attributes"].is_object() ? &data["attributes"] : &kNoAttributes;
  } else {
    auto it = handlers_.find(op);
    if (it == handlers_.end()) return conn->ReplyError(id, ErrorObject("REQUEST", "UNKNOWN"));
    if (it->second.needsSignIn && conn->accountId == 0)
      return conn->ReplyError(id, ErrorObject("AUTHENTICATION", "REQUIRED"));
    handler = &it->second.handler;
  }
  // A throwing handler costs its own request an error reply; the connection and the loop go on.
  try {
    (*handler)(conn, id, *args);
  } catch (const std::exception& e) {
    // The message names the request, never its content.
    Log("request " + op + " on connection " + std::to_string(conn->number()) + " failed: " + e.what());
    conn->ReplyError(id, ErrorObject("SERVER", "ERROR"));
  }
}

// Leaves any account the connection had before, ends the account's older session here, then claims
// it in the cluster. Presence is announced only if the account was online nowhere before: when
// account 7 moves from instance A to B, B sends A {"end": 7} and friends see no change.
void Server::SignIn(const ConnPtr& conn, int64_t accountId) {
  if (conn->accountId == accountId) return;
  if (conn->accountId != 0) {
    sessions_.erase(conn->accountId);
    if (!cluster_ || cluster_->Release(conn->accountId)) {
      if (onPresence) onPresence(conn->accountId, false);
    }
  }
  if (auto old = SessionOf(accountId); old && old != conn) {
    // Zeroed before the close, so that Closed does not treat the account as gone offline.
    old->accountId = 0;
    old->Push(wire::kPushSessionTerminated, {{"reason", "signed in elsewhere"}});
    old->Close("session ended by a sign-in elsewhere");
  }
  conn->accountId = accountId;
  // The old connection's entry is still in the map at this point, so a takeover on this instance
  // counts as already online.
  bool wasOnline = sessions_.count(accountId) > 0;
  sessions_[accountId] = conn;
  if (cluster_) {
    // Redis out of reach: this instance goes on alone, and its heartbeat
    // writes the account once Redis is back.
    const auto before = cluster_->Claim(accountId);
    if (before && !before->empty()) {
      wasOnline = true;
      if (*before != cluster_->instance()) cluster_->Send(*before, {{"end", accountId}});
    }
  }
  if (!wasOnline && onPresence) onPresence(accountId, true);
}

// Takes {"end": id} or {"to": id, "kind": ..., "data": ...}; other shapes are ignored. A push
// whose session has gone meanwhile is dropped, not passed on, so messages cannot circle between
// instances.
void Server::FromCluster(const nlohmann::json& m) {
  if (auto end = m.find("end"); end != m.end() && end->is_number_integer()) return EndMovedSession(end->get<int64_t>());
  auto to = m.find("to");
  auto kind = m.find("kind");
  if (to == m.end() || !to->is_number_integer() || kind == m.end() || !kind->is_string()) return;
  if (auto conn = SessionOf(to->get<int64_t>())) conn->Push(kind->get<std::string>(), m.value("data", nlohmann::json::object()));
}

void Server::EndMovedSession(int64_t accountId) {
  auto conn = SessionOf(accountId);
  if (!conn) return;
  // Entry and accountId go before the close, so Closed neither releases the account, now held by
  // the other instance, nor reports it offline.
  sessions_.erase(accountId);
  conn->accountId = 0;
  conn->Push(wire::kPushSessionTerminated, {{"reason", "signed in elsewhere"}});
  conn->Close("session ended by a sign-in elsewhere");
  if (onMoved) onMoved(accountId);
}

// The session here is checked first, which spares a cluster lookup. An account that is not here
// counts as offline when the cluster gives no answer.
bool Server::IsOnline(int64_t accountId) {
  if (SessionOf(accountId)) return true;
  if (!cluster_) return false;
  const auto holder = cluster_->Holder(accountId);
  return holder && !holder->empty();
}

// Falls back to this instance's own count when the shared sum is not available.
int64_t Server::OnlineTotal() {
  if (cluster_)
    if (auto t = cluster_->Sum()) return t->sessions;
  return static_cast<int64_t>(sessions_.size());
}

bool Server::Push(int64_t accountId, const std::string& kind, nlohmann::json data) {
  if (auto conn = SessionOf(accountId)) {
    conn->Push(kind, std::move(data));
    return true;
  }
  if (!cluster_) return false;
  const auto holder = cluster_->Holder(accountId);
  // A holder equal to this instance is a stale entry, since no session was found here; sending to
  // itself would deliver nothing.
  if (!holder || holder->empty() || *holder == cluster_->instance()) return false;
  return cluster_->Send(*holder, {{"to", accountId}, {"kind", kind}, {"data", std::move(data)}});
}

bool Server::PushScript(int64_t accountId, const std::string& code, nlohmann::json data) {
  return Push(accountId, wire::kPushScript, {{"extCode", code}, {"data", std::move(data)}});
}

// Null both for an unknown account and for one whose connection is already destroyed but still
// listed.
ConnPtr Server::SessionOf(int64_t accountId) const {
  auto it = sessions_.find(accountId);
  return it == sessions_.end() ? nullptr : it->second.lock();
}

// `work` runs off the loop thread, so it must not touch sessions or other loop state; that belongs
// in `done`. The outer lambda is mutable so that `done` can be moved on into the second post.
void Server::Offload(std::function<bool()> work, std::function<void(bool)> done) {
  asio::post(workers_, [this, work = std::move(work), done = std::move(done)]() mutable {
    const bool result = work();
    asio::post(io_, [done = std::move(done), result] { done(result); });
  });
}

}  // namespace td::server
