// Two headless games, each its own process, play each other through a real
// td-server on 127.0.0.1: both press the main menu's online button, are
// matched with each other, pass the tower choice when its clock runs out and
// reach the match without further input. What one builds appears on the
// other's copy of its board; the result the server decides reaches both end
// screens and both accounts; a game killed mid-match pauses the other, which
// wins after the pause; both asking for a rematch gives a new match between
// the same two; a server killed mid-match shows both players that their
// session ended, and once it is back they sign in again and find each other;
// a server restarted while they are in the menus is rejoined by itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/online_td.h"
#include "tests/support/server_process.h"
#include "tests/support/td_process.h"
#include "tests/support/temp_dir.h"

namespace td::testing {
namespace {

// Signs in, presses the online button and waits for the match to start.
std::string ReachMatch(const std::string& name) { return SearchOnline(name) + "until 120 app.gameState Playing\ndump\n"; }

// Each of the five chosen kinds tried on a few cells: the first two are open
// ground on every Path map (1 to 5), the third on some; a free cell takes a
// tower of a kind the gold pays for. Each command runs frames unpaced, ahead
// of the wall clock, so the attempts are few: the server would slow a clock
// that runs a second ahead. On a busy machine the first round can come too
// early for the board to take it, so a second round follows; on a cell that
// already holds a tower it only selects that tower.
std::string BuildTowers() {
  std::string round;
  for (auto [x, y] : {std::pair{260, 450}, {520, 620}, {520, 300}})
    for (int slot = 1; slot <= 5; ++slot)
      round += "key " + std::to_string(slot) + "\ntap " + std::to_string(x) + " " + std::to_string(y) + "\n";
  return "realwait 1\nuntil 30 match.timeScale 1.0\n" + round + "realwait 2\n" + round;
}

// Both ask for a rematch on the end screen and play the next match.
const std::string kRematch = "click playAgainBt\nuntil 120 app.gameState Playing\nrealwait 1\ndump\n";

class OnlineMatch : public ::testing::Test {
 protected:
  // Short choice, load and pause limits keep the runs quick.
  ServerProcess server{"search_seconds = 60\nchoice_seconds = 3\nchoice_grace_seconds = 2\n"};
  TempDir dirs;

  std::unique_ptr<TdProcess> Start(const std::string& name, const std::string& script) {
    return StartOnlineTd(server, dirs.path(), name, script);
  }

  // Runs to the end; every dump line, in order.
  static std::vector<nlohmann::json> Finish(TdProcess& td, double seconds) {
    int status = -1;
    EXPECT_TRUE(td.WaitExit(seconds, &status)) << td.output();
    EXPECT_EQ(status, 0) << td.output();
    return DumpsOf(td.output());
  }
  // Alice and Bob run their scripts; once both have printed `before` the
  // server is killed, and once both have printed `away` it starts again. Each
  // side's four dumps.
  void ThroughOutage(const std::string& aliceScript, const std::string& bobScript, const std::string& before,
                     const std::string& away, std::vector<nlohmann::json>& a, std::vector<nlohmann::json>& b) {
    auto alice = Start("alice", aliceScript);
    auto bob = Start("bob", bobScript);
    for (auto* td : {alice.get(), bob.get()}) ASSERT_TRUE(td->ReadUntil(before, 240)) << td->output();
    server.Kill();
    for (auto* td : {alice.get(), bob.get()}) ASSERT_TRUE(td->ReadUntil(away, 30)) << td->output();
    server.Restart();
    ASSERT_TRUE(server.running());
    a = Finish(*alice, 300);
    b = Finish(*bob, 300);
    ASSERT_EQ(a.size(), 4u) << alice->output();
    ASSERT_EQ(b.size(), 4u) << bob->output();
  }
};

// Both reached the same match from their own side: each the other's opponent.
void ExpectPaired(const nlohmann::json& a, const nlohmann::json& b) {
  EXPECT_EQ(a["scene"], 2);
  EXPECT_EQ(b["scene"], 2);
  EXPECT_EQ(a["room"]["room"]["gameNetwork"], "Multiplayer");
  EXPECT_EQ(a["room"]["matchId"], b["room"]["matchId"]);
  EXPECT_EQ(a["room"]["room"]["mapID"], b["room"]["room"]["mapID"]);
  EXPECT_EQ(a["room"]["enemyId"], b["online"]["playerId"]);
  EXPECT_EQ(b["room"]["enemyId"], a["online"]["playerId"]);
  EXPECT_EQ(a["room"]["enemyPeerId"], b["online"]["peerId"]);
  EXPECT_EQ(b["room"]["enemyPeerId"], a["online"]["peerId"]);
  EXPECT_EQ(a["match"]["timeScale"], 1);
}

// The towers of one side as the other side holds them: kind, level, number.
nlohmann::json Towers(const nlohmann::json& list) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& t : list) out.push_back({t["kind"], t["level"], t["number"]});
  return out;
}

TEST_F(OnlineMatch, MatchedGamesMirrorTheirBuildsEndWithOneResultAndPlayARematch) {
  ASSERT_TRUE(server.running());
  // Alice builds and sends creeps; Bob does nothing. Someone runs out of lives.
  auto alice = Start("alice", ReachMatch("Alice") + BuildTowers() +
                                  "realwait 2\ndump\n"
                                  "key f1\nframes 2\nrealwait 4\nkey f1\nframes 2\n"
                                  "until 400 match.gameOver true\nrealwait 3\ndump\n" + kRematch);
  auto bob = Start("bob", ReachMatch("Bob") +
                              "realwait 3\ndump\n"
                              "until 400 match.gameOver true\nrealwait 3\ndump\n" + kRematch);
  const auto a = Finish(*alice, 600);
  const auto b = Finish(*bob, 600);
  ASSERT_EQ(a.size(), 4u) << alice->output();
  ASSERT_EQ(b.size(), 4u) << bob->output();
  ExpectPaired(a[0], b[0]);

  // Alice's towers stand on Bob's copy of her board, by kind, level and number.
  const nlohmann::json built = Towers(a[1]["match"]["aliedTowers"]);
  ASSERT_FALSE(built.empty()) << "no tower was built: " << a[1]["match"].dump() << a[1]["input"].dump();
  EXPECT_EQ(Towers(b[1]["match"]["enemyTowers"]), built);
  EXPECT_TRUE(b[1]["match"]["aliedTowers"].empty());

  // One result on both end screens and in both accounts: whoever the server
  // heard run out of lives first lost, the other won, by the same rating
  // change. (The winner's own board may run out a moment later on a slow
  // machine: each side reports only its own lives.)
  for (const auto* d : {&a, &b}) EXPECT_EQ((*d)[2]["app"]["gameState"], "Finish");
  ASSERT_TRUE(a[2]["match"]["winner"].is_boolean());
  const bool aliceWon = a[2]["match"]["winner"];
  EXPECT_EQ(b[2]["match"]["winner"], !aliceWon);
  const auto& winner = aliceWon ? a : b;
  const auto& loser = aliceWon ? b : a;
  EXPECT_EQ(loser[2]["match"]["life"], 0);
  const int delta = winner[2]["room"]["delta_Competitive_MMR"];
  EXPECT_GT(delta, 0);
  EXPECT_EQ(loser[2]["room"]["delta_Competitive_MMR"], delta);
  const char* rating = a[2]["room"]["room"]["tdType"] == "Path" ? "MMRCompetitivePath" : "MMRCompetitiveMaze";
  EXPECT_EQ(winner[2]["prefs"][rating].get<int>() - winner[0]["prefs"][rating].get<int>(), delta);
  EXPECT_EQ(loser[2]["prefs"][rating].get<int>() - loser[0]["prefs"][rating].get<int>(), -delta);
  EXPECT_EQ(a[2]["room"]["enemyNut"], b[2]["room"]["playerNut"]);
  EXPECT_EQ(b[2]["room"]["enemyNut"], a[2]["room"]["playerNut"]);

  // The rematch is a new match between the same two.
  ExpectPaired(a[3], b[3]);
  EXPECT_NE(a[3]["room"]["matchId"], a[0]["room"]["matchId"]);
  EXPECT_EQ(a[3]["room"]["enemyId"], a[0]["room"]["enemyId"]);
  EXPECT_TRUE(a[3]["match"]["aliedTowers"].empty());
}

TEST_F(OnlineMatch, AGameKilledMidMatchPausesTheOtherWhichWinsAfterThePause) {
  ASSERT_TRUE(server.running());
  auto alice = Start("alice", ReachMatch("Alice") +
                                  "until 30 app.gameState Paused\nrealwait 1\ndump\n"
                                  "until 80 match.gameOver true\nrealwait 1\ndump\n");
  auto bob = Start("bob", ReachMatch("Bob") + "realwait 600\n");
  ASSERT_TRUE(bob->ReadUntil("\"gameState\":\"Playing\"", 240)) << bob->output();
  bob->Signal(SIGKILL);
  const auto a = Finish(*alice, 240);
  ASSERT_EQ(a.size(), 3u) << alice->output();
  // Paused while the opponent is away: the clock stopped, the countdown on.
  EXPECT_EQ(a[1]["app"]["gameState"], "Paused");
  EXPECT_EQ(a[1]["match"]["timeScale"], 0);
  // Past the pause the opponent counts as gone: a win for leaving.
  EXPECT_EQ(a[2]["app"]["gameState"], "Finish");
  EXPECT_EQ(a[2]["match"]["winner"], true);
  bool leave = false;
  for (const auto& e : a[2]["analytics"]) leave = leave || e["name"] == "FinishLeave";
  EXPECT_TRUE(leave) << a[2]["analytics"].dump();
}

TEST_F(OnlineMatch, AServerKilledMidMatchEndsBothSessionsAndBothRecoverWhenItIsBack) {
  ASSERT_TRUE(server.running());
  // In play when the server dies: the session-ended overlay at once; the
  // match then ends as a defeat when no latency echo has come for 10 s. Once
  // the server is back the game signs in again by itself; the player closes
  // the overlay, leaves the end screen and searches again.
  const std::string after =
      "until 20 online.sessionEnded true\ndump\n"
      "until 60 online.state signed-in\n"
      "click disconnectedOkBt\nframes 2\n"
      "until 60 app.gameState Finish\ndump\n"
      "click finishExitBt\nuntil 30 menu.state MainMenu\nuntil 30 online.state signed-in\nrealwait 2\n"
      "click onlineBt\nuntil 120 app.gameState Playing\nrealwait 1\ndump\n";
  std::vector<nlohmann::json> a, b;
  ThroughOutage(ReachMatch("Alice") + after, ReachMatch("Bob") + after, "\"gameState\":\"Playing\"",
                "\"sessionEnded\":true", a, b);
  if (HasFatalFailure()) return;
  ExpectPaired(a[0], b[0]);
  for (const auto* d : {&a, &b}) {
    // The overlay over the match, the session gone, the match not over yet.
    EXPECT_EQ((*d)[1]["app"]["gameState"], "Playing");
    EXPECT_NE((*d)[1]["online"]["state"], "signed-in");
    EXPECT_EQ((*d)[1]["online"]["realtimeReady"], false);
    EXPECT_EQ((*d)[1]["match"]["gameOver"], false);
    // Signed in again; the overlay closed; the match lost for want of echoes.
    EXPECT_EQ((*d)[2]["online"]["state"], "signed-in");
    EXPECT_EQ((*d)[2]["online"]["sessionEnded"], false);
    EXPECT_EQ((*d)[2]["match"]["winner"], false);
  }
  // The server kept no result of the match it lost: the ratings stand.
  const char* rating = a[0]["room"]["room"]["tdType"] == "Path" ? "MMRCompetitivePath" : "MMRCompetitiveMaze";
  EXPECT_EQ(a[3]["prefs"][rating], a[0]["prefs"][rating]);
  EXPECT_EQ(b[3]["prefs"][rating], b[0]["prefs"][rating]);
  // A new match between the same two.
  ExpectPaired(a[3], b[3]);
  EXPECT_NE(a[3]["room"]["matchId"], a[0]["room"]["matchId"]);
}

TEST_F(OnlineMatch, AServerRestartedWhileThePlayersAreInTheMenusIsRejoinedWithoutRestartingTheGame) {
  ASSERT_TRUE(server.running());
  // Signed in on the main menu when the server dies: the login label says
  // it is trying to connect; once the server is back the game signs in again
  // by itself and the online button finds a match.
  auto script = [](const std::string& name) {
    return "pref _languageSelected 1\npref _tutorialCompleted 1\npref displayName str:" + name +
           "\nwait 3\nuntil 30 online.state signed-in\nuntil 10 menu.state MainMenu\nrealwait 1\ndump\n"
           "until 20 app.GSAvaliable false\nrealwait 1\ndump\n"
           "until 60 online.state signed-in\nrealwait 1\ndump\n"
           "click onlineBt\nuntil 120 app.gameState Playing\nrealwait 1\ndump\n";
  };
  std::vector<nlohmann::json> a, b;
  ThroughOutage(script("Alice"), script("Bob"), "\"state\":\"MainMenu\"", "\"GSAvaliable\":false", a, b);
  if (HasFatalFailure()) return;
  for (const auto* d : {&a, &b}) {
    const std::string name = (*d)[0]["online"]["displayName"];
    EXPECT_EQ((*d)[0]["menu"]["labels"][0], name);
    // Away: the label says so; no session-ended overlay in the menus.
    EXPECT_EQ((*d)[1]["menu"]["state"], "MainMenu");
    EXPECT_EQ((*d)[1]["menu"]["labels"][0], "Trying to connect");
    EXPECT_EQ((*d)[1]["online"]["sessionEnded"], false);
    // Back: signed in to the same account, the name on the label again.
    EXPECT_EQ((*d)[2]["app"]["GSAuth"], true);
    EXPECT_EQ((*d)[2]["online"]["playerId"], (*d)[0]["online"]["playerId"]);
    EXPECT_EQ((*d)[2]["menu"]["labels"][0], name);
  }
  ExpectPaired(a[3], b[3]);
}

}  // namespace
}  // namespace td::testing
