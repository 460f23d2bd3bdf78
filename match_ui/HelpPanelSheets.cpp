// The help panel's tower and monster sheets: every stored tower and creep
// with the numbers of each level, built once from fresh copies of the
// content, so a running match is never touched.
#include <algorithm>
#include <string>

#include "core/ConstantsTD.h"
#include "core/ResourcesManager.h"
#include "core/TranslateScript.h"
#include "core/enums.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "flow/AppManager.h"
#include "match_ui/HelpPanelParts.h"
#include "match_ui/Learn.h"
#include "match_ui/NumberFormat.h"
#include "match_ui/UIManagerLayout.h"

namespace td {
namespace {

using learn::SetText;
using learn::Show;

std::string W(int32_t v) { return std::to_string(v); }
std::string F(float v) { return numfmt::General(v); }

void SetSprite(engine::ui::Image* img, const std::string& path) {
  if (img) img->sprite = path.empty() ? nullptr : engine::LoadSprite(path);
}

// A tower can carry several types, so being a resource tower doesn't rule out being a turret. A
// missing type list counts as having none.
bool HasType(const ScriptableTower& t, TowerType type) {
  return t.towerType && std::find(t.towerType->begin(), t.towerType->end(), type) != t.towerType->end();
}

// Levels count from 0. The result points into data's own list, so it holds only while that data
// lives; null stands for missing data or a level out of range.
const BulletLevel* LevelOf(const std::shared_ptr<BulletData>& data, int32_t level) {
  if (!data || level < 0 || static_cast<size_t>(level) >= data->levels.size()) return nullptr;
  return &data->levels[static_cast<size_t>(level)];
}

// Wires each button of `list` to play the click and then call `select` with
// its index.
template <class F>
void WireList(Learn* self, const std::vector<engine::ui::Button*>& list, F select) {
  for (size_t i = 0; i < list.size(); ++i) {
    engine::ui::Button* bt = list[i];
    if (!bt) continue;
    // The index is kept in the button's BtCount and read at the moment of the click. Listeners add
    // up, so a list must be wired once: after a second call one click would run select twice.
    BtCount* count = learn::Count(bt);
    count->id = static_cast<int32_t>(i);
    bt->onClick.AddListener([self, count, select] {
      self->PlayClick();
      (self->*select)(count->id);
    });
  }
}

// Darkens the whole list first, so the former choice needs no tracking. An index out of range just
// leaves nothing highlighted.
void TintList(const std::vector<engine::ui::Button*>& list, int32_t selected) {
  for (engine::ui::Button* bt : list) learn::Tint(bt, ConstantsTD::SemiBlackColor);
  if (selected >= 0 && static_cast<size_t>(selected) < list.size())
    learn::Tint(list[static_cast<size_t>(selected)], ConstantsTD::BronzeColor);
}

// Without a resources manager the path is empty, and SetSprite then clears the icon.
std::string WeaponSprite(BulletBehaviour type) {
  const ResourcesManager* res = ResourcesManager::InstanceIfAny();
  if (!res) return {};
  switch (type) {
    case BulletBehaviour::Instant:
    case BulletBehaviour::SuperMissile: return res->assets.TargetShot;
    case BulletBehaviour::Line: return res->assets.Shot;
    default: return res->assets.Missile;
  }
}

}  // namespace

// ------------------------------------------------------------------ towers

void Learn::StartTowers() {
  // Has to come before SelectTower below, which ends in FillTowerInfo and reads weapon sprites
  // from these same assets.
  if (ResourcesManager* res = ResourcesManager::InstanceIfAny()) FillIconPaths(res->assets);
  towerList = TowerDB::Load();
  for (size_t i = 0; i < towerSelectButtons.size() && i < towerList.size(); ++i)
    SetSprite(learn::ChildImage(towerSelectButtons[i], "TowerSprite"), towerList[i]->icon);
  WireList(this, towerSelectButtons, &Learn::SelectTower);
  WireList(this, towerLevelButtons, &Learn::SelectTowerLevel);
  WireList(this, towerBulletButtons, &Learn::SelectBullet);
  // Reset before the first selection, because SelectTower passes on the level that is already
  // stored.
  towerSelected = levelSelected = bulletSelected = 0;
  SelectTower(0);
  learn::SizeStrip(scrollTower, towerList.size());
}

// Starts the chain that every choice runs through: SelectTower, SelectTowerLevel, SelectBullet,
// FillTowerInfo. Each step stores its own index and tints its own list. The level is kept from
// tower to tower, so someone viewing index 2 sees index 2 of the next one, while the projectile
// row goes back to 0.
void Learn::SelectTower(int32_t id) {
  if (id < 0 || static_cast<size_t>(id) >= towerList.size()) return;
  towerSelected = id;
  TintList(towerSelectButtons, id);
  const ScriptableTower& t = *towerList[static_cast<size_t>(id)];
  for (size_t i = 0; i < towerLevelButtons.size(); ++i) {
    engine::ui::Image* img = learn::ChildImage(towerLevelButtons[i], "TowerSprite");
    if (i < t.levels.size()) SetSprite(img, t.levels[i].sprite);
  }
  SelectTowerLevel(levelSelected);
}

void Learn::SelectTowerLevel(int32_t id) {
  levelSelected = id;
  TintList(towerLevelButtons, id);
  bulletSelected = 0;
  SelectBullet(0);
}

void Learn::SelectBullet(int32_t id) {
  TintList(towerBulletButtons, id);
  bulletSelected = id;
  FillTowerInfo();
}

// The height has its own count because a projectile's list is shown in a space sized by the
// level's skills.
void Learn::ShowSkillList(const std::vector<Skills>& list, size_t heightCount) {
  learn::SizeContent(ContentGO, LearnSkillListHeight(heightCount));
  EnableSkills(list, -20);
}

void Learn::FillTowerInfo() {
  if (towerSelected < 0 || static_cast<size_t>(towerSelected) >= towerList.size()) return;
  const ScriptableTower& T = *towerList[static_cast<size_t>(towerSelected)];
  if (levelSelected < 0 || static_cast<size_t>(levelSelected) >= T.levels.size()) return;
  const TowerLevel& L = T.levels[static_cast<size_t>(levelSelected)];
  SetText(towerNameLabel, L.towerLevelName);
  SetSprite(towerIcon, L.sprite);
  SetText(rangeLabel, W(L.range));
  SetText(goldTowerLabel, W(L.cost));
  // The first row stands for the level's own skills. They are listed before the turret check
  // below, so a tower without projectiles shows its skills too.
  if (bulletSelected == 0) ShowSkillList(L.skills, L.skills.size());

  const bool resource = HasType(T, TowerType::Resource);
  for (GameObject* row : {timeSpaw, qtSpawn, value, lifeTime}) Show(row, resource);
  if (resource) {
    SetText(timeSpawLabel, F(L.resourcetimeSpaw));
    SetText(qtSpawnLabel, W(L.resourceQtSpawn));
    SetText(valueLabel, "$" + W(L.resourceValue));
    SetText(lifeTimeLabel, F(L.resourceLifeTime));
  }

  if (!HasType(T, TowerType::Turret)) {
    for (GameObject* row : {fireRate, weaponType, bulletRow[0], bulletRow[1], bulletRow[2]}) Show(row, false);
    return;
  }
  Show(bulletRow[0], true);
  Show(fireRate, true);
  Show(weaponType, true);
  SetText(cooldownLabel, F(L.fireRate));
  SetSprite(weaponTypeIcon, WeaponSprite(L.weaponType));
  SetText(weaponTypeLabel, std::string(EnumName(L.weaponType)));
  const std::string bulletWord = currentLang ? (*currentLang)[TextKey::bullet] : std::string("bullet");
  auto fillRow = [&](size_t row, const std::string& label, int32_t attack, float cooldown) {
    Show(bulletRow[row], true);
    SetText(bulletLabel[row], label);
    SetText(bulletAttack[row], W(attack));
    SetText(bulletCooldown[row], F(cooldown));
  };
  fillRow(0, bulletWord + " 1", L.damage, L.fireRate);

  // A projectile of the level's own needs enough fire points, its flag and a valid level in its
  // data. The two are tested apart, so the third row can be filled while the second has none.
  const BulletLevel* native2 = L.firePoints >= 2 && L.newBullet2 ? LevelOf(L.bullet2, L.bullet2Level) : nullptr;
  const BulletLevel* native3 = L.firePoints >= 3 && L.newBullet3 ? LevelOf(L.bullet3, L.bullet3Level) : nullptr;
  if (native2) fillRow(1, bulletWord + " 2", native2->damage, L.fireRate);
  else Show(bulletRow[1], false);
  if (native3) fillRow(2, bulletWord + " 3", native3->damage, L.fireRate);
  else Show(bulletRow[2], false);

  CheckSkillsBullet(L.skills);
  auto skillBullet = [](const Skills* s) { return s ? LevelOf(s->bulletData, s->bulletLevel) : nullptr; };
  auto showSkill = [&](size_t row, const Skills* s) {
    const BulletLevel* b = skillBullet(s);
    fillRow(row, SkillBulletLabel(s->skilltype), b ? b->damage : 0, s->cooldown);
  };
  // Skills that fire a projectile take the rows left free. With neither native2 nor native3,
  // skill1 goes to row 1 and skill2 to row 2. With native2 alone, skill1 goes to row 2 and skill2
  // gets no row; with native3 alone, skill1 goes to row 1. With both, no skill is placed.
  if (!native2 && skill1) showSkill(1, skill1);
  else if (native2 && skill1 && !native3) showSkill(2, skill1);
  if (!native2 && !native3 && skill2) showSkill(2, skill2);

  // The skill list of the chosen projectile row; its height still counts
  // the level's own skills.
  const BulletLevel* chosen = nullptr;
  // Repeats the placement above to find which projectile the clicked row shows, so the two have to
  // be changed together.
  if (bulletSelected == 1) {
    chosen = native2 ? native2 : skillBullet(skill1);
  } else if (bulletSelected == 2) {
    if (native3) chosen = native3;
    else if (native2 && skill1) chosen = skillBullet(skill1);
    else if (skill2) chosen = skillBullet(skill2);
  }
  if (chosen) ShowSkillList(chosen->skills, L.skills.size());
}

// Keeps the first two skills that fire a projectile and ignores later ones. skill1 and skill2
// point into the list passed in, so they go stale once that list is changed or freed.
void Learn::CheckSkillsBullet(const std::vector<Skills>& list) {
  skill1 = skill2 = nullptr;
  for (const Skills& s : list) {
    if (!SkillUsesBullet(s.skilltype)) continue;
    if (!skill1) skill1 = &s;
    else if (!skill2) skill2 = &s;
  }
}

void Learn::DisableTowerSkill() {
  for (GameObject* row : towerSkillRows) Show(row, false);
}

// Hides the rows, then stacks those in the list downwards. A row is 48 high and the step is 52, so
// three skills from -20 sit at -20, -72 and -124. There is one row per skill type: if a type
// occurs twice, its row ends up with the later entry's place and words. A type beyond the table is
// skipped and takes no space.
void Learn::EnableSkills(const std::vector<Skills>& list, float y) {
  DisableTowerSkill();
  for (const Skills& s : list) {
    const size_t type = static_cast<size_t>(s.skilltype);
    GameObject* row = type < towerSkillRows.size() ? towerSkillRows[type] : nullptr;
    if (!row) continue;
    learn::Place(row, 10, y);
    if (s.skilltype != SkillType::GoldFarm && currentLang) SetText(learn::RowText(row), TowerSkillText(s, *currentLang));
    Show(row, true);
    y -= 52;
  }
}

// ---------------------------------------------------------------- monsters

namespace {

// Takes the second sprite of a level; with fewer than two the path is empty and the picture is
// cleared.
std::string Picture1(const CreepLevel& level) { return level.sprite.size() > 1 ? level.sprite[1] : std::string(); }

}  // namespace

void Learn::StartCreeps() {
  creepList = CreepDB::Load();
  for (size_t i = 0; i < creepList.size() && i < creepSelectButtons.size(); ++i)
    if (!creepList[i]->levels.empty())
      SetSprite(learn::ChildImage(creepSelectButtons[i], "CreepSprite"), Picture1(creepList[i]->levels[0]));
  WireList(this, creepSelectButtons, &Learn::SelectCreep);
  WireList(this, creepLevelButtons, &Learn::SelectCreepLevel);
  creepSelected = creepLevelSelected = 0;
  SelectCreep(0);
  learn::SizeStrip(scrollCreep, creepList.size());
}

// Works like SelectTower with one step less, as creeps have no projectile rows. The level index
// carries over here as well.
void Learn::SelectCreep(int32_t id) {
  if (id < 0 || static_cast<size_t>(id) >= creepList.size()) return;
  creepSelected = id;
  TintList(creepSelectButtons, id);
  const ScriptableCreep& c = *creepList[static_cast<size_t>(id)];
  for (size_t i = 0; i < creepLevelButtons.size() && i < c.levels.size(); ++i)
    SetSprite(learn::ChildImage(creepLevelButtons[i], "CreepSprite"), Picture1(c.levels[i]));
  SelectCreepLevel(creepLevelSelected);
}

void Learn::SelectCreepLevel(int32_t id) {
  creepLevelSelected = id;
  TintList(creepLevelButtons, id);
  FillCreepInfo();
}

void Learn::FillCreepInfo() {
  if (creepSelected < 0 || static_cast<size_t>(creepSelected) >= creepList.size()) return;
  const ScriptableCreep& C = *creepList[static_cast<size_t>(creepSelected)];
  if (creepLevelSelected < 0 || static_cast<size_t>(creepLevelSelected) >= C.levels.size()) return;
  const CreepLevel& L = C.levels[static_cast<size_t>(creepLevelSelected)];
  const AppManager* app = AppManager::InstanceIfAny();
  // A negative creepAddon counts as 0, and so does a missing AppManager. If the level has no name
  // at that index, the label keeps its text.
  const size_t look = app ? static_cast<size_t>(std::max(0, app->creepAddon)) : 0;
  if (L.creepLevelName && look < L.creepLevelName->size()) SetText(creepNameLabel, (*L.creepLevelName)[look]);
  SetSprite(creepIcon, Picture1(L));
  SetText(maxHPLabel, W(L.maxHealth));
  SetText(speedLabel, F(L.speed));
  SetText(lifesCostLabel, W(L.lifesLost));
  SetText(waveUnlockLabel, W(L.waveUnlock));
  SetText(woodLabel, W(L.wood));
  SetText(sentGoldLabel, W(L.sentGold));
  SetText(incomeLabel, W(L.income));
  SetText(bountyLabel, W(L.rewardGold));
  const bool ranged = C.creepType == CreepType::AOE || C.creepType == CreepType::Support;
  Show(rangeCreep, ranged);
  if (ranged) SetText(rangeCreepLabel, W(L.range));
  // The reference below needs an object that outlives the expression, so a level without skills is
  // bound to this shared empty list; its rows are then hidden like those of any other level.
  static const std::vector<CreepSkills> kNone;
  const std::vector<CreepSkills>& skills = L.skills ? *L.skills : kNone;
  learn::SizeContent(contentCreepGO, LearnSkillListHeight(skills.size()));
  EnableCreepSkills(skills, -20);
}

void Learn::DisableCreepSkill() {
  for (GameObject* row : creepSkillRows) Show(row, false);
}

// The counterpart of EnableSkills for creeps, with the same start and step. If no language is
// loaded, a row is still shown but keeps the text it has.
void Learn::EnableCreepSkills(const std::vector<CreepSkills>& list, float y) {
  DisableCreepSkill();
  for (const CreepSkills& s : list) {
    const size_t type = static_cast<size_t>(s.skillCreeptype);
    GameObject* row = type < creepSkillRows.size() ? creepSkillRows[type] : nullptr;
    if (!row) continue;
    learn::Place(row, 10, y);
    if (currentLang) SetText(learn::RowText(row), CreepSkillText(s, *currentLang));
    Show(row, true);
    y -= 52;
  }
}

}  // namespace td
