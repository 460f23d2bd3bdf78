// DragPlaceTower, preview side: the placement preview, its status cells, the
// cell test and the path-block test.
#include <cmath>
#include <string>

#include "battle/PlatformTD.h"
#include "core/ConstantsTD.h"
#include "engine/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "match/DragPlaceTower.h"
#include "match/MatchUiHooks.h"

namespace td {

namespace {

// Just under half of a one-unit cell: a probe at a cell's centre stops 0.01 short of its edges and
// so does not touch colliders that begin in the next cell.
constexpr float kCellProbeRadius = 0.49f;
constexpr int kPreviewSortingOrder = 32000;
constexpr int kStatusCellOrder = 3;
// Every layer but the one that ignores pointer and cast queries.
constexpr std::uint32_t kDefaultCastLayers = engine::Physics2D::AllLayers & ~(1u << 2);

// Drops the fraction, so an extent of 2.9 counts as 2 cells.
int Cells(float extent) { return static_cast<int>(extent); }

// Null entries are skipped, and only the collider's own object is compared, not its parents.
bool HasTag(const std::vector<engine::Collider2D*>& colliders, const char* tag) {
  for (engine::Collider2D* c : colliders)
    if (c && c->gameObject()->CompareTag(tag)) return true;
  return false;
}

}  // namespace

engine::Prefab DragPlaceTower::StatusCellTemplate() {
  return engine::Prefab{"StatusChild", [](engine::GameObject& root) {
                          // The root's origin is the cell's lower-left corner, which lets cells be
                          // placed at whole-number offsets. The square hangs on a child shifted by
                          // half a unit so that it fills the cell; its renderer must therefore be
                          // searched for among the children.
                          engine::GameObject* square = root.scene()->CreateObject("Cell", &root.transform());
                          square->transform().localPosition = {0.5f, 0.5f, 0};
                          auto* sprite = square->AddComponent<engine::SpriteRenderer>();
                          sprite->sprite = engine::WhiteSprite();
                          sprite->useDrawSize = true;
                          // Leaves 0.02 free on each side, so neighbouring squares show a gap of
                          // 0.04.
                          sprite->drawSize = {0.96f, 0.96f};
                          sprite->SetSortingLayer("TowerStatus");
                          sprite->sortingOrder = kStatusCellOrder;
                        }};
}

// ------------------------------------------------------------- preview

engine::GameObject* DragPlaceTower::InstantiateTower(const ScriptableTower& tower, engine::Vector3 position) {
  CancelBuild();  // never leave an earlier preview standing on the board
  engine::GameObject* go = CreateTower(tower.prefabID, position, AliedTowerParent);
  TowerData* td = go ? go->GetComponent<TowerData>() : nullptr;
  // Without usable tower data the half-made object is destroyed before newTower is set, and the
  // caller gets nullptr.
  if (!td || !td->CopyData(&tower)) {
    if (go) engine::Destroy(go);
    return nullptr;
  }
  // The cell test looks for the tag "Tower", so a collider on the preview's own object does not
  // mark its cells as occupied.
  go->tag = "Temporary";
  go->name = "T" + std::to_string(tower.prefabID) + "_" + std::to_string(towerAliedCont);
  td->towerState = TowerState::Inactive;
  td->SetSize();
  // A rig-drawn preview draws above everything; building sets it back to 0.
  if (td->towerVisual == Visual::CharacterEditor && hooks.setCharacterLayer)
    hooks.setCharacterLayer(*td, kPreviewSortingOrder);
  newTower = go;

  // As a child at local zero, the status grid follows the preview, and its cell (0, 0) stays on
  // the footprint's lower-left corner.
  engine::GameObject* status = engine::CreateObject("TowerStatus", &go->transform());
  status->transform().localPosition = {0, 0, 0};
  newTowerStatus = status;
  CreateTowerStatusChild(*td, *status);
  // Cells by footprint index for the cell test.
  const Vec2f size = td->size();
  const int w = Cells(size.x), h = Cells(size.y);
  // Stored column by column at i * h + j: in a 2 x 3 footprint, cell (1, 2) is entry 5. This
  // spares CreateRay a name search per cell. Entries stay null where no status cell exists, as in
  // circle mode.
  previewCells_.assign(static_cast<size_t>(w > 0 && h > 0 ? w * h : 0), nullptr);
  previewCellsH_ = h;
  for (int i = 0; i < w; ++i)
    for (int j = 0; j < h; ++j) {
      engine::Transform* cell = status->transform().Find("status" + std::to_string(i) + "." + std::to_string(j));
      if (cell) previewCells_[static_cast<size_t>(i * h + j)] = cell->gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true);
    }

  // The allowance for the footprint is added a second time here, on top of
  // SetSize's: the preview's circle is wider than the built tower's range.
  range = td->levels.empty() ? 0 : td->levels.front().range + (Cells(size.x) * 100) / 2;
  // range is held in hundredths of a world unit. A level range of 250 on a footprint 3 cells wide
  // gives 250 + 150 = 400, drawn as 4.0.
  CallHook(MatchUi().showRangeIndicator, td->GetCenterPos(), static_cast<float>(range) / 100.f, go);
  return go;
}

void DragPlaceTower::CreateTowerStatusChild(TowerData& towerData, engine::GameObject& statusParent) {
  // Circle mode has no per-cell status, so the parent stays empty.
  if (circle) return;
  const Vec2f size = towerData.size();
  const int w = Cells(size.x), h = Cells(size.y);
  for (int i = w - 1; i >= 0; --i)
    for (int j = h - 1; j >= 0; --j) {
      engine::GameObject* cell = StatusChild ? engine::Instantiate(StatusChild, {}, &statusParent.transform())
                                             : engine::CreateObject("StatusChild", &statusParent.transform());
      if (!cell) continue;
      // The name is the lookup key: InstantiateTower and PaintTowerStatus build the same
      // "status<i>.<j>" text, so the format must change in all of them together.
      cell->name = "status" + std::to_string(i) + "." + std::to_string(j);
      cell->transform().localPosition = {static_cast<float>(i), static_cast<float>(j), 0};
    }
}

void DragPlaceTower::CheckTowerPosition(engine::Vector3 mousePositionWorld) {
  if (grid)
    NewPositionGrid(mousePositionWorld);
  else
    PositionNoGrid(mousePositionWorld);
}

void DragPlaceTower::NewPositionGrid(engine::Vector3 p) {
  engine::GameObject* t = newTower.get();
  if (!t) return;
  // floor rather than a cast, so negative coordinates snap down too: 3.7 goes to 3 and -0.2 to -1,
  // where a cast would give 0.
  const engine::Vector3 cell{std::floor(p.x), std::floor(p.y), 0};
  t->transform().SetPosition(cell);
  // CreateRay probes from ray_x and ray_y, not from the transform, so each method that moves the
  // preview has to update both.
  ray_x = cell.x;
  ray_y = cell.y;
}

void DragPlaceTower::PositionNoGrid(engine::Vector3 p) {
  engine::GameObject* t = newTower.get();
  if (!t) return;
  // Keeps the fraction, so the footprint may straddle grid cells.
  t->transform().SetPosition({p.x, p.y, 0});
  const engine::Vector3 at = t->transform().position();
  ray_x = at.x;
  ray_y = at.y;
}

void DragPlaceTower::MoveTower(engine::Vector3 add) {
  engine::GameObject* t = newTower.get();
  if (!t) return;
  // Relative step without snapping: a preview on whole cells stays there only if the step is
  // whole.
  t->transform().SetPosition(t->transform().position() + add);
  const engine::Vector3 at = t->transform().position();
  ray_x = at.x;
  ray_y = at.y;
}

void DragPlaceTower::MoveNewTower(engine::Vector3 clickPoint, engine::Vector3& lastClick) {
  // Moves at most one cell per axis and call, and only past a distance of 1. lastClick advances by
  // that one cell instead of jumping to the pointer, so the rest carries over: from 2 to 4.5 the
  // first call steps and leaves 1.5, the second leaves 0.5, and the third does nothing.
  const float dx = clickPoint.x - lastClick.x;
  if (dx > 1) {
    MoveTower({1, 0, 0});
    lastClick.x += 1;
  } else if (dx < -1) {
    MoveTower({-1, 0, 0});
    lastClick.x -= 1;
  }
  const float dy = clickPoint.y - lastClick.y;
  if (dy > 1) {
    MoveTower({0, 1, 0});
    lastClick.y += 1;
  } else if (dy < -1) {
    MoveTower({0, -1, 0});
    lastClick.y -= 1;
  }
}

void DragPlaceTower::MoveNewTower(engine::Vector2 newLocation) {
  const engine::Vector3 p{newLocation.x, newLocation.y, 0};
  if (grid)
    CheckTowerPosition(p);
  else
    PositionNoGrid(p);
}

// ------------------------------------------------------------ cell test

void DragPlaceTower::CreateRay() {
  // Run this after the preview has moved; it repaints the cells for the position last stored in
  // ray_x and ray_y.
  engine::GameObject* t = newTower.get();
  TowerData* td = t ? t->GetComponent<TowerData>() : nullptr;
  if (!td) return;
  const Vec2f size = td->size();
  if (circle) {
    // One cast at the middle of the footprint; the preview carries no
    // "statusCircle" child, so nothing is painted and no block test runs.
    const engine::Vector2 centre{ray_x + size.x / 2, ray_y + size.y / 2};
    engine::Physics2D::OverlapCircleAll(centre, static_cast<float>(Cells(size.x)) * 0.5f, kDefaultCastLayers,
                                        castScratch_);
    return;
  }
  const int w = Cells(size.x), h = Cells(size.y);
  for (int i = w - 1; i >= 0; --i)
    for (int j = h - 1; j >= 0; --j) {
      // Adding 0.5 turns a cell's corner into its centre: with ray_x 4, column 1 is probed at x =
      // 5.5.
      const engine::Vector2 c{ray_x + static_cast<float>(i) + 0.5f, ray_y + static_cast<float>(j) + 0.5f};
      engine::Physics2D::OverlapCircleAll(c, kCellProbeRadius, kDefaultCastLayers, castScratch_);
      // A cell is free only on top of a "Grid" collider and with no path, tower or obstacle in
      // reach. Empty space outside the grid is therefore red.
      const bool green = !HasTag(castScratch_, "Path") && !HasTag(castScratch_, "Tower") &&
                         !HasTag(castScratch_, "Obstacle") && HasTag(castScratch_, "Grid");
      const size_t index = static_cast<size_t>(i * previewCellsH_ + j);
      // The cached renderers are valid only while the height matches the one they were indexed
      // with; otherwise the cell is found by name.
      if (h == previewCellsH_ && index < previewCells_.size()) {
        if (engine::SpriteRenderer* r = previewCells_[index].get())
          r->color = green ? ConstantsTD::GreenAlpha : ConstantsTD::RedAlpha;
      } else {
        PaintTowerStatus(green ? ConstantsTD::GreenAlpha : ConstantsTD::RedAlpha, i, j);
      }
    }
  // Has to follow the loop: a blocked path turns every cell red, and the loop would paint free
  // ones green again.
  CheckPathBlock();
}

void DragPlaceTower::CheckPathBlock() {
  PlatformTD* platform = Platform(true);
  engine::GameObject* t = newTower.get();
  TowerData* td = t ? t->GetComponent<TowerData>() : nullptr;
  // The block test applies only to a platform that reports itself walkable; elsewhere the cell
  // colours stand as painted.
  if (!platform || !td || !platform->IsWalkable()) return;
  if (platform->CheckForBlock(t->transform().position(), td->size())) PaintTowerStatus(ConstantsTD::RedAlpha);
}

bool DragPlaceTower::CheckTowerStatus() {
  engine::GameObject* status = newTowerStatus.get();
  // The cell colours are the only record of the test, so CreateRay must have painted them for the
  // current position. No status object, or one without renderers, counts as allowed.
  if (!status) return true;
  spriteScratch_.clear();  // the engine appends
  status->GetComponentsInChildren(spriteScratch_, true);
  for (engine::SpriteRenderer* r : spriteScratch_)
    if (!(r->color == ConstantsTD::GreenAlpha)) return false;
  return true;
}

void DragPlaceTower::PaintTowerStatus(Color color) {
  // Paints the whole footprint at once, inactive renderers included; CheckPathBlock uses it to
  // overrule single cells.
  engine::GameObject* status = newTowerStatus.get();
  if (!status) return;
  spriteScratch_.clear();  // the engine appends
  status->GetComponentsInChildren(spriteScratch_, true);
  for (engine::SpriteRenderer* r : spriteScratch_) r->color = color;
}

void DragPlaceTower::PaintTowerStatus(Color color, int pos_x, int pos_y) {
  engine::GameObject* status = newTowerStatus.get();
  if (!status) return;
  // An index outside the footprint finds no child and changes nothing.
  engine::Transform* cell = status->transform().Find("status" + std::to_string(pos_x) + "." + std::to_string(pos_y));
  if (!cell) return;
  std::vector<engine::SpriteRenderer*> sprites;
  cell->gameObject()->GetComponentsInChildren(sprites, true);
  for (engine::SpriteRenderer* r : sprites) r->color = color;
}

void DragPlaceTower::PaintTowerStatusBlack(engine::GameObject* parent) {
  // Works on the object passed in, not on the current preview. Cells painted this way no longer
  // pass CheckTowerStatus.
  if (!parent) return;
  std::vector<engine::SpriteRenderer*> sprites;
  parent->GetComponentsInChildren(sprites, true);
  for (engine::SpriteRenderer* r : sprites) r->color = ConstantsTD::BlackAlpha;
}

std::string DragPlaceTower::GetNewTowerName() const {
  engine::GameObject* t = newTower.get();
  return t ? t->name.str() : std::string("nothing");
}

engine::Vector3 DragPlaceTower::GetNewTowerPosition() const {
  engine::GameObject* t = newTower.get();
  // The zero vector stands for no preview, but it is also a valid board position, so it cannot
  // serve as a test for one.
  return t ? t->transform().position() : engine::Vector3{};
}

Vec2f DragPlaceTower::GetNewTowerSize() const {
  engine::GameObject* t = newTower.get();
  TowerData* td = t ? t->GetComponent<TowerData>() : nullptr;
  return td ? td->size() : Vec2f{};
}

bool DragPlaceTower::CanBuild(const std::vector<engine::Vector2>& pos) const {
  std::vector<engine::Collider2D*> found;
  // Each point is used as a probe centre as given, with no half-cell shift as in CreateRay. Only
  // obstacles refuse; paths, towers and missing grid are not looked at, and an empty list gives
  // true.
  for (const engine::Vector2& p : pos) {
    engine::Physics2D::OverlapCircleAll(p, kCellProbeRadius, kDefaultCastLayers, found);
    if (HasTag(found, "Obstacle")) return false;
  }
  return true;
}

bool DragPlaceTower::EndDragTower(const ScriptableTower& towerPrefab) {
  // On allowed cells the result is that of BuildAlliedTower, which may still be false. Otherwise
  // the preview is cancelled, so a refused drop does not leave it on the board.
  if (CheckTowerStatus()) return BuildAlliedTower(towerPrefab);
  CancelBuild();
  return false;
}

}  // namespace td
