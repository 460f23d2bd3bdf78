// The interface's reference figures against the camera's fitted view: for
// maps of both kinds and screens narrower and wider than 16:9, the board's
// left edge is the panel's column, its right edge the 960-unit line, the
// band above it the names row, and the mini view hangs below the bar.
#include <gtest/gtest.h>

#include "match/CameraLayout.h"
#include "match/MatchLayout.h"

namespace {

using namespace td;

struct Screen {
  const char* name;
  float aspect;
  bool aspectError;  // wider than 16:9: the canvas matches the height
};
constexpr Screen kScreens[] = {{"16:9", 16.0f / 9.0f, false}, {"4:3", 4.0f / 3.0f, false},
                               {"16:10", 1.6f, false},         {"2:1", 2.0f, true},
                               {"21:9", 21.0f / 9.0f, true}};
constexpr engine::Vector2 kMaps[] = {{26, 15}, {28, 17}, {30, 18}, {24, 20}, {30, 30}, {26, 36}, {36, 26}};

// Canvas size in units for a screen aspect.
engine::Vector2 CanvasUnits(const Screen& s) {
  return s.aspectError ? engine::Vector2{540.0f * s.aspect, 540.0f} : engine::Vector2{960.0f, 960.0f / s.aspect};
}

TEST(SceneFit, FittedViewLeavesThePanelColumnAndTheBand) {
  for (const Screen& s : kScreens)
    for (engine::Vector2 map : kMaps) {
      SCOPED_TRACE(std::string(s.name) + " map " + std::to_string(map.x) + "x" + std::to_string(map.y));
      const CameraLayout l = ComputeCameraLayout(map, s.aspect, s.aspectError);
      const engine::Vector2 canvas = CanvasUnits(s);
      const float halfW = s.aspect * l.size, viewH = 2 * l.size;
      const float left = l.rightTopBorder.x - halfW, top = l.rightTopBorder.y + l.size;
      // Board edges in canvas units from the left; its top from the top.
      const float boardLeft = (0 - left) / (2 * halfW) * canvas.x;
      const float boardRight = (map.x - left) / (2 * halfW) * canvas.x;
      const float boardTop = (top - 0) / viewH * canvas.y;
      EXPECT_NEAR(boardLeft, layout::kBoardLeft, 0.05f);
      EXPECT_NEAR(boardRight, layout::kBoardRight, 0.05f);
      EXPECT_GE(boardTop, layout::kTopBand - 0.05f);
      // A board that scrolls starts flush under the band.
      if (l.leftBotBorder.y < l.rightTopBorder.y) EXPECT_NEAR(boardTop, layout::kTopBand, 0.05f);

      const engine::Rect mini = MiniCamViewport(s.aspect, l.camAspect, l.realResizeFactor, s.aspectError);
      EXPECT_NEAR((1 - mini.yMax()) * canvas.y, layout::kInfoBarHeight, 0.05f);
      EXPECT_NEAR(mini.width * canvas.x, layout::kMiniViewWidth, 0.05f);
      EXPECT_NEAR(mini.xMax(), 1.0f, 1e-5f);
      // The mini view starts right of the names row.
      EXPECT_GE(mini.x * canvas.x, layout::kNamesRight);
    }
}

TEST(SceneFit, PanelRowsAndSlotGridsFillTheColumn) {
  using namespace layout;
  EXPECT_FLOAT_EQ(kPanelWidth + 2 * kPanelMargin, kBoardLeft);
  EXPECT_FLOAT_EQ(kTowerCell.x + 2 * kSlotPadding, kScrollWidth);
  EXPECT_FLOAT_EQ(2 * kCreepCell.x + kSlotSpacing + 2 * kSlotPadding, kScrollWidth);
  EXPECT_GT(kTopBand, kInfoBarHeight);
  EXPECT_GT(kNamesRight, kNamesLeft);
}

}  // namespace
