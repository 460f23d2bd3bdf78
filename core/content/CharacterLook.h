#pragma once
// Look records of rig-drawn towers and items: one sprite entry of the rig's
// collections, and a tower level's default look.
#include <string>

#include "core/content/ContentTypes.h"

namespace td {

struct CharacterSprite {
  std::string Name;        // empty = nothing
  std::string Collection;  // the rig collection's group name
  td::Color Color{1, 1, 1, 1};

  void SetSprite(const std::string& name, const std::string& collection, const td::Color& color) {
    Name = name;
    Collection = collection;
    Color = color;
  }
};

struct CharacterDefaults {
  CharacterSprite head, ears, hair, eyebrows, eyes, mouth, beard, body, glasses, mask, earrings, cape, back, armor,
      helmet, shield, weapon, secundary;
  WeaponType weaponType = WeaponType::Melee1H;

  // One setter per part, each through SetEntry; the tint is white when none
  // is given.
  static constexpr td::Color kWhite{1, 1, 1, 1};
  static void SetEntry(CharacterSprite& part, const std::string& name, const std::string& collection,
                       const td::Color& color = kWhite) {
    part.SetSprite(name, collection, color);
  }
#define TD_CHARACTER_SETTER(Method, part)                                                            \
  void Method(const std::string& name, const std::string& collection, const td::Color& color = kWhite) { \
    SetEntry(part, name, collection, color);                                                         \
  }
  TD_CHARACTER_SETTER(SetHead, head)
  TD_CHARACTER_SETTER(SetEars, ears)
  TD_CHARACTER_SETTER(SetHair, hair)
  TD_CHARACTER_SETTER(SetEyebrowns, eyebrows)
  TD_CHARACTER_SETTER(SetEyes, eyes)
  TD_CHARACTER_SETTER(SetMouth, mouth)
  TD_CHARACTER_SETTER(SetBeard, beard)
  TD_CHARACTER_SETTER(SetBody, body)
  TD_CHARACTER_SETTER(SetGlasses, glasses)
  TD_CHARACTER_SETTER(SetMask, mask)
  TD_CHARACTER_SETTER(SetEarrings, earrings)
  TD_CHARACTER_SETTER(SetCape, cape)
  TD_CHARACTER_SETTER(SetBack, back)
  TD_CHARACTER_SETTER(SetArmor, armor)
  TD_CHARACTER_SETTER(SetHelmet, helmet)
  TD_CHARACTER_SETTER(SetShield, shield)
  TD_CHARACTER_SETTER(SetWeapon, weapon)
  TD_CHARACTER_SETTER(SetSecundary, secundary)
#undef TD_CHARACTER_SETTER
};

}  // namespace td
