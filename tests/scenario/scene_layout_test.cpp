// The match interface at four window shapes: the board fills the room that
// the build and send panel and the information bar leave, flush against
// both, and the interface's pieces neither leave the screen nor cover each
// other or the board's opening view.
#include <gtest/gtest.h>

#include "engine/app.h"
#include "match/CameraManager.h"
#include "tests/scenario/scene_support.h"

using td::testing::Inside;
using td::testing::kWindowShapes;
using td::testing::Overlap;
using td::testing::SceneMatch;
using td::testing::Show;
using td::CameraManager;

namespace {

struct Room {
  int id;
  const char* name;
};
constexpr Room kRooms[] = {{5, "path"}, {6, "maze"}};

TEST(SceneLayout, BoardFitsBesidePanelAndBelowBarAtEveryWindowShape) {
  for (const auto& shape : kWindowShapes)
    for (const Room& room : kRooms) {
      SCOPED_TRACE(std::string(shape.name) + " " + room.name);
      SceneMatch m(room.id, shape.width, shape.height);
      ASSERT_TRUE(m.started);
      const engine::Rect screen{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
      const auto panel = m.Rect("GeneratorCanvas");
      const auto bar = m.Rect("GameInfo");
      ASSERT_TRUE(panel && bar);
      const engine::Rect board = m.Board();
      const float unit = bar->width / (shape.width * 9 > shape.height * 16 ? 540.0f * shape.width / shape.height
                                                                           : 960.0f);  // pixels per canvas unit

      // The panel is the column left of the board, with no strip between them.
      EXPECT_TRUE(Inside(*panel, screen)) << Show(*panel);
      EXPECT_LE(panel->xMax(), board.x + 1) << Show(*panel) << " board " << Show(board);
      EXPECT_LT(board.x - panel->xMax(), 6 * unit) << Show(*panel) << " board " << Show(board);
      // The board reaches the right edge up to 16:9; on wider screens it
      // keeps its 960-unit place and the rest is the mini view's margin.
      EXPECT_LE(board.xMax(), screen.width + 1) << Show(board);
      if (shape.width * 9 <= shape.height * 16) EXPECT_NEAR(board.xMax(), screen.width, 1.5f) << Show(board);
      // The bar spans the top of the screen and ends above the board's top
      // in the opening view; the panel starts under the bar.
      EXPECT_NEAR(bar->yMax(), screen.height, 1.0f);
      EXPECT_NEAR(bar->width, screen.width, 1.0f);
      EXPECT_LE(board.yMax(), bar->y + 1) << "board " << Show(board) << " bar " << Show(*bar);
      EXPECT_LE(panel->yMax(), bar->y + 1) << Show(*panel);
      // A board no taller than the view is wholly on screen.
      CameraManager* cam = CameraManager::Instance();
      if (cam->mapRect.y <= cam->hvis) EXPECT_GE(board.y, -1.0f) << Show(board);

      // Every value of the bar lies inside it; the lives bars' tracks too,
      // with each fill starting where its track does.
      for (const char* name : {"GoldLabel", "IncomeLabel", "FoodLabel", "WoodLabel", "WaveLabel", "ClockLabel",
                               "PlayerInfo", "EnemyInfo", "PlayerInfoTrack", "EnemyInfoTrack"}) {
        const auto r = m.Rect(name);
        ASSERT_TRUE(r) << name;
        EXPECT_TRUE(Inside(*r, *bar)) << name << " " << Show(*r) << " bar " << Show(*bar);
      }
      for (const char* lives : {"PlayerInfo", "EnemyInfo"}) {
        const auto track = m.Rect(std::string(lives) + "Track");
        const auto fill = m.Rect(std::string(lives) + "Bar");
        ASSERT_TRUE(track && fill);
        EXPECT_NEAR(fill->x, track->x, 0.5f) << lives;
        EXPECT_TRUE(Inside(*fill, *track)) << lives << " " << Show(*fill) << " in " << Show(*track);
      }
      EXPECT_FALSE(Overlap(*m.Rect("PlayerInfo"), *m.Rect("EnemyInfo")));
      EXPECT_FALSE(Overlap(*m.Rect("ClockLabel"), *m.Rect("PlayerInfo")));

      // The panel's rows stay inside it at every height.
      for (const char* name : {"GeneratorBt", "BarracksBt", "Scroll", "TowerSettings"}) {
        const auto r = m.Rect(name);
        ASSERT_TRUE(r) << name;
        EXPECT_TRUE(Inside(*r, *panel)) << name << " " << Show(*r);
      }
      EXPECT_FALSE(Overlap(*m.Rect("Scroll"), *m.Rect("TowerSettings")));
      EXPECT_FALSE(Overlap(*m.Rect("Scroll"), *m.Rect("GeneratorBt")));
      m.Shot(std::string("layout_") + room.name + "_" + shape.name + ".png");
    }
}

TEST(SceneLayout, MiniViewFrameFollowsTheMiniCameraBelowTheBar) {
  for (const auto& shape : kWindowShapes) {
    SCOPED_TRACE(shape.name);
    SceneMatch m(8, shape.width, shape.height, 2.0);  // a bot match shows the opponent after 1 s
    ASSERT_TRUE(m.started);
    CameraManager* cam = CameraManager::Instance();
    ASSERT_TRUE(cam->areEnemyMiniCamOn);
    const auto frame = m.Rect("CanvasMini");
    const auto bar = m.Rect("GameInfo");
    ASSERT_TRUE(frame && bar);
    const engine::Rect view = cam->miniCamera->pixelRect();
    EXPECT_NEAR(frame->x, view.x, 1.0f);
    EXPECT_NEAR(frame->y, view.y, 1.0f);
    EXPECT_NEAR(frame->width, view.width, 1.0f);
    EXPECT_NEAR(frame->height, view.height, 1.0f);
    EXPECT_LE(frame->yMax(), bar->y + 1) << Show(*frame) << " bar " << Show(*bar);
    EXPECT_LE(frame->xMax(), static_cast<float>(shape.width) + 1);
    for (const char* name : {"PlayerName", "LevelName", "EnemyName"})
      EXPECT_FALSE(Overlap(*m.Rect(name), *frame)) << name;
    EXPECT_FALSE(Overlap(*m.Rect("GeneratorCanvas"), *frame));
    m.Shot(std::string("mini_") + shape.name + ".png");
  }
}

}  // namespace
