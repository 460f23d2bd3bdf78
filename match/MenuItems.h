#pragma once
// The item panels of the match: the selected tower's six equipment slots in
// the tower information box, the store (the items of one category in price
// order, three columns), the inventory (one slot per place, four columns)
// and the item info box with its icon, texts, bonus lines and buttons.
//
// SlotState is the component on every clickable item slot. MenuItems is the
// panel manager; the shop (ItemManager) tells it what changed. Store slots
// and bonus lines are made only when a redraw needs more than exist, then
// reused (deactivated, never destroyed); the store and bonus grids are
// enabled from a redraw to the end of that frame only.
//
// The info box's buttons are wired by the match interface; the panel keeps
// references to them to show or hide them, to make the buy button usable
// and to run the equip or remove action on a second tap of a slot.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/content/ItemDefinition.h"
#include "core/enums.h"
#include "engine/behaviour.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/singleton.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "match/ItemManager.h"

namespace td {

class SlotState : public engine::Behaviour {
 public:
  SlotType slotType = SlotType::Inventory;
  int32_t itemId = 0;
  int32_t slotIndex = 0;
  const Item* slotItem = nullptr;  // the registry's record, or none
  engine::ui::Image* itemImage = nullptr;
  engine::ui::Text* valueLabel = nullptr;  // store slots: the price

  // Adds the click handler to the object's button.
  void Start() override;
  // A filled slot selects its item in the info box, with the click sound.
  void OnClick();
  void Clear();
  void ClearDefault(const SpriteRef& sprite);
  void SetItem(const Item& item);
  void SetStoreItem(const Item& item);

 private:
  bool wired_ = false;
};

class MenuItems : public engine::Behaviour, public engine::Singleton<MenuItems> {
 public:
  // --- scene references ---
  engine::Prefab itemSlotPrefab;   // an inventory slot
  engine::Prefab storeSlotPrefab;  // a store slot
  engine::GameObject* itemBox = nullptr;
  SlotState *amuletSlot = nullptr, *helmetSlot = nullptr, *weaponSlot = nullptr, *armorSlot = nullptr,
            *ringSlot = nullptr, *shieldSlot = nullptr;
  engine::GameObject* inventoryBox = nullptr;
  engine::ui::RectTransform* inventoryContent = nullptr;
  std::vector<SlotState*> inventorySlots;  // in index order
  bool inventoryActive = false;
  engine::GameObject* storeBox = nullptr;
  engine::ui::RectTransform* storeContent = nullptr;
  ItemCategory currentStoreCategory = ItemCategory::Weapon;
  std::vector<SlotState*> storeSlots;  // grown on demand, never shrunk
  bool itemStoreActive = false;
  engine::GameObject* itemInfoBox = nullptr;
  engine::ui::Text *itemNameLabel = nullptr, *itemCategoryLabel = nullptr, *itemGoldLabel = nullptr;
  engine::ui::Image* itemInfoIcon = nullptr;
  engine::GameObject *itemInfoBuyBt = nullptr, *itemInfoEquipBt = nullptr, *itemInfoRemoveBt = nullptr,
                     *itemInfoSellBt = nullptr;
  engine::Prefab itemInfoLabel, itemInfoValue;  // a bonus line's label and value
  std::vector<engine::ui::Text*> itemInfoLabelPooler, itemInfoValuePooler;
  engine::ui::GridLayoutGroup* infoLabelGridLayout = nullptr;
  // The buttons whose pictures the panel changes (the interface's inventory
  // and six category buttons, by ItemCategory).
  engine::ui::Button* inventoryBt = nullptr;
  std::array<engine::ui::Button*, 6> categoryBts{};

  // --- the selection ---
  SlotType selectedSlotType = SlotType::Inventory;
  const Item* selectedItemInfo = nullptr;
  engine::GameObject* selectedSlot = nullptr;
  int32_t selectedIventoryIndex = 0;
  bool itemInfoActive = false;

  void Awake() override;
  void OnDestroy() override;
  void FixedUpdate() override;

  // At match set-up: the inventory slots, the Weapon store category.
  void Init();

  // --- equipment slots ---
  void SetEquipSlots();
  void AddEquipItem(const Item& item);
  void AddEquipItem(int32_t id, int32_t level);
  void RemoveEquipItem(ItemCategory category, bool enabled);
  SpriteRef GetDefaultEquipImage(ItemCategory category) const;
  SlotState* GetCurrentEquipSlot(ItemCategory category) const;

  // --- inventory box ---
  void CreateInventorySlots(int32_t qtd);
  void AddInventorySlot(int32_t index);
  void SetInventoryHeight();
  void CheckInventorySlots(int32_t qtd);
  void RedrawInventoryItens();
  void SwitchInventoryBox();
  void ShowInventoryBox();
  void HideInventoryBox();

  // --- store box ---
  void SetStoreCategory(ItemCategory type);
  void SetStoreBt(engine::ui::Button* currentBt);
  void ShowStoreBox();
  void HideStoreBox();
  void UpdateStore() {}
  SlotState* GetNextStoreSlot(int32_t index);
  // Store slots shown by the last redraw.
  int32_t storeCount() const { return storeCount_; }

  // --- info box ---
  void SelectItem(SlotType type, const Item* item, int32_t index, engine::GameObject* slot);
  void SetInfoBox();
  void SetItemInfoBoxBt(SlotType type);
  void SetItemInfoBtOff();
  void ShowItemInfoBox();
  void HideItemInfoBox();
  void UpdateItemInfo();
  // Bonus lines shown by the last redraw.
  int32_t infoLineCount() const { return infoLineCount_; }

  // Content heights for a number of slots.
  static float InventoryHeight(int32_t slots);
  static float StoreHeight(int32_t items);

 private:
  engine::Routine StoreRedraw();
  engine::Routine BonusLines();
  void RestartItemInfo();
  void StartStoreRedraw();
  static void SetButtonPicture(engine::ui::Button* bt, const SpriteRef& sprite);
  SlotState* EquipSlot(ItemCategory category) const;

  engine::RoutineHandle storeRedraw_, bonusLines_;
  int32_t storeCount_ = 0;
  int32_t infoLineCount_ = 0;
  int buyInteractable_ = -1;  // last state given to the buy button (-1: none)
};

// The objects of the item panels, built in code under a canvas transform
// with the pictures under assets/Sprites/UI and Items; returned so that the
// match interface can wire its buttons.
struct ItemPanelButtons {
  engine::ui::Button *inventoryBt = nullptr, *autoEquipBt = nullptr, *storeBt = nullptr, *exitStoreBt = nullptr,
                     *exitInfoBt = nullptr, *buyItemBt = nullptr, *equipItemBt = nullptr, *removeItemBt = nullptr,
                     *sellItemBt = nullptr, *storeBackBt = nullptr;
  std::array<engine::ui::Button*, 6> categoryBts{};  // by ItemCategory
};
// Builds the item box (six equipment slots and the inventory, store and
// auto-equip buttons), the inventory box, the store box and the item info
// box under `parent`, and a MenuItems on `owner` that references them.
ItemPanelButtons BuildItemPanels(engine::GameObject& owner, engine::Transform* parent);

}  // namespace td
