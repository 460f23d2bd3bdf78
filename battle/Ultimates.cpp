/*
 * Fires a tower's ultimate and runs its reload. ActiveUltimate picks the ability by skill type;
 * each ability finds its record, tests for targets where it needs them, and goes through Spend,
 * which unloads the record and restarts the reload before any effect happens. The effects are
 * skill shots, direct changes to creeps, timed bonuses on the tower or dropped pickups. The loaded
 * flag lives in both the runtime's record and the level's ultimate record, and the two are written
 * together. The target choices share static scratch lists, which a nested choice would overwrite.
 */
#include "battle/Ultimates.h"

#include <algorithm>
#include <cmath>

#include "battle/MoveCreep.h"
#include "battle/ResourceTower.h"
#include "battle/SkillShots.h"
#include "battle/TowerCombat.h"
#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "core/RandomEvents.h"
#include "engine/log.h"
#include "engine/time.h"

namespace td {

namespace {

constexpr int32_t kUltimateLevel = 5;
constexpr int32_t kCircleFireMaxTargets = 200;
constexpr float kGorillaRadius = 300.f;
// ElephantStrike hides its particle after this fixed time, while FreezeScreen keeps its own up for
// the record's duration.
constexpr float kElephantParticleTime = 2.f;

// Scratch lists of the target choices (one firing at a time, main thread).
std::vector<MoveCreep*>& Scratch() {
  static std::vector<MoveCreep*> v;
  return v;
}
std::vector<MoveCreep*>& Chosen() {
  static std::vector<MoveCreep*> v;
  return v;
}

const std::vector<MoveCreep*>* Board(TowerRuntime& t) {
  TowerData* td = t.towerData();
  if (!td) return nullptr;
  if (t.hooks && t.hooks->boardCreeps) return t.hooks->boardCreeps(td->alied);
  return nullptr;
}

// `f` on every active creep of the tower's board, read from a copy of the
// list: a hit that kills takes the creep off the board's list. Destroys are
// deferred and pooled creeps are only deactivated, so the copy stays valid.
template <class F>
void ForEachOnBoard(TowerRuntime& t, F&& f) {
  const auto* b = Board(t);
  if (!b) return;
  Scratch().assign(b->begin(), b->end());
  // `f` must not start another ForEachOnBoard or refill Scratch in some other way, as that would
  // change the vector under this loop. The active test is made just before each creep's turn, so
  // one deactivated by an earlier hit is skipped.
  for (MoveCreep* c : Scratch())
    if (c && c->gameObject()->activeInHierarchy()) f(*c);
}

bool BoardHasCreeps(TowerRuntime& t) {
  const auto* b = Board(t);
  return b && !b->empty();
}

engine::Vector2 DeslEnemy() {
  if (Ultimates::hooks.deslEnemy) return Ultimates::hooks.deslEnemy();
  return {100, 100};
}

// Without a hook the gold counts as 0, and ProfitValue then works out to 0 before its cap.
int64_t PlayerGold() {
  if (Ultimates::hooks.gold) return Ultimates::hooks.gold();
  return 0;
}

// Both records must agree: UltimateRecord may hand out either one, and a flag set on only one of
// them would let the ultimate look ready in one place and spent in another.
void SetLoaded(TowerData& td, Skills& rec, bool loaded) {
  rec.loaded = loaded;
  if (td.ultimateSkill) td.ultimateSkill->loaded = loaded;
}

// The tower's own hook is used only when the ultimates' hook is unset, so a finished reload is
// counted once.
void AddCount(TowerRuntime& t, int32_t prefabID) {
  if (Ultimates::hooks.addUltimateCount)
    Ultimates::hooks.addUltimateCount(prefabID);
  else if (t.hooks && t.hooks->addUltimateCount)
    t.hooks->addUltimateCount(prefabID);
}

void RemoveCount(int32_t prefabID, bool forced) {
  if (Ultimates::hooks.removeUltimateCount) Ultimates::hooks.removeUltimateCount(prefabID, forced);
}

// Steps 1-4 shared by every ultimate: the loaded test and the announcement
// on an own tower, the unload and the restart of the reload on both sides.
bool Spend(TowerRuntime& t, Skills& rec) {
  TowerData* td = t.towerData();
  if (!td) return false;
  // Only an own tower is held to the flag; an opponent's tower fires even if its record here has
  // not finished reloading.
  if (td->alied && !rec.loaded) return false;
  // Has to come before StartReload: ReloadRoutine ends at once on a record that is still loaded,
  // and the ultimate would then never come back.
  SetLoaded(*td, rec, false);
  if (td->alied) {
    t.lastTimeUlt = t.TotalTime();
    if (Ultimates::hooks.sendUltimateUse) Ultimates::hooks.sendUltimateUse(td->instanceId);
    RemoveCount(td->prefabID, false);
  }
  Ultimates::StartReload(t, rec);
  return true;
}

void ShowParticle(TowerData& td, bool show) {
  if (engine::GameObject* p = td.particleUlt.get()) p->SetActive(show);
}

// The particle at the board's origin: (0, 0) for the own board, desl_enemy
// for the opponent's.
void ShowParticleAtBoard(TowerData& td) {
  engine::GameObject* p = td.particleUlt.get();
  if (!p) return;
  const engine::Vector2 o = td.alied ? engine::Vector2{0, 0} : DeslEnemy();
  p->transform().SetPosition({o.x, o.y, p->transform().position().z});
  p->SetActive(true);
}

// Needs both hooks, and leaves a tower that is not selected alone, so a Frenzy starting or ending
// does not move the player's selection.
void Reselect(TowerData& td) {
  const auto& h = Ultimates::hooks;
  if (h.isSelected && h.selectTower && h.isSelected(td)) h.selectTower(td);
}

// An ultimate's shot: through the test hook when one is set, else as a skill
// shot of the tower. A record without a projectile level, or a tower that
// cannot fire skill shots, skips the shot with a warning.
template <class Hooked, class Fire>
void UltimateShot(TowerRuntime& t, const Skills& rec, bool hooked, Hooked&& viaHook, Fire&& fire) {
  // Tested before the hook, so a hook can rely on a valid level. The callers have already passed
  // Spend, so a skipped shot still costs the ultimate and its reload runs.
  const BulletLevel* bl = Ultimates::BulletLevelOf(rec);
  if (!bl) {
    engine::LogWarning("An ultimate shot without a projectile level was skipped");
    return;
  }
  if (hooked) return viaHook(*bl);
  if (auto* c = t.GetComponent<TowerCombat>())
    fire(*c, *bl);
  else
    engine::LogWarning("An ultimate shot was skipped: the tower cannot fire skill shots");
}

void ShootSingle(TowerRuntime& t, MoveCreep& target, const Skills& rec) {
  const auto& h = Ultimates::hooks.shootSingle;
  UltimateShot(
      t, rec, static_cast<bool>(h), [&](const BulletLevel& bl) { h(t, target, bl, rec); },
      [&](TowerCombat& c, const BulletLevel& bl) { SkillShots::ShootSingle(c, target, bl, rec, true); });
}

void ShootMulti(TowerRuntime& t, const std::vector<MoveCreep*>& targets, const Skills& rec) {
  const auto& h = Ultimates::hooks.shootMultishot;
  UltimateShot(
      t, rec, static_cast<bool>(h), [&](const BulletLevel& bl) { h(t, targets, bl, rec); },
      [&](TowerCombat& c, const BulletLevel& bl) { SkillShots::ShootMultishot(c, targets, bl, rec, true); });
}

void ShootPoints(TowerRuntime& t, const std::vector<engine::Vector3>& points, const Skills& rec) {
  const auto& h = Ultimates::hooks.shootPoints;
  UltimateShot(
      t, rec, static_cast<bool>(h), [&](const BulletLevel& bl) { h(t, points, bl, rec); },
      [&](TowerCombat& c, const BulletLevel& bl) { SkillShots::ShootMultishot(c, points, bl, rec, true); });
}

// A drop of an ultimate (LifePack, ProfitBox) from the tower's centre.
void DropPickup(TowerRuntime& t, const Skills& rec, int64_t value, int32_t life) {
  // Not null here: the callers have passed Spend, which fails without tower data.
  TowerData* td = t.towerData();
  ResourceTower::CreateResource(t, value, rec.resourceAOE, rec.resourceLifeTime, rec.resourceSprite,
                                rec.resourceSpawnSound, rec.resourceGetSound, td->GetCenterPos(), rec.magneticAOE, life,
                                td->alied);
}

// Relies on the order of the enum: an ultimate kind placed outside CannonBomb..ProfitBox would get
// no reload and no count removal.
bool IsUltimateKind(SkillType k) {
  const int v = static_cast<int>(k);
  return v >= static_cast<int>(SkillType::CannonBomb) && v <= static_cast<int>(SkillType::ProfitBox);
}

}  // namespace

// ------------------------------------------------------------------ rules

engine::Vector2 Ultimates::CirclePos(float angle, float radius, engine::Vector3 origin) {
  // Angle 0 points along +x and angles grow towards +y: 90 degrees with radius 300 around (10, 20)
  // gives about (10, 320).
  const float a = angle * engine::mathf::kDeg2Rad;
  return {origin.x + radius * std::cos(a), origin.y + radius * std::sin(a)};
}

// The division comes first and drops the remainder, so gold below 100 earns nothing. With 5
// percent and a cap of 1000, 1999 gold gives 19 x 5 = 95, and 50000 gives 2500, cut to 1000.
int64_t Ultimates::ProfitValue(int64_t gold, int32_t profitePercent, int32_t maxResource) {
  const int64_t v = (gold / 100) * static_cast<int64_t>(profitePercent);
  return std::min<int64_t>(v, maxResource);
}

void Ultimates::GorillaAngles(int32_t n, std::vector<float>& out) {
  out.clear();
  if (n <= 0) return;
  // Whole-number step, so the ring closes unevenly when n does not divide 360: n = 7 gives steps
  // of 51, a last angle of 306 and a final gap of 54. Above 360 shots the step is 0 and all of
  // them point at angle 0.
  const int32_t step = 360 / n;
  for (int32_t k = 0; k < n; ++k) out.push_back(static_cast<float>(k * step));
}

// The negative test has to precede the cast to size_t. The result points into the skill's own
// level list and is valid only while that list is unchanged.
const BulletLevel* Ultimates::BulletLevelOf(const Skills& skill) {
  if (!skill.bulletData || skill.bulletLevel < 0 ||
      static_cast<size_t>(skill.bulletLevel) >= skill.bulletData->levels.size())
    return nullptr;
  return &skill.bulletData->levels[static_cast<size_t>(skill.bulletLevel)];
}

Skills* Ultimates::UltimateRecord(TowerRuntime& t) {
  TowerData* td = t.towerData();
  if (!td || !td->ultimateSkill) return nullptr;
  Skills* rec = nullptr;
  switch (td->ultimateSkill->skilltype) {
    case SkillType::CannonBomb: rec = t.cannonSkill; break;
    case SkillType::FreezeScreen: rec = t.freezeScreenSkill; break;
    case SkillType::Frenzy: rec = t.frenesiSkill; break;
    case SkillType::LightScreen: rec = t.lightScreenSkill; break;
    case SkillType::ElephantStrike: rec = t.elephantSkill; break;
    case SkillType::MagicHorn: rec = t.magicHornSkill; break;
    case SkillType::SuperMissile: rec = t.superMissileSkill; break;
    case SkillType::CircleFire: rec = t.circleFireSkill; break;
    case SkillType::LifePack: rec = t.lifePackSkill; break;
    case SkillType::GorillaRage: rec = t.gorillaRageSkill; break;
    case SkillType::ProfitBox: rec = t.profiteBoxSkill; break;
    default: return nullptr;
  }
  // The runtime's record is preferred; the level's own record serves while the runtime has none
  // for this kind.
  return rec ? rec : td->ultimateSkill.get();
}

// LightScreen's timed damage shares the creep's damage rate with the tower
// damage auras, whose recomputation sets the rate to 0: taking the whole
// amount off again at the end could leave the rate below zero and cancel
// later auras. The end takes off at most what is left.
void Ultimates::ApplyLightScreen(MoveCreep& creep, float duration, int32_t dps) {
  if (!creep.gameObject()->activeInHierarchy()) return;
  // A negative amount counts as 0, and then no end routine is started.
  const int32_t add = std::max<int32_t>(0, dps);
  if (add == 0) return;
  creep.dpsAuraRate += add;
  // A coroutine's parameters are copied into its frame, so these values outlast the call. The
  // captures of a lambda coroutine would be lost together with the lambda.
  struct End {
    static engine::Routine Run(engine::Ref<MoveCreep> c, float seconds, int32_t amount) {
      co_await engine::WaitForSeconds(seconds);
      // If 30 was added and an aura update has since set the rate to 0, this gives max(0, 0 - 30)
      // = 0 instead of -30.
      if (MoveCreep* m = c.get()) m->dpsAuraRate = std::max(0, m->dpsAuraRate - amount);
    }
  };
  // Runs on the creep and not on the tower, so the damage still ends on time when the tower is
  // sold or changes level meanwhile.
  creep.StartRoutine(End::Run(engine::Ref<MoveCreep>(&creep), duration, add), "LightScreenEnd");
}

// -------------------------------------------------------------- life cycle

bool Ultimates::ActiveUltimate(TowerRuntime& t) {
  TowerData* td = t.towerData();
  if (!td || td->currentLevelIndex() != kUltimateLevel || !td->ultimateSkill) return false;
  // True means the ultimate was spent, not that something was hit: a CannonBomb fired by the
  // opponent on an empty board also returns true.
  switch (td->ultimateSkill->skilltype) {
    case SkillType::CannonBomb: return ActiveCannonBomb(t);
    case SkillType::FreezeScreen: return ActiveFreezeScreen(t);
    case SkillType::Frenzy: return ActiveFrenesi(t);
    case SkillType::LightScreen: return ActiveLightScreen(t);
    case SkillType::ElephantStrike: return ActiveElephantStrike(t);
    case SkillType::MagicHorn: return ActiveMagicHorn(t);
    case SkillType::SuperMissile: return ActiveSuperMissile(t);
    case SkillType::CircleFire: return ActiveCircleFire(t);
    case SkillType::LifePack: return ActiveLifePack(t);
    case SkillType::GorillaRage: return ActiveGorillaRage(t);
    case SkillType::ProfitBox: return ActiveProfiteBox(t);
    default: return false;
  }
}

// Safe to call on a loaded ultimate in the sense that nothing changes: the routine it starts ends
// at once.
void Ultimates::StartUltimateCooldown(TowerRuntime& t) {
  TowerData* td = t.towerData();
  if (!td || !td->ultimateSkill || !IsUltimateKind(td->ultimateSkill->skilltype)) return;
  if (Skills* rec = UltimateRecord(t)) StartReload(t, *rec);
}

void Ultimates::StartReload(TowerRuntime& t, Skills& record) {
  if (!IsUltimateKind(record.skilltype)) return;
  // One reload per tower: a firing restarts it from that moment.
  t.StopRoutine("UltimateReload");
  t.StartRoutine(ReloadRoutine(engine::Ref<TowerRuntime>(&t), &record), "UltimateReload");
}

// The tower is a weak handle, but the record is a raw pointer used again after the wait. Code that
// replaces or frees the record must stop this routine first.
engine::Routine Ultimates::ReloadRoutine(engine::Ref<TowerRuntime> tower, Skills* record) {
  if (!tower || !record || record->loaded) co_return;
  co_await engine::WaitForSeconds(record->cooldown);
  TowerRuntime* t = tower.get();
  if (!t) co_return;
  TowerData* td = t->towerData();
  if (!td) co_return;
  SetLoaded(*td, *record, true);
  // Only own towers have a ready count; an opponent's record is marked loaded without being
  // counted.
  if (td->alied) AddCount(*t, td->prefabID);
}

void Ultimates::TryRemoveUltFromCount(TowerRuntime& t) {
  TowerData* td = t.towerData();
  if (!td || td->currentLevelIndex() != kUltimateLevel || !td->ultimateSkill) return;
  if (!IsUltimateKind(td->ultimateSkill->skilltype)) return;
  Skills* rec = UltimateRecord(t);
  // Only a loaded ultimate has been counted as ready, so one still reloading has nothing to give
  // back. Clearing the flag below also keeps a second call from removing the count twice.
  if (!rec || !rec->loaded) return;
  SetLoaded(*td, *rec, false);
  if (td->alied) RemoveCount(td->prefabID, true);
}

void Ultimates::InstallRuntimeHooks(TowerRuntimeHooks& h) {
  h.startUltimateReload = [](TowerRuntime& t, Skills& rec) { StartReload(t, rec); };
  h.tryRemoveUltFromCount = [](TowerRuntime& t) { TryRemoveUltFromCount(t); };
  h.startResource = [](TowerRuntime& t) { ResourceTower::Start(t); };
}

// --------------------------------------------------------------- ultimates

bool Ultimates::ActiveCannonBomb(TowerRuntime& t) {
  TowerData* td = t.towerData();
  Skills* rec = UltimateRecord(t);
  if (!td || !rec) return false;
  MoveCreep* target = t.ChooseSingleTargetScreen();
  // Tested before Spend, so an own tower facing an empty board keeps its ultimate loaded. The
  // target comes from the whole board, by the tower's current priority.
  if (td->alied && !target) return false;
  if (!Spend(t, *rec)) return false;
  if (!target) return true;  // the opponent fired it on an empty board
  t.RotateFlipTower(*target);
  ShootSingle(t, *target, *rec);
  return true;
}

bool Ultimates::ActiveFreezeScreen(TowerRuntime& t) {
  TowerData* td = t.towerData();
  Skills* rec = UltimateRecord(t);
  if (!td || !rec) return false;
  // An empty board holds back only an own tower; for the opponent's the particle still shows and
  // the reload starts, with no creep to stun.
  if (td->alied && !BoardHasCreeps(t)) return false;
  if (!Spend(t, *rec)) return false;
  ShowParticleAtBoard(*td);
  t.StartRoutine(DisableParticleUltRoutine(engine::Ref<TowerRuntime>(&t), rec->duration), "UltimateParticle");
  ForEachOnBoard(t, [rec](MoveCreep& c) { c.StunCreep(rec->duration, true); });
  return true;
}

// No test for creeps: the bonus goes to the tower itself, so it can be spent on an empty board.
bool Ultimates::ActiveFrenesi(TowerRuntime& t) {
  Skills* rec = UltimateRecord(t);
  if (!rec || !Spend(t, *rec)) return false;
  t.StartRoutine(FrenesiTime(engine::Ref<TowerRuntime>(&t), rec), "Frenzy");
  return true;
}

engine::Routine Ultimates::FrenesiTime(engine::Ref<TowerRuntime> tower, Skills* record) {
  TowerRuntime* t = tower.get();
  if (!t || !record) co_return;
  // The amounts are kept so the end takes off exactly what the start added.
  const float dmg = static_cast<float>(record->damageAmplification);
  const float swift = record->swiftnessAmplification;
  const float range = static_cast<float>(record->rangeAmplification);
  // Extra targets are granted only when the record's multishot flag is set; otherwise maxTargets
  // is changed by 0 at both ends.
  const int32_t extra = record->frenesiMultishot ? record->multiShotTargets : 0;
  t->dmgBonus.buff._absolute += dmg;
  t->fireRateBonus.buff._absolute += swift;
  t->rangeBonus.buff._absolute += range;
  t->maxTargets += extra;
  // The bonuses are recomputed before Reselect, so the tower is selected again with the new values
  // already in place.
  t->UpdateBonusStatus();
  if (TowerData* td = t->towerData()) Reselect(*td);
  co_await engine::WaitForSeconds(record->duration);
  t = tower.get();
  // A tower that is gone took its bonuses with it, so there is nothing to take off.
  if (!t) co_return;
  t->dmgBonus.buff._absolute -= dmg;
  t->fireRateBonus.buff._absolute -= swift;
  t->rangeBonus.buff._absolute -= range;
  t->maxTargets -= extra;
  t->UpdateBonusStatus();
  if (TowerData* td = t->towerData()) Reselect(*td);
}

bool Ultimates::ActiveLightScreen(TowerRuntime& t) {
  TowerData* td = t.towerData();
  Skills* rec = UltimateRecord(t);
  if (!td || !rec) return false;
  if (td->alied && !BoardHasCreeps(t)) return false;
  if (!Spend(t, *rec)) return false;
  // Each creep gets its own end routine. A record whose dpsCreep is 0 or less changes no creep,
  // yet the ultimate is already spent.
  ForEachOnBoard(t, [rec](MoveCreep& c) { ApplyLightScreen(c, rec->duration, rec->dpsCreep); });
  return true;
}

bool Ultimates::ActiveElephantStrike(TowerRuntime& t) {
  TowerData* td = t.towerData();
  Skills* rec = UltimateRecord(t);
  if (!td || !rec) return false;
  if (td->alied && !BoardHasCreeps(t)) return false;
  if (!Spend(t, *rec)) return false;
  ShowParticleAtBoard(*td);
  t.StartRoutine(DisableParticleUltRoutine(engine::Ref<TowerRuntime>(&t), kElephantParticleTime), "UltimateParticle");
  ForEachOnBoard(t, [rec](MoveCreep& c) {
    c.StunCreep(rec->duration, true);
    c.SlowCreep(rec->slowDuration, static_cast<float>(rec->slowRatio), true);
    // The hit comes last because it can kill the creep and take it off the board; the stun and the
    // slow are applied while it is still there.
    c.HitCreep(rec->damage);
  });
  return true;
}

bool Ultimates::ActiveMagicHorn(TowerRuntime& t) {
  Skills* rec = UltimateRecord(t);
  if (!rec) return false;
  // The tower data is not null here, since UltimateRecord gives no record without it. Spend
  // repeats this test; making it early saves the scan while the ultimate is reloading.
  if (t.towerData()->alied && !rec->loaded) return false;
  t.ScanRange(t.GetFinalRange(), Scratch());
  // Picks only creeps in range, and by First whatever priority the tower is set to.
  t.ChooseMultishotTarget(Scratch(), TargetPriority::First, rec->multiShotTargets, Chosen());
  if (Chosen().empty()) return false;  // stays loaded on either side
  // Copied because Chosen is shared: a hook run by Spend or by the shot could lead to another
  // choice and refill it.
  const std::vector<MoveCreep*> targets = Chosen();
  if (!Spend(t, *rec)) return false;
  t.RotateFlipTower(*targets.front());
  ShootMulti(t, targets, *rec);
  return true;
}

bool Ultimates::ActiveSuperMissile(TowerRuntime& t) {
  Skills* rec = UltimateRecord(t);
  if (!rec) return false;
  if (t.towerData()->alied && !rec->loaded) return false;
  // Strong overrides the tower's own priority and ranks by reward gold over the whole board: with
  // rewards 5, 12, 12 the first 12 is taken.
  MoveCreep* target = t.ChooseSingleTargetScreen(TargetPriority::Strong);
  if (!target) return false;  // stays loaded on either side
  if (!Spend(t, *rec)) return false;
  t.RotateFlipTower(*target);
  ShootSingle(t, *target, *rec);
  return true;
}

bool Ultimates::ActiveCircleFire(TowerRuntime& t) {
  TowerData* td = t.towerData();
  Skills* rec = UltimateRecord(t);
  if (!td || !rec || !Spend(t, *rec)) return false;
  if (engine::GameObject* p = td->particleUlt.get()) {
    // The range is a radius and the scale a diameter: range 150 gives 300, which fits a particle
    // one unit wide at scale 1.
    const float size = 2.f * t.GetFinalRange();
    p->transform().localScale = {size, size, 1};
    p->SetActive(true);
  }
  t.StartRoutine(CircleFireRoutine(engine::Ref<TowerRuntime>(&t), rec), "CircleFire");
  return true;
}

engine::Routine Ultimates::CircleFireRoutine(engine::Ref<TowerRuntime> tower, Skills* record) {
  if (!record) co_return;
  // These lists live in the routine's frame, so the pulses of several towers do not share Scratch
  // and Chosen.
  std::vector<MoveCreep*> inRange, chosen;
  for (int32_t pulse = 0; pulse < record->pulses; ++pulse) {
    TowerRuntime* t = tower.get();
    if (!t) co_return;
    // Scanned again for each pulse, so creeps that have walked in are hit, those that left are
    // spared, and a changed range counts at once.
    t->ScanRange(t->GetFinalRange(), inRange);
    t->ChooseMultishotTarget(inRange, TargetPriority::First, kCircleFireMaxTargets, chosen);
    // Held as weak handles because a hit may remove a creep that stands later in the list.
    std::vector<engine::Ref<MoveCreep>> hits(chosen.begin(), chosen.end());
    for (auto& ref : hits)
      if (MoveCreep* c = ref.get()) c->HitCreep(record->damage);
    // Also waits after the last pulse: 3 pulses at an interval of 0.5 hit at 0, 0.5 and 1.0, and
    // the particle goes at 1.5.
    co_await engine::WaitForSeconds(record->interval);
  }
  if (TowerRuntime* t = tower.get())
    if (TowerData* td = t->towerData()) ShowParticle(*td, false);
}

bool Ultimates::ActiveLifePack(TowerRuntime& t) {
  Skills* rec = UltimateRecord(t);
  if (!rec || !Spend(t, *rec)) return false;
  // Rolls only when the bounds leave a choice; equal or reversed bounds give the minimum, so 5 and
  // 3 give 5.
  const int32_t life = rec->maxHealthGain > rec->minHealthGain
                           ? RandomEvents::Range(rec->minHealthGain, rec->maxHealthGain)
                           : rec->minHealthGain;
  DropPickup(t, *rec, rec->resourceValue, life);
  return true;
}

bool Ultimates::ActiveGorillaRage(TowerRuntime& t) {
  TowerData* td = t.towerData();
  Skills* rec = UltimateRecord(t);
  if (!td || !rec || !Spend(t, *rec)) return false;
  const int32_t n =
      rec->maxShoots > rec->minShoots ? RandomEvents::Range(rec->minShoots, rec->maxShoots) : rec->minShoots;
  std::vector<float> angles;
  GorillaAngles(n, angles);
  // Happens when the shot count is 0 or less.
  if (angles.empty()) return true;  // spent, no shot
  const engine::Vector3 centre = td->GetCenterPos();
  std::vector<engine::Vector3> points;
  points.reserve(angles.size());
  for (float a : angles) {
    // The points lie on a circle around the tower's centre, so the volley goes out in a ring and
    // needs no target. Four shots aim at 0, 90, 180 and 270 degrees, the first 300 to the right of
    // the centre.
    const engine::Vector2 p = CirclePos(a, kGorillaRadius, centre);
    points.emplace_back(p.x, p.y, 0.f);
  }
  ShootPoints(t, points, *rec);
  return true;
}

bool Ultimates::ActiveProfiteBox(TowerRuntime& t) {
  Skills* rec = UltimateRecord(t);
  if (!rec || !Spend(t, *rec)) return false;
  // The gold is read at the moment of firing, so what the player earns or spends later does not
  // change the drop.
  DropPickup(t, *rec, ProfitValue(PlayerGold(), rec->profitePercent, rec->maxResource), 0);
  return true;
}

// Takes the time by value and looks up the tower and its data only after the wait, as either may
// be gone by then.
engine::Routine Ultimates::DisableParticleUltRoutine(engine::Ref<TowerRuntime> tower, float time) {
  co_await engine::WaitForSeconds(time);
  if (TowerRuntime* t = tower.get())
    if (TowerData* td = t->towerData()) ShowParticle(*td, false);
}

}  // namespace td
