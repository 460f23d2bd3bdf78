#pragma once
// Rig-drawn towers on the tower test board: the tower template with the
// character look added, the match's character hooks installed, and looks
// made from the game's own rig collections.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/CharAnimationControl.h"
#include "battle/Character.h"
#include "battle/CharacterDressing.h"
#include "engine/render/animator.h"
#include "match/DragPlaceTower.h"
#include "match/MatchBattleSetup.h"
#include "tests/battle/towers_fixture.h"

namespace td::character_test {

inline CharacterSprite Look(const char* collection, const char* name, td::Color tint = {1, 1, 1, 1}) {
  CharacterSprite s;
  s.SetSprite(name, collection, tint);
  return s;
}

// A rig look of one weapon kind: head, body and armour, and the weapon.
inline std::shared_ptr<CharacterDefaults> Defaults(WeaponType kind) {
  auto d = std::make_shared<CharacterDefaults>();
  d->head = Look("Head", "HumanHead");
  d->body = Look("Body", "HumanBody");
  d->hair = Look("Hair", "ShortHair", {0.45f, 0.3f, 0.2f, 1});
  d->armor = Look("Armor", "LeatherArmor");
  d->weaponType = kind;
  switch (kind) {
    case WeaponType::Melee1H: d->weapon = Look("MeleeWeapon1H", "ShortSword"); break;
    case WeaponType::Melee2H: d->weapon = Look("MeleeWeapon2H", "GreatAxe"); break;
    case WeaponType::MeleePaired:
      d->weapon = Look("MeleeWeapon1H", "Dagger");
      d->secundary = Look("MeleeWeapon1H", "Kris");
      break;
    case WeaponType::Bow: d->weapon = Look("Bow", "ShortBow"); break;
    case WeaponType::Supplies: d->weapon = Look("Supplies", "RedFlask"); break;
    default: break;
  }
  return d;
}

class CharacterBoard : public towers_test::TowerBoard {
 protected:
  void SetUp() override {
    TowerBoard::SetUp();
    InstallCharacterHooks(*hooks, placeHooks);
  }
  void TearDown() override {
    MoveCreep::uiHooks.faceLeft = nullptr;
    TowerBoard::TearDown();
  }

  // A rig-drawn tower definition: one level per fire period, each with `look`.
  static std::shared_ptr<ScriptableTower> RigDef(std::vector<float> periods, std::shared_ptr<CharacterDefaults> look,
                                                 int32_t range = 300) {
    auto def = towers_test::TowerDef(std::move(periods), range);
    def->towerVisual = Visual::CharacterEditor;
    for (TowerLevel& l : def->levels) l.defaults = look;
    return def;
  }

  // The tower template as the match builds it, then placed.
  TowerData* PlaceRig(const ScriptableTower& def, engine::Vector3 at = {0, 0, 0}) {
    engine::GameObject* go = TowerObject(at);
    auto* td = go->GetComponent<TowerData>();
    AddCharacterLook(*go);
    td->CopyData(&def);
    td->SetSize();
    td->Init(1, true);
    go->GetComponent<TowerRuntime>()->Init();
    go->GetComponent<TowerAttack>()->Init();
    return td;
  }

  static engine::Vector3 FirePoint(TowerData& td) { return td.firePoint1->transform().position(); }
  static float Speed(Character& c) { return c.animator()->GetFloat("UpperBodySpeed"); }

  DragPlaceHooks placeHooks;
};

}  // namespace td::character_test
