// Two headless games against a real td-server: the first signs in by itself,
// links a user name and password from the account screens; the second, a
// fresh install, signs in with them from the same screens and gets the same
// account. A refused value never reaches the server.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <vector>
#include <nlohmann/json.hpp>

#include "tests/support/server_process.h"
#include "tests/support/temp_dir.h"

namespace td::testing {
namespace {

// Runs td headless against the server with `script`; every dump line.
std::vector<nlohmann::json> RunDumps(const ServerProcess& server, const std::filesystem::path& dataDir,
                                     const std::string& script, int& status) {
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
  std::vector<nlohmann::json> dumps;
  std::istringstream lines(out);
  while (std::getline(lines, line))
    if (!line.empty() && line[0] == '{') dumps.push_back(nlohmann::json::parse(line, nullptr, false));
  return dumps;
}

// The last dump line.
nlohmann::json RunGame(const ServerProcess& server, const std::filesystem::path& dataDir, const std::string& script,
                       int& status) {
  auto dumps = RunDumps(server, dataDir, script, status);
  return dumps.empty() ? nlohmann::json() : dumps.back();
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

// A returning player whose account is not registered yet: the menus' start-up
// check and the automatic sign-in both ask, and one sign-in goes out. Signed
// in, the player reaches a bot match from the menus; the dump's menu, bot
// and online sections follow it together.
TEST(LoginScreens, SignedInOnceThenABotMatchFromTheMenusWithEveryDumpSection) {
  ServerProcess server;
  ASSERT_TRUE(server.running());
  TempDir dirs;
  int status = 0;
  const auto dumps = RunDumps(server, dirs.path() / "game", R"(pref _languageSelected 1
pref _tutorialCompleted 1
pref displayName str:Tester
wait 3
until 20 online.state signed-in
realwait 1
click botBt
frames 2
click Map_1
frames 2
click Level_Easy
frames 2
click Tower_1
click Tower_2
click Tower_3
click Tower_4
click Tower_13
frames 2
dump
click startBt
wait 20
dump
quit
)", status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(dumps.size(), 2u);
  const auto& choice = dumps[0];
  EXPECT_EQ(choice["menu"]["state"], "Online_Tower");
  EXPECT_EQ(choice["bot"]["strategy"], 2);
  EXPECT_EQ(choice["online"]["state"], "signed-in");
  EXPECT_EQ(choice["online"]["signIns"], 1);
  EXPECT_EQ(choice["online"]["displayName"], "Tester");
  EXPECT_EQ(choice["room"]["fakePlayer"], true);
  const auto& match = dumps[1];
  EXPECT_EQ(match["online"]["state"], "signed-in");
  EXPECT_EQ(match["online"]["signIns"], 1);
  EXPECT_EQ(match["bot"]["strategy"], 2);
  EXPECT_GT(match["bot"]["decisionSteps"].get<int>(), 0) << match["bot"].dump();
  EXPECT_TRUE(match["match"].is_object());
}

}  // namespace
}  // namespace td::testing
