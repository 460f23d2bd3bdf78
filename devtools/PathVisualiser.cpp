/*
 * Connects a grid of search cells to a panel that edits them and to views that display them.
 * PathGrid owns the cells and hands the same ones to both finders. Panel buttons change flags on
 * the selected cell or call a finder, and each view copies its cell's state onto scene objects in
 * LateUpdate. The selection is held as a game object, from which CellOf reaches the cell; ObjectOf
 * goes the other way. Build has to run before the panel can search, as it creates the finders.
 */
#include "devtools/PathVisualiser.h"

#include "core/ConstantsTD.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/routine.h"
#include "engine/physics/collider_2d.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace td::devtools {

using engine::GameObject;

// ---- grid -------------------------------------------------------------------

void PathGrid::Build() {
  cells = CreateGrid<CellScriptTest>(gridX, gridY, origin, true);
  finder = std::make_unique<PathFinderTest>();
  diagonal = std::make_unique<PathFinderDiagonalTest>();
  // The finders work through pointers to the cells, and CellNamed returns such an address too.
  // Adding or removing elements of the vector, or building again, would invalidate them, so the
  // grid must be complete before this step.
  const std::vector<PathCell*> ptrs = CellPointers(cells);
  finder->SetCells(ptrs);
  diagonal->SetCells(ptrs);
}

// A linear search: the first cell with that name wins, and null means there is none.
CellScriptTest* PathGrid::CellNamed(const std::string& name) {
  for (CellScriptTest& c : cells)
    if (c.name == name) return &c;
  return nullptr;
}

void CellScriptTestView::LateUpdate() {
  if (!cell) return;
  if (image) image->color = cell->color;
  // The first pair is spelled out because it fixes the element type for the braces after it. The
  // text travels as a pointer, which avoids copying three strings per cell on each update.
  for (auto [label, text] : {std::pair{GLabel, &cell->GLabel}, {HLabel, &cell->HLabel}, {FLabel, &cell->FLabel}}) {
    if (!label) continue;
    label->gameObject()->SetActive(cell->labelsShown);
    label->text = *text;
  }
  if (arrow) {
    arrow->SetActive(cell->arrowShown);
    arrow->transform().SetRotation(cell->arrowRotation);
  }
}

// ---- panel ------------------------------------------------------------------

namespace {

// Removing the old listeners lets SetButtons run twice without a click acting twice. It also drops
// listeners added elsewhere, so add those after SetButtons. Panels may leave buttons unset.
void Wire(engine::ui::Button* bt, std::function<void()> action) {
  if (!bt) return;
  bt->onClick.RemoveAllListeners();
  bt->onClick.AddListener(std::move(action));
}

CellScriptTest* CellOf(GameObject* go) {
  auto* view = go ? go->GetComponent<CellScriptTestView>() : nullptr;
  return view ? view->cell : nullptr;
}

// Searches the scene's objects, since a cell has no link back to its view; the callback returns
// false once a match is found, to end the walk. Pass a real cell: null would match a view that has
// no cell yet. The result is null when no view shows the cell.
GameObject* ObjectOf(const CellScriptTest* cell) {
  GameObject* found = nullptr;
  engine::detail::ForEachObject([&](GameObject& go) {
    auto* view = go.GetComponent<CellScriptTestView>();
    if (view && view->cell == cell) found = &go;
    return found == nullptr;
  });
  return found;
}

template <class F>
void BothFinders(F f) {
  if (PathFinderTest::Instance) f(*PathFinderTest::Instance);
  if (PathFinderDiagonalTest::Instance) f(*PathFinderDiagonalTest::Instance);
}

}  // namespace

CellScriptTest* UIATest::SelectedCell() const { return CellOf(nodeSelected); }

void UIATest::SetButtons() {
  // The listeners hold a checked reference instead of a bare this, because a button can outlive
  // the panel; each one tests it before touching a member.
  engine::Ref<UIATest> self(this);
  Wire(parentBt, [self] {
    CellScriptTest* c = self ? self->SelectedCell() : nullptr;
    if (c && c->parentNode) self->Select(ObjectOf(static_cast<CellScriptTest*>(c->parentNode)));
  });
  Wire(obstacleBt, [self] {
    CellScriptTest* c = self ? self->SelectedCell() : nullptr;
    if (!c) return;
    if (c->areObstacle) {
      c->areObstacle = false;
      self->Select(self->nodeSelected);
    } else {
      c->areObstacle = true;
      // A cell has one role at a time, so becoming an obstacle takes away start and end. The flags
      // change before SetColor is called.
      c->start = c->end = false;
    }
    c->SetColor();
  });
  Wire(startBt, [self] {
    CellScriptTest* c = self ? self->SelectedCell() : nullptr;
    if (!c) return;
    // The previous start is cleared before this cell is marked, so that the grid has one start and
    // the clearing cannot undo the new mark. The end button follows the same order.
    BothFinders([](GridFinder& f) { f.ClearStart(); });
    c->start = true;
    c->end = c->areObstacle = false;
    c->arrowShown = false;
    c->SetColor();
  });
  Wire(endBt, [self] {
    CellScriptTest* c = self ? self->SelectedCell() : nullptr;
    if (!c) return;
    BothFinders([](GridFinder& f) { f.ClearEnd(); });
    c->end = true;
    c->start = c->areObstacle = false;
    c->SetColor();
  });
  Wire(clearObstacleBt, [] { BothFinders([](GridFinder& f) { f.ClearObstacles(); }); });
  Wire(clearCalcBt, [self] {
    // Stepping has to stop first; otherwise the routine would wake after its wait and go on
    // searching over cleared cells.
    if (self) self->StopRoutine(self->stepRoutine_);
    BothFinders([](GridFinder& f) { f.ClearAll(); });
  });
  Wire(pathBt, [self] {
    if (self) self->StopRoutine(self->stepRoutine_);
    if (PathFinderTest::Instance) PathFinderTest::Instance->StartPathFinder();
  });
  Wire(stepBt, [self] {
    if (!self) return;
    // Ends a run in progress so that two routines do not expand the same finder. Each press
    // therefore starts the search over.
    self->StopRoutine(self->stepRoutine_);
    self->stepRoutine_ = self->StartRoutine(self->StepSearch(), "StepSearch");
  });
  Wire(pauseBt, [self] {
    if (!self || !self->pauseBt) return;
    engine::ui::Text* caption = self->pauseBt->gameObject()->GetComponentInChildren<engine::ui::Text>();
    // The scale applies to the whole game, not just the search. Exactly 0 and 1 are handled; at
    // another speed the button does nothing, so a slowed or sped-up game is left alone. The
    // caption names what the next press will do.
    if (engine::Time::timeScale() == 0) {
      engine::Time::SetTimeScale(1);
      if (caption) caption->text = "Pause";
    } else if (engine::Time::timeScale() == 1) {
      engine::Time::SetTimeScale(0);
      if (caption) caption->text = "Continue";
    }
  });
}

engine::Routine UIATest::StepSearch() {
  PathFinderTest* finder = PathFinderTest::Instance;
  if (!finder || !finder->Prepare()) {
    engine::LogInfo("Can Find Path :< !!!");
    co_return;
  }
  for (;;) {
    // The first expansion comes at once and the wait follows it: a route found on the tenth step
    // takes nine waits, 1.8 seconds at the default step time. The finder pointer is kept across
    // the waits, so its grid must outlive the routine.
    const StepResult r = finder->Step();
    if (r == StepResult::Found) {
      engine::LogInfo("Path Find!!!");
      finder->WalkPath();
      co_return;
    }
    if (r == StepResult::NoRoute) {
      engine::LogInfo("Can Find Path :< !!!");
      co_return;
    }
    co_await engine::WaitForSeconds(stepTime);
  }
}

void UIATest::Deselect() {
  if (CellScriptTest* c = SelectedCell()) c->Deselect();
}

void UIATest::Select(const std::vector<engine::Collider2D*>& hits) {
  // Must come before nodeSelected changes, because Deselect acts on the cell it points to. If no
  // collider is tagged Grid, the old node stays and is selected again below.
  Deselect();
  for (engine::Collider2D* h : hits)
    if (h && h->gameObject()->CompareTag("Grid")) {
      nodeSelected = h->gameObject();
      break;
    }
  if (CellScriptTest* c = SelectedCell()) c->Select();
  ShowSelectedInfo();
}

void UIATest::Select(Vector2 position) {
  Deselect();
  if (PathFinderTest::Instance)
    for (PathCell* c : PathFinderTest::Instance->cellList())
      if (Vector2::Distance(c->pos, position) < 1e-5f) {
        nodeSelected = ObjectOf(static_cast<CellScriptTest*>(c));
        break;
      }
  if (CellScriptTest* c = SelectedCell()) c->Select();
  ShowSelectedInfo();
}

// Null is accepted and clears the selection, as when a parent cell has no view.
void UIATest::Select(GameObject* object) {
  Deselect();
  nodeSelected = object;
  if (CellScriptTest* c = SelectedCell()) c->Select();
  ShowSelectedInfo();
}

void UIATest::ShowSelectedInfo() {
  const CellScriptTest* c = SelectedCell();
  // With nothing selected the labels keep their last values.
  if (!c) return;
  if (posXSelected) posXSelected->text = "x = " + FloatText(c->pos.x);
  if (posYSelected) posYSelected->text = "y = " + FloatText(c->pos.y);
  if (fSelected) fSelected->text = "F = " + FloatText(c->F);
  // Each label names the value it shows: the G label is the one called h.
  if (hSelected) hSelected->text = "G = " + FloatText(c->G);
  if (gSelected) gSelected->text = "H = " + FloatText(c->H);
}

void UIATest::Move(Vector2 by) {
  if (const CellScriptTest* c = SelectedCell()) Select(c->pos + by);
}

void UIATest::CheckKeys() {
  using engine::Input;
  struct Key {
    const char* name;
    bool* held;
    Vector2 by;
  } keys[] = {{"left", &left, {-1, 0}}, {"right", &right, {1, 0}}, {"up", &up, {0, 1}}, {"down", &down, {0, -1}}};
  for (Key& k : keys)
    if (Input::GetKeyDown(k.name) && nodeSelected) {
      *k.held = true;
      lastTime = engine::Time::time();
      Move(k.by);
    }
  for (Key& k : keys)
    if (Input::GetKeyUp(k.name)) *k.held = false;
  // The held keys stand for the horizontal and vertical axes.
  for (Key& k : keys)
    if (*k.held && Input::GetKey(k.name) && engine::Time::time() > lastTime + delayTime) {
      lastTime = engine::Time::time();
      Move(k.by);
      // One repeat per call, in table order: with left and up both held, left is repeated.
      break;
    }
}

void UIATest::Update() {
  using engine::Input;
  if (Input::GetMouseButtonDown(0)) {
    if (engine::Camera* cam = engine::Camera::main()) {
      const Vector2 m = Input::mousePosition();
      const Vector3 w = cam->ScreenToWorldPoint({m.x, m.y, 0});
      // Emptied before the query so that hits from an earlier click cannot be selected; as a
      // member it keeps its storage between clicks.
      hits_.clear();
      engine::Physics2D::OverlapPointAll({w.x, w.y}, engine::Physics2D::AllLayers, hits_);
      for (engine::Collider2D* h : hits_)
        if (h && h->gameObject()->CompareTag("Grid")) {
          // Passes the whole list, from which Select takes the first grid collider itself. This
          // loop just makes sure there is one, so a click elsewhere leaves the selection alone.
          Select(hits_);
          break;
        }
    }
  }
  CheckKeys();
}

}  // namespace td::devtools
