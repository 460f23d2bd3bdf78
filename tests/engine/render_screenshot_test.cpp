// Drawing a fixed scene offscreen and reading back pixels; cameras' conversions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/tilemap.h"
#include "engine/render/world_text.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "render_fixture.h"

using namespace engine;

namespace {

// Adds pixel readback to the base fixture, which supplies the engine and the window. The 320x180
// size is fixed here because the tests' pixel positions are worked out from it.
class ScreenshotTest : public engine::testing::PresentationTest {
 protected:
  ScreenshotTest() : PresentationTest(320, 180) {}

  // Copies four bytes at row y from the top and column x, then lets SDL split them by the
  // surface's format. The surface must have 4 bytes per pixel, and x and y must lie inside it, as
  // neither is checked. Rows are stepped by pitch because they may be wider than width * 4.
  SDL_Color PixelAt(SDL_Surface* s, int x, int y) {
    Uint32 p = 0;
    std::memcpy(&p, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
    SDL_Color c;
    SDL_GetRGBA(p, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
  // Each channel may be off by up to 8; alpha is not compared. A mismatch doesn't end the test, so
  // one run reports every wrong sample by its label.
  static void ExpectColor(SDL_Color c, int r, int g, int b, const char* what) {
    EXPECT_NEAR(c.r, r, 8) << what;
    EXPECT_NEAR(c.g, g, 8) << what;
    EXPECT_NEAR(c.b, b, 8) << what;
  }
};

TEST_F(ScreenshotTest, FixedSceneHasItsColoursWhereExpected) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SortingLayers::Set({"Background", "Default", "Tower", "UI"});
  // Camera: 10 units high, 17.78 wide, centred on (0, 0): 18 pixels per unit.
  GameObject* camGo = CreateObject("Main Camera");
  camGo->tag = "MainCamera";
  auto* cam = camGo->AddComponent<Camera>();
  // This is half the view's height, so 5 gives 10 units.
  cam->orthographicSize = 5;
  cam->backgroundColor = Color::Black();

  // A 4x2 tile map of green tiles from (-8, -5) to (-4, -3).
  GameObject* mapGo = CreateObject("map");
  mapGo->transform().localPosition = {-8, -5, 0};
  auto* map = mapGo->AddComponent<Tilemap>();
  map->SetSortingLayer("Background");
  map->Resize(4, 2);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 2; ++y) map->SetTile(x, y, WhiteSprite());
  // The tiles are white sprites, so the map's colour alone makes them green.
  map->color = Color::Green();

  // A missing sprite: an error naming it, and a magenta square at (2, 2).
  LogCapture log;
  GameObject* spGo = CreateObject("missing");
  spGo->transform().localPosition = {2, 2, 0};
  auto* sr = spGo->AddComponent<SpriteRenderer>();
  // The error is logged during this call, so the capture has to exist before it.
  sr->SetSprite("Sprites/does_not_exist");
  EXPECT_TRUE(log.Contains("Sprites/does_not_exist"));
  ASSERT_TRUE(sr->sprite && sr->sprite->missing);
  sr->useDrawSize = true;
  sr->drawSize = {2, 2};

  // A tinted white sprite on a higher layer over the tile map's corner.
  GameObject* over = CreateObject("over");
  over->transform().localPosition = {-4, -3, 0};
  auto* osr = over->AddComponent<SpriteRenderer>();
  osr->sprite = WhiteSprite();
  osr->useDrawSize = true;
  osr->drawSize = {1, 1};
  osr->color = {1, 1, 0, 1};
  osr->SetSortingLayer("Tower");

  // A red horizontal line across y = 0 from x = -2 to 6.
  auto* line = CreateObject("line")->AddComponent<LineRenderer>();
  // With a width of 0.5 the line covers y from -0.25 to 0.25.
  line->points = {{-2, 0, 0}, {6, 0, 0}};
  line->width = 0.5f;
  line->color = Color::Red();

  auto* text = CreateObject("text")->AddComponent<TextMesh>();
  text->text = "Hello";
  text->transform().localPosition = {-5, 3, 0};

  // A canvas with a blue square in its top-right corner (40x40 of 320x180).
  auto* canvas = CreateObject("canvas")->AddComponent<ui::Canvas>();
  // The reference equals the window's size, so one canvas unit is one pixel.
  canvas->referenceResolution = {320, 180};
  GameObject* img = CreateObject("image", &canvas->transform());
  img->AddComponent<ui::RectTransform>()->SetAnchored({1, 1}, {0, 0}, {40, 40});
  img->AddComponent<ui::Image>()->color = {0, 0, 1, 1};
  GameObject* label = CreateObject("label", &canvas->transform());
  label->AddComponent<ui::RectTransform>()->SetAnchored({0, 0}, {4, 4}, {200, 30});
  auto* t = label->AddComponent<ui::Text>();
  t->text = "<color=#00ff00>Go</color>";
  t->fontSize = 20;
  eng->Frame(1.0 / 60);

  // The process id keeps test processes running side by side from sharing a file.
  auto path = std::filesystem::temp_directory_path() / ("td_render_screenshot-" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(win->SaveScreenshot(path.string()));
  SDL_Surface* raw = IMG_Load(path.string().c_str());
  ASSERT_NE(raw, nullptr);
  // PixelAt reads 4 bytes per pixel, while a loaded PNG may have another layout. The conversion
  // makes a new surface, so the raw one can go at once.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  auto px = [&](float wx, float wy) {  // world point -> pixel (top-left origin)
    Vector3 sp = cam->WorldToScreenPoint({wx, wy, 0});
    // Screen points count y from the bottom and surface rows from the top, hence the flip. World
    // (-7, -4) is screen (34, 18), which is row 161.
    return PixelAt(s, static_cast<int>(sp.x), 180 - 1 - static_cast<int>(sp.y));
  };
  ExpectColor(px(-7, -4), 0, 255, 0, "tile map");
  ExpectColor(px(-3.6f, -2.6f), 255, 255, 0, "sprite above the tile map");
  ExpectColor(px(2, 2), 255, 0, 255, "missing-sprite placeholder");
  ExpectColor(px(2, 0), 255, 0, 0, "line");
  ExpectColor(px(2, 0.6f), 0, 0, 0, "background beside the line");
  // The square spans columns 280 to 319 and rows 0 to 39, so this is its middle.
  ExpectColor(PixelAt(s, 300, 20), 0, 0, 255, "canvas image above the world");
  // Some glyph pixels of the green label.
  bool green = false;
  // The label starts 4 pixels above the bottom and is 30 high, which gives rows 146 to 175. Glyph
  // shapes depend on the font, so one clearly green pixel anywhere is enough.
  for (int y = 180 - 34; y < 180 - 4 && !green; ++y)
    for (int x = 4; x < 60 && !green; ++x) {
      SDL_Color c = PixelAt(s, x, y);
      green = c.g > 200 && c.r < 60 && c.b < 60;
    }
  EXPECT_TRUE(green) << "rich-text colour of the label";
  SDL_FreeSurface(s);
  std::filesystem::remove(path);

  // Texts render once and again only when they change; alpha just re-tints.
  EXPECT_EQ(t->renderCount(), 1);
  ASSERT_TRUE(win->SaveScreenshot(path.string()));
  t->color.a = 0.5f;
  ASSERT_TRUE(win->SaveScreenshot(path.string()));
  EXPECT_EQ(t->renderCount(), 1);
  // New text needs new glyphs, so the next screenshot raises the count from 1 to 2.
  t->text = "Stop";
  ASSERT_TRUE(win->SaveScreenshot(path.string()));
  EXPECT_EQ(t->renderCount(), 2);
  std::filesystem::remove(path);
}

TEST_F(ScreenshotTest, CameraConversionsWithAMiniViewport) {
  // The viewport numbers below derive from this size: the rect starts at 0.75 * 1280 = 960 and
  // 0.75 * 720 = 540.
  Application::SetScreenSize(1280, 720);
  GameObject* miniGo = CreateObject("mini");
  miniGo->transform().localPosition = {110, 90, -10};
  auto* mini = miniGo->AddComponent<Camera>();
  mini->orthographicSize = 5;
  mini->rect = {0.75f, 0.75f, 0.25f, 0.25f};  // top-right quarter: 320x180 pixels
  EXPECT_FLOAT_EQ(mini->aspect(), 320.f / 180.f);
  Vector3 centre = mini->ScreenToWorldPoint({960 + 160, 540 + 90, 0});
  EXPECT_NEAR(centre.x, 110, 1e-3);
  EXPECT_NEAR(centre.y, 90, 1e-3);
  // Viewport (0, 0) is the bottom-left corner: 5 units below the centre and 5 * 320 / 180, about
  // 8.89, to its left.
  Vector3 corner = mini->ViewportToWorldPoint({0, 0, 0});
  EXPECT_NEAR(corner.x, 110 - 5 * 320.f / 180.f, 1e-3);
  EXPECT_NEAR(corner.y, 85, 1e-3);
  Vector3 back = mini->WorldToScreenPoint(corner);
  EXPECT_NEAR(back.x, 960, 1e-2);
  EXPECT_NEAR(back.y, 540, 1e-2);
  // The result is relative to the camera's own rect: 80 / 320 and 45 / 180 are both 0.25.
  Vector3 vp = mini->ScreenToViewportPoint({960 + 80, 540 + 45, 0});
  EXPECT_NEAR(vp.x, 0.25f, 1e-5);
  EXPECT_NEAR(vp.y, 0.25f, 1e-5);
  // The test never tags this camera "MainCamera", yet main() is expected to return it.
  EXPECT_EQ(Camera::main(), mini);  // the only camera
}

}  // namespace
