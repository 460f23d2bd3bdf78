// Two headless games against a real td-server: the first signs in by itself,
// links a user name and password from the account screens; the second, a
// fresh install, signs in with them from the same screens and gets the same
// account. A refused value never reaches the server.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/server_process.h"
#include "tests/support/temp_dir.h"

namespace td::testing {
namespace {

// Runs td headless against the server with `script`; the last dump line.
nlohmann::json RunGame(const ServerProcess& server, const std::filesystem::path& dataDir, const std::string& script,
                       int& status) {
  const auto file = dataDir.parent_path() / (dataDir.filename().string() + ".txt");
  std::ofstream(file) << script;
  const std::string cmd = std::string(TD_BINARY) + " --headless --data-dir " + dataDir.string() + " --server " +
                          server.address() + " --server-cert " + server.cert() + " --script " + file.string() +
                          " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out, line;
  char buf[4096];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  status = p ? pclose(p) : -1;
  std::string last;
  std::istringstream lines(out);
  while (std::getline(lines, line))
    if (!line.empty() && line[0] == '{') last = line;
  return last.empty() ? nlohmann::json() : nlohmann::json::parse(last, nullptr, false);
}

TEST(LoginScreens, LinkOnOneGameThenSignInWithTheUserNameOnAnother) {
  ServerProcess server;
  ASSERT_TRUE(server.running());
  TempDir dirs;
  int status = 0;
  const auto first = RunGame(server, dirs.path() / "first", R"(pref _languageSelected 1
pref _tutorialCompleted 1
pref displayName str:Tester
wait 3
until 20 online.state signed-in
click manageAccBt
frames 2
click linkUserCanvasBt
frames 2
click linkUsernameField
type x
click linkPasswordField
type pw-trin
click signUpBt
frames 2
click backErrorBt
frames 2
click linkUserCanvasBt
frames 2
click linkUsernameField
type trin
click signUpBt
until 10 prefs.emailAuth 1
dump
quit
)", status);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(first["online"]["state"], "signed-in");
  EXPECT_EQ(first["prefs"]["userName"], "xtrin");
  EXPECT_EQ(first["prefs"]["anonimoAuth"], 0);
  const std::string id = first["online"]["playerId"];
  ASSERT_FALSE(id.empty());

  const auto second = RunGame(server, dirs.path() / "second", R"(pref _languageSelected 1
pref _tutorialCompleted 1
pref displayName str:Tester
wait 3
until 20 online.state signed-in
click manageAccBt
frames 2
click linkUserCanvasBt
frames 2
click linkUsernameField
type xtrin
click linkPasswordField
type pw-tri
click signInBt
until 10 online.lastReply {"DETAILS":"UNRECOGNISED"}
click backErrorBt
frames 2
click linkUserCanvasBt
frames 2
click linkPasswordField
type n
click signInBt
until 10 online.playerId )" + id + R"(
realwait 0.5
dump
quit
)", status);
  ASSERT_EQ(status, 0) << second.dump();
  EXPECT_EQ(second["online"]["playerId"], id);
  EXPECT_EQ(second["prefs"]["userName"], "xtrin");
  EXPECT_EQ(second["prefs"]["emailAuth"], 1);
  EXPECT_EQ(second["online"]["displayName"], first["online"]["displayName"]);
}

}  // namespace
}  // namespace td::testing
