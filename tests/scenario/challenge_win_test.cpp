// A challenge played to its end through real input only: the win script of
// the screenshots places and upgrades towers by keys and taps, speeds the
// match up with its button and the last wave is cleared.
#include <gtest/gtest.h>

#include <string>

#include "match_ui/UIManager.h"
#include "tests/support/headless_game.h"

using td::testing::HeadlessGame;

namespace {

TEST(ChallengeWin, AScriptedDefenceClearsTheLastWaveAndShowsTheVictory) {
  HeadlessGame game;
  const auto script = game.LoadScript(std::string(TD_SHOT_SCRIPTS) + "/finish_win.txt", {"screenshot", "quit"});
  ASSERT_TRUE(script) << "missing tools/shots/finish_win.txt";
  ASSERT_TRUE(game.Start({2, 9, 5, {2, 11, 5, 13, 3, 6}}));
  ASSERT_EQ(game.Run(*script), 0);

  const auto d = game.Dump();
  const auto& m = d["match"];
  EXPECT_EQ(m["gameOver"], true) << m.dump();
  EXPECT_EQ(m["winner"], true);
  EXPECT_EQ(m["life"], m["maxLifes"]);
  EXPECT_GE(m["aliedTowers"].size(), 25u);
  EXPECT_EQ(m["timeScale"], 1.0) << "the end screen sets the speed back";
  // The star box with its grade is on screen.
  td::UIManager* ui = td::UIManager::Instance();
  ASSERT_TRUE(ui && ui->gameFinishCanvas && ui->gradeText);
  EXPECT_TRUE(ui->gameFinishCanvas->activeInHierarchy());
  EXPECT_EQ(ui->gradeText->text, "A+");
}

}  // namespace
