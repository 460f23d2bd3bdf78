#pragma once
// CharAnimationControl: the animation adapter of every tower and creep. It
// turns the figure left or right, starts the walk, and plays a tower's
// attack, by how the owner is drawn (`Visual`):
//
//   look             faces left                      walk                 attack
//   Sprites          sprite renderer x scale > 0     nothing              none (shot delay 0)
//   CraftPix         figure transform x scale < 0    state "Walking"      none (shot delay 0)
//   CharacterEditor  rig animator x scale < 0        Character.WalkAnim   by weapon kind (below)
//   NoAnim           no change                       nothing              none (shot delay 0)
//
// Only the sign of the x scale changes. A rig-drawn tower attacks by its
// character's weapon kind: one-handed and paired melee charge when the shot
// is critical and otherwise slash (odd frames) or jab (even frames); two-
// handed melee the same with the two-handed charge; a bow shoots; supplies
// are thrown; firearms play nothing and keep the tower's shot delay. The
// routines run on this component (see Character.h for their timing).
//
// The free functions below are the towers' and creeps' accessors: each
// initialises the adapter once, and the rig character once per tower.
#include <cstdint>

#include "core/enums.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace td {

class Character;
class CreepData;
class TowerData;
struct TowerRuntimeHooks;

enum class MoveDirection : int32_t { Left = 0, Right = 1 };

class CharAnimationControl : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> animator;
  MoveDirection lastDirection = MoveDirection::Left;
  Visual visual = Visual::Sprites;
  bool tower = false;
  TowerData* towerData = nullptr;
  CreepData* creepData = nullptr;
  engine::Ref<td::Character> Character;
  engine::Ref<engine::GameObject> prefabTransform;

  void Init(Visual visual, bool tower);
  bool initialised() const { return initialised_; }
  void TurnLeft();
  void TurnRight();
  // Faces right for 180 <= targetAngle <= 360 (degrees), else left.
  void Flip(float targetAngle);
  void Flip(MoveDirection direction);
  void ChangeDirection(MoveDirection direction);
  void Walk();
  // Starts the attack animation; sets the tower's shot delay.
  void AttackTower(bool critical);
  // Slash on odd frame numbers, jab on even ones.
  void SwitchMeleeAtack();
  void SetLayer(engine::Vector2 position, int32_t factor, int32_t instaceId) {
    (void)position;
    (void)factor;
    (void)instaceId;
  }

 private:
  // Sets the x scale's sign of the transform that shows the facing.
  void FaceScale(bool positive);
  bool initialised_ = false;
};

// A tower's adapter (`TowerData.CharControl`): initialised on first use with
// the tower's look and the tower flag set; added when the object has none.
CharAnimationControl* CharControl(TowerData& tower);
// A creep's adapter (`CreepData.CharControl`), with the tower flag cleared.
CharAnimationControl* CharControl(CreepData& creep);
// A tower's rig character (`TowerData.Character`): only for CharacterEditor
// towers (otherwise "Error in characater" is logged and nullptr answered).
// On first use the rig is made under the tower's look object if the
// template has none, and initialised.
Character* TowerCharacter(TowerData& tower);

// The tower template's part: the adapter, and the default rig look applied
// whenever a rig-drawn tower's level is set.
void AddCharacterLook(engine::GameObject& root);
// The shared hooks of the match's towers (attack animation, flip and arm,
// equipment looks) and the creeps' facing.
void InstallCharacterHooks(TowerRuntimeHooks& runtime);
// Puts a rig-drawn tower's character at sorting order `order`.
void SetCharacterLayer(TowerData& tower, int order);

}  // namespace td
