/*
 * Runs a match in miniature: SetUp loads a scene, installs physics and fills the hook tables with
 * lambdas that read and write the fixture's own members. A test builds a definition with Ult and
 * Definition, puts it in play with Tower, adds creeps with Creep and then triggers an effect. What
 * the effect does outside the objects ends up in `calls`, `shots` and `texts`, or in `gold` and
 * `life`. Time moves only through Step and Run, so nothing timed happens between two checks. Hooks
 * have to be set before towers and pickups are made, and TearDown clears the static ones again.
 */
#pragma once
// A small board for the ultimate and drop tests: one scene with physics,
// still creeps (no road) on the player's and the opponent's board lists, and
// towers made from hand-made six-level definitions whose last level carries
// one ultimate. The match is a recording stand-in behind the hooks.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "battle/ResourceDrop.h"
#include "battle/ResourceTower.h"
#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "battle/Ultimates.h"
#include "core/ConstantsTD.h"
#include "core/RandomEvents.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_runtime.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "match/DragPlaceTower.h"

namespace td::ult_test {

// One recorded call of a shoot hook. Creep shots fill `targets` and leave `points` empty; a shot
// at fixed points does the reverse.
struct Shot {
  std::string kind;  // "single", "multi", "points"
  std::vector<MoveCreep*> targets;
  std::vector<engine::Vector3> points;
};

class UltimatesFixture : public ::testing::Test {
 protected:
  // The static hook tables are emptied before they are filled, so a hook not set here stays unset
  // instead of keeping an earlier test's function.
  void SetUp() override {
    engine.scenes().Register(0, "Match", [](engine::Scene&) {});
    engine.scenes().LoadScene(0);
    engine.Frame(0);
    engine::physics::InstallPhysics(engine);
    bullets = std::make_shared<BulletData>();
    bullets->levels.resize(1);
    creepHooks = std::make_shared<CreepMatchHooks>();
    // The lambda captures the fixture and reads creepKind when called, so it may be installed
    // before creepKind is made. It answers every id with the same kind.
    creepHooks->getCreep = [this](int32_t) -> const ScriptableCreep* { return creepKind.get(); };
    creepKind = std::make_shared<ScriptableCreep>();
    creepKind->prefabID = 1;
    creepKind->creepVisual = {Visual::Sprites, Visual::Sprites};
    creepKind->creepName = {"C", "C"};
    creepKind->icon = {"", ""};
    CreepLevel l(1);
    l.creepLevelName = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"L", "L"});
    l.animatorController = {"", ""};
    l.maxHealth = 1000;
    l.speed = 0;
    creepKind->levels.push_back(l);

    runtimeHooks = std::make_shared<TowerRuntimeHooks>();
    // The towers' clock is the engine's scaled time, so it advances with the frames of Step and
    // Run.
    runtimeHooks->totalTime = [] { return engine::Time::time(); };
    // The hook returns the address of the live list, so creeps added after a tower was placed are
    // still found. A player's tower gets enemiesInMap, the opponent's gets aliedInMap.
    runtimeHooks->boardCreeps = [this](bool alied) { return alied ? &enemiesInMap : &aliedInMap; };
    runtimeHooks->addUltimateCount = [this](int32_t id) { calls.push_back("add " + std::to_string(id)); };
    runtimeHooks->addUltimateCountLate = [this](int32_t id) { calls.push_back("late " + std::to_string(id)); };
    runtimeHooks->mapDimension = [] { return Vec2f{20, 12}; };
    // The towers share this one hook object by pointer, so whatever is installed here reaches
    // every tower that Tower makes.
    Ultimates::InstallRuntimeHooks(*runtimeHooks);

    UltimateHooks& u = Ultimates::hooks;
    u = {};
    u.gold = [this] { return gold; };
    // The opponent's board is the player's shifted by (100, 100), which is why a tower at (2, -4)
    // has its counterpart at (102, 96).
    u.deslEnemy = [] { return engine::Vector2{100, 100}; };
    u.addUltimateCount = [this](int32_t id) { calls.push_back("add " + std::to_string(id)); };
    u.removeUltimateCount = [this](int32_t id, bool forced) {
      calls.push_back(std::string(forced ? "remove forced " : "remove ") + std::to_string(id));
    };
    u.sendUltimateUse = [this](int32_t n) { calls.push_back("send " + std::to_string(n)); };
    // The shoot hooks only record; no bullet is made, so a creep that was shot at keeps its
    // health.
    u.shootSingle = [this](TowerRuntime&, MoveCreep& c, const BulletLevel&, const Skills&) {
      shots.push_back({"single", {&c}, {}});
    };
    u.shootMultishot = [this](TowerRuntime&, const std::vector<MoveCreep*>& cs, const BulletLevel&, const Skills&) {
      shots.push_back({"multi", cs, {}});
    };
    u.shootPoints = [this](TowerRuntime&, const std::vector<engine::Vector3>& ps, const BulletLevel&, const Skills&) {
      shots.push_back({"points", {}, ps});
    };
    ResourceTower::hooks = {};
    ResourceTower::hooks.deslEnemy = [] { return engine::Vector2{100, 100}; };
    // Both drop towers and ultimates get their pickups from the fixture's pool, which lets tests
    // find them in `pickups`.
    ResourceTower::hooks.takePickup = [this] { return Pickup(); };
    ResourceData::hooks = {};
    ResourceData::hooks.gold = [this] { return gold; };
    ResourceData::hooks.setGold = [this](int64_t v) { gold = v; };
    ResourceData::hooks.life = [this] { return life; };
    ResourceData::hooks.setLife = [this](int32_t v) { life = v; };
    ResourceData::hooks.showText = [this](const SoundRef&, const std::string& t, float, engine::Vector3, Color,
                                          float) { texts.push_back(t); };
  }
  // The hooks are static and their lambdas hold this fixture's address, so leaving them in place
  // would let a later test call into a destroyed object.
  void TearDown() override {
    Ultimates::hooks = {};
    ResourceTower::hooks = {};
    ResourceData::hooks = {};
    RandomEvents::SetRandomSource(nullptr);
  }

  // A still creep at a point, on the player's board (enemiesInMap) or the
  // opponent's (aliedInMap).
  MoveCreep* Creep(engine::Vector3 at, bool playerBoard = true, int health = 1000) {
    // The health is written to the shared kind just before SetCreep reads it. Each call sets it
    // anew, so the 100 of one creep does not carry over to the next, and creeps already made keep
    // their current health.
    creepKind->levels[0].maxHealth = health;
    engine::Prefab prefab{"Creep", [this](engine::GameObject& root) {
                            root.layer = ConstantsTD::layerCreep;
                            root.AddComponent<engine::CircleCollider2D>()->SetRadius(0.3f);
                            root.AddComponent<CreepData>()->match = creepHooks;
                            root.AddComponent<MoveCreep>();
                          }};
    engine::GameObject* go = engine::Instantiate(prefab, at);
    go->SetActive(false);  // as the pool hands it out: set up, then enabled
    EXPECT_TRUE(go->GetComponent<CreepData>()->SetCreep(1, 1));
    go->SetActive(true);
    auto* m = go->GetComponent<MoveCreep>();
    (playerBoard ? enemiesInMap : aliedInMap).push_back(m);
    return m;
  }

  // A six-level definition; level 5 carries `ult` (its kind and values).
  std::shared_ptr<ScriptableTower> Definition(const Skills& ult, std::vector<TowerType> types = {TowerType::Turret}) {
    auto def = std::make_shared<ScriptableTower>();
    def->prefabID = 7;
    def->towerName = "T";
    def->size = {1, 1};
    for (TowerType t : types) def->towerType->push_back(t);
    for (int i = 0; i < 6; ++i) {
      TowerLevel l(i);
      l.cost = 100;
      l.range = 250;  // 2.5 units
      l.defaults = std::make_shared<CharacterDefaults>();
      if (i == 5) {
        // The caller's skill is copied so that the bullet data can be attached without changing
        // the original.
        Skills s = ult;
        s.bulletData = bullets;
        l.skills.push_back(s);
      }
      def->levels.push_back(l);
    }
    return def;
  }

  // A tower in play at `at`, moved to `level` (5: its ultimate loads).
  TowerRuntime* Tower(const ScriptableTower& def, engine::Vector3 at, bool alied = true, int level = 5,
                      int32_t number = 1) {
    // The order matters: the hooks and the board size are in place before Init runs, the
    // definition is copied before the tower is initialised, and the level changes last, which is
    // what loads the ultimate.
    engine::GameObject* go = engine::Instantiate(DragPlaceTower::TowerTemplate(), at);
    auto* td = go->GetComponent<TowerData>();
    auto* rt = go->GetComponent<TowerRuntime>();
    td->match = std::make_shared<TowerMatchHooks>();
    rt->hooks = runtimeHooks;
    rt->mapLimit = {20, 12};
    EXPECT_TRUE(td->CopyData(&def));
    td->Init(number, alied);
    rt->Init();
    // Level 0 is left as Init set it; the drop tests rely on this, since their settings sit on
    // that level and it has no ultimate.
    if (level != 0) td->SetLevel(level);
    return rt;
  }

  // The ultimate tower's particle, made as a child so the effects can show it.
  engine::GameObject* GiveParticle(TowerRuntime& t) {
    // It starts hidden, so a later active state can only come from the effect. Call this before
    // activating the ultimate.
    engine::GameObject* p = engine::CreateObject("Ult", &t.transform());
    p->SetActive(false);
    t.towerData()->particleUlt = p;
    return p;
  }

  // Hands out the first inactive pickup, or a new one when all are in use. The result is still
  // inactive, so two calls without an Init between them return the same object.
  ResourceData* Pickup() {
    for (engine::GameObject* go : pickups)
      if (!go->activeSelf()) return go->GetComponent<ResourceData>();
    engine::GameObject* go = engine::Instantiate(ResourceData::Template());
    go->SetActive(false);
    pickups.push_back(go);
    return go->GetComponent<ResourceData>();
  }
  int ActivePickups() const {
    int n = 0;
    for (engine::GameObject* go : pickups) n += go->activeSelf() ? 1 : 0;
    return n;
  }

  void Step(int n = 1) {
    // Each frame advances by exactly one fixed step, which keeps the timing the same on every run.
    for (int i = 0; i < n; ++i) engine.Frame(engine::Clock::kFixedDelta);
  }
  // Runs frames until `seconds` of scaled time have passed.
  void Run(double seconds) {
    // The small allowance keeps rounding in the summed steps from costing an extra frame. The end
    // is in scaled time, which stands still at time scale 0, so a paused test has to count frames
    // with Step instead.
    const double end = engine::Time::timeAsDouble() + seconds - 1e-6;
    while (engine::Time::timeAsDouble() < end) Step();
  }
  int Count(const std::string& c) const { return static_cast<int>(std::count(calls.begin(), calls.end(), c)); }

  // Declared first and so destroyed last, after the lists that hold plain pointers to its objects.
  engine::Engine engine;
  std::shared_ptr<BulletData> bullets;
  std::shared_ptr<ScriptableCreep> creepKind;
  std::shared_ptr<CreepMatchHooks> creepHooks;
  std::shared_ptr<TowerRuntimeHooks> runtimeHooks;
  std::vector<MoveCreep*> enemiesInMap, aliedInMap;
  std::vector<engine::GameObject*> pickups;
  std::vector<std::string> calls, texts;
  std::vector<Shot> shots;
  int64_t gold = 0;
  int32_t life = 10;
};

// Fields not set here keep the defaults of Skills. GorillaRage made this way has zero shots, for
// example, so tests fill in the values their kind needs.
inline Skills Ult(SkillType kind, float cooldown = 10, float duration = 2) {
  Skills s;
  s.skilltype = kind;
  s.cooldown = cooldown;
  s.duration = duration;
  return s;
}

}  // namespace td::ult_test
