#pragma once
// td-server's core: the TLS listener, the connections, the table of request
// handlers and the signed-in sessions (one per account). Everything runs on
// one event loop thread, so handlers need no locks; password hashing runs on
// a small pool of workers and comes back to the loop with its result.
//
// Features add their requests with AddHandler; custom events are one request
// ("LogEvent") dispatched again by event key through AddEvent.
#include <asio.hpp>
#include <asio/ssl.hpp>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/Cluster.h"
#include "server/Config.h"
#include "server/Passwords.h"
#include "server/Storage.h"
#include "server/StorageWriter.h"

namespace td::server {

class Connection;
using ConnPtr = std::shared_ptr<Connection>;

class Server {
 public:
  // `writerStorage`, when given, is a second connection to the same storage
  // for the durable writes, which then leave the loop's thread.
  Server(Config config, Storage& storage, std::unique_ptr<Storage> writerStorage = nullptr);
  ~Server();

  // Makes or loads the certificate and binds the listener; false with `error`.
  bool Start(std::string& error);
  uint16_t port() const { return port_; }
  // Runs the event loop on this thread until Stop().
  void Run();
  void Stop();

  asio::io_context& io() { return io_; }
  Storage& storage() { return storage_; }
  // The writes whose commit must not hold up the loop (see StorageWriter).
  StorageWriter& writer() { return *writer_; }
  const Config& config() const { return config_; }
  const Passwords& passwords() const { return passwords_; }
  // Seconds on a steady clock, for the rate limits.
  double Now() const;

  using Handler = std::function<void(const ConnPtr& conn, int64_t id, const nlohmann::json& data)>;
  void AddHandler(const std::string& op, bool needsSignIn, Handler h);
  void AddEvent(const std::string& eventKey, Handler h);

  // Called by a connection for each request it received.
  void Dispatch(const ConnPtr& conn, const nlohmann::json& request);
  void Accepted(const ConnPtr& conn);
  void Closed(Connection& conn);

  // Binds the connection to the account. A session of the same account on
  // another connection is ended with the "session terminated" push.
  void SignIn(const ConnPtr& conn, int64_t accountId);
  // The signed-in connection of an account on this instance, if any.
  ConnPtr SessionOf(int64_t accountId) const;
  size_t sessionCount() const { return sessions_.size(); }
  // Whether the account is signed in here or, with Redis, on any instance.
  bool IsOnline(int64_t accountId);
  // Signed-in accounts on every instance.
  int64_t OnlineTotal();
  // The one way to push to an account: its connection here, else a message
  // to the instance holding it. False when it is signed in nowhere reachable.
  bool Push(int64_t accountId, const std::string& kind, nlohmann::json data);
  // A script message ("extCode" and its data).
  bool PushScript(int64_t accountId, const std::string& code, nlohmann::json data);
  // The shared state when several instances act as one; null alone.
  Cluster* cluster() { return cluster_.get(); }
  // Walks a copy: `f` may close connections, which takes them off the list.
  template <class F>
  void ForEachSession(F f) const {
    std::vector<std::pair<int64_t, ConnPtr>> open;
    for (const auto& [id, weak] : sessions_)
      if (auto c = weak.lock()) open.emplace_back(id, std::move(c));
    for (auto& [id, c] : open) f(id, c);
  }
  // Presence changes of signed-in accounts (sign-in, connection gone).
  std::function<void(int64_t accountId, bool online)> onPresence;
  // Whether an account is in an online match (set by the match relay).
  std::function<bool(int64_t accountId)> inMatch;
  // An account's session here ended because it signed in on another
  // instance: no presence change, but what it left here is dropped.
  std::function<void(int64_t accountId)> onMoved;
  // Players in matches on this instance by kind 1..4 (set by the match relay).
  std::function<std::array<int64_t, 4>()> playingByKind;

  // Runs `work` on a worker, then `done` with its result on the loop.
  void Offload(std::function<bool()> work, std::function<void(bool)> done);

  // Keeps a feature's state for the life of the server (its handlers point to it).
  void Keep(std::shared_ptr<void> feature) { features_.push_back(std::move(feature)); }

  // Re-reads the versions from the config file; true when they changed.
  bool ReloadVersions();

 private:
  void Accept();
  void WaitForSignals();
  // A message from another instance.
  void FromCluster(const nlohmann::json& message);
  // Ends this instance's session of an account signed in elsewhere.
  void EndMovedSession(int64_t accountId);
  struct Entry {
    bool needsSignIn;
    Handler handler;
  };

  Config config_;
  Storage& storage_;
  Passwords passwords_;
  asio::io_context io_;
  asio::ssl::context tls_;
  asio::ip::tcp::acceptor acceptor_;
  asio::signal_set signals_;
  asio::thread_pool workers_;
  std::unique_ptr<StorageWriter> writer_;
  uint16_t port_ = 0;
  uint64_t nextConnection_ = 1;
  std::map<std::string, Entry> handlers_;
  std::map<std::string, Handler> events_;
  std::unordered_map<uint64_t, std::weak_ptr<Connection>> connections_;
  std::unordered_map<int64_t, std::weak_ptr<Connection>> sessions_;
  std::vector<std::shared_ptr<void>> features_;
  std::unique_ptr<Cluster> cluster_;
};

// The error replies every client compares whole.
nlohmann::json ErrorObject(const char* key, const char* value);

}  // namespace td::server
