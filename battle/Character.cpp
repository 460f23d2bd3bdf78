/*
 * Dresses a tower's rig, runs its attack routines and aims its bow. Init must come first: it finds
 * the arms, fire points, tower and runtime that the rest uses. The Equip methods store sprites and
 * set weaponType, which then decides the attack timings, the aiming arm and whether LateUpdate
 * does anything. An attack routine writes animationDelay and the fire point on the tower, speeds
 * the upper body to suit the fire period, waits, and restores speed 1. ShootBowAnim and LateUpdate
 * cooperate through `shooting` and shootingCounter.
 */
#include "battle/Character.h"

#include "battle/TowerAttack.h"
#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "battle/MoveCreep.h"
#include "engine/render/animator.h"

namespace td {

namespace {

// The tower component of an object or of its nearest ancestor.
template <class T>
T* InParents(engine::GameObject* go) {
  // The search begins at the object itself and climbs until a transform has no parent. A null
  // object skips the loop and gives nullptr.
  for (engine::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

// Clip times in seconds at speed 1: `h` runs from the start to the hit, `r` from the hit to the
// end. MeleeRoutine divides both by the speed.
struct HitRest {
  float h = 0, r = 0;
};

HitRest Slash(WeaponType w) {
  switch (w) {
    case WeaponType::Melee1H: return {0.2833f, 0.2167f};
    case WeaponType::Melee2H: return {0.4166f, 0.2501f};
    case WeaponType::MeleePaired: return {0.25f, 0.25f};
    default: return {};
  }
}

// Differs from Slash only for MeleePaired, where the hit comes later (0.2833 instead of 0.25)
// while the total stays 0.5.
HitRest Jab(WeaponType w) {
  switch (w) {
    case WeaponType::Melee1H: return {0.2833f, 0.2167f};
    case WeaponType::Melee2H: return {0.4166f, 0.2501f};
    case WeaponType::MeleePaired: return {0.2833f, 0.2167f};
    default: return {};
  }
}

}  // namespace

void Character::Init() {
  // Comes first because the searches below read the renderer lists of the built rig.
  Build();
  for (engine::RigRenderer* r : bodyRenderers) {
    // Name and sorting order must both match, so changing either in the rig leaves this pointer
    // unset here. There is no early exit, so the last match would win.
    if (r->name == "ArmL" && r->sortingOrder == 15) ArmL = r->transform;
    if (r->name == "ArmR[1]" && r->sortingOrder == 205) ArmR = r->transform;
  }
  for (engine::RigRenderer* r : bowRenderers) {
    if (r->name == "Riser" && r->sortingOrder == 290) {
      riser = r->transform;
      break;
    }
  }
  edge = meleeEdge;
  // Supplies are drawn through the primary melee sprite, hence a thrown one leaves from the melee
  // weapon's transform.
  supplyT = meleeWeapon;
  shooting = false;
  shootingCounter = 0;
  FixHorizontal = false;
  // Stays null when no ancestor holds a TowerData. The routines then skip the delay and fire
  // point, and Period falls back to 1.
  towerData = InParents<TowerData>(gameObject());
  runtime_ = towerData ? towerData->GetComponent<TowerRuntime>() : nullptr;
}

void Character::SetLayer(int32_t layer) { SetSorting("Tower", layer); }

// ------------------------------------------------------------ equipment

void Character::EquipHelmetExtension(const engine::Sprite* sprite, engine::Color color) {
  helmet = sprite;
  if (helmetRenderer) helmetRenderer->color = color;
  Redraw();
}

void Character::EquipArmorExtension(const engine::RigSpriteList& sprites, engine::Color color) {
  // Each known part is set from the list before the tint and the single Redraw, so one call
  // replaces the whole armor, with one color for all its renderers.
  for (const char* part : ArmorParts()) SetArmorPart(part, sprites);
  for (engine::RigRenderer* r : armorRenderers) r->color = color;
  Redraw();
}

void Character::EquipShieldExtension(const engine::Sprite* sprite, engine::Color color) {
  shield = sprite;
  if (shieldRenderer) shieldRenderer->color = color;
  // Only these kinds redraw at once. With another weapon the shield is merely stored, ready for a
  // later Redraw such as the one a weapon change makes.
  const WeaponType w = weaponKind();
  if (w == WeaponType::Melee1H || w == WeaponType::Firearms1H || w == WeaponType::Supplies) Redraw();
}

void Character::EquipMeleeWeaponExtension(const engine::Sprite* sprite, const engine::Sprite* trail, bool twoHanded,
                                          engine::Color color) {
  primaryMelee = sprite;
  if (primaryTrailRenderer) primaryTrailRenderer->sprite = trail;
  if (primaryMeleeRenderer) primaryMeleeRenderer->color = color;
  // weaponKind() casts this value straight to WeaponType, so the two enums must keep matching
  // numbers.
  weaponType = twoHanded ? engine::RigWeapon::Melee2H : engine::RigWeapon::Melee1H;
  Redraw();
}

void Character::EquipMeleeWeaponPairedExtension(const engine::Sprite* spritePrimary,
                                                const engine::Sprite* trailPrimary,
                                                const engine::Sprite* spriteSecondary,
                                                const engine::Sprite* trailSecondary, engine::Color colorPrimary,
                                                engine::Color colorSecondary) {
  primaryMelee = spritePrimary;
  if (primaryTrailRenderer) primaryTrailRenderer->sprite = trailPrimary;
  if (primaryMeleeRenderer) primaryMeleeRenderer->color = colorPrimary;
  secondaryMelee = spriteSecondary;
  if (secondaryTrailRenderer) secondaryTrailRenderer->sprite = trailSecondary;
  if (secondaryMeleeRenderer) secondaryMeleeRenderer->color = colorSecondary;
  weaponType = engine::RigWeapon::MeleePaired;
  Redraw();
}

void Character::EquipBowExtension(const std::vector<const engine::Sprite*>& sprites, engine::Color color) {
  ResetWeapon();
  // Copies by index up to the shorter length, so the caller's list must follow the order of the
  // bow slots. Slots beyond it keep what ResetWeapon left there.
  for (size_t i = 0; i < bow.size() && i < sprites.size(); ++i) bow[i] = sprites[i];
  for (engine::RigRenderer* r : bowRenderers) r->color = color;
  weaponType = engine::RigWeapon::Bow;
  Redraw();
}

void Character::EquipFirearmExtension(const std::vector<const engine::Sprite*>& sprites,
                                      const engine::FirearmParams& params, bool twoHanded) {
  ResetWeapon();
  for (size_t i = 0; i < firearm.size() && i < sprites.size(); ++i) firearm[i] = sprites[i];
  firearmParams = params;
  // Set after ResetWeapon, so the new kind stands whatever the reset does to the old one.
  weaponType = twoHanded ? engine::RigWeapon::Firearms2H : engine::RigWeapon::Firearms1H;
  Redraw();
}

void Character::EquipSupplyExtension(const engine::Sprite* sprite, engine::Color color) {
  primaryMelee = sprite;
  if (primaryMeleeRenderer) primaryMeleeRenderer->color = color;
  weaponType = engine::RigWeapon::Supplies;
  Redraw();
}

// ------------------------------------------------------------ animation

void Character::ResetAnim() { UpdateAnimation(); }

void Character::WalkAnim() {
  ResetLowerBody();
  if (engine::Animator* a = animator()) a->SetBool("Walk", true);
}

void Character::RotateArm(engine::Vector3 target) {
  (void)target;
  switch (weaponKind()) {
    case WeaponType::Bow:
      arm = ArmL;
      // Index 3 needs at least four bow renderers; with fewer, `weapon` is null and LateUpdate
      // leaves the arm alone.
      weapon = bowRenderers.size() > 3 ? bowRenderers[3]->transform : nullptr;
      break;
    case WeaponType::Firearms1H:
    case WeaponType::Firearms2H:
      arm = ArmR;
      weapon = firearmWeapon;
      break;
    // Other kinds keep the previous arm and weapon. That has no effect on aiming here, because
    // LateUpdate turns the arm for a bow only.
    default: break;
  }
}

float Character::Period() const { return runtime_ ? runtime_->GetFinalFireRate() : 1.f; }

void Character::SetFirePoint(engine::Transform* from) const {
  if (!towerData || !from) return;
  // Copies the position once, at the start of an attack; the fire point does not follow the weapon
  // through the swing.
  if (engine::GameObject* fp = towerData->firePoint1.get()) fp->transform().SetPosition(from->position());
}

void Character::SetSpeed(float speed) {
  if (engine::Animator* a = animator()) a->SetFloat("UpperBodySpeed", speed);
}

// Plays a clip by trigger when `trigger` is given, otherwise by state name, so callers pass
// exactly one. The routine keeps the pointers, not copies of the text, which suits string
// literals.
engine::Routine Character::MeleeRoutine(float h, float r, float speed, const char* trigger, const char* state) {
  // The shot is to leave at the hit moment. A one-handed slash with a period of 2 has speed 0.5:
  // the delay is 0.2833 / 0.5 = 0.5666 s and the wait below is 0.5 / 0.5 = 1 s.
  if (towerData) towerData->animationDelay = h / speed;
  SetFirePoint(edge);
  SetSpeed(speed);
  if (engine::Animator* a = animator()) {
    if (trigger)
      a->SetTrigger(trigger);
    else
      a->Play(state);
  }
  co_await engine::WaitForSeconds((h + r) / speed);
  SetSpeed(1);
}

// An ordinary function that returns MeleeRoutine's routine: weapon kind and period are read at the
// call, so later changes affect only the next attack.
engine::Routine Character::SlashMeleeAnim() {
  const HitRest t = Slash(weaponKind());
  return MeleeRoutine(t.h, t.r, 1 / Period(), "Slash", nullptr);
}

engine::Routine Character::JabMeleeAnim() {
  const HitRest t = Jab(weaponKind());
  return MeleeRoutine(t.h, t.r, 1 / Period(), "Jab", nullptr);
}

// The clip lasts 1 s at speed 1, so at 1.5 / period it fills two thirds of the period. With a
// period of 1.2 the speed is 1.25, the hit comes at 0.6 s and the end at 0.8 s.
engine::Routine Character::Charge1HAnim() { return MeleeRoutine(0.75f, 0.25f, 1.5f / Period(), nullptr, "ChargeAttack1H"); }

engine::Routine Character::Charge2HAnim() { return MeleeRoutine(0.75f, 0.25f, 1.5f / Period(), nullptr, "ChargeAttack2H"); }

engine::Routine Character::ThrowSupplyAnim() {
  const float speed = 1 / Period();
  if (towerData) towerData->animationDelay = 0.3166f / speed;
  SetFirePoint(supplyT);
  SetSpeed(speed);
  if (engine::Animator* a = animator()) a->Play("ThrowSupply");
  co_await engine::WaitForSeconds(0.5f / speed);
  SetSpeed(1);
}

engine::Routine Character::ShootBowAnim() {
  shooting = true;
  // Read once and used for both waits, so a fire rate change during the draw cannot separate the
  // release from the delay already given to the tower.
  const float speed = 1 / Period();
  if (towerData) towerData->animationDelay = 0.4f / speed;
  SetFirePoint(riser);
  SetSpeed(speed);
  if (engine::Animator* a = animator()) a->SetInteger("Charge", 1);
  co_await engine::WaitForSeconds(0.4f / speed);
  // The animator is fetched again after each wait, since time has passed and it may no longer be
  // there.
  if (engine::Animator* a = animator()) a->SetInteger("Charge", 2);
  co_await engine::WaitForSeconds(0.167f / speed);
  if (engine::Animator* a = animator()) a->SetInteger("Charge", 0);
  SetSpeed(1);
  // Starts the countdown that keeps LateUpdate aiming once `shooting` is cleared.
  shootingCounter = kAimFrames;
  shooting = false;
}

void Character::LateUpdate() {
  if (!towerData || weaponKind() != WeaponType::Bow || !(shooting || shootingCounter > 0)) return;
  if (shooting) {
    TowerAttack* attack = towerData->GetComponent<TowerAttack>();
    // lastPos is refreshed only while a target exists during the shot. If the target disappears
    // mid-draw, the arm holds the last position seen.
    if (MoveCreep* target = attack ? attack->target.get() : nullptr) lastPos = target->transform().position();
  }
  // Both are set by RotateArm, so nothing turns until it has been called with a bow in hand.
  if (arm && weapon) {
    const engine::Vector3 aim =
        FixHorizontal ? arm->position() + engine::Vector3{1000, 0, 0} : lastPos;
    CharacterRig::RotateArm(*arm, *weapon, aim, kAimMin, kAimMax);
  }
  // Also runs during the draw, where the value may drop below zero; `shooting` keeps the aim going
  // until ShootBowAnim sets 200. From then on it allows 200 frames, counting 200 down to 1.
  --shootingCounter;
}

}  // namespace td
