/*
 * Copies the loaded items for use and fills in their tooltip texts. Load takes the database from
 * the content store and clones each definition level by level. The clones have their own prices
 * and names but share bonus records and icons with the source, so a write through a bonus pointer
 * shows in every copy.
 */
#include "core/content/ItemDefinition.h"

#include <cmath>

#include "core/content/ContentStore.h"

namespace td {

std::vector<std::shared_ptr<BuffAttributes>> Item::GetAttributes() const {
  return {dmgBonus,        fireRateBonus,        rangeBonus,    accuracyBonus, criticalRateBonus, criticalDmgBonus,
          cooldownReducerBonus, magicDmgBonus, lifeBonus,     goldBonus,     incomeBonus};
}

namespace {

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that contains the placeholder
  // cannot loop forever. `from` must not be empty.
  for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size())) s.replace(pos, from.size(), to);
}

std::string BonusText(const BuffAttributes& b) {
  // A floating-point value prints with six decimals: 12.500000 is cut to 12.5, and 3.000000 to
  // "3." and then to 3.
  std::string abs = std::to_string(b._absolute);
  while (!abs.empty() && abs.back() == '0') abs.pop_back();
  if (!abs.empty() && abs.back() == '.') abs.pop_back();
  return abs + " + " + std::to_string(b._percentage) + "%";
}

}  // namespace

std::string Item::ToolTip() const {
  // Works on a copy, so the template keeps its placeholders. Later steps also scan text put in by
  // earlier ones, which makes their order matter.
  std::string s = toolTip;
  ReplaceAll(s, "{NAME}", name);
  ReplaceAll(s, "{BUYPRICE}", std::to_string(permanentPrice));
  ReplaceAll(s, "{SELLPRICE}", std::to_string(sellPrice));
  ReplaceAll(s, "{CATEGORY}", std::string(EnumName(category)));
  ReplaceAll(s, "{MINLEVEL}", std::to_string(minLevel));
  ReplaceAll(s, "{DAMAGEBONUS}", BonusText(*dmgBonus));
  ReplaceAll(s, "{HEALTHBONUS}", BonusText(*lifeBonus));
  ReplaceAll(s, "{DEFENSEBONUS}", std::to_string(defenseBonus));
  // A stored 0.25 shows as 25.
  ReplaceAll(s, "{CRITICALCHANCEBONUS}",
             std::to_string(static_cast<long long>(std::lround(criticalRateBonus->_percentage * 100.0))));
  return s;
}

std::vector<Item> ScriptableItem::ShallowCopyLevel() const {
  std::vector<Item> out;
  out.reserve(levels.size());
  for (const Item& it : levels) out.push_back(it.ShallowCopy());
  return out;
}

// Fields are copied one by one: a field added to the struct must be added here too, or copies keep
// its default.
std::shared_ptr<ScriptableItem> ScriptableItem::ShallowCopy() const {
  auto copy = std::make_shared<ScriptableItem>();
  copy->levels = ShallowCopyLevel();
  copy->itemId = itemId;
  copy->displayName = displayName;
  copy->category = category;
  copy->weaponType = weaponType;
  copy->assetPath = assetPath;
  return copy;
}

void ItemDB::CopyList(ItemList& copy, const ItemList& list) {
  ItemList out;
  out.reserve(list.size());
  for (const auto& i : list) out.push_back(i->ShallowCopy());
  // Built aside and moved in last, so `copy` and `list` may be the same list.
  copy = std::move(out);
}

std::shared_ptr<ItemDB> ItemDB::LoadDB() { return ContentStore::Get().Items(); }

ItemList ItemDB::Load() {
  auto db = LoadDB();
  if (!db) return {};
  CopyList(db->itemCopyList, db->itemList);
  return db->itemCopyList;
}

}  // namespace td
