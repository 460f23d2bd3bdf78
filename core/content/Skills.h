#pragma once
// A tower skill: a level's skill, a launcher, an ultimate or a spell's
// parameters. `skilltype` decides which fields mean anything.
#include <cstdint>
#include <memory>

#include "core/content/ContentTypes.h"

namespace td {

struct BulletData;

struct Skills {
  SkillType skilltype = SkillType::Splash;
  int32_t AOE = 0;  // splash diameter in hundredths of a unit
  int32_t chance = 0;
  float cooldown = 0;
  bool loaded = false;  // run-time: the ultimate is ready
  float duration = 0;
  int32_t damage = 0;
  int32_t critDamage = 0;
  int32_t slowRatio = 0;
  float slowDuration = 0;
  int32_t slowDamage = 0;
  int32_t poisonArmor = 0;
  int32_t poisonSlow = 0;
  float poisonDuration = 0;
  float stunDuration = 0;
  int32_t stunDamage = 0;
  int32_t multiShotTargets = 0;
  int32_t multiShotDmgReduction = 0;
  int32_t bounceTargets = 0;
  int32_t bounceDmgReduction = 0;
  int32_t targetsLaser = 0;
  float swiftnessAmplification = 0;
  int32_t damageAmplification = 0;
  int32_t rangeAmplification = 0;
  bool frenesiMultishot = false;
  int32_t dpsCreep = 0;
  int32_t pulses = 0;
  float interval = 0;
  int32_t minHealthGain = 0;
  int32_t maxHealthGain = 0;
  float resourcetimeSpaw = 10;
  int32_t resourceQtSpawn = 1;
  int32_t resourceValue = 20;
  int32_t resourceAOE = 100;
  float resourceLifeTime = 10;
  SpriteRef resourceSprite;
  SoundRef resourceSpawnSound;
  SoundRef resourceGetSound;
  int32_t magneticAOE = 0;
  int32_t maxShoots = 0;
  int32_t minShoots = 0;
  int32_t profitePercent = 0;
  int32_t maxResource = 0;
  std::shared_ptr<BulletData> bulletData;  // shared with the asset, never cloned
  int32_t bulletLevel = 0;

  // Member-wise copy; `bulletData` stays the same object.
  Skills ShallowCopy() const { return *this; }
};

// Skill kinds whose shots use the skill's own projectile (`bulletData`).
constexpr bool SkillUsesBullet(SkillType t) {
  switch (t) {
    case SkillType::GlobalMissileLauncher:
    case SkillType::RangeMissileLauncher:
    case SkillType::LineStrike:
    case SkillType::CannonBomb:
    case SkillType::MagicHorn:
    case SkillType::SuperMissile:
    case SkillType::GorillaRage: return true;
    default: return false;
  }
}

}  // namespace td
