// The objects of the item panels, built in code: the item area of the tower
// information box, the inventory, the store and the item info box, with the
// slot and bonus-line templates that MenuItems fills.
#include "engine/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "match/MenuItems.h"

namespace td {
namespace {

using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;

GameObject* Element(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
  GameObject* go = engine::CreateObject(name, parent);
  go->AddComponent<ui::RectTransform>()->SetAnchored(anchor, pos, size);
  return go;
}

ui::Image* Picture(GameObject* go, const char* sprite, bool raycast = false) {
  auto* img = go->AddComponent<ui::Image>();
  if (sprite) img->SetSprite(sprite);
  img->raycastTarget = raycast;
  return img;
}

ui::Text* Label(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, int fontSize,
                engine::TextAnchor align = engine::TextAnchor::MiddleLeft) {
  auto* t = Element(name, parent, anchor, pos, size)->AddComponent<ui::Text>();
  t->fontSize = fontSize;
  t->alignment = align;
  t->wrap = false;
  t->raycastTarget = false;
  return t;
}

ui::Button* ButtonAt(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                     const char* sprite, const char* text = nullptr) {
  GameObject* go = Element(name, parent, anchor, pos, size);
  ui::Image* img = Picture(go, sprite, true);
  auto* bt = go->AddComponent<ui::Button>();
  bt->targetGraphic = img;
  if (text) {
    ui::Text* t = Label("Text", &go->transform(), {0.5f, 0.5f}, {0, 0}, size, 12, engine::TextAnchor::MiddleCenter);
    t->text = text;
  }
  return bt;
}

// A slot: its frame is the button, the item picture sits on it.
SlotState* MakeSlot(GameObject& go, SlotType type, Vector2 size) {
  Picture(&go, "Sprites/UI/panelLight", true);
  go.AddComponent<ui::Button>();
  GameObject* pic = Element("Item", &go.transform(), {0.5f, 0.5f}, {0, 0}, {size.x - 6, size.y - 6});
  auto* slot = go.AddComponent<SlotState>();
  slot->slotType = type;
  slot->itemImage = Picture(pic, nullptr);
  return slot;
}

// A scroll view under `parent`; returns the content, whose grid lays out
// `columns` cells of `cell` with `spacing` from a top `padding`.
ui::RectTransform* Scroll(const char* name, engine::Transform* parent, Vector2 pos, Vector2 size, int columns,
                          Vector2 cell, float spacing, float padding) {
  GameObject* view = Element(name, parent, {0.5f, 0.5f}, pos, size);
  view->AddComponent<ui::RectMask2D>();
  auto* scroll = view->AddComponent<ui::ScrollRect>();
  GameObject* content = Element("Content", &view->transform(), {0.5f, 1}, {0, 0}, {size.x, size.y});
  auto* rt = content->GetComponent<ui::RectTransform>();
  rt->pivot = {0.5f, 1};
  auto* grid = content->AddComponent<ui::GridLayoutGroup>();
  grid->cellSize = cell;
  grid->spacing = {spacing, spacing};
  grid->padding = {padding, padding, padding, 0};
  grid->constraint = ui::GridConstraint::FixedColumnCount;
  grid->constraintCount = columns;
  grid->fitContent = false;  // the panel sets the content's height
  grid->SetEnabled(false);   // enabled only while a redraw lays it out
  scroll->content = rt;
  return rt;
}

GameObject* Box(const char* name, engine::Transform* parent, Vector2 pos, Vector2 size) {
  GameObject* box = Element(name, parent, {0.5f, 0.5f}, pos, size);
  Picture(box, "Sprites/UI/panelDark", true);
  box->tag = "Canvas";
  return box;
}

}  // namespace

ItemPanelButtons BuildItemPanels(GameObject& owner, engine::Transform* parent) {
  auto* mi = owner.AddComponent<MenuItems>();
  ItemPanelButtons out;

  // Templates.
  mi->itemSlotPrefab = {"ItemSlot", [](GameObject& root) {
                          root.AddComponent<ui::RectTransform>()->sizeDelta = {38, 38};
                          MakeSlot(root, SlotType::Inventory, {38, 38});
                        }};
  mi->storeSlotPrefab = {"StoreSlot", [](GameObject& root) {
                           root.AddComponent<ui::RectTransform>()->sizeDelta = {64, 64};
                           SlotState* s = MakeSlot(root, SlotType::Store, {64, 64});
                           s->valueLabel = Label("Price", &root.transform(), {0.5f, 0}, {0, 8}, {60, 14}, 11,
                                                 engine::TextAnchor::MiddleCenter);
                         }};
  auto line = [](engine::TextAnchor align) {
    return [align](GameObject& root) {
      root.AddComponent<ui::RectTransform>()->sizeDelta = {110, 16};
      auto* t = root.AddComponent<ui::Text>();
      t->fontSize = 12;
      t->alignment = align;
      t->wrap = false;
      t->raycastTarget = false;
    };
  };
  mi->itemInfoLabel = {"InfoLabel", line(engine::TextAnchor::MiddleLeft)};
  mi->itemInfoValue = {"InfoValue", line(engine::TextAnchor::MiddleRight)};

  // The item area of the tower information box: six slots and three buttons.
  GameObject* itemBox = Element("ItemBox", parent, {0.5f, 0}, {0, 80}, {300, 60});
  mi->itemBox = itemBox;
  SlotState** equip[] = {&mi->amuletSlot, &mi->helmetSlot, &mi->weaponSlot,
                         &mi->armorSlot, &mi->ringSlot, &mi->shieldSlot};
  for (int i = 0; i < 6; ++i) {
    GameObject* go = Element("EquipSlot", &itemBox->transform(), {0, 0.5f}, {22.f + 42.f * i, 0}, {38, 38});
    *equip[i] = MakeSlot(*go, SlotType::Equipment, {38, 38});
  }
  out.inventoryBt = ButtonAt("InventoryBt", &itemBox->transform(), {1, 0.5f}, {-45, 14}, {42, 24},
                             "Sprites/UI/button", "Bag");
  out.storeBt = ButtonAt("StoreBt", &itemBox->transform(), {1, 0.5f}, {-45, -14}, {42, 24}, "Sprites/UI/button",
                         "Shop");
  out.autoEquipBt = ButtonAt("AutoEquipBt", &itemBox->transform(), {1, 0.5f}, {-10, 0}, {26, 52},
                             "Sprites/UI/buttonGreen", "A");
  mi->inventoryBt = out.inventoryBt;

  // The inventory: 40 places in four columns.
  GameObject* inv = Box("InventoryBox", parent, {-300, 0}, {190, 260});
  mi->inventoryBox = inv;
  mi->inventoryContent = Scroll("InventoryScroll", &inv->transform(), {0, 0}, {180, 250}, 4, {38, 38}, 4, 5);
  inv->SetActive(false);

  // The store: six category buttons, the items of one category in three columns.
  GameObject* store = Box("StoreBox", parent, {250, 0}, {240, 300});
  mi->storeBox = store;
  static const char* kCategory[] = {"Sprites/UI/slotAmulet", "Sprites/UI/slotHelmet", "Sprites/UI/slotWeapon",
                                    "Sprites/UI/slotArmor", "Sprites/UI/slotRing", "Sprites/UI/slotShield"};
  for (int i = 0; i < 6; ++i) {
    out.categoryBts[static_cast<size_t>(i)] = ButtonAt("CategoryBt", &store->transform(), {0, 1},
                                                       {22.f + 36.f * i, -18}, {32, 32}, kCategory[i]);
    mi->categoryBts[static_cast<size_t>(i)] = out.categoryBts[static_cast<size_t>(i)];
  }
  out.exitStoreBt = ButtonAt("ExitStoreBt", &store->transform(), {1, 1}, {-14, -14}, {22, 22}, "Sprites/UI/exit");
  mi->storeContent = Scroll("StoreScroll", &store->transform(), {0, -20}, {230, 250}, 3, {64, 64}, 6, 10);
  store->SetActive(false);

  // The item info box.
  GameObject* info = Box("ItemInfoBox", parent, {0, 150}, {260, 200});
  mi->itemInfoBox = info;
  engine::Transform* it = &info->transform();
  mi->itemInfoIcon = Picture(Element("Icon", it, {0, 1}, {30, -30}, {44, 44}), nullptr);
  mi->itemNameLabel = Label("Name", it, {0, 1}, {150, -20}, {180, 18}, 14);
  mi->itemCategoryLabel = Label("Category", it, {0, 1}, {150, -40}, {180, 16}, 12);
  mi->itemGoldLabel = Label("Gold", it, {1, 1}, {-40, -60}, {60, 16}, 12, engine::TextAnchor::MiddleRight);
  GameObject* lines = Element("Bonuses", it, {0.5f, 0.5f}, {0, 0}, {240, 90});
  auto* grid = lines->AddComponent<ui::GridLayoutGroup>();
  grid->cellSize = {115, 16};
  grid->constraint = ui::GridConstraint::FixedColumnCount;
  grid->constraintCount = 2;
  grid->fitContent = false;
  grid->SetEnabled(false);
  mi->infoLabelGridLayout = grid;
  out.buyItemBt = ButtonAt("BuyBt", it, {0.5f, 0}, {-60, 20}, {70, 26}, "Sprites/UI/buttonGreen", "Buy");
  out.equipItemBt = ButtonAt("EquipBt", it, {0.5f, 0}, {-60, 20}, {70, 26}, "Sprites/UI/button", "Equip");
  out.removeItemBt = ButtonAt("RemoveBt", it, {0.5f, 0}, {-60, 20}, {70, 26}, "Sprites/UI/button", "Remove");
  out.sellItemBt = ButtonAt("SellBt", it, {0.5f, 0}, {40, 20}, {70, 26}, "Sprites/UI/buttonSell", "Sell");
  out.exitInfoBt = ButtonAt("ExitInfoBt", it, {1, 1}, {-14, -14}, {22, 22}, "Sprites/UI/exit");
  out.storeBackBt = ButtonAt("BackBt", it, {0, 0}, {20, 20}, {26, 26}, "Sprites/UI/cancel");
  mi->itemInfoBuyBt = out.buyItemBt->gameObject();
  mi->itemInfoEquipBt = out.equipItemBt->gameObject();
  mi->itemInfoRemoveBt = out.removeItemBt->gameObject();
  mi->itemInfoSellBt = out.sellItemBt->gameObject();
  info->SetActive(false);
  return out;
}

}  // namespace td
