// The tutorial from a fresh start, by clicks and keys: the nickname, the
// story pages, every gate of the guided match, the help panel step and the
// end; the ways out of it; and who is sent there by the menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/TowerData.h"
#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "engine/scene.h"
#include "match/MatchManager.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "match_ui/Learn.h"
#include "tests/scenario/menu_support.h"
#include "tutorial/TutorialPath.h"

using td::testing::MenuGame;

namespace {

td::TutorialPath* Tutorial() { return engine::FindObjectOfType<td::TutorialPath>(true); }

int State() {
  td::TutorialPath* t = Tutorial();
  return t ? t->currentState : -100;
}

bool Logged(const MenuGame& g, const std::string& event) {
  auto e = g.Events();
  return std::find(e.begin(), e.end(), event) != e.end();
}

// A fresh player: a language chosen and nothing else.
struct FreshStart {
  MenuGame g{false};
  FreshStart() { g.Pref("_languageSelected", "1"); }
  // The menus send the player to the tutorial's match.
  bool Open() { return g.Open() && g.Run("wait 3") == 0 && g.Scene() == 2 && Tutorial(); }
};

TEST(Tutorial, AFreshStartPlaysEveryGateToTheEndAndIsNotSentBackAgain) {
  FreshStart f;
  MenuGame& g = f.g;
  ASSERT_TRUE(f.Open());
  td::TutorialPath* t = Tutorial();
  EXPECT_EQ(t->currentState, 0);
  // The nickname: longer names are cut at 20 characters, the stored one is
  // trimmed.
  ASSERT_EQ(g.Run("wait 1\nclick displayNameInput\ntype Ada Lovelace of Ockham\nframes 2"), 0);
  EXPECT_EQ(t->displayNameInput->text(), "Ada Lovelace of Ockh");
  ASSERT_TRUE(g.Click({"confirmNameBt"}));
  EXPECT_EQ(td::PrefsManager::Instance()->DisplayName(), "Ada Lovelace of Ockh");
  EXPECT_EQ(t->currentState, 1);
  EXPECT_FALSE(t->exitTutorialBt->gameObject()->activeSelf()) << "only for a returning player";
  // The page buttons are locked while a text is being revealed.
  ASSERT_TRUE(g.Click({"nextBtHistory"}));
  EXPECT_EQ(t->currentState, 1);
  ASSERT_EQ(g.Run("wait 1.5"), 0);
  ASSERT_TRUE(g.Click({"nextBtHistory"}));
  EXPECT_EQ(t->currentState, 2);
  ASSERT_EQ(g.Run("wait 1.5\nclick previusBtHistory\nwait 1.5"), 0);
  EXPECT_EQ(t->currentState, 1);
  EXPECT_EQ(t->historyText->text, td::CurrentText(td::TextKey::history1) + ".");
  t->PreviusHistory();  // never below the first page
  EXPECT_EQ(t->currentState, 1);
  ASSERT_EQ(g.Run("wait 1.5"), 0);
  for (int page = 2; page <= 9; ++page) {
    ASSERT_EQ(g.Run("click nextBtHistory\nwait 1.5"), 0) << page;
    ASSERT_EQ(t->currentState, page);
  }
  // The guided match: the four opening towers stand, the teacher talks.
  EXPECT_FALSE(t->historyCanvas->activeSelf());
  EXPECT_TRUE(t->tutorialCanvas->activeSelf());
  EXPECT_EQ(t->textProfTutorial->text, td::CurrentText(td::TextKey::tutorial1) + ".");
  for (int step = 10; step <= 12; ++step) {
    ASSERT_EQ(g.Run("click nextTutorialBt\nwait 2"), 0) << step;
    ASSERT_EQ(t->currentState, step);
  }
  EXPECT_EQ(g.Dump()["match"]["aliedTowers"].size(), 4u);
  // A fifth tower built while the step's texts are still being revealed:
  // the tutorial moves on once they are out.
  ASSERT_EQ(g.Run("click nextTutorialBt\nframes 2\ntap 50 150\nwait 0.1\ntap 637 316\nframes 2"), 0);
  EXPECT_EQ(g.Dump()["match"]["aliedTowers"].size(), 5u);
  EXPECT_TRUE(t->creatingText);
  EXPECT_EQ(t->currentState, 13);
  ASSERT_EQ(g.Run("wait 2"), 0);
  // Each remaining step waits for its action; an action's text comes with
  // "." as every text of the guided match does.
  struct Gate {
    const char* action;
    int state;
    td::TextKey aux;
  } gates[] = {
      {"frames 1", 14, td::TextKey::compl61},
      {"tap 637 316", 14, td::TextKey::compl62},  // select the fifth tower
      {"click UpgradeTowerBt", 14, td::TextKey::compl63},
      {"click StoreBt", 14, td::TextKey::compl64},
      {"click StoreSlot0", 14, td::TextKey::compl65},
      {"click BuyItemBt", 15, td::TextKey::compl71},
      {"click GeneratorBt", 15, td::TextKey::compl72},
      {"wait 6\nclick Creep0", 16, td::TextKey::compl81},
      {"key d", 16, td::TextKey::compl82},  // the opponent's mini view
      {"key f", 16, td::TextKey::compl83},  // the opponent's board in the main view
      {"key f", 17, td::TextKey::compl91},  // and back
      {"click settingsBt", 17, td::TextKey::compl92},
  };
  for (const Gate& gate : gates) {
    ASSERT_EQ(g.Run(std::string(gate.action) + "\nwait 2"), 0) << gate.action;
    ASSERT_EQ(t->currentState, gate.state) << gate.action;
    EXPECT_EQ(t->textAuxTutorial->text, td::CurrentText(gate.aux) + ".") << gate.action;
  }
  // The last step: the help panel opens on its tricks, the match holds, and
  // the tutorial counts as done.
  td::Learn* help = td::Learn::Instance();
  ASSERT_TRUE(g.Click({"helpBt"}));
  ASSERT_EQ(g.Run("wait 1"), 0);
  EXPECT_EQ(help->state, td::LearnState::Tricks);
  EXPECT_TRUE(help->tutorialArrows->activeSelf());
  EXPECT_TRUE(td::PrefsManager::Instance()->TutorialCompleted());
  EXPECT_TRUE(Logged(g, "FinishTutorial"));
  td::MatchManager* match = td::MatchManager::Instance();
  EXPECT_EQ(match->aliedTowers[0]->towerState, td::TowerState::Inactive);
  ASSERT_TRUE(g.Click({"learnBackBt"}));
  ASSERT_EQ(g.Run("wait 2"), 0);
  EXPECT_EQ(t->currentState, 18);
  EXPECT_FALSE(help->tutorialArrows->activeSelf());
  EXPECT_EQ(match->aliedTowers[0]->towerState, td::TowerState::Active);
  ASSERT_EQ(g.Run("click nextTutorialBt\nwait 2\nclick nextTutorialBt\nwait 2"), 0);
  EXPECT_EQ(t->currentState, 20);
  EXPECT_TRUE(t->skipBt->gameObject()->activeSelf());
  // Leaving after the end is no skip; the menus do not send the player back.
  ASSERT_TRUE(g.Click({"skipBt"}));
  ASSERT_EQ(g.Run("wait 4"), 0);
  EXPECT_EQ(g.Scene(), 1);
  EXPECT_FALSE(Logged(g, "SkipTutorial"));
  EXPECT_EQ(g.State(), "MainMenu");
  EXPECT_EQ(td::PrefsManager::Instance()->DisplayName(), "Ada Lovelace of Ockh");
}

TEST(Tutorial, ABlankNicknameGetsANameFromThePool) {
  FreshStart f;
  ASSERT_TRUE(f.Open());
  ASSERT_EQ(f.g.Run("wait 1"), 0);
  Tutorial()->displayNameInput->SetText("  \t ");
  ASSERT_TRUE(f.g.Click({"confirmNameBt"}));
  const std::string name = td::PrefsManager::Instance()->DisplayName();
  const std::vector<std::string>& pool = Tutorial()->randomNameList;
  EXPECT_NE(std::find(pool.begin(), pool.end(), name), pool.end()) << name;
  EXPECT_EQ(State(), 1);
}

TEST(Tutorial, TheStoryIsToldInThePlayersLanguage) {
  FreshStart f;
  f.g.Pref("language", "str:Portuguese");
  ASSERT_TRUE(f.Open());
  ASSERT_EQ(f.g.Run("wait 1"), 0);
  ASSERT_TRUE(f.g.Click({"randomNameBt", "confirmNameBt"}));
  EXPECT_EQ(Tutorial()->historyText->text, "Há muito tempo, o reino vivia em paz atrás de suas muralhas.");
}

TEST(Tutorial, TheStoredNicknameIsTrimmed) {
  FreshStart f;
  ASSERT_TRUE(f.Open());
  ASSERT_EQ(f.g.Run("wait 1"), 0);
  Tutorial()->displayNameInput->SetText("  Bo Rivers \t");
  ASSERT_TRUE(f.g.Click({"confirmNameBt"}));
  EXPECT_EQ(td::PrefsManager::Instance()->DisplayName(), "Bo Rivers");
}

TEST(Tutorial, TheWaysOutOfTheStoryStoreTheTutorialAsDone) {
  struct Case {
    const char* what;
    const char* name;
    bool completed;
    const char* clicks;
    bool skipLogged;
  } cases[] = {
      // A returning player with a generated name is asked for a nickname and
      // leaves as soon as it is confirmed.
      {"confirm", "str:Guest_Player_12", true, "click displayNameInput\ntype Bo\nclick confirmNameBt", false},
      // One who has finished before sees the exit button on the first page.
      {"exit", "str:Tester", true, "click exitTutorialBt", true},
  };
  for (const Case& c : cases) {
    MenuGame g(false);
    g.Pref("_languageSelected", "1");
    g.Pref("_tutorialCompleted", c.completed ? "1" : "0");
    g.Pref("displayName", c.name);
    ASSERT_TRUE(g.Open()) << c.what;
    if (g.Scene() != 2) ASSERT_TRUE(g.Click({"tutorialBt"})) << c.what;
    ASSERT_EQ(g.Run("wait 4"), 0);
    ASSERT_EQ(g.Scene(), 2) << c.what;
    ASSERT_EQ(g.Run(std::string(c.clicks) + "\nwait 4"), 0) << c.what;
    EXPECT_EQ(g.Scene(), 1) << c.what;
    EXPECT_TRUE(td::PrefsManager::Instance()->TutorialCompleted()) << c.what;
    EXPECT_EQ(Logged(g, "SkipTutorial"), c.skipLogged) << c.what;
    EXPECT_EQ(g.State(), "MainMenu") << c.what;
  }
}

}  // namespace
