/*
 * Turns figures left or right, starts their walk and plays tower attacks, and wires these actions
 * into the match's hooks. Callers go through CharControl, which adds the adapter when it is absent
 * and runs Init once; Init caches the animator, character and data that the later calls rely on.
 * For a rig-drawn tower, TowerCharacter has to supply the rig before Init, since Init searches the
 * children for it. Facing requests pass through Flip, which compares with lastDirection and writes
 * the scale only on a change. Attacks become routines of the Character, started on the adapter.
 */
#include "battle/CharAnimationControl.h"

#include <cmath>

#include "battle/Character.h"
#include "battle/CharacterDressing.h"
#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "engine/log.h"
#include "engine/render/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace td {
namespace {

// The rig's place under a tower's look object: feet at the footprint's
// bottom centre (the look object sits at its top-right corner), and the
// figure a little taller than one cell.
constexpr engine::Vector3 kRigOffset{-0.5f, -1.0f, 0};
// Assuming an unscaled look object at (1, 1) from the tower's origin, kRigOffset puts the rig at
// (0.5, 0), the same spot TowerCharacter uses when the tower has no look object.
constexpr float kRigScale = 0.6f;

// Works from the magnitude, so repeated calls do not toggle the figure: an x scale of -0.6 becomes
// 0.6 with `positive` set and stays 0.6 on the next such call.
void SignX(engine::Transform& t, bool positive) {
  const float size = std::fabs(t.localScale.x);
  t.localScale = {positive ? size : -size, t.localScale.y, t.localScale.z};
}

}  // namespace

void CharAnimationControl::Init(Visual v, bool isTower) {
  visual = v;
  tower = isTower;
  // Only the owner's own kind is looked up. The other pointer keeps its null, and later code tests
  // these pointers rather than the tower flag.
  if (tower)
    towerData = GetComponent<TowerData>();
  else
    creepData = GetComponent<CreepData>();
  initialised_ = true;
  switch (visual) {
    case Visual::CraftPix:
      // A tower with this look has no creepData, so its animator and prefabTransform stay unset,
      // and Walk and FaceScale then find nothing to act on.
      if (creepData) {
        animator = creepData->prefabAnimator;
        prefabTransform = creepData->prefabTransform;
      }
      break;
    case Visual::CharacterEditor:
      animator = GetComponentInChildren<engine::Animator>(true);
      Character = GetComponentInChildren<td::Character>(true);
      if (td::Character* c = Character.get()) c->ResetAnim();
      // Calls TurnLeft directly because lastDirection already starts as Left: Flip(Left) would see
      // no change and leave the rig's scale as it was built.
      TurnLeft();
      break;
    case Visual::Sprites:
    case Visual::NoAnim: break;
  }
}

// `left` is the wanted facing, not the sign. Sprite art faces left at a positive scale and takes
// it as is; the other two looks face right at a positive scale and take it inverted.
void CharAnimationControl::FaceScale(bool left) {
  switch (visual) {
    case Visual::Sprites:
      if (creepData)
        if (engine::SpriteRenderer* s = creepData->spriteRenderer.get()) SignX(s->transform(), left);
      break;
    case Visual::CraftPix:
      if (engine::GameObject* p = prefabTransform.get()) SignX(p->transform(), !left);
      break;
    case Visual::CharacterEditor:
      if (engine::Animator* a = animator.get()) SignX(a->transform(), !left);
      break;
    case Visual::NoAnim: break;
  }
}

void CharAnimationControl::TurnLeft() {
  lastDirection = MoveDirection::Left;
  FaceScale(true);
}

void CharAnimationControl::TurnRight() {
  lastDirection = MoveDirection::Right;
  FaceScale(false);
}

void CharAnimationControl::Flip(float targetAngle) {
  // Both bounds count as right, and angles are not wrapped: 270 gives Right, 90 gives Left, and
  // -90 also gives Left although it is the same heading as 270.
  const MoveDirection d = targetAngle >= 180 && targetAngle <= 360 ? MoveDirection::Right : MoveDirection::Left;
  if (d != lastDirection) ChangeDirection(d);
}

void CharAnimationControl::Flip(MoveDirection direction) {
  if (direction != lastDirection) ChangeDirection(direction);
}

// Applies the direction without comparing it to lastDirection, so it can also rewrite a scale that
// something else changed. TurnLeft and TurnRight record the new direction.
void CharAnimationControl::ChangeDirection(MoveDirection direction) {
  if (direction == MoveDirection::Right)
    TurnRight();
  else if (direction == MoveDirection::Left)
    TurnLeft();
}

void CharAnimationControl::Walk() {
  if (visual == Visual::CraftPix) {
    if (engine::Animator* a = animator.get()) a->Play("Walking");
  } else if (visual == Visual::CharacterEditor) {
    if (td::Character* c = Character.get()) c->WalkAnim();
  }
}

void CharAnimationControl::AttackTower(bool critical) {
  td::Character* c = Character.get();
  if (visual != Visual::CharacterEditor || !c) {
    // Without an attack animation the shot has no hit moment to wait for, so the delay left by an
    // earlier attack is cleared. A creep has no towerData and skips this.
    if (towerData) towerData->animationDelay = 0;
    return;
  }
  // `critical` matters only to the melee kinds; bow and supply attacks play the same routine
  // either way. Each started routine sets animationDelay itself.
  switch (c->weaponKind()) {
    case WeaponType::Melee1H:
    case WeaponType::MeleePaired:
      if (critical)
        StartRoutine(c->Charge1HAnim(), "Charge1HAnim");
      else
        SwitchMeleeAtack();
      break;
    case WeaponType::Melee2H:
      if (critical)
        StartRoutine(c->Charge2HAnim(), "Charge2HAnim");
      else
        SwitchMeleeAtack();
      break;
    case WeaponType::Bow: StartRoutine(c->ShootBowAnim(), "ShootBowAnim"); break;
    case WeaponType::Supplies: StartRoutine(c->ThrowSupplyAnim(), "ThrowSupplyAnim"); break;
    case WeaponType::Firearms1H:
    case WeaponType::Firearms2H:
    case WeaponType::FirearmsPaired: break;  // no animation; the shot delay stays
  }
}

void CharAnimationControl::SwitchMeleeAtack() {
  td::Character* c = Character.get();
  if (!c) return;
  // The frame number's parity stands in for a random choice. Towers that attack in the same frame
  // therefore pick the same move, for example a slash on frame 101 and a jab on frame 102.
  if (engine::Time::frameCount() % 2 != 0)
    StartRoutine(c->SlashMeleeAnim(), "SlashMeleeAnim");
  else
    StartRoutine(c->JabMeleeAnim(), "JabMeleeAnim");
}

// ------------------------------------------------------------ accessors

CharAnimationControl* CharControl(TowerData& tower) {
  if (!tower.gameObject()) return nullptr;
  auto* c = tower.GetComponent<CharAnimationControl>();
  if (!c) c = tower.gameObject()->AddComponent<CharAnimationControl>();
  if (!c->initialised()) {
    // Must come before Init, which caches the Animator and Character found among the children.
    // With the order reversed, a tower whose rig is not yet made would be marked initialised with
    // both references empty.
    if (tower.towerVisual == Visual::CharacterEditor) TowerCharacter(tower);
    c->Init(tower.towerVisual, true);
  }
  return c;
}

CharAnimationControl* CharControl(CreepData& creep) {
  if (!creep.gameObject()) return nullptr;
  auto* c = creep.GetComponent<CharAnimationControl>();
  if (!c) c = creep.gameObject()->AddComponent<CharAnimationControl>();
  if (!c->initialised()) c->Init(creep.creepVisual, false);
  return c;
}

Character* TowerCharacter(TowerData& tower) {
  if (tower.towerVisual != Visual::CharacterEditor) {
    engine::LogError("Error in characater");
    return nullptr;
  }
  if (!tower.gameObject()) return nullptr;
  Character* c = tower.GetComponentInChildren<Character>(true);
  if (!c) {
    engine::GameObject* look = tower.visual.get();
    // Parenting to the look object makes the rig follow its transform. Without one the rig hangs
    // on the tower itself, and the local position below changes to match.
    engine::Transform* parent = look ? &look->transform() : &tower.transform();
    engine::GameObject* rig = tower.gameObject()->scene()->CreateObject("Rig", parent);
    rig->layer = tower.gameObject()->layer;
    rig->transform().localPosition = look ? kRigOffset : engine::Vector3{0.5f, 0, 0};
    rig->transform().localScale = {kRigScale, kRigScale, 1};
    c = rig->AddComponent<Character>();
    c->Build();
    c->SetLayer(0);
  }
  // towerData doubles as the "already initialised" mark, since Character::Init fills it from the
  // ancestors. A freshly made rig gets here after its own Build call, and Init calls Build again,
  // so Build has to tolerate repetition.
  if (!c->towerData) c->Init();
  return c;
}

void AddCharacterLook(engine::GameObject& root) {
  TowerData* td = root.GetComponent<TowerData>();
  if (!td) return;
  if (!root.GetComponent<CharAnimationControl>()) root.AddComponent<CharAnimationControl>();
  // The callback holds a Ref instead of the raw pointer, so it can notice that the tower is gone
  // and return.
  engine::Ref<TowerData> ref(td);
  td->components.applyDefaultLook = [ref](const CharacterDefaults& look) {
    TowerData* t = ref.get();
    if (!t) return;
    // The look is applied before CharControl, so on first use the adapter's Init resets the
    // animation with the default weapon already in place.
    if (Character* c = TowerCharacter(*t)) {
      ApplyDefaultLook(*c, look);
      CharControl(*t);
    }
  };
}

void InstallCharacterHooks(TowerRuntimeHooks& h) {
  h.attackAnimation = [](TowerData& td, bool critical) {
    if (CharAnimationControl* c = CharControl(td))
      c->AttackTower(critical);
    else
      td.animationDelay = 0;
  };
  h.flipTower = [](TowerData& td, float angle, engine::Vector3 target) {
    // Flip sets the facing for whatever look the tower has; the rig's RotateArm then only selects
    // the arm and weapon that Character::LateUpdate turns.
    if (CharAnimationControl* c = CharControl(td)) c->Flip(angle);
    if (td.towerVisual == Visual::CharacterEditor)
      if (Character* ch = TowerCharacter(td)) ch->RotateArm(target);
  };
  h.changeEquipCloth = [](TowerRuntime& rt, const Item& item) {
    TowerData* td = rt.towerData();
    if (Character* ch = td ? TowerCharacter(*td) : nullptr) ChangeEquipCloth(*ch, item);
  };
  h.defaultEquipCloth = [](TowerRuntime& rt, ItemCategory category) {
    TowerData* td = rt.towerData();
    Character* ch = td ? TowerCharacter(*td) : nullptr;
    // `ch` is non-null only when `td` is, so the level may be read after the first test. A level
    // without defaults leaves the equipment unchanged.
    if (ch && td->CurrentLevel().defaults) DefaultEquipCloth(*ch, *td->CurrentLevel().defaults, category);
  };
  // uiHooks is shared by the creeps rather than belonging to `h`, so a handler that is already
  // installed is kept, while the tower hooks above are replaced on each call.
  if (!MoveCreep::uiHooks.faceLeft)
    MoveCreep::uiHooks.faceLeft = [](CreepData& creep, bool left) {
      if (CharAnimationControl* c = CharControl(creep)) c->Flip(left ? MoveDirection::Left : MoveDirection::Right);
    };
}

void SetCharacterLayer(TowerData& tower, int order) {
  if (Character* ch = TowerCharacter(tower)) ch->SetLayer(order);
}

}  // namespace td
