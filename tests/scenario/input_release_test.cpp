// A release reads what the press found under the pointer, frames later. In
// the tower boxes' screenshot script the presses that select the first tower
// and work its in-map upgrade button find a collider whose object is
// destroyed at the end of the press's frame; the release must not read it.
// At the end the tower, upgraded twice, is still selected.
#include <gtest/gtest.h>

#include <string>

#include "battle/TowerData.h"
#include "match/SelectManager.h"
#include "tests/support/headless_game.h"

using td::testing::HeadlessGame;

namespace {

TEST(InputRelease, TowerBoxesScriptUpgradesTheSelectedTowerTwice) {
  HeadlessGame game;
  const auto script = game.LoadScript(std::string(TD_SHOT_SCRIPTS) + "/boxes_tower.txt", {"screenshot", "dump"});
  ASSERT_TRUE(script) << "missing tools/shots/boxes_tower.txt";
  ASSERT_TRUE(game.Start({2, 5, 2, {1, 2, 3, 4}}));
  ASSERT_EQ(game.Run(*script), 0);

  td::SelectManager* sel = td::SelectManager::Instance();
  engine::GameObject* selected = sel->SelectedTower();
  ASSERT_NE(selected, nullptr);
  td::TowerData* tower = selected->GetComponent<td::TowerData>();
  ASSERT_NE(tower, nullptr);
  EXPECT_EQ(tower->currentLevelIndex(), 2);
}

}  // namespace
