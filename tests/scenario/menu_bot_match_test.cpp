// Bot matches reached from the menus by clicks alone, one per strategy, and
// played headless to their result against a scripted defence: from the play-
// with-bots button (map, difficulty, tower choice) or from the searching
// box's four buttons while an online search runs. The bot builds on its own
// board, sends creeps onto the player's road, and the end screen shows the
// result. Set TD_TEST_SHOT_DIR to a folder to keep pictures of the matches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bot/FakePlayer.h"
#include "core/ResourcesManager.h"
#include "match/MatchManager.h"
#include "match_ui/UIManager.h"
#include "online/SparkManager.h"
#include "kit/LoopbackKit.h"
#include "tests/scenario/bot_watch.h"
#include "tests/scenario/menu_support.h"
#include "tests/support/scripted_defence.h"

using td::testing::Look;
using td::testing::MenuGame;
using td::testing::ScriptedDefence;
using td::testing::Seen;

namespace {

TEST(MenuBotMatch, EachStrategyFromTheMenusPlaysToItsResult) {
  struct Case {
    int strategy;
    std::vector<std::string> clicks;  // after the main menu (and the search, with `searching`)
    bool searching;                   // reached from the searching box
    int map;                          // 0: the bot's draw
    size_t defenceTowers;
    bool playerWins;
  } cases[] = {
      {2, {"botBt", "Map_1", "Level_Easy"}, false, 1, SIZE_MAX, true},
      {3, {"botBt", "Map_3", "Level_Normal"}, false, 3, SIZE_MAX, true},
      {4, {"BotBt_Hard"}, true, 0, 4, false},
      {5, {"BotBt_Insane"}, true, 0, 4, false},
  };
  for (const Case& c : cases) {
    const std::string at = "strategy " + std::to_string(c.strategy);
    td::kit::LoopbackHub hub;
    auto kit = std::make_shared<td::kit::LoopbackKit>(hub, "player");
    MenuGame g;
    ASSERT_TRUE(g.Open()) << at;
    td::SparkManager::Instance()->SetKit(kit);
    if (c.searching) {
      // The online button signs in, then searches; the box offers the bots.
      ASSERT_TRUE(g.Click({"onlineBt"})) << at;
      ASSERT_EQ(g.Run("wait 2.5"), 0);
      ASSERT_EQ(g.State(), "Online_SearchingBox") << at;
    }
    ASSERT_TRUE(g.Click(c.clicks)) << at;
    ASSERT_EQ(g.State(), "Online_Tower") << at;
    ASSERT_TRUE(g.Click(MenuGame::Towers({1, 2, 3, 13, 4}))) << at;
    ASSERT_TRUE(g.Click({"startBt"})) << at;
    td::MatchManager* mm = nullptr;
    for (int i = 0; i < 20 && !(mm && mm->startGameCalled()); ++i) {
      ASSERT_EQ(g.Run("wait 0.5"), 0);
      mm = td::MatchManager::InstanceIfAny();
    }
    ASSERT_TRUE(mm && mm->startGameCalled()) << at << " " << g.Dump()["app"].dump() << g.Dump()["bot"].dump() << g.Scene();
    auto room = g.Dump()["room"];
    EXPECT_EQ(room["fakePlayer"], true) << at;
    EXPECT_EQ(td::FakePlayer::Instance()->strategy, c.strategy) << at;
    if (c.map) EXPECT_EQ(room["room"]["mapID"], c.map) << at;

    ScriptedDefence defence({1, 2, 3, 13}, c.defenceTowers);
    Seen seen;
    bool shot = false;
    while (!mm->gameOver && mm->TotalTime() < 3000) {
      defence.Step();
      ASSERT_EQ(g.Run("wait 1"), 0);
      Look(seen);
      if (const char* dir = std::getenv("TD_TEST_SHOT_DIR");
          dir && !shot && seen.receivedOnPlayersRoad > 0 && !mm->enemyTowers.empty()) {
        g.Run(std::string("screenshot ") + dir + "/menu_bot_match_" + std::to_string(c.strategy) + ".png");
        shot = true;
      }
    }
    ASSERT_TRUE(mm->gameOver) << at << " " << g.Dump()["bot"].dump();
    EXPECT_EQ(mm->winner.value_or(!c.playerWins), c.playerWins) << at;
    auto bot = g.Dump()["bot"];
    EXPECT_GT(bot["towersBuilt"].get<int>(), 0) << at;
    EXPECT_GT(bot["creepsSent"].get<int>(), 0) << at;
    EXPECT_GT(seen.receivedOnPlayersRoad, 0) << at;
    EXPECT_TRUE(seen.botTowersOnItsBoard) << at;
    EXPECT_TRUE(seen.botTowersApart) << at;
    ASSERT_EQ(g.Run("wait 3"), 0);
    td::UIManager* ui = td::UIManager::Instance();
    ASSERT_TRUE(ui->gameFinishCanvas && ui->gameFinishCanvas->activeInHierarchy()) << at;
    auto* label = ui->resultLabel->GetComponentInChildren<engine::ui::Text>(true);
    const auto* lang = td::ResourcesManager::Instance()->currentLang;
    EXPECT_EQ(label->text, lang->Get(c.playerWins ? td::TextKey::victory : td::TextKey::defeat) + " !") << at;
  }
}

}  // namespace
