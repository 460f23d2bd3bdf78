/*
 * Carries out the shop actions of a match, moving items between its gold, its inventory list and a
 * tower's equipment slots. The larger operations test first, then combine small steps that put one
 * item into a slot or the inventory or take it out. Those steps also update the item panel, and
 * the equipment ones notify the opponent. Inventory inserts use a binary search on price, so the
 * list must already be in descending order. Messages from the opponent take a separate path that
 * changes the tower directly and sends nothing back.
 */
#include "match/ItemManager.h"

#include <cmath>
#include <string>

#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "flow/AppManager.h"
#include "core/ConstantsTD.h"
#include "core/ResourcesManager.h"
#include "engine/log.h"
#include "match/MenuItems.h"
#include "match/MatchNetHooks.h"
#include "match/MatchUiHooks.h"

namespace td {

// ------------------------------------------------------------ held items

const Item* RegistryItem(int32_t itemId, int32_t level) {
  // Negative levels must be refused here, because the level is cast to an unsigned index below.
  // The result points into the definition's own levels, so callers borrow it and do not free it.
  if (itemId <= 0 || level < 0) return nullptr;
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  ScriptableItem* def = res ? res->GetItem(itemId) : nullptr;
  if (!def || static_cast<size_t>(level) >= def->levels.size()) return nullptr;
  return &def->levels[static_cast<size_t>(level)];
}

const Item* ItemLevelOf(const ItemStruct& s) { return IsEmpty(s) ? nullptr : RegistryItem(s.itemId, s.level); }

float ItemListPrice(const ItemStruct& s) {
  const Item* rec = ItemLevelOf(s);
  // An unresolvable item counts as price 0, which places it behind the priced ones in descending
  // order.
  return rec ? static_cast<float>(rec->gameStorePrice) : 0.f;
}

int64_t ItemRefundGold(int64_t gameStorePrice) {
  // The fraction is dropped, never rounded up: with the factor of 0.75, a price of 50 gives 37.5
  // and so 37 gold.
  return static_cast<int64_t>(std::floor(ConstantsTD::FactorItemRefundGold * static_cast<float>(gameStorePrice)));
}

namespace {

MatchManager* Match() { return MatchManager::InstanceIfAny(); }

TowerData* DataOf(TowerRuntime* tower) { return tower ? tower->towerData() : nullptr; }

// The slot of a category, or nullptr for a value outside the six.
Equipment* SlotOf(TowerRuntime* tower, ItemCategory category) {
  // A negative category becomes a huge unsigned number, so the one comparison below covers both
  // ends of the range.
  const auto i = static_cast<size_t>(category);
  if (!tower || i >= tower->equipment.size()) return nullptr;
  return &tower->equipment[i];
}

// The registry's own record for a record handed in (which may be a copy).
const Item* Resolve(const Item& item) { return RegistryItem(item.itemId, item.level); }

// The inventory entry at `index` when it is that item.
bool InventoryHolds(const MatchManager& m, int32_t index, const Item& item) {
  if (index < 0 || static_cast<size_t>(index) >= m.playerInvetory.size()) return false;
  const ItemStruct& e = m.playerInvetory[static_cast<size_t>(index)];
  return !IsEmpty(e) && e.itemId == item.itemId;
}

// The slot of the item's category holds that item.
bool SlotHolds(TowerRuntime* tower, const Item& item) {
  Equipment* slot = SlotOf(tower, item.category);
  return slot && !slot->empty() && slot->itemLevel->itemId == item.itemId;
}

void RefreshSelectedTowerInfo() {
  TowerRuntime* t = ItemManager::SelectedTower();
  if (t && t->hooks && t->hooks->refreshTowerInfo) t->hooks->refreshTowerInfo(*t);
}

}  // namespace

// ------------------------------------------------------------ life cycle

void ItemManager::Awake() {
  if (!Claim(this)) engine::Destroy(this);
}

void ItemManager::Start() { InstallHooks(); }

void ItemManager::OnDestroy() {
  ClearHooks();
  Release(this);
}

void ItemManager::InstallHooks() {
  AppManager* app = AppManager::InstanceIfAny();
  if (!app) return;
  engine::Ref<ItemManager> self(this);
  app->match.SparkReceiveAddItem = [self](int32_t number, int32_t itemId) {
    if (ItemManager* m = self.get()) m->SparkReceiveAddItem(number, itemId);
  };
  app->match.SparkReceiveRemoveItem = [self](int32_t number, int32_t itemId) {
    if (ItemManager* m = self.get()) m->SparkReceiveRemoveItem(number, itemId);
  };
  hooksInstalled_ = true;
}

void ItemManager::ClearHooks() {
  // An instance that installed nothing must not clear the callbacks, since they may belong to
  // another instance that did.
  if (!hooksInstalled_) return;
  hooksInstalled_ = false;
  if (AppManager* app = AppManager::InstanceIfAny()) {
    app->match.SparkReceiveAddItem = nullptr;
    app->match.SparkReceiveRemoveItem = nullptr;
  }
}

TowerRuntime* ItemManager::SelectedTower() {
  return ReadHook<TowerRuntime*>(MatchUi().towerRuntimeSelected, nullptr);
}

TowerRuntime* ItemManager::RuntimeOf(TowerData* tower) {
  return tower && tower->gameObject() ? tower->gameObject()->GetComponent<TowerRuntime>() : nullptr;
}

// ------------------------------------------------------------ tests

bool ItemManager::CanBuyItem(const Item& item) {
  MatchManager* m = Match();
  if (!m || !Resolve(item)) return false;
  if (m->Gold() < item.gameStorePrice) return false;
  TowerRuntime* tower = SelectedTower();
  // A full inventory does not block a purchase when the selected tower has an open, empty slot for
  // the item. Without such a slot the item needs room in the inventory.
  const bool fitsTower = tower && !HasItemEquiped(item.category, tower) && CanEquipItem(item, tower);
  return fitsTower || CanAddItemInventory();
}

bool ItemManager::HasItemEquiped(ItemCategory category, TowerRuntime* tower) {
  Equipment* slot = SlotOf(tower, category);
  return slot && !slot->empty();
}

bool ItemManager::CanAddItemInventory() {
  MatchManager* m = Match();
  return m && static_cast<int64_t>(m->playerInvetory.size()) < m->maxInventorySlots;
}

bool ItemManager::CanEquipItem(const Item& item, TowerRuntime* tower) {
  Equipment* slot = SlotOf(tower, item.category);
  // An occupied slot passes this test too. Callers that need it free ask HasItemEquiped as well,
  // or empty it first as SwapInventoryEquipment does.
  return slot && slot->enabled;
}

// ------------------------------------------------------------ buying and selling

bool ItemManager::BuyItem(const Item& item) {
  if (!CanBuyItem(item)) return false;
  MatchManager* m = Match();
  // Gold can be taken before the item is placed because CanBuyItem has already tested the
  // conditions on which AddEquipItem and AddIventoryItem refuse.
  m->SetGold(m->Gold() - item.gameStorePrice);
  TowerRuntime* tower = SelectedTower();
  // The same test as in CanBuyItem, so the tower comes before the inventory. If it fails here,
  // CanBuyItem passed because the inventory has room.
  if (tower && !HasItemEquiped(item.category, tower) && CanEquipItem(item, tower)) return AddEquipItem(item, tower);
  return AddIventoryItem(item);
}

bool ItemManager::AddEquipItem(const Item& item, TowerRuntime* tower) {
  if (!CanEquipItem(item, tower)) return false;
  const Item* rec = Resolve(item);
  if (!rec) return false;
  tower->AddEquipment(*rec, MakeItemStruct(*rec, 1));
  // The message carries only the tower number and the item id, not the level.
  if (TowerData* data = DataOf(tower))
    CallHook(MatchNet().sendEquipItem, data->instanceId, rec->itemId);
  if (MenuItems* panel = MenuItems::InstanceIfAny()) panel->AddEquipItem(*rec);
  RefreshSelectedTowerInfo();
  return true;
}

// The index has no effect; the position follows from the price alone.
bool ItemManager::AddIventoryItem(const Item& item, int32_t /*index*/) {
  MatchManager* m = Match();
  const Item* rec = Resolve(item);
  if (!m || !rec || !CanAddItemInventory()) return false;
  AddToListDesc(MakeItemStruct(*rec, 1), m->playerInvetory);
  if (MenuItems* panel = MenuItems::InstanceIfAny()) panel->RedrawInventoryItens();
  RefreshSelectedTowerInfo();
  return true;
}

bool ItemManager::SellItem(const Item& item, SlotType type, int32_t index) {
  MatchManager* m = Match();
  if (!m) return false;
  switch (type) {
    case SlotType::Inventory:
      // The entry must be the item being sold: a stale index pays nothing.
      if (!InventoryHolds(*m, index, item)) return false;
      RemoveIventoryItem(index);
      break;
    case SlotType::Equipment: {
      TowerRuntime* tower = SelectedTower();
      if (!SlotHolds(tower, item)) return false;
      RemoveEquipedItem(item, tower);
      break;
    }
    default: return false;
  }
  // Reached only after the item has left its place, so a refused sale pays nothing. Store items
  // end in the default case above.
  m->SetGold(m->Gold() + ItemRefundGold(item.gameStorePrice));
  return true;
}

// Takes only the category and id from the item and does not check what the slot holds. Callers
// compare the slot first with SlotHolds or pass the slot's own record.
void ItemManager::RemoveEquipedItem(const Item& item, TowerRuntime* tower) {
  if (!SlotOf(tower, item.category)) return;
  tower->RemoveEquipment(item.category, tower);
  if (TowerData* data = DataOf(tower))
    CallHook(MatchNet().sendRemoveItem, data->instanceId, item.itemId);
  if (MenuItems* panel = MenuItems::InstanceIfAny()) panel->RemoveEquipItem(item.category, true);
}

bool ItemManager::RemoveIventoryItem(int32_t index) {
  MatchManager* m = Match();
  if (!m || index < 0 || static_cast<size_t>(index) >= m->playerInvetory.size()) return false;
  // Later entries move down by one, so an index taken before this call may no longer fit.
  m->playerInvetory.erase(m->playerInvetory.begin() + index);
  if (MenuItems* panel = MenuItems::InstanceIfAny()) panel->RedrawInventoryItens();
  return true;
}

const Item* ItemManager::GetEquipedItem(ItemCategory category, TowerRuntime* tower) {
  Equipment* slot = SlotOf(tower, category);
  return slot && !slot->empty() ? slot->itemLevel : nullptr;
}

// ------------------------------------------------------------ equipping

bool ItemManager::SwapInventoryEquipment(const Item& item, int32_t inventoryIndex) {
  MatchManager* m = Match();
  TowerRuntime* tower = SelectedTower();
  if (!m || !tower || !InventoryHolds(*m, inventoryIndex, item)) return false;
  // The record comes from the inventory entry, so the entry's own level is equipped. It points
  // into the registry and therefore stays usable after the entry is erased.
  const Item* rec = ItemLevelOf(m->playerInvetory[static_cast<size_t>(inventoryIndex)]);
  Equipment* slot = rec ? SlotOf(tower, rec->category) : nullptr;
  // A closed slot refuses before anything moves: otherwise the inventory
  // entry would be dropped and the equip step refused, losing the item.
  if (!slot || !slot->enabled) return false;
  if (!slot->empty()) {
    // Kept before the slot is emptied, because the old item is needed again for the inventory.
    const Item* old = slot->itemLevel;
    RemoveEquipedItem(*old, tower);
    // The new item must leave before the old one enters. This frees a place when the inventory is
    // full and keeps the index right: with prices 90, 50, 20 and index 1, adding an old item of 70
    // first would put that item at index 1.
    RemoveIventoryItem(inventoryIndex);
    AddEquipItem(*rec, tower);
    AddIventoryItem(*old);
    return true;
  }
  AddEquipItem(*rec, tower);
  RemoveIventoryItem(inventoryIndex);
  return true;
}

bool ItemManager::RemoveEquipmentToInventory(const Item& item) {
  TowerRuntime* tower = SelectedTower();
  // The slot must hold this very item, so that what goes to the inventory is
  // what left the tower.
  if (!SlotHolds(tower, item) || !CanAddItemInventory()) return false;
  // Read before the slot is emptied. Room in the inventory was checked above, so the item has
  // somewhere to go once it leaves the tower.
  const Item* held = SlotOf(tower, item.category)->itemLevel;
  RemoveEquipedItem(*held, tower);
  AddIventoryItem(*held);
  return true;
}

void ItemManager::AutoEquip(TowerRuntime* tower) {
  MatchManager* m = Match();
  if (!m || !tower) return;
  // The inventory is searched afresh for each slot, since a swap shifts its entries and makes
  // earlier indices useless.
  for (Equipment& slot : tower->equipment) {
    if (!slot.enabled) continue;
    int64_t best = slot.empty() ? 0 : slot.itemLevel->gameStorePrice;
    int32_t bestIndex = -1;
    for (size_t i = 0; i < m->playerInvetory.size(); ++i) {
      const Item* rec = ItemLevelOf(m->playerInvetory[i]);
      if (!rec || rec->category != slot.requiredCategory) continue;
      // Strictly greater, so an equally priced item does not replace the equipped one and the
      // earliest of equal candidates wins. With 50 equipped and matching items at 80, 80 and 50,
      // index 0 is chosen. An empty slot starts at 0, so an item priced 0 is not picked.
      if (rec->gameStorePrice > best) {
        best = rec->gameStorePrice;
        bestIndex = static_cast<int32_t>(i);
      }
    }
    if (bestIndex < 0) continue;
    // Not null, because bestIndex is set only for an entry that resolved.
    const Item* candidate = ItemLevelOf(m->playerInvetory[static_cast<size_t>(bestIndex)]);
    SwapInventoryEquipment(*candidate, bestIndex);
  }
}

// ------------------------------------------------------------ inventory order

void ItemManager::AddToListDesc(const ItemStruct& item, std::vector<ItemStruct>& list) {
  const float value = ItemListPrice(item);
  if (list.empty()) {
    list.push_back(item);
  } else if (list.size() == 1) {
    if (value >= ItemListPrice(list[0])) list.insert(list.begin(), item);
    else list.push_back(item);
  } else {
    const auto last = static_cast<int32_t>(list.size()) - 1;
    int32_t at = SearchIndexDesc(value, ItemListPrice(list.front()), ItemListPrice(list.back()),
                                 static_cast<int32_t>(list.size()), 0, last, list);
    // The valid insert positions run from 0 to the list's size, where the size means appending.
    if (at < 0) at = 0;
    if (at > last + 1) at = last + 1;
    list.insert(list.begin() + at, item);
  }
}

// Binary search for the insert position; listLength is the number of entries from firstIndex to
// lastIndex, both included. For 40 in 90, 60, 30, 10: the middle is index 1 (60), leaving indices
// 1 to 3; then index 2 (30), leaving 1 and 2; then index 1 again with two entries left, so the
// result is 2, between 60 and 30.
int32_t ItemManager::SearchIndexDesc(float value, float firstValue, float lastValue, int32_t listLength,
                                     int32_t firstIndex, int32_t lastIndex, const std::vector<ItemStruct>& list) {
  for (;;) {
    // Both end tests can succeed only on the first pass. Narrowing keeps firstValue above the
    // value and lastValue below it.
    if (value >= firstValue) return 0;
    if (value <= lastValue) return firstIndex + listLength;
    const int32_t mid = (firstIndex + lastIndex) / 2;
    const float midValue = ItemListPrice(list[static_cast<size_t>(mid)]);
    if (midValue > value) {
      // With two entries left the middle is the first of them, so the place is right after it.
      // Without this exit the range would stop shrinking and the loop would not end.
      if (listLength < 3) return mid + 1;
      // Counts the entries from mid to lastIndex. The middle entry stays in the range as its new
      // upper-priced end.
      listLength = firstIndex + listLength - mid;
      firstIndex = mid;
      firstValue = midValue;
    } else if (midValue == value) {
      return mid;
    } else {
      if (listLength < 3) return mid + 1;
      listLength = mid + 1 - firstIndex;
      lastIndex = mid;
      lastValue = midValue;
    }
  }
}

// ------------------------------------------------------------ opponent's messages

namespace {

// The opponent's tower and the item's level-0 record, or a log line.
bool ResolveMessage(const char* what, int32_t instanceId, int32_t itemId, TowerRuntime*& tower, const Item*& rec) {
  MatchManager* m = Match();
  TowerData* data = m ? m->GetEnemyTower(instanceId) : nullptr;
  tower = ItemManager::RuntimeOf(data);
  // Messages name no level, so the lookup uses level 0.
  rec = RegistryItem(itemId, 0);
  if (tower && rec && SlotOf(tower, rec->category)) return true;
  engine::LogWarning(std::string("Ignored the opponent's ") + what + " message: " +
                     (tower ? "" : "no enemy tower " + std::to_string(instanceId)) + (!tower && !rec ? ", " : "") +
                     (rec ? "" : "unknown item " + std::to_string(itemId)));
  return false;
}

}  // namespace

void ItemManager::SparkReceiveAddItem(int32_t instanceId, int32_t itemId) {
  TowerRuntime* tower = nullptr;
  const Item* rec = nullptr;
  if (!ResolveMessage("equip", instanceId, itemId, tower, rec)) return;
  // Calls the tower directly instead of AddEquipItem, which would send an equip message back to
  // the opponent and add the item to the player's own panel.
  tower->AddEquipment(*rec, MakeItemStruct(*rec, 1));
}

void ItemManager::SparkReceiveRemoveItem(int32_t instanceId, int32_t itemId) {
  TowerRuntime* tower = nullptr;
  const Item* rec = nullptr;
  if (!ResolveMessage("remove", instanceId, itemId, tower, rec)) return;
  // Bypasses RemoveEquipedItem for the same reason: that would answer with a remove message. The
  // item id serves to find the category whose slot is emptied.
  tower->RemoveEquipment(rec->category, tower);
}

}  // namespace td
