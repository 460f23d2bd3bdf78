// The settings panel, the language page, the side panels and the online
// buttons with no backend, from a fresh start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "core/ConstantsTD.h"
#include "engine/app.h"
#include "engine/audio/audio.h"
#include "engine/prefs_store.h"
#include "menus/MenuManager.h"
#include "menus/MenuPanels.h"
#include "tests/scenario/menu_support.h"
#include "tests/support/td_process.h"

using td::testing::MenuGame;

namespace {

// The td program itself, run twice on one data folder; each run ends well.
std::string RunTd(const std::string& args) {
  // Starts as a failure, so a run that never reports its status cannot pass.
  int status = -1;
  // The full qualification reaches the support function; a bare name would call this helper
  // itself.
  std::string out = td::testing::RunTd(args, &status);
  EXPECT_EQ(status, 0) << out;
  return out;
}

nlohmann::json LastDump(const std::string& out) {
  // Finds the last line that begins with an object, so log lines and earlier dumps before it are
  // skipped. Without such a line, parsing starts at the beginning. The dump must be the last
  // output, since parsing runs to the end and throws on trailing text.
  const size_t at = out.rfind("\n{\"");
  return nlohmann::json::parse(out.substr(at == std::string::npos ? 0 : at + 1));
}

// First checks the switches inside one game, then runs the program twice to prove that the choice
// reaches the disk.
TEST(MenuSettings, MusicAndEffectsSwitchesAreKeptAfterARestart) {
  {
    MenuGame g;
    ASSERT_TRUE(g.Open());
    ASSERT_TRUE(g.Click({"settingsBt"}));
    EXPECT_EQ(g.State(), "Settings");
    EXPECT_TRUE(g.HasPanel("settingsBox"));
    ASSERT_TRUE(g.Click({"musicBt"}));
    td::ButtonsSettings* s = td::ButtonsSettings::Instance();
    EXPECT_EQ(engine::audio::MusicMixer().targetSnapshot(), "Off");
    EXPECT_EQ(s->musicImg->color, td::ConstantsTD::SemiBlackColor);
    // Music and effects are separate switches: turning one off must leave the other's icon lit.
    EXPECT_EQ(s->effectImg->color, td::ConstantsTD::WhiteColor);
    // Three clicks from on give off, on, off, so switching back on is covered too.
    ASSERT_TRUE(g.Click({"effectsBt", "effectsBt", "effectsBt"}));
    EXPECT_EQ(engine::audio::EffectsMixer().targetSnapshot(), "Off");
    EXPECT_EQ(s->effectImg->color, td::ConstantsTD::SemiBlackColor);
  }
  td::testing::TempDir dir;
  // Both runs get the same data folder; it is the only thing that carries the choice from one to
  // the other.
  const std::string data = "--headless --data-dir " + dir.path().string() + " --script ";
  auto script = dir.path() / "s.txt";
  // The temporary stream is closed at the end of the statement, so the script is completely
  // written before the program reads it.
  std::ofstream(script) << "pref _languageSelected 1\npref _tutorialCompleted 1\npref displayName str:T\n"
                           "wait 2.5\nclick settingsBt\nframes 2\nclick musicBt\nframes 2\nclick effectsBt\n"
                           "frames 2\nquit\n";
  RunTd(data + script.string());
  // Replaces the first script. This one sets no preference and touches no switch, so the zeros in
  // its dump can only come from the stored data.
  std::ofstream(script) << "wait 2.5\nclick settingsBt\nframes 2\ndump\nquit\n";
  const nlohmann::json d = LastDump(RunTd(data + script.string()));
  EXPECT_EQ(d["prefs"]["areMusicOn"], 0) << d.dump();
  EXPECT_EQ(d["prefs"]["areEffectsOn"], 0);
  EXPECT_EQ(d["menu"]["state"], "Settings");
}

TEST(MenuSettings, ALanguageChoiceChangesEveryVisibleTextAtOnce) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  EXPECT_TRUE(g.HasLabel("TRAINING"));
  ASSERT_TRUE(g.Click({"settingsBt", "languageBt"}));
  EXPECT_EQ(g.State(), "GUI");
  EXPECT_TRUE(g.HasLabel("Current: English"));
  // Picking a language also closes the page, so the labels checked next are the main menu's.
  ASSERT_TRUE(g.Click({"Português"}));
  EXPECT_EQ(g.State(), "MainMenu");
  EXPECT_EQ(g.Dump()["prefs"]["language"], "Portuguese");
  for (const char* l : {"TREINO", "DESAFIO", "CONFIGURAÇÕES"}) EXPECT_TRUE(g.HasLabel(l)) << l << g.Menu()["labels"];
  EXPECT_FALSE(g.HasLabel("TRAINING"));
  EXPECT_FALSE(g.HasLabel("Trying to connect")) << "the connection text follows too";
  // The lists and boxes follow too.
  ASSERT_TRUE(g.Click({"trainingBt"}));
  EXPECT_TRUE(g.HasLabel("TREINO"));
}

TEST(MenuSettings, TheAboutPageAndItsWayBack) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  ASSERT_TRUE(g.Click({"settingsBt", "aboutBt"}));
  EXPECT_EQ(g.State(), "GUI");
  EXPECT_TRUE(g.HasLabel("About this game"));
  ASSERT_TRUE(g.Click({"Back"}));
  EXPECT_EQ(g.State(), "MainMenu");
}

// In both panels a choice is stored at once, while the panel closes a moment later by itself.
TEST(MenuSettings, TheSkinAndVotePanelsStoreTheChoiceAndCloseThemselves) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  ASSERT_TRUE(g.Click({"skinBt"}));
  EXPECT_EQ(g.State(), "Skin");
  td::ButtonsSkin* skin = td::ButtonsSkin::Instance();
  // The button of the current look cannot be pressed, which is how the panel marks the choice; the
  // two swap when the other look is picked.
  EXPECT_FALSE(skin->fantasyBt->interactable) << "Fantasy is the stored look";
  ASSERT_TRUE(g.Click({"defaultBt"}));
  EXPECT_TRUE(skin->fantasyBt->interactable);
  EXPECT_FALSE(skin->defaultBt->interactable);
  // Longer than the 0.3 s delay after which the panel closes itself.
  ASSERT_EQ(g.Run("wait 0.4"), 0);
  EXPECT_EQ(g.State(), "MainMenu");
  EXPECT_EQ(g.Dump()["prefs"]["_creepAddon"], 1);

  ASSERT_TRUE(g.Click({"voteBt", "voteBt1"}));
  ASSERT_EQ(g.Run("wait 0.4"), 0);
  EXPECT_EQ(g.State(), "MainMenu");
  auto e = g.Events();
  // The vote leaves two traces: the reported event and the stored preference checked next.
  EXPECT_NE(std::find(e.begin(), e.end(), "Vote_NewMapsChallengev_1115"), e.end());
  EXPECT_EQ(engine::PrefsStore::Instance().GetInt("Vote_1115", 0), 1);
  // Within this scene only the chosen option is offered again.
  ASSERT_TRUE(g.Click({"voteBt"}));
  EXPECT_FALSE(g.HasLabel("Campaign Mode"));
  EXPECT_TRUE(g.HasLabel("New Maps Challenge"));
}

TEST(MenuSettings, ASkinChoicesDelayedCloseStillFiresAfterTheStateChanged) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  // All four clicks must fit within 0.3 s of the skin choice. A wait before settingsBt would let
  // the close fire first, and Settings would then stay open.
  ASSERT_TRUE(g.Click({"skinBt", "defaultBt", "skinBackBt", "settingsBt"}));
  EXPECT_EQ(g.State(), "Settings");
  ASSERT_EQ(g.Run("wait 0.4"), 0);
  EXPECT_EQ(g.State(), "MainMenu") << "the close of the skin panel came 0.3 s after the choice";
}

TEST(MenuSettings, OnlineButtonsWithNoBackendRefuseAndShowTheConnectionText) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  EXPECT_TRUE(g.HasLabel("Trying to connect"));
  // Each click must land on its button and still leave the state alone; the name in the message
  // tells which one did not.
  for (const char* bt : {"onlineBt", "casualBt", "competitiveBt", "friendBt", "ladderBt", "bugBt", "manageAccBt"}) {
    ASSERT_TRUE(g.Click({bt}));
    EXPECT_EQ(g.State(), "MainMenu") << bt;
  }
  // Waits to catch a delayed reaction, as a refused button must not start a search later either.
  ASSERT_EQ(g.Run("wait 2"), 0);
  EXPECT_EQ(g.State(), "MainMenu");
  EXPECT_EQ(g.Dump()["app"]["gameState"], "Menu");
}

TEST(MenuSettings, TheRoomStatesHaveABackButtonToTheMainMenu) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  for (td::MenuState s : {td::MenuState::Online_CasualRoom, td::MenuState::Online_CompetitiveRoom}) {
    // The states are entered directly because the casual and competitive buttons refuse without a
    // backend, as the test above shows.
    td::MenuManager::Instance()->ChangeMenuState(s);
    ASSERT_EQ(g.Run("frames 1"), 0);
    EXPECT_TRUE(g.HasPanel("previusBtBox"));
    ASSERT_TRUE(g.Click({"previusMenuBt"}));
    EXPECT_EQ(g.State(), "MainMenu");
  }
}

TEST(MenuSettings, ARequiredUpdateBlocksTheMenusAndTheLabelNamesTheLatestVersion) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  td::MenuManager* m = td::MenuManager::Instance();
  // CheckVersion takes versions multiplied by 1000, so adding 1 below makes the smallest whole
  // step above the running version.
  const float app = td::MenuManager::AppVersion(TD_VERSION) * 1000;
  m->CheckVersion(app, app);  // equal to the app's: neither newer nor required
  ASSERT_EQ(g.Run("frames 1"), 0);
  EXPECT_EQ(g.State(), "MainMenu");
  EXPECT_EQ(m->versionLabel->text, "v." + std::string(TD_VERSION));
  // Both arguments are raised together, so the version is newer and required at once, and this is
  // what blocks the menus.
  m->CheckVersion(app + 1, app + 1);
  ASSERT_EQ(g.Run("frames 1"), 0);
  EXPECT_EQ(g.State(), "UpdateGame");
  EXPECT_TRUE(g.HasPanel("versionBox"));
  EXPECT_FALSE(g.HasPanel("mainBtBox"));
  EXPECT_NE(m->versionLabel->text.find("Update available (v."), std::string::npos);
  // The back key only hides the panels; the update button opens the store.
  ASSERT_EQ(g.Run("key escape\nframes 1"), 0);
  EXPECT_EQ(g.State(), "UpdateGame");
  EXPECT_TRUE(g.HasPanel("versionBox"));
  ASSERT_TRUE(g.Click({"updateBt"}));
  EXPECT_FALSE(engine::Application::openedUrls().empty());
}

TEST(MenuSettings, TheBackKeyOpensTheSettingsFromTheMainMenuAndGoesBackElsewhere) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  ASSERT_EQ(g.Run("key escape\nframes 1"), 0);
  EXPECT_EQ(g.State(), "Settings");
  ASSERT_EQ(g.Run("key escape\nframes 1"), 0);
  EXPECT_EQ(g.State(), "MainMenu");
  // From the challenge screens the key goes back to Offline_Main, one level up, and not straight
  // to the main menu.
  ASSERT_TRUE(g.Click({"challengeBt"}));
  ASSERT_EQ(g.Run("key escape\nframes 1"), 0);
  EXPECT_EQ(g.State(), "Offline_Main");
}

TEST(MenuSettings, AGeneratedNameStartsTheTutorialAtEveryMenuStart) {
  MenuGame g;
  // The name has to be stored before Open, because it is checked when the menu starts.
  g.Pref("displayName", "str:Guest_Player_42");
  ASSERT_TRUE(g.Open());
  ASSERT_EQ(g.Run("wait 1"), 0);
  // No click was made: the menu itself moved on to the match scene.
  EXPECT_EQ(g.Scene(), 2);
  EXPECT_EQ(g.Dump()["room"]["room"]["gameMode"], "Tutorial");
}

TEST(MenuSettings, TheRatePromptAfterTheSixthGameIsAnsweredOnce) {
  MenuGame g;
  // Set before Open, as the prompt is already expected in the first look at the menu.
  g.Pref("_totalGames", "6");
  ASSERT_TRUE(g.Open());
  EXPECT_TRUE(g.HasPanel("rateGameBox"));
  ASSERT_TRUE(g.Click({"dislikeRateBt"}));
  EXPECT_FALSE(g.HasPanel("rateGameBox"));
  // The stored value is 1 even though the answer was a dislike, so it marks the prompt as answered
  // and must not be read as approval.
  EXPECT_EQ(g.Dump()["prefs"]["_likeGame"], 1);
  auto e = g.Events();
  EXPECT_NE(std::find(e.begin(), e.end(), "SkipLike1"), e.end());
}

}  // namespace
