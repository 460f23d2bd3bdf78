// A release reads what the press found under the pointer, frames later. In
// the tower boxes' screenshot script the presses that select the first tower
// and work its in-map upgrade button find a collider whose object is
// destroyed at the end of the press's frame; the release must not read it.
// At the end the tower, upgraded twice, is still selected.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "battle/TowerData.h"
#include "match/SelectManager.h"
#include "tests/support/headless_game.h"

using td::testing::HeadlessGame;

namespace {

TEST(InputRelease, TowerBoxesScriptUpgradesTheSelectedTowerTwice) {
  std::ifstream in(std::string(TD_SHOT_SCRIPTS) + "/boxes_tower.txt");
  ASSERT_TRUE(in) << "missing tools/shots/boxes_tower.txt";
  HeadlessGame game;
  std::string script, line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string command, key, value;
    words >> command;
    if (command == "pref" && words >> key >> value)
      game.Pref(key, value);
    else if (command != "screenshot" && command != "dump" && command != "pref")
      script += line + "\n";
  }
  ASSERT_TRUE(game.Start({2, 5, 2, {1, 2, 3, 4}}));
  ASSERT_EQ(game.Run(script), 0);

  td::SelectManager* sel = td::SelectManager::Instance();
  engine::GameObject* selected = sel->SelectedTower();
  ASSERT_NE(selected, nullptr);
  td::TowerData* tower = selected->GetComponent<td::TowerData>();
  ASSERT_NE(tower, nullptr);
  EXPECT_EQ(tower->currentLevelIndex(), 2);
}

}  // namespace
