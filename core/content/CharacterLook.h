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
};

}  // namespace td
