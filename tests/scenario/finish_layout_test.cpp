// The buttons, the settings panel and the end canvas at every window shape:
// each control lies on the screen, and no two controls of one screen overlap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "match/MatchManager.h"
#include "tests/scenario/scene_support.h"

namespace {

using td::testing::SceneMatch;

// Opens a match at each window shape and measures the controls, the settings panel and the result
// screen in turn. Each control must lie within the window and clear of the others on its screen,
// with half a pixel of slack for rounding. The result screen comes last because it is reached by
// ending the match.
bool Inside(const engine::Rect& r, int w, int h) {
  return r.x >= -0.5f && r.y >= -0.5f && r.xMax() <= w + 0.5f && r.yMax() <= h + 0.5f;
}

// Edges may touch or cross by up to half a pixel: if one control ends at 100, another starting at
// 99.6 passes and one at 99.4 overlaps.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.xMax() - 0.5f && b.x < a.xMax() - 0.5f && a.y < b.yMax() - 0.5f && b.y < a.yMax() - 0.5f;
}

void ExpectClean(SceneMatch& m, const std::vector<const char*>& names, const td::testing::WindowShape& shape,
                 const char* screen) {
  std::vector<std::pair<const char*, engine::Rect>> rects;
  for (const char* n : names) {
    // A missing control ends this helper at once, but the caller goes on to its next screen.
    auto r = m.Rect(n);
    ASSERT_TRUE(r) << shape.name << " " << screen << ": " << n << " is not shown";
    EXPECT_TRUE(Inside(*r, shape.width, shape.height)) << shape.name << " " << screen << ": " << n << " off screen";
    rects.emplace_back(n, *r);
  }
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = i + 1; j < rects.size(); ++j)
      EXPECT_FALSE(Overlap(rects[i].second, rects[j].second))
          << shape.name << " " << screen << ": " << rects[i].first << " overlaps " << rects[j].first;
}

// Does nothing unless the environment names a folder for the pictures.
void Shot(SceneMatch& m, const std::string& name) {
  if (const char* dir = std::getenv("TD_TEST_SHOT_DIR")) m.game.Run("screenshot " + std::string(dir) + "/" + name);
}

TEST(FinishLayout, ControlsSettingsAndResultScreenFitEveryWindowShape) {
  for (const auto& shape : td::testing::kWindowShapes) {
    SceneMatch m(8, shape.width, shape.height);
    ASSERT_TRUE(m.started) << shape.name;
    ExpectClean(m, {"pauseBt", "speedUpBt", "speed6xBt", "speed12xBt", "settingsBt", "spyBt", "enemyMiniCamBt"},
                shape, "controls");
    m.game.Run("click settingsBt\nframes 2");
    ExpectClean(m,
                {"zoomSelectToggle", "confirmPlaceToggle", "autoHideInfoToggle", "upgradeInBoxToggle",
                 "showFPSToggle", "musicBt", "effectsBt", "continueBt", "helpBt", "restartBt", "exitBt", "scaleBt",
                 "backBt"},
                shape, "settings");
    Shot(m, std::string("finish_settings_") + shape.name + ".png");
    // The panel is closed before the match is ended, so that the result is measured without it.
    m.game.Run("click continueBt\nframes 2");
    td::MatchManager::Instance()->SetEnemyLife(0);
    m.game.Run("wait 0.5");
    ExpectClean(m, {"FinishPlayerInfo", "FinishEnemyInfo", "playAgainBt", "addFriendBt", "reportPlayerBt",
                    "finishExitBt"},
                shape, "result");
    Shot(m, std::string("finish_result_") + shape.name + ".png");
  }
}

}  // namespace
