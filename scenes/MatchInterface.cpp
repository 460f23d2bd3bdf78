#include "scenes/MatchInterface.h"

#include <string>

#include "core/ConstantsTD.h"
#include "engine/behaviour.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "match/CameraManager.h"
#include "match/ItemManager.h"
#include "match/LayoutParts.h"
#include "match/MatchLayout.h"
#include "match/MenuItems.h"
#include "match_ui/ButtonsManager.h"
#include "match_ui/UIManager.h"

namespace td::scenes {
namespace {

using engine::GameObject;
using engine::Vector2;
using layout::Label;
using layout::Picture;
namespace ui = engine::ui;

constexpr engine::Color kNameColor = engine::Color::From8(255, 236, 179);
constexpr engine::Color kFrameColor = engine::Color::From8(255, 236, 179);

// An element stretched between two anchors of its parent, inset by the
// given margins (left, bottom, right, top) in canvas units.
ui::RectTransform* Stretch(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, float left, float bottom,
                           float right, float top) {
  auto* rt = go->GetComponent<ui::RectTransform>();
  if (!rt) rt = go->AddComponent<ui::RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = {0, 0};
  rt->anchoredPosition = {left, bottom};
  rt->sizeDelta = {-(left + right), -(bottom + top)};
  return rt;
}

// A plain bar of colour, stretched along one edge of its parent.
void Edge(engine::Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 sizeDelta,
          engine::Color color) {
  GameObject* go = engine::CreateObject("Edge", parent);
  auto* rt = go->AddComponent<ui::RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->anchoredPosition = {0, 0};
  rt->sizeDelta = sizeDelta;
  auto* img = go->AddComponent<ui::Image>();
  img->color = color;
  img->raycastTarget = false;
}

// A border of `width` units just outside the parent's rectangle.
void Border(engine::Transform* parent, float width, engine::Color color) {
  Edge(parent, {0, 1}, {1, 1}, {0.5f, 0}, {2 * width, width}, color);
  Edge(parent, {0, 0}, {1, 0}, {0.5f, 1}, {2 * width, width}, color);
  Edge(parent, {0, 0}, {0, 1}, {1, 0.5f}, {width, 0}, color);
  Edge(parent, {1, 0}, {1, 1}, {0, 0.5f}, {width, 0}, color);
}

// One value of the information bar: its icon and, right of it, its label.
ui::Text* Stat(const char* name, engine::Transform* bar, float x, float width, const char* icon) {
  Picture(std::string(name) + "Icon", bar, {0, 0.5f}, {x + 12, 0}, {24, 24}, icon)->preserveAspect = true;
  return Label(name, bar, {0, 0.5f}, {x + 28 + width / 2, 0}, {width, 24}, 14, engine::TextAnchor::MiddleLeft);
}

// Lives: an icon, the count over a bar whose track and fill share the left
// edge (the match scales the fill's width by the lives left).
struct Lives {
  GameObject* group;
  GameObject* fill;
  ui::Text* label;
};
Lives LivesGroup(const char* name, engine::Transform* bar, float right, const char* icon, const char* fillSprite) {
  constexpr float kWidth = 160, kBarLeft = 28, kBarWidth = 126;
  Lives l{};
  l.group = layout::Element(name, bar, {1, 0.5f}, {right, 0}, {kWidth, 30});
  engine::Transform* t = &l.group->transform();
  Picture(std::string(name) + "Icon", t, {0, 0.5f}, {12, 0}, {22, 22}, icon)->preserveAspect = true;
  GameObject* track = layout::Element(std::string(name) + "Track", t, {0, 0.5f}, {kBarLeft, -7}, {kBarWidth, 6});
  auto* back = track->AddComponent<ui::Image>();
  back->SetSprite("Sprites/UI/barBack");
  back->raycastTarget = false;
  l.fill = layout::Element(std::string(name) + "Bar", t, {0, 0.5f}, {kBarLeft, -7}, {kBarWidth, 6});
  auto* fill = l.fill->AddComponent<ui::Image>();
  fill->SetSprite(fillSprite);
  fill->raycastTarget = false;
  l.label = Label(std::string(name) + "Label", t, {0, 0.5f}, {kBarLeft + kBarWidth / 2, 6}, {kBarWidth, 16}, 12);
  return l;
}

void BuildInformationBar(engine::Transform* root, UIManager* uim) {
  using namespace layout;
  GameObject* info = engine::CreateObject("GameInfo", root);
  auto* rt = info->AddComponent<ui::RectTransform>();
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 1};
  rt->anchoredPosition = {0, 0};
  rt->sizeDelta = {0, kInfoBarHeight};
  auto* catcher = info->AddComponent<ui::Image>();
  catcher->color = engine::Color::Clear();
  catcher->raycastTarget = true;  // a press on the bar never reaches the board
  Frame(info, "Sprites/UI/panelDark", 10, {1, 1, 1, 0.96f});
  uim->gameInfoCanvas = info;
  engine::Transform* bar = &info->transform();
  uim->goldLabel = Stat("GoldLabel", bar, 8, 72, "Sprites/UI/gold");
  uim->incomeLabel = Stat("IncomeLabel", bar, 112, 52, "Sprites/UI/income");
  uim->foodLabel = Stat("FoodLabel", bar, 196, 44, "Sprites/UI/food");
  uim->woodLabel = Stat("WoodLabel", bar, 272, 44, "Sprites/UI/wood");
  uim->waveLabel = Stat("WaveLabel", bar, 348, 92, "Sprites/UI/wave");
  uim->timeLabel = Stat("ClockLabel", bar, 472, 52, "Sprites/UI/clock");
  uim->clockLabel = uim->timeLabel;

  // The player's lives, then the opponent's, along the right end.
  Lives player = LivesGroup("PlayerInfo", bar, -172, "Sprites/UI/lives", "Sprites/UI/barFill");
  uim->healthBar = player.fill;
  uim->lifeLabel = player.label;
  Lives enemy = LivesGroup("EnemyInfo", bar, -6, "Sprites/UI/crown", "Sprites/UI/barFillRed");
  uim->enemyInfoCanvas = enemy.group;
  uim->enemyHealthBar = enemy.fill;
  uim->enemyLifeLabel = enemy.label;
}

// The names under the bar, between the panel's column and the mini view.
void BuildNamesRow(engine::Transform* root, UIManager* uim) {
  using namespace layout;
  const float y = -(kInfoBarHeight + kTopBand) / 2;
  const float h = kTopBand - kInfoBarHeight - 2;
  constexpr float kName = 150, kLevel = 210;
  uim->playerNameLabel =
      Label("PlayerName", root, {0, 1}, {kNamesLeft + kName / 2, y}, {kName, h}, 13, engine::TextAnchor::MiddleLeft);
  uim->levelNameLabel = Label("LevelName", root, {0, 1}, {(kNamesLeft + kNamesRight) / 2, y}, {kLevel, h}, 13);
  uim->enemyNameLabel = Label("EnemyName", root, {0, 1}, {kNamesRight - kName / 2, y}, {kName, h}, 13,
                              engine::TextAnchor::MiddleRight);
  // A challenge has no opponent: its name takes the opponent's place.
  uim->challengeLabel = Label("ChallengeLabel", root, {0, 1}, {kNamesRight - kName / 2, y}, {kName, h}, 13,
                              engine::TextAnchor::MiddleRight);
  for (ui::Text* t : {uim->playerNameLabel, uim->enemyNameLabel, uim->levelNameLabel, uim->challengeLabel})
    t->color = kNameColor;
}

// The mini view's frame, kept on the mini camera's viewport by the camera,
// with the label of the board it shows; it catches the pointer so that a
// tap on the mini view never places on the board under it.
void BuildMiniView(engine::Transform* root, UIManager* uim, CameraManager* camera) {
  GameObject* frame = engine::CreateObject("CanvasMini", root);
  ui::RectTransform* rt = Stretch(frame, {0.73f, 0.65f}, {1, 0.93f}, 0, 0, 0, 0);
  auto* catcher = frame->AddComponent<ui::Image>();
  catcher->color = engine::Color::Clear();
  catcher->raycastTarget = true;
  Border(&frame->transform(), 2, kFrameColor);
  GameObject* tag = layout::Element("MiniLabelBack", &frame->transform(), {0, 1}, {0, 0}, {58, 17});
  auto* back = tag->AddComponent<ui::Image>();
  back->color = {0.08f, 0.06f, 0.12f, 0.8f};
  back->raycastTarget = false;
  ui::Text* label = Label("MiniLabel", &tag->transform(), {0.5f, 0.5f}, {0, 0}, {54, 15}, 11);
  label->text = "Enemy";
  label->color = ConstantsTD::RedColor;
  frame->SetActive(false);
  uim->canvasMini = frame;
  if (camera) {
    camera->miniFrame = rt;
    camera->alliedEnemyLabel = label;
  }
}

// Shown while the main view shows the opponent's board: a red border round
// the board's part of the screen and a tag at its top. The border keeps
// clear of the mini view in the top-right corner (the canvas draws over
// every camera): its top edge ends at the names row, its right edge below
// the mini view.
void BuildEnemyBoardMarker(engine::Transform* root, CameraManager* camera) {
  using namespace layout;
  constexpr float kInset = 3, kWidth = 3;
  constexpr engine::Color kRed{0.9f, 0.15f, 0.1f, 0.9f};
  GameObject* marker = engine::CreateObject("EnemyMapLabel", root);
  ui::RectTransform* rt = Stretch(marker, {0, 0}, {0, 1}, kBoardLeft + kInset, kInset, 0, kTopBand + kInset);
  rt->sizeDelta.x = kBoardRight - kBoardLeft - 2 * kInset;
  engine::Transform* t = &marker->transform();
  const float topEdge = kNamesRight - (kBoardLeft + kInset);
  const float belowMini = kInfoBarHeight + kMiniViewHeight + kInset - (kTopBand + kInset);
  Edge(t, {0, 1}, {0, 1}, {0, 0}, {topEdge, kWidth}, kRed);
  Edge(t, {0, 0}, {1, 0}, {0.5f, 1}, {2 * kWidth, kWidth}, kRed);
  Edge(t, {0, 0}, {0, 1}, {1, 0.5f}, {kWidth, 2 * kWidth}, kRed);
  Edge(t, {1, 0}, {1, 1}, {0, 0}, {kWidth, -belowMini}, kRed);
  GameObject* tag = layout::Element("EnemyMapTag", t, {0, 1}, {topEdge / 2 - 45, 0}, {90, 20});
  auto* back = tag->AddComponent<ui::Image>();
  back->color = {0.55f, 0.06f, 0.04f, 0.9f};
  back->raycastTarget = false;
  Label("EnemyMapText", &tag->transform(), {0.5f, 0.5f}, {0, 0}, {86, 18}, 12)->text = "Enemy";
  marker->SetActive(false);
  if (camera) camera->enemyMapLabel = marker;
}

// Hands the item panels' buttons to the ButtonsManager before it starts
// (this object is made before it, so it starts first), and sets the item
// row and the inventory on top of the tower information box wherever the
// interface placed that box.
class ItemPanelsDock : public engine::Behaviour {
 public:
  ItemPanelButtons buttons;

  void Start() override {
    if (ButtonsManager* b = ButtonsManager::InstanceIfAny()) b->SetItemButtons(buttons);
    UIManager* ui = UIManager::Instance();
    MenuItems* mi = MenuItems::InstanceIfAny();
    auto* box = ui && ui->towerInfoBox ? ui->towerInfoBox->GetComponent<ui::RectTransform>() : nullptr;
    if (!mi || !box) return;
    const engine::Rect r = box->CanvasRect();
    Dock(mi->itemBox, {r.x, r.yMax() + 2});
    Dock(mi->inventoryBox, {r.xMax() + 4, r.yMax() + 2});
  }

  // The item row is part of the tower information box: it goes when the box
  // goes (deselection, a sale, the box's timers).
  void LateUpdate() override {
    UIManager* ui = UIManager::Instance();
    MenuItems* mi = MenuItems::InstanceIfAny();
    if (ui && ui->towerInfoBox && mi && mi->itemBox && !ui->towerInfoBox->activeSelf() && mi->itemBox->activeSelf())
      mi->itemBox->SetActive(false);
  }

 private:
  static void Dock(GameObject* go, Vector2 bottomLeft) {
    auto* rt = go ? go->GetComponent<ui::RectTransform>() : nullptr;
    if (!rt) return;
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = bottomLeft;
  }
};

}  // namespace

void BuildMatchInterface(engine::Scene& s, UIManager* uim, CameraManager* camera) {
  GameObject* canvasGo = s.CreateObject("Canvas0");
  auto* canvas = canvasGo->AddComponent<ui::Canvas>();
  canvas->referenceResolution = {960, 540};
  canvas->matchWidthOrHeight = 0;  // the camera sets it from the window's shape
  canvas->sortingOrder = 10;
  uim->canvas0 = canvasGo;
  engine::Transform* root = &canvasGo->transform();
  BuildInformationBar(root, uim);
  BuildNamesRow(root, uim);
  BuildMiniView(root, uim, camera);
  BuildEnemyBoardMarker(root, camera);
}

void BuildMatchItemPanels(engine::Scene& s, UIManager* uim) {
  if (!uim || !uim->canvas0) return;
  // Their own layer, so that the boxes draw above the tower information box.
  GameObject* layer = s.CreateObject("ItemCanvas", &uim->canvas0->transform());
  layer->AddComponent<ui::RectTransform>()->StretchToParent();
  auto* canvas = layer->AddComponent<ui::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = uim->canvas0->GetComponent<ui::Canvas>()->sortingOrder + 1;
  GameObject* owner = s.CreateObject("ItemPanels", &layer->transform());
  owner->AddComponent<ui::RectTransform>()->StretchToParent();
  ItemPanelButtons buttons = BuildItemPanels(*owner, &owner->transform());
  if (MenuItems* mi = MenuItems::InstanceIfAny(); mi && mi->itemBox) mi->itemBox->SetActive(false);
  owner->AddComponent<ItemPanelsDock>()->buttons = buttons;
  s.CreateObject("ItemManager")->AddComponent<ItemManager>();
}

}  // namespace td::scenes
