#pragma once
// A small board for the tower tests: an engine with an empty match scene,
// hand-made tower definitions, towers laid out as the templates do (look
// "Animation" with its points, TowerData, TowerRuntime, TowerAttack,
// TowerSellDelegate) and creeps (CreepData, MoveCreep, a circle collider on
// the creep layer) standing still where the test puts them. Launched
// projectiles are recorded instead of flown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "battle/TowerAttack.h"
#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "core/ConstantsTD.h"
#include "core/RandomEvents.h"
#include "engine/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/time.h"

namespace td::towers_test {

struct Shot {
  double time = 0;
  int32_t bulletNumber = 1;
  std::string target;  // the creep's name; empty for an aim point
  engine::Vector3 aim;
  engine::Vector3 start;
  bool critical = false;
};

// One level per entry of `fireRates`; Turret, 1 x 1 cells, range in
// hundredths.
inline std::shared_ptr<ScriptableTower> TowerDef(std::vector<float> fireRates = {1.0f}, int32_t range = 300) {
  auto def = std::make_shared<ScriptableTower>();
  def->prefabID = 3;
  def->towerName = "Archer";
  def->size = {1, 1};
  def->towerType->push_back(TowerType::Turret);
  for (size_t i = 0; i < fireRates.size(); ++i) {
    TowerLevel l(static_cast<int>(i));
    l.fireRate = fireRates[i];
    l.range = range;
    l.damage = 10;
    def->levels.push_back(l);
  }
  return def;
}

class TowerBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.scenes().Register(0, "Match", [](engine::Scene&) {});
    engine.scenes().LoadScene(0);
    engine.Frame(1.0 / 60);
    auto h = std::make_shared<TowerRuntimeHooks>();
    h->initBullet = [this](BulletLaunch& l) {
      Shot s;
      s.time = engine::Time::timeAsDouble();
      s.bulletNumber = l.bulletNumber;
      s.target = l.target ? l.target->name.str() : std::string();
      s.aim = l.targetPosition;
      s.start = l.startPosition;
      s.critical = l.towerRuntime->rolls.criticalHit;
      shots.push_back(s);
    };
    h->boardCreeps = [this](bool) { return &board; };
    hooks = h;
  }
  void TearDown() override { RandomEvents::SetRandomSource(nullptr); }

  // A tower's object with its look points and components, before any
  // definition is copied in.
  engine::GameObject* TowerObject(engine::Vector3 at) {
    engine::GameObject* go = engine::CreateObject("Tower");
    go->layer = ConstantsTD::layerTower;
    go->transform().localPosition = at;
    engine::GameObject* anim = engine::CreateObject("Animation", &go->transform());
    for (const char* n : {"FirePoint1", "FirePoint2", "FirePoint3", "SpellPoint"})
      engine::CreateObject(n, &anim->transform());
    go->AddComponent<TowerData>();
    go->AddComponent<TowerRuntime>()->hooks = hooks;
    go->AddComponent<TowerAttack>();
    go->AddComponent<TowerSellDelegate>();
    return go;
  }

  // A tower object before placement: made from the definition and fitted.
  TowerData* MakeTower(const ScriptableTower& def, engine::Vector3 at = {0, 0, 0}) {
    auto* td = TowerObject(at)->GetComponent<TowerData>();
    td->CopyData(&def);
    td->SetSize();
    return td;
  }
  // Placed: TowerData.Init, TowerRuntime.Init, TowerAttack.Init.
  TowerRuntime* Place(const ScriptableTower& def, engine::Vector3 at = {0, 0, 0}, bool alied = true) {
    TowerData* td = MakeTower(def, at);
    td->Init(1, alied);
    auto* rt = td->GetComponent<TowerRuntime>();
    rt->Init();
    td->GetComponent<TowerAttack>()->Init();
    return rt;
  }

  // A creep standing at `at` with a collider of `radius`.
  MoveCreep* Creep(const std::string& name, engine::Vector3 at, float dist = 10, float health = 100,
                   int32_t reward = 5, float radius = 0.25f) {
    engine::GameObject* go = engine::CreateObject(name);
    go->layer = ConstantsTD::layerCreep;
    go->tag = "EnemyCreep";
    go->transform().localPosition = at;
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(radius);
    auto* cd = go->AddComponent<CreepData>();
    CreepLevel l;
    l.maxHealth = 1000;
    l.rewardGold = reward;
    cd->levels.push_back(l);
    cd->currentLevelIndex = 0;
    cd->CurrentHealth(health);
    auto* mc = go->AddComponent<MoveCreep>();
    mc->creepData = cd;
    mc->distFromDestination = dist;
    board.push_back(mc);
    return mc;
  }

  // Frames of `dt` seconds until `seconds` more of scaled time have passed.
  void Run(double seconds, double dt = 0.01) {
    const double end = engine::Time::timeAsDouble() + seconds - 1e-9;
    while (engine::Time::timeAsDouble() < end) engine.Frame(dt);
  }

  engine::Engine engine;
  std::shared_ptr<TowerRuntimeHooks> hooks;
  std::vector<MoveCreep*> board;
  std::vector<Shot> shots;
};

}  // namespace td::towers_test
