// td-server: the game's backend service.
#include <iostream>
#include <memory>

#include "server/Accounts.h"
#include "server/Config.h"
#include "server/Content.h"
#include "server/Log.h"
#include "server/Matchmaker.h"
#include "server/PgStorage.h"
#include "server/Server.h"
#include "server/Social.h"
#include "server/SqliteStorage.h"

int main(int argc, char** argv) {
  using namespace td::server;
  auto config = ParseCommandLine(argc, argv);
  if (!config) return 2;
  if (!Passwords::Init()) {
    Log("cannot initialise libsodium");
    return 1;
  }
  try {
    Content content;
    std::string contentError;
    if (!Content::Load(config->contentDir, content, contentError)) {
      Log("cannot read the game's content: " + contentError);
      return 1;
    }
    // On PostgreSQL the durable writes get a connection and a thread of
    // their own; the SQLite file's commits stay on the loop.
    std::unique_ptr<Storage> storage, writerStorage;
    if (config->storage == "postgres") {
      storage = std::make_unique<PgStorage>(config->postgres);
      writerStorage = std::make_unique<PgStorage>(config->postgres);
    } else {
      storage = std::make_unique<SqliteStorage>(config->db);
    }
    Server server(*config, *storage, std::move(writerStorage));
    AddAccountHandlers(server);
    AddSocialHandlers(server);
    AddMatchHandlers(server, content);
    std::string error;
    if (!server.Start(error)) {
      Log(error);
      return 1;
    }
    std::cout << "listening " << server.port() << std::endl;
    // A storage failure outside a request (a match result when the database
    // is gone) is logged and the server carries on.
    for (;;) {
      try {
        server.Run();
        break;
      } catch (const StorageError& e) {
        Log(std::string("storage: ") + e.what());
      }
    }
  } catch (const std::exception& e) {
    Log(e.what());
    return 1;
  }
  return 0;
}
