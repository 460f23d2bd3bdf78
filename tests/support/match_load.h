#pragma once
// A mid-game load on both boards of the real match scene (room 5, map 1), at
// time scale 12: per board up to `towers` towers of mixed kinds, `creeps`
// creeps on the road and `projectiles` projectiles in flight, the creeps and
// projectiles topped up before every frame. bench/match_sim times it; a
// golden run keeps the end state of a short run of it.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "battle/BulletBehavior.h"
#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "core/ObjectPooler.h"
#include "battle/SpawCreep.h"
#include "battle/TowerAttack.h"
#include "battle/TowerData.h"
#include "core/ResourcesManager.h"
#include "engine/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/time.h"
#include "match/DragPlaceTower.h"
#include "match/MatchManager.h"

namespace td::testing {

struct LoadCounts {
  int creeps = 150;       // creeps per road
  int towers = 40;        // towers tried per board
  int projectiles = 300;  // projectiles per board in flight before each frame
};

class MatchLoad {
 public:
  static constexpr int kMapW = 26, kMapH = 15;
  static constexpr int kCreepKinds = 10;
  // Mid-game creeps: the kinds' third level, which the towers do not melt at once.
  static constexpr int kCreepLevel = 3;
  // Pooled objects per creep kind made before the run (see SetUp).
  static constexpr int kCreepPoolSize = 80;
  static constexpr float kTimeScale = 12;
  static constexpr double kFrame = 1.0 / 60;

  explicit MatchLoad(LoadCounts counts) : counts_(counts) {}

  // On a started match scene: builds the towers, sizes the creep pools,
  // queues the first batches and sets the time scale. False when the scene
  // lacks one of its managers.
  bool SetUp() {
    place_ = DragPlaceTower::Instance();
    res_ = ResourcesManager::Instance();
    match_ = MatchManager::Instance();
    spawn_ = SpawCreep::Instance();
    if (!place_ || !res_ || !match_ || !spawn_) return false;
    BuildTowers();
    SizePools();
    // Load both roads: a queued batch of each kind per road, then a direct top-up.
    for (int c = 1; c <= kCreepKinds; ++c) {
      spawn_->ReceiveCreepEnemy(0.1f, 20, c, kCreepLevel);
      spawn_->ReceiveCreepAlied(0.1f, 20, c, kCreepLevel);
    }
    KeepPlaying();
    engine::Time::SetTimeScale(kTimeScale);
    return true;
  }

  // Creeps reaching either road's end must not end the match.
  void KeepPlaying() {
    match_->SetGold(1000000000);
    match_->SetLife(1000000);
    match_->SetEnemyLife(1000000);
  }

  // Brings both roads up to the target count, kinds in turn, at kCreepLevel.
  // Returns the creeps made.
  int TopUpCreeps() {
    int made = 0;
    while (static_cast<int>(match_->enemiesInMap.size()) < counts_.creeps) {
      const size_t before = match_->enemiesInMap.size();
      spawn_->CreateCreepEnemy(nextKind_, kCreepLevel, spawn_->Path1Player);
      nextKind_ = nextKind_ % kCreepKinds + 1;
      if (match_->enemiesInMap.size() == before) break;
      ++made;
    }
    while (static_cast<int>(match_->aliedInMap.size()) < counts_.creeps) {
      const size_t before = match_->aliedInMap.size();
      spawn_->CreateCreepAlied(nextKind_, kCreepLevel, spawn_->Path1Enemy);
      nextKind_ = nextKind_ % kCreepKinds + 1;
      if (match_->aliedInMap.size() == before) break;
      ++made;
    }
    return made;
  }

  // The towers alone keep only a few dozen projectiles in the air. To hold
  // the stated load, the towers of each board whose shots fly fire extra
  // ordinary shots, in turn, at the creep of their road farthest from them
  // (long flights), until the board has `projectiles` in flight before the
  // frame. Returns the shots fired (ShootSingle calls); `launched` gains the
  // projectiles they added and `shotMs` the time spent in the shots alone.
  // Choosing the shooter and the target and counting the projectiles after
  // each shot are bookkeeping, left out of that time. The shots are timed
  // one by one on the steady clock: a read of a CPU-time clock costs about
  // 1 us here, as much as a shot.
  int TopUpProjectiles(long& launched, double& shotMs) {
    int calls = 0;
    for (int side = 0; side < 2; ++side) {
      const std::vector<TowerData*>& towers = side == 0 ? match_->aliedTowers : match_->enemyTowers;
      const std::vector<MoveCreep*>& creeps = side == 0 ? match_->enemiesInMap : match_->aliedInMap;
      if (towers.empty() || creeps.empty()) continue;
      int have = ActiveProjectiles(side);
      int idle = 0;  // towers in a row that launched nothing
      while (have < counts_.projectiles && idle < static_cast<int>(towers.size())) {
        TowerData* t = towers[nextTower_++ % towers.size()];
        TowerAttack* attack = t ? t->GetComponent<TowerAttack>() : nullptr;
        // Only projectiles that fly stay in the air (an Instant shot hits at once).
        const bool flies = attack && t->currentLevelIndex() >= 0 &&
                           t->currentLevelIndex() < static_cast<int32_t>(t->levels.size()) &&
                           t->CurrentLevel().weaponType != BulletBehaviour::Instant;
        if (!flies || !t->gameObject()->activeInHierarchy()) {
          ++idle;
          continue;
        }
        const engine::Vector3 at = t->transform().position();
        MoveCreep* far = nullptr;
        float best = -1;
        for (MoveCreep* c : creeps) {
          if (!c || !c->gameObject()->activeInHierarchy()) continue;
          const float d = engine::Vector3::Distance(at, c->transform().position());
          if (d > best) best = d, far = c;
        }
        if (!far) break;
        engine::Collider2D* target = far->GetComponent<engine::Collider2D>();
        const auto s0 = std::chrono::steady_clock::now();
        attack->ShootSingle(target);
        shotMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0).count();
        ++calls;
        const int now = ActiveProjectiles(side);
        idle = now > have ? 0 : idle + 1;
        launched += now > have ? now - have : 0;
        have = now;
      }
    }
    return calls;
  }

  // One frame of the load: the top-ups, then the frame.
  void Step(engine::Engine& eng) {
    KeepPlaying();
    TopUpCreeps();
    long launched = 0;
    double shotMs = 0;
    TopUpProjectiles(launched, shotMs);
    eng.Frame(kFrame);
  }

  // Projectiles in flight; `side` 0: the player's towers' (alied), 1: the
  // opponent's, -1: both.
  int ActiveProjectiles(int side = -1) {
    if (!ObjectPoolerManager::Instance()) return -1;
    int n = 0;
    for (const PooledBullet& p : PooledBullets()) {
      if (!p.object->activeInHierarchy()) continue;
      if (side < 0 || (p.bullet && p.bullet->alied == (side == 0))) ++n;
    }
    return n;
  }

  int builtCells() const { return static_cast<int>(built_.size()); }
  int enemyBuilt() const { return enemyBuilt_; }

 private:
  // The pools' bullet components are looked up once and again only when a
  // pool has grown, so counting after every extra shot stays cheap.
  struct PooledBullet {
    const engine::GameObject* object;
    const BulletBehavior* bullet;
  };
  const std::vector<PooledBullet>& PooledBullets() {
    auto* pools = ObjectPoolerManager::Instance();
    if (!pools) {
      bullets_.clear();
      return bullets_;
    }
    ObjectPooler* lists[2] = {pools->BulletPooler.get(), pools->BulletLinePooler.get()};
    bool same = true;
    for (int i = 0; i < 2; ++i) same = same && (lists[i] ? lists[i]->PooledObjects.size() : 0) == poolSizes_[i];
    if (same) return bullets_;
    bullets_.clear();
    for (int i = 0; i < 2; ++i) {
      poolSizes_[i] = lists[i] ? lists[i]->PooledObjects.size() : 0;
      if (!lists[i]) continue;
      for (const auto& o : lists[i]->PooledObjects)
        if (o) bullets_.push_back({o.get(), o->GetComponent<BulletBehavior>()});
    }
    return bullets_;
  }

  // Player's towers: kinds 1..16 in turn on every cell that takes one; the
  // opponent gets the same kinds on the same cells of its own board.
  void BuildTowers() {
    int kind = 1;
    for (int y = 0; y > -kMapH && static_cast<int>(built_.size()) < counts_.towers; --y) {
      for (int x = 0; x < kMapW && static_cast<int>(built_.size()) < counts_.towers; ++x) {
        // Try each kind at this cell, starting at the next one in turn.
        for (int k = 0; k < 16; ++k) {
          const int id = (kind - 1 + k) % 16 + 1;
          const ScriptableTower* t = res_->GetTower(id);
          if (!t) continue;
          match_->SetGold(1000000000);
          const engine::Vector3 cell{static_cast<float>(x), static_cast<float>(y), 0};
          if (!place_->InstantiateTower(*t, cell)) continue;
          if (place_->BuildAlliedTower(*t)) {
            built_.push_back({id, cell});
            kind = id % 16 + 1;
            break;
          }
        }
      }
    }
    for (const Built& b : built_)
      enemyBuilt_ += place_->ReceiveTower(engine::Vector2{b.cell.x, b.cell.y}, b.kind) ? 1 : 0;
  }

  // A match grows its creep pools by one object whenever every pooled creep
  // of a kind is out, and a creep object's first lives size its own lists;
  // both are one-time costs of each new peak. The load keeps shifting its
  // mix of kinds for minutes, so the pools are brought to a working size up
  // front, each object bound to its kind twice, as two lives would.
  void SizePools() {
    const int poolSize = std::max(kCreepPoolSize, counts_.creeps * 2 * 8 / (kCreepKinds * 3));
    auto* pools = ObjectPoolerManager::Instance();
    if (!pools) return;
    for (const auto& ref : pools->CreepPooler) {
      ObjectPooler* pool = ref.get();
      if (!pool) continue;
      while (static_cast<int>(pool->PooledObjects.size()) < poolSize) pool->CreateObjectInPool();
      for (const auto& obj : pool->PooledObjects)
        if (CreepData* cd = obj ? obj->GetComponent<CreepData>() : nullptr)
          for (int life = 0; life < 2; ++life) cd->SetCreep(kCreepLevel, pool->id);
    }
  }

  struct Built {
    int kind;
    engine::Vector3 cell;
  };
  LoadCounts counts_;
  DragPlaceTower* place_ = nullptr;
  ResourcesManager* res_ = nullptr;
  MatchManager* match_ = nullptr;
  SpawCreep* spawn_ = nullptr;
  std::vector<Built> built_;
  int enemyBuilt_ = 0;
  int nextKind_ = 1;
  size_t nextTower_ = 0;
  std::vector<PooledBullet> bullets_;
  size_t poolSizes_[2] = {0, 0};
};

}  // namespace td::testing
