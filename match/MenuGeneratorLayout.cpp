// The build/send panel's objects, laid out in code: the panel in the column
// left of the board (MatchLayout.h), its scroll area with the two slot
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
#include "match/LayoutParts.h"
#include "match/MatchLayout.h"
#include "match/MenuGenerator.h"
#include "match/TowerBuildSlotManager.h"

namespace td {
namespace {

using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;
using layout::kCreepCell;
using layout::kSlotPadding;
using layout::kSlotSpacing;
using layout::kTowerCell;
using layout::Centred;
using layout::Label;
using layout::MakeButton;
using layout::Picture;

ui::Toggle* MakeToggle(const std::string& name, engine::Transform* parent, Vector2 pos, const std::string& text) {
  GameObject* go = Centred(name, parent, {0, 0.5f}, pos, {66, 20});
  // The whole row, caption included, takes the press.
  auto* row = go->AddComponent<ui::Image>();
  row->color = engine::Color::Clear();
  row->raycastTarget = true;
  ui::Image* box = Picture("Background", &go->transform(), {0, 0.5f}, {10, 0}, {18, 18}, "Sprites/UI/button", true);
  ui::Image* mark = Picture("Checkmark", &box->transform(), {0.5f, 0.5f}, {0, 0}, {14, 14}, "Sprites/UI/checkmark");
  Label("Label", &go->transform(), {0, 0.5f}, {22 + 22, 0}, {44, 18}, 11, engine::TextAnchor::MiddleLeft)->text = text;
  auto* toggle = go->AddComponent<ui::Toggle>();
  toggle->targetGraphic = box;
  toggle->graphic = mark;
  return toggle;
}

// One build slot (a row of the build view): the tower picture as its build
// button on the left, the price in the middle, the ultimate button with its
// cooldown overlay and counter on the right.
void BuildTowerSlot(GameObject& root) {
  const Vector2 cell = kTowerCell;
  root.AddComponent<ui::RectTransform>()->SetAnchored({0, 1}, {}, cell);
  auto* parts = root.AddComponent<TowerBuildSlot>();
  engine::Transform* t = &root.transform();
  Picture("Background", t, {0.5f, 0.5f}, {0, 0}, cell, "Sprites/UI/panelLight");
  parts->towerBt = MakeButton("TowerBt", t, {0, 0.5f}, {26, 0}, {44, 44}, "Sprites/UI/button");
  parts->towerImage = Picture("TowerImage", &parts->towerBt->transform(), {0.5f, 0.5f}, {0, 0}, {38, 38}, nullptr);
  Picture("GoldIcon", t, {0, 0.5f}, {70, 9}, {14, 14}, "Sprites/UI/gold");
  parts->goldLabel = Label("GoldLabel", t, {0, 0.5f}, {70, -9}, {44, 16}, 12);
  parts->skillBt = MakeButton("SkillBt", t, {1, 0.5f}, {-21, 0}, {36, 36}, "Sprites/UI/buttonUltimate");
  parts->skillImage = Picture("SkillImage", &parts->skillBt->transform(), {0.5f, 0.5f}, {0, 0}, {30, 30}, nullptr);
  parts->skillCooldown =
      Picture("SkillCooldown", &parts->skillBt->transform(), {0.5f, 0.5f}, {0, 0}, {36, 36}, "Sprites/UI/panelDark");
  parts->skillCooldown->type = ui::ImageType::Filled;
  parts->skillCooldown->fillMethod = ui::FillMethod::Radial360;
  parts->skillCooldown->fillOrigin = 2;
  parts->skillCooldown->color = {0, 0, 0, 0.6f};
  parts->skillCooldown->fillAmount = 1;
  parts->skillCounter = Label("SkillCounter", &parts->skillBt->transform(), {1, 0}, {-9, 7}, {24, 14}, 10);
  parts->skillCounter->text = "x0";
}

// One send slot (half a row of the send view): the creep picture with the
// stock and its limit beside it, the price and the income it brings; the
// whole slot is the send button.
void BuildCreepSlot(GameObject& root) {
  const Vector2 cell = kCreepCell;
  root.AddComponent<ui::RectTransform>()->SetAnchored({0, 1}, {}, cell);
  auto* parts = root.AddComponent<CreepSlot>();
  engine::Transform* t = &root.transform();
  parts->bt = MakeButton("SendBt", t, {0.5f, 0.5f}, {0, 0}, cell, "Sprites/UI/panelLight");
  engine::Transform* b = &parts->bt->transform();
  parts->image = Picture("Image", b, {0, 1}, {20, -20}, {32, 32}, nullptr)->gameObject();
  parts->stockLabel = Label("StockLabel", b, {1, 1}, {-14, -13}, {26, 16}, 12);
  parts->maxLabel = Label("MaxLabel", b, {1, 1}, {-14, -29}, {26, 14}, 10);
  GameObject* gold = Centred("Gold", b, {0, 0}, {cell.x / 2, 30}, {cell.x - 6, 16});
  parts->gold = gold;
  Picture("GoldIcon", &gold->transform(), {0, 0.5f}, {7, 0}, {13, 13}, "Sprites/UI/gold");
  parts->goldLabel = Label("GoldLabel", &gold->transform(), {0, 0.5f}, {15 + 21, 0}, {42, 16}, 11,
                           engine::TextAnchor::MiddleLeft);
  Picture("IncomeIcon", b, {0, 0}, {10, 13}, {13, 13}, "Sprites/UI/income");
  parts->incomeLabel = Label("IncomeLabel", b, {0, 0}, {18 + 21, 13}, {42, 16}, 11, engine::TextAnchor::MiddleLeft);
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
  grid->spacing = {kSlotSpacing, kSlotSpacing};
  grid->padding = {kSlotPadding, kSlotPadding, kSlotPadding, kSlotPadding};
  grid->constraint = ui::GridConstraint::FixedColumnCount;
  grid->constraintCount = columns;
  grid->fitContent = false;  // the panel sets the height from its slot count
  return content;
}

}  // namespace

MenuGenerator* BuildMenuGenerator(engine::Transform* canvas) {
  using layout::kPanelButtonsHeight, layout::kPanelMargin, layout::kPanelSettingsHeight, layout::kPanelTop,
      layout::kPanelWidth, layout::kScrollInset, layout::kScrollWidth;
  GameObject* root = engine::CreateObject("MenuGenerator", canvas);
  root->AddComponent<ui::RectTransform>()->StretchToParent();

  // The panel: the column left of the board, from below the information bar
  // to the bottom edge, whatever the window's height.
  GameObject* panel = engine::CreateObject("GeneratorCanvas", &root->transform());
  auto* panelRt = panel->AddComponent<ui::RectTransform>();
  panelRt->anchorMin = {0, 0};
  panelRt->anchorMax = {0, 1};
  panelRt->pivot = {0, 1};
  panelRt->anchoredPosition = {kPanelMargin, -kPanelTop};
  panelRt->sizeDelta = {kPanelWidth, -(kPanelTop + kPanelMargin)};
  // The panel catches the pointer so that a press on it never reaches the board.
  ui::Image* back = panel->AddComponent<ui::Image>();
  back->color = engine::Color::Clear();
  back->raycastTarget = true;
  layout::Frame(panel, "Sprites/UI/panel", 12);
  engine::Transform* p = &panel->transform();

  // View switch and barracks button (with its price) along the top.
  const Vector2 switchSize{78, 38}, barracksSize{kPanelWidth - 78 - 10, 38};
  ui::Button* switchBt = MakeButton("GeneratorBt", p, {0, 1}, {4 + switchSize.x / 2, -4 - switchSize.y / 2},
                                    switchSize, "Sprites/UI/button");
  ui::Text* switchLabel =
      Label("GeneratorLabel", &switchBt->transform(), {0.5f, 0.5f}, {0, 0}, {switchSize.x - 4, 26}, 10);
  ui::Button* upgradeBt = MakeButton("BarracksBt", p, {1, 1}, {-4 - barracksSize.x / 2, -4 - barracksSize.y / 2},
                                     barracksSize, "Sprites/UI/buttonUpgrade");
  Label("BarracksLabel", &upgradeBt->transform(), {0.5f, 1}, {0, -10}, {barracksSize.x - 4, 16}, 10)->text =
      "Barracks";
  GameObject* price =
      Centred("GeneratorGold", &upgradeBt->transform(), {0.5f, 0}, {0, 10}, {barracksSize.x - 4, 16});
  Picture("GoldIcon", &price->transform(), {0, 0.5f}, {7, 0}, {12, 12}, "Sprites/UI/gold");
  ui::Text* priceLabel = Label("GeneratorGoldLabel", &price->transform(), {0, 0.5f}, {14 + 20, 0}, {40, 16}, 11,
                               engine::TextAnchor::MiddleLeft);

  // The scroll area with both containers, stretched between the rows.
  GameObject* viewport = engine::CreateObject("Scroll", p);
  auto* viewRt = viewport->AddComponent<ui::RectTransform>();
  viewRt->anchorMin = {0, 0};
  viewRt->anchorMax = {1, 1};
  viewRt->pivot = {0.5f, 1};
  viewRt->anchoredPosition = {0, -kPanelButtonsHeight};
  viewRt->sizeDelta = {-2 * kScrollInset, -(kPanelButtonsHeight + kPanelSettingsHeight)};
  viewport->AddComponent<ui::RectMask2D>();
  auto* scroll = viewport->AddComponent<ui::ScrollRect>();
  GameObject* towerContent = SlotContainer("TowerContent", &viewport->transform(), 1, kTowerCell);
  GameObject* creepContent = SlotContainer("CreepContent", &viewport->transform(), 2, kCreepCell);

  // Settings rows along the bottom.
  const Vector2 settings{kScrollWidth, kPanelSettingsHeight - 6};
  GameObject* towerSettings = Centred("TowerSettings", p, {0.5f, 0}, {0, 4 + settings.y / 2}, settings);
  ui::Toggle* hold = MakeToggle("HoldTower", &towerSettings->transform(), {35, 0}, "Hold");
  ui::Toggle* snap = MakeToggle("SnapGrid", &towerSettings->transform(), {103, 0}, "Grid");
  snap->SetIsOn(true, false);
  GameObject* creepSettings = Centred("CreepSettings", p, {0.5f, 0}, {0, 4 + settings.y / 2}, settings);
  ui::Toggle* five = MakeToggle("ToggleCreep5", &creepSettings->transform(), {35, 10}, "x5");
  ui::Toggle* all = MakeToggle("ToggleCreepAll", &creepSettings->transform(), {103, 10}, "All");
  ui::Toggle* list = MakeToggle("ShowList", &creepSettings->transform(), {35, -11}, "List");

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
