// td-server: the game's backend service.
#include <iostream>

#include "server/Accounts.h"
#include "server/Config.h"
#include "server/Content.h"
#include "server/Log.h"
#include "server/Matchmaker.h"
#include "server/Server.h"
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
    SqliteStorage storage(config->db);
    Server server(*config, storage);
    AddAccountHandlers(server);
    AddMatchHandlers(server, content);
    std::string error;
    if (!server.Start(error)) {
      Log(error);
      return 1;
    }
    std::cout << "listening " << server.port() << std::endl;
    server.Run();
  } catch (const std::exception& e) {
    Log(e.what());
    return 1;
  }
  return 0;
}
