#pragma once
// ItemManager: the in-match item shop. It has no state of its own: it works
// on the match's gold and inventory (MatchManager.playerInvetory, at most
// MatchManager.maxInventorySlots entries, kept in descending store-price
// order), on the tower whose information box is open
// (MatchUi().towerRuntimeSelected) and on the towers' six equipment slots.
//
// Every change of an own tower's equipment is sent to the opponent
// (MatchNet().sendEquipItem / sendRemoveItem); the opponent's messages
// arrive through MatchHooks.SparkReceiveAddItem / SparkReceiveRemoveItem,
// which this manager fills when it starts and clears when it goes.
//
// Item records handed to the operations may be copies: every record that is
// put on a tower is first resolved to the registry's own record (by item id
// and level), since a tower keeps a pointer to it. Items unknown to the
// registry are refused.
//
// Results are true for success; a refusal leaves gold, inventory and
// equipment as they were.
#include <cstdint>
#include <vector>

#include "core/content/ItemDefinition.h"
#include "core/enums.h"
#include "engine/behaviour.h"
#include "engine/singleton.h"
#include "match/MatchManager.h"

namespace td {

class TowerRuntime;
class TowerData;

// Where an item shown in the item panels sits.
enum class SlotType : int32_t { Inventory = 0, Equipment = 1, Store = 2 };

// --- held items (ItemStruct) ---
// No item, or none of it.
inline bool IsEmpty(const ItemStruct& s) { return s.itemId <= 0 || s.amount <= 0; }
inline void SetEmpty(ItemStruct& s) {
  s.itemId = 0;
  s.amount = 0;
}
// A held item of `amount` made from a level record.
inline ItemStruct MakeItemStruct(const Item& item, int32_t amount = 1) { return ItemStruct{item.itemId, item.level, amount}; }
// The registry's record of a held item (its definition's levels[level]), or
// nullptr for an empty item, an unknown id or a level out of range.
const Item* ItemLevelOf(const ItemStruct& s);
// The registry's record for an item id and level, or nullptr.
const Item* RegistryItem(int32_t itemId, int32_t level);
// Store price of a held item as ordered in lists (single precision); 0 when unknown.
float ItemListPrice(const ItemStruct& s);
// Gold given back for an item: floor(0.75 x price) in single precision.
int64_t ItemRefundGold(int64_t gameStorePrice);

class ItemManager : public engine::Behaviour, public engine::Singleton<ItemManager> {
 public:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // --- tests ---
  bool CanBuyItem(const Item& item);
  bool HasItemEquiped(ItemCategory category, TowerRuntime* tower);
  bool CanAddItemInventory();
  bool CanEquipItem(const Item& item, TowerRuntime* tower);

  // --- operations (on the selected tower unless a tower is given) ---
  bool BuyItem(const Item& item);
  bool AddEquipItem(const Item& item, TowerRuntime* tower);
  bool AddIventoryItem(const Item& item, int32_t index = 0);
  bool SellItem(const Item& item, SlotType type, int32_t index);
  void RemoveEquipedItem(const Item& item, TowerRuntime* tower);
  bool RemoveIventoryItem(int32_t index);
  const Item* GetEquipedItem(ItemCategory category, TowerRuntime* tower);
  bool SwapInventoryEquipment(const Item& item, int32_t inventoryIndex);
  bool RemoveEquipmentToInventory(const Item& item);
  void AutoEquip(TowerRuntime* tower);

  // --- inventory order ---
  // Inserts `item` keeping `list` in descending price order; an item priced
  // like the first entry goes first, like the last entry last, like a probed
  // middle entry just before it.
  static void AddToListDesc(const ItemStruct& item, std::vector<ItemStruct>& list);
  static int32_t SearchIndexDesc(float value, float firstValue, float lastValue, int32_t listLength,
                                 int32_t firstIndex, int32_t lastIndex, const std::vector<ItemStruct>& list);

  // --- the opponent's equipment messages (ops 30 and 31) ---
  // Unknown tower numbers and item ids are ignored with a log line.
  void SparkReceiveAddItem(int32_t instanceId, int32_t itemId);
  void SparkReceiveRemoveItem(int32_t instanceId, int32_t itemId);

  // The tower whose information box is open (MatchUi()), or nullptr.
  static TowerRuntime* SelectedTower();
  // The runtime of a placed tower, or nullptr.
  static TowerRuntime* RuntimeOf(TowerData* tower);

 private:
  void InstallHooks();
  void ClearHooks();
  bool hooksInstalled_ = false;
};

}  // namespace td
