// The words and numbers of the help panel's skill rows.
#include <string>

#include "core/TranslateScript.h"
#include "core/enums.h"
#include "match_ui/Learn.h"
#include "match_ui/NumberFormat.h"

namespace td {
namespace {

// Integer fields are printed as they stand, so a sign or percent mark in a row comes from the text
// around them.
std::string W(int32_t v) { return std::to_string(v); }
// Float fields are printed in their shortest exact form, so 2.0f reads "2" and 1.5f reads "1.5",
// with no trailing zeros.
std::string F(float v) { return numfmt::General(v); }

}  // namespace

// Two skills give 52 * 2 + 24 = 128 and three give 180. An empty list and a single skill both take
// the fixed 145, so the height dips at two before it grows with the count.
float LearnSkillListHeight(size_t count) { return count < 2 ? 145.f : 52.f * static_cast<float>(count) + 24.f; }

// Both launcher types share one label, as they share one row text in TowerSkillText. The other
// types are labelled with their enumerator's name.
std::string SkillBulletLabel(SkillType type) {
  if (type == SkillType::GlobalMissileLauncher || type == SkillType::RangeMissileLauncher) return "Missile Launcher";
  return std::string(EnumName(type));
}

// Builds the row by joining fixed English words, words from `lang` and the skill's numbers. Each
// case reads just the fields its type uses, so the other fields of `s` may hold anything.
std::string TowerSkillText(const Skills& s, const TranslateScript& lang) {
  // The return type is written out because a lambda without it would deduce a plain string and
  // copy the word at each use.
  auto t = [&](TextKey k) -> const std::string& { return lang[k]; };
  using K = TextKey;
  switch (s.skilltype) {
    case SkillType::Splash: return "Splash: " + W(s.AOE) + " AOE";
    // A chance of 20 and a critDamage of 150 read "Critical: 20% | 150%".
    case SkillType::Critical: return "Critical: " + W(s.chance) + "% | " + W(s.critDamage) + "%";
    case SkillType::Slow:
      // The minus sign is part of the text, so slowRatio is expected to be positive: 30 reads
      // "-30%", while -30 would read "--30%".
      return "Slow: -" + W(s.slowRatio) + "% " + t(K::speed) + " | " + t(K::duration) + ": " + F(s.slowDuration) + " s";
    case SkillType::Stun:
      return "Stun: " + W(s.chance) + "% " + t(K::chance) + " | " + t(K::duration) + ": " + F(s.stunDuration) + " s";
    case SkillType::Multishot: return "Multishot: " + W(s.multiShotTargets) + " " + t(K::targets);
    case SkillType::Bounce:
      // AOE, the area that Splash prints, is shown here as the area of search.
      return "Bounce: " + W(s.bounceTargets) + " " + t(K::targets) + " | Area of search: " + W(s.AOE);
    case SkillType::LaserBeam: return "Laser Beam: " + W(s.targetsLaser) + " " + t(K::targets);
    case SkillType::Poison: return "Poison: " + W(s.poisonSlow) + " % " + t(K::slow);
    case SkillType::SwiftnessAura:
      return "Swiftness Aura: " + t(K::all_towers_in_range) + " + " + F(s.swiftnessAmplification) + "% " +
             t(K::fire_rate);
    case SkillType::RangeAura:
      return "Range Aura: " + t(K::all_towers_in_range) + " + " + W(s.rangeAmplification) + "% of range";
    // Unlike Critical, the aura's row shows the damage alone and leaves the chance out.
    case SkillType::CriticalAura: return "Critical Aura: " + W(s.critDamage) + "% dmg";
    case SkillType::DamageAura:
      return "Damage Aura: " + t(K::all_towers_in_range) + " + " + W(s.damageAmplification) + "% " + t(K::damage);
    case SkillType::SlowAura: return "Slow Aura: All creeps in range get - " + W(s.slowRatio) + "% " + t(K::speed);
    case SkillType::DmgCreepAura: return "DPS Aura: " + t(K::all_monsters_in_range) + " " + W(s.dpsCreep) + " dps";
    case SkillType::StunAura: return "Stun Aura: " + W(s.chance) + "%";
    case SkillType::GoldFarm: return {};
    case SkillType::GlobalMissileLauncher:
    case SkillType::RangeMissileLauncher:
      return "Missile Launcher: " + t(K::launches_a_missile_every) + " " + F(s.cooldown) + " " + t(K::seconds);
    case SkillType::LineStrike:
      return "Line Strike: " + t(K::cast_a_spell_every) + " " + F(s.cooldown) + " " + t(K::seconds);
    case SkillType::SummonUnits: return "Summon units";
    case SkillType::ArrestCreeps: return "Arrest";
    case SkillType::CannonBomb:
      return "Ultimate Cannon Bomb: " + t(K::launches_a_powerful_bomb) + " | Cooldown: " + F(s.cooldown) + " s";
    case SkillType::FreezeScreen:
      return "Ultimate Freezes Screen: " + t(K::freezes_all_monsters) + " " + F(s.duration) + " " + t(K::seconds) +
             " | Cooldown: " + F(s.cooldown) + " s";
    case SkillType::Frenzy:
      // The amplification fields that the auras print as percentages appear here as plain signed
      // numbers, next to the duration and the cooldown.
      return "Ultimate Frenzy: " + t(K::goes_into_a_state) + " | " + t(K::time) + ": " + F(s.duration) + " | " +
             t(K::range) + ": +" + W(s.rangeAmplification) + " | " + t(K::damage) + ": +" +
             W(s.damageAmplification) + " | " + t(K::fire_rate) + ": -" + F(s.swiftnessAmplification) +
             " | Cooldown: " + F(s.cooldown) + " s";
    case SkillType::LightScreen: return "Ultimate Light Screen";
    case SkillType::ElephantStrike:
      // Stun, slow and damage come from the same fields as the ordinary skills. The minus before
      // the damage is fixed text, so a damage of 50 reads "-50".
      return "Ultimate Elephant Strike: " + t(K::stun_slow_hurt_monsters) + " | Stun: " + F(s.stunDuration) +
             " | Slow duration: " + F(s.slowDuration) + " | Slow ratio: " + W(s.slowRatio) + "% | " + t(K::damage) +
             ": -" + W(s.damage) + " | Cooldown: " + F(s.cooldown) + " s";
    case SkillType::MagicHorn:
      return "Ultimate Magic Horn: " + t(K::shoots_all_the_creeps) + " | Cooldown: " + F(s.cooldown) + " s";
    case SkillType::SuperMissile:
      return "Ultimate Super Missile : " + t(K::launches_a_powerful_missile) + " | Cooldown: " + F(s.cooldown) + " s";
    case SkillType::CircleFire:
      return "Ultimate Circle of Fire: " + t(K::releases_pulses_of_fire) + "  | " + t(K::pulses) + ": " +
             W(s.pulses) + " s | " + t(K::damage) + ": " + W(s.damage) + " s | Cooldown: " + F(s.cooldown) + " s";
    case SkillType::LifePack:
      // The gain is a range: a minimum of 1 and a maximum of 3 read "1~3 lifes".
      return "Ultimate Life Pack: " + t(K::drop_medicinal_packs) + ". " + t(K::recovers) + " " + W(s.minHealthGain) +
             "~" + W(s.maxHealthGain) + " lifes | Cooldown: " + F(s.cooldown) + " s";
    case SkillType::GorillaRage:
      return "Ultimate Gorilla Rage: " + t(K::throw_several_stones) + " (" + W(s.minShoots) + "~" + W(s.maxShoots) +
             ") | Cooldown: " + F(s.cooldown) + " s";
    case SkillType::ProfitBox:
      return "Ultimate Profit Box: " + t(K::releases_a_profite) + " " + W(s.profitePercent) + "% " +
             t(K::of_your_total_gold) + " | Max: " + W(s.maxResource) + " | Cooldown: " + F(s.cooldown) + " s";
  }
  // The switch has no default, which lets a compiler warn about an enumerator without a case. A
  // value that matches no case ends here with an empty text.
  return {};
}

// Works like TowerSkillText for monsters: the signs are fixed text and the rates are printed as
// stored. The three single resistances carry no number and are not translated.
std::string CreepSkillText(const CreepSkills& s, const TranslateScript& lang) {
  auto t = [&](TextKey k) -> const std::string& { return lang[k]; };
  using K = TextKey;
  switch (s.skillCreeptype) {
    case SkillCreepType::ImuneSlow: return "Slow resistance";
    case SkillCreepType::ImuneCrit: return "Critical resistance";
    case SkillCreepType::ImuneStun: return "Stun resistance";
    case SkillCreepType::Regen: return "Regenerate: + " + W(s.regenRate) + " hp/s";
    // Haste and HasteAura both read hasteRate, so the wording alone tells the monster's own speed
    // from the aura's.
    case SkillCreepType::Haste: return "Haste: + " + W(s.hasteRate) + "% " + t(K::speed);
    case SkillCreepType::WeaknessAura:
      return "Weakness Aura: " + t(K::all_towers_in_range) + " - " + W(s.weaknessRate) + "% dmg";
    case SkillCreepType::BlindAura:
      return "Blind Aura: " + t(K::all_towers_in_range) + " - " + W(s.blindRate) + "% " + t(K::precision);
    case SkillCreepType::ColdAura:
      return "Cold Aura: " + t(K::all_towers_in_range) + " - " + W(s.coldRate) + "% " + t(K::fire_rate);
    case SkillCreepType::ImuneAura:
      return "Imune Aura: " + t(K::all_monsters_in_range) + " " + t(K::slow_and_stun_resistance);
    case SkillCreepType::HasteAura:
      return "Haste Aura: " + t(K::all_monsters_in_range) + " + " + W(s.hasteRate) + "% " + t(K::speed);
    // The aura has its own field, regenAuraRate. Regen reads regenRate, so changing one leaves the
    // other row as it was.
    case SkillCreepType::RegenAura:
      return "Regen Aura: " + t(K::all_monsters_in_range) + " + " + W(s.regenAuraRate) + " hp/s";
  }
  // As on the tower sheet, a type without a case gives an empty text.
  return {};
}

}  // namespace td
