#pragma once
// The path-finder visualiser: a grid of visualiser cells that show their
// search state (colour, G/H/F labels, an arrow at the cell they were reached
// from) and a panel (UIATest) that selects a cell by click or arrow keys,
// shows its position and costs, marks start, end and obstacles, runs the
// four-neighbour search, steps it one expansion at a time, and clears.
#include <memory>
#include <vector>

#include "devtools/GridPathFinders.h"
#include "engine/behaviour.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/world_text.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace td::devtools {

// The grid and its two finders (the panel starts only the four-neighbour one).
class PathGrid : public engine::Behaviour {
 public:
  int gridX = 10, gridY = 7;
  Vector3 origin{0, 0, 0};
  std::vector<CellScriptTest> cells;
  std::unique_ptr<PathFinderTest> finder;
  std::unique_ptr<PathFinderDiagonalTest> diagonal;

  // Lays the cells out and gives both finders the grid (the scene's start).
  void Build();
  CellScriptTest* CellNamed(const std::string& name);
};

// Draws one visualiser cell: its square, its three labels and its arrow.
class CellScriptTestView : public engine::Behaviour {
 public:
  CellScriptTest* cell = nullptr;
  engine::SpriteRenderer* image = nullptr;
  engine::TextMesh *GLabel = nullptr, *HLabel = nullptr, *FLabel = nullptr;
  engine::GameObject* arrow = nullptr;
  void LateUpdate() override;
};

class UIATest : public engine::Behaviour {
 public:
  engine::ui::Text *posXSelected = nullptr, *posYSelected = nullptr, *hSelected = nullptr, *fSelected = nullptr,
                   *gSelected = nullptr;
  engine::ui::Button *parentBt = nullptr, *obstacleBt = nullptr, *startBt = nullptr, *endBt = nullptr,
                     *pathBt = nullptr, *clearObstacleBt = nullptr, *clearCalcBt = nullptr, *pauseBt = nullptr;
  // Runs the search one expansion per step time, so that it can be watched.
  engine::ui::Button* stepBt = nullptr;
  float stepTime = 0.2f;
  PathGrid* grid = nullptr;
  engine::GameObject* nodeSelected = nullptr;
  bool left = false, right = false, up = false, down = false;
  float lastTime = 0;
  float delayTime = 0.15f;

  void Start() override { SetButtons(); }
  void Update() override;
  void SetButtons();

  CellScriptTest* SelectedCell() const;
  // The colliders under the pointer (the camera's ray along z meets exactly these).
  void Select(const std::vector<engine::Collider2D*>& hits);
  void Select(Vector2 position);
  void Select(engine::GameObject* object);
  void ShowSelectedInfo();
  void CheckKeys();
  bool stepping() const { return IsRoutineRunning(stepRoutine_); }

 private:
  void Deselect();
  void Move(Vector2 by);
  engine::Routine StepSearch();
  engine::RoutineHandle stepRoutine_{};
  std::vector<engine::Collider2D*> hits_;
};

}  // namespace td::devtools
