/*
 * Rates projectile levels from their damage, flight and skills, and reads the projectile list from
 * the store. SetPowers refreshes all the ratings, which do not follow later changes to the fields.
 */
#include "core/content/BulletData.h"

#include <algorithm>

#include "core/content/ContentStore.h"

namespace td {

float LineSpeedFactor(BulletBehaviour weaponType, float speedBulet) {
  if (weaponType != BulletBehaviour::Line) return 1.0f;
  if (speedBulet <= 10.0f) return 0.3f;
  // Speed 14 gives 0.3 * (1 + 4 * 0.25) = 0.6; the cap of 1 is reached a little above 19.
  return std::min(1.0f, 0.3f * (1.0f + (speedBulet - 10.0f) * 0.25f));
}

void BulletLevel::GetFastPower() { fastPower = LineSpeedFactor(weaponType, speedBulet) * static_cast<float>(damage); }

void BulletLevel::GetGroupPower() {
  const Skills* splash = nullptr;
  const Skills* laser = nullptr;
  for (const Skills& s : skills) {
    if (!splash && s.skilltype == SkillType::Splash) splash = &s;
    if (!laser && s.skilltype == SkillType::LaserBeam) laser = &s;
  }
  float x = 1.0f;
  if (splash) x = 1.0f + 3.0f * static_cast<float>(splash->AOE) / 100.0f;
  if (laser) {
    const float t = static_cast<float>(targets);
    // Targets beyond the third count half. Without splash, 5 targets give x = 1 + 4 = 5; a
    // bulletArea of 40 caps it at 4, and taking off 1 leaves 3, so damage 10 rates 30.
    x += t < 3.0f ? t : 3.0f + (t - 3.0f) / 10.0f * 5.0f;
    x = std::min(x, static_cast<float>(bulletArea) / 10.0f);
    x -= 1.0f;
  } else if (splash) {
    x -= 1.0f;
  }
  groupPower = x * static_cast<float>(damage);
  groupPowerLength = x;
}

void BulletLevel::GetSinglePower() { singlePower = static_cast<float>(damage); }

void BulletLevel::SetPowers() {
  GetFastPower();
  GetGroupPower();
  GetSinglePower();
}

std::shared_ptr<BulletDB> BulletDB::LoadDB() { return ContentStore::Get().BulletList(); }

BulletList BulletDB::Load() {
  auto db = LoadDB();
  return db ? db->bulletList : BulletList{};
}

std::shared_ptr<BulletData> BulletDB::GetFirstPrefab() {
  auto list = Load();
  return list.empty() ? nullptr : list.front();
}

}  // namespace td
