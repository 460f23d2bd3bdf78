/*
 * Runs the match's item panel: the inventory, store and equipment slots, plus an info box for the
 * selected item. A click on a filled slot goes through SlotState to SelectItem, which stores the
 * selection, fills the info box and shows the buttons that fit the slot's type. Slots and bonus
 * lines are kept in lists and reused, so a redraw first blanks or hides them and then refills from
 * index 0. The store and bonus redraws are routines that switch their grid layout on, place the
 * children and switch it off at the end of the frame.
 */
#include "match/MenuItems.h"

#include <cmath>

#include "battle/TowerRuntime.h"
#include "core/ConstantsTD.h"
#include "core/ResourcesManager.h"
#include "match/MatchManager.h"
#include "match/MatchUiHooks.h"
#include "match/PooledSlots.h"

namespace td {

namespace {

const SharedAssets* Assets() {
  ResourcesManager* r = ResourcesManager::InstanceIfAny();
  return r ? &r->assets : nullptr;
}

// Takes a pointer to member so that the null check on the manager is made in one place. Without a
// ResourcesManager the result is an empty SpriteRef, which ShowPicture and SetButtonPicture treat
// differently.
SpriteRef AssetOr(SpriteRef SharedAssets::*field) {
  const SharedAssets* a = Assets();
  return a ? a->*field : SpriteRef{};
}

// An empty sprite removes the picture, so a reused slot can't keep showing its previous item.
void ShowPicture(engine::ui::Image* img, const SpriteRef& sprite) {
  if (!img) return;
  if (sprite.empty()) img->sprite = nullptr;
  else img->SetSprite(sprite);
}

void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

void SetHeight(engine::ui::RectTransform* rt, float h) {
  if (rt) rt->sizeDelta.y = h;
}

engine::ui::GridLayoutGroup* GridOf(engine::ui::RectTransform* rt) {
  return rt ? rt->GetComponent<engine::ui::GridLayoutGroup>() : nullptr;
}

}  // namespace

// ------------------------------------------------------------ SlotState

void SlotState::Start() {
  // A repeated Start must not add a second listener, or one click would select twice, and
  // SelectItem takes the second call as a second tap. The flag is set only once a button has been
  // found.
  if (wired_) return;
  if (auto* bt = GetComponent<engine::ui::Button>()) {
    // The listener holds a Ref instead of a raw pointer and tests it on each click, because the
    // button may outlive this component.
    engine::Ref<SlotState> self(this);
    bt->onClick.AddListener([self] {
      if (SlotState* s = self.get()) s->OnClick();
    });
    wired_ = true;
  }
}

void SlotState::OnClick() {
  // An itemId of 0 marks an empty slot, so clicking one neither changes the selection nor plays
  // the sound.
  if (itemId <= 0) return;
  if (MenuItems* panel = MenuItems::InstanceIfAny()) panel->SelectItem(slotType, slotItem, slotIndex, gameObject());
  CallHook(MatchUi().playClick);
}

void SlotState::Clear() { ClearDefault(AssetOr(&SharedAssets::transparent)); }

// Empties the slot but still draws the given sprite, which lets an empty equipment slot show its
// category or disabled picture.
void SlotState::ClearDefault(const SpriteRef& sprite) {
  ShowPicture(itemImage, sprite);
  slotItem = nullptr;
  itemId = 0;
}

// Keeps the address of the record, not a copy, so the record must stay alive and in place while
// the slot shows it.
void SlotState::SetItem(const Item& item) {
  itemId = item.itemId;
  ShowPicture(itemImage, item.sprites && !item.sprites->empty() ? item.sprites->front() : SpriteRef{});
  slotItem = &item;
}

void SlotState::SetStoreItem(const Item& item) {
  SetItem(item);
  if (valueLabel) valueLabel->text = std::to_string(item.gameStorePrice);
}

// ------------------------------------------------------------ life cycle

void MenuItems::Awake() {
  // A second panel removes only its own component and leaves the lists of the first untouched.
  if (!Claim(this)) {
    engine::Destroy(this);
    return;
  }
  itemInfoLabelPooler.clear();
  itemInfoValuePooler.clear();
}

void MenuItems::OnDestroy() { Release(this); }

void MenuItems::FixedUpdate() {
  UpdateStore();
  // The buy button follows the gold at every step as well, so that it is
  // right even when the gold changes without the gold setter telling us.
  UpdateItemInfo();
}

void MenuItems::Init() {
  MatchManager* m = MatchManager::InstanceIfAny();
  // Falls back to 40 places when there is no match manager.
  const int32_t places = m ? m->maxInventorySlots : 40;
  // A second set-up keeps the slots already made instead of adding more.
  if (inventorySlots.empty())
    CreateInventorySlots(places);
  else
    CheckInventorySlots(places);
  // Sets the category without a redraw, since ShowStoreBox starts one each time the store opens.
  // The button array is indexed by the enum's value, so its order must follow ItemCategory.
  currentStoreCategory = ItemCategory::Weapon;
  SetStoreBt(categoryBts[static_cast<size_t>(ItemCategory::Weapon)]);
}

// ------------------------------------------------------------ equipment slots

SlotState* MenuItems::EquipSlot(ItemCategory category) const {
  switch (category) {
    case ItemCategory::Amulet: return amuletSlot;
    case ItemCategory::Helmet: return helmetSlot;
    case ItemCategory::Weapon: return weaponSlot;
    case ItemCategory::Armor: return armorSlot;
    case ItemCategory::Ring: return ringSlot;
    case ItemCategory::Shield: return shieldSlot;
  }
  return nullptr;
}

SlotState* MenuItems::GetCurrentEquipSlot(ItemCategory category) const { return EquipSlot(category); }

// Copies the selected tower's equipment into the panel. With no tower selected the slots keep what
// they showed before. The enabled flag matters only for an empty slot; an equipped item is drawn
// either way.
void MenuItems::SetEquipSlots() {
  TowerRuntime* tower = ItemManager::SelectedTower();
  if (!tower) return;
  for (const Equipment& slot : tower->equipment) {
    if (slot.empty()) RemoveEquipItem(slot.requiredCategory, slot.enabled);
    else AddEquipItem(*slot.itemLevel);
  }
}

void MenuItems::AddEquipItem(const Item& item) {
  if (SlotState* s = EquipSlot(item.category)) s->SetItem(item);
}

void MenuItems::AddEquipItem(int32_t id, int32_t level) {
  if (const Item* rec = RegistryItem(id, level)) AddEquipItem(*rec);
}

void MenuItems::RemoveEquipItem(ItemCategory category, bool enabled) {
  if (SlotState* s = EquipSlot(category))
    s->ClearDefault(enabled ? GetDefaultEquipImage(category) : AssetOr(&SharedAssets::disabledSlotSprite));
}

// The default branch also serves Weapon.
SpriteRef MenuItems::GetDefaultEquipImage(ItemCategory category) const {
  switch (category) {
    case ItemCategory::Amulet: return AssetOr(&SharedAssets::amuletSprite);
    case ItemCategory::Helmet: return AssetOr(&SharedAssets::helmetSprite);
    case ItemCategory::Armor: return AssetOr(&SharedAssets::armorSprite);
    case ItemCategory::Ring: return AssetOr(&SharedAssets::ringSprite);
    case ItemCategory::Shield: return AssetOr(&SharedAssets::shieldSprite);
    default: return AssetOr(&SharedAssets::weaponSprite);
  }
}

// ------------------------------------------------------------ inventory box

float MenuItems::InventoryHeight(int32_t slots) { return std::ceil(static_cast<float>(slots) / 4.f) * 42.f + 5.f; }
// Three items to a row, 70 high each, plus 10: 7 items round up to 3 rows and give 220, and an
// empty category gives 10.
float MenuItems::StoreHeight(int32_t items) { return std::ceil(static_cast<float>(items) / 3.f) * 70.f + 10.f; }

void MenuItems::CreateInventorySlots(int32_t qtd) {
  for (int32_t i = 0; i < qtd; ++i) AddInventorySlot(i);
  SetInventoryHeight();
}

// Adds one slot or, when the template or its SlotState is absent, leaves the list as it was.
// CheckInventorySlots compares the list size before and after to end its loop in that case.
void MenuItems::AddInventorySlot(int32_t index) {
  if (!itemSlotPrefab) return;
  engine::GameObject* go = engine::Instantiate(itemSlotPrefab, {}, inventoryContent ? &inventoryContent->transform() : nullptr);
  SlotState* slot = go ? go->GetComponent<SlotState>() : nullptr;
  if (!slot) return;
  slot->slotType = SlotType::Inventory;
  slot->slotIndex = index;
  slot->Clear();
  inventorySlots.push_back(slot);
}

void MenuItems::SetInventoryHeight() { SetHeight(inventoryContent, InventoryHeight(static_cast<int32_t>(inventorySlots.size()))); }

void MenuItems::CheckInventorySlots(int32_t qtd) {
  while (static_cast<int32_t>(inventorySlots.size()) < qtd) {
    const size_t before = inventorySlots.size();
    AddInventorySlot(static_cast<int32_t>(before));
    if (inventorySlots.size() == before) break;  // no template to make slots from
  }
  if (qtd >= 0 && static_cast<int32_t>(inventorySlots.size()) > qtd) inventorySlots.resize(static_cast<size_t>(qtd));
  // Keeps slotIndex equal to the position in the list, which is also the position in the player's
  // inventory that RedrawInventoryItens draws there.
  for (size_t i = 0; i < inventorySlots.size(); ++i) inventorySlots[i]->slotIndex = static_cast<int32_t>(i);
  SetInventoryHeight();
}

// Matches the slot count to the match's limit before drawing. An entry whose record isn't found
// leaves its slot blank, so later items keep their positions, and entries beyond the last slot
// aren't drawn.
void MenuItems::RedrawInventoryItens() {
  MatchManager* m = MatchManager::InstanceIfAny();
  if (!m) return;
  CheckInventorySlots(m->maxInventorySlots);
  for (SlotState* s : inventorySlots) s->Clear();
  for (size_t i = 0; i < m->playerInvetory.size() && i < inventorySlots.size(); ++i)
    if (const Item* rec = ItemLevelOf(m->playerInvetory[i])) inventorySlots[i]->SetItem(*rec);
}

// The inventory and the skill scroll take turns: opening one hides the other, and HideInventoryBox
// reverses both.
void MenuItems::ShowInventoryBox() {
  SetActive(inventoryBox, true);
  CallHook(MatchUi().showSkillScroll, false);
  inventoryActive = true;
  SetButtonPicture(inventoryBt, AssetOr(&SharedAssets::clickedBt));
}

void MenuItems::HideInventoryBox() {
  SetActive(inventoryBox, false);
  CallHook(MatchUi().showSkillScroll, true);
  inventoryActive = false;
  SetButtonPicture(inventoryBt, AssetOr(&SharedAssets::normalBt));
}

void MenuItems::SwitchInventoryBox() {
  if (inventoryActive) HideInventoryBox();
  else ShowInventoryBox();
}

// ------------------------------------------------------------ store box

void MenuItems::SetButtonPicture(engine::ui::Button* bt, const SpriteRef& sprite) {
  // Unlike ShowPicture, an empty sprite leaves the button's present picture alone, so absent
  // assets don't blank it.
  if (!bt || sprite.empty()) return;
  auto* img = dynamic_cast<engine::ui::Image*>(bt->targetGraphic);
  if (!img) img = bt->GetComponent<engine::ui::Image>();
  if (img) img->SetSprite(sprite);
}

// Resets every category button before marking the current one, so at most one looks pressed; null
// marks none. It doesn't change the category itself, which is the job of SetStoreCategory.
void MenuItems::SetStoreBt(engine::ui::Button* currentBt) {
  const SpriteRef normal = AssetOr(&SharedAssets::normalBt);
  for (engine::ui::Button* bt : categoryBts) SetButtonPicture(bt, normal);
  HideItemInfoBox();
  SetButtonPicture(currentBt, AssetOr(&SharedAssets::clickedBt));
}

void MenuItems::SetStoreCategory(ItemCategory type) {
  currentStoreCategory = type;
  StartStoreRedraw();
}

void MenuItems::ShowStoreBox() {
  StartStoreRedraw();
  SetActive(storeBox, true);
  itemStoreActive = true;
}

void MenuItems::HideStoreBox() {
  HideItemInfoBox();
  SetActive(storeBox, false);
  itemStoreActive = false;
}

// Stops the previous redraw first, since its last step would otherwise switch the grid off while
// the new one is using it.
void MenuItems::StartStoreRedraw() {
  StopRoutine(storeRedraw_);
  storeRedraw_ = StartRoutine(StoreRedraw(), "StoreRedraw");
}

engine::Routine MenuItems::StoreRedraw() {
  engine::ui::GridLayoutGroup* grid = GridOf(storeContent);
  if (grid) grid->SetEnabled(true);
  for (SlotState* s : storeSlots) s->gameObject()->SetActive(false);
  int32_t n = 0;
  if (ResourcesManager* res = ResourcesManager::InstanceIfAny()) {
    for (const auto& def : res->itemListSortedGold) {
      // The null and empty checks must come before levels[0] is read. The first level alone
      // decides the category and is the one offered for sale.
      if (!def || def->levels.empty() || def->levels[0].category != currentStoreCategory) continue;
      // The index counts matching items, not list entries, so the visible slots have no gaps. With
      // 7 matches slots 0 to 6 are shown and the rest stay hidden.
      SlotState* slot = GetNextStoreSlot(n);
      if (!slot) break;
      slot->SetStoreItem(def->levels[0]);
      ++n;
    }
  }
  storeCount_ = n;
  SetHeight(storeContent, StoreHeight(n));
  if (grid) grid->Layout();
  // The grid stays enabled until the frame ends and is then switched off, so it stops arranging
  // the slots until the next redraw.
  co_await engine::WaitForEndOfFrame();
  if (grid) grid->SetEnabled(false);
}

// Makes at most one slot per call, so the index may not exceed the current size. With 5 slots,
// index 5 creates the sixth and returns it. StoreRedraw keeps to this by counting up from 0.
SlotState* MenuItems::GetNextStoreSlot(int32_t index) {
  if (index < 0) return nullptr;
  if (static_cast<size_t>(index) >= storeSlots.size()) {
    if (!storeSlotPrefab) return nullptr;
    engine::GameObject* go =
        engine::Instantiate(storeSlotPrefab, {}, storeContent ? &storeContent->transform() : nullptr);
    SlotState* slot = go ? go->GetComponent<SlotState>() : nullptr;
    if (!slot) return nullptr;
    storeSlots.push_back(slot);
  }
  SlotState* slot = storeSlots[static_cast<size_t>(index)];
  slot->gameObject()->SetActive(true);
  return slot;
}

// ------------------------------------------------------------ info box

void MenuItems::SelectItem(SlotType type, const Item* item, int32_t index, engine::GameObject* slot) {
  // Type, index and item must all match, because a redraw can put another item at the same index.
  // The second tap then presses Equip for an inventory slot or Remove for an equipment slot; a
  // store slot does nothing, so buying takes the button itself.
  if (itemInfoActive && selectedItemInfo && index == selectedIventoryIndex && type == selectedSlotType &&
      item == selectedItemInfo) {
    // A second tap on the same slot.
    engine::GameObject* action = type == SlotType::Inventory   ? itemInfoEquipBt
                                 : type == SlotType::Equipment ? itemInfoRemoveBt
                                                               : nullptr;
    if (auto* bt = action ? action->GetComponent<engine::ui::Button>() : nullptr) bt->Press();
    return;
  }
  // The selection must be stored before the two calls below, as they read these fields rather than
  // taking arguments.
  selectedSlotType = type;
  selectedItemInfo = item;
  selectedSlot = slot;
  selectedIventoryIndex = index;
  SetInfoBox();
  ShowItemInfoBox();
}

void MenuItems::SetInfoBox() {
  const Item* item = selectedItemInfo;
  if (!item) return;
  if (itemCategoryLabel) itemCategoryLabel->text = std::string(EnumName(item->category));
  if (itemNameLabel) itemNameLabel->text = item->levelName;
  ShowPicture(itemInfoIcon, item->sprites && !item->sprites->empty() ? item->sprites->front() : SpriteRef{});
  // A store item shows its full price, an owned one the refund worked out from that price.
  if (itemGoldLabel)
    itemGoldLabel->text = std::to_string(selectedSlotType == SlotType::Store ? item->gameStorePrice
                                                                              : ItemRefundGold(item->gameStorePrice));
  StopRoutine(bonusLines_);
  bonusLines_ = StartRoutine(BonusLines(), "BonusLines");
  SetItemInfoBoxBt(selectedSlotType);
}

void MenuItems::SetItemInfoBtOff() {
  for (engine::GameObject* b : {itemInfoBuyBt, itemInfoEquipBt, itemInfoRemoveBt, itemInfoSellBt}) SetActive(b, false);
}

void MenuItems::SetItemInfoBoxBt(SlotType type) {
  // All four buttons go off first, so none is left over from the previously selected slot type.
  SetItemInfoBtOff();
  switch (type) {
    case SlotType::Store: SetActive(itemInfoBuyBt, true); break;
    case SlotType::Equipment:
      SetActive(itemInfoRemoveBt, true);
      SetActive(itemInfoSellBt, true);
      break;
    case SlotType::Inventory:
      SetActive(itemInfoEquipBt, true);
      SetActive(itemInfoSellBt, true);
      break;
  }
}

void MenuItems::ShowItemInfoBox() {
  SetActive(itemInfoBox, true);
  itemInfoActive = true;
  // -1 equals neither 0 nor 1, so the next UpdateItemInfo writes the button's state even if it
  // matches the last one.
  buyInteractable_ = -1;
  UpdateItemInfo();
}

void MenuItems::HideItemInfoBox() {
  // Index 0 is also a real slot, so the null item and the inactive flag are what mark that nothing
  // is selected.
  selectedItemInfo = nullptr;
  selectedIventoryIndex = 0;
  SetActive(itemInfoBox, false);
  itemInfoActive = false;
}

void MenuItems::UpdateItemInfo() {
  if (!itemInfoActive || !selectedItemInfo || selectedSlotType != SlotType::Store) return;
  MatchManager* m = MatchManager::InstanceIfAny();
  auto* bt = itemInfoBuyBt ? itemInfoBuyBt->GetComponent<engine::ui::Button>() : nullptr;
  if (!m || !bt) return;
  // Gold equal to the price is enough: 50 gold enables an item costing 50, 49 doesn't. The result
  // is compared with the cached one so that the button is written only on a change, though this
  // runs at every fixed step.
  const int on = m->Gold() >= selectedItemInfo->gameStorePrice ? 1 : 0;
  if (on == buyInteractable_) return;
  buyInteractable_ = on;
  bt->interactable = on == 1;
}

void MenuItems::RestartItemInfo() {
  if (infoLabelGridLayout) infoLabelGridLayout->SetEnabled(true);
  for (engine::ui::Text* t : itemInfoLabelPooler) t->gameObject()->SetActive(false);
  for (engine::ui::Text* t : itemInfoValuePooler) t->gameObject()->SetActive(false);
}

engine::Routine MenuItems::BonusLines() {
  RestartItemInfo();
  int32_t n = 0;
  if (const Item* item = selectedItemInfo) {
    const std::pair<const char*, const BuffAttributes*> lines[] = {
        {"Dmg:", item->dmgBonus.get()},
        {"Fire Rate:", item->fireRateBonus.get()},
        {"Range:", item->rangeBonus.get()},
        {"Crit Rate:", item->criticalRateBonus.get()},
        {"Crit Dmg:", item->criticalDmgBonus.get()},
        {"Magic Dmg:", item->magicDmgBonus.get()},
        {"Cooldown Reducer:", item->cooldownReducerBonus.get()},
    };
    engine::Transform* grid = infoLabelGridLayout ? &infoLabelGridLayout->transform() : nullptr;
    for (const auto& [label, bonus] : lines) {
      // A bonus that is absent or 0 percent takes no line, and n doesn't advance. Damage 10 and
      // range 5 give "Dmg: 10 %" at index 0 and "Range: 5 %" at index 1.
      if (!bonus || bonus->percentage() == 0) continue;
      // Both pools use the same index and the same grid, label first, which keeps each value
      // paired with its label. If either text can't be had, the list ends there.
      engine::ui::Text* l = NextPooledSlot(itemInfoLabelPooler, itemInfoLabel, grid, n);
      engine::ui::Text* v = NextPooledSlot(itemInfoValuePooler, itemInfoValue, grid, n);
      if (!l || !v) break;
      l->text = label;
      v->text = std::to_string(bonus->percentage()) + " %";
      l->gameObject()->SetActive(true);
      v->gameObject()->SetActive(true);
      ++n;
    }
  }
  infoLineCount_ = n;
  if (infoLabelGridLayout) infoLabelGridLayout->Layout();
  co_await engine::WaitForEndOfFrame();
  if (infoLabelGridLayout) infoLabelGridLayout->SetEnabled(false);
}

}  // namespace td
