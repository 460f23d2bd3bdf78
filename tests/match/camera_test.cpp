// The match camera: the fitted layout for several map shapes and screens,
// the pillar-box of wide screens, the borders under drag, keys and fling,
// the zoom, the mini view and the switches between the two boards.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "flow/AppManager.h"
#include "core/ConstantsTD.h"
#include "engine/app.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "match/CameraLayout.h"
#include "match/CameraManager.h"
#include "match/CameraShake.h"
#include "match_ui/UIManager.h"

using namespace td;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kTol = 1e-4f;

#define EXPECT_VEC3(v, ex, ey, ez)     \
  do {                                 \
    const Vector3 v_ = (v);            \
    EXPECT_NEAR(v_.x, (ex), kTol);     \
    EXPECT_NEAR(v_.y, (ey), kTol);     \
    EXPECT_NEAR(v_.z, (ez), kTol);     \
  } while (0)

#define EXPECT_RECT(r, ex, ey, ew, eh) \
  do {                                 \
    const Rect r_ = (r);               \
    EXPECT_NEAR(r_.x, (ex), kTol);     \
    EXPECT_NEAR(r_.y, (ey), kTol);     \
    EXPECT_NEAR(r_.width, (ew), kTol); \
    EXPECT_NEAR(r_.height, (eh), kTol);\
  } while (0)

// Expected figures worked out by hand from the layout rules:
//   R = 540 / (960 / A), S = (mx / 2) / (0.84375 A), T = 540 / (2 R S),
//   band e = 0.22 R S, hvis = (540 - e T) / T, x = mx - A0 S (pillar-box:
//   (W / 2 - (W - 960)) / T with W = 960 R0), top = e - S, bottom by the
//   shape ratio 1.7 - mx / my.
struct LayoutCase {
  const char* name;
  Vector2 map;
  float realAspect;
  bool aspectError;
  float camAspect, R, realR, S, T, mini, hvis, x, top, bottom, maskHeight, drag;
};

const LayoutCase kLayouts[] = {
    // The view scrolls from the map's top down to its bottom edge.
    {"20x20 16:9", {20, 20}, 16.f / 9, false, 1.7777778f, 1, 1, 6.6666667f, 40.5f, 5.8823529f, 11.866667f,
     8.1481481f, -5.2f, -13.333333f, 8.775f, 2.5f},
    // Ratio exactly 1.7: no vertical movement.
    {"17x10 16:9", {17, 10}, 16.f / 9, false, 1.7777778f, 1, 1, 5.6666667f, 47.647059f, 5.0f, 10.086667f,
     6.9259259f, -4.42f, -4.42f, 8.775f, 2},
    // Wide map: the bottom border lies above the top one.
    {"20x10 16:9", {20, 10}, 16.f / 9, false, 1.7777778f, 1, 1, 6.6666667f, 40.5f, 5.8823529f, 11.866667f,
     8.1481481f, -5.2f, -3.3333333f, 8.775f, 2},
    // Slightly wider than 1.7 (ratio -0.02): both borders at S((0.02 * 0.02) / 0.028 + 0.22) R - S.
    {"17.2x10 near-square", {17.2f, 10}, 16.f / 9, false, 1.7777778f, 1, 1, 5.7333333f, 47.093023f, 5.0588235f,
     10.205333f, 7.0074074f, -4.3900952f, -4.3900952f, 8.775f, 2},
    // A 4:3 tablet: smaller resize factor, taller band, mask over 100.
    {"20x20 4:3", {20, 20}, 4.f / 3, false, 1.3333333f, 0.75f, 0.75f, 8.8888889f, 40.5f, 5.8823529f, 11.866667f,
     8.1481481f, -7.4222222f, -15.555556f, 188.775f, 2.5f},
    // A 2:1 screen, pillar-boxed: the 16:9 layout with the wider real screen's x.
    {"20x20 2:1 pillar-box", {20, 20}, 2, true, 1.7777778f, 1, 1.125f, 6.6666667f, 40.5f, 5.8823529f, 11.866667f,
     9.6296296f, -5.2f, -13.333333f, 8.775f, 2.5f},
};

TEST(CameraLayoutTest, FittedFiguresForMapsAndScreens) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.name);
    const CameraLayout l = ComputeCameraLayout(c.map, c.realAspect, c.aspectError);
    EXPECT_NEAR(l.camAspect, c.camAspect, kTol);
    EXPECT_NEAR(l.resizeFactor, c.R, kTol);
    EXPECT_NEAR(l.realResizeFactor, c.realR, kTol);
    EXPECT_NEAR(l.size, c.S, kTol);
    EXPECT_NEAR(l.tileSize, c.T, 1e-3f);
    EXPECT_NEAR(l.miniCamSize, c.mini, kTol);
    EXPECT_NEAR(l.hvis, c.hvis, kTol);
    EXPECT_NEAR(l.rightTopBorder.x, c.x, kTol);
    EXPECT_NEAR(l.leftBotBorder.x, c.x, kTol);
    EXPECT_NEAR(l.rightTopBorder.y, c.top, kTol);
    EXPECT_NEAR(l.leftBotBorder.y, c.bottom, kTol);
    EXPECT_NEAR(l.maskHeight, c.maskHeight, 1e-3f);
    EXPECT_NEAR(l.dragFactor, c.drag, kTol);
  }
}

TEST(CameraLayoutTest, NearSquareMapNarrowerThanTheRatioDoesNotScroll) {
  // Ratio +0.01 (within 0.035): the fitted top is kept and the view stays put.
  const CameraLayout l = ComputeCameraLayout({16.9f, 10}, 16.f / 9, false);
  EXPECT_NEAR(l.rightTopBorder.y, 5.6333333f * 0.22f - 5.6333333f, kTol);
  EXPECT_EQ(l.leftBotBorder.y, l.rightTopBorder.y);
  // Just outside the window the view scrolls again.
  const CameraLayout wide = ComputeCameraLayout({17.4f, 10}, 16.f / 9, false);
  EXPECT_NEAR(wide.leftBotBorder.y - wide.rightTopBorder.y, wide.hvis - 10, kTol);
}

TEST(CameraLayoutTest, DragFactorFollowsMapHeightWithinTwoAndFour) {
  const struct {
    float my, zoom, expected;
  } cases[] = {{10, 1, 2}, {16, 1, 2}, {24, 1, 3}, {32, 1, 4}, {40, 1, 4},
               {20, 0.75f, 3.3333333f}, {12, 0.75f, 2}, {30, 0.75f, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.my);
    EXPECT_NEAR(DragFactorFor(c.my, c.zoom), c.expected, kTol);
  }
}

TEST(CameraLayoutTest, MiniViewSitsInTheTopRightCorner) {
  // w = 0.27 (divided by R0 when pillar-boxed), h = w A0 / 1.7, lowered by A 34 / 960.
  EXPECT_RECT(MiniCamViewport(16.f / 9, 16.f / 9, 1, false), 0.73f, 0.6546841f, 0.27f, 0.28235294f);
  EXPECT_RECT(MiniCamViewport(2, 16.f / 9, 1.125f, true), 0.76f, 0.6546841f, 0.24f, 0.28235294f);
  EXPECT_RECT(MiniCamViewport(4.f / 3, 4.f / 3, 0.75f, false), 0.73f, 0.74101307f, 0.27f, 0.21176471f);
  EXPECT_VEC3(MiniCamPosition({20, 10}, true, {100, 100}), 10, -5, -10);
  EXPECT_VEC3(MiniCamPosition({20, 10}, false, {100, 100}), 110, 95, -10);
}

TEST(CameraLayoutTest, ZoomBordersFor20x20) {
  const CameraLayout base = ComputeCameraLayout({20, 20}, 16.f / 9, false);
  float hvis = 0;
  Vector2 lb, rt;
  // S' = 6.6667 * 0.75 = 5: band 1.1, hvis 10 - 1.1.
  ZoomedInBorders(base, {20, 20}, 5.0f, hvis, lb, rt);
  EXPECT_NEAR(hvis, 8.9f, kTol);
  EXPECT_NEAR(lb.x, 6.1111111f, kTol);
  EXPECT_NEAR(rt.x, 11.111111f, kTol);
  EXPECT_NEAR(lb.y, -15.0f, kTol);
  EXPECT_NEAR(rt.y, -3.9f, kTol);
  // Zoomed out the horizontal range closes onto the fitted x.
  ZoomedOutBorders(base, {20, 20}, lb, rt);
  EXPECT_NEAR(lb.x, 8.1481481f, kTol);
  EXPECT_NEAR(rt.x, 8.1481481f, kTol);
  EXPECT_NEAR(lb.y, -13.333333f, kTol);
  EXPECT_NEAR(rt.y, -5.2f, kTol);
  // The opponent's zoomed-out size on a 540-unit canvas, and on a taller one.
  EXPECT_NEAR(EnemyZoomSize(540, 6.6666667f), 5.8395062f, kTol);
  EXPECT_NEAR(EnemyZoomSize(600, 6.6666667f), (1 - 127.f / 600) * 6.6666667f, kTol);
}

TEST(CameraLayoutTest, FlingRule) {
  const struct {
    float seconds;
    Vector3 target;
    bool flings;
  } cases[] = {{0.2f, {8, -9, -10}, true},     {0.04f, {8, -9, -10}, false}, {0.3f, {8, -9, -10}, false},
               {0.05f, {8, -9, -10}, false},   {0.29f, {8, -9, -10}, true},  {0.2f, {108, 91, -10}, false},
               {0.2f, {0, -69.2f, -10}, true}, {0.2f, {0, -69.4f, -10}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(ShouldFling(c.seconds, c.target), c.flings);
  }
  // A step covers a seventh of the distance from the drag's start, measured now.
  EXPECT_VEC3(FlingStep({0, -7, -10}, {0, -5, -10}, {0, -9, -10}), 0, -7 - 2.f / 7, -10);
  EXPECT_VEC3(FlingStep({0, -8.9f, -10}, {0, -5, -10}, {0, -9, -10}), 0, -9, -10);
}

TEST(CameraLayoutTest, ClampKeepsTheViewOnTheBoard) {
  const Vector2 lb{8, -13}, rt{8, -5};
  EXPECT_VEC3(ClampToBorders({0, 0, 3}, lb, rt, {0, 0}), 8, -5, -10);
  EXPECT_VEC3(ClampToBorders({20, -30, -10}, lb, rt, {0, 0}), 8, -13, -10);
  EXPECT_VEC3(ClampToBorders({8, -9, -10}, lb, rt, {0, 0}), 8, -9, -10);
  EXPECT_VEC3(ClampToBorders({8, -9, -10}, lb, rt, {100, 100}), 108, 87, -10);  // raised onto the far board
  // Bottom above top: the top wins.
  EXPECT_VEC3(ClampToBorders({8, -4, -10}, {8, -3.3333333f}, {8, -5.2f}, {0, 0}), 8, -5.2f, -10);
}

// A match scene's cameras with the application and interface objects they use.
class CameraManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override {
    engine_.reset();
    engine::Application::SetScreenSize(1280, 720);
  }
  // A new engine with one empty scene (each case of a table starts here).
  void Fresh() {
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    engine_->scenes().Register(0, "Test", [](engine::Scene&) {});
    engine_->scenes().LoadScene(0);
    engine_->Frame(0);
    cancels = 0;
  }

  // Builds the objects on a screen of w x h and fits the camera to `map` on
  // the scene's next frame.
  void Build(int w, int h, Vector2 map) {
    engine::Application::SetScreenSize(w, h);
    app = engine::CreateObject("App")->AddComponent<AppManager>();
    auto* mainGo = engine::CreateObject("Main Camera");
    mainGo->tag = "MainCamera";
    mainCam = mainGo->AddComponent<engine::Camera>();
    miniCam = engine::CreateObject("Mini Camera")->AddComponent<engine::Camera>();
    miniCam->depth = 1;
    ui = engine::CreateObject("UI")->AddComponent<UIManager>();
    ui->canvas0 = engine::CreateObject("Canvas");
    canvas = ui->canvas0->AddComponent<engine::ui::Canvas>();
    ui->canvasMini = engine::CreateObject("CanvasMini");
    label = engine::CreateObject("MiniLabel")->AddComponent<engine::ui::Text>();
    enemyMark = engine::CreateObject("EnemyMapLabel");
    enemyMark->SetActive(false);

    cam = engine::CreateObject("Cameras")->AddComponent<CameraManager>();
    cam->mainCamera = mainCam;
    cam->miniCamera = miniCam;
    cam->alliedEnemyLabel = label;
    cam->enemyMapLabel = enemyMark;
    MatchView view;
    view.mapRect = map;
    view.cancelPlaceTower = [this] { ++cancels; };
    cam->SetBoards(view);
    E().Frame(1.0 / 60);  // Start: fits the view
  }
  engine::Engine& E() { return *engine_; }
  Vector3 CamPos() const { return mainCam->transform().position(); }

  std::unique_ptr<engine::Engine> engine_;
  AppManager* app = nullptr;
  engine::Camera* mainCam = nullptr;
  engine::Camera* miniCam = nullptr;
  UIManager* ui = nullptr;
  engine::ui::Canvas* canvas = nullptr;
  engine::ui::Text* label = nullptr;
  engine::GameObject* enemyMark = nullptr;
  CameraManager* cam = nullptr;
  int cancels = 0;
};

TEST_F(CameraManagerTest, SceneStartFitsTheViewToTheTopOfThePlayersMap) {
  Build(1920, 1080, {20, 20});
  EXPECT_FALSE(app->aspectError);
  EXPECT_VEC3(CamPos(), 8.1481481f, -5.2f, -10);
  EXPECT_NEAR(mainCam->orthographicSize, 6.6666667f, kTol);
  EXPECT_NEAR(miniCam->orthographicSize, 5.8823529f, kTol);
  EXPECT_RECT(mainCam->rect, 0, 0, 1, 1);
  // The mini view frames the opponent's board from the start.
  EXPECT_VEC3(miniCam->transform().position(), 110, 90, -10);
  EXPECT_RECT(miniCam->rect, 0.73f, 0.6546841f, 0.27f, 0.28235294f);
  EXPECT_TRUE(cam->areEnemyMiniCamOn);
  EXPECT_FLOAT_EQ(cam->zoomFactor, 0.75f);
  EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight, 0);
  // The view's right edge lies on the map's right edge.
  EXPECT_NEAR(mainCam->WorldBounds().xMax(), 20, kTol);
}

TEST_F(CameraManagerTest, WideScreensArePillarBoxedOnlyBeyondSixteenByNine) {
  struct Case {
    int w, h;
    bool pillar;
    float deslX, width, camX, miniW, match;
  } cases[] = {
      {1920, 1080, false, 0, 1, 8.1481481f, 0.27f, 0},
      {2160, 1080, true, 0.0555556f, 0.8888889f, 9.6296296f, 0.24f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    Build(c.w, c.h, {20, 20});
    EXPECT_EQ(app->aspectError, c.pillar);
    EXPECT_NEAR(app->cameraDeslX, c.deslX, kTol);
    EXPECT_NEAR(app->cameraRectWidth, c.width, kTol);
    EXPECT_NEAR(cam->camAspect, 16.f / 9, kTol);
    EXPECT_NEAR(cam->resizeFactor, 1, kTol);
    EXPECT_NEAR(cam->realResizeFactor, c.w / 1920.f, kTol);
    EXPECT_RECT(mainCam->rect, 0, 0, 1, 1);  // the fitted view always fills the screen
    EXPECT_NEAR(CamPos().x, c.camX, kTol);
    EXPECT_NEAR(miniCam->rect.width, c.miniW, kTol);
    EXPECT_NEAR(miniCam->rect.height, 0.28235294f, kTol);  // same height on both screens
    EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight, c.match);
    cam->SetCameraRect();
    EXPECT_RECT(mainCam->rect, c.deslX, 0, c.width, 1);
    Fresh();
  }
}

TEST_F(CameraManagerTest, DragMovesAgainstTheFingerWithinTheBorders) {
  Build(1920, 1080, {20, 20});  // dragFactor 2.5
  cam->InitMoveMap({3, 4, 0});
  cam->MoveMap(Vector3{3, 5, 0});  // finger up 1: camera down 0.2 * 2.5
  EXPECT_VEC3(CamPos(), 8.1481481f, -5.7f, -10);
  EXPECT_VEC3(cam->desl, 0, 2.5f, 0);
  cam->MoveMap(Vector3{-10, 5, 0});  // sideways: x is fixed on a fitted view
  EXPECT_NEAR(CamPos().x, 8.1481481f, kTol);
  for (int i = 0; i < 40; ++i) cam->MoveMap(Vector3{-10, 5.f + i, 0});
  EXPECT_VEC3(CamPos(), 8.1481481f, -13.333333f, -10);  // bottom border
  for (int i = 40; i > -40; --i) cam->MoveMap(Vector3{-10, 5.f + i, 0});
  EXPECT_VEC3(CamPos(), 8.1481481f, -5.2f, -10);  // top border
  EXPECT_FALSE(cam->CheckDelta(0.2f));            // back where the drag began
}

TEST_F(CameraManagerTest, WideMapStaysAtTheTopAndKeysStepTheView) {
  Build(1920, 1080, {20, 10});
  cam->InitMoveMap({0, 0, 0});
  cam->MoveMap(Vector3{0, 3, 0});
  EXPECT_VEC3(CamPos(), 8.1481481f, -5.2f, -10);
  cam->MoveMap(Vector3{0, -6, 0});
  EXPECT_VEC3(CamPos(), 8.1481481f, -5.2f, -10);

  Fresh();
  Build(1920, 1080, {20, 20});
  cam->MoveMap(Vector3{0, -0.3f, 0}, true);  // a fifth of the key step
  EXPECT_VEC3(CamPos(), 8.1481481f, -5.26f, -10);
  cam->MoveMap(Vector3{0, 0.3f, 0}, true);
  cam->MoveMap(Vector3{0, 0.3f, 0}, true);
  EXPECT_VEC3(CamPos(), 8.1481481f, -5.2f, -10);
}

TEST_F(CameraManagerTest, DragOnTheOpponentsBoardIsClampedToIt) {
  Build(1920, 1080, {20, 20});
  cam->ShowEnemyCamera();
  EXPECT_VEC3(CamPos(), 108.148148f, 94.8f, -10);
  cam->InitMoveMap({100, 100, 0});
  cam->MoveMap(Vector3{100, 101, 0});
  EXPECT_VEC3(CamPos(), 108.148148f, 94.3f, -10);
  for (int i = 0; i < 40; ++i) cam->MoveMap(Vector3{100, 102.f + i, 0});
  EXPECT_VEC3(CamPos(), 108.148148f, 86.666667f, -10);
}

TEST_F(CameraManagerTest, QuickDragFlingsOverThePlayersBoardOnly) {
  struct Case {
    const char* name;
    bool enemy;
    double seconds;
    bool flings;
  } cases[] = {{"0.2 s own board", false, 0.2, true},
               {"0.2 s opponent board", true, 0.2, false},
               {"0.04 s", false, 0.04, false},
               {"0.35 s", false, 0.35, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(1920, 1080, {20, 20});
    if (c.enemy) cam->ShowEnemyCamera();
    const Vector3 start = CamPos();
    cam->InitMoveMap({0, 0, 0});
    E().Frame(c.seconds);
    cam->MoveMap(Vector3{0, 1.6f, 0});  // camera 0.8 down
    const Vector3 released = CamPos();
    EXPECT_NEAR(released.y, start.y - 0.8f, kTol);
    EXPECT_TRUE(cam->CheckDelta(0.2f));
    cam->EndDrag();
    if (c.flings) {
      // The first step runs at once: a seventh of the drag.
      EXPECT_NEAR(CamPos().y, released.y - 0.8f / 7, kTol);
      E().RunFor(0.5);
      EXPECT_VEC3(CamPos(), start.x, start.y - 1.6f, -10);  // as far again as the drag went
    } else {
      E().RunFor(0.5);
      EXPECT_VEC3(CamPos(), released.x, released.y, -10);
    }
    Fresh();
  }
}

TEST_F(CameraManagerTest, FlingStepsAreRealTimeAndANewDragStopsThem) {
  Build(1920, 1080, {20, 20});
  engine::Time::SetTimeScale(0);  // a paused match still flings
  cam->InitMoveMap({0, 0, 0});
  E().Frame(0.1);
  cam->MoveMap(Vector3{0, 1.6f, 0});
  cam->EndDrag();
  const float afterFirst = CamPos().y;
  E().Frame(0.06);
  EXPECT_LT(CamPos().y, afterFirst - kTol);  // second step after 0.05 s real
  const float afterSecond = CamPos().y;
  cam->InitMoveMap({0, 0, 0});
  E().RunFor(0.5);
  EXPECT_NEAR(CamPos().y, afterSecond, kTol);
  engine::Time::SetTimeScale(1);
}

TEST_F(CameraManagerTest, TapLeavesTheCameraAndSquaredThresholdIsStrict) {
  Build(1920, 1080, {20, 20});
  cam->InitMoveMap({0, 0, 0});
  EXPECT_FALSE(cam->CheckDelta(0.2f));
  cam->MoveMap(Vector3{0, 0.4f, 0});  // camera 0.2 down: squared 0.04
  EXPECT_FALSE(cam->CheckDelta(0.04f + 1e-6f));
  EXPECT_TRUE(cam->CheckDelta(0.039f));
}

TEST_F(CameraManagerTest, ViewSwitchesBetweenTheBoards) {
  Build(1920, 1080, {20, 20});
  cam->ShowEnemyCamera();
  EXPECT_TRUE(cam->areEnemyCamOn);
  EXPECT_TRUE(enemyMark->activeSelf());
  EXPECT_FALSE(cam->areEnemyMiniCamOn);
  EXPECT_TRUE(cam->areAlliedMiniCamOn);
  EXPECT_TRUE(miniCam->enabled());
  EXPECT_EQ(label->text, "Allied");
  EXPECT_EQ(label->color, ConstantsTD::GreenColor);
  EXPECT_VEC3(miniCam->transform().position(), 10, -10, -10);
  EXPECT_TRUE(ui->canvasMini->activeSelf());

  // Back on the own board the mini view is left as it was.
  cam->HideEnemyCamera();
  EXPECT_FALSE(cam->areEnemyCamOn);
  EXPECT_FALSE(enemyMark->activeSelf());
  EXPECT_VEC3(CamPos(), 8.1481481f, -5.2f, -10);
  EXPECT_EQ(label->text, "Allied");
  EXPECT_VEC3(miniCam->transform().position(), 10, -10, -10);

  cam->HideAlliedMiniCamera();
  EXPECT_FALSE(miniCam->enabled());
  EXPECT_FALSE(ui->canvasMini->activeSelf());
  const int cancelsBefore = cancels;
  cam->ShowEnemyMiniCamera();
  EXPECT_TRUE(cam->areEnemyMiniCamOn);
  EXPECT_TRUE(miniCam->enabled());
  EXPECT_EQ(label->text, "Enemy");
  EXPECT_EQ(label->color, ConstantsTD::RedColor);
  EXPECT_VEC3(miniCam->transform().position(), 110, 90, -10);
  EXPECT_EQ(cancels, cancelsBefore + 1);  // placement is cancelled
  cam->HideEnemyMiniCamera();
  EXPECT_FALSE(cam->areEnemyMiniCamOn);
  EXPECT_FALSE(miniCam->enabled());
}

struct Starter : engine::Behaviour {};

TEST_F(CameraManagerTest, StartMiniViewWaitsOneSecondOfMatchTime) {
  Build(1920, 1080, {20, 20});
  cam->HideEnemyMiniCamera();
  auto* starter = engine::CreateObject("Starter")->AddComponent<Starter>();
  engine::Time::SetTimeScale(0);
  starter->StartRoutine(cam->ShowStartMiniCam());
  E().RunFor(2);
  EXPECT_FALSE(cam->areEnemyMiniCamOn);  // paused: no match time passes
  engine::Time::SetTimeScale(1);
  E().RunFor(0.9);
  EXPECT_FALSE(cam->areEnemyMiniCamOn);
  E().RunFor(0.2);
  EXPECT_TRUE(cam->areEnemyMiniCamOn);
  EXPECT_TRUE(miniCam->enabled());
}

TEST_F(CameraManagerTest, ZoomInOpensTheMapAndZoomOutRestoresTheFit) {
  Build(1920, 1080, {20, 20});
  cam->ZoomMap();
  EXPECT_TRUE(cam->zoomIn);
  EXPECT_NEAR(mainCam->orthographicSize, 5, kTol);
  EXPECT_NEAR(cam->size, 6.6666667f, kTol);
  EXPECT_NEAR(cam->dragFactor, 3.3333333f, kTol);
  EXPECT_NEAR(cam->hvis, 8.9f, kTol);
  // Zoomed in the view moves sideways too, within the zoomed borders.
  cam->InitMoveMap({0, 0, 0});
  for (int i = 1; i < 40; ++i) cam->MoveMap(Vector3{-1.f * i, -1.f * i, 0});
  EXPECT_VEC3(CamPos(), 11.111111f, -3.9f, -10);
  for (int i = -40; i < 40; ++i) cam->MoveMap(Vector3{1.f * i, 1.f * i, 0});
  EXPECT_VEC3(CamPos(), 6.1111111f, -15.0f, -10);

  cam->ZoomMap();
  EXPECT_FALSE(cam->zoomIn);
  EXPECT_NEAR(mainCam->orthographicSize, 6.6666667f, kTol);
  EXPECT_NEAR(cam->dragFactor, 2.5f, kTol);
  EXPECT_VEC3(CamPos(), 8.1481481f, -5.2f, -10);
  EXPECT_NEAR(cam->leftBotBorder.x, 8.1481481f, kTol);
  EXPECT_NEAR(cam->rightTopBorder.x, 8.1481481f, kTol);
  EXPECT_NEAR(cam->leftBotBorder.y, -13.333333f, kTol);
}

TEST_F(CameraManagerTest, ZoomOnTheOpponentsBoardUsesTheCanvasHeight) {
  Build(1920, 1080, {20, 20});  // canvas matches the width: 960 x 540 units
  cam->ShowEnemyCamera();
  cam->ZoomMap();
  EXPECT_NEAR(mainCam->orthographicSize, 5.8395062f, kTol);
  EXPECT_NEAR(cam->dragFactor, 3.3333333f, kTol);
  EXPECT_NEAR(cam->camAspect, 16.f / 9, kTol);
  cam->ZoomMap();
  EXPECT_NEAR(mainCam->orthographicSize, 5.8395062f, kTol);
  EXPECT_NEAR(cam->dragFactor, 2.5f, kTol);
}

TEST_F(CameraManagerTest, RefitAfterAScreenChange) {
  Build(1920, 1080, {20, 20});
  engine::Application::SetScreenSize(2160, 1080);
  cam->CheckAspectInGame();
  cam->Init();
  EXPECT_TRUE(app->aspectError);
  EXPECT_NEAR(CamPos().x, 9.6296296f, kTol);
  EXPECT_NEAR(miniCam->rect.width, 0.24f, kTol);
  EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight, 1);
}

TEST_F(CameraManagerTest, MissingMapLeavesTheViewFinite) {
  Build(1920, 1080, {0, 0});
  const Vector3 p = CamPos();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_TRUE(std::isfinite(mainCam->orthographicSize));
  cam->InitMoveMap({0, 0, 0});
  cam->MoveMap(Vector3{1, 1, 0});
  EXPECT_TRUE(std::isfinite(CamPos().x) && std::isfinite(CamPos().y));
}

TEST_F(CameraManagerTest, SecondInstanceRemovesOnlyItself) {
  Build(1920, 1080, {20, 20});
  auto* go = engine::CreateObject("More Cameras");
  auto* keep = go->AddComponent<engine::Camera>();
  go->AddComponent<CameraManager>();
  E().Frame(1.0 / 60);
  EXPECT_EQ(CameraManager::Instance(), cam);
  EXPECT_EQ(go->GetComponent<CameraManager>(), nullptr);
  EXPECT_EQ(go->GetComponent<engine::Camera>(), keep);
}

TEST(CameraShakeTest, ShakeDecaysAndRestoresTheOrigin) {
  engine::Engine eng;
  eng.scenes().Register(0, "Test", [](engine::Scene&) {});
  eng.scenes().LoadScene(0);
  eng.Frame(0);
  auto* go = engine::CreateObject("Cam");
  go->transform().localPosition = {1, 2, -10};
  go->transform().localRotation = 10;
  auto* shake = go->AddComponent<CameraShake>();
  shake->Shake();
  eng.Frame(1.0 / 60);
  const Vector3 d = go->transform().localPosition - Vector3{1, 2, -10};
  EXPECT_LE(d.Magnitude(), 0.03f + 1e-6f);
  EXPECT_NEAR(shake->shake_intensity, 0.028f, 1e-6f);  // per frame, not per second
  shake->Shake();  // restarts the strength, keeps the first origin
  EXPECT_NEAR(shake->shake_intensity, 0.03f, 1e-6f);
  eng.RunFrames(20);
  EXPECT_FALSE(shake->shaking);
  EXPECT_VEC3(go->transform().localPosition, 1, 2, -10);
  EXPECT_FLOAT_EQ(go->transform().localRotation, 10);
}

}  // namespace
