#pragma once
// Dressing a tower's rig character from look records: a level's default look
// (every part in its order, then the weapon by the level's weapon kind), an
// item's look when it is equipped, and a slot's default look when its item
// is taken off. Each look is found in the rig's sprite collection of its
// kind as the one entry whose name and collection both equal the record's;
// an empty name clears the part. A name that matches no entry, or several,
// is a content error: it is logged and the part is cleared.
#include "core/content/CharacterLook.h"
#include "core/content/ItemDefinition.h"
#include "core/enums.h"
#include "engine/render/character_rig.h"

namespace td {

class Character;

void ApplyDefaultLook(Character& character, const CharacterDefaults& look,
                      const engine::RigLibrary& library = engine::RigLibrary::Default());
// Shows an equipped item's look (items without `changeCloth` change nothing).
void ChangeEquipCloth(Character& character, const Item& item,
                      const engine::RigLibrary& library = engine::RigLibrary::Default());
// Puts the level's default back on the slot of `category`.
void DefaultEquipCloth(Character& character, const CharacterDefaults& look, ItemCategory category,
                       const engine::RigLibrary& library = engine::RigLibrary::Default());

}  // namespace td
