/*
 * Builds the path-finder test scene: a camera, an object for each grid cell, a line painter that
 * starts disabled, and a control panel on a canvas. The grid is built before its cell objects,
 * because each cell view keeps a pointer into the grid's own cell list. The panel component then
 * receives the grid and pointers to the labels and buttons made for it. Panel and painter take
 * turns with the pointer, and the draw button enables one as it disables the other.
 */
#include "scenes/PathTestScene.h"

#include <string>

#include "devtools/PathVisualiser.h"
#include "devtools/PolygonPainter.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "match/LayoutParts.h"

namespace td::scenes {
namespace {

namespace ui = engine::ui;
using devtools::CellScriptTestView;
using devtools::PathGrid;
using devtools::UIATest;
using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// The position is an offset from the cell's centre. The object is handed back inactive and without
// text, so whoever shows a value must set the text and activate the object.
engine::TextMesh* CellLabel(GameObject* cell, const char* name, Vector3 at, engine::TextAnchor anchor) {
  GameObject* go = engine::CreateObject(name, &cell->transform());
  go->transform().localPosition = at;
  auto* t = go->AddComponent<engine::TextMesh>();
  t->fontSize = 22;
  t->characterSize = 0.01f;
  t->color = Color{0.08f, 0.08f, 0.1f, 1};
  t->anchor = anchor;
  // One above the arrow's order of 1, so the text is drawn over the arrow.
  t->sortingOrder = 2;
  go->SetActive(false);
  return t;
}

// Keeps the address of the cell it is given, so the cell must stay where it is in memory for as
// long as the view is used.
void BuildCell(devtools::CellScriptTest& cell, Transform* parent) {
  GameObject* go = engine::CreateObject(cell.name, parent);
  go->tag = "Grid";
  go->transform().SetPosition(cell.worldPosition);
  auto* view = go->AddComponent<CellScriptTestView>();
  view->cell = &cell;
  view->image = go->AddComponent<engine::SpriteRenderer>();
  view->image->sprite = engine::WhiteSprite();
  view->image->useDrawSize = true;
  // Slightly smaller than the 1 by 1 collider: a rim of 0.03 on each side shows no sprite but
  // still belongs to the cell.
  view->image->drawSize = {0.94f, 0.94f};
  go->AddComponent<engine::BoxCollider2D>()->SetSize({1, 1});
  view->GLabel = CellLabel(go, "G", {-0.43f, 0.43f, 0}, engine::TextAnchor::UpperLeft);
  view->HLabel = CellLabel(go, "H", {0.43f, 0.43f, 0}, engine::TextAnchor::UpperRight);
  view->FLabel = CellLabel(go, "F", {0, -0.3f, 0}, engine::TextAnchor::MiddleCenter);
  view->FLabel->fontSize = 28;
  view->FLabel->bold = true;
  // The arrow points along the cell's right direction before it is turned.
  GameObject* arrow = engine::CreateObject("arrow", &go->transform());
  arrow->transform().localPosition = {0, 0.05f, 0};
  auto* line = arrow->AddComponent<engine::LineRenderer>();
  // With local points the line follows its object, so turning the arrow object turns the drawing.
  line->useWorldSpace = false;
  line->width = 0.05f;
  line->color = Color{0.15f, 0.15f, 0.2f, 1};
  line->sortingOrder = 1;
  // One continuous stroke: the shaft from -0.2 to 0.2, out to one barb, back to the tip, then out
  // to the other. The tip is repeated so that no line joins the two barbs.
  line->SetPositions({{-0.2f, 0, 0}, {0.2f, 0, 0}, {0.09f, 0.1f, 0}, {0.2f, 0, 0}, {0.09f, -0.1f, 0}});
  arrow->SetActive(false);
  view->arrow = arrow;
}

// Anchored at the panel's top centre, so rows further down have a more negative y. At 132 wide,
// columns at -70 and 70 leave a gap of 8 between them.
ui::Button* PanelButton(const std::string& name, Transform* panel, float x, float y, const char* caption) {
  return layout::MakeButton(name, panel, {0.5f, 1}, {x, y}, {132, 34}, "Sprites/UI/button", caption, 13);
}

}  // namespace

void BuildPathTestScene(engine::Scene& s) {
  GameObject* camGo = s.CreateObject("Main Camera");
  camGo->tag = "MainCamera";
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->orthographicSize = 4.5f;
  cam->backgroundColor = Color::From8(34, 38, 48);
  camGo->transform().localPosition = {7.0f, -3.0f, -10};

  GameObject* gridGo = s.CreateObject("Grid");
  auto* grid = gridGo->AddComponent<PathGrid>();
  grid->Build();
  // The loop variable must be a reference: with a copy, every view would point at a variable that
  // is gone after its pass.
  for (devtools::CellScriptTest& c : grid->cells) BuildCell(c, &gridGo->transform());

  GameObject* lines = s.CreateObject("Lines");
  GameObject* painterGo = s.CreateObject("PolygonPainter");
  auto* painter = painterGo->AddComponent<devtools::PolygonPainter>();
  painter->parent = &lines->transform();
  painter->SetEnabled(false);

  GameObject* canvasGo = s.CreateObject("Canvas");
  canvasGo->tag = "Canvas";
  auto* canvas = canvasGo->AddComponent<ui::Canvas>();
  canvas->referenceResolution = {960, 540};
  canvas->matchWidthOrHeight = 1;
  GameObject* panel = layout::Centred("Panel", &canvasGo->transform(), {1, 0.5f}, {-150, 0}, {290, 520});
  panel->AddComponent<ui::Image>()->color = Color::Clear();
  layout::Frame(panel, "Sprites/UI/panelDark", 12);
  Transform* p = &panel->transform();
  auto* ia = panel->AddComponent<UIATest>();
  ia->grid = grid;
  layout::Label("title", p, {0.5f, 1}, {0, -26}, {260, 28}, 18)->text = "PATH FINDER";
  // Addresses of the panel's label fields, in the same order as the names below. The loop fills
  // each field and puts row 0 at y -62 and row 4 at -158.
  ui::Text** info[] = {&ia->posXSelected, &ia->posYSelected, &ia->fSelected, &ia->hSelected, &ia->gSelected};
  const char* infoNames[] = {"posXSelected", "posYSelected", "fSelected", "hSelected", "gSelected"};
  for (int i = 0; i < 5; ++i) {
    *info[i] = layout::Label(infoNames[i], p, {0.5f, 1}, {0, -62.0f - 24.0f * static_cast<float>(i)}, {240, 22}, 15,
                             engine::TextAnchor::MiddleLeft);
    (*info[i])->text = "-";
  }
  // The order of this table sets the layout: even places go left, odd places right, two to a row.
  // Pause has index 8, so it lands left at y -210 - 44 * 4 = -386.
  struct B {
    ui::Button** field;
    const char* name;
    const char* caption;
  } buttons[] = {{&ia->startBt, "startBt", "Start"},         {&ia->endBt, "endBt", "End"},
                 {&ia->obstacleBt, "obstacleBt", "Obstacle"}, {&ia->parentBt, "parentBt", "Parent"},
                 {&ia->pathBt, "pathBt", "Path"},             {&ia->stepBt, "stepBt", "Step"},
                 {&ia->clearObstacleBt, "clearObstacleBt", "Clear walls"},
                 {&ia->clearCalcBt, "clearCalcBt", "Clear search"},
                 {&ia->pauseBt, "pauseBt", "Pause"}};
  // Declared outside the loop because the draw button uses the final count. With nine entries k
  // ends at 9, and 9 / 2 = 4 puts that button beside Pause.
  int k = 0;
  for (const B& b : buttons) {
    *b.field = PanelButton(b.name, p, k % 2 == 0 ? -70.0f : 70.0f, -210.0f - 44.0f * static_cast<float>(k / 2), b.caption);
    ++k;
  }
  // The line-drawing prototype takes the pointer while it is on.
  ui::Button* draw = PanelButton("drawBt", p, 70.0f, -210.0f - 44.0f * static_cast<float>(k / 2), "Draw");
  engine::Ref<devtools::PolygonPainter> painterRef(painter);
  engine::Ref<UIATest> panelRef(ia);
  // The painter's state decides both sides, so the two are opposite after each click. On the first
  // click the painter is off: it goes on, the panel component goes off and the caption becomes
  // "Select".
  draw->onClick.AddListener([painterRef, panelRef, draw] {
    if (!painterRef || !panelRef) return;
    const bool on = !painterRef->enabled();
    painterRef->SetEnabled(on);
    panelRef->SetEnabled(!on);
    if (auto* caption = draw->gameObject()->GetComponentInChildren<ui::Text>()) caption->text = on ? "Select" : "Draw";
  });
}

}  // namespace td::scenes
