// The end of a match through the headless game: the end canvas by mode and
// result, the local counters it writes, and leaving through its buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "flow/AppManager.h"
#include "core/ConstantsTD.h"
#include "core/ResourcesManager.h"
#include "core/TranslateScript.h"
#include "engine/prefs_store.h"
#include "match/MatchManager.h"
#include "match_ui/UIManager.h"
#include "online/SparkManager.h"
#include "tests/support/headless_game.h"

using td::testing::HeadlessGame;

namespace {

// With TD_TEST_SHOT_DIR set, the end screens are saved there as PNGs.
void Shot(HeadlessGame& game, const std::string& name) {
  if (const char* dir = std::getenv("TD_TEST_SHOT_DIR")) game.Run("screenshot " + std::string(dir) + "/" + name);
}

std::string Lang(td::TextKey key) { return td::ResourcesManager::Instance()->currentLang->Get(key); }

std::string TextOf(engine::GameObject* go) {
  auto* t = go ? go->GetComponentInChildren<engine::ui::Text>(true) : nullptr;
  return t ? t->text : "<none>";
}

bool Active(engine::GameObject* go) { return go && go->activeInHierarchy(); }

const char* kCounters[] = {"nut", "MMRCompetitivePath", "MMRCompetitiveMaze", "pCaM", "pCaW", "mCaM",
                           "mCaW", "pCoM",               "pCoW",               "mCoM", "mCoW"};

TEST(FinishResults, TrainingAndChallengeShowStarsAndLeaveTheCountersAlone) {
  struct Case {
    const char* name;
    int room;
    int lives;  // lives left before the result (-1: as at the start)
    bool win;
    const char* grade;
    int stars;
  } cases[] = {{"training won", 5, -1, true, "A+", 3},
               {"training lost", 5, 0, false, "F-", 0},
               {"challenge won", 9, 36, true, "A", 3}};
  for (const Case& c : cases) {
    HeadlessGame game;
    game.Pref("nut", "int:7");
    ASSERT_TRUE(game.Start({2, c.room, 0})) << c.name;
    ASSERT_EQ(game.Run("wait 1"), 0);
    td::MatchManager* match = td::MatchManager::Instance();
    ASSERT_NE(match, nullptr);
    if (c.lives >= 0) match->SetLife(c.lives);
    if (c.win) match->PlayerWinSingleplayer();
    if (!c.win && c.lives != 0) match->PlayerLoseSingleplayer();
    ASSERT_EQ(game.Run("wait 0.5"), 0);
    td::UIManager* ui = td::UIManager::Instance();
    EXPECT_TRUE(Active(ui->gameFinishCanvas)) << c.name;
    EXPECT_TRUE(Active(ui->starBox)) << c.name;
    EXPECT_FALSE(Active(ui->finishPlayerInfoCanvas)) << c.name;
    EXPECT_EQ(TextOf(ui->resultLabel), Lang(c.win ? td::TextKey::victory : td::TextKey::defeat) + " !") << c.name;
    EXPECT_EQ(ui->gradeText->text, c.grade) << c.name;
    const int shown = ui->star1->enabled() + ui->star2->enabled() + ui->star3->enabled();
    EXPECT_EQ(shown, c.stars) << c.name;
    auto prefs = game.Dump()["prefs"];
    EXPECT_EQ(prefs["nut"], 7) << c.name;
    for (const char* k : kCounters)
      if (std::string(k) != "nut") EXPECT_EQ(prefs[k], 0) << c.name << " " << k;
    if (c.room == 9) EXPECT_EQ(prefs["Ch9"], "90,0,0,0,0,0");
    Shot(game, std::string("finish_") + (c.room == 9 ? "challenge" : "training") + (c.win ? "_win.png" : "_lose.png"));
    EXPECT_DOUBLE_EQ(game.Dump()["match"]["timeScale"].get<double>(), 1) << c.name;
  }
}

TEST(FinishResults, BotMatchWinAndDefeatCountAsCompetitivePathMatches) {
  // Won: the bot's lives run out. Lost: the player leaves through the exit
  // button, which ends a bot match as a defeat without leaving the scene.
  for (bool win : {true, false}) {
    HeadlessGame game;
    game.Pref("nut", "int:7");
    game.Pref("MMRCompetitivePath", "int:1000");
    game.Pref("pCoM", "int:3");
    game.Pref("displayName", "str:Player");
    ASSERT_TRUE(game.Start({2, 8, 0}));
    ASSERT_EQ(game.Run("wait 1"), 0);
    if (win)
      td::MatchManager::Instance()->SetEnemyLife(0);
    else
      ASSERT_EQ(game.Run("click settingsBt\nclick exitBt"), 0);
    ASSERT_EQ(game.Run("frames 2"), 0);
    EXPECT_EQ(game.engine().scenes().activeIndex(), 2);
    td::UIManager* ui = td::UIManager::Instance();
    ASSERT_TRUE(Active(ui->gameFinishCanvas)) << win;
    EXPECT_FALSE(Active(ui->starBox)) << win;
    EXPECT_TRUE(Active(ui->finishPlayerInfoCanvas)) << win;
    EXPECT_FALSE(Active(ui->settingsCanvas)) << win;
    const int delta = game.Dump()["room"]["delta_Competitive_MMR"];
    ASSERT_GT(delta, 0);
    auto prefs = game.Dump()["prefs"];
    EXPECT_EQ(prefs["nut"], win ? 9 : 7) << win;
    EXPECT_EQ(prefs["MMRCompetitivePath"], win ? 1000 + delta : 1000 - delta) << win;
    EXPECT_EQ(prefs["pCoM"], 4) << win;
    EXPECT_EQ(prefs["pCoW"], win ? 1 : 0) << win;
    EXPECT_EQ(TextOf(ui->fPlayerRankLabel), "1000" + std::string(win ? " + " : " - ") + std::to_string(delta));
    EXPECT_EQ(ui->fPlayerNutLabel->text, std::string("7 + ") + (win ? "2" : "0"));
    // The bot never asks for a rematch: its answer shows after 0.2 s.
    EXPECT_FALSE(Active(ui->fEnemyPlayAgain->gameObject()));
    ASSERT_EQ(game.Run("wait 0.3"), 0);
    EXPECT_TRUE(Active(ui->fEnemyPlayAgain->gameObject()));
    EXPECT_EQ(ui->fEnemyPlayAgain->text, Lang(td::TextKey::off));
    Shot(game, win ? "finish_bot_win.png" : "finish_bot_lose.png");
    // Leaving the end screen returns to the menus.
    ASSERT_EQ(game.Run("click finishExitBt\nwait 4"), 0);
    EXPECT_EQ(game.engine().scenes().activeIndex(), 1);
    EXPECT_EQ(game.Dump()["prefs"]["pCoM"], 4) << "counted once";
  }
}

}  // namespace

namespace {

TEST(FinishResults, DisconnectCountdownRunsOncePerPauseAndThenAsksEachSecond) {
  HeadlessGame game;
  ASSERT_TRUE(game.Start({2, 8, 0}));
  ASSERT_EQ(game.Run("wait 1"), 0);
  td::AppManager::Instance()->SetGameState(td::GameState::Paused);
  td::UIManager* ui = td::UIManager::Instance();
  ui->ShowDisconnectCanvas("Away:", 36);
  EXPECT_TRUE(Active(ui->disconnectCanvas));
  EXPECT_EQ(ui->disconnectLabel->text, "Away:4");
  ASSERT_EQ(game.Run("wait 1.01"), 0);
  EXPECT_EQ(ui->disconnectLabel->text, "Away:3");
  // A second pause sets the time waited but starts no second countdown:
  // the running one goes on with its text, one step a second.
  ui->ShowDisconnectCanvas("Again:", 37);
  ASSERT_EQ(game.Run("wait 1.01"), 0);
  EXPECT_EQ(ui->disconnectLabel->text, "Away:3");
  ASSERT_EQ(game.Run("wait 2.02"), 0);
  EXPECT_EQ(ui->disconnectLabel->text, "Away:1");
  ASSERT_EQ(game.Run("wait 1.01"), 0);
  EXPECT_EQ(ui->disconnectLabel->text, "Checking if player leave");
  ASSERT_EQ(game.Run("wait 1.01"), 0);
  EXPECT_EQ(ui->disconnectLabel->text, "Checking if player leave");
  // Resumed: the notice goes and the countdown ends at its next step.
  td::AppManager::Instance()->SetGameState(td::GameState::Playing);
  ui->HideDisconnectCanvas();
  ASSERT_EQ(game.Run("wait 1.01"), 0);
  EXPECT_FALSE(ui->clockDisconnectRoutine);
  EXPECT_FALSE(Active(ui->disconnectCanvas));
}

}  // namespace

namespace {

TEST(FinishResults, OpponentAnswersReachTheEndScreenAndARematchLeavesForTheMenus) {
  HeadlessGame game;
  ASSERT_TRUE(game.Start({2, 8, 0}));
  ASSERT_EQ(game.Run("wait 1"), 0);
  td::MatchManager::Instance()->SetEnemyLife(0);
  ASSERT_EQ(game.Run("frames 2"), 0);
  auto& screens = td::SparkManager::Instance()->screens;
  ASSERT_TRUE(screens.EnemyPlayAgain && screens.StartPlayAgain && screens.ShowOpponentAway);
  screens.EnemyPlayAgain();
  td::UIManager* ui = td::UIManager::Instance();
  EXPECT_EQ(ui->fEnemyPlayAgain->text, Lang(td::TextKey::play_again));
  EXPECT_EQ(ui->fEnemyPlayAgain->color, td::ConstantsTD::GoldColor);
  ASSERT_EQ(game.Run("click playAgainBt"), 0);
  EXPECT_TRUE(Active(ui->fPlayerPlayAgain->gameObject()));
  EXPECT_EQ(ui->fPlayerPlayAgain->text, Lang(td::TextKey::play_again));
  screens.StartPlayAgain("group-7");
  ASSERT_EQ(game.Run("wait 4"), 0);
  EXPECT_EQ(game.engine().scenes().activeIndex(), 1);
  // The menus take the rematch up at once: the search starts and the flag is spent.
  auto d = game.Dump();
  auto room = d["room"];
  EXPECT_EQ(room["playAgain"], false);
  EXPECT_EQ(room["groupId"], "group-7");
  EXPECT_EQ(d["menu"]["state"], "Online_SearchingBox");
  EXPECT_FALSE(screens.EnemyPlayAgain) << "the match's screens go with its scene";
}

}  // namespace
