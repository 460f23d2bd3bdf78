// Clone rules of the content definitions: what a clone owns privately and
// what it shares with the stored asset; and the stored power ratings.
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "core/content/CreepDefinition.h"
#include "core/content/ItemDefinition.h"
#include "core/content/RoomDefinition.h"
#include "core/content/TowerDefinition.h"
#include "core/content/WaveData.h"

namespace td {
namespace {

// Pins down which parts of a content definition a copy owns and which it shares, then checks
// constructor defaults, fold-out flags and power ratings. The clone tests load lists from the
// fixture, fetch the stored asset through LoadDB, write through one copy and read through the
// others. A write to a shared part reaches the stored asset itself; ContentFixtureRoot clears the
// store at the end, so it does not leak into the next test. The remaining tests build their
// objects directly and need no fixture.
TEST(ContentClone, TowerLoadsArePrivateCopiesSharingRolesUltimateAndProjectiles) {
  testing::ContentFixtureRoot root;
  TowerList a = TowerDB::Load();
  TowerList b = TowerDB::Load();
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  auto stored = TowerDB::LoadDB()->towerList[0];
  ASSERT_NE(a[0], b[0]);

  // Level data is private: a range change in one list reaches nothing else.
  const int32_t range = stored->levels[2].range;
  // Written through the first list, then read through the second list and the stored asset, so a
  // level shared with either one would show up.
  a[0]->levels[2].range += 100;
  a[0]->levels[2].itemSlots[1] = true;
  a[0]->levels[3].skills[0].chance = 99;
  EXPECT_EQ(b[0]->levels[2].range, range);
  EXPECT_EQ(stored->levels[2].range, range);
  EXPECT_FALSE(b[0]->levels[2].itemSlots[1]);
  EXPECT_FALSE(stored->levels[2].itemSlots[1]);
  EXPECT_EQ(stored->levels[3].skills[0].chance, 10);

  // Roles and ultimate record are the same objects everywhere.
  EXPECT_EQ(a[0]->towerType, stored->towerType);
  // The role list is held by pointer, so a role pushed through one copy is seen by HasType on
  // another. Code that gives a single tower an extra role must make its own list first.
  a[0]->towerType->push_back(TowerType::Support);
  EXPECT_TRUE(b[0]->HasType(TowerType::Support));
  a[0]->ultimateSkill->cooldown = 1;
  EXPECT_EQ(stored->ultimateSkill->cooldown, 1);
  EXPECT_EQ(b[0]->ultimateSkill.get(), stored->ultimateSkill.get());

  // Projectile definitions are one object per file, never cloned.
  const auto& launcher = a[0]->levels[3].skills[1];
  // Must stop the test when null, since the lines below dereference it.
  ASSERT_TRUE(launcher.bulletData);
  EXPECT_EQ(launcher.bulletData, b[0]->levels[3].skills[1].bulletData);
  // The same projectile is reached from a skill on one level and from the second bullet of the
  // next, and both lead to one object.
  EXPECT_EQ(launcher.bulletData, a[0]->levels[4].bullet2);
  // Compares addresses, not contents, so equal but separate level data would fail.
  EXPECT_EQ(&launcher.bulletData->levels[0], &b[0]->levels[4].bullet2->levels[0]);

  // A further copy (as a placed tower makes) is private again.
  auto placed = a[0]->ShallowCopy();
  // Despite its name, ShallowCopy gives the copy its own level data; only then can a placed tower
  // change its range without touching the loaded list.
  placed->levels[0].range = 1;
  EXPECT_NE(a[0]->levels[0].range, 1);
}

TEST(ContentClone, CreepCloneHasOwnLevelNameListButSharedSkills) {
  testing::ContentFixtureRoot root;
  CreepList list = CreepDB::Load();
  ASSERT_EQ(list.size(), 1u);
  auto stored = CreepDB::LoadDB()->creepList[0];
  auto one = list[0]->ShallowCopy();
  auto two = list[0]->ShallowCopy();

  // The creepLevelName list object tells two creeps apart.
  EXPECT_NE(one->levels[0].creepLevelName, two->levels[0].creepLevelName);
  // The line above compares pointers, this one compares contents: a clone gets a new list with
  // equal text. Telling creeps apart therefore has to go by the pointer, as the names are the
  // same.
  EXPECT_EQ(*one->levels[0].creepLevelName, *two->levels[0].creepLevelName);
  EXPECT_NE(one->levels[0].creepLevelName, stored->levels[0].creepLevelName);

  // Skills are shared: an added entry shows everywhere; numbers are private.
  one->levels[0].skills->push_back(CreepSkills{SkillCreepType::Haste, 0, 0, 0, 25});
  EXPECT_EQ(stored->levels[0].skills->size(), 1u);
  EXPECT_EQ(two->levels[0].skills->size(), 1u);
  one->levels[0].maxHealth = 1;
  EXPECT_EQ(stored->levels[0].maxHealth, 100);
  EXPECT_EQ(two->levels[0].maxHealth, 100);
  // The name list is copied as well, so renaming one creep leaves the stored name alone.
  one->creepName[0] = "changed";
  EXPECT_EQ(stored->creepName[0], "Imp");
}

TEST(ContentClone, ItemCopySharesSpritesAndBonusesRoomCopyIsPrivate) {
  testing::ContentFixtureRoot root;
  ItemList items = ItemDB::Load();
  ASSERT_EQ(items.size(), 1u);
  auto stored = ItemDB::LoadDB()->itemList[0];
  EXPECT_NE(items[0], stored);
  EXPECT_EQ(items[0]->levels[0].sprites, stored->levels[0].sprites);
  EXPECT_EQ(items[0]->levels[0].criticalRateBonus, stored->levels[0].criticalRateBonus);
  items[0]->levels[0].gameStorePrice = 1;
  EXPECT_EQ(stored->levels[0].gameStorePrice, 120);
  const auto bonuses = items[0]->levels[0].GetAttributes();
  ASSERT_EQ(bonuses.size(), 11u);
  // The position in the list equals the numeric value of the type, 0 to 10 for the 11 bonuses.
  // Reordering BuffType or GetAttributes alone breaks this.
  for (size_t i = 0; i < bonuses.size(); ++i) EXPECT_EQ(bonuses[i]->type, static_cast<BuffType>(i));

  RoomList rooms = RoomDB::Load();
  auto storedRoom = RoomDB::LoadDB()->roomList[0];
  rooms[0]->mapID = 42;
  rooms[0]->levels[0].matchShortCode = "X";
  EXPECT_EQ(storedRoom->mapID, 1);
  EXPECT_EQ(storedRoom->levels[0].matchShortCode, "");
  // A copy of a copy is private again: starting gold set on the chosen room does not reach the
  // loaded list.
  auto chosen = rooms[0]->ShallowCopy();
  chosen->levels[0].startGold = 1;
  EXPECT_EQ(rooms[0]->levels[0].startGold, 100);
}

TEST(ContentClone, ConstructorDefaults) {
  const TowerLevel lv(3);
  EXPECT_EQ(lv.name, "Level 3");
  EXPECT_EQ(lv.firePoints, 1);
  EXPECT_EQ(lv.shoots, 1);
  EXPECT_EQ(lv.resourcetimeSpaw, 10);
  EXPECT_EQ(lv.resourceValue, 20);
  EXPECT_EQ(lv.resourceAOE, 100);
  EXPECT_FLOAT_EQ(lv.rangeAreaFactor, 0.3f);
  for (bool slot : lv.itemSlots) EXPECT_FALSE(slot);

  // The number goes into the name and also decides whether a skill list exists. The default
  // constructor leaves the name ending in a space and the list null, so code must create the list
  // before adding a skill.
  const CreepLevel numbered(2), plain;
  EXPECT_EQ(numbered.name, "Level 2");
  EXPECT_EQ(plain.name, "Level ");
  ASSERT_TRUE(numbered.skills);
  EXPECT_FALSE(plain.skills);
  EXPECT_EQ(plain.wood, 1);
  EXPECT_EQ(plain.lifesLost, 1);
  EXPECT_EQ(plain.range, 10);

  const WaveData pack;
  // A new pack is not empty: it holds one wave with one group of a single creep.
  ASSERT_EQ(pack.waves.size(), 1u);
  EXPECT_EQ(pack.waves[0].name, "Wave 1");
  ASSERT_EQ(pack.waves[0].groups.size(), 1u);
  EXPECT_EQ(pack.waves[0].groups[0].creepID, 1);
  EXPECT_EQ(pack.waves[0].groups[0].creepLevel, 1);
  EXPECT_EQ(pack.waves[0].groups[0].creepQuantity, 1);

  const ScriptableRoom room;
  EXPECT_EQ(room.mapID, 1);
  EXPECT_EQ(room.maxPlayers, 2);
  ASSERT_EQ(room.levels.size(), 1u);
  EXPECT_EQ(room.levels[0].maxLifes, 35);
  EXPECT_TRUE(room.levels[0].incomeEnabled);

  const Item item;
  EXPECT_EQ(item.animationFrames, 1);
  EXPECT_EQ(item.animationFps, 10);
}

TEST(ContentClone, WaveFoldOutFlagsFollowTheWaveCount) {
  WaveData pack;
  pack.waves.resize(2);
  // Brings the flags to two entries before one is set. After the later resizes it is not called
  // again, so the getter itself must follow the wave count: growing to 4 keeps the first flag and
  // adds false ones, shrinking to 1 drops the tail.
  pack.OnChangeWaves();
  pack.SetMinimiseWaveStat(0, true);
  pack.waves.resize(4);
  EXPECT_EQ(pack.GetMinimiseWaveStat(), (std::vector<bool>{true, false, false, false}));
  pack.waves.resize(1);
  EXPECT_EQ(pack.GetMinimiseWaveStat(), (std::vector<bool>{true}));
}

TEST(ContentRatings, ProjectileAndTowerAndCreepExamples) {
  BulletLevel b;
  b.damage = 40;
  b.skills.push_back(Skills{});
  b.skills[0].skilltype = SkillType::Splash;
  b.skills[0].AOE = 50;
  // Area 50 gives a group factor of 1.5, so group power is 40 times 1.5, or 60, while fast and
  // single power stay at the plain damage of 40.
  b.SetPowers();
  EXPECT_FLOAT_EQ(b.fastPower, 40);
  EXPECT_FLOAT_EQ(b.groupPower, 60);
  EXPECT_FLOAT_EQ(b.groupPowerLength, 1.5f);
  EXPECT_FLOAT_EQ(b.singlePower, 40);
  b.skills.clear();
  // With the skill gone the result falls back to 40, so a second call starts afresh and does not
  // build on the earlier factor.
  b.SetPowers();
  EXPECT_FLOAT_EQ(b.groupPower, 40);

  BulletLevel laser;
  laser.damage = 1;
  laser.targets = 8;
  laser.bulletArea = 60;
  laser.skills.push_back(Skills{});
  laser.skills[0].skilltype = SkillType::LaserBeam;
  laser.GetGroupPower();
  EXPECT_FLOAT_EQ(laser.groupPowerLength, 5);

  // For Line projectiles the factor rises with speed, from 0.3 at 10 to 0.6 at 14 and 1 at 20. A
  // Missile keeps 1 even at speed 1.
  EXPECT_FLOAT_EQ(LineSpeedFactor(BulletBehaviour::Line, 10), 0.3f);
  EXPECT_FLOAT_EQ(LineSpeedFactor(BulletBehaviour::Line, 14), 0.6f);
  EXPECT_FLOAT_EQ(LineSpeedFactor(BulletBehaviour::Line, 20), 1.0f);
  EXPECT_FLOAT_EQ(LineSpeedFactor(BulletBehaviour::Missile, 1), 1.0f);

  // A level without area skills has group factor T = 1.
  TowerLevel lv;
  lv.damage = 10;
  lv.fireRate = 2;
  lv.rangeArea = 5;
  lv.SetPowers();
  // The stored length is the group factor divided by the fire rate, here 1 / 2. Group power is
  // then 0.3 * 5 * 1 * 10 / 2 = 7.5, where 0.3 is the default rangeAreaFactor.
  EXPECT_FLOAT_EQ(lv.groupPowerLength, 0.5f);
  EXPECT_FLOAT_EQ(lv.groupPower, 0.3f * 5 * 1 * 10 / 2);
  // LaserBeam 13 targets: 3 + 5 = 8, capped by bulletArea / 10; Bounce 30 capped at 10.
  lv.skills.push_back(Skills{});
  lv.skills[0].skilltype = SkillType::LaserBeam;
  lv.skills[0].targetsLaser = 13;
  lv.bulletArea = 100;
  lv.GetGroupPower();
  EXPECT_FLOAT_EQ(lv.groupPowerLength, 8.0f / 2);
  // The cap falls from 10 to 5, below the 8 counted targets, so the length drops from 4 to 2.5.
  lv.bulletArea = 50;
  lv.GetGroupPower();
  EXPECT_FLOAT_EQ(lv.groupPowerLength, 5.0f / 2);
  lv.skills[0].skilltype = SkillType::Bounce;
  lv.skills[0].bounceTargets = 30;
  lv.GetGroupPower();
  // The area is still 50, yet the count is 10 and not 5, so bulletArea does not limit Bounce.
  EXPECT_FLOAT_EQ(lv.groupPowerLength, 10.0f / 2);

  // Needs the numbered constructor, because the default one leaves skills null and the push_back
  // below would dereference it.
  CreepLevel c(1);
  c.maxHealth = 100;
  c.speed = 2;
  c.skills->push_back(CreepSkills{SkillCreepType::Regen, 4});
  CreepSkills haste;
  haste.skillCreeptype = SkillCreepType::Haste;
  haste.hasteRate = 50;
  c.skills->push_back(haste);
  c.SetPower();
  EXPECT_FLOAT_EQ(c.power, 360);
  EXPECT_EQ(c.fastIndex, 1);
}

}  // namespace
}  // namespace td
