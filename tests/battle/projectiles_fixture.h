/*
 * Sets up an engine with an empty scene, physics and two projectile pools for each test, and gives
 * the test helpers to place towers and creeps, launch projectiles and advance time. A shot goes
 * from Bullet(), which takes an object from a pool and fills it, through Fire(), which initialises
 * and activates it, to Step(), which runs the frames. The towers answer each combat query from
 * public fields, so a test controls damage, range and target choice directly and reads the
 * counters afterwards.
 */
#pragma once
// A small battlefield for the projectile, aura and launcher tests: a headless
// engine with physics, hand-made towers (TowerData with a scripted
// TowerCombat) and creeps (CreepData, MoveCreep and a circle collider on the
// creep layer), and the two projectile pools.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/BulletBehavior.h"
#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "core/ObjectPooler.h"
#include "battle/TowerCombat.h"
#include "battle/TowerData.h"
#include "core/ConstantsTD.h"
#include "engine/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_runtime.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene.h"

namespace td::testing {

// A tower whose stats and choices the test sets.
struct ScriptedTower : engine::Behaviour, TowerCombat {
  int32_t finalDamage = 10, absBonusDamage = 0, bonusDamage = 0, absMagic = 0, bonusMagic = 0, critRate = 0;
  float finalRange = 3, critDmg = 2;
  // Indexed by the integer value of BuffType in BonusRecord(), so the array must be longer than
  // the highest value used.
  BonusAttributes records[11];
  ShotRolls rolls;
  engine::Vector3 centre;
  TargetPriority priority = TargetPriority::First;
  // Starts different from the default of priority, so a choice made with First is visible. Only
  // the two choosers that receive a priority write it; the Screen variants do not.
  TargetPriority lastPriorityAsked = TargetPriority::Last;
  std::vector<MoveCreep*> board;  // the whole opposing board, in list order
  int statusUpdates = 0, turns = 0;

  TowerData* combatTowerData() override { return GetComponent<TowerData>(); }
  int32_t GetFinalDamage() override { return finalDamage; }
  int32_t GetAbsoluteBonusDamage() override { return absBonusDamage; }
  int32_t GetBonusDamage() override { return bonusDamage; }
  int32_t GetAbsoluteMagicDamage() override { return absMagic; }
  int32_t GetBonusMagicDamage() override { return bonusMagic; }
  float GetFinalRange() override { return finalRange; }
  float GetCritDmg() override { return critDmg; }
  int32_t GetCritRate() override { return critRate; }
  void UpdateBonusStatus() override { ++statusUpdates; }
  BonusAttributes& BonusRecord(BuffType type) override { return records[static_cast<int>(type)]; }
  ShotRolls& Rolls() override { return rolls; }
  engine::Vector3 RotationCentre() override { return centre; }
  TargetPriority CurrentPriority() override { return priority; }
  MoveCreep* ChooseSingleTargetScreen() override { return board.empty() ? nullptr : board.front(); }
  // The limit applies to the whole of out, which is not cleared: with n at 3 and one entry already
  // there, at most two are added. Neither range nor active state is checked.
  void ChooseMultishotTargetScreen(int32_t n, std::vector<MoveCreep*>& out) override {
    for (MoveCreep* m : board)
      if (static_cast<int32_t>(out.size()) < n) out.push_back(m);
  }
  // Appends active creeps in board order, measuring from centre to the creep's position and not to
  // its collider. A creep at exactly finalRange is included.
  void ScanRange(std::vector<MoveCreep*>& out) override {
    for (MoveCreep* m : board)
      if (m->gameObject()->activeInHierarchy() &&
          engine::Vector3::Distance(m->transform().position(), centre) <= finalRange)
        out.push_back(m);
  }
  MoveCreep* ChooseSingleTarget(const std::vector<MoveCreep*>& creeps, TargetPriority p) override {
    lastPriorityAsked = p;
    return creeps.empty() ? nullptr : creeps.front();
  }
  // Takes creeps in the order given and only records the priority, so a test sets the outcome
  // through the order of the list.
  void ChooseMultishotTarget(const std::vector<MoveCreep*>& creeps, TargetPriority p, int32_t n,
                             std::vector<MoveCreep*>& out) override {
    lastPriorityAsked = p;
    for (MoveCreep* m : creeps)
      if (static_cast<int32_t>(out.size()) < n) out.push_back(m);
  }
  void RotateFlipTower(MoveCreep&) override { ++turns; }
};

// GoogleTest creates a new fixture object for each test, so the engine, the pools and the tower
// numbering start afresh.
class Battlefield : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.scenes().Register(0, "Field", [](engine::Scene&) {});
    engine.scenes().LoadScene(0);
    engine.Frame(0);
    // Physics is installed before the pools and before any tower or creep adds a collider.
    engine::physics::InstallPhysics(engine);
    auto* poolsObj = engine::CreateObject("Pools");
    pools = poolsObj->AddComponent<ObjectPoolerManager>();
    pools->BulletPooler = MakePool("BulletPool", BulletPrefab());
    pools->BulletLinePooler = MakePool("BulletLinePool", BulletLinePrefab());
    // Runs a frame once both pools have their length and prefab, before the test body asks for a
    // projectile.
    engine.Frame(0);
  }
  void TearDown() override { engine.DestroyAll(); }

  ObjectPooler* MakePool(const char* name, engine::Prefab prefab) {
    auto* pool = engine::CreateObject(name)->AddComponent<ObjectPooler>();
    pool->PoolLength = 2;
    pool->PooledObject = std::move(prefab);
    return pool;
  }

  // Each frame lasts one fixed step of 0.02 s, so Step(10) gives 0.2 s and Step(13) gives 0.26 s,
  // just past a 0.25 s check.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Frame(engine::Clock::kFixedDelta);
  }

  // A tower of the given roles with one level carrying `skills`, at `at`
  // (footprint 1 x 1, so its centre is at + 0.5).
  ScriptedTower* Tower(engine::Vector2 at, std::vector<TowerType> roles, std::vector<Skills> skills = {},
                       bool alied = true) {
    engine::GameObject* go = engine::CreateObject("Tower" + std::to_string(++towers_));
    // The tag and TowerData's alied flag both come from the same argument and must agree.
    go->tag = alied ? "Tower" : "EnemyTower";
    go->layer = ConstantsTD::layerTower;
    go->transform().localPosition = at;
    auto* td = go->AddComponent<TowerData>();
    *td->towerType = std::move(roles);
    td->originalSize = {1, 1};
    // Only level 0 exists, so a test that needs more levels has to add them itself.
    td->levels.resize(1);
    td->levels[0].skills = std::move(skills);
    td->alied = alied;
    // Set directly, so the tower counts as active at once with no building phase.
    td->towerState = TowerState::Active;
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    // Moves the box to the middle of the cell, where centre also lies: a tower at (1, 0) has both
    // at (1.5, 0.5).
    box->SetOffset({0.5f, 0.5f});
    auto* rt = go->AddComponent<ScriptedTower>();
    rt->centre = {at.x + 0.5f, at.y + 0.5f, 0};
    return rt;
  }

  // A creep of health 1000 on the player's road ("EnemyCreep") or the
  // opponent's ("AliedCreep").
  MoveCreep* Creep(const std::string& name, engine::Vector2 at, bool enemy = true, int32_t rewardGold = 1,
                   CreepType type = CreepType::Normal, std::vector<CreepSkills> skills = {}) {
    engine::GameObject* go = engine::CreateObject(name);
    go->tag = enemy ? "EnemyCreep" : "AliedCreep";
    go->layer = ConstantsTD::layerCreep;
    go->transform().localPosition = at;
    auto* cd = go->AddComponent<CreepData>();
    cd->levels.resize(1);
    cd->levels[0].maxHealth = 1000;
    cd->levels[0].rewardGold = rewardGold;
    // The name and skill lists are shared pointers, and both get a list even when it is empty, so
    // neither is left null.
    cd->levels[0].creepLevelName = std::make_shared<std::vector<std::string>>();
    cd->levels[0].skills = std::make_shared<std::vector<CreepSkills>>(std::move(skills));
    cd->creepType = type;
    // Lost() subtracts from the same 1000, so this value, maxHealth and Lost() have to change
    // together.
    cd->CurrentHealth(1000);
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.25f);
    auto* mc = go->AddComponent<MoveCreep>();
    // Hands the level's skills to the aura part explicitly; a test that replaces the skills later
    // has to repeat this call.
    mc->auraSkills.UpdateAuraSkills(cd->levels[0].skills);
    return mc;
  }
  static float Health(MoveCreep* m) { return m->GetComponent<CreepData>()->CurrentHealth(); }
  static float Lost(MoveCreep* m) { return 1000.f - Health(m); }

  // A projectile from the right pool, filled as a shooter does (not yet
  // initialised or active).
  BulletBehavior* Bullet(ScriptedTower* tower, BulletBehaviour kind, engine::GameObject* target,
                         engine::Vector3 start, engine::Vector3 aim = {}) {
    // The kind only selects the pool here. The projectile's weapon type comes from the BulletLevel
    // given to Fire(), so both should be made with the same kind.
    ObjectPooler* pool = (kind == BulletBehaviour::Line ? pools->BulletLinePooler : pools->BulletPooler).get();
    auto* b = pool->GetPooledObject()->GetComponent<BulletBehavior>();
    b->towerRuntime = tower;
    b->towerData = tower->GetComponent<TowerData>();
    b->target = target;
    // With a target, aim is ignored and the target's position at this moment is stored; without
    // one, aim is the destination.
    b->targetPosition = target ? target->transform().position() : aim;
    b->startPosition = start;
    return b;
  }
  static BulletLevel Level(BulletBehaviour kind, int32_t damage, float speed, std::vector<Skills> skills = {}) {
    BulletLevel l;
    l.weaponType = kind;
    l.damage = damage;
    l.speedBulet = speed;
    // The area is the same for each level made here; a test that needs another changes the
    // returned value.
    l.bulletArea = 100;
    l.skills = std::move(skills);
    return l;
  }
  // Sets the kind alone. The test fills in the amounts that kind uses, such as slowRatio for
  // SlowAura.
  static Skills Skill(SkillType t) {
    Skills s;
    s.skilltype = t;
    return s;
  }
  // Initialises as a tower's second projectile kind and launches.
  static BulletBehavior* Fire(BulletBehavior* b, const BulletLevel& level) {
    // Initialisation comes first, so the projectile already has its level when it becomes active.
    // Fields that a test wants to change after Bullet() must be set before this call.
    b->InitTurret(level, false);
    b->gameObject()->SetActive(true);
    return b;
  }

  engine::Engine engine;
  ObjectPoolerManager* pools = nullptr;

 private:
  // Incremented before use, so the names run Tower1, Tower2 and so on within a test.
  int towers_ = 0;
};

}  // namespace td::testing
