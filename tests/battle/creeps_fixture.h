/*
 * Drives creeps through a real engine loop while plain fields stand in for the rest of the match.
 * SetUp loads an empty scene, installs physics and points the creep hooks at those fields, so a
 * test reads results such as lives or gold directly. AddKind must register an id before Walker can
 * spawn it, since the creep's data looks its kind up through getCreep. Step then advances the
 * frames in which movement, auras and searches happen.
 */
#pragma once
// A small match for the creep tests: one scene with physics, hand-made creep
// kinds, a creep pool, roads built from points, and the spawner wired to a
// fake match (lives, gold, creep lists, state and mode).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "battle/PathFinder.h"
#include "battle/PathTD.h"
#include "battle/PlatformTD.h"
#include "battle/SpawCreep.h"
#include "battle/TowerData.h"
#include "core/ConstantsTD.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_runtime.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/scene.h"

namespace td::creeps_test {

// Tests fill this with designated initializers, so fields must be named in declaration order, and
// reordering them here breaks those calls.
struct KindDef {
  int id = 1;
  float speed = 1;
  int health = 100;
  int lives = 1;
  int range = 0;
  CreepType type = CreepType::Normal;
  std::vector<CreepSkills> skills = {};
  int levels = 1;
};

class CreepsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.scenes().Register(0, "Match", [](engine::Scene&) {});
    engine.scenes().LoadScene(0);
    engine.Frame(0);
    engine::physics::InstallPhysics(engine);
    creepHooks = std::make_shared<CreepMatchHooks>();
    // The returned pointer is borrowed from kinds, and an unknown id gives null. Adding the same
    // id again replaces the definition, so a pointer fetched earlier may no longer be valid.
    creepHooks->getCreep = [this](int32_t id) -> const ScriptableCreep* {
      auto it = kinds.find(id);
      return it == kinds.end() ? nullptr : it->second.get();
    };
    creepHooks->takeLives = [this](int32_t n) { lives -= n; };
    creepHooks->takeEnemyLives = [this](int32_t n) { enemyLives -= n; };
    creepHooks->isBotRoom = [this] { return network == GameNetwork::Fake; };
    creepHooks->addGold = [this](int64_t g) { creepGold += g; };
    creepHooks->removeFromEnemiesInMap = [this](CreepData& c) { std::erase(enemiesInMap, c.GetComponent<MoveCreep>()); };
    MoveCreep::uiHooks = {};
    MoveCreep::towerHooks = {};
  }
  void TearDown() override {
    // These hooks are static and outlive the test. A test's lambdas may capture its locals by
    // reference, so they must be gone before the engine member destroys its creeps.
    MoveCreep::uiHooks = {};
    MoveCreep::towerHooks = {};
  }

  void AddKind(const KindDef& k) {
    auto def = std::make_shared<ScriptableCreep>();
    def->prefabID = k.id;
    def->creepType = k.type;
    def->creepVisual = {Visual::Sprites, Visual::Sprites};
    def->creepName = {"Creep" + std::to_string(k.id), "Creep" + std::to_string(k.id)};
    def->icon = {"", ""};
    // Levels count from 1 and differ only in number: levels = 3 gives levels 1, 2 and 3 with the
    // same health, speed, range and skills.
    for (int n = 1; n <= k.levels; ++n) {
      CreepLevel l(n);
      l.creepLevelName = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"L", "L"});
      l.animatorController = {"", ""};
      l.maxHealth = k.health;
      l.speed = k.speed;
      l.lifesLost = k.lives;
      l.range = k.range;
      *l.skills = k.skills;
      def->levels.push_back(l);
    }
    kinds[k.id] = def;
  }

  // An inactive creep object of any kind (the pool: first inactive, else new).
  engine::GameObject* PooledCreep() {
    // An object counts as free until it is activated, so two calls without an activation in
    // between return the same one.
    for (engine::GameObject* go : pool)
      if (!go->activeSelf()) return go;
    engine::Prefab prefab;
    prefab.name = "Creep";
    prefab.build = [this](engine::GameObject& root) {
      root.layer = ConstantsTD::layerCreep;
      root.AddComponent<engine::CircleCollider2D>()->SetRadius(0.3f);
      root.AddComponent<engine::Rigidbody2D>();
      // All pooled creeps share one hook set, assigned before MoveCreep is added.
      root.AddComponent<CreepData>()->match = creepHooks;
      root.AddComponent<MoveCreep>();
    };
    engine::GameObject* go = engine::Instantiate(prefab);
    go->SetActive(false);
    pool.push_back(go);
    return go;
  }

  // A creep of a kind walking road p, spawned as the spawner does.
  MoveCreep* Walker(int kind, PathTD* p, int level = 1) {
    engine::GameObject* go = PooledCreep();
    auto* data = go->GetComponent<CreepData>();
    // Kind and path are set while the object is inactive, because activation enables the creep and
    // subscribes it to route changes. A failed SetCreep is reported but does not stop the spawn.
    EXPECT_TRUE(data->SetCreep(level, kind));
    auto* move = go->GetComponent<MoveCreep>();
    move->Init(p);
    go->SetActive(true);
    enemiesInMap.push_back(move);
    return move;
  }

  // The road is returned without Init, which the test calls itself.
  PathTD* Road(const std::vector<engine::Vector3>& points, PlatformTD* platform = nullptr, engine::Rect rect = {}) {
    PathTD* road = PathTD::CreateRoad(nullptr, points, platform, rect);
    return road;
  }

  // A Maze platform whose lower-left corner is `corner`, w x h cells.
  PlatformTD* Platform(engine::Vector3 corner, float w, float h) {
    engine::GameObject* go = engine::CreateObject("Platform");
    // The transform holds the centre: corner (100, 100) with 8 x 8 cells is placed at (104, 104).
    go->transform().localPosition = corner + engine::Vector3{w / 2, h / 2, 0};
    go->transform().localScale = {w, h, 1};
    return go->AddComponent<PlatformTD>();
  }

  SpawCreep* Spawner() {
    auto* s = engine::CreateObject("SpawCreep")->AddComponent<SpawCreep>();
    SpawCreepMatchHooks& h = s->match;
    // The hooks that capture this read the fields when called, so a test can change mode, network
    // or playing after creating the spawner.
    h.totalTime = [] { return engine::Time::timeAsDouble(); };
    h.playing = [this] { return playing; };
    h.network = [this] { return network; };
    h.mode = [this] { return mode; };
    h.gameOver = [this] { return gameOver; };
    h.waveNumber = [this] { return wave; };
    h.setWaveNumber = [this](int w) { wave = w; };
    h.rewardFactor = [] { return 1.5f; };
    h.startWood = [] { return 4; };
    h.addGold = [this](int64_t g) { gold += g; };
    h.setWood = [this](int w) { wood = w; };
    h.creepList = [this](bool alied) { return alied ? &aliedInMap : &enemiesInMap; };
    h.playerWinSingleplayer = [this] { ++wins; };
    h.creepLevelCount = [this](int id) {
      auto it = kinds.find(id);
      return it == kinds.end() ? 0 : static_cast<int>(it->second->levels.size());
    };
    // The id only decides between an object and null; the pooled object is not yet set to that
    // kind.
    h.pooledCreep = [this](int id) { return kinds.count(id) ? PooledCreep() : nullptr; };
    h.showBanner = [this](const std::string& t) { banners.push_back(t); };
    return s;
  }

  void Step(int n = 1) {
    // A fixed delta per frame makes n steps cover the same game time on any machine.
    for (int i = 0; i < n; ++i) engine.Frame(engine::Clock::kFixedDelta);
  }
  double Now() const { return engine::Time::timeAsDouble(); }

  std::map<int, std::shared_ptr<ScriptableCreep>> kinds;
  std::shared_ptr<CreepMatchHooks> creepHooks;
  std::vector<engine::GameObject*> pool;
  std::vector<MoveCreep*> enemiesInMap, aliedInMap;
  int lives = 20, enemyLives = 20, wave = 0, wood = 0, wins = 0;
  int64_t gold = 0, creepGold = 0;
  bool playing = true, gameOver = false;
  GameNetwork network = GameNetwork::Singleplayer;
  GameMode mode = GameMode::Training;
  std::vector<std::string> banners;
  // Last, so that it goes first: the objects it destroys on its way out
  // still call the hooks above, which write into these members.
  engine::Engine engine;
};

}  // namespace td::creeps_test
