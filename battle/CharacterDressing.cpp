/*
 * Turns the sprite names stored in tower defaults and items into equipment on a rig Character.
 * Each name goes through Lookup in the rig library, and the small helpers turn the entry, or its
 * absence, into the sprite, trail or list that the character's setters take. A name that is empty
 * or cannot be resolved thus yields empty art instead of stopping the dressing. Weapons share
 * EquipWeapon, whether they come from a full default look, an equipped item or a return to the
 * default.
 */
#include "battle/CharacterDressing.h"

#include <string>
#include <vector>

#include "battle/Character.h"
#include "engine/log.h"

namespace td {
namespace {

using engine::RigEntry;
using engine::RigKind;
using engine::RigLibrary;

engine::Color Tint(const CharacterSprite& part) { return part.Color; }

// The one entry of `kind` named by `part`; nullptr for an empty name, and
// (logged) for a name that matches none or several.
const RigEntry* Lookup(const RigLibrary& lib, RigKind kind, const CharacterSprite& part) {
  if (part.Name.empty()) return nullptr;
  const RigEntry* e = lib.Find(kind, part.Name, part.Collection);
  if (!e) {
    // Find gives no entry both for no match and for several, so the matches are counted here just
    // to word the message. With two matches the log says "is more than once", and the caller still
    // gets nullptr.
    const size_t n = lib.FindAll(kind, part.Name, part.Collection).size();
    engine::LogError("Character look '" + part.Collection + "/" + part.Name + "' " +
                     (n == 0 ? "is not in the rig's " : "is more than once in the rig's ") + RigLibrary::Folder(kind) +
                     " collection");
  }
  return e;
}

// These three helpers pass a missing entry on as empty art, so callers can chain them onto Lookup
// without a test of their own.
const engine::Sprite* SpriteOf(const RigEntry* e) { return e ? e->sprite() : nullptr; }
const engine::Sprite* TrailOf(const RigEntry* e) { return e ? e->trail : nullptr; }
engine::RigSpriteList ListOf(const RigEntry* e) { return e ? e->sprites : engine::RigSpriteList{}; }

// An entry's pieces lined up with a list of renderers by name.
std::vector<const engine::Sprite*> Slots(const RigEntry* e, const std::vector<engine::RigRenderer*>& renderers) {
  // One slot per renderer, in renderer order, because the bow and firearm setters copy by index.
  // Renderers A and B with an entry holding only B give {nullptr, B's sprite}.
  std::vector<const engine::Sprite*> out(renderers.size(), nullptr);
  if (!e) return out;
  // Matching is by exact part name. Renderers that share a name get the same sprite, and if an
  // entry repeats a part its last piece wins.
  for (size_t i = 0; i < renderers.size(); ++i)
    for (const engine::RigSprite& s : e->sprites)
      if (s.part == renderers[i]->name) out[i] = s.sprite;
  return out;
}

// The weapon of a weapon kind from `primary` (and `secondary` for pairs).
void EquipWeapon(Character& c, const RigLibrary& lib, WeaponType kind, const CharacterSprite& primary,
                 const CharacterSprite& secondary) {
  // The kind chooses both the library collection and the setter, and the setter records the kind
  // that later picks the attack. `secondary` is read for MeleePaired alone.
  switch (kind) {
    case WeaponType::Melee1H:
    case WeaponType::Melee2H: {
      // One flag drives both the collection searched and the weapon type stored, which keeps the
      // sprite and the animation in step.
      const bool two = kind == WeaponType::Melee2H;
      const RigEntry* e = Lookup(lib, two ? RigKind::Melee2H : RigKind::Melee1H, primary);
      c.EquipMeleeWeaponExtension(SpriteOf(e), TrailOf(e), two, Tint(primary));
      break;
    }
    case WeaponType::MeleePaired: {
      // Both hands draw from the one-handed collection and are resolved separately, so a missing
      // second weapon still leaves the first one equipped.
      const RigEntry* a = Lookup(lib, RigKind::Melee1H, primary);
      const RigEntry* b = Lookup(lib, RigKind::Melee1H, secondary);
      c.EquipMeleeWeaponPairedExtension(SpriteOf(a), TrailOf(a), SpriteOf(b), TrailOf(b), Tint(primary),
                                        Tint(secondary));
      break;
    }
    case WeaponType::Bow: c.EquipBowExtension(Slots(Lookup(lib, RigKind::Bow, primary), c.bowRenderers), Tint(primary)); break;
    case WeaponType::Firearms1H:
    case WeaponType::Firearms2H:
    case WeaponType::FirearmsPaired: {
      // Only Firearms2H counts as two-handed. A paired kind uses the one-handed collection and is
      // stored on the character as Firearms1H.
      const bool two = kind == WeaponType::Firearms2H;
      const RigEntry* e = Lookup(lib, two ? RigKind::Firearms2H : RigKind::Firearms1H, primary);
      engine::FirearmParams params;
      // Only the name is filled in; the other parameters keep their defaults. The firearm setter
      // takes no color, so the part's tint is not used.
      params.name = primary.Name;
      c.EquipFirearmExtension(Slots(e, c.firearmRenderers), params, two);
      break;
    }
    case WeaponType::Supplies: c.EquipSupplyExtension(SpriteOf(Lookup(lib, RigKind::Supplies, primary)), Tint(primary)); break;
  }
}

}  // namespace

void ApplyDefaultLook(Character& c, const CharacterDefaults& d, const RigLibrary& lib) {
  // Parts are set whether or not they have a name: an empty name passes nullptr on, which lets a
  // level without, say, a beard replace one that had it.
  c.SetHead(SpriteOf(Lookup(lib, RigKind::Head, d.head)), Tint(d.head));
  c.SetEars(SpriteOf(Lookup(lib, RigKind::Ears, d.ears)), Tint(d.ears));
  c.SetHair(SpriteOf(Lookup(lib, RigKind::Hair, d.hair)), Tint(d.hair));
  c.SetEyebrows(SpriteOf(Lookup(lib, RigKind::Eyebrows, d.eyebrows)), Tint(d.eyebrows));
  c.SetEyes(SpriteOf(Lookup(lib, RigKind::Eyes, d.eyes)), Tint(d.eyes));
  c.SetMouth(SpriteOf(Lookup(lib, RigKind::Mouth, d.mouth)), Tint(d.mouth));
  c.SetBeard(SpriteOf(Lookup(lib, RigKind::Beard, d.beard)), Tint(d.beard));
  c.SetBody(ListOf(Lookup(lib, RigKind::Body, d.body)), Tint(d.body));
  c.EquipHelmetExtension(SpriteOf(Lookup(lib, RigKind::Helmet, d.helmet)), Tint(d.helmet));
  c.SetGlasses(SpriteOf(Lookup(lib, RigKind::Glasses, d.glasses)), Tint(d.glasses));
  c.SetMask(SpriteOf(Lookup(lib, RigKind::Mask, d.mask)), Tint(d.mask));
  c.SetEarrings(SpriteOf(Lookup(lib, RigKind::Earrings, d.earrings)), Tint(d.earrings));
  c.EquipArmorExtension(ListOf(Lookup(lib, RigKind::Armor, d.armor)), Tint(d.armor));
  c.SetCape(SpriteOf(Lookup(lib, RigKind::Cape, d.cape)), Tint(d.cape));
  c.SetBack(SpriteOf(Lookup(lib, RigKind::Back, d.back)), Tint(d.back));
  // The shield goes before the weapon. It may only be stored at this point, as the old weapon kind
  // decides whether it redraws; the weapon set next brings the new kind and its own Redraw.
  c.EquipShieldExtension(SpriteOf(Lookup(lib, RigKind::Shield, d.shield)), Tint(d.shield));
  EquipWeapon(c, lib, d.weaponType, d.weapon, d.secundary);
}

void ChangeEquipCloth(Character& c, const Item& item, const RigLibrary& lib) {
  // Items that do not alter the look leave the figure as it is, even when they carry sprite names.
  if (!item.changeCloth) return;
  const CharacterSprite& p = item.primary;
  switch (item.category) {
    case ItemCategory::Helmet: c.EquipHelmetExtension(SpriteOf(Lookup(lib, RigKind::Helmet, p)), Tint(p)); break;
    case ItemCategory::Armor: c.EquipArmorExtension(ListOf(Lookup(lib, RigKind::Armor, p)), Tint(p)); break;
    case ItemCategory::Shield: c.EquipShieldExtension(SpriteOf(Lookup(lib, RigKind::Shield, p)), Tint(p)); break;
    // The item's own weapon type is used, so equipping it can switch the character's attack
    // animation as well as the sprite.
    case ItemCategory::Weapon: EquipWeapon(c, lib, item.weaponType, p, item.secondary); break;
    // These categories have no part on the rig, so nothing is drawn for them.
    case ItemCategory::Amulet:
    case ItemCategory::Ring: break;
  }
}

// Restores one category from the defaults and leaves the other parts alone, unlike
// ApplyDefaultLook, which sets the whole figure.
void DefaultEquipCloth(Character& c, const CharacterDefaults& d, ItemCategory category, const RigLibrary& lib) {
  switch (category) {
    case ItemCategory::Helmet: c.EquipHelmetExtension(SpriteOf(Lookup(lib, RigKind::Helmet, d.helmet)), Tint(d.helmet)); break;
    case ItemCategory::Armor: c.EquipArmorExtension(ListOf(Lookup(lib, RigKind::Armor, d.armor)), Tint(d.armor)); break;
    case ItemCategory::Shield: c.EquipShieldExtension(SpriteOf(Lookup(lib, RigKind::Shield, d.shield)), Tint(d.shield)); break;
    case ItemCategory::Weapon:
      // The name is tested before the type, so a default of Bow with an empty name ends as Melee1H
      // without sprite or trail: the figure is empty-handed and attacks with the one-handed moves.
      if (d.weapon.Name.empty()) {
        c.EquipMeleeWeaponExtension(nullptr, nullptr, false, Tint(d.weapon));
      } else if (d.weaponType != WeaponType::Firearms1H && d.weaponType != WeaponType::Firearms2H &&
                 d.weaponType != WeaponType::FirearmsPaired) {
        // Reached only for named melee, bow or supply defaults. With a named firearm default
        // neither branch runs, and the character keeps the weapon it currently holds.
        EquipWeapon(c, lib, d.weaponType, d.weapon, d.secundary);
      }
      break;
    case ItemCategory::Amulet:
    case ItemCategory::Ring: break;
  }
}

}  // namespace td
