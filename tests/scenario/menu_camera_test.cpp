// The map behind the menus: a drag moves the camera half the pointer's
// world movement against it, the view stays inside the map, and presses on
// the menu's panels never drag it.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "menus/MenuCamera.h"
#include "tests/scenario/menu_support.h"

using td::testing::MenuGame;

namespace {

TEST(MenuCamera, ADragFollowsAtHalfTheMoveAndStaysInsideTheMap) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  td::MenuCameraManager* cam = td::MenuCameraManager::Instance();
  ASSERT_TRUE(cam && cam->mainCamera);
  engine::Transform& t = cam->mainCamera->transform();
  const engine::Vector3 start = t.position();
  EXPECT_LT(cam->leftBotBorder.x, cam->rightTopBorder.x) << "the menu map is wider than the view";
  // One step of one world unit to the right: the camera goes half a unit left.
  cam->InitMoveMap({5, -5, 0});
  cam->MoveMap({6, -5, 0});
  EXPECT_NEAR(t.position().x, start.x - 0.5f, 1e-4f);
  EXPECT_NEAR(t.position().y, start.y, 1e-4f);
  EXPECT_FLOAT_EQ(t.position().z, -10);
  // Far to the right and up: clamped at the low x and low y borders.
  for (int i = 0; i < 40; ++i) cam->MoveMap({6.0f + i, -5.0f + i, 0});
  EXPECT_FLOAT_EQ(t.position().x, cam->leftBotBorder.x);
  EXPECT_FLOAT_EQ(t.position().y, cam->leftBotBorder.y);
  // A map narrower than the view ends each step at the right border.
  cam->mapRect = {4, 15};
  cam->SetBorders();
  cam->MoveMap({0, 0, 0});
  EXPECT_FLOAT_EQ(t.position().x, cam->rightTopBorder.x);
}

TEST(MenuCamera, PointerDragsMoveTheMapExceptFromThePanels) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  td::MenuCameraManager* cam = td::MenuCameraManager::Instance();
  engine::Transform& t = cam->mainCamera->transform();
  // From a point of the map between the panels (left of the centre frame).
  const engine::Vector3 before = t.position();
  ASSERT_EQ(g.Run("drag 355 300 455 300 0.3"), 0);
  EXPECT_LT(t.position().x, before.x - 0.1f);
  // From a button: nothing moves.
  const engine::Vector3 held = t.position();
  ASSERT_EQ(g.Run("drag 640 372 900 372 0.3"), 0);
  EXPECT_FLOAT_EQ(t.position().x, held.x);
  EXPECT_EQ(g.State(), "MainMenu");
}

}  // namespace
