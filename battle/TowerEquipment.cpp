// Equipment slots of a tower in play: which slots the level opens, items in
// and out, and the equipment part of the stat bonuses.
#include "battle/TowerRuntime.h"

namespace td {

// Only the enabled flags change, so an item in a slot the new level closes stays in it. The empty
// check comes first because CurrentLevel uses at(), which throws on an empty list.
void TowerRuntime::SetEquipmentSlot() {
  TowerData* td = towerData();
  if (!td || td->levels.empty()) return;
  const TowerLevel& l = td->CurrentLevel();
  for (size_t i = 0; i < equipment.size(); ++i) equipment[i].enabled = l.itemSlots[i];
}

// The category is the slot index, and one outside the slots is ignored. The slot keeps a pointer
// to `item`, not a copy, so the record must outlive its stay in the slot.
void TowerRuntime::AddEquipment(const Item& item, const ItemStruct& newItem) {
  const auto i = static_cast<size_t>(item.category);
  if (i >= equipment.size()) return;
  equipment[i].item = newItem;
  equipment[i].itemLevel = &item;
  ChangeEquipCloth(item);
  UpdateEquipment();
}

void TowerRuntime::RemoveEquipment(ItemCategory category, TowerRuntime*) {
  const auto i = static_cast<size_t>(category);
  if (i >= equipment.size()) return;
  equipment[i].SetEmpty();
  DefaultEquipCloth(category);
  UpdateEquipment();
}

void TowerRuntime::ClearEquipBonus() {
  for (BonusAttributes* b : GetBonusAtrributes()) b->ResetEquipment();
}

// Recomputed from every slot, enabled or not; then every cached stat (the
// critical rate and damage included) is refreshed.
void TowerRuntime::UpdateEquipment() {
  // Cleared first, so that calling this again does not count the same items twice.
  ClearEquipBonus();
  const std::vector<BonusAttributes*> records = GetBonusAtrributes();
  for (const Equipment& slot : equipment) {
    if (slot.empty()) continue;
    const auto bonuses = slot.itemLevel->GetAttributes();
    for (BonusAttributes* r : records) {
      for (const auto& b : bonuses) {
        if (!b || b->type != r->type) continue;
        if (r->type == BuffType::criticalRateBonus)
          r->equip.AddProbability(b->percentage());
        else
          r->equip.Add(*b);
        // Only the first bonus of a matching type counts per item and record: an item listing two
        // dmgBonus entries adds just the first.
        break;
      }
    }
  }
  UpdateBonusStatus();
}

void TowerRuntime::ChangeEquipCloth(const Item& item) {
  TowerData* td = towerData();
  if (!td || td->towerVisual != Visual::CharacterEditor || !item.changeCloth) return;
  if (hooks && hooks->changeEquipCloth) hooks->changeEquipCloth(*this, item);
}

void TowerRuntime::DefaultEquipCloth(ItemCategory category) {
  TowerData* td = towerData();
  if (!td || td->towerVisual != Visual::CharacterEditor) return;
  if (hooks && hooks->defaultEquipCloth) hooks->defaultEquipCloth(*this, category);
}

// Run by SetLevel after the default look is applied. Empty slots are passed over, which leaves the
// default look in place there.
void TowerRuntime::RefreshEquipmentCloth() {
  for (const Equipment& slot : equipment)
    if (!slot.empty()) ChangeEquipCloth(*slot.itemLevel);
}

EquippedItems TowerRuntime::EquippedItemLevels() const {
  EquippedItems out{};
  for (size_t i = 0; i < equipment.size(); ++i) out[i] = equipment[i].itemLevel;
  return out;
}

}  // namespace td
