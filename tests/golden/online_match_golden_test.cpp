// The online golden run: two headless games, each its own process, play a
// scripted match through a real td-server on 127.0.0.1, and what the relay
// and the server decide must equal online_match.txt here. Both pick the same
// five towers, build, chat, send creeps and upgrade; Bob sells a tower and
// then leaves the match, so Alice wins by his leaving.
//
// Each game applies the other's ops when they arrive, and network timing
// decides that moment, so the boards themselves (positions, lives, gold,
// kills) are not kept. What is kept holds whatever the timing: the map, the
// towers each side chose and built (kind, level, number, cell) and the copy
// the other side holds of them, the gold after building, the income and
// food at the end, the ops each side received from the other by kind, the
// server's result and both accounts' counters after it. Every move is paid
// for by the gold the start and the income ticks give, never by a kill, and
// Bob waits for Alice's last move before he leaves. README.md here says what the run fixes and what it cannot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/golden/golden_file.h"
#include "tests/support/online_td.h"
#include "tests/support/server_process.h"
#include "tests/support/td_process.h"
#include "tests/support/temp_dir.h"

namespace td::testing {
namespace {

using nlohmann::json;

// The server's content with one map of each kind, so that the session's map
// is the same on every run: map 1 (Path) and map 51 (Maze).
std::string OneMapContent(const std::filesystem::path& dir) {
  const std::filesystem::path assets = std::filesystem::path(TD_TEST_FIXTURES).parent_path().parent_path() / "assets";
  std::filesystem::create_directories(dir / "DB");
  for (const char* d : {"Rooms", "Towers", "Creeps", "Items", "Maps"})
    std::filesystem::create_directory_symlink(assets / "DB" / d, dir / "DB" / d);
  for (const char* f : {"RoomDB.json", "TowerDB.json", "CreepDB.json", "ItemDB.json"})
    std::filesystem::create_symlink(assets / "DB" / f, dir / "DB" / f);
  std::ofstream(dir / "DB" / "MapDB.json") << R"({"mapList": ["DB/Maps/Map01", "DB/Maps/Map51"]})";
  return "content = " + dir.string() + "\n";
}

// Signs in, presses the online button, picks Archer, Knight, Frost Mage,
// Spike Trap and Stone Wall from the tower box (build keys 1 to 5 in that
// order) and presses START; returns once the match has started.
std::string ReachMatch(const std::string& name) {
  return SearchOnline(name) +
         "until 60 menu.state Online_Tower\n"
         "realwait 0.5\n"
         "tap 317 442\ntap 589 442\ntap 498 442\ntap 860 533\ntap 951 533\n"
         "tap 754 661\n"
         "until 60 app.gameState Playing\n"
         "frames 30\n"
         "dump\n";
}

// Builds the slot's tower on the cell at screen X Y.
std::string Build(int slot, int x, int y) {
  return "key " + std::to_string(slot) + "\ntap " + std::to_string(x) + " " + std::to_string(y) + "\nkey escape\n";
}
// Selects the tower at X Y, presses KEY (a: upgrade, backspace: sell) and lets go of it.
std::string OnTower(int x, int y, const std::string& key) {
  return "tap " + std::to_string(x) + " " + std::to_string(y) + "\nframes 2\nkey " + key +
         "\nframes 2\nkey escape\nframes 2\n";
}
std::string Chat(const std::string& text) {
  return "key return\nframes 2\ntap 400 684\nframes 2\ntype " + text + "\nframes 2\nkey return\nframes 2\n";
}
// Sends `count` goblins, one at a time (the panel's x5 switch off).
std::string SendGoblins(int count) {
  std::string s = "key left_alt\nframes 2\ntap 24 670\nframes 2\n";
  for (int i = 0; i < count; ++i) s += "key f1\nframes 2\n";
  return s + "key left_alt\nframes 2\n";
}
const std::string kEnd = "until 60 app.gameState Finish\nrealwait 2\ndump\n";

// Alice: Archer and Knight (55 of the 100 gold), a chat, two goblins (20)
// once the stock holds them, and the Knight's upgrade (40) after two income
// ticks; then she waits for the result.
std::string AliceScript() {
  return ReachMatch("Alice") + Build(1, 615, 420) + Build(2, 657, 420) + "dump\n" + Chat("good luck") + "realwait 9\n" +
         SendGoblins(2) + "realwait 20\n" + OnTower(657, 420, "a") + kEnd;
}
// Bob: Knight and Stone Wall (30), a chat, one goblin (10), the Knight's
// upgrade (40), the wall sold; once Alice's upgrade has reached him he
// leaves the match from the settings.
std::string BobScript() {
  return ReachMatch("Bob") + Build(2, 615, 420) + Build(5, 657, 420) + "dump\nrealwait 3\n" + Chat("have fun") +
         "realwait 6\n" + SendGoblins(1) + "realwait 20\n" + OnTower(615, 420, "a") + OnTower(657, 420, "backspace") +
         "until 60 online.opponentOps.upgrade 1\nclick settingsBt\nframes 2\nclick exitBt\nframes 2\n" + kEnd;
}

class OnlineGolden : public ::testing::Test {
 protected:
  TempDir dirs;
  ServerProcess server{"search_seconds = 60\nchoice_seconds = 30\n" + OneMapContent(dirs.path() / "content")};

  std::unique_ptr<TdProcess> Start(const std::string& name, const std::string& script) {
    return StartOnlineTd(server, dirs.path(), name, script);
  }
  static std::vector<json> Finish(TdProcess& td) {
    int status = -1;
    EXPECT_TRUE(td.WaitExit(300, &status)) << td.output();
    EXPECT_EQ(status, 0) << td.output();
    return DumpsOf(td.output());
  }
};

std::string Towers(const json& list) {
  std::string s;
  for (const auto& t : list) {
    char buf[96];
    std::snprintf(buf, sizeof buf, " %d/%d/#%d (%g, %g)", t["kind"].get<int>(), t["level"].get<int>(),
                  t["number"].get<int>(), t["cell"][0].get<double>(), t["cell"][1].get<double>());
    s += buf;
  }
  return s.empty() ? " none" : s;
}
// Kind, level and number: the same tower on both sides.
json Identities(const json& list) {
  json out = json::array();
  for (const auto& t : list) out.push_back({t["kind"], t["level"], t["number"]});
  return out;
}

// The account's counters the result changes, before -> after.
const char* const kCounters[] = {"MMRCompetitivePath", "MMRCompetitiveMaze", "nut", "cookies",
                                 "pCoM", "pCoW", "pCaM", "pCaW"};

// One side's part of the kept state, from its dumps at the start, after
// building and at the end.
std::string Side(const std::string& name, const json& start, const json& built, const json& end) {
  std::string s = name + " chose:";
  for (const auto& t : start["room"]["towers"]) s += " " + std::to_string(t.get<int>());
  // Before the first kill and income tick the gold is the start's less the towers'.
  s += "\n" + name + " gold after building: " + built["match"]["gold"].dump() + "\n";
  s += name + " built:" + Towers(end["match"]["aliedTowers"]) + "\n";
  // Only sends change the income, only towers the food.
  s += name + " income " + end["match"]["income"].dump() + ", food " + end["match"]["food"].dump() + "\n";
  s += name + " holds the other's:" + Towers(end["match"]["enemyTowers"]) + "\n";
  // Lives lost depend on how the board went; every other op is a move.
  s += name + " received:";
  for (const auto& [op, n] : end["online"]["opponentOps"].items())
    if (op != "lives") s += " " + op + " " + std::to_string(n.get<int>());
  s += "\n" + name + " result: " + (end["match"]["winner"] == true ? "won" : "lost") +
       ", rating change " + std::to_string(end["room"]["delta_Competitive_MMR"].get<int>()) + "\n";
  s += name + " account:";
  for (const char* c : kCounters)
    s += std::string(" ") + c + " " + start["prefs"][c].dump() + "->" + end["prefs"][c].dump();
  return s + "\n";
}

TEST_F(OnlineGolden, TheRelayedMovesAndTheResultAreTheKeptOnes) {
  ASSERT_TRUE(server.running()) << server.Log();
  auto alice = Start("alice", AliceScript());
  auto bob = Start("bob", BobScript());
  const auto a = Finish(*alice);
  const auto b = Finish(*bob);
  ASSERT_EQ(a.size(), 3u) << alice->output();
  ASSERT_EQ(b.size(), 3u) << bob->output();

  // Both sides agree on each other's towers.
  EXPECT_EQ(Identities(a[2]["match"]["aliedTowers"]), Identities(b[2]["match"]["enemyTowers"]));
  EXPECT_EQ(Identities(b[2]["match"]["aliedTowers"]), Identities(a[2]["match"]["enemyTowers"]));

  // The server's decision, by name: its log names accounts.
  std::string decided = "none";
  std::smatch m;
  const std::string log = server.Log();
  if (std::regex_search(log, m, std::regex(R"(player (\d+) won \((reason \d+, rating change -?\d+)\))"))) {
    const std::string who = m[1] == a[0]["online"]["playerId"].get<std::string>()   ? "Alice"
                            : m[1] == b[0]["online"]["playerId"].get<std::string>() ? "Bob"
                                                                                    : "someone else";
    decided = who + " won (" + m[2].str() + ")";
  }
  const std::string state = "map: " + a[0]["room"]["room"]["mapID"].dump() + " (Bob's " +
                            b[0]["room"]["room"]["mapID"].dump() + ")\n" + Side("Alice", a[0], a[1], a[2]) +
                            Side("Bob", b[0], b[1], b[2]) + "server: " + decided + "\n";
  ExpectGolden("online_match", state);
}

}  // namespace
}  // namespace td::testing
