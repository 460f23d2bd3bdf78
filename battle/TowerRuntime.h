#pragma once
// TowerRuntime: the combat component on every placed tower of both sides,
// beside TowerData, TowerAttack and TowerSellDelegate. It holds the tower's
// skill flags and records, its stat bonus records and cached final stats,
// its equipment slots, its aura state (kept by the tower-aura code) and its
// shot-roll counters; it sets the tower up when it is built, applies the
// current level on build and after every level change, picks targets by
// priority and aims the tower.
//
// Routines: a level change stops every routine running on this component
// (resource drops, ultimate reloads and effects, started through the hooks
// below with `StartRoutine` on it) and the aura and launcher routines of the
// tower's TowerAura and Launcher components (their ApplyLevel stops and
// restarts them), then starts those of the new level; the turret's scan and
// attack routines run on TowerAttack and go on. Destroying the tower ends
// everything. Routines that fire check `Operational()` each time round: a
// tower that the match disabled, or a finished match, shoots nothing.
//
// The projectile, aura, launcher and skill-shot code reach this component
// through the TowerCombat interface (GetComponent<TowerCombat>()).
//
// The stat rules (TowerStats.cpp), targeting (TowerTargeting.cpp), aiming and
// rolls (TowerAiming.cpp) and equipment (TowerEquipment.cpp) are members of
// this class split by topic.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "battle/TargetMap.h"
#include "battle/TowerCombat.h"
#include "battle/TowerData.h"
#include "core/content/CreepDefinition.h"
#include "core/content/ItemDefinition.h"
#include "core/content/StatModifiers.h"
#include "core/content/TowerDefinition.h"
#include "core/enums.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/object.h"

namespace td {

class TowerRuntime;
class TowerAttack;
class MoveCreep;
class CreepData;
class PlatformTD;
class TowerAura;
class Launcher;

enum class TowerAttackState : int32_t { Cooldown = 0, Ready = 1 };

// One equipment slot: slot i takes items of ItemCategory i.
struct Equipment {
  ItemCategory requiredCategory = ItemCategory::Amulet;
  ItemStruct defaultItem{0, 0, 0};
  ItemStruct item{0, 0, 0};       // the held item; empty when `itemLevel` is null
  const Item* itemLevel = nullptr;  // the held item's level record
  bool enabled = true;

  bool empty() const { return itemLevel == nullptr; }
  void SetEmpty() {
    item = ItemStruct{0, 0, 0};
    itemLevel = nullptr;
  }
};

// A projectile being launched by a turret, handed to the projectile code to
// fill and initialise (before the turret activates it).
struct BulletLaunch {
  engine::GameObject* projectile = nullptr;  // from the pool; null without pools
  int32_t bulletNumber = 1;                  // 1: the level's own, 2/3: bullet2/bullet3
  TowerAttack* towerAttack = nullptr;
  TowerRuntime* towerRuntime = nullptr;
  TowerData* towerData = nullptr;
  engine::GameObject* target = nullptr;      // the creep's object; null for an aim point
  engine::Vector3 targetPosition;            // (x, y, the projectile's own z)
  engine::Vector3 from;                      // the tower object's up direction
  engine::Vector3 startPosition;             // the fire point
  float rotation = 0;                        // degrees about z
  const TowerLevel* level = nullptr;         // the tower's level (number 1)
  const BulletLevel* bulletLevel = nullptr;  // the bullet level (numbers 2 and 3)
};

// What a tower in play needs of the match and of the neighbouring battle
// code. One instance serves every tower of a match (the placement code sets
// `TowerRuntime::hooks`); an unset hook does nothing, answers false / none,
// and the match clock falls back to the engine's scaled time.
struct TowerRuntimeHooks {
  // --- match ---
  std::function<float()> totalTime;       // MatchManager.TotalTime
  std::function<bool()> gameOver;         // MatchManager.gameOver
  std::function<bool()> enemyCamOn;       // CameraManager.areEnemyCamOn
  std::function<Vec2f()> mapDimension;    // the current map's dimension (RoomManager)
  // The creeps of the board a tower fights on: for an own tower
  // MatchManager.enemiesInMap, for an opponent tower aliedInMap.
  std::function<const std::vector<MoveCreep*>*(bool aliedTower)> boardCreeps;
  std::function<void(int32_t prefabID)> addUltimateCount;      // MatchManager.AddUltimateCount
  std::function<void(int32_t prefabID)> addUltimateCountLate;  // MatchManager.AddUltimateCountLate
  std::function<void(bool alied)> checkSupportTowers;          // DragPlaceTower.CheckSupportTowers
  std::function<void(const SoundRef& clip, float volume)> playSound;  // AudioManager
  // --- match interface ---
  std::function<void(TowerRuntime&)> refreshTowerInfo;  // UIManager.RefreshTowerInfo
  std::function<void(TowerRuntime&)> refreshTowerBuffs;
  std::function<void(TowerRuntime&)> refreshTowerDebuffs;
  // --- resource drops ---
  std::function<void(TowerRuntime&)> startResource;
  // --- ultimates: the reload routine, and giving back the ultimate count ---
  std::function<void(TowerRuntime&, Skills& record)> startUltimateReload;
  std::function<void(TowerRuntime&)> tryRemoveUltFromCount;
  // --- projectiles: fill and initialise a launched projectile ---
  std::function<void(BulletLaunch&)> initBullet;
  // --- character visuals ---
  // Starts the attack animation; sets TowerData.animationDelay (0 for a tower
  // that is not rig-drawn; without this hook the delay is set to 0).
  std::function<void(TowerData&, bool critical)> attackAnimation;
  // Flips the figure by the z angle (degrees) and, on a rig, turns the arm.
  std::function<void(TowerData&, float angle, engine::Vector3 target)> flipTower;
  std::function<void(TowerRuntime&, const Item&)> changeEquipCloth;
  std::function<void(TowerRuntime&, ItemCategory)> defaultEquipCloth;
};

class TowerRuntime final : public engine::Behaviour, public TowerCombat {
 public:
  TowerRuntime();
  ~TowerRuntime() override;

  // --- fields, in declaration order ---
  std::array<Equipment, kItemSlotCount> equipment;
  std::vector<Skills>* skills = nullptr;  // the current level's list itself
  Skills* stunSkill = nullptr;
  Skills* criticalSkill = nullptr;  // never set
  bool multiShotEnabled = false, stunEnabled = false, criticalEnabled = false;
  // stunHit, criticalHit, blindHit and their counters stunCount, critCount,
  // blindCount: the last shot rolls.
  ShotRolls rolls;
  bool globalMissileLauncher = false, rangeMissileLauncher = false, lineStrike = false, summonUnits = false,
       arrestCreeps = false;
  Skills *globalMissileSkill = nullptr, *rangeMissileSkill = nullptr, *lineSkill = nullptr, *summonSkill = nullptr,
         *arrestSkill = nullptr;
  bool cannonBomb = false, freezeScreen = false, frenesi = false, lightScreen = false, elephantStrike = false,
       magicHorn = false, superMissile = false, circleFire = false, lifePack = false, gorillaRage = false,
       profiteBox = false;
  Skills *cannonSkill = nullptr, *freezeScreenSkill = nullptr, *frenesiSkill = nullptr, *lightScreenSkill = nullptr,
         *elephantSkill = nullptr, *magicHornSkill = nullptr, *superMissileSkill = nullptr,
         *circleFireSkill = nullptr, *lifePackSkill = nullptr, *gorillaRageSkill = nullptr,
         *profiteBoxSkill = nullptr;
  // The aura state (aura records, buffs and debuffs with their sources, the
  // blind rate) is kept on the tower's TowerAura component.
  float lastTimeUlt = 0;
  TowerAttackState towerAttackState = TowerAttackState::Ready;
  engine::Transform* thisT = nullptr;
  engine::Vector3 startPositionRotation;  // footprint centre, z 0
  float newAngle = 0;                     // degrees about z
  engine::Vector3 direction;
  float lastRotation = 0;
  uint32_t maskTower = 0, maskCreep = 0;
  Vec2f mapLimit;
  int32_t maxTargets = 0;
  BonusAttributes dmgBonus, rangeBonus, fireRateBonus, magicDmgBonus, accuracyBonus, critRateBonus, critDmgBonus,
      cooldownReducerBonus;
  int32_t finalDmg = 0, finalCritRate = 0;
  float finalRange = 0, finalFireRate = 0, finalMagicDmg = 0, finalAccuracy = 0, finalCritDmg = 0,
        finalCooldownReducer = 0;
  // Chance (percent) that a shot is blinded, set by creep blind auras on the
  // tower's TowerAura; 0 without one.
  int32_t blindRate() const;

  std::shared_ptr<const TowerRuntimeHooks> hooks;

  // --- set-up and levels ---
  void Init();
  void TowerUpdate();
  void CheckSkills();
  void OnTowerSell(engine::GameObject* tower);
  TargetPriority targetPriority() const { return targetPriority_; }
  // Stores the value and gives TowerAttack a new empty target set; the
  // current single target stays.
  void targetPriority(TargetPriority p);
  bool active() const;
  // Active, and the match is not over: timed shots may fire.
  bool Operational() const;
  TowerData* towerData();
  TowerAttack* towerAttack();
  TowerAura* towerAura();
  Launcher* launcher();
  engine::Routine DisableParticlesAuraRoutine(float time);
  void Farm() {}
  // Match time (the hook, else the engine's scaled time).
  float TotalTime() const;

  // --- stats (TowerStats.cpp) ---
  int32_t GetAbsoluteDamage();
  int32_t GetAbsoluteBonusDamage() override;
  int32_t GetBonusDamage() override;
  int32_t GetFinalDamage() override;
  int32_t GetAbsoluteRange();
  int32_t GetBonusRange();
  float GetFinalRange() override;
  float GetAbsoluteFireRate();
  float GetBonusFireRate();
  float GetFinalFireRate();
  int32_t GetAbsoluteMagicDamage() override;
  int32_t GetBonusMagicDamage() override;
  float GetFinalMagicDamage();
  int32_t GetAbsoluteAccuracy();
  int32_t GetBonusAccuracy();
  float GetFinalAccuracy();
  float GetAbsoluteCooldownReducer();
  float GetBonusCooldownReducer();
  float GetFinalCooldownReducer();
  int32_t GetCritRate() override;
  float GetCritDmg() override;
  void UpdateBonusStatus() override;
  std::vector<BonusAttributes*> GetBonusAtrributes();
  BonusAttributes& BonusRecord(BuffType type) override;
  // Round half to even, as every stat made whole here.
  static int32_t Nearest(float x);

  // --- targeting (TowerTargeting.cpp) ---
  // Live creeps whose colliders overlap the final range around the footprint
  // centre, in query order, into `out` (cleared first).
  void ScanRange(float range, std::vector<MoveCreep*>& out);
  // The same with the final range.
  void ScanRange(std::vector<MoveCreep*>& out) override;
  MoveCreep* ChooseSingleTarget(const std::vector<MoveCreep*>& enemiesInRange, TargetPriority priority) override;
  // The top-`maxTargets` rule into `out` (cleared first).
  void ChooseMultishotTarget(const std::vector<MoveCreep*>& enemiesInRange, TargetPriority priority,
                             int32_t maxTargetsx, TargetMap& out) const;
  // The same, as the creeps of the resulting map in slot order.
  void ChooseMultishotTarget(const std::vector<MoveCreep*>& enemiesInRange, TargetPriority priority,
                             int32_t maxTargetsx, std::vector<MoveCreep*>& out) override;
  MoveCreep* ChooseSingleTargetScreen() override;
  MoveCreep* ChooseSingleTargetScreen(TargetPriority priority);
  void ChooseMultishotTargetScreen(int32_t maxTargetsx, TargetMap& out);
  void ChooseMultishotTargetScreen(int32_t maxTargetsx, std::vector<MoveCreep*>& out) override;
  // The priority value of a creep for this tower (distances from the tower
  // object's position, the footprint's corner).
  float TargetValue(const MoveCreep& creep, TargetPriority priority) const;
  // True when `priority` prefers smaller values.
  static bool SmallerIsBetter(TargetPriority priority);

  // --- rolls and aiming (TowerAiming.cpp) ---
  void RandomAttacks();
  bool CriticalAttack(int32_t critChance);
  bool StunAttack(int32_t stunChance);
  bool BlindAttack(int32_t blindChance);
  void RotateFlipTower(MoveCreep& target) override;
  void RotateFlipTower(MoveCreep& target, engine::Vector3 firePoint);
  void RotateTower(MoveCreep& target);
  void RotateTower(MoveCreep& target, engine::Vector3 firePoint);
  void FlipTower(MoveCreep& target);
  float RotateShoot(MoveCreep& target);
  float RotateShoot(engine::Vector2 point);
  static engine::Vector2 CirclePos(float angle, float startAngle, float radius, engine::Vector3 orign);
  // The z angle in [0, 360) of the rotation turning `from` onto `to`.
  static float FromToAngle(engine::Vector3 from, engine::Vector3 to);
  // The tower object's up and right directions.
  engine::Vector3 Up() const;
  engine::Vector3 Right() const;

  // --- equipment (TowerEquipment.cpp) ---
  void SetEquipmentSlot();
  void AddEquipment(const Item& item, const ItemStruct& newItem);
  void RemoveEquipment(ItemCategory category, TowerRuntime* unused = nullptr);
  void ClearEquipBonus();
  void UpdateEquipment();
  void ChangeEquipCloth(const Item& item);
  void DefaultEquipCloth(ItemCategory category);
  void RefreshEquipmentCloth();
  EquippedItems EquippedItemLevels() const;

  // --- the rest of TowerCombat ---
  TowerData* combatTowerData() override { return towerData(); }
  ShotRolls& Rolls() override { return rolls; }
  engine::Vector3 RotationCentre() override { return startPositionRotation; }
  TargetPriority CurrentPriority() override { return targetPriority_; }

  // --- engine callbacks ---
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void ConnectTowerData();
  void ShowAuraParticles();
  const TowerRuntimeHooks& H() const;
  void CheckSupportTowers(bool alied);
  const std::vector<MoveCreep*>* BoardCreeps();
  TargetMap scratchMap_;  // whole-board and vector-form choices
  TargetPriority targetPriority_ = TargetPriority::First;
  TowerData* towerData_ = nullptr;
  TowerAttack* towerAttack_ = nullptr;
  int buffSubscription_ = 0, debuffSubscription_ = 0;
  TowerAura* towerAura_ = nullptr;
  Launcher* launcher_ = nullptr;
};

// TowerSellDelegate: tells its handlers when the tower object is destroyed.
using TowerDelegate = std::function<void(engine::GameObject* tower)>;
class TowerSellDelegate : public engine::Behaviour {
 public:
  std::vector<TowerDelegate> towerDelegate;  // multicast, in attach order
  void OnDestroy() override;
};

// The placement record for the cell under the pointer.
struct BuildInfo {
  engine::Vector3 position;
  PlatformTD* platform = nullptr;
  std::vector<int32_t> availableTowerIDList;
};

}  // namespace td
