// td-server's request handling on arbitrary message payloads: each line of
// the input is one frame's payload on the same connection, parsed and, when
// it is a request, dispatched to every handler td-server sets up, over a
// database in memory. Nothing a client sends may crash the server or leave a
// reply it cannot send.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "server/Accounts.h"
#include "server/Connection.h"
#include "server/Content.h"
#include "server/Matchmaker.h"
#include "server/Request.h"
#include "server/Server.h"
#include "server/Social.h"
#include "server/SqliteStorage.h"

namespace {

struct World {
  World() {
    if (!td::server::Passwords::Init()) std::abort();
    config.db = ":memory:";
    config.kdfOps = 1;
    config.kdfMemKiB = 8;
    config.kdfThreads = 1;
    std::string error;
    if (!td::server::Content::Load(config.contentDir, content, error)) std::abort();
    storage = std::make_unique<td::server::SqliteStorage>(":memory:");
    server = std::make_unique<td::server::Server>(config, *storage);
    td::server::AddAccountHandlers(*server);
    td::server::AddSocialHandlers(*server);
    td::server::AddMatchHandlers(*server, content);
  }
  td::server::Config config;
  td::server::Content content;
  std::unique_ptr<td::server::SqliteStorage> storage;
  std::unique_ptr<td::server::Server> server;
  asio::ssl::context tls{asio::ssl::context::tls_server};
  uint64_t next = 1;
};

// Kept for the whole run: the server outlives every connection made on it.
World& TheWorld() {
  static World* world = new World;
  return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = TheWorld();
  // A connection that was never opened: what is sent on it fails, and the
  // failure closes it, as a peer that went away would.
  auto conn = std::make_shared<td::server::Connection>(*w.server, asio::ip::tcp::socket(w.server->io()), w.tls,
                                                       w.next++);
  w.server->Accepted(conn);
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (int n = 0; n < 16 && !rest.empty() && conn->open(); ++n) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    nlohmann::json request;
    if (!td::server::ParseRequest(line, request)) continue;
    w.server->Dispatch(conn, request);
    w.server->io().restart();
    w.server->io().poll();
  }
  conn->Abort("");
  w.server->io().restart();
  w.server->io().poll();
  return 0;
}
