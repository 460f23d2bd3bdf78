// The build/send panel's objects, laid out in code: the panel in the
// lower-right corner of the match canvas, its scroll area with the two slot
// containers, the settings rows, the view switch and the barracks button,
// and the templates of one build slot and one send slot.
#include <string>

#include "engine/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "match/CreepSlotManager.h"
#include "match/MenuGenerator.h"
#include "match/TowerBuildSlotManager.h"

namespace td {
namespace {

using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;

// An element whose centre sits `pos` away from the anchor point.
GameObject* Element(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
  GameObject* go = engine::CreateObject(name, parent);
  auto* rt = go->AddComponent<ui::RectTransform>();
  rt->SetAnchored(anchor, pos, size);
  rt->pivot = {0.5f, 0.5f};
  return go;
}

ui::Image* Picture(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   const char* sprite, bool raycast = false) {
  GameObject* go = Element(name, parent, anchor, pos, size);
  auto* img = go->AddComponent<ui::Image>();
  if (sprite) img->SetSprite(sprite);
  img->raycastTarget = raycast;
  return img;
}

ui::Text* Label(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                int fontSize, engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
  GameObject* go = Element(name, parent, anchor, pos, size);
  auto* t = go->AddComponent<ui::Text>();
  t->fontSize = fontSize;
  t->fontStyle = ui::FontStyle::Bold;
  t->alignment = align;
  t->wrap = false;
  t->raycastTarget = false;
  return t;
}

ui::Button* MakeButton(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                       const char* sprite) {
  ui::Image* img = Picture(name, parent, anchor, pos, size, sprite, true);
  auto* bt = img->gameObject()->AddComponent<ui::Button>();
  bt->targetGraphic = img;
  return bt;
}

ui::Toggle* MakeToggle(const std::string& name, engine::Transform* parent, Vector2 pos, const std::string& text) {
  GameObject* go = Element(name, parent, {0, 0.5f}, pos, {92, 22});
  ui::Image* box = Picture("Background", &go->transform(), {0, 0.5f}, {11, 0}, {20, 20}, "Sprites/UI/button", true);
  ui::Image* mark = Picture("Checkmark", &box->transform(), {0.5f, 0.5f}, {0, 0}, {16, 16}, "Sprites/UI/checkmark");
  Label("Label", &go->transform(), {0, 0.5f}, {24 + 34, 0}, {68, 20}, 11, engine::TextAnchor::MiddleLeft)->text = text;
  auto* toggle = go->AddComponent<ui::Toggle>();
  toggle->targetGraphic = box;
  toggle->graphic = mark;
  return toggle;
}

// One build slot: the tower picture as its build button, the price under
// it, and the ultimate button with its cooldown overlay and counter.
void BuildTowerSlot(GameObject& root) {
  root.AddComponent<ui::RectTransform>()->SetAnchored({0, 1}, {}, {250, 56});
  auto* parts = root.AddComponent<TowerBuildSlot>();
  engine::Transform* t = &root.transform();
  Picture("Background", t, {0.5f, 0.5f}, {0, 0}, {250, 56}, "Sprites/UI/panelLight");
  parts->towerBt = MakeButton("TowerBt", t, {0, 0.5f}, {30, 0}, {50, 50}, "Sprites/UI/button");
  parts->towerImage = Picture("TowerImage", &parts->towerBt->transform(), {0.5f, 0.5f}, {0, 0}, {44, 44}, nullptr);
  Picture("GoldIcon", t, {0, 0.5f}, {72, 0}, {18, 18}, "Sprites/UI/gold");
  parts->goldLabel = Label("GoldLabel", t, {0, 0.5f}, {118, 0}, {70, 22}, 14, engine::TextAnchor::MiddleLeft);
  parts->skillBt = MakeButton("SkillBt", t, {1, 0.5f}, {-30, 0}, {48, 48}, "Sprites/UI/buttonUltimate");
  parts->skillImage = Picture("SkillImage", &parts->skillBt->transform(), {0.5f, 0.5f}, {0, 0}, {40, 40}, nullptr);
  parts->skillCooldown =
      Picture("SkillCooldown", &parts->skillBt->transform(), {0.5f, 0.5f}, {0, 0}, {48, 48}, "Sprites/UI/panelDark");
  parts->skillCooldown->type = ui::ImageType::Filled;
  parts->skillCooldown->fillMethod = ui::FillMethod::Radial360;
  parts->skillCooldown->fillOrigin = 2;
  parts->skillCooldown->color = {0, 0, 0, 0.6f};
  parts->skillCooldown->fillAmount = 1;
  parts->skillCounter = Label("SkillCounter", &parts->skillBt->transform(), {1, 0}, {-10, 8}, {30, 16}, 12);
  parts->skillCounter->text = "x0";
}

// One send slot: the creep picture, the price, income, stock and quantity
// labels, and the send button.
void BuildCreepSlot(GameObject& root) {
  root.AddComponent<ui::RectTransform>()->SetAnchored({0, 1}, {}, {122, 96});
  auto* parts = root.AddComponent<CreepSlot>();
  engine::Transform* t = &root.transform();
  parts->bt = MakeButton("SendBt", t, {0.5f, 0.5f}, {0, 0}, {122, 96}, "Sprites/UI/panelLight");
  engine::Transform* b = &parts->bt->transform();
  parts->image = Picture("Image", b, {0, 1}, {26, -26}, {44, 44}, nullptr)->gameObject();
  parts->stockLabel = Label("StockLabel", b, {1, 1}, {-24, -14}, {40, 18}, 13);
  parts->maxLabel = Label("MaxLabel", b, {1, 1}, {-24, -34}, {40, 18}, 12);
  GameObject* gold = Element("Gold", b, {0, 0}, {61, 34}, {110, 20});
  parts->gold = gold;
  Picture("GoldIcon", &gold->transform(), {0, 0.5f}, {9, 0}, {16, 16}, "Sprites/UI/gold");
  parts->goldLabel = Label("GoldLabel", &gold->transform(), {0, 0.5f}, {58, 0}, {76, 18}, 12,
                           engine::TextAnchor::MiddleLeft);
  Picture("IncomeIcon", b, {0, 0}, {15, 13}, {16, 16}, "Sprites/UI/income");
  parts->incomeLabel = Label("IncomeLabel", b, {0, 0}, {64, 13}, {76, 18}, 12, engine::TextAnchor::MiddleLeft);
  for (ui::Text* l : {parts->goldLabel, parts->incomeLabel, parts->stockLabel, parts->maxLabel}) l->text = "0";
}

GameObject* SlotContainer(const std::string& name, engine::Transform* viewport, int columns, Vector2 cell) {
  GameObject* content = engine::CreateObject(name, viewport);
  auto* rt = content->AddComponent<ui::RectTransform>();
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 1};
  rt->sizeDelta = {0, 0};
  auto* grid = content->AddComponent<ui::GridLayoutGroup>();
  grid->cellSize = cell;
  grid->spacing = {4, 4};
  grid->padding = {4, 4, 4, 4};
  grid->constraint = ui::GridConstraint::FixedColumnCount;
  grid->constraintCount = columns;
  grid->fitContent = false;  // the panel sets the height from its slot count
  return content;
}

}  // namespace

MenuGenerator* BuildMenuGenerator(engine::Transform* canvas) {
  GameObject* root = engine::CreateObject("MenuGenerator", canvas);
  root->AddComponent<ui::RectTransform>()->StretchToParent();

  GameObject* panel = Element("GeneratorCanvas", &root->transform(), {1, 0}, {-136, 190}, {264, 372});
  Picture("Background", &panel->transform(), {0.5f, 0.5f}, {0, 0}, {264, 372}, "Sprites/UI/panel", true);
  engine::Transform* p = &panel->transform();

  // View switch and barracks button along the top.
  ui::Button* switchBt = MakeButton("GeneratorBt", p, {0, 1}, {58, -18}, {108, 30}, "Sprites/UI/button");
  ui::Text* switchLabel = Label("GeneratorLabel", &switchBt->transform(), {0.5f, 0.5f}, {0, 0}, {104, 26}, 13);
  ui::Button* upgradeBt = MakeButton("UpgradeBt", p, {1, 1}, {-58, -18}, {108, 30}, "Sprites/UI/buttonUpgrade");
  Label("UpgradeLabel", &upgradeBt->transform(), {0.5f, 0.5f}, {0, 0}, {104, 26}, 11)->text = "Barracks";
  GameObject* price = Element("GeneratorGold", p, {1, 1}, {-58, -42}, {108, 18});
  Picture("GoldIcon", &price->transform(), {0, 0.5f}, {10, 0}, {16, 16}, "Sprites/UI/gold");
  ui::Text* priceLabel = Label("GeneratorGoldLabel", &price->transform(), {0, 0.5f}, {60, 0}, {84, 18}, 12,
                               engine::TextAnchor::MiddleLeft);

  // The scroll area with both containers.
  GameObject* viewport = Element("Scroll", p, {0.5f, 1}, {0, -54 - 130}, {256, 260});
  viewport->AddComponent<ui::RectMask2D>();
  auto* scroll = viewport->AddComponent<ui::ScrollRect>();
  GameObject* towerContent = SlotContainer("TowerContent", &viewport->transform(), 1, {248, 56});
  GameObject* creepContent = SlotContainer("CreepContent", &viewport->transform(), 2, {122, 96});

  // Settings rows along the bottom.
  GameObject* towerSettings = Element("TowerSettings", p, {0.5f, 0}, {0, 28}, {256, 48});
  ui::Toggle* hold = MakeToggle("HoldTower", &towerSettings->transform(), {50, 0}, "Hold");
  ui::Toggle* snap = MakeToggle("SnapGrid", &towerSettings->transform(), {150, 0}, "Grid");
  snap->SetIsOn(true, false);
  GameObject* creepSettings = Element("CreepSettings", p, {0.5f, 0}, {0, 28}, {256, 48});
  ui::Toggle* five = MakeToggle("ToggleCreep5", &creepSettings->transform(), {48, 10}, "x5");
  ui::Toggle* all = MakeToggle("ToggleCreepAll", &creepSettings->transform(), {140, 10}, "All");
  ui::Toggle* list = MakeToggle("ShowList", &creepSettings->transform(), {48, -12}, "List");

  GameObject* managers = engine::CreateObject("SlotManagers", &root->transform());

  auto* menu = root->AddComponent<MenuGenerator>();
  menu->upgradeBt = upgradeBt;
  menu->generatorBt = switchBt;
  menu->generatorCanvas = panel;
  menu->generatorLabel = switchLabel;
  menu->managersParent = managers;
  menu->holdTower = hold;
  menu->snapGrid = snap;
  menu->toggleCreepAll = all;
  menu->toggleCreep5 = five;
  menu->showList = list;
  menu->towerContent = towerContent;
  menu->towerSettings = towerSettings;
  menu->towerSlotPrefab = engine::Prefab{"TowerSlot", BuildTowerSlot};
  menu->creepContent = creepContent;
  menu->creepSettings = creepSettings;
  menu->creepSlotPrefab = engine::Prefab{"CreepSlot", BuildCreepSlot};
  menu->generatorGoldLabel = priceLabel;
  menu->generatorGold = price;
  menu->scrollArea = scroll;
  menu->timeSpawCreep = 0.2f;
  return menu;
}

}  // namespace td
