#pragma once
// Tower definitions: a kind's identity, look, roles, footprint, ultimate and
// six levels (0 built, upgrades while the index is at most 3, 4 the last
// normal level, 5 the ultimate reached only from 3).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/content/BulletData.h"
#include "core/content/CharacterLook.h"
#include "core/content/Skills.h"

namespace td {

constexpr int kTowerLevelCount = 6;
constexpr int kItemSlotCount = 6;

struct TowerLevel {
  std::string name = "Level ";
  std::string towerLevelName;
  std::shared_ptr<CharacterDefaults> defaults;  // shared with the asset
  std::array<bool, kItemSlotCount> itemSlots{};  // by ItemCategory
  std::vector<Skills> skills;
  int32_t range = 0;  // hundredths of a unit
  float fireRate = 0;
  int32_t damage = 0;
  int32_t accuracy = 0;
  int32_t critChance = 0;
  int32_t critDmg = 0;
  AttackType attackType = AttackType::Normal;
  BulletBehaviour weaponType = BulletBehaviour::Missile;
  int32_t distanceTravel = 0;
  float speedBulet = 0;
  int32_t bulletArea = 0;
  bool slowBullet = false;
  bool trail = false;
  TemplateRef trailPrefab;
  int32_t cost = 0;
  int32_t food = 0;
  int32_t firePoints = 1;
  int32_t shoots = 1;
  bool newBullet2 = false;
  bool newBullet3 = false;
  std::shared_ptr<BulletData> bullet2;  // shared with the asset
  std::shared_ptr<BulletData> bullet3;
  int32_t bullet2Level = 0;
  int32_t bullet3Level = 0;
  Vec2f firePoint1Pos, firePoint2Pos, firePoint3Pos, spellPointPos;
  SpriteRef bulletSprite;
  SpriteRef sprite;
  SoundRef bulletSound;
  SoundRef explosionSound;
  AnimatorRef explosionAnimator;
  bool animationExplode = false;
  float resourcetimeSpaw = 10;
  int32_t resourceQtSpawn = 1;
  int32_t resourceValue = 20;
  int32_t resourceAOE = 100;
  float resourceLifeTime = 10;
  SpriteRef resourceSprite;
  SoundRef resourceSpawnSound;
  SoundRef resourceGetSound;
  int32_t magneticAOE = 0;
  float rangeArea = 0;
  float fastPower = 0;
  float groupPower = 0;
  float groupPowerLength = 0;
  float singlePower = 0;
  float rangeAreaFactor = 0.3f;

  TowerLevel() = default;
  explicit TowerLevel(int n) : name("Level " + std::to_string(n)) {}

  // Member-wise copy with a private item-slot array and skill list (each
  // skill copied); look, projectiles and assets stay shared.
  TowerLevel ShallowCopy() const { return *this; }
  std::vector<Skills> ShallowCopySkills() const;

  // Stored power ratings (single precision) read by the simulated opponent.
  void SetPowers();
  void GetFastPower();
  void GetGroupPower();
  void GetSinglePower();

  // The first skill of a type, or nullptr.
  const Skills* FirstSkill(SkillType type) const;
};

struct ScriptableTower {
  int32_t prefabID = 0;
  bool disabled = false;
  std::string towerName;
  std::shared_ptr<std::vector<TowerType>> towerType = std::make_shared<std::vector<TowerType>>();  // shared
  Visual towerVisual = Visual::Sprites;
  bool rotate = false;
  Vec2f size;
  std::string description;
  SpriteRef icon;
  std::shared_ptr<Skills> ultimateSkill = std::make_shared<Skills>();  // shared with the asset
  SpriteRef ultimateSprite;
  std::vector<TowerLevel> levels;
  TemplateRef particleAura;
  TemplateRef particleUlt;
  std::string assetPath;  // where the stored definition came from

  // A new definition with private levels; roles and ultimate record shared.
  std::shared_ptr<ScriptableTower> ShallowCopy() const;
  std::vector<TowerLevel> ShallowCopyLevel() const;

  bool HasType(TowerType t) const;
};

using TowerList = std::vector<std::shared_ptr<ScriptableTower>>;

struct TowerDB {
  TowerList towerList;
  TowerList towerListCopy;

  // New clones of every stored definition, in list order (empty when the
  // asset "DB/TowerDB" is missing).
  static TowerList Load();
  // The stored asset itself, or nullptr.
  static std::shared_ptr<TowerDB> LoadDB();
  static void CopyList(TowerList& copy, const TowerList& list);
};

}  // namespace td
