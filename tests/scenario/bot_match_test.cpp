// Bot matches set up through the bot loopback and played headless to their
// result against a scripted defence: the bot builds on its board, upgrades,
// sends creeps onto the player's road, and the end screen shows the result;
// the tutorial's bot never sends; a match found online takes over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "bot/FakePlayer.h"
#include "flow/AppManager.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "core/TranslateScript.h"
#include "battle/MoveCreep.h"
#include "battle/TowerData.h"
#include "match/MatchManager.h"
#include "match_ui/UIManager.h"
#include "online/SparkManager.h"
#include "kit/LoopbackKit.h"
#include "tests/support/headless_game.h"
#include "tests/scenario/bot_watch.h"
#include "tests/support/scripted_defence.h"

using td::testing::HeadlessGame;
using td::testing::ScriptedDefence;
using td::testing::Look;
using td::testing::Seen;

namespace {

// With TD_TEST_SHOT_DIR set, pictures of the matches are saved there.
void Shot(HeadlessGame& game, const std::string& name) {
  if (const char* dir = std::getenv("TD_TEST_SHOT_DIR")) game.Run("screenshot " + std::string(dir) + "/" + name);
}

// Waits (real seconds) until the bot's set-up has loaded the match scene.
bool WaitForMatch(HeadlessGame& game) {
  for (int i = 0; i < 20; ++i) {
    if (td::MatchManager* mm = td::MatchManager::InstanceIfAny(); mm && mm->startGameCalled()) return true;
    game.Run("wait 0.5");
  }
  return false;
}

TEST(BotMatch, EveryStrategyPlaysToItsResult) {
  struct Case {
    int strategy, map;
    size_t defenceTowers;
    bool playerWins;
  } cases[] = {
      {2, 1, SIZE_MAX, true},   // Easy on a Path map falls to the full defence
      {3, 51, SIZE_MAX, true},  // Normal on a Maze map too
      {4, 51, 4, false},        // Hard and Insane beat a defence of four towers
      {5, 51, 4, false},
  };
  for (const Case& c : cases) {
    const std::string at = "strategy " + std::to_string(c.strategy) + " map " + std::to_string(c.map);
    HeadlessGame game;
    game.Pref("MMRCompetitivePath", "int:1000");
    game.Pref("MMRCompetitiveMaze", "int:1000");
    td::kit::LoopbackHub hub;
    auto kit = std::make_shared<td::kit::LoopbackKit>(hub, "player");
    td::StartRequest request;
    request.bot = c.strategy;
    request.map = c.map;
    ASSERT_TRUE(game.Start(request)) << at;
    td::SparkManager::Instance()->SetKit(kit);
    EXPECT_EQ(game.Dump()["room"]["fakePlayer"], true);
    ASSERT_TRUE(WaitForMatch(game)) << at;
    EXPECT_EQ(game.Dump()["room"]["room"]["mapID"], c.map) << at;
    if (c.map == 1) {
      // The bot's cells, top row first: on map 1 the road's third leg runs
      // along rows 2 and 3 from x 13; the cell at its upper-left corner is
      // best, the one above the leg mid, and the rock at (12, 0) is no cell.
      const td::FakePlayer* fake = td::FakePlayer::Instance();
      ASSERT_FALSE(fake->bestTowerBuildPos.empty());
      EXPECT_EQ(fake->bestTowerBuildPos.front(), (td::FakeCell{112, 98}));
      auto holds = [](const std::vector<td::FakeCell>& l, td::FakeCell c) {
        return std::find(l.begin(), l.end(), c) != l.end();
      };
      EXPECT_TRUE(holds(fake->midTowerBuildPos, {113, 99}));
      for (const auto* l : {&fake->bestTowerBuildPos, &fake->midTowerBuildPos, &fake->badTowerBuildPos}) {
        EXPECT_FALSE(holds(*l, {112, 99})) << "a rock";
        EXPECT_FALSE(holds(*l, {100, 95})) << "the road";
      }
    }
    ScriptedDefence defence({1, 2, 3, 13}, c.defenceTowers);
    td::MatchManager* mm = td::MatchManager::Instance();
    Seen seen;
    bool shot = false;
    while (!mm->gameOver && mm->TotalTime() < 3000) {
      defence.Step();
      game.Run("wait 1");
      Look(seen);
      if (!shot && seen.receivedOnPlayersRoad > 0 && !mm->enemyTowers.empty()) {
        Shot(game, "bot_match_" + std::to_string(c.strategy) + ".png");
        shot = true;
      }
    }
    ASSERT_TRUE(mm->gameOver) << at << " " << game.Dump()["bot"].dump();
    EXPECT_EQ(mm->winner.value_or(!c.playerWins), c.playerWins) << at;
    auto bot = game.Dump()["bot"];
    EXPECT_GT(bot["towersBuilt"].get<int>(), 0) << at;
    EXPECT_GT(bot["upgrades"].get<int>(), 0) << at;
    EXPECT_GT(bot["creepsSent"].get<int>(), 0) << at;
    EXPECT_GT(seen.receivedOnPlayersRoad, 0) << at;
    EXPECT_TRUE(seen.botTowersOnItsBoard) << at;
    EXPECT_TRUE(seen.botTowersApart) << at;
    EXPECT_EQ(bot["lastDecision"]["action"].get<std::string>().empty(), false);
    // The loop stopped with the match, and the end screen shows the result.
    const int steps = bot["decisionSteps"];
    game.Run("wait 3");
    EXPECT_EQ(game.Dump()["bot"]["decisionSteps"], steps) << at;
    td::UIManager* ui = td::UIManager::Instance();
    ASSERT_TRUE(ui->gameFinishCanvas && ui->gameFinishCanvas->activeInHierarchy()) << at;
    auto* label = ui->resultLabel->GetComponentInChildren<engine::ui::Text>(true);
    const auto* lang = td::ResourcesManager::Instance()->currentLang;
    EXPECT_EQ(label->text, lang->Get(c.playerWins ? td::TextKey::victory : td::TextKey::defeat) + " !") << at;
    // Shown and stored ratings move by twice the strategy; the statistics
    // event reports the strategy, positive when the bot lost.
    const int delta = 2 * c.strategy;
    EXPECT_EQ(game.Dump()["room"]["delta_Competitive_MMR"], delta) << at;
    const char* key = c.map > 50 ? "MMRCompetitiveMaze" : "MMRCompetitivePath";
    EXPECT_EQ(game.Dump()["prefs"][key], c.playerWins ? 1000 + delta : 1000 - delta) << at;
    int events = 0;
    for (const auto& e : hub.events)
      if (e.eventKey == "MatchPlayer_UpdateStatisticsFake") {
        ++events;
        EXPECT_EQ(e.attributes["delta"], c.playerWins ? c.strategy : -c.strategy) << at;
      }
    EXPECT_EQ(events, 1) << at;
    Shot(game, "bot_finish_" + std::to_string(c.strategy) + ".png");
  }
}

TEST(BotMatch, TheTutorialsBotBuildsAndNeverSends) {
  HeadlessGame game;
  ASSERT_TRUE(game.Start({2, td::RoomManager::kTutorialPathRoom, 0}));
  game.Run("wait 1");
  td::MatchManager* mm = td::MatchManager::Instance();
  ASSERT_EQ(td::FakePlayer::Instance()->strategy, 1);
  // The tutorial's script starts play.
  mm->StartTutorial();
  ScriptedDefence defence({1, 2, 3, 13});
  int sendSteps = 0;
  for (int i = 0; i < 400; ++i) {
    defence.Step();
    game.Run("wait 1");
    sendSteps += game.Dump()["bot"]["lastDecision"]["action"] == "send";
  }
  auto bot = game.Dump()["bot"];
  EXPECT_GT(bot["towersBuilt"].get<int>(), 0) << bot.dump();
  EXPECT_GT(sendSteps, 0) << "the creep step ran, and stopped at its roll";
  EXPECT_EQ(bot["creepsSent"], 0) << bot.dump();
  EXPECT_FALSE(mm->gameOver);
  EXPECT_GT(mm->TotalTime(), 400) << "the match went on";
  EXPECT_GT(mm->WaveNumber(), 5);
}

TEST(BotMatch, AMatchFoundOnlineTakesOver) {
  td::kit::LoopbackHub hub;
  auto player = std::make_shared<td::kit::LoopbackKit>(hub, "player");
  auto other = std::make_shared<td::kit::LoopbackKit>(hub, "other");
  const nlohmann::json data = {{"room_id", td::RoomManager::kCompetitiveRoom}};
  {
    // While the bot match is being set up: the bot is dropped and the real
    // match's room is chosen.
    HeadlessGame game;
    td::StartRequest request;
    request.bot = 3;
    ASSERT_TRUE(game.Start(request));
    td::SparkManager::Instance()->SetKit(player);
    ASSERT_TRUE(td::AppManager::Instance()->fakeStarted);
    hub.MakeMatch({player.get(), other.get()}, data, "SC");
    game.Run("frames 2");
    auto d = game.Dump();
    EXPECT_EQ(d["room"]["fakePlayer"], false);
    EXPECT_EQ(d["room"]["room"]["gameNetwork"], "Multiplayer");
    EXPECT_EQ(d["app"]["fakeStarted"], false);
    EXPECT_EQ(d["bot"]["strategy"], 1);
    game.Run("wait 4");
    EXPECT_EQ(game.engine().scenes().activeIndex(), 1) << "the bot's ready counter was stopped";
  }
  {
    // While it is played: the match is left for the menus with the message kept.
    HeadlessGame game;
    td::StartRequest request;
    request.bot = 3;
    ASSERT_TRUE(game.Start(request));
    td::SparkManager::Instance()->SetKit(player);
    ASSERT_TRUE(WaitForMatch(game));
    game.Run("wait 5");
    hub.MakeMatch({player.get(), other.get()}, data, "SC");
    game.Run("frames 2");
    td::AppManager* app = td::AppManager::Instance();
    EXPECT_TRUE(app->forceMatchOnline);
    ASSERT_TRUE(app->matchFoundMessage.has_value());
    EXPECT_EQ(app->matchFoundMessage->matchShortCode, "SC");
    EXPECT_EQ(td::FakePlayer::Instance()->strategy, 1);
    game.Run("wait 4");
    EXPECT_EQ(game.engine().scenes().activeIndex(), 1);
  }
}

}  // namespace
