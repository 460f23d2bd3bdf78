// The placement preview: snapping and cell names, the per-cell test against
// the tagged colliders around each cell centre, the step move's strict
// thresholds, the range the preview shows (wider than the built tower's),
// and the two affordability rules (the preview's unrounded product, the
// build slot's whole part).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/TowerData.h"
#include "flow/AppManager.h"
#include "core/ConstantsTD.h"
#include "engine/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_runtime.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene.h"
#include "match/DragPlaceTower.h"
#include "match/MatchManager.h"

using namespace td;
using engine::Vector3;

namespace {

// The fixture builds a scene with a disabled, hand-filled match controller and one placement
// object, and the tests call that object's steps directly. InstantiateTower makes the preview,
// CheckTowerPosition snaps it to a cell, CreateRay tests and colours its cells, and
// CheckTowerStatus gives the verdict for the whole footprint. Keep that order: a verdict read
// after a move but before CreateRay would not reflect the new position.
class PlacementPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.scenes().Register(0, "Match", [](engine::Scene&) {});
    engine.scenes().LoadScene(0);
    engine.Frame(0);
    // The cell test looks for colliders, so physics is installed before a test makes its first
    // box.
    engine::physics::InstallPhysics(engine);
    engine::CreateObject("App")->AddComponent<AppManager>();
    mm = engine::CreateObject("Match")->AddComponent<MatchManager>();
    // The controller is disabled before the next frame runs. The room, price factor and funds the
    // tests depend on are set by hand below.
    mm->SetEnabled(false);
    mm->room = std::make_shared<ScriptableRoom>();
    mm->room->tdType = TDType::Path;
    mm->roomLevel.towerCostFactor = 1;
    mm->SetGold(1000);
    mm->SetFood(50);
    place = engine::CreateObject("DragPlaceTower")->AddComponent<DragPlaceTower>();
    // The hook answers with no platform; the tests lay their ground as boxes tagged "Grid"
    // instead.
    place->hooks.platform = [](bool) -> PlatformTD* { return nullptr; };
    engine.Frame(1.0 / 60);
  }

  // A one-level tower kind. Its food price of 1 is far below the 50 food in hand, so gold alone
  // decides the affordability test.
  static std::shared_ptr<ScriptableTower> Kind(Vec2f size, int32_t range, int32_t cost = 30) {
    auto d = std::make_shared<ScriptableTower>();
    d->prefabID = 7;
    d->towerName = "T";
    d->size = size;
    d->towerType->push_back(TowerType::Turret);
    TowerLevel l(0);
    l.cost = cost;
    l.food = 1;
    l.range = range;
    d->levels.push_back(l);
    return d;
  }

  // Turns two corners into the centre and size a box collider needs: (4.95, -2) to (6, -1) becomes
  // centre (5.475, -1.5) and size 1.05 x 1. The tag decides how the preview's cell test treats the
  // box.
  engine::GameObject* Box(const std::string& tag, engine::Vector2 min, engine::Vector2 max) {
    engine::GameObject* go = engine::CreateObject(tag);
    go->tag = tag;
    go->transform().localPosition = {(min.x + max.x) / 2, (min.y + max.y) / 2, 0};
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize({max.x - min.x, max.y - min.y});
    box->SetIsTrigger(true);
    return go;
  }

  // The colour name of a preview cell.
  std::string Cell(const std::string& name) {
    // A missing preview, child or renderer ends in "missing", so a failed lookup shows as a
    // readable mismatch and not as a null access.
    engine::GameObject* status = place->newTowerStatus.get();
    engine::Transform* cell = status ? status->transform().Find(name) : nullptr;
    auto* r = cell ? cell->gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true) : nullptr;
    if (!r) return "missing";
    if (r->color == ConstantsTD::GreenAlpha) return "green";
    if (r->color == ConstantsTD::RedAlpha) return "red";
    return "other";
  }

  engine::Engine engine;
  MatchManager* mm = nullptr;
  DragPlaceTower* place = nullptr;
};

TEST_F(PlacementPreviewTest, SnapsToTheCellUnderThePointerAndTestsEachCellCentre) {
  Box("Grid", {0, -10}, {10, 0});
  // A road strip whose edge lies 0.45 right of cell (1, 1)'s centre
  // (4.5, -1.5); the other centres are more than 0.49 away from it.
  Box("Path", {4.95f, -2}, {6, -1});
  auto kind = Kind({2, 2}, 300);
  ASSERT_NE(place->InstantiateTower(*kind, {0, 0, 0}), nullptr);
  place->CheckTowerPosition({3.7f, -2.2f, 0});
  // Both coordinates round down, 3.7 to 3 and -2.2 to -3. Cutting off the fraction would give -2
  // for y and put the preview one cell too high.
  EXPECT_EQ(place->GetNewTowerPosition(), (Vector3{3, -3, 0}));
  EXPECT_FLOAT_EQ(place->ray_x, 3);
  EXPECT_FLOAT_EQ(place->ray_y, -3);
  EXPECT_EQ(place->GetNewTowerName(), "T7_1");
  EXPECT_EQ(place->newTower->tag, "Temporary");
  // Cells are named column first, then row, so "status1.0" sits one unit right of the preview's
  // corner.
  engine::Transform* c10 = place->newTowerStatus->transform().Find("status1.0");
  ASSERT_NE(c10, nullptr);
  EXPECT_EQ(c10->localPosition, (Vector3{1, 0, 0}));
  place->CreateRay();
  EXPECT_EQ(Cell("status0.0"), "green");
  EXPECT_EQ(Cell("status1.0"), "green");
  EXPECT_EQ(Cell("status0.1"), "green");
  EXPECT_EQ(Cell("status1.1"), "red");
  // One red cell out of four is enough to refuse the whole footprint.
  EXPECT_FALSE(place->CheckTowerStatus());
  // Snaps to (0, -6), so the four cells lie on the grid and well clear of the road. CreateRay has
  // to run again for the verdict to follow the move.
  place->CheckTowerPosition({0.5f, -5.5f, 0});
  place->CreateRay();
  EXPECT_TRUE(place->CheckTowerStatus());
}

// The centre is 0.5 from the cell's edges. A tower starting at x = 6 therefore passes, while one
// starting at 5.98 is 0.48 away and blocks; a reach of 0.5 or more would break building side by
// side.
TEST_F(PlacementPreviewTest, CellIsGreenOnlyOnTheGridAwayFromRoadsObstaclesAndOwnTowers) {
  struct Case {
    const char* what;
    const char* tag;  // the other collider's tag ("" none)
    engine::Vector2 min, max;
    bool onGrid;
    bool green;
  };
  // The preview's one cell is (5, -5)..(6, -4), centre (5.5, -4.5).
  const Case cases[] = {
      {"free grid", "", {}, {}, true, true},
      {"off the platform", "", {}, {}, false, false},
      {"road beside, 0.48 away", "Path", {5.98f, -5}, {7, -4}, true, false},
      {"obstacle overlapping", "Obstacle", {5, -5}, {6, -4}, true, false},
      {"own tower sharing an edge", "Tower", {6, -5}, {7, -4}, true, true},
      {"own tower 0.48 away", "Tower", {5.98f, -5}, {7, -4}, true, false},
      {"opponent's tower overlapping", "EnemyTower", {5, -5}, {6, -4}, true, true},
      {"another preview overlapping", "Temporary", {5, -5}, {6, -4}, true, true},
  };
  auto kind = Kind({1, 1}, 300);
  for (const Case& c : cases) {
    std::vector<engine::GameObject*> made;
    if (c.onGrid) made.push_back(Box("Grid", {0, -10}, {10, 0}));
    if (*c.tag) made.push_back(Box(c.tag, c.min, c.max));
    ASSERT_NE(place->InstantiateTower(*kind, {5.2f, -4.9f, 0}), nullptr);
    place->CheckTowerPosition({5.2f, -4.9f, 0});
    place->CreateRay();
    EXPECT_EQ(Cell("status0.0"), c.green ? "green" : "red") << c.what;
    EXPECT_EQ(place->CheckTowerStatus(), c.green) << c.what;
    place->CancelBuild();
    for (engine::GameObject* go : made) engine::Destroy(go);
    // Lets the removals take effect, so the next case does not meet this one's preview or boxes.
    engine.Frame(1.0 / 60);
  }
}

// A call moves at most one cell on each axis, and only when the offset is above 1. Offsets of
// 0.8333, 1.6667 and 2.5 give no step, one step and one step, two in all; an offset of exactly 1
// gives none however often it repeats, and a jump of 3 in a single call still gives one.
TEST_F(PlacementPreviewTest, StepMoveTakesOneCellPerFullUnitBeyondTheAnchor) {
  struct Case {
    const char* what;
    std::vector<Vector3> pointer;  // successive frames, relative to the anchor
    Vector3 moved;
  };
  const Case cases[] = {
      {"2.5 right over three frames", {{0.8333f, 0, 0}, {1.6667f, 0, 0}, {2.5f, 0, 0}}, {2, 0, 0}},
      {"exactly one unit", {{1, 0, 0}, {1, 0, 0}}, {0, 0, 0}},
      {"a jump of three in one frame", {{3, 0, 0}}, {1, 0, 0}},
      {"down-left on both axes", {{-1.5f, -1.5f, 0}, {-2.6f, -2.6f, 0}}, {-2, -2, 0}},
  };
  auto kind = Kind({1, 1}, 300);
  for (const Case& c : cases) {
    ASSERT_NE(place->InstantiateTower(*kind, {4, -4, 0}), nullptr);
    place->CheckTowerPosition({4, -4, 0});
    const Vector3 anchor{10.3f, -6.2f, 0};
    // One variable serves all the frames of a case and starts again at the anchor for the next
    // case.
    Vector3 last = anchor;
    for (const Vector3& p : c.pointer) place->MoveNewTower(anchor + p, last);
    EXPECT_EQ(place->GetNewTowerPosition(), (Vector3{4, -4, 0} + c.moved)) << c.what;
    EXPECT_FLOAT_EQ(place->ray_x, 4 + c.moved.x) << c.what;
    place->CancelBuild();
    engine.Frame(1.0 / 60);
  }
}

// The allowance is 50 for each cell of the footprint's side. From a base range of 300, one cell
// gives 350 built and 400 shown, and two cells give 400 and 500.
TEST_F(PlacementPreviewTest, PreviewShowsTheFootprintAllowanceTwice) {
  struct Case {
    const char* what;
    Vec2f originalSize;
    float generalSize;
    int32_t builtRange, shownRange;
  };
  const Case cases[] = {
      {"1 x 1 on a path map", {1, 1}, 1, 350, 400},
      {"1 x 1 on a maze map (2 x 2 cells)", {1, 1}, 2, 400, 500},
      {"2 x 2 on a path map", {2, 2}, 1, 400, 500},
  };
  for (const Case& c : cases) {
    // Set before the preview is made, because it scales the footprint: size 1 at scale 2 must give
    // the same ranges as size 2 at scale 1.
    mm->generalSize = c.generalSize;
    auto kind = Kind(c.originalSize, 300);
    engine::GameObject* go = place->InstantiateTower(*kind, {2, -2, 0});
    ASSERT_NE(go, nullptr) << c.what;
    EXPECT_EQ(go->GetComponent<TowerData>()->levels.front().range, c.builtRange) << c.what;
    EXPECT_EQ(place->range, c.shownRange) << c.what;
    place->CancelBuild();
    engine.Frame(1.0 / 60);
  }
}

// With a price of 7.5, 7 gold fails the preview's test but meets the slot's, which asks for 7. 8
// gold passes both and 6 passes neither.
TEST_F(PlacementPreviewTest, PreviewAsksForTheUnroundedPriceWhileTheSlotAsksForItsWholePart) {
  mm->roomLevel.towerCostFactor = 0.5f;  // 15 x 0.5 = 7.5
  auto kind = Kind({1, 1}, 300, 15);
  struct Case {
    int64_t gold;
    bool preview, slot;
  };
  for (const Case& c : {Case{7, false, true}, Case{8, true, true}, Case{6, false, false}}) {
    mm->SetGold(c.gold);
    EXPECT_EQ(place->CanBuildTower(*kind), c.preview) << c.gold;
    EXPECT_EQ(mm->CanBuildTower(*kind), c.slot) << c.gold;
  }
}

TEST_F(PlacementPreviewTest, AnEarlierPreviewIsDiscardedWhenANewOneIsMade) {
  auto kind = Kind({1, 1}, 300);
  // Held through a Ref, which tests false once its object is destroyed; a plain pointer could not
  // show that.
  engine::Ref<engine::GameObject> first = place->InstantiateTower(*kind, {1, -1, 0});
  place->InstantiateTower(*kind, {3, -1, 0});
  engine.Frame(1.0 / 60);
  EXPECT_FALSE(first);
  EXPECT_TRUE(place->newTower);
}

}  // namespace
