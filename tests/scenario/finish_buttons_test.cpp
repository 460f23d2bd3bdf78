// The match's buttons through the headless game: speed and pause, the
// settings panel's toggles and sound switches, restart and exit.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/scene.h"
#include "engine/ui/selectable.h"
#include "engine/prefs_store.h"
#include "engine/time.h"
#include "battle/TowerData.h"
#include "core/ResourcesManager.h"
#include "match/DragPlaceTower.h"
#include "match/MatchManager.h"
#include "match/SelectManager.h"
#include "match_ui/ButtonsManager.h"
#include "match_ui/UIManager.h"
#include "tests/support/headless_game.h"

using td::testing::HeadlessGame;

namespace {

// Starts a fresh match for each case, presses its buttons by script line or through their click
// handlers, and reads the outcome from the dump, the stored preferences, the audio mixers and the
// managers. TimeScale takes a new dump on every call, so it shows the state after the latest
// press. Within a case the steps build on each other, so their order is part of what is tested.
double TimeScale(HeadlessGame& game) { return game.Dump()["match"]["timeScale"].get<double>(); }

TEST(FinishButtons, SpeedButtonsAndPauseSetTheTimeScale) {
  HeadlessGame game;
  ASSERT_TRUE(game.Start({2, 5, 0}));
  ASSERT_EQ(game.Run("wait 1"), 0);
  ASSERT_DOUBLE_EQ(TimeScale(game), 1);
  // Pressing the active speed again gives 1; any speed resumes a pause at 1.
  struct Step {
    const char* button;
    double scale;
  } steps[] = {{"speed6xBt", 6}, {"speedUpBt", 3}, {"speedUpBt", 1},   {"speed12xBt", 12}, {"speed6xBt", 6},
               {"pauseBt", 0},   {"speed12xBt", 1}, {"pauseBt", 0},    {"speedUpBt", 1}};
  // The scale carries over between steps: 3x pressed twice gives 3 and then 1, while 12x followed
  // by 6x switches straight to 6. After a pause, 12x gives 1 and not 12.
  for (const Step& s : steps) {
    ASSERT_EQ(game.Run(std::string("click ") + s.button), 0) << s.button;
    EXPECT_DOUBLE_EQ(TimeScale(game), s.scale) << "after " << s.button;
  }
  // A slowed clock (clock sync) is set back to 1, not to the factor.
  engine::Time::SetTimeScale(0.2f);
  ASSERT_EQ(game.Run("click speed6xBt"), 0);
  EXPECT_DOUBLE_EQ(TimeScale(game), 1);
}

TEST(FinishButtons, SettingsTogglesAndSoundSwitchesWriteTheirKeys) {
  HeadlessGame game;
  ASSERT_TRUE(game.Start({2, 5, 0}));
  ASSERT_EQ(game.Run("wait 1\nclick settingsBt"), 0);
  // Each pair is a toggle's object name and the preference it writes. The names need not agree:
  // upgradeInBoxToggle writes _upgradeInMap.
  const char* toggles[][2] = {{"zoomSelectToggle", "_zoomSelect"},
                              {"confirmPlaceToggle", "_confirmPlace"},
                              {"autoHideInfoToggle", "_autoHideInfo"},
                              {"upgradeInBoxToggle", "_upgradeInMap"},
                              {"showFPSToggle", "_showFPS"}};
  for (const auto& t : toggles) {
    // The starting value is read and not assumed, so the check is for a flip: 0 becomes 1 and 1
    // becomes 0.
    const int before = game.Dump()["prefs"][t[1]].get<int>();
    ASSERT_EQ(game.Run(std::string("click ") + t[0]), 0) << t[0];
    EXPECT_EQ(game.Dump()["prefs"][t[1]].get<int>(), 1 - before) << t[0];
    // The default of -1 can match neither 0 nor 1, so a key that was never stored fails.
    EXPECT_EQ(engine::PrefsStore::Instance().GetInt(t[1], -1), 1 - before) << t[0] << " is stored";
  }
  // The panel shows the stored values when it opens again.
  ASSERT_EQ(game.Run("click continueBt\nclick settingsBt"), 0);
  auto* toggle = engine::FindObject("zoomSelectToggle")->GetComponent<engine::ui::Toggle>();
  // This toggle was clicked once above, so it is on only if its preference started at 0.
  EXPECT_TRUE(toggle->isOn());

  ASSERT_EQ(game.Run("click musicBt\nclick effectsBt"), 0);
  auto prefs = game.Dump()["prefs"];
  EXPECT_EQ(prefs["areMusicOn"], 0);
  EXPECT_EQ(prefs["areEffectsOn"], 0);
  // The target snapshot is compared, so the check does not depend on how far a fade has come.
  EXPECT_EQ(engine::audio::MusicMixer().targetSnapshot(), "Off");
  EXPECT_EQ(engine::audio::EffectsMixer().targetSnapshot(), "Off");
  ASSERT_EQ(game.Run("click musicBt"), 0);
  EXPECT_EQ(game.Dump()["prefs"]["areMusicOn"], 1);
  EXPECT_EQ(engine::audio::MusicMixer().targetSnapshot(), "On");
  // The effects were left off, and the mixer is reached through a global function, so it is set
  // back at once for later tests. The music was already switched on again by its button.
  engine::audio::EffectsMixer().TransitionTo("On", 0);
}

TEST(FinishButtons, ExitLeavesForTheMenusAndRestartReloadsTheMatch) {
  HeadlessGame game;
  ASSERT_TRUE(game.Start({2, 5, 0}));
  ASSERT_EQ(game.Run("wait 2\nclick settingsBt\nclick restartBt\nwait 4"), 0);
  EXPECT_EQ(game.engine().scenes().activeIndex(), 2);
  // The waits around the restart add up to 6 s, so a total below 3.5 s means that the count began
  // anew.
  EXPECT_LT(game.Dump()["match"]["totalTime"].get<double>(), 3.5) << "a fresh match";
  EXPECT_EQ(game.Dump()["prefs"]["_totalGames"], 1);
  ASSERT_EQ(game.Run("click settingsBt\nclick exitBt\nwait 4"), 0);
  EXPECT_EQ(game.engine().scenes().activeIndex(), 1);
  auto d = game.Dump();
  EXPECT_EQ(d["app"]["gameState"], "Menu");
  EXPECT_EQ(d["app"]["playing"], false);
  // The restart counted one game and the exit another, so leaving a match either way adds one.
  EXPECT_EQ(d["prefs"]["_totalGames"], 2);
}

}  // namespace

namespace {

// The handlers as their buttons call them (whether the boxes are open is the
// boxes' affair).
TEST(FinishButtons, InMapSellTakesTwoPressesAndTheBoxSellOne) {
  HeadlessGame game;
  ASSERT_TRUE(game.Start({2, 5, 0}));
  ASSERT_EQ(game.Run("wait 1"), 0);
  auto* place = td::DragPlaceTower::Instance();
  auto* res = td::ResourcesManager::Instance();
  auto* match = td::MatchManager::Instance();
  auto* buttons = td::ButtonsManager::Instance();
  ASSERT_TRUE(place && res && match && buttons);
  ASSERT_NE(buttons->sellBt, nullptr) << "the boxes' buttons are handed over";
  match->SetGold(100000);
  // Places the tower on the cell, then confirms it. The result is the last entry of the list,
  // which is the new tower only if the build succeeded.
  auto build = [&](engine::Vector3 cell) {
    place->InstantiateTower(*res->GetTower(1), cell);
    EXPECT_TRUE(place->BuildAlliedTower(*res->GetTower(1)));
    return match->aliedTowers.back();
  };
  td::TowerData* first = build({4, -2, 0});
  // A second tower shows that a sale removes one tower and leaves the other.
  build({7, -4, 0});
  ASSERT_EQ(match->aliedTowers.size(), 2u);

  buttons->sellBt->onClick.Invoke();  // nothing selected: nothing happens
  // A press without a selection must not arm the button, or the next press would sell straight
  // away.
  EXPECT_FALSE(buttons->ConfirmSell());
  td::SelectManager::Instance()->SelectTower(first->gameObject());
  game.Run("frames 2");
  ASSERT_NE(td::UIManager::Instance()->towerSelected, nullptr);
  ASSERT_NE(td::UIManager::Instance()->towerDataSelected, nullptr);
  buttons->sellBt->onClick.Invoke();
  EXPECT_TRUE(buttons->ConfirmSell()) << "the first press arms";
  EXPECT_EQ(match->aliedTowers.size(), 2u);
  buttons->sellBt->onClick.Invoke();
  game.Run("frames 2");
  EXPECT_EQ(match->aliedTowers.size(), 1u) << "the second press sells";

  // The remaining tower is taken from the list, because the first pointer belongs to the tower
  // just sold.
  td::SelectManager::Instance()->SelectTower(match->aliedTowers.back()->gameObject());
  game.Run("frames 2");
  ASSERT_NE(buttons->sellBt1, nullptr);
  ASSERT_NE(td::UIManager::Instance()->towerSelected, nullptr);
  // This button needs no arming press, so one call is enough.
  buttons->sellBt1->onClick.Invoke();
  game.Run("frames 2");
  EXPECT_TRUE(match->aliedTowers.empty()) << "the box's sell button sells at once";
}

}  // namespace
