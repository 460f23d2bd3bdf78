#pragma once
// Headless games against a test's td-server: the script lines that take a
// fresh game to the online search, a td process running a script against
// the server, and the dump lines of its output.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/server_process.h"
#include "tests/support/td_process.h"

namespace td::testing {

// A first start past the language and the tutorial, with placing on a tap,
// signed in as `name`, the main menu's online button pressed.
inline std::string SearchOnline(const std::string& name) {
  return "pref _languageSelected 1\n"
         "pref _tutorialCompleted 1\n"
         "pref _confirmPlace 0\n"
         "pref displayName str:" +
         name +
         "\n"
         "wait 3\n"
         "until 30 online.state signed-in\n"
         "until 10 menu.state MainMenu\n"
         "click onlineBt\n";
}

// td running `script` and then quitting, against `server`, its preferences
// in DIR/NAME and its script in DIR/NAME.txt.
inline std::unique_ptr<TdProcess> StartOnlineTd(const ServerProcess& server, const std::filesystem::path& dir,
                                                const std::string& name, const std::string& script) {
  const auto file = dir / (name + ".txt");
  std::ofstream(file) << script << "quit\n";
  return std::make_unique<TdProcess>(std::vector<std::string>{"--headless", "--data-dir", (dir / name).string(),
                                                              "--server", server.address(), "--server-cert",
                                                              server.cert(), "--script", file.string()});
}

// Every dump line of td's output, in order.
inline std::vector<nlohmann::json> DumpsOf(const std::string& out) {
  std::vector<nlohmann::json> dumps;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == '{') dumps.push_back(nlohmann::json::parse(line, nullptr, false));
  return dumps;
}

}  // namespace td::testing
