// The objects of the item panels, built in code: the item area of the tower
// information box (six equipment slots and the bag, shop and auto-equip
// buttons), the inventory, the store and the item info box, with the slot
// and bonus-line templates that MenuItems fills.
//
// Every clickable element has a name of its own ("WeaponSlot", "ArmorBt",
// "ItemSlot3", "StoreSlot0", "BuyItemBt"...), so that a script can press it.
// The grids keep the row pitches that MenuItems sizes the contents by: 42
// units an inventory row (38 + 4), 70 a store row (64 + 6).
#include <memory>
#include <string>

#include "core/ResourcesManager.h"
#include "engine/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "match/LayoutParts.h"
#include "match/MenuItems.h"

namespace td {
namespace {

using engine::GameObject;
using engine::Vector2;
using layout::Centred;
using layout::Label;
using layout::MakeButton;
using layout::Picture;
namespace ui = engine::ui;

constexpr engine::Color kCaption = engine::Color::From8(255, 236, 179);

constexpr const char* kCategoryName[] = {"Amulet", "Helmet", "Weapon", "Armor", "Ring", "Shield"};
constexpr const char* kCategorySprite[] = {"Sprites/UI/slotAmulet", "Sprites/UI/slotHelmet", "Sprites/UI/slotWeapon",
                                           "Sprites/UI/slotArmor",  "Sprites/UI/slotRing",   "Sprites/UI/slotShield"};

// A slot: its frame is the button, the item picture sits on it.
SlotState* MakeSlot(GameObject& go, SlotType type, Vector2 size) {
  auto* frame = go.AddComponent<ui::Image>();
  frame->SetSprite("Sprites/UI/panelLight");
  frame->raycastTarget = true;
  go.AddComponent<ui::Button>()->targetGraphic = frame;
  auto* slot = go.AddComponent<SlotState>();
  slot->slotType = type;
  slot->itemImage = Picture("Item", &go.transform(), {0.5f, 0.5f}, {0, 0}, {size.x - 6, size.y - 6}, nullptr);
  slot->itemImage->preserveAspect = true;
  return slot;
}

// A scroll view centred at `pos` of `parent`; returns the content, whose
// grid lays out `columns` cells of `cell` with `spacing` from a `padding`.
// An `onDemand` grid is enabled only while a redraw of the panel lays it
// out; the others keep their slots in place themselves.
ui::RectTransform* Scroll(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                          int columns, Vector2 cell, float spacing, float padding, bool onDemand) {
  GameObject* view = Centred(name, parent, anchor, pos, size);
  view->AddComponent<ui::RectMask2D>();
  auto* scroll = view->AddComponent<ui::ScrollRect>();
  GameObject* content = Centred("Content", &view->transform(), {0.5f, 1}, {0, 0}, {size.x, size.y});
  auto* rt = content->GetComponent<ui::RectTransform>();
  rt->pivot = {0.5f, 1};
  auto* grid = content->AddComponent<ui::GridLayoutGroup>();
  grid->cellSize = cell;
  grid->spacing = {spacing, spacing};
  grid->padding = {padding, padding, padding, 0};
  grid->constraint = ui::GridConstraint::FixedColumnCount;
  grid->constraintCount = columns;
  grid->fitContent = false;  // the panel sets the content's height
  if (onDemand) grid->SetEnabled(false);
  scroll->content = rt;
  return rt;
}

// A box: a framed dark panel that catches the pointer, hidden until shown.
GameObject* Box(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
  GameObject* box = layout::Element(name, parent, anchor, pos, size);
  auto* catcher = box->AddComponent<ui::Image>();
  catcher->color = engine::Color::Clear();
  catcher->raycastTarget = true;
  layout::Frame(box, "Sprites/UI/panelDark", 10);
  box->tag = "Canvas";
  return box;
}

ui::Text* Caption(const char* name, engine::Transform* parent, Vector2 pos, Vector2 size, const char* text) {
  ui::Text* t = Label(name, parent, {0, 1}, pos, size, 12, engine::TextAnchor::MiddleLeft);
  t->color = kCaption;
  t->text = text;
  return t;
}

// The pictures the panels show, where the content left them unset.
void FillItemPictures(SharedAssets& a) {
  SharedAssets::Default(a.transparent, "Sprites/UI/transparent");
  SharedAssets::Default(a.normalBt, "Sprites/UI/button");
  SharedAssets::Default(a.clickedBt, "Sprites/UI/buttonClicked");
  SharedAssets::Default(a.hoverBt, "Sprites/UI/buttonHover");
  SharedAssets::Default(a.amuletSprite, "Sprites/UI/slotAmulet");
  SharedAssets::Default(a.helmetSprite, "Sprites/UI/slotHelmet");
  SharedAssets::Default(a.weaponSprite, "Sprites/UI/slotWeapon");
  SharedAssets::Default(a.armorSprite, "Sprites/UI/slotArmor");
  SharedAssets::Default(a.ringSprite, "Sprites/UI/slotRing");
  SharedAssets::Default(a.shieldSprite, "Sprites/UI/slotShield");
  SharedAssets::Default(a.disabledSlotSprite, "Sprites/UI/disabledSlot");
}

}  // namespace

ItemPanelButtons BuildItemPanels(GameObject& owner, engine::Transform* parent) {
  if (ResourcesManager* res = ResourcesManager::InstanceIfAny()) FillItemPictures(res->assets);
  auto* mi = owner.AddComponent<MenuItems>();
  ItemPanelButtons out;

  // Templates; slots are numbered in the order they are made, which is
  // their index in the panel's lists.
  auto inventoryCount = std::make_shared<int>(0);
  mi->itemSlotPrefab = {"ItemSlot", [inventoryCount](GameObject& root) {
                          root.name = "ItemSlot" + std::to_string((*inventoryCount)++);
                          root.AddComponent<ui::RectTransform>()->sizeDelta = {38, 38};
                          MakeSlot(root, SlotType::Inventory, {38, 38});
                        }};
  auto storeCount = std::make_shared<int>(0);
  mi->storeSlotPrefab = {"StoreSlot", [storeCount](GameObject& root) {
                           root.name = "StoreSlot" + std::to_string((*storeCount)++);
                           root.AddComponent<ui::RectTransform>()->sizeDelta = {64, 64};
                           SlotState* s = MakeSlot(root, SlotType::Store, {64, 64});
                           s->itemImage->GetComponent<ui::RectTransform>()->SetAnchored({0.5f, 1}, {0, -4}, {44, 44});
                           s->itemImage->GetComponent<ui::RectTransform>()->pivot = {0.5f, 1};
                           s->valueLabel = Label("Price", &root.transform(), {0.5f, 0}, {0, 9}, {60, 14}, 11);
                           s->valueLabel->color = engine::Color::From8(90, 60, 20);
                         }};
  auto line = [](engine::TextAnchor align) {
    return [align](GameObject& root) {
      root.AddComponent<ui::RectTransform>()->sizeDelta = {110, 18};
      auto* t = root.AddComponent<ui::Text>();
      t->fontSize = 12;
      t->alignment = align;
      t->wrap = false;
      t->raycastTarget = false;
    };
  };
  mi->itemInfoLabel = {"InfoLabel", line(engine::TextAnchor::MiddleLeft)};
  mi->itemInfoValue = {"InfoValue", line(engine::TextAnchor::MiddleRight)};

  // The item area of the tower information box: six slots in a row, the
  // bag, shop and auto-equip buttons under them.
  GameObject* itemBox = Box("ItemBox", parent, {0, 0}, {156, 278}, {250, 76});
  mi->itemBox = itemBox;
  engine::Transform* ib = &itemBox->transform();
  SlotState** equip[] = {&mi->amuletSlot, &mi->helmetSlot, &mi->weaponSlot,
                         &mi->armorSlot,  &mi->ringSlot,   &mi->shieldSlot};
  for (int i = 0; i < 6; ++i) {
    GameObject* go =
        Centred(std::string(kCategoryName[i]) + "Slot", ib, {0, 1}, {6 + 19 + 40.f * i, -6 - 19}, {38, 38});
    *equip[i] = MakeSlot(*go, SlotType::Equipment, {38, 38});
  }
  out.inventoryBt = MakeButton("InventoryBt", ib, {0, 0}, {6 + 38, 17}, {76, 24}, "Sprites/UI/button", "Bag");
  out.storeBt = MakeButton("StoreBt", ib, {0, 0}, {125, 17}, {76, 24}, "Sprites/UI/button", "Shop");
  out.autoEquipBt = MakeButton("AutoEquipBt", ib, {0, 0}, {250 - 6 - 38, 17}, {76, 24}, "Sprites/UI/buttonGreen",
                               "Auto");
  mi->inventoryBt = out.inventoryBt;

  // The inventory: 40 places in four columns, four rows in view.
  GameObject* inv = Box("InventoryBox", parent, {0, 0}, {410, 278}, {184, 200});
  mi->inventoryBox = inv;
  Caption("Title", &inv->transform(), {10 + 60, -12}, {120, 16}, "Inventory");
  mi->inventoryContent = Scroll("InventoryScroll", &inv->transform(), {0.5f, 0}, {0, 4 + 88}, {176, 176}, 4,
                                {38, 38}, 4, 5, false);
  inv->SetActive(false);

  // The store: six category buttons, the items of one category in three
  // columns; the item info box opens over it. Both stand in the board's
  // lower-right corner, above the row of speed buttons and below the mini
  // view.
  const Vector2 storeSize{234, 300}, storeCorner{-4, 48};
  GameObject* store = Box("StoreBox", parent, {1, 0}, storeCorner, storeSize);
  mi->storeBox = store;
  for (int i = 0; i < 6; ++i) {
    ui::Button* bt = MakeButton(std::string(kCategoryName[i]) + "Bt", &store->transform(), {0, 1},
                                {6 + 15 + 32.f * i, -6 - 16}, {30, 30}, "Sprites/UI/button");
    Picture("Icon", &bt->transform(), {0.5f, 0.5f}, {0, 0}, {24, 24}, kCategorySprite[i]);
    out.categoryBts[static_cast<size_t>(i)] = bt;
    mi->categoryBts[static_cast<size_t>(i)] = bt;
  }
  out.exitStoreBt = MakeButton("ExitStoreBt", &store->transform(), {1, 1}, {-6 - 11, -6 - 16}, {22, 22},
                               "Sprites/UI/exit");
  mi->storeContent = Scroll("StoreScroll", &store->transform(), {0.5f, 0}, {0, 4 + 124}, {226, 248}, 3, {64, 64},
                            6, 10, true);
  store->SetActive(false);

  // The item info box, where the store is.
  GameObject* info = Box("ItemInfoBox", parent, {1, 0}, storeCorner, storeSize);
  mi->itemInfoBox = info;
  engine::Transform* it = &info->transform();
  Picture("IconBack", it, {0, 1}, {10 + 26, -10 - 26}, {52, 52}, "Sprites/UI/panelLight");
  mi->itemInfoIcon = Picture("Icon", it, {0, 1}, {10 + 26, -10 - 26}, {44, 44}, nullptr);
  mi->itemInfoIcon->preserveAspect = true;
  mi->itemNameLabel = Label("Name", it, {0, 1}, {70 + 70, -20}, {140, 18}, 13, engine::TextAnchor::MiddleLeft);
  mi->itemNameLabel->color = kCaption;
  mi->itemCategoryLabel = Label("Category", it, {0, 1}, {70 + 70, -38}, {140, 16}, 11, engine::TextAnchor::MiddleLeft);
  Picture("GoldIcon", it, {0, 1}, {70 + 7, -55}, {14, 14}, "Sprites/UI/gold");
  mi->itemGoldLabel = Label("Gold", it, {0, 1}, {88 + 40, -55}, {80, 16}, 12, engine::TextAnchor::MiddleLeft);
  mi->itemGoldLabel->color = engine::Color::From8(255, 215, 64);
  GameObject* lines = layout::Element("Bonuses", it, {0.5f, 1}, {0, -76}, {220, 130});
  lines->GetComponent<ui::RectTransform>()->pivot = {0.5f, 1};
  auto* grid = lines->AddComponent<ui::GridLayoutGroup>();
  grid->cellSize = {110, 18};
  grid->constraint = ui::GridConstraint::FixedColumnCount;
  grid->constraintCount = 2;
  grid->fitContent = false;
  grid->SetEnabled(false);
  mi->infoLabelGridLayout = grid;
  const Vector2 act{84, 28};
  out.buyItemBt = MakeButton("BuyItemBt", it, {0.5f, 0}, {-12, 22}, act, "Sprites/UI/buttonGreen", "Buy", 13);
  out.equipItemBt = MakeButton("EquipItemBt", it, {0.5f, 0}, {-12, 22}, act, "Sprites/UI/buttonGreen", "Equip", 13);
  out.removeItemBt = MakeButton("RemoveItemBt", it, {0.5f, 0}, {-12, 22}, act, "Sprites/UI/button", "Remove", 13);
  out.sellItemBt = MakeButton("SellItemBt", it, {1, 0}, {-6 - 30, 22}, {60, 28}, "Sprites/UI/buttonRed", "Sell", 13);
  out.exitInfoBt = MakeButton("ExitInfoBt", it, {1, 1}, {-6 - 11, -6 - 11}, {22, 22}, "Sprites/UI/exit");
  out.storeBackBt = MakeButton("StoreBackBt", it, {0, 0}, {6 + 14, 22}, {28, 28}, "Sprites/UI/cancel");
  mi->itemInfoBuyBt = out.buyItemBt->gameObject();
  mi->itemInfoEquipBt = out.equipItemBt->gameObject();
  mi->itemInfoRemoveBt = out.removeItemBt->gameObject();
  mi->itemInfoSellBt = out.sellItemBt->gameObject();
  info->SetActive(false);
  return out;
}

}  // namespace td
