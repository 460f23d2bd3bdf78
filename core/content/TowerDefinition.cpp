/*
 * Rates tower levels for the simulated opponent and makes private clones of the stored tower
 * definitions. Each rating combines the level's own shots, its extra projectiles and its launcher
 * skills, using the ratings already stored on the projectile levels, so those must be filled in
 * first. SetPowers sets the range factor that all three ratings read and then runs them.
 * TowerDB::Load takes the shared database from ContentStore and clones its list tower by tower and
 * level by level, so that callers can change levels without touching the stored ones.
 */
#include "core/content/TowerDefinition.h"

#include <algorithm>

#include "core/content/ContentStore.h"

namespace td {

// Each skill goes through its own ShallowCopy, so how deep the copy goes is decided in Skills.
std::vector<Skills> TowerLevel::ShallowCopySkills() const {
  std::vector<Skills> out;
  out.reserve(skills.size());
  for (const Skills& s : skills) out.push_back(s.ShallowCopy());
  return out;
}

// The result points into `skills`, so it is valid only until that vector changes. With duplicates
// of a type, the earliest one counts.
const Skills* TowerLevel::FirstSkill(SkillType type) const {
  for (const Skills& s : skills)
    if (s.skilltype == type) return &s;
  return nullptr;
}

namespace {

// Projectile level a launcher skill fires.
const BulletLevel& SkillBullet(const Skills& s) { return s.bulletData->levels.at(static_cast<size_t>(s.bulletLevel)); }

// L(R): the launchers' share of a rating R of projectile levels.
template <class Rating>
float LauncherTerm(const TowerLevel& lv, Rating rating) {
  // The first two launchers scale with the tower's range area, the global one with a fixed 30
  // instead. With rating 4, cooldown 2, area 50 and factor 0.3, a range launcher adds 4 * 50 * 0.3
  // / 2 = 30 and a global one 4 * 30 / 2 = 60. A launcher skill needs its bulletData set, and a
  // level outside the list makes at() throw.
  float sum = 0;
  for (SkillType t : {SkillType::LineStrike, SkillType::RangeMissileLauncher}) {
    if (const Skills* s = lv.FirstSkill(t)) sum += rating(SkillBullet(*s)) * lv.rangeArea * lv.rangeAreaFactor / s->cooldown;
  }
  if (const Skills* s = lv.FirstSkill(SkillType::GlobalMissileLauncher)) sum += rating(SkillBullet(*s)) * 30.0f / s->cooldown;
  return sum;
}

// Sum of a rating over the level's extra projectiles of fire points 2 and 3.
template <class Rating>
float ExtraBullets(const TowerLevel& lv, Rating rating) {
  float a = 0;
  if (lv.firePoints > 1 && lv.newBullet2) a += rating(lv.bullet2->levels.at(static_cast<size_t>(lv.bullet2Level)));
  if (lv.firePoints > 1 && lv.newBullet3) a += rating(lv.bullet3->levels.at(static_cast<size_t>(lv.bullet3Level)));
  return a;
}

}  // namespace

void TowerLevel::SetPowers() {
  // Must come before the three calls, since each of them multiplies by it. The calls don't read
  // each other's results, so their own order is free.
  rangeAreaFactor = 0.3f;
  GetFastPower();
  GetGroupPower();
  GetSinglePower();
}

void TowerLevel::GetFastPower() {
  auto rating = [](const BulletLevel& b) { return b.fastPower; };
  const float a = ExtraBullets(*this, rating);
  const float b = LineSpeedFactor(weaponType, speedBulet);
  // With no extras or launchers, b = 1, damage 20, area 50 and fireRate 0.5, this gives 0.3 * 50 *
  // 20 / 0.5 = 600. fireRate is a divisor, so a smaller value means a higher rating.
  fastPower = rangeAreaFactor * rangeArea * (a + b * static_cast<float>(damage)) / fireRate + LauncherTerm(*this, rating);
}

void TowerLevel::GetSinglePower() {
  auto rating = [](const BulletLevel& b) { return b.singlePower; };
  const float a = ExtraBullets(*this, rating);
  float b = 1.0f;
  // Multishot counts only in part against a single target: 5 targets give a factor of 2, while 2
  // targets would give 0.8 and are raised to 1.
  if (const Skills* m = FirstSkill(SkillType::Multishot)) b = std::max(1.0f, static_cast<float>(m->multiShotTargets) / 2.5f);
  singlePower = rangeAreaFactor * rangeArea * (a + b * static_cast<float>(damage)) / fireRate + LauncherTerm(*this, rating);
}

void TowerLevel::GetGroupPower() {
  auto rating = [](const BulletLevel& b) { return b.groupPower; };
  const float a = ExtraBullets(*this, rating);
  float v = 0, w = 0, u = 0, m = 1;
  if (const Skills* s = FirstSkill(SkillType::Splash)) v = 3.0f * static_cast<float>(s->AOE) / 100.0f;
  if (const Skills* s = FirstSkill(SkillType::LaserBeam)) {
    const float t = static_cast<float>(s->targetsLaser);
    // Targets past the third count half: 5 targets give 3 + 2 / 10 * 5 = 4. The next line caps
    // this by the bullet area, so an area of 30 brings it down to 3.
    w = t < 3.0f ? t : 3.0f + (t - 3.0f) / 10.0f * 5.0f;
    w = std::min(w, static_cast<float>(bulletArea) / 10.0f);
  }
  if (const Skills* s = FirstSkill(SkillType::Bounce)) {
    const float t = static_cast<float>(s->bounceTargets);
    // Targets past the third count 0.7 each: 8 targets give 6.5, and the cap of 10 is reached at
    // 13.
    u = t < 3.0f ? t : 3.0f + (t - 3.0f) / 10.0f * 7.0f;
    u = std::min(u, 10.0f);
  }
  if (const Skills* s = FirstSkill(SkillType::Multishot)) m = static_cast<float>(s->multiShotTargets);
  // Without an area skill the sum is 0 and T falls back to m, so a plain shot still counts as one
  // target.
  const float T = std::max((v + w + u) * m, m);
  groupPower = LauncherTerm(*this, rating) + (a + rangeAreaFactor * rangeArea * T * static_cast<float>(damage)) / fireRate;
  float length = 0;
  for (SkillType t : {SkillType::GlobalMissileLauncher, SkillType::RangeMissileLauncher, SkillType::LineStrike}) {
    if (const Skills* s = FirstSkill(t)) length += SkillBullet(*s).groupPowerLength / s->cooldown;
  }
  groupPowerLength = length + T / fireRate;
}

std::vector<TowerLevel> ScriptableTower::ShallowCopyLevel() const {
  std::vector<TowerLevel> out;
  out.reserve(levels.size());
  for (const TowerLevel& lv : levels) out.push_back(lv.ShallowCopy());
  return out;
}

std::shared_ptr<ScriptableTower> ScriptableTower::ShallowCopy() const {
  // Copied field by field, so a new member of ScriptableTower must be added here or clones will
  // carry its default.
  auto copy = std::make_shared<ScriptableTower>();
  copy->levels = ShallowCopyLevel();
  copy->prefabID = prefabID;
  copy->disabled = disabled;
  copy->towerName = towerName;
  copy->towerType = towerType;
  copy->towerVisual = towerVisual;
  copy->rotate = rotate;
  copy->size = size;
  copy->description = description;
  copy->icon = icon;
  copy->ultimateSkill = ultimateSkill;
  copy->ultimateSprite = ultimateSprite;
  copy->particleAura = particleAura;
  copy->particleUlt = particleUlt;
  copy->assetPath = assetPath;
  return copy;
}

bool ScriptableTower::HasType(TowerType t) const {
  // A null role list counts as having no roles.
  return towerType && std::find(towerType->begin(), towerType->end(), t) != towerType->end();
}

void TowerDB::CopyList(TowerList& copy, const TowerList& list) {
  // Built aside and moved in at the end, so `copy` stays unchanged if cloning throws, and both
  // arguments may be the same list.
  TowerList out;
  out.reserve(list.size());
  for (const auto& t : list) out.push_back(t->ShallowCopy());
  copy = std::move(out);
}

std::shared_ptr<TowerDB> TowerDB::LoadDB() { return ContentStore::Get().Towers(); }

TowerList TowerDB::Load() {
  auto db = LoadDB();
  if (!db) return {};
  // Each call replaces towerListCopy with new clones. The returned vector shares its towers with
  // that list, and clones from earlier calls live on as long as their holders keep them.
  CopyList(db->towerListCopy, db->towerList);
  return db->towerListCopy;
}

}  // namespace td
