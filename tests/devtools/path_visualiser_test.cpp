// The path-finder test scene, headless: the panel marks a start, an end and a
// wall by clicks, steps the four-neighbour search to its end with the route
// round the wall, pauses it, moves the selection with the arrow keys, and
// the line-drawing prototype turns a drag into segment colliders.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "devtools/PathVisualiser.h"
#include "devtools/PolygonPainter.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "scenes/PathTestScene.h"
#include "tests/support/headless_game.h"

namespace td::devtools {
namespace {

class PathScene : public ::testing::Test {
 protected:
  void SetUp() override {
    StartRequest request;
    request.scene = scenes::kPathTestScene;
    ASSERT_TRUE(game.Start(request));
    ASSERT_EQ(game.Run("frames 2"), 0);
    panel = engine::FindObject("Panel")->GetComponent<UIATest>();
    ASSERT_NE(panel, nullptr);
  }
  // The script of the screenshot, less its pictures: start, end and a wall.
  void MarkFixture() {
    const auto script = game.LoadScript(std::string(TD_SHOT_SCRIPTS) + "/path_visualiser.txt", {"screenshot", "quit", "wait", "click"});
    ASSERT_TRUE(script);
    // Taps select cells; the marks follow each tap by its button.
    std::vector<std::string> taps;
    std::istringstream lines(*script);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("tap ", 0) == 0) taps.push_back(line);
    ASSERT_EQ(taps.size(), 7u);
    const char* buttons[] = {"startBt", "endBt", "obstacleBt", "obstacleBt", "obstacleBt", "obstacleBt", "obstacleBt"};
    for (std::size_t i = 0; i < taps.size(); ++i) ASSERT_EQ(game.Run(taps[i] + "\nclick " + buttons[i]), 0);
  }
  std::string Selected() {
    const CellScriptTest* c = panel->SelectedCell();
    return c ? c->name : "";
  }
  testing::HeadlessGame game;
  UIATest* panel = nullptr;
};

std::vector<std::string> Route() {
  std::vector<std::string> out;
  for (const PathCell* c : PathFinderTest::Instance->lists.path) out.push_back(c->name);
  return out;
}

TEST_F(PathScene, TheStepButtonRunsTheSearchToItsEndRoundTheWall) {
  MarkFixture();
  PathGrid* grid = panel->grid;
  EXPECT_TRUE(grid->CellNamed("grid 1.3")->start);
  EXPECT_TRUE(grid->CellNamed("grid 7.3")->end);
  for (int j = 1; j <= 5; ++j) EXPECT_TRUE(grid->CellNamed("grid 4." + std::to_string(j))->areObstacle) << j;
  ASSERT_EQ(game.Run("click stepBt\nwait 1"), 0);
  ASSERT_TRUE(panel->stepping());
  EXPECT_FALSE(PathFinderTest::Instance->lists.pathFind);
  const std::size_t closedMidway = PathFinderTest::Instance->lists.closedList.size();
  EXPECT_GE(closedMidway, 4u);
  // Paused, the steps stop; continued, they go on.
  ASSERT_EQ(game.Run("click pauseBt\nwait 2"), 0);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_EQ(PathFinderTest::Instance->lists.closedList.size(), closedMidway);
  ASSERT_EQ(game.Run("click pauseBt\nwait 20"), 0);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(panel->stepping());
  ASSERT_TRUE(PathFinderTest::Instance->lists.pathFind);
  EXPECT_EQ(Route(), (std::vector<std::string>{"grid 7.3", "grid 6.3", "grid 5.3", "grid 5.2", "grid 5.1", "grid 5.0",
                                               "grid 4.0", "grid 3.0", "grid 3.1", "grid 3.2", "grid 3.3", "grid 2.3"}));
  EXPECT_EQ(grid->CellNamed("grid 7.3")->GLabel, "12");
  // The path button's search in one go finds the same route.
  ASSERT_EQ(game.Run("click pathBt\nframes 1"), 0);
  EXPECT_EQ(Route().size(), 12u);
  EXPECT_EQ(Route().front(), "grid 7.3");
  // The parent button walks back along the route; a clear keeps the parents.
  ASSERT_EQ(game.Run("click clearCalcBt\nframes 1"), 0);
  EXPECT_FALSE(grid->CellNamed("grid 5.0")->path);
  panel->Select(grid->CellNamed("grid 5.0")->pos);
  ASSERT_EQ(game.Run("click parentBt\nframes 1"), 0);
  EXPECT_EQ(Selected(), "grid 4.0");
}

TEST_F(PathScene, ArrowKeysMoveTheSelectionAndStopAtTheEdge) {
  // grid 0.0 is the top-left cell.
  ASSERT_EQ(game.Run("tap 80 120"), 0);
  ASSERT_EQ(Selected(), "grid 0.0");
  EXPECT_EQ(panel->posXSelected->text, "x = 0");
  ASSERT_EQ(game.Run("key left\nkey up"), 0);
  EXPECT_EQ(Selected(), "grid 0.0") << "past the edge the selection stays";
  ASSERT_EQ(game.Run("key right\nkey down"), 0);
  EXPECT_EQ(Selected(), "grid 1.1");
  EXPECT_EQ(panel->posYSelected->text, "y = -1");
  // Held, a key moves again once the repeat delay has passed.
  ASSERT_EQ(game.Run("keydown right\nwait 0.5\nkeyup right\nframes 1"), 0);
  const std::string held = Selected();
  EXPECT_NE(held, "grid 1.1");
  EXPECT_NE(held, "grid 2.1") << "more than one step while held";
  // A tap on nothing of the grid changes nothing.
  ASSERT_EQ(game.Run("tap 20 700"), 0);
  EXPECT_EQ(Selected(), held);
}

TEST_F(PathScene, TheDrawButtonLetsADragLeaveALineWithSegmentColliders) {
  ASSERT_EQ(game.Run("click drawBt\nframes 1\ndrag 100 200 500 200 0.5\nframes 2"), 0);
  engine::GameObject* lines = engine::FindObject("Lines");
  ASSERT_NE(lines, nullptr);
  ASSERT_EQ(lines->transform().childCount(), 1);
  engine::Transform& line = *lines->transform().GetChild(0);
  ASSERT_GT(line.childCount(), 3);
  for (int i = 0; i < line.childCount(); ++i) {
    engine::GameObject* c = line.GetChild(i)->gameObject();
    EXPECT_EQ(std::string(c->name), "Collider");
    EXPECT_EQ(c->tag, "Bullet");
    EXPECT_NEAR(c->transform().rotation(), 0.0f, 1e-3f);
  }
  // The line goes five seconds after its stroke began.
  ASSERT_EQ(game.Run("wait 5.5"), 0);
  EXPECT_EQ(lines->transform().childCount(), 0);
}

TEST_F(PathScene, StrokesKeepTheirPointsApartAndTheirNumberCapped) {
  auto* painter = engine::FindObject("PolygonPainter")->GetComponent<PolygonPainter>();
  engine::Transform& lines = engine::FindObject("Lines")->transform();
  painter->maxPaintablePoints = 6;  // read when the painter is turned on
  ASSERT_EQ(game.Run("click drawBt\nframes 1"), 0);
  // 10 pixels are an eighth of a world unit: too short for a point.
  ASSERT_EQ(game.Run("drag 100 200 110 200 0.2\nframes 2"), 0);
  EXPECT_EQ(painter->pointCount, 1);
  ASSERT_EQ(lines.childCount(), 1);
  EXPECT_EQ(lines.GetChild(0)->childCount(), 0) << "no segment, no collider";
  // A stroke that reaches its most points goes on as a new line.
  ASSERT_EQ(game.Run("drag 100 300 700 300 1\nframes 2"), 0);
  EXPECT_GE(lines.childCount(), 3);
  for (int i = 1; i < lines.childCount(); ++i) EXPECT_LE(lines.GetChild(i)->childCount(), 5);
  // At 15 lines, a new stroke takes the oldest away.
  engine::Ref<engine::GameObject> oldest(lines.GetChild(0)->gameObject());
  for (int i = 0; lines.childCount() < 15 && i < 20; ++i) ASSERT_EQ(game.Run("tap 300 " + std::to_string(100 + 20 * i)), 0);
  ASSERT_EQ(lines.childCount(), 15);
  ASSERT_TRUE(oldest);
  ASSERT_EQ(game.Run("tap 300 650\nframes 1"), 0);
  EXPECT_FALSE(oldest) << "the oldest line went";
  EXPECT_EQ(lines.childCount(), 15);
}

TEST(PolygonPainterRules, EachSegmentColliderLiesAlongItsSegment) {
  struct Case {
    engine::Vector2 a, b;
    float degrees;
  } cases[] = {{{0, 0}, {1, 0}, 0},   {{0, 0}, {1, 1}, 45},   {{0, 0}, {-1, 1}, -45}, {{0, 0}, {1, -1}, -45},
               {{0, 0}, {-1, -1}, 45}, {{0, 0}, {0, 2}, 90}, {{2, 1}, {0, 0}, 26.56505f}};
  for (const Case& c : cases)
    EXPECT_NEAR(SegmentColliderAngle(c.a, c.b), c.degrees, 1e-3f) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
}

}  // namespace
}  // namespace td::devtools
