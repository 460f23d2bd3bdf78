#pragma once
// Projectile definitions: referenced by tower levels and skills, never cloned,
// so every reader of the same definition sees the same objects.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/content/Skills.h"

namespace td {

struct BulletLevel {
  int32_t damage = 0;
  AttackType attackType = AttackType::Normal;
  BulletBehaviour weaponType = BulletBehaviour::Missile;
  int32_t distanceTravel = 0;
  int32_t targets = 1;
  float speedBulet = 0;
  int32_t bulletArea = 0;
  bool slowBullet = false;
  bool trail = false;
  TemplateRef trailPrefab;
  SpriteRef bulletSprite;
  SoundRef bulletSound;
  bool animationExplode = false;
  SoundRef explosionSound;
  AnimatorRef explosionAnimator;
  std::vector<Skills> skills;
  float fastPower = 0;
  float groupPower = 0;
  float groupPowerLength = 0;
  float singlePower = 0;

  // Stored ratings for the simulated opponent (single precision).
  void SetPowers();
  void GetFastPower();
  void GetGroupPower();
  void GetSinglePower();
};

struct BulletData {
  int32_t prefabID = 0;
  std::string displayName;
  std::vector<BulletLevel> levels;
  std::string assetPath;  // where it was loaded from ("DB/Bullets/Arrow")
};

using BulletList = std::vector<std::shared_ptr<BulletData>>;

// The list asset "DB/BulletDB" of projectile definitions; no flow of the game
// loads it.
struct BulletDB {
  BulletList bulletList;

  static std::shared_ptr<BulletDB> LoadDB();
  // The stored list itself (no clones).
  static BulletList Load();
  // The first definition, or nullptr.
  static std::shared_ptr<BulletData> GetFirstPrefab();
};

// The speed factor of Line flights used by the ratings: 1 for other flights.
float LineSpeedFactor(BulletBehaviour weaponType, float speedBulet);

}  // namespace td
