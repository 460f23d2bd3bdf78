// The tower information, upgrade, ultimate-upgrade and sell boxes, the level
// marks, the range circle, the in-map sell and upgrade buttons, the enabling
// of the upgrade buttons by gold, the auto-hide timers and the placement
// confirmation.
//
// Every level is read through LevelAt, so a tower kind with fewer levels than
// the boxes look at shows those boxes hidden instead of reading past the end.
#include <array>
#include <cmath>

#include "battle/TowerAura.h"
#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "flow/AppManager.h"
#include "core/ConstantsTD.h"
#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "match/MatchManager.h"
#include "match/MenuItems.h"
#include "match_ui/ButtonsManager.h"
#include "match_ui/NumberFormat.h"
#include "match_ui/UIManager.h"
#include "match_ui/UIManagerParts.h"

namespace td {

using uiparts::Assets;
using uiparts::SetChildText;
using uiparts::SetHeight;
using uiparts::SetSprite;
using uiparts::SetText;
using uiparts::Show;
using uiparts::SkillRow;

namespace {

// A zero-based index into a tower's levels, so the ultimate is the sixth entry and a tower with
// five or fewer entries has none.
constexpr int kUltimateLevel = 5;
constexpr float kRowStep = 27;

// Gives null for a negative index or one past the end, which callers take as "nothing to show".
// The pointer aims into the vector itself, so it must not be kept across a change to that vector.
const TowerLevel* LevelAt(const std::vector<TowerLevel>& levels, int index) {
  return index >= 0 && static_cast<size_t>(index) < levels.size() ? &levels[static_cast<size_t>(index)] : nullptr;
}

// Without a match manager the factor is 1, so prices appear as they stand in the level data.
// UpdateUpgradeButtons uses the same factor, which keeps the shown price and the enabling of the
// buttons in step.
float CostFactor() {
  MatchManager* m = MatchManager::InstanceIfAny();
  return m ? m->roomLevel.towerCostFactor : 1.0f;
}

// A level's cost as shown: cost times the room's factor, as a float.
std::string Cost(const TowerLevel& level) { return numfmt::General(static_cast<float>(level.cost) * CostFactor()); }

// The height of the tower box's status icons.
constexpr float kIconY = -2.5f;

engine::ui::Image* ImageOf(engine::GameObject* go) { return go ? go->GetComponent<engine::ui::Image>() : nullptr; }

// The field's type picks the overload: whole numbers print as they are, floats go through the
// general number format.
std::string N(int32_t v) { return std::to_string(v); }
std::string N(float v) { return numfmt::General(v); }

// Builds the text afresh but returns the icon as a pointer into the shared assets, so a row must
// not outlive them. The switch has no default label, which lets a compiler warn when a new skill
// type lacks a case; the return after it covers such values at run time.
SkillRow TowerSkillRow(const Skills& s, const SharedAssets& a) {
  switch (s.skilltype) {
    case SkillType::Splash: return {"Splash: " + N(s.AOE) + " AOE", &a.splashIcon};
    case SkillType::Critical: return {"Critical: " + N(s.chance) + "% | " + N(s.critDamage) + "%", &a.criticalIcon};
    case SkillType::Slow: return {"Slow: " + N(s.slowRatio) + "% | " + N(s.slowDuration) + " s", &a.slowIcon};
    case SkillType::Stun: return {"Stun: " + N(s.chance) + "% | " + N(s.stunDuration) + " s", &a.stunIcon};
    case SkillType::Multishot: return {"Multishot: " + N(s.multiShotTargets), &a.multishotIcon};
    case SkillType::Bounce: return {"Bounce: " + N(s.bounceTargets) + " | " + N(s.AOE), &a.bounceIcon};
    case SkillType::LaserBeam: return {"Laser Beam: " + N(s.targetsLaser), &a.laserBeamIcon};
    case SkillType::Poison: return {"Poison: " + N(s.poisonSlow) + " % slow", &a.poisonIcon};
    case SkillType::SwiftnessAura:
      return {"Swiftness Aura: + " + N(s.swiftnessAmplification) + "%", &a.swiftnessAuraIcon};
    case SkillType::RangeAura: return {"Range Aura: + " + N(s.rangeAmplification) + "%", &a.rangeAuraIcon};
    case SkillType::CriticalAura: return {"Critical Aura: " + N(s.critDamage) + "% dmg", &a.criticalAuraIcon};
    case SkillType::DamageAura: return {"Damage Aura: + " + N(s.damageAmplification) + "%", &a.dmgAuraIcon};
    case SkillType::SlowAura: return {"Slow Aura: - " + N(s.slowRatio) + "%", &a.slowAuraIcon};
    case SkillType::DmgCreepAura: return {"DPS Aura: " + N(s.dpsCreep) + " dps", &a.dmgCreepAuraIcon};
    case SkillType::StunAura: return {"Stun Aura: " + N(s.chance) + "%", &a.stunIcon};
    // An empty row still counts: EnableSkills takes a slot for it, and SetSprite hides its image
    // because the icon is null.
    case SkillType::GoldFarm: return {"", nullptr};
    case SkillType::GlobalMissileLauncher:
      return {"Missile Launcher | " + N(s.cooldown) + " s", &a.globalMissileIcon};
    case SkillType::RangeMissileLauncher: return {"Missile Launcher | " + N(s.cooldown) + " s", &a.rangeMissileIcon};
    case SkillType::LineStrike: return {"Line Strike | " + N(s.cooldown) + " s", &a.lineStrikeIcon};
    case SkillType::SummonUnits: return {"Summon units", &a.summonIcon};
    case SkillType::ArrestCreeps: return {"Arrest", &a.arrestIcon};
    case SkillType::CannonBomb: return {"Cannon Bomb | " + N(s.cooldown) + " s", &a.cannonIcon};
    case SkillType::FreezeScreen: return {"Freeze Screen | " + N(s.cooldown) + " s", &a.freezeScreenIcon};
    case SkillType::Frenzy: return {"Frenzy | Cooldown: " + N(s.cooldown), &a.frenesiIcon};
    case SkillType::LightScreen: return {"Light Screen | " + N(s.cooldown) + " s", &a.lightScreenIcon};
    case SkillType::ElephantStrike: return {"Elephant Strike | " + N(s.cooldown) + " s", &a.elephantStrikeIcon};
    case SkillType::MagicHorn: return {"Magic Horn | " + N(s.cooldown) + " s", &a.magicHornIcon};
    case SkillType::SuperMissile: return {"Super Missile | " + N(s.cooldown) + " s", &a.superMissileIcon};
    case SkillType::CircleFire: return {"Circle of Fire | " + N(s.cooldown) + " s", &a.circleFireIcon};
    case SkillType::LifePack: return {"Ultimate Life Pack: | " + N(s.cooldown) + " s", &a.lifePackIcon};
    case SkillType::GorillaRage: return {"Ultimate Gorilla Rage: | " + N(s.cooldown) + " s", &a.gorillaRageIcon};
    case SkillType::ProfitBox: return {"Ultimate Profit Box: | " + N(s.cooldown) + " s", &a.profiteBoxIcon};
  }
  return {"", nullptr};
}

// The flag affects Chaos alone. The tower box passes true and shows the piercing picture, while
// the upgrade boxes pass false and get null, which makes SetSprite hide the icon.
const SpriteRef* AttackSprite(AttackType t, const SharedAssets& a, bool chaosAsPiercing) {
  switch (t) {
    case AttackType::Normal: return &a.BasicAttackSprite;
    case AttackType::Siege: return &a.ExplosiveAttackSprite;
    case AttackType::Magic: return &a.MagicAttackSprite;
    case AttackType::Piercing: return &a.PiercingAttackSprite;
    case AttackType::Chaos: return chaosAsPiercing ? &a.PiercingAttackSprite : nullptr;
  }
  return nullptr;
}

const char* PriorityName(TargetPriority p) {
  // The names are looked up by the enum's numeric value, so their order must follow the enum. A
  // value outside the table gives an empty string.
  static constexpr std::array<const char*, 8> kNames{"First",   "Last",    "Closest", "Far",
                                                     "Low_HP",  "High_HP", "Weak",    "Strong"};
  const auto i = static_cast<size_t>(p);
  return i < kNames.size() ? kNames[i] : "";
}

// Fills one upgrade-style box from a level.
void FillUpgradeBox(engine::ui::Image* attack, engine::GameObject* gold, engine::GameObject* damage,
                    engine::GameObject* range, engine::GameObject* cooldown, const TowerLevel& level) {
  // Without the shared assets the attack icon keeps its earlier picture, but the labels below are
  // still written.
  if (const SharedAssets* a = Assets()) {
    const SpriteRef* s = AttackSprite(level.attackType, *a, false);
    SetSprite(attack, s);
  }
  SetChildText(gold, Cost(level));
  SetChildText(damage, std::to_string(level.damage));
  SetChildText(range, std::to_string(level.range));
  SetChildText(cooldown, numfmt::General(level.fireRate) + " s");
}

}  // namespace

// ---------------------------------------------------------------- tower box

void UIManager::ShowTowerInfo(TowerData* tower) {
  // Returning before anything is assigned leaves the earlier selection and its box as they were.
  if (!tower || tower->levels.empty()) return;
  towerSelected = tower->gameObject();
  towerDataSelected = tower;
  towerRuntimeSelected = tower->GetComponent<TowerRuntime>();
  towerLife_ = towerSelected;
  towerWatched_ = towerSelected;

  if (MenuItems* items = MenuItems::InstanceIfAny()) {
    Show(items->itemBox, true);
    items->SetEquipSlots();
  }
  Show(towerInfoBox, true);
  Show(upgradeSellCanvas, true);
  // These three read towerDataSelected rather than a parameter, so the selection fields above have
  // to be set first.
  ShowTowerUpgradeInfoBox();
  ShowTowerSellInfoBox();
  ShowTowerUpgradeUltimate();
  // Frees the rows of the tower shown before. EnableSkills takes inactive rows, so without this
  // the old rows would stay visible and new ones would be added to the pool.
  DisableTowerSkill();

  const TowerLevel* level = LevelAt(tower->levels, tower->currentLevelIndex());
  if (!level) return;
  SetText(towerNameLabel, tower->towerName);
  SetSprite(towerIcon, level->sprite);
  if (towerRuntimeSelected) SetText(attackPriorityLabel, PriorityName(towerRuntimeSelected->targetPriority()));
  UpdateSpriteAttack(*tower, false);
  // A tower with a runtime shows that object's absolute figures; otherwise the plain figures of
  // the level stand in.
  if (TowerRuntime* rt = towerRuntimeSelected) {
    SetText(towerDamageLabel, std::to_string(rt->GetAbsoluteDamage()));
    SetText(rangeLabel, std::to_string(rt->GetAbsoluteRange()));
    SetText(cooldownLabel, numfmt::General(rt->GetAbsoluteFireRate()) + " s");
  } else {
    SetText(towerDamageLabel, std::to_string(level->damage));
    SetText(rangeLabel, std::to_string(level->range));
    SetText(cooldownLabel, numfmt::General(level->fireRate) + " s");
  }
  UpdateLabelAmplification();
  const size_t n = level->skills.size();
  // Three skills give 27 * 3 + 21 = 102, while none or one gives 85. The rows themselves start at
  // y = -20 in EnableSkills.
  SetHeight(towerSkillContent, uiparts::SkillListHeight(n));
  EnableSkills(*tower, -20, false);
  UpdateUpgradeButtons();
  CheckTowerBuffs();
  CheckTowerDebuffs();
}

// Closes the box and drops the selection; the range circle and the in-map buttons have hide
// methods of their own. Stopping the build timer here keeps a preview that was closed early from
// closing a box opened later.
void UIManager::HideTowerInfo() {
  StopRoutine("HideInfoBuild");
  Show(towerInfoBox, false);
  towerSelected = nullptr;
  towerDataSelected = nullptr;
  towerRuntimeSelected = nullptr;
  towerLife_.reset();
}

// Redraws the box and circle for a tower whose figures changed, and does nothing unless that tower
// is still the selected one, active, allied and in a running game. The selection is checked for
// life first, because the stored pointer may outlast the tower. The circle uses the final range,
// whereas the box shows the absolute range and its bonus separately.
void UIManager::RefreshTowerInfo(TowerRuntime* tower) {
  if (!TowerSelectionAlive() || !tower || tower != towerRuntimeSelected) return;
  TowerData* data = tower->towerData();
  AppManager* app = AppManager::InstanceIfAny();
  if (!data || !tower->active() || !data->alied || !app || !app->playing) return;
  ShowRangeIndicator(data->GetCenterPos(), tower->GetFinalRange(), data->gameObject());
  ShowTowerInfo(data);
}

void UIManager::ShowTowerUpgradeInfoBox() {
  TowerData* t = towerDataSelected;
  const TowerLevel* next = t ? t->getNextLevel() : nullptr;
  // Ordinary upgrades end at index 4, so the box is hidden from there on even if the tower has a
  // further level. That further level is the ultimate, which has its own box.
  if (!next || t->currentLevelIndex() >= 4) {
    Show(upgradeInfoCanvas, false);
    return;
  }
  Show(upgradeInfoCanvas, true);
  FillUpgradeBox(newAttackIcon, goldUpgradeLabel, newDamageLabel, newRangeLabel, newCooldownLabel, *next);
}

void UIManager::ShowTowerUpgradeUltimate() {
  TowerData* t = towerDataSelected;
  const TowerLevel* ult = t ? LevelAt(t->levels, kUltimateLevel) : nullptr;
  // The ultimate is offered at index 3 and nowhere else. The ordinary upgrade box can be open at
  // the same time, since its own limit is index 4.
  if (!ult || t->currentLevelIndex() != 3) {
    Show(ultimateUpgradeCanvas, false);
    return;
  }
  Show(ultimateUpgradeCanvas, true);
  FillUpgradeBox(ultimateNewAttackIcon, ultimateGoldLabel, ultimateNewDamageLabel, ultimateNewRangeLabel,
                 ultimateNewCooldownLabel, *ult);
}

// Fills the upgrade box from index 1, the first upgrade, whatever level the selected tower has. It
// does not show the box, and without a selection it changes nothing.
void UIManager::ShowTowerUpgradeBuildInfoBox() {
  TowerData* t = towerDataSelected;
  const TowerLevel* l1 = t ? LevelAt(t->levels, 1) : nullptr;
  if (!l1) return;
  FillUpgradeBox(newAttackIcon, goldUpgradeLabel, newDamageLabel, newRangeLabel, newCooldownLabel, *l1);
}

// Shares its caption and gold label with ShowTowerBuildInfoBox, so whichever ran last decides what
// the box says. The sell amount is written as GetTowerSellGold returns it, whereas the build price
// is multiplied by the room's factor.
void UIManager::ShowTowerSellInfoBox() {
  SetText(sellText, "Sell");
  if (towerDataSelected) SetChildText(goldSell, std::to_string(towerDataSelected->GetTowerSellGold()));
}

void UIManager::ShowTowerBuildInfoBox(const TowerLevel& level0) {
  SetText(sellText, "Build");
  SetChildText(goldSell, Cost(level0));
}

void UIManager::UpdateSpriteAttack(const TowerLevel& level) {
  const SharedAssets* a = Assets();
  if (!a) return;
  const SpriteRef* attack = AttackSprite(level.attackType, *a, true);
  SetSprite(towerAttackIcon, attack);
  // Instant and SuperMissile share one picture. A weapon type without a case here would leave the
  // icon as it was.
  switch (level.weaponType) {
    case BulletBehaviour::Missile: SetSprite(weaponTypeIcon, a->Missile); break;
    case BulletBehaviour::Instant:
    case BulletBehaviour::SuperMissile: SetSprite(weaponTypeIcon, a->TargetShot); break;
    case BulletBehaviour::Line: SetSprite(weaponTypeIcon, a->Shot); break;
  }
}

void UIManager::UpdateSpriteAttack(TowerData& towerData, bool build) {
  const TowerLevel* level = LevelAt(towerData.levels, build ? 0 : towerData.currentLevelIndex());
  if (level) UpdateSpriteAttack(*level);
}

// Writes each bonus as an amount rather than a percentage: a damage of 200 with a bonus of 15
// gives 200 * 15 / 100 = 30, shown as "+30" in green. A negative bonus gets no sign added, because
// the value is already negative. A zero bonus empties the label, so an expired bonus does not
// linger.
void UIManager::UpdateLabelAmplification() {
  TowerRuntime* rt = TowerSelectionAlive() ? towerRuntimeSelected : nullptr;
  if (!rt) return;
  auto write = [](engine::ui::Text* label, int32_t bonus, double value) {
    if (!label) return;
    if (bonus > 0) {
      label->text = "+" + numfmt::Custom(value, "0");
      label->color = ConstantsTD::GreenColor;
    } else if (bonus < 0) {
      label->text = numfmt::Custom(value, "0");
      label->color = ConstantsTD::RedColor;
    } else {
      label->text.clear();
    }
  };
  const int32_t dmgBonus = rt->GetBonusDamage();
  // Multiplying as double keeps the fraction through the division, leaving the rounding to the
  // number format.
  write(damageAmplificationLabel, dmgBonus, rt->GetAbsoluteDamage() * static_cast<double>(dmgBonus) / 100.0);
  const int32_t rangeBonus = rt->GetBonusRange();
  write(rangeAmplificationLabel, rangeBonus, rt->GetAbsoluteRange() * static_cast<double>(rangeBonus) / 100.0);

  if (engine::ui::Text* label = cooldownAmplificationLabel) {
    const float b = rt->GetBonusFireRate();
    const float absolute = rt->GetAbsoluteFireRate();
    // The bonus speeds up firing, so it divides the seconds between shots. At 2 s, a bonus of 25
    // gives 2 / 1.25 - 2 = -0.4, an improvement in green; a bonus of -20 gives 2 / 0.8 - 2 = 0.5,
    // shown in red. The signs therefore run opposite to those of the damage and range labels, and
    // the plus is added in the negative branch.
    const float d = absolute / (1 + b / 100) - absolute;
    if (b > 0) {
      label->text = numfmt::Custom(d, "0.##") + "s";
      label->color = ConstantsTD::GreenColor;
    } else if (b < 0) {
      label->text = "+" + numfmt::Custom(d, "0.##") + "s";
      label->color = ConstantsTD::RedColor;
    } else {
      label->text.clear();
    }
  }
}

// Prepares the ultimate button as well as the skill rows. The button appears for a placed tower at
// the ultimate level; a build preview counts as level 0 and hides it.
void UIManager::EnableSkills(TowerData& towerData, float y0, bool build) {
  if (auto* img = ImageOf(ultimateInfoCount)) img->fillAmount = 0;
  if (ButtonsManager* buttons = ButtonsManager::InstanceIfAny(); buttons && buttons->ultimateBt) {
    const bool ultimate = !build && towerData.currentLevelIndex() == kUltimateLevel;
    if (ultimate)
      if (auto* img = buttons->ultimateBt->GetComponent<engine::ui::Image>()) SetSprite(img, towerData.ultimateSprite);
    Show(buttons->ultimateBt->gameObject(), ultimate);
  }
  const TowerLevel* level = LevelAt(towerData.levels, build ? 0 : towerData.currentLevelIndex());
  if (level) EnableSkills(*level, y0);
}

// Takes one pooled row per skill and stacks them downwards: from y0 = -20 the rows sit at -20, -47
// and -74. Callers free the old rows with DisableTowerSkill first. When no row can be had the
// remaining skills are left out.
void UIManager::EnableSkills(const TowerLevel& level, float y0) {
  const SharedAssets* a = Assets();
  if (!a) return;
  int k = 0;
  for (const Skills& s : level.skills) {
    engine::GameObject* row = GetNextSKillSlot();
    if (!row) break;
    uiparts::FillSkillRow(row, {2, y0 - kRowStep * static_cast<float>(k++)}, TowerSkillRow(s, *a));
  }
}

void UIManager::DisableTowerSkill() {
  for (engine::GameObject* row : towerSkillPooler) Show(row, false);
}

namespace {

// The first inactive object of `pool`, activated; else a new one from
// `prefab` under `content`, appended. Returns it with its pool index.
std::pair<engine::GameObject*, int> TakeFromPool(std::vector<engine::GameObject*>& pool, const engine::Prefab& prefab,
                                                 engine::GameObject* content) {
  // Activating an object is what marks it as taken, so whoever takes one must deactivate it to
  // give it back. Null entries are skipped but keep their place, which leaves the indices of the
  // others unchanged.
  for (size_t i = 0; i < pool.size(); ++i)
    if (pool[i] && !pool[i]->activeSelf()) {
      pool[i]->SetActive(true);
      return {pool[i], static_cast<int>(i)};
    }
  // The null object with index -1 tells callers that nothing is left; FillStatusIcons stops its
  // loop on it.
  if (!prefab || !content) return {nullptr, -1};
  engine::GameObject* go = engine::Instantiate(prefab, {}, &content->transform());
  if (!go) return {nullptr, -1};
  go->SetActive(true);
  // The pool has no upper limit here: it grows to the largest number of objects in use at once and
  // reuses them afterwards.
  pool.push_back(go);
  return {go, static_cast<int>(pool.size()) - 1};
}

}  // namespace

engine::GameObject* UIManager::GetNextSKillSlot() { return TakeFromPool(towerSkillPooler, skillPrefab, towerSkillContent).first; }

// The index matters as much as the object, because ShowStatusIcon turns it into the x position.
// Buffs and debuffs draw from this one pool, so two active icons cannot land on the same spot.
std::pair<engine::GameObject*, int> UIManager::GetNewTowerBuffPooler() {
  return TakeFromPool(towerBuffPooler, buffImagePrefab, towerBuffContent);
}

// Uses the same row prefab as the tower list but its own pool and parent, so freeing the tower's
// rows leaves the creep's alone.
engine::GameObject* UIManager::GetNextSKillCreepSlot() {
  return TakeFromPool(creepSkillPooler, skillPrefab, creepSkillContent).first;
}

std::pair<engine::GameObject*, int> UIManager::GetNewCreepBuffPooler() {
  return TakeFromPool(creepBuffPooler, buffImagePrefab, creepBuffContent);
}

// ---------------------------------------------------------------- buff icons

namespace {

// A skill with no picture here still uses up an icon: FillStatusIcons takes one before asking for
// the sprite, and the hidden image leaves a gap of one step in the row.
const SpriteRef* BuffSprite(const Skills& s, const SharedAssets& a) {
  switch (s.skilltype) {
    case SkillType::SwiftnessAura: return &a.swiftnessAuraIcon;
    case SkillType::RangeAura: return &a.rangeAuraIcon;
    case SkillType::CriticalAura: return &a.criticalAuraIcon;
    case SkillType::DamageAura: return &a.dmgAuraIcon;
    default: return nullptr;
  }
}

const SpriteRef* DebuffSprite(const CreepSkills& s, const SharedAssets& a) {
  switch (s.skillCreeptype) {
    case SkillCreepType::WeaknessAura: return &a.weaknessAuraIcon;
    case SkillCreepType::BlindAura: return &a.blindAuraIcon;
    case SkillCreepType::ColdAura: return &a.coldAuraIcon;
    default: return nullptr;
  }
}

}  // namespace

void UIManager::DisableTowerBuffs() { uiparts::ClearIcons(towerBuffPooler, true); }
void UIManager::DisableTowerDebuffs() { uiparts::ClearIcons(towerBuffPooler, false); }

// The old buff icons are cleared before the aura is looked up, so a tower without an aura ends up
// with none. Debuff icons keep their slots, and the new buffs fill whichever slots are free around
// them.
void UIManager::CheckTowerBuffs() {
  if (!TowerSelectionAlive() || !towerRuntimeSelected) return;
  DisableTowerBuffs();
  const SharedAssets* a = Assets();
  if (TowerAura* aura = towerRuntimeSelected->towerAura(); aura && a)
    uiparts::FillStatusIcons(
        aura->buffSkills, true, kIconY, [this] { return GetNewTowerBuffPooler(); },
        [a](const Skills& s) { return BuffSprite(s, *a); });
  UpdateLabelAmplification();
}

void UIManager::CheckTowerDebuffs() {
  if (!TowerSelectionAlive() || !towerRuntimeSelected) return;
  DisableTowerDebuffs();
  const SharedAssets* a = Assets();
  // Tower debuffs come from creep skills, hence the other list and sprite lookup; the rest mirrors
  // CheckTowerBuffs.
  if (TowerAura* aura = towerRuntimeSelected->towerAura(); aura && a)
    uiparts::FillStatusIcons(
        aura->debuffSkills, false, kIconY, [this] { return GetNewTowerBuffPooler(); },
        [a](const CreepSkills& s) { return DebuffSprite(s, *a); });
  UpdateLabelAmplification();
}

// ---------------------------------------------------------------- upgrade buttons

void UIManager::UpdateUpgradeButtons() {
  // Past index 4 there is nothing left to buy, so the buttons keep their last state.
  if (!TowerSelectionAlive() || !towerDataSelected || towerDataSelected->currentLevelIndex() > 4) return;
  ButtonsManager* buttons = ButtonsManager::InstanceIfAny();
  MatchManager* match = MatchManager::InstanceIfAny();
  if (!buttons) return;
  // Without a match the gold counts as 0, which disables the buttons for any level with a positive
  // cost.
  const float gold = match ? static_cast<float>(match->Gold()) : 0.0f;
  const float f = CostFactor();
  const TowerLevel* next = towerDataSelected->getNextLevel();
  const TowerLevel* ult = LevelAt(towerDataSelected->levels, kUltimateLevel);
  // A cost of 100 at a factor of 1.5 needs 150 gold, and exactly 150 is enough.
  const bool canUpgrade = next && gold >= f * static_cast<float>(next->cost);
  // This looks at the gold alone, not at the tower's current level; ShowTowerUpgradeUltimate
  // decides whether the ultimate box is offered.
  const bool canUltimate = ult && gold >= f * static_cast<float>(ult->cost);
  for (engine::ui::Button* b : {buttons->upgradeBt, buttons->upgradeBt1})
    if (b) b->interactable = canUpgrade;
  for (engine::ui::Button* b : {buttons->upgradeUltimateBt, buttons->upgradeUltimateBt1})
    if (b) b->interactable = canUltimate;
}

// ---------------------------------------------------------------- level marks

void UIManager::FillUpdagradeMark(int32_t level) {
  // Starting from all marks off lets the same call serve a lower level than the one shown before.
  for (engine::GameObject* m : levelMark) Show(m, false);
  // The level is an index, so level 2 lights three marks, 0 to 2, and a negative level lights
  // none. The size check stops a level beyond the marks from reading past the end.
  for (int32_t i = 0; i <= level && static_cast<size_t>(i) < levelMark.size(); ++i) Show(levelMark[i], true);
  // The ultimate is reached from index 3 without passing index 4, so with six marks level 5 shows
  // 0 to 3 and 5.
  if (level == kUltimateLevel && levelMark.size() > 4) Show(levelMark[4], false);
}

// ---------------------------------------------------------------- range circle

engine::GameObject* UIManager::RangeCircle() {
  // Returns the existing circle or makes one on demand. The result can still be null, when there
  // is no prefab or it could not be instantiated, so callers have to check it.
  if (rangeIndicator) return rangeIndicator.get();
  // Lost with the object it rode on: a new one under the interface.
  if (!rangeIndicatorPrefab) return nullptr;
  rangeIndicator = engine::Instantiate(rangeIndicatorPrefab, {}, &transform());
  if (engine::GameObject* circle = rangeIndicator.get()) {
    if (auto* r = circle->GetComponentInChildren<engine::Renderable>(true)) r->SetSortingLayer("Range");
    // A new circle stays hidden until ShowRangeIndicator has given it a size and place.
    circle->SetActive(false);
  }
  return rangeIndicator.get();
}

void UIManager::ShowRangeIndicator(engine::Vector3 position, float range, engine::GameObject* selected) {
  engine::GameObject* circle = RangeCircle();
  if (!circle) return;
  engine::Transform& t = circle->transform();
  // Riding on the selected object makes the circle move with it, but also ties its life to that
  // object. With nothing selected it sits under the interface.
  t.SetParent(selected ? &selected->transform() : &transform(), true);
  // The circle is one world unit across: 2 x range wide in the world,
  // whatever the scale of the object it rides on.
  engine::Vector3 parentScale = t.parent() ? t.parent()->lossyScale() : engine::Vector3{1, 1, 1};
  // A parent scale of almost zero is treated as 1, so the division cannot blow up the circle's
  // scale.
  auto safe = [](float v) { return std::fabs(v) > 1e-6f ? v : 1.0f; };
  // A range of 3 under a parent scaled by 2 gives a local scale of 2 * 3 / 2 = 3, which is 6 units
  // wide in the world.
  t.localScale = {2 * range / safe(parentScale.x), 2 * range / safe(parentScale.y), 0};
  // The world position is set after the parent, so the change of parent cannot shift the final
  // place.
  t.SetPosition(position);
  circle->SetActive(true);
}

void UIManager::HideRangeIndicator() {
  engine::GameObject* circle = RangeCircle();
  if (!circle) return;
  // Taking the circle back under the interface keeps it from being destroyed with the tower it was
  // riding on.
  circle->transform().SetParent(&transform(), true);
  circle->SetActive(false);
}

// ---------------------------------------------------------------- build preview

void UIManager::ShowTowerInfoBuild(const ScriptableTower* tower) {
  // Fills the tower box for a tower that is not placed yet, from its first level alone. There is
  // no runtime to ask, so the plain figures are shown, the priority is written as First and the
  // bonus labels are emptied.
  const TowerLevel* level = tower ? LevelAt(tower->levels, 0) : nullptr;
  if (!level) return;
  if (MenuItems* items = MenuItems::InstanceIfAny()) Show(items->itemBox, false);
  SetText(towerNameLabel, tower->towerName);
  SetSprite(towerIcon, level->sprite);
  SetText(attackPriorityLabel, PriorityName(TargetPriority::First));
  Show(towerInfoBox, true);
  Show(upgradeSellCanvas, false);
  UpdateSpriteAttack(*level);
  SetText(towerDamageLabel, std::to_string(level->damage));
  SetText(rangeLabel, std::to_string(level->range));
  SetText(cooldownLabel, numfmt::General(level->fireRate) + " s");
  for (engine::ui::Text* t : {damageAmplificationLabel, rangeAmplificationLabel, cooldownAmplificationLabel})
    SetText(t, "");
  ShowTowerBuildInfoBox(*level);
  DisableTowerSkill();
  const size_t n = level->skills.size();
  // The preview has a height rule of its own: five skills give 27 * 5 - 33 = 102, and fewer than
  // four give 85.
  SetHeight(towerSkillContent, n >= 4 ? kRowStep * static_cast<float>(n) - 33 : 85);
  if (auto* img = ImageOf(ultimateInfoCount)) img->fillAmount = 0;
  if (ButtonsManager* buttons = ButtonsManager::InstanceIfAny(); buttons && buttons->ultimateBt)
    Show(buttons->ultimateBt->gameObject(), false);
  EnableSkills(*level, -20);
  // Restarting the timer gives each preview its full 4 seconds; otherwise the wait of the preview
  // before it would close this one early.
  StopRoutine("HideInfoBuild");
  StartRoutine(HideInfoBuild(), "HideInfoBuild");
}

engine::Routine UIManager::HideInfoBuild() {
  co_await engine::WaitForSeconds(4);
  HideTowerInfo();
}

// ---------------------------------------------------------------- in-map buttons

void UIManager::ShowTowerSellUpgradeInMap(engine::Vector3 position, TowerData* towerData) {
  if (!towerData) return;
  // Ends the wait begun for the tower tapped before, which would otherwise hide these buttons too
  // soon.
  StopRoutine(showSellUpgrade);
  // Filled at once; the routine only holds the 4 s wait.
  PrefsManager* prefs = PrefsManager::Instance();
  if (prefs && prefs->UpgradeInMap()) {
    if (towerSellUpgradeCanvas) {
      towerSellUpgradeCanvas->transform().SetPosition(position);
      towerSellUpgradeCanvas->SetActive(true);
    }
    if (ButtonsManager* buttons = ButtonsManager::InstanceIfAny()) {
      // Resetting the confirmations keeps one begun on another tower from carrying over to this
      // one.
      buttons->SetConfirmSell(false);
      buttons->SetConfirmUpgrade(false);
      buttons->SetConfirmUpgradeUltimate(false);
    }
    const int index = towerData->currentLevelIndex();
    const TowerLevel* ult = LevelAt(towerData->levels, kUltimateLevel);
    // At index 3 both buttons can be up, one for the ultimate and one for the next ordinary level,
    // matching the limits used by the two upgrade boxes.
    if (index == 3 && ult) {
      Show(upgradeUltimate, true);
      SetText(upgradeUltimateInMapLabel, "$ " + Cost(*ult));
    } else {
      Show(upgradeUltimate, false);
    }
    SetText(sellInMapLabel, "$ " + std::to_string(towerData->GetTowerSellGold()));
    const TowerLevel* next = towerData->getNextLevel();
    if (next && index < 4) {
      Show(upgradeCanvas, true);
      SetText(upgradeInMapLabel, "$ " + Cost(*next));
    } else {
      Show(upgradeCanvas, false);
    }
  }
  // Started even when the in-map buttons are switched off, because the same wait also serves the
  // automatic hiding of the information box.
  showSellUpgrade = StartRoutine(ShowSellUpgrade(towerData), "ShowSellUpgrade");
}

engine::Routine UIManager::ShowSellUpgrade(TowerData*) {
  co_await engine::WaitForSeconds(4);
  PrefsManager* prefs = PrefsManager::Instance();
  // The preference is read after the wait, so a change made during those 4 seconds still counts.
  if (prefs && prefs->AutoHideInfo()) HideTowerInfo();
  // The handle is cleared before the call below, which stops whatever showSellUpgrade refers to;
  // with the handle still set, the routine would be stopping itself while running.
  showSellUpgrade = {};
  HideTowerSellUpgradeInMap();
}

// Cancelling the wait here also cancels the automatic hiding of the information box that would
// have followed it, so after an early call the box stays open until something else closes it.
void UIManager::HideTowerSellUpgradeInMap() {
  StopRoutine(showSellUpgrade);
  showSellUpgrade = {};
  Show(towerSellUpgradeCanvas, false);
  if (ButtonsManager* buttons = ButtonsManager::InstanceIfAny()) {
    buttons->SetConfirmSell(false);
    buttons->SetConfirmUpgrade(false);
    buttons->SetConfirmUpgradeUltimate(false);
  }
}

// ---------------------------------------------------------------- placement confirmation

void UIManager::ShowConfirmPlaceTower(engine::Vector3 position, engine::Vector2 size) {
  // The callback is optional, and it runs before the canvas check, so its owner learns of the
  // pending placement even when there is no canvas to show.
  if (setShowingPlace) setShowingPlace(true);
  if (!confirmPlaceTowerCanvas) return;
  // The panel is shifted right by half the given width: x = 4 with a width of 2 gives 5. The
  // height in size is not used, and z is set to 0 whatever the position holds.
  confirmPlaceTowerCanvas->transform().SetPosition({position.x + size.x * 0.5f, position.y, 0});
  confirmPlaceTowerCanvas->SetActive(true);
}

void UIManager::HideConfirmPlaceTower() {
  // Pairs with the call in ShowConfirmPlaceTower; hiding the canvas by other means would leave the
  // callback's owner believing that a placement is still open.
  if (setShowingPlace) setShowingPlace(false);
  Show(confirmPlaceTowerCanvas, false);
}

}  // namespace td
