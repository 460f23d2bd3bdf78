// The help panel in the running game: opened from the main menu and from a
// match's settings, every tab, its numbers against the stored content, its
// sounds, and the language it keeps.
#include <gtest/gtest.h>

#include <string>

#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "engine/audio/audio.h"
#include "engine/ui/text.h"
#include "match/MatchManager.h"
#include "match_ui/Learn.h"
#include "match_ui/NumberFormat.h"
#include "match_ui/UIManager.h"
#include "tests/scenario/menu_support.h"
#include "tests/support/headless_game.h"

using td::testing::MenuGame;

namespace {

// Gives the name of the clip now set on the panel's audio source, or an empty string when the
// source or its clip is missing, so a panel without sound fails the comparison instead of
// crashing. It does not tell whether the clip is playing, and l itself must not be null.
std::string Clip(const td::Learn* l) {
  return l->thisAudioSource && l->thisAudioSource->clip ? l->thisAudioSource->clip->name : std::string();
}

// Walks through the tabs in one sitting: l is fetched once after the panel opens, and each step
// starts from the tab the last one left. A failed click therefore ends the test through
// ASSERT_TRUE.
TEST(HelpPanel, FromTheMenuEveryTabShowsTheStoredNumbers) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  ASSERT_TRUE(g.Click({"encyclopediaBt"}));
  td::Learn* l = td::Learn::Instance();
  ASSERT_EQ(l->state, td::LearnState::Tower);
  EXPECT_TRUE(l->learnContent->activeInHierarchy());

  // The expected numbers come from the stored tower list, not from literals, so a change of cost
  // or range in the data needs no change here.
  const td::TowerList towers = td::TowerDB::Load();
  // Pairs of tower and level, both counted from 0. Keep the towers in ascending order: the strip
  // is dragged forward for those past 9 and nothing drags it back.
  const std::pair<int, int> towerSamples[] = {{0, 0}, {5, 3}, {15, 5}};
  for (auto [tower, level] : towerSamples) {
    // The last towers are further along the strip: drag it there.
    if (tower > 9) ASSERT_EQ(g.Run("drag 1100 183 300 183 0.5\nframes 2"), 0);
    // The level buttons count from 1, so the sample {5, 3} clicks scrollTowerBt_5 and LevelBt4 and
    // is compared with levels[3].
    ASSERT_TRUE(g.Click({"scrollTowerBt_" + std::to_string(tower), "LevelBt" + std::to_string(level + 1)}));
    const td::TowerLevel& L = towers[static_cast<size_t>(tower)]->levels[static_cast<size_t>(level)];
    EXPECT_EQ(l->towerNameLabel->text, L.towerLevelName);
    EXPECT_EQ(l->goldTowerLabel->text, std::to_string(L.cost)) << L.towerLevelName;
    EXPECT_EQ(l->rangeLabel->text, std::to_string(L.range)) << L.towerLevelName;
    EXPECT_EQ(l->ContentGO->activeInHierarchy(), true);
  }
  // The latest click here was on a level button, LevelBt6 for the sample {15, 5}.
  EXPECT_EQ(Clip(l), "Sounds/click");

  ASSERT_TRUE(g.Click({"creepLearnBt"}));
  EXPECT_EQ(l->state, td::LearnState::Creep);
  const td::CreepList creeps = td::CreepDB::Load();
  const std::pair<int, int> creepSamples[] = {{0, 0}, {7, 2}, {11, 1}};
  for (auto [creep, level] : creepSamples) {
    if (creep > 9) ASSERT_EQ(g.Run("drag 1100 183 300 183 0.5\nframes 2"), 0);
    ASSERT_TRUE(g.Click({"scrollCreepBt_" + std::to_string(creep), "CreepLevelBt" + std::to_string(level + 1)}));
    const td::CreepLevel& L = creeps[static_cast<size_t>(creep)]->levels[static_cast<size_t>(level)];
    EXPECT_EQ(l->maxHPLabel->text, std::to_string(L.maxHealth));
    // Speed needs its own format: std::to_string writes a floating-point value with six decimals,
    // such as 1.500000.
    EXPECT_EQ(l->speedLabel->text, td::numfmt::General(L.speed));
    EXPECT_EQ(l->bountyLabel->text, std::to_string(L.rewardGold));
    EXPECT_EQ(l->sentGoldLabel->text, std::to_string(L.sentGold));
  }

  ASSERT_TRUE(g.Click({"shortcutsBt"}));
  EXPECT_EQ(l->state, td::LearnState::Shortchuts);
  EXPECT_TRUE(l->shortCut->activeInHierarchy());
  EXPECT_FALSE(l->towerLearn->activeInHierarchy());

  // One step past the first trick; the second is stored under two keys, which the panel joins with
  // a full stop.
  ASSERT_TRUE(g.Click({"tricksBt", "nextTrickBt"}));
  EXPECT_EQ(l->state, td::LearnState::Tricks);
  EXPECT_EQ(l->infoText->text,
            td::CurrentText(td::TextKey::trick21) + ". " + td::CurrentText(td::TextKey::trick22));

  // Back plays the back sound, not the click; the menus stay where they were.
  ASSERT_TRUE(g.Click({"learnBackBt"}));
  EXPECT_EQ(l->state, td::LearnState::Disabled);
  EXPECT_FALSE(l->learnContent->activeInHierarchy());
  EXPECT_EQ(Clip(l), "Sounds/previus");
  EXPECT_EQ(g.State(), "MainMenu");
}

TEST(HelpPanel, TheTextsAreThoseOfTheLanguageAtTheFirstOpening) {
  // Opened first in Portuguese, the panel speaks Portuguese.
  {
    // The inner scope ends this game before the English one starts, so the second panel has its
    // own first opening.
    MenuGame g;
    g.Pref("language", "str:Portuguese");
    ASSERT_TRUE(g.Open());
    ASSERT_TRUE(g.Click({"encyclopediaBt", "tricksBt"}));
    td::Learn* l = td::Learn::Instance();
    EXPECT_EQ(l->tower->text, "Torres");
    EXPECT_EQ(l->tricks->text, "Truques");
    EXPECT_EQ(l->infoText->text, td::CurrentText(td::TextKey::trick1));
  }
  // Opened in English, it keeps English after a change of language.
  MenuGame g;
  ASSERT_TRUE(g.Open());
  ASSERT_TRUE(g.Click({"encyclopediaBt", "learnBackBt"}));
  // The preference is stored first because the SetLanguage call on ResourcesManager takes no
  // argument. The ASSERT_EQ after it proves that the current language did change; otherwise the
  // English label below would prove nothing.
  td::PrefsManager::Instance()->SetLanguage("Portuguese");
  td::ResourcesManager::Instance()->SetLanguage();
  ASSERT_EQ(td::CurrentText(td::TextKey::towers), "Torres");
  ASSERT_TRUE(g.Click({"encyclopediaBt", "tricksBt"}));
  td::Learn* l = td::Learn::Instance();
  EXPECT_EQ(l->tower->text, "Towers");
  // CurrentText now gives the Portuguese trick, so a difference shows that the panel did not
  // follow the change.
  EXPECT_NE(l->infoText->text, td::CurrentText(td::TextKey::trick1));
}

TEST(HelpPanel, FromAMatchsSettingsAndClosedByTheEndScreen) {
  td::testing::HeadlessGame game;
  ASSERT_TRUE(game.Start({2, 5, 0}));
  ASSERT_EQ(game.Run("wait 1\nclick settingsBt\nframes 2\nclick helpBt\nframes 2"), 0);
  td::Learn* l = td::Learn::Instance();
  EXPECT_EQ(l->state, td::LearnState::Tower);
  EXPECT_FALSE(td::UIManager::Instance()->settingsCanvas->activeSelf());
  ASSERT_EQ(game.Run("click creepLearnBt\nframes 2"), 0);
  EXPECT_EQ(l->state, td::LearnState::Creep);
  // Ends the match with the creep tab still open. The back button is not clicked, so the Disabled
  // state below comes from the defeat.
  td::MatchManager::Instance()->PlayerLoseSingleplayer();
  ASSERT_EQ(game.Run("frames 2"), 0);
  EXPECT_EQ(l->state, td::LearnState::Disabled);
  EXPECT_FALSE(l->learnContent->activeInHierarchy());
}

}  // namespace
