#pragma once
// Item definitions: equipment bought in a match with match gold and put on a
// tower. A definition holds one `Item` record per level; the shop sells level 0.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/content/CharacterLook.h"
#include "core/content/StatModifiers.h"

namespace td {

// A held item: which item, its level index and how many (item shop).
struct ItemStruct {
  int32_t itemId = 0;
  int32_t level = 0;
  int32_t amount = 1;
};

struct Item {
  uint64_t uniqueId = 0;
  int32_t itemId = 0;
  int32_t level = 0;
  bool hasOffset = false;
  Vec2f offset;
  bool blockPathfinder = false;
  std::string name;
  int64_t permanentPrice = 0;
  int64_t sellPrice = 0;
  int64_t gameStorePrice = 0;  // price in match gold
  bool changeCloth = false;
  CharacterSprite primary;
  CharacterSprite secondary;
  bool animation = false;
  int32_t animationFrames = 1;
  int32_t animationFps = 10;
  ItemCategory category = ItemCategory::Amulet;
  WeaponType weaponType = WeaponType::Melee1H;
  std::string levelName;
  int32_t minLevel = 0;
  std::string toolTip;
  // Icons (element 0 is the slot and info-box icon); shared by copies.
  std::shared_ptr<std::vector<SpriteRef>> sprites = std::make_shared<std::vector<SpriteRef>>();
  bool oneHanded = false;
  AttackType attackType = AttackType::Normal;
  // The eleven bonus records, shared by copies; each carries its BuffType.
  std::shared_ptr<BuffAttributes> dmgBonus = Bonus(BuffType::dmgBonus);
  std::shared_ptr<BuffAttributes> fireRateBonus = Bonus(BuffType::fireRateBonus);
  std::shared_ptr<BuffAttributes> rangeBonus = Bonus(BuffType::rangeBonus);
  std::shared_ptr<BuffAttributes> accuracyBonus = Bonus(BuffType::accuracyBonus);
  std::shared_ptr<BuffAttributes> criticalRateBonus = Bonus(BuffType::criticalRateBonus);
  std::shared_ptr<BuffAttributes> criticalDmgBonus = Bonus(BuffType::criticalDmgBonus);
  std::shared_ptr<BuffAttributes> cooldownReducerBonus = Bonus(BuffType::cooldownReducerBonus);
  std::shared_ptr<BuffAttributes> magicDmgBonus = Bonus(BuffType::magicDmgBonus);
  std::shared_ptr<BuffAttributes> lifeBonus = Bonus(BuffType::lifeBonus);
  std::shared_ptr<BuffAttributes> goldBonus = Bonus(BuffType::goldBonus);
  std::shared_ptr<BuffAttributes> incomeBonus = Bonus(BuffType::incomeBonus);
  int32_t defenseBonus = 0;
  int32_t armorBonus = 0;
  int32_t speedBonus = 0;

  // Member-wise copy: sprite list, bonus records and texts are shared.
  Item ShallowCopy() const { return *this; }
  // The eleven bonus records in BuffType order.
  std::vector<std::shared_ptr<BuffAttributes>> GetAttributes() const;
  std::string ToolTip() const;
  void OnValidate() {
    if (sellPrice > permanentPrice) sellPrice = permanentPrice;
  }

 private:
  static std::shared_ptr<BuffAttributes> Bonus(BuffType t) {
    auto b = std::make_shared<BuffAttributes>();
    b->type = t;
    return b;
  }
};

struct ScriptableItem {
  ItemCategory category = ItemCategory::Amulet;
  WeaponType weaponType = WeaponType::Melee1H;
  int32_t itemId = 0;
  std::string displayName;
  std::vector<Item> levels;
  std::string assetPath;

  std::shared_ptr<ScriptableItem> ShallowCopy() const;
  std::vector<Item> ShallowCopyLevel() const;
};

using ItemList = std::vector<std::shared_ptr<ScriptableItem>>;

struct ItemDB {
  ItemList itemList;
  ItemList itemCopyList;

  static ItemList Load();
  static std::shared_ptr<ItemDB> LoadDB();
  static void CopyList(ItemList& copy, const ItemList& list);
};

}  // namespace td
