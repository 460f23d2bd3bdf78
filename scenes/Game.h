#pragma once
// The running game: the engine's window (or headless target), the scenes,
// the first scene to open, and what the headless driver's dump shows.
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <ostream>

#include "engine/driver.h"
#include "engine/engine.h"

namespace td::kit {
class NetKit;
}

namespace engine {
class Window;
}

namespace td {

struct StartRequest {
  int scene = 0;
  std::optional<int> room;  // with scene 2: open this room's match directly
  int level = 0;
  // With a direct match: the build slots' tower ids (empty: a random pick).
  std::vector<int> towers = {};
  // A bot match of this strategy (2..5) set up through the bot loopback, as
  // the menus' play-with-bot buttons do, on map `map` (0: a random Path map);
  // the player takes `towers` (or a random pick) and is ready at once.
  std::optional<int> bot = std::nullopt;
  int map = 0;
  // The backend to connect to ("HOST:PORT"; empty: none) and the file of its
  // trusted certificate (empty: the system's authorities).
  std::string server = {};
  std::string serverCert = {};
};

class Game {
 public:
  explicit Game(engine::Engine& engine);
  ~Game();
  // Opens the first scene; false (after a message) when it cannot start.
  bool Start(const StartRequest& request);
  // Loads and checks the content; prints every error and the coverage table
  // (which enum values and skills the content uses). Exit status 0 when clean.
  int CheckContent(std::ostream& out);
  // The window's loop until the player quits; the exit status.
  int RunWindowed();
  // Dump sections and the driver's click and screenshot hooks.
  void AttachDriver(engine::ScriptDriver& driver);

 private:
  bool StartBotMatch(const StartRequest& request);
  // Makes the network kit for the backend and hands it to the backend client.
  bool ConnectBackend(const std::string& address, const std::string& certFile);
  engine::Engine& engine_;
  std::unique_ptr<engine::Window> window_;
  std::weak_ptr<kit::NetKit> netKit_;  // owned by the backend client
};

}  // namespace td
