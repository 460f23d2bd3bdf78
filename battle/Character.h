#pragma once
// Character: the rig character of a tower drawn with the layered character
// rig (look CharacterEditor), with what towers add to it: the binding to the
// tower, its sorting, dressing by sprite with tints, the attack routines
// whose timing follows the tower's fire period and which set the tower's
// shot delay (`TowerData.animationDelay`) and fire point, walking, and
// aiming the bow arm.
//
// Attack routines (match time; period = TowerRuntime.GetFinalFireRate()):
// each sets the shot delay and moves `firePoint1` to where the shot leaves
// (the weapon's edge, the supply holder or the bow's riser), plays its clip
// at "UpperBodySpeed" = speed, waits, and sets the speed back to 1.
//
//   routine          speed         hit h / rest r (Melee1H, Melee2H, MeleePaired)     delay    waits
//   Slash            1 / period    0.2833/0.2167, 0.4166/0.2501, 0.25/0.25            h/speed  (h+r)/speed
//   Jab              1 / period    0.2833/0.2167, 0.4166/0.2501, 0.2833/0.2167        h/speed  (h+r)/speed
//   Charge1H, 2H     1.5 / period  0.75 / 0.25                                        0.75/sp  1/speed
//   ThrowSupply      1 / period    0.3166 / 0.1834                                    0.3166/s 0.5/speed
//   ShootBow         1 / period    draw 0.4 ("Charge" 1), release 0.167 ("Charge" 2)   0.4/sp   0.567/speed
//
// Other weapon kinds take h = r = 0 in the slash and jab. After a bow shot
// the arm keeps aiming for 200 rendered frames (LateUpdate): at the target
// while the bow is drawn, then at the last position aimed at.
#include <cstdint>
#include <vector>

#include "core/content/ContentTypes.h"
#include "engine/render/character_rig.h"
#include "engine/routine.h"

namespace td {

class TowerData;
class TowerRuntime;

class Character : public engine::CharacterRig {
 public:
  // --- tower additions ---
  engine::Transform* arm = nullptr;     // the arm that aims (RotateArm)
  engine::Transform* weapon = nullptr;  // the aimed weapon (RotateArm)
  engine::Transform* riser = nullptr;   // fire point of bow shots
  engine::Transform* edge = nullptr;    // fire point of melee attacks
  engine::Transform* supplyT = nullptr; // fire point of thrown supplies
  engine::Transform* ArmL = nullptr;    // holds the bow
  engine::Transform* ArmR = nullptr;    // holds a firearm
  TowerData* towerData = nullptr;
  bool shooting = false;
  int32_t shootingCounter = 0;
  engine::Vector3 lastPos;
  bool FixHorizontal = false;

  // Frames the bow keeps aiming after a shot.
  static constexpr int32_t kAimFrames = 200;
  // The bow arm's turn limits (degrees).
  static constexpr float kAimMin = -60, kAimMax = 60;

  void Init();
  // The figure's order in the sorting layer "Tower".
  void SetLayer(int32_t layer);

  // --- equipment (the tint defaults to white) ---
  void EquipHelmetExtension(const engine::Sprite* sprite, engine::Color color = engine::Color::White());
  void EquipArmorExtension(const engine::RigSpriteList& sprites, engine::Color color = engine::Color::White());
  void EquipShieldExtension(const engine::Sprite* sprite, engine::Color color = engine::Color::White());
  void EquipMeleeWeaponExtension(const engine::Sprite* sprite, const engine::Sprite* trail, bool twoHanded,
                                 engine::Color color = engine::Color::White());
  void EquipMeleeWeaponPairedExtension(const engine::Sprite* spritePrimary, const engine::Sprite* trailPrimary,
                                       const engine::Sprite* spriteSecondary, const engine::Sprite* trailSecondary,
                                       engine::Color colorPrimary = engine::Color::White(),
                                       engine::Color colorSecondary = engine::Color::White());
  void EquipBowExtension(const std::vector<const engine::Sprite*>& sprites, engine::Color color = engine::Color::White());
  void EquipFirearmExtension(const std::vector<const engine::Sprite*>& sprites, const engine::FirearmParams& params,
                             bool twoHanded);
  void EquipSupplyExtension(const engine::Sprite* sprite, engine::Color color = engine::Color::White());

  WeaponType weaponKind() const { return static_cast<WeaponType>(weaponType); }

  // --- animation ---
  void ResetAnim();
  void WalkAnim();
  // Picks the arm that aims by the weapon kind (the argument is not used).
  void RotateArm(engine::Vector3 target);

  // --- attack routines ---
  engine::Routine SlashMeleeAnim();
  engine::Routine JabMeleeAnim();
  engine::Routine Charge1HAnim();
  engine::Routine Charge2HAnim();
  engine::Routine ThrowSupplyAnim();
  engine::Routine ShootBowAnim();

  // The bow aim, once per rendered frame.
  void LateUpdate() override;

  // The tower's final fire period (seconds), 1 without a tower.
  float Period() const;

 private:
  engine::Routine MeleeRoutine(float h, float r, float speed, const char* trigger, const char* state);
  void SetFirePoint(engine::Transform* from) const;
  void SetSpeed(float speed);
  TowerRuntime* runtime_ = nullptr;
};

}  // namespace td
