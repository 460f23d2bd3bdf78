/*
 * Sets a tower up when it is built and re-applies its current level after each change. Init makes
 * fresh stat bonus records, subscribes to the aura lists and the sale delegate, then runs
 * TowerUpdate. That step points `skills` at the current level's list, gives it to the aura and,
 * through CheckSkills, to the launchers, and finally recomputes the cached stats. Sibling
 * components are looked up on first use and then kept. Callbacks handed to other components hold
 * an engine::Ref and test it before they use the tower.
 */
#include "battle/TowerRuntime.h"

#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "battle/Launcher.h"
#include "battle/TowerAttack.h"
#include "battle/TowerAura.h"
#include "core/ConstantsTD.h"
#include "core/HookCalls.h"
#include "engine/time.h"

namespace td {

namespace {
// Empty hook table that H() returns while `hooks` is null, so callers test single hooks and never
// the table itself.
const TowerRuntimeHooks kNoHooks{};

// Skips an unset hook, because calling an empty std::function throws std::bad_function_call.
template <class F, class... A>
void Call(const F& f, A&&... a) {
  if (f) f(std::forward<A>(a)...);
}
}  // namespace

TowerRuntime::TowerRuntime()
    : dmgBonus(BuffType::dmgBonus),
      rangeBonus(BuffType::rangeBonus),
      fireRateBonus(BuffType::fireRateBonus),
      magicDmgBonus(BuffType::magicDmgBonus),
      accuracyBonus(BuffType::accuracyBonus),
      critRateBonus(BuffType::criticalRateBonus),
      critDmgBonus(BuffType::criticalDmgBonus),
      cooldownReducerBonus(BuffType::cooldownReducerBonus) {
  for (int i = 0; i < kItemSlotCount; ++i) equipment[static_cast<size_t>(i)].requiredCategory = static_cast<ItemCategory>(i);
}

TowerRuntime::~TowerRuntime() = default;

const TowerRuntimeHooks& TowerRuntime::H() const { return hooks ? *hooks : kNoHooks; }

float TowerRuntime::TotalTime() const {
  const auto& h = H();
  return h.totalTime ? h.totalTime() : engine::Time::time();
}

// Repeats the lookup until it succeeds, then keeps the result. Connecting the hooks in the same
// step means it happens once, at the first successful lookup.
TowerData* TowerRuntime::towerData() {
  if (!towerData_ && gameObject()) {
    towerData_ = GetComponent<TowerData>();
    if (towerData_) ConnectTowerData();
  }
  return towerData_;
}

TowerAttack* TowerRuntime::towerAttack() {
  if (!towerAttack_ && gameObject()) towerAttack_ = GetComponent<TowerAttack>();
  return towerAttack_;
}

// TowerData reaches this component through its hooks: a level change of an
// Active tower re-applies the level here, a sale asks for the equipped items.
void TowerRuntime::ConnectTowerData() {
  TowerComponentHooks& c = towerData_->components;
  // The lambdas are stored on TowerData, so they capture a Ref instead of `this` and do nothing
  // when it no longer yields a tower.
  engine::Ref<TowerRuntime> self(this);
  c.towerUpdate = [self] {
    if (TowerRuntime* r = self.get()) r->TowerUpdate();
  };
  c.refreshEquipmentCloth = [self] {
    if (TowerRuntime* r = self.get()) r->RefreshEquipmentCloth();
  };
  c.tryRemoveUltFromCount = [self] {
    if (TowerRuntime* r = self.get()) Call(r->H().tryRemoveUltFromCount, *r);
  };
  c.equipment = [self] { return self ? self->EquippedItemLevels() : EquippedItems{}; };
}

TowerAura* TowerRuntime::towerAura() {
  if (!towerAura_ && gameObject()) towerAura_ = GetComponent<TowerAura>();
  return towerAura_;
}

Launcher* TowerRuntime::launcher() {
  if (!launcher_ && gameObject()) launcher_ = GetComponent<Launcher>();
  return launcher_;
}

// Being const, this cannot store what it finds: each call searches again until towerAura() has
// cached the component. Without a TowerAura the chance is 0.
int32_t TowerRuntime::blindRate() const {
  const TowerAura* a = towerAura_ ? towerAura_ : (gameObject() ? GetComponent<TowerAura>() : nullptr);
  return a ? a->blindRate : 0;
}

void TowerRuntime::CheckSupportTowers(bool alied) {
  CallHook(H().checkSupportTowers, alied);
}

// Called for its side effect: finding TowerData also connects its hooks to this component.
void TowerRuntime::Awake() { towerData(); }

void TowerRuntime::OnEnable() {
  if (H().mapDimension) mapLimit = H().mapDimension();
}

void TowerRuntime::OnDestroy() {
  // An id of 0 means "not subscribed", the same test Init makes before it subscribes.
  if (TowerAura* a = towerAura()) {
    if (buffSubscription_) a->buffSkills.Updated.Unsubscribe(buffSubscription_);
    if (debuffSubscription_) a->debuffSkills.Updated.Unsubscribe(debuffSubscription_);
  }
  buffSubscription_ = debuffSubscription_ = 0;
}

// Reads TowerData without caching it, as the method is const. A tower with no TowerData counts as
// inactive.
bool TowerRuntime::active() const {
  return towerData_ ? towerData_->towerState == TowerState::Active
                    : (gameObject() && GetComponent<TowerData>() &&
                       GetComponent<TowerData>()->towerState == TowerState::Active);
}

// An unset `gameOver` hook counts as a match still running.
bool TowerRuntime::Operational() const {
  const auto& h = H();
  return active() && !(h.gameOver && h.gameOver());
}

void TowerRuntime::targetPriority(TargetPriority p) {
  targetPriority_ = p;
  if (TowerAttack* a = towerAttack()) a->targets.Clear();
}

// The order matters: the bonus records are renewed before TowerUpdate, which ends by computing the
// final stats from them, and the aura subscriptions are in place before the level's skills reach
// the aura.
void TowerRuntime::Init() {
  TowerData* td = towerData();
  // 1. fresh stat bonus records
  dmgBonus = BonusAttributes(BuffType::dmgBonus);
  rangeBonus = BonusAttributes(BuffType::rangeBonus);
  fireRateBonus = BonusAttributes(BuffType::fireRateBonus);
  magicDmgBonus = BonusAttributes(BuffType::magicDmgBonus);
  accuracyBonus = BonusAttributes(BuffType::accuracyBonus);
  critRateBonus = BonusAttributes(BuffType::criticalRateBonus);
  critDmgBonus = BonusAttributes(BuffType::criticalDmgBonus);
  cooldownReducerBonus = BonusAttributes(BuffType::cooldownReducerBonus);
  TowerAura* aura = towerAura();
  // The blind chance is kept on TowerAura, so renewing the records above does not reset it.
  if (aura) aura->blindRate = 0;
  // 2. the buff and debuff icons follow the aura lists
  engine::Ref<TowerRuntime> self(this);
  // The stored id keeps a second Init from subscribing again.
  if (aura && !buffSubscription_)
    buffSubscription_ = aura->buffSkills.Updated.Subscribe([self] {
      if (TowerRuntime* r = self.get()) Call(r->H().refreshTowerBuffs, *r);
    });
  if (aura && !debuffSubscription_)
    debuffSubscription_ = aura->debuffSkills.Updated.Subscribe([self] {
      if (TowerRuntime* r = self.get()) Call(r->H().refreshTowerDebuffs, *r);
    });
  // 3.-4.
  thisT = &transform();
  // TowerSellDelegate runs its handlers from OnDestroy, so OnTowerSell follows the destruction of
  // the tower object, whatever caused it.
  if (auto* sell = GetComponent<TowerSellDelegate>())
    sell->towerDelegate.push_back([self](engine::GameObject* tower) {
      if (TowerRuntime* r = self.get()) r->OnTowerSell(tower);
    });
  // 5. footprint centre
  const engine::Vector3 p = transform().position();
  const Vec2f size = td ? td->size() : Vec2f{};
  // The object's position is the footprint's corner, so half the size is added: a 2 by 2 tower at
  // (3, 5) has its centre at (4, 6).
  startPositionRotation = engine::Vector3(p.x + size.x * 0.5f, p.y + size.y * 0.5f, 0);
  // 6.-8.
  TowerUpdate();
  // Turns a layer number into a mask with that one bit set; layer 8, for example, would give 256.
  maskCreep = 1u << ConstantsTD::layerCreep;
  maskTower = 1u << ConstantsTD::layerTower;
  SetEquipmentSlot();
  UpdateBonusStatus();
}

void TowerRuntime::TowerUpdate() {
  TowerData* td = towerData();
  // With no levels there is no current level to read, so `skills` and the flags stay as they were.
  if (!td || td->levels.empty()) return;
  // Points into the level's own list, not a copy, so writes such as `loaded` change the level's
  // record. It has to be set again whenever the current level changes.
  skills = &td->CurrentLevel().skills;
  // The aura record takes the level's skills; TowerAura restarts its AOE
  // routine (AOE towers) and shows the aura circle (AOE and support towers).
  TowerAura* aura = towerAura();
  if (aura) aura->ApplyLevel(*skills);
  CheckSkills();
  SetEquipmentSlot();
  if (td->HasType(TowerType::AOE) && !aura) ShowAuraParticles();
  // Must come after CheckSkills, whose StopAllRoutines would end a resource routine started
  // earlier on this component.
  if (td->HasType(TowerType::Resource)) Call(H().startResource, *this);
  if (td->HasType(TowerType::Support)) {
    CheckSupportTowers(td->alied);
    if (!aura) ShowAuraParticles();
  }
  // The new level's critical chance and damage (and every other cached
  // stat) must be current before the next shot rolls.
  UpdateBonusStatus();
}

void TowerRuntime::ShowAuraParticles() {
  if (TowerData* td = towerData(); td && td->particleAura) td->particleAura->SetActive(true);
}

// Rebuilds the skill flags from the current list. The flags are cleared first, but the record
// pointers and `maxTargets` are not, so read those only while their flag is true. If a type occurs
// twice in the list, the later record wins.
void TowerRuntime::CheckSkills() {
  TowerData* td = towerData();
  multiShotEnabled = stunEnabled = false;
  globalMissileLauncher = rangeMissileLauncher = lineStrike = summonUnits = arrestCreeps = false;
  cannonBomb = freezeScreen = frenesi = lightScreen = elephantStrike = magicHorn = superMissile = circleFire =
      lifePack = gorillaRage = profiteBox = false;
  // Has to precede the loop, which starts new ultimate reloads on this component; stopping
  // afterwards would end those too.
  StopAllRoutines();
  if (Launcher* l = launcher()) l->StopLaunchers();
  // Leaving here keeps the launchers stopped, since only the ApplyLevel call at the end restarts
  // them.
  if (!skills || !td) return;
  const auto& h = H();
  for (Skills& s : *skills) {
    switch (s.skilltype) {
      case SkillType::Stun:
        stunSkill = &s;
        stunEnabled = true;
        break;
      case SkillType::Multishot:
        multiShotEnabled = true;
        maxTargets = s.multiShotTargets;
        break;
      case SkillType::GlobalMissileLauncher:
        globalMissileSkill = &s;
        globalMissileLauncher = true;
        break;
      case SkillType::RangeMissileLauncher:
        rangeMissileSkill = &s;
        rangeMissileLauncher = true;
        break;
      case SkillType::LineStrike:
        lineSkill = &s;
        lineStrike = true;
        break;
      case SkillType::SummonUnits:
        summonSkill = &s;
        summonUnits = true;
        break;
      case SkillType::ArrestCreeps:
        arrestSkill = &s;
        arrestCreeps = true;
        break;
      case SkillType::CannonBomb:
      case SkillType::FreezeScreen:
      case SkillType::Frenzy:
      case SkillType::LightScreen:
      case SkillType::ElephantStrike:
      case SkillType::MagicHorn:
      case SkillType::SuperMissile:
      case SkillType::CircleFire:
      case SkillType::LifePack:
      case SkillType::GorillaRage:
      case SkillType::ProfitBox: {
        // Picks the flag and pointer that belong to the type, so the steps after the inner switch
        // are shared by every ultimate. Its default case can only be ProfitBox, the one outer
        // label not named inside.
        bool* flag = nullptr;
        Skills** rec = nullptr;
        switch (s.skilltype) {
          case SkillType::CannonBomb: flag = &cannonBomb, rec = &cannonSkill; break;
          case SkillType::FreezeScreen: flag = &freezeScreen, rec = &freezeScreenSkill; break;
          case SkillType::Frenzy: flag = &frenesi, rec = &frenesiSkill; break;
          case SkillType::LightScreen: flag = &lightScreen, rec = &lightScreenSkill; break;
          case SkillType::ElephantStrike: flag = &elephantStrike, rec = &elephantSkill; break;
          case SkillType::MagicHorn: flag = &magicHorn, rec = &magicHornSkill; break;
          case SkillType::SuperMissile: flag = &superMissile, rec = &superMissileSkill; break;
          case SkillType::CircleFire: flag = &circleFire, rec = &circleFireSkill; break;
          case SkillType::LifePack: flag = &lifePack, rec = &lifePackSkill; break;
          case SkillType::GorillaRage: flag = &gorillaRage, rec = &gorillaRageSkill; break;
          default: flag = &profiteBox, rec = &profiteBoxSkill; break;
        }
        *flag = true;
        *rec = &s;
        // The tower's ultimate is this level's own record (not owned here:
        // it lives in the tower's private level list).
        td->ultimateSkill = std::shared_ptr<Skills>(std::shared_ptr<Skills>(), &s);
        // ProfitBox starts unloaded, with its time counted from now, while the other ultimates
        // start loaded. The ultimate count is raised only for `alied` towers, by the late hook for
        // ProfitBox and the plain one otherwise.
        if (s.skilltype == SkillType::ProfitBox) {
          s.loaded = false;
          lastTimeUlt = TotalTime();
          if (td->alied) Call(h.addUltimateCountLate, td->prefabID);
        } else {
          s.loaded = true;
          if (td->alied) Call(h.addUltimateCount, td->prefabID);
        }
        // Comes last so that the hook finds the flag, the pointer, `ultimateSkill` and `loaded`
        // already set.
        Call(h.startUltimateReload, *this, s);
        break;
      }
      default: break;
    }
  }
  // The launchers' routines (on the Launcher component) start from the same
  // skills; they hold their fire while the tower is not Active or the match
  // is over.
  if (Launcher* l = launcher()) l->ApplyLevel(*skills);
}

// Takes down the tower's own aura before the support towers of its side are checked again. The
// object passed in is not used.
void TowerRuntime::OnTowerSell(engine::GameObject*) {
  TowerData* td = towerData();
  if (TowerAura* a = towerAura()) a->OnTowerRemoved();
  if (td && td->HasType(TowerType::Support)) CheckSupportTowers(td->alied);
}

// TowerData is fetched after the wait, so the particles are switched off according to what exists
// then, not when the routine began.
engine::Routine TowerRuntime::DisableParticlesAuraRoutine(float time) {
  co_await engine::WaitForSeconds(time);
  if (TowerData* td = towerData(); td && td->particleAura) td->particleAura->SetActive(false);
}

void TowerSellDelegate::OnDestroy() {
  if (towerDelegate.empty()) return;
  engine::GameObject* self = gameObject();
  // Empty handlers are skipped, since invoking one would throw and keep the later handlers from
  // running.
  for (size_t i = 0; i < towerDelegate.size(); ++i)
    if (towerDelegate[i]) towerDelegate[i](self);
}

}  // namespace td
