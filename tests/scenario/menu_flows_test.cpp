// Every offline mode reached from a fresh start by clicks alone, and back.
#include <gtest/gtest.h>

#include <algorithm>

#include "flow/AppManager.h"
#include "engine/time.h"
#include "match/MatchManager.h"
#include "bot/FakePlayer.h"
#include "menus/MenuBoxes.h"
#include "menus/MenuManager.h"
#include "online/SparkManager.h"
#include "tests/scenario/menu_support.h"

using td::testing::MenuGame;

namespace {

// Looks through the whole event list, so it tells that the event was logged at some point, not
// when or how often. The list is held in one variable so that both iterators belong to the same
// container.
bool Logged(const MenuGame& g, const std::string& event) {
  auto e = g.Events();
  return std::find(e.begin(), e.end(), event) != e.end();
}

TEST(MenuFlows, TheMainMenuOpensWithItsButtonsAndTexts) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  EXPECT_EQ(g.State(), "MainMenu");
  for (const char* p : {"mainBtBox", "offlineBtBox", "botBtBox", "leftBtBox", "linksBtBox"}) EXPECT_TRUE(g.HasPanel(p)) << p;
  EXPECT_FALSE(g.HasPanel("previusBtBox"));
  for (const char* l : {"TRAINING", "CHALLENGE", "TUTORIAL", "SETTINGS", "STORE", "PLAY WITH BOTS"})
    EXPECT_TRUE(g.HasLabel(l)) << l << " in " << g.Menu()["labels"].dump();
  EXPECT_TRUE(g.HasLabel("v." + std::string(TD_VERSION)));
}

TEST(MenuFlows, TrainingMapThenTowersThenTheMatch) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  ASSERT_TRUE(g.Click({"trainingBt"}));
  EXPECT_EQ(g.State(), "Offline_Training_Stage");
  EXPECT_TRUE(g.HasPanel("mapBox"));
  EXPECT_TRUE(g.HasLabel("TRAINING"));
  // A Maze map switches to the Maze training room before the tower choice.
  ASSERT_TRUE(g.Click({"Map_52"}));
  EXPECT_EQ(g.State(), "Offline_Training_Tower");
  EXPECT_EQ(g.Dump()["room"]["room"]["prefabID"], 6);
  EXPECT_EQ(g.Dump()["room"]["room"]["mapID"], 52);
  // Start refuses until the level's six towers are chosen.
  ASSERT_TRUE(g.Click(MenuGame::Towers({1, 2, 3, 4, 5})));
  ASSERT_TRUE(g.Click({"startBt"}));
  // The click on the start button itself succeeds with five towers; the refusal shows only in the
  // scene, which is still the menus.
  EXPECT_EQ(g.Scene(), 1);
  ASSERT_TRUE(g.Click({"Tower_6", "startBt"}));
  ASSERT_EQ(g.Run("wait 3"), 0);
  ASSERT_EQ(g.Scene(), 2);
  auto room = g.Dump()["room"];
  EXPECT_EQ(room["room"]["prefabID"], 6);
  // The towers are compared in the order they were clicked. The extra parentheses keep the macro
  // from splitting the braced list at its commas.
  EXPECT_EQ(room["towers"], (nlohmann::json{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(Logged(g, "StartTraining"));
}

TEST(MenuFlows, ChallengeRoomThenItsSecondLevelThenTheMatch) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  ASSERT_TRUE(g.Click({"challengeBt"}));
  EXPECT_EQ(g.State(), "Offline_Challenge_Select");
  EXPECT_TRUE(g.HasLabel("Goblin Gorge"));
  ASSERT_TRUE(g.Click({"Room_9"}));
  EXPECT_EQ(g.State(), "Offline_Challenge_Difficulty");
  ASSERT_TRUE(g.Click({"Level_Normal"}));
  EXPECT_EQ(g.State(), "Offline_Challenge_Tower");
  ASSERT_TRUE(g.Click(MenuGame::Towers({1, 2, 3, 4, 5})));
  ASSERT_TRUE(g.Click({"startBt"}));
  ASSERT_EQ(g.Run("wait 3"), 0);
  ASSERT_EQ(g.Scene(), 2);
  auto d = g.Dump();
  EXPECT_EQ(d["room"]["room"]["prefabID"], 9);
  // Levels count from 0, so Normal, the second one, is 1.
  EXPECT_EQ(d["room"]["roomLevel"], 1);
  EXPECT_EQ(d["room"]["level"]["gameLevel"], "Normal");
  EXPECT_TRUE(Logged(g, "StartChallenge"));
}

TEST(MenuFlows, BotMapThenDifficultyThenTheTowerChoiceWithItsClockThenTheMatch) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  ASSERT_TRUE(g.Click({"botBt"}));
  EXPECT_EQ(g.State(), "Offline_BOT_Stage");
  ASSERT_TRUE(g.Click({"Map_2"}));
  EXPECT_EQ(g.State(), "Offline_BOT_Difficulty");
  ASSERT_TRUE(g.Click({"Level_Hard"}));
  EXPECT_EQ(g.State(), "Online_Tower");
  EXPECT_EQ(g.Dump()["app"]["gameState"], "PreMatch");
  // Both values are accepted because the clock starts at 30 and may already have ticked once by
  // the time the click has been processed.
  EXPECT_TRUE(g.HasLabel("30") || g.HasLabel("29"));
  ASSERT_TRUE(g.Click(MenuGame::Towers({1, 2, 3, 4, 5})));
  ASSERT_TRUE(g.Click({"startBt"}));
  ASSERT_EQ(g.Run("wait 4"), 0);
  ASSERT_EQ(g.Scene(), 2);
  auto room = g.Dump()["room"];
  EXPECT_EQ(room["room"]["prefabID"], 8);
  EXPECT_EQ(room["room"]["mapID"], 2);
  // The level index is two below the bot's strategy: Easy 0 plays strategy 2, Normal 1 plays 3 and
  // Hard 2 plays 4.
  EXPECT_EQ(room["roomLevel"], 2) << "Hard: strategy 4";
  EXPECT_EQ(room["fakePlayer"], true);
}

TEST(MenuFlows, BackFromTheBotTowerChoiceEndsTheBotSessionLocally) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  // One tower is chosen before going back, so that the empty tower list checked below shows the
  // choice being cleared and not merely never made.
  ASSERT_TRUE(g.Click({"botBt", "Map_1", "Level_Easy", "Tower_2"}));
  ASSERT_EQ(g.State(), "Online_Tower");
  ASSERT_TRUE(g.Click({"previusMenuBt"}));
  EXPECT_EQ(g.State(), "MainMenu");
  auto d = g.Dump();
  EXPECT_EQ(d["app"]["gameState"], "Menu");
  EXPECT_EQ(d["room"]["fakePlayer"], false);
  EXPECT_EQ(d["room"]["towers"].size(), 0u);
  // The clock stopped with the tower choice: nothing loads later.
  ASSERT_EQ(g.Run("wait 40"), 0);
  // The 40 s wait is longer than the 30 s the clock starts from, so a clock left running would
  // have reached zero by now.
  EXPECT_EQ(g.Scene(), 1);
}

TEST(MenuFlows, TheBotClockRunsBelowZeroRefillingAndItsLabelStaysAtZero) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  ASSERT_TRUE(g.Click({"botBt", "Map_1", "Level_Easy", "Tower_2"}));
  ASSERT_EQ(g.State(), "Online_Tower");
  // The bot never gets ready here, so the clock runs out and on.
  td::FakePlayer::Instance()->StopAllRoutines();
  td::MenuBoxes* boxes = td::MenuBoxes::Instance();
  // This field is the number of seconds the clock starts from, and it has to be set before the
  // start call. The field of the same name in SparkManager, read further down, counts upwards
  // instead.
  boxes->timePreMatch = 3;
  boxes->StartClockPreMatch();
  ASSERT_EQ(g.Run("frames 1"), 0);
  EXPECT_EQ(boxes->timeLabel->text, "3");
  ASSERT_EQ(g.Run("wait 3.5"), 0);
  auto room = g.Dump()["room"];
  // After 3.5 s the three-second clock has passed zero. One tower was chosen by hand, so four of
  // the five were filled in, behind the player's own in slot 0.
  EXPECT_EQ(room["towers"].size(), 5u) << "the free slots filled at random";
  EXPECT_EQ(room["towers"][0], 2) << "the player's own choice kept";
  EXPECT_EQ(room["PlayerReady"], true);
  EXPECT_EQ(boxes->timeLabel->text, "0");
  // Below zero: the clock goes on (the elapsed count grows), the label stays.
  const auto elapsed = [] { return td::SparkManager::Instance()->timePreMatch; };
  const int64_t before = elapsed();
  ASSERT_EQ(g.Run("wait 3"), 0);
  // The count grows by one each second, so 3 s of waiting add exactly 3 while the label no longer
  // changes.
  EXPECT_EQ(elapsed(), before + 3);
  EXPECT_EQ(boxes->timeLabel->text, "0");
  // The player is ready but the bot's routines were stopped, and the match does not load on the
  // player's side alone.
  EXPECT_EQ(g.Scene(), 1);
}

TEST(MenuFlows, TheTutorialButtonOpensTheTutorialMatch) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  ASSERT_TRUE(g.Click({"tutorialBt"}));
  ASSERT_EQ(g.Run("wait 3"), 0);
  EXPECT_EQ(g.Scene(), 2);
  auto room = g.Dump()["room"];
  EXPECT_EQ(room["room"]["prefabID"], 7);
  // No tower was clicked on the way here; the tutorial brings its own five.
  EXPECT_EQ(room["towers"].size(), 5u);
  EXPECT_TRUE(Logged(g, "StartTutorial"));
}

TEST(MenuFlows, AFreshPlayerPicksALanguageFirstAndIsThenTakenToTheTutorial) {
  // With false the game opens on the language choice, as for a new player; the other tests use the
  // default and land on the main menu.
  MenuGame g(false);
  ASSERT_TRUE(g.Open());
  EXPECT_EQ(g.State(), "GUI");
  EXPECT_FALSE(g.HasLabel("Back")) << "the first choice has no way back";
  ASSERT_TRUE(g.Click({"English"}));
  ASSERT_EQ(g.Run("wait 3"), 0);
  EXPECT_EQ(g.Scene(), 2);
  EXPECT_EQ(g.Dump()["prefs"]["_languageSelected"], 1);
  EXPECT_EQ(g.Dump()["room"]["room"]["prefabID"], 7);
}

TEST(MenuFlows, AWonChallengeShowsItsStarsInTheLevelListAfterTheExit) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  ASSERT_TRUE(g.Click({"challengeBt", "Room_10", "Level_Hard"}));
  ASSERT_TRUE(g.Click(MenuGame::Towers({1, 2, 3, 4})));
  ASSERT_TRUE(g.Click({"startBt"}));
  ASSERT_EQ(g.Run("wait 3"), 0);
  ASSERT_EQ(g.Scene(), 2);
  // The match ends in a win with every life kept.
  td::AppManager::Instance()->match.PlayerWinSingleplayer();
  ASSERT_EQ(g.Run("wait 1.5"), 0);
  ASSERT_TRUE(g.Click({"finishExitBt"}));
  ASSERT_EQ(g.Run("wait 3"), 0);
  ASSERT_EQ(g.Scene(), 1);
  EXPECT_EQ(g.State(), "MainMenu");
  EXPECT_EQ(g.Dump()["prefs"]["_totalGames"], 1);
  ASSERT_TRUE(g.Click({"challengeBt", "Room_10"}));
  td::MenuBoxes* boxes = td::MenuBoxes::Instance();
  // Both start at -1, a value no expectation accepts, so a missing card fails the test. A start at
  // 0 would let the Easy check pass without its card.
  int starsHard = -1, starsEasy = -1;
  for (td::LevelBt* card : boxes->levelPooler) {
    if (card->currentLevel == 2) starsHard = card->shownStars();
    if (card->currentLevel == 0) starsEasy = card->shownStars();
  }
  EXPECT_EQ(starsHard, 3);
  EXPECT_EQ(starsEasy, 0);
  EXPECT_TRUE(g.HasLabel("A+"));
}

TEST(MenuFlows, LeavingAPausedMatchRunsTheMenusAtScaleOne) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  ASSERT_TRUE(g.Click({"trainingBt", "Map_1"}));
  ASSERT_TRUE(g.Click(MenuGame::Towers({1, 2, 3, 4, 5, 6})));
  ASSERT_TRUE(g.Click({"startBt"}));
  ASSERT_EQ(g.Run("wait 3"), 0);
  ASSERT_EQ(g.Scene(), 2);
  ASSERT_EQ(g.Run("click pauseBt\nclick settingsBt\nclick exitBt\nwait 3"), 0);
  ASSERT_EQ(g.Scene(), 1);
  // The time scale is global to the engine and not part of a scene, so a pause left in force by
  // the match would carry over into the menus.
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(g.Dump()["loading"]["canvas"]) << "the curtain opened";
  // And the menus work: the skin panel's delayed close runs in scaled time.
  ASSERT_TRUE(g.Click({"skinBt", "defaultBt"}));
  ASSERT_EQ(g.Run("wait 0.5"), 0);
  // With scaled time standing still the delayed close would not come, and the state would not be
  // back at the main menu after the half second.
  EXPECT_EQ(g.State(), "MainMenu");
  EXPECT_EQ(g.Dump()["prefs"]["_creepAddon"], 1);
}

TEST(MenuFlows, TheTowerChoiceStopsTheMenuMusicForTheRestOfTheScene) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  td::MenuManager* m = td::MenuManager::Instance();
  ASSERT_TRUE(m->musicSource);
  EXPECT_TRUE(m->musicSource->isPlaying());
  ASSERT_TRUE(g.Click({"trainingBt", "Map_1"}));
  EXPECT_FALSE(m->musicSource->isPlaying());
  // The first click goes back from the towers to the map list and the second to the offline menu;
  // neither starts the music again.
  ASSERT_TRUE(g.Click({"previusMenuBt", "previusMenuBt"}));
  EXPECT_EQ(g.State(), "Offline_Main");
  EXPECT_FALSE(m->musicSource->isPlaying());
}

TEST(MenuFlows, BackNavigationFollowsItsTable) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  // The steps share one game and each begins in the state the step before it left, so rows cannot
  // be reordered or removed alone. Back is not always one screen: from the challenge towers it
  // skips the difficulty and lands on the room list, while from the bot difficulty it returns to
  // the map list.
  struct Step {
    std::vector<std::string> clicks;
    const char* state;
  } steps[] = {
      {{"challengeBt", "Room_9", "Level_Easy"}, "Offline_Challenge_Tower"},
      {{"previusMenuBt"}, "Offline_Challenge_Select"},
      {{"previusMenuBt"}, "Offline_Main"},
      {{"botBt", "Map_1"}, "Offline_BOT_Difficulty"},
      {{"previusMenuBt"}, "Offline_BOT_Stage"},
      {{"previusMenuBt", "trainingBt", "Map_1"}, "Offline_Training_Tower"},
      {{"previusMenuBt"}, "Offline_Training_Stage"},
      {{"previusMenuBt", "settingsBt"}, "Settings"},
      {{"continueBt"}, "MainMenu"},
  };
  for (const Step& s : steps) {
    // A failed click ends the test, since the later steps would start from the wrong screen; a
    // wrong state is only recorded.
    ASSERT_TRUE(g.Click(s.clicks));
    EXPECT_EQ(g.State(), s.state) << s.clicks.front();
  }
}

}  // namespace
