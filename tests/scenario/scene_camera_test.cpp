// The match camera in a bot match, through the mini-view and spy buttons:
// the opponent's board shows in the mini view after the opening second, the
// spy button puts it in the main view (fitted beside the panel like the
// player's board, marked, with the player's board in the mini view) and
// brings the player's board back; drags stay on the board on view.
#include <gtest/gtest.h>

#include "core/ConstantsTD.h"
#include "engine/ui/text.h"
#include "match/CameraManager.h"
#include "tests/scenario/scene_support.h"

using td::CameraManager;
using td::testing::Inside;
using td::testing::SceneMatch;
using td::testing::Show;

namespace {

constexpr engine::Vector2 kEnemy{100, 100};

bool Active(const char* name) {
  engine::GameObject* go = engine::FindObject(name);
  return go && go->activeInHierarchy();
}

engine::Vector3 Centre(const CameraManager& cam, engine::Vector2 offset) {
  return {offset.x + cam.mapRect.x / 2, offset.y - cam.mapRect.y / 2, -10};
}

TEST(SceneCamera, MiniViewAndSpyButtonSwitchTheBoards) {
  SceneMatch m(8, 1280, 720, 0.5);
  ASSERT_TRUE(m.started);
  CameraManager* cam = CameraManager::Instance();
  ASSERT_TRUE(cam);
  // Both views hidden at set-up; the opponent's board shows after 1 s.
  EXPECT_FALSE(cam->miniCamera->isActiveAndEnabled());
  EXPECT_FALSE(Active("CanvasMini"));
  m.Run("wait 1");
  ASSERT_TRUE(cam->areEnemyMiniCamOn);
  EXPECT_TRUE(cam->miniCamera->isActiveAndEnabled());
  EXPECT_TRUE(Active("CanvasMini"));
  EXPECT_EQ(cam->alliedEnemyLabel->text, "Enemy");
  EXPECT_EQ(cam->miniCamera->transform().position(), Centre(*cam, kEnemy));
  const engine::Vector3 home = cam->mainCamera->transform().position();

  // The mini-view button hides it and shows it again.
  ASSERT_EQ(m.Run("click enemyMiniCamBt"), 0);
  EXPECT_FALSE(cam->areEnemyMiniCamOn);
  EXPECT_FALSE(cam->miniCamera->isActiveAndEnabled());
  EXPECT_FALSE(Active("CanvasMini"));
  ASSERT_EQ(m.Run("click enemyMiniCamBt"), 0);
  EXPECT_TRUE(cam->areEnemyMiniCamOn);
  EXPECT_TRUE(Active("CanvasMini"));

  // Spy: the opponent's board in the main view, fitted as the player's is.
  const engine::Rect own = m.Board();
  ASSERT_EQ(m.Run("click spyBt\nwait 0.2"), 0);
  EXPECT_TRUE(cam->areEnemyCamOn);
  EXPECT_EQ(cam->mainCamera->transform().position(), (home + engine::Vector3{kEnemy.x, kEnemy.y, 0}));
  const engine::Rect theirs = m.Board(kEnemy);
  EXPECT_NEAR(theirs.x, own.x, 0.5f) << Show(theirs) << " vs " << Show(own);
  EXPECT_NEAR(theirs.yMax(), own.yMax(), 0.5f);
  EXPECT_TRUE(Active("EnemyMapLabel"));
  EXPECT_EQ(cam->alliedEnemyLabel->text, "Allied");
  EXPECT_EQ(cam->alliedEnemyLabel->color, td::ConstantsTD::GreenColor);
  EXPECT_EQ(cam->miniCamera->transform().position(), Centre(*cam, {0, 0}));
  // The mini-view button does nothing while the opponent's board is on view.
  ASSERT_EQ(m.Run("click enemyMiniCamBt"), 0);
  EXPECT_TRUE(cam->miniCamera->isActiveAndEnabled());

  // A long drag across the opponent's board keeps to its borders.
  m.Run("drag 640 600 640 100 0.6\nwait 0.3\ndrag 640 100 640 700 0.6\nwait 0.3");
  const engine::Vector3 p = cam->mainCamera->transform().position();
  EXPECT_GE(p.y, kEnemy.y + cam->leftBotBorder.y - 1e-3f);
  EXPECT_LE(p.y, kEnemy.y + cam->rightTopBorder.y + 1e-3f);
  EXPECT_FLOAT_EQ(p.x, kEnemy.x + cam->rightTopBorder.x);

  // Spy again: the player's board comes back, the mini view on the opponent.
  ASSERT_EQ(m.Run("click spyBt\nwait 0.2"), 0);
  EXPECT_FALSE(cam->areEnemyCamOn);
  EXPECT_FALSE(Active("EnemyMapLabel"));
  EXPECT_EQ(cam->mainCamera->transform().position(), home);
  EXPECT_TRUE(cam->areEnemyMiniCamOn);
  EXPECT_EQ(cam->alliedEnemyLabel->text, "Enemy");
  EXPECT_EQ(cam->miniCamera->transform().position(), Centre(*cam, kEnemy));
}

TEST(SceneCamera, TallBoardScrollsBetweenItsBorders) {
  // Map 51 is taller than the view: a drag scrolls it down to its bottom
  // edge and back up to the top border, never past either.
  SceneMatch m(6, 1280, 720);
  ASSERT_TRUE(m.started);
  CameraManager* cam = CameraManager::Instance();
  ASSERT_LT(cam->leftBotBorder.y, cam->rightTopBorder.y);
  m.Run("drag 640 650 640 100 0.8\nwait 0.3\ndrag 640 650 640 100 0.8\nwait 0.6");
  EXPECT_FLOAT_EQ(cam->mainCamera->transform().position().y, cam->leftBotBorder.y);
  const engine::Rect board = m.Board();
  EXPECT_NEAR(board.y, 0.0f, 1.0f) << "the board's bottom edge on the screen's " << Show(board);
  m.Run("drag 640 100 640 650 0.8\nwait 0.3\ndrag 640 100 640 650 0.8\nwait 0.6");
  EXPECT_FLOAT_EQ(cam->mainCamera->transform().position().y, cam->rightTopBorder.y);
  const auto bar = m.Rect("GameInfo");
  ASSERT_TRUE(bar);
  EXPECT_LE(m.Board().yMax(), bar->y + 1);
}

}  // namespace
