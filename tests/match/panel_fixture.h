#pragma once
// A match scene for the build/send panel tests: the chosen room (a Training
// room with one level), the match controller in play, a spawner that knows
// creep kinds of three levels, and the panel built under a canvas. Creep and
// tower definitions are made by hand in each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/SpawCreep.h"
#include "flow/RoomManager.h"
#include "engine/engine.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "match/CreepSlotManager.h"
#include "match/MatchManager.h"
#include "match/MenuGenerator.h"
#include "match/TowerBuildSlotManager.h"
#include "match_ui/UIManager.h"

namespace td::panel_test {

struct LevelPrices {
  int32_t sentGold = 30;
  int32_t wood = 2;
  int32_t income = 5;
  int32_t waveUnlock = 1;
  float timeStock = 2;
  int32_t maxStock = 5;
};

// A creep kind whose levels have the given prices and stock rules.
inline std::shared_ptr<ScriptableCreep> CreepDef(int32_t id, std::vector<LevelPrices> levels) {
  auto c = std::make_shared<ScriptableCreep>();
  c->prefabID = id;
  c->creepVisual = {Visual::NoAnim, Visual::NoAnim};
  for (size_t i = 0; i < levels.size(); ++i) {
    CreepLevel l(static_cast<int>(i + 1));
    l.sentGold = levels[i].sentGold;
    l.wood = levels[i].wood;
    l.income = levels[i].income;
    l.waveUnlock = levels[i].waveUnlock;
    l.timeStock = levels[i].timeStock;
    l.maxStock = levels[i].maxStock;
    c->levels.push_back(l);
  }
  return c;
}

inline std::shared_ptr<ScriptableTower> TowerDefWithCost(int32_t id, int32_t cost, int32_t food = 0) {
  auto t = std::make_shared<ScriptableTower>();
  t->prefabID = id;
  TowerLevel l(0);
  l.cost = cost;
  l.food = food;
  t->levels.push_back(l);
  return t;
}

class PanelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    eng.scenes().Register(2, "Match", [](engine::Scene&) {});
    eng.scenes().LoadScene(2);
    eng.Frame(0);
    rooms = engine::CreateObject("Rooms")->AddComponent<RoomManager>();
    auto room = std::make_shared<ScriptableRoom>();
    room->gameNetwork = GameNetwork::Singleplayer;
    room->gameMode = GameMode::Training;
    room->levels.assign(1, RoomLevel{});
    room->levels[0].incomeEnabled = false;
    rooms->SetRoomDefinition(room);
    rooms->roomLevel = 0;
    spawn = engine::CreateObject("Spawn")->AddComponent<SpawCreep>();
    spawn->match.creepLevelCount = [](int) { return 3; };
    match = engine::CreateObject("Match")->AddComponent<MatchManager>();
    engine::GameObject* canvas = engine::CreateObject("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    menu = BuildMenuGenerator(&canvas->transform());
    // Past the load check: play has started (barracks level 1, time scale 1).
    Run(0.3);
  }
  void TearDown() override {
    eng.DestroyAll();
    engine::Time::SetTimeScale(1);
  }

  // Frames of `dt` real seconds until `seconds` more of scaled time passed.
  void Run(double seconds, double dt = 0.01) {
    const double end = engine::Time::timeAsDouble() + seconds - 1e-9;
    while (engine::Time::timeAsDouble() < end) eng.Frame(dt);
  }

  // A send slot of the panel for `def`, as the panel's set-up makes it.
  CreepSlotManager* AddCreepSlot(const std::shared_ptr<ScriptableCreep>& def) {
    const int k = static_cast<int>(menu->creepSlotManagerPooler.size());
    CreepSlot* parts = UIManager::GetNextSlot(menu->creepSlotPooler, menu->creepSlotPrefab,
                                              &menu->creepContent->transform(), k);
    auto* logic = engine::CreateObject("Creep" + std::to_string(k))->AddComponent<CreepSlotManager>();
    menu->creepSlotManagerPooler.push_back(logic);
    logic->SetCreepSlot(*def, parts);
    return logic;
  }

  void SetFunds(int64_t gold, int32_t wood) {
    match->SetWood(wood);
    match->SetGold(gold);
    menu->UpdateCreepButtons();
  }

  engine::Engine eng;
  RoomManager* rooms = nullptr;
  SpawCreep* spawn = nullptr;
  MatchManager* match = nullptr;
  MenuGenerator* menu = nullptr;
};

}  // namespace td::panel_test
