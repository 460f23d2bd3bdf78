#pragma once
// A training match on map 1 with in-map buttons on, for the information
// boxes' scenario tests: builds towers by code and reads the boxes' labels
// back through the driver's dump.
#include <gtest/gtest.h>

#include <string>

#include "battle/TowerData.h"
#include "core/ResourcesManager.h"
#include "match/DragPlaceTower.h"
#include "match/MatchManager.h"
#include "match/SelectManager.h"
#include "match_ui/UIManager.h"
#include "tests/support/headless_game.h"

using td::testing::HeadlessGame;

class BoxesMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // Past the first login, so the stored choices stand.
    game.Pref("_firstLogin", "0");
    game.Pref("_upgradeInMap", "1");
    MorePrefs();
    ASSERT_TRUE(game.Start({2, 5, 1}));
    game.Run("wait 1");
    place = td::DragPlaceTower::Instance();
    match = td::MatchManager::Instance();
    ui = td::UIManager::Instance();
    ASSERT_TRUE(place && match && ui);
  }

  virtual void MorePrefs() {}

  // Builds a tower of `kind` on a free cell beside map 1's road.
  td::TowerData* Build(int kind, engine::Vector3 cell = {4, -2, 0}) {
    const td::ScriptableTower* t = td::ResourcesManager::Instance()->GetTower(kind);
    if (!t) return nullptr;
    place->InstantiateTower(*t, cell);
    if (!place->BuildAlliedTower(*t)) return nullptr;
    return match->aliedTowers.empty() ? nullptr : match->aliedTowers.back();
  }

  void Select(td::TowerData* t) {
    td::SelectManager::Instance()->SelectTower(t->gameObject());
    game.Run("frames 2");
  }
  bool Shown(engine::GameObject* go) const { return go && go->activeInHierarchy(); }

  nlohmann::json Labels() { return game.Dump()["ui"]["labels"]; }
  std::string Label(const std::string& name) {
    nlohmann::json l = Labels();
    return l.contains(name) ? l[name].get<std::string>() : std::string("<none>");
  }

  HeadlessGame game;
  td::DragPlaceTower* place = nullptr;
  td::MatchManager* match = nullptr;
  td::UIManager* ui = nullptr;
};

