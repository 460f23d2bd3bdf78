// Pixel-level details: filled images, tile draw order, text wrap; particles and trails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <filesystem>

#include "engine/assets.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/tilemap.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "render_fixture.h"

using namespace engine;

namespace {

class DrawDetailsTest : public engine::testing::PresentationTest {
 protected:
  DrawDetailsTest() : PresentationTest(200, 100) {}
  void TearDown() override {
    if (shot_) SDL_FreeSurface(shot_);
    PresentationTest::TearDown();
  }
  // Renders the frame and keeps its pixels.
  void Shoot() {
    auto path = std::filesystem::temp_directory_path() / ("td_draw_details-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(win->SaveScreenshot(path.string()));
    SDL_Surface* raw = IMG_Load(path.string().c_str());
    ASSERT_NE(raw, nullptr);
    if (shot_) SDL_FreeSurface(shot_);
    shot_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    std::filesystem::remove(path);
  }
  // Colour at a pixel, top-left origin, as 0xRRGGBB.
  uint32_t At(int x, int y) {
    uint32_t p = 0;
    std::memcpy(&p, static_cast<Uint8*>(shot_->pixels) + y * shot_->pitch + x * 4, 4);
    return p & 0xffffff;
  }
  ui::Image* CanvasImage(Rect r) {
    if (!canvas_) {
      canvas_ = CreateObject("canvas")->AddComponent<ui::Canvas>();
      canvas_->referenceResolution = {200, 100};
    }
    GameObject* go = CreateObject("img", &canvas_->transform());
    go->AddComponent<ui::RectTransform>()->SetAnchored({0, 0}, {r.x, r.y}, {r.width, r.height});
    return go->AddComponent<ui::Image>();
  }
  SDL_Surface* shot_ = nullptr;
  ui::Canvas* canvas_ = nullptr;
};

TEST_F(DrawDetailsTest, FilledImagesCoverTheirShare) {
  // Canvas y is up; screen rows are down: a 40x40 image at (x, 10) covers rows 50..89.
  auto* h = CanvasImage({10, 10, 40, 40});
  h->type = ui::ImageType::Filled;
  h->fillMethod = ui::FillMethod::Horizontal;
  h->fillAmount = 0.5f;
  h->color = Color::Red();
  auto* v = CanvasImage({60, 10, 40, 40});
  v->type = ui::ImageType::Filled;
  v->fillMethod = ui::FillMethod::Vertical;
  v->fillAmount = 0.25f;
  v->color = Color::Green();
  auto* rad = CanvasImage({110, 10, 40, 40});
  rad->type = ui::ImageType::Filled;
  rad->fillMethod = ui::FillMethod::Radial360;
  rad->fillOrigin = 2;  // from the top, clockwise
  rad->fillAmount = 0.25f;
  rad->color = Color::White();
  Shoot();
  EXPECT_EQ(At(15, 70), 0xff0000u);  // left half filled
  EXPECT_EQ(At(45, 70), 0x000000u);
  EXPECT_EQ(At(80, 85), 0x00ff00u);  // bottom quarter filled
  EXPECT_EQ(At(80, 60), 0x000000u);
  EXPECT_EQ(At(140, 60), 0xffffffu);  // top-right quadrant
  EXPECT_EQ(At(120, 60), 0x000000u);
  EXPECT_EQ(At(140, 80), 0x000000u);
}

TEST_F(DrawDetailsTest, TileSortOrderPicksWhichOverlapWins) {
  // A sprite twice as tall as wide: each tile overlaps the row above it.
  auto dir = std::filesystem::temp_directory_path() / ("td_tile_assets-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 16, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
  IMG_SavePNG(s, (dir / "tall.png").string().c_str());
  SDL_FreeSurface(s);
  assets::SetAssetRoot(dir);
  const Sprite* tall = LoadSprite("tall");
  auto* cam = CreateObject("cam")->AddComponent<Camera>();
  cam->orthographicSize = 2;  // 25 pixels per unit
  GameObject* mapGo = CreateObject("map");
  mapGo->transform().localPosition = {-1, -1, 0};
  auto* map = mapGo->AddComponent<Tilemap>();
  map->Resize(1, 2);
  map->SetTile(0, 0, tall);
  map->SetTile(0, 1, tall);
  map->SetTileColor(0, 0, Color::Red());
  map->SetTileColor(0, 1, Color::Green());
  // The lower tile reaches up to y = 1, over the upper tile's cell (0..1).
  Vector3 p = cam->WorldToScreenPoint({-0.5f, 0.5f, 0});
  int px = static_cast<int>(p.x), py = 100 - 1 - static_cast<int>(p.y);
  map->sortOrder = PositionSort::BottomLeftFirst;  // the upper row draws last
  Shoot();
  EXPECT_EQ(At(px, py), 0x00ff00u);
  map->sortOrder = PositionSort::TopRightFirst;  // the lower row draws last
  Shoot();
  EXPECT_EQ(At(px, py), 0xff0000u);
  assets::SetAssetRoot(TD_SOURCE_ASSETS);
}

TEST_F(DrawDetailsTest, TextWrapsAtTheElementWidth) {
  GameObject* c = CreateObject("canvas");
  c->AddComponent<ui::Canvas>()->referenceResolution = {200, 100};
  GameObject* go = CreateObject("label", &c->transform());
  go->AddComponent<ui::RectTransform>()->SetAnchored({0, 1}, {0, 0}, {60, 100});
  auto* t = go->AddComponent<ui::Text>();
  t->text = "one two three four";
  t->fontSize = 12;
  t->color = Color::White();
  Shoot();
  auto rowHasInk = [&](int y) {
    for (int x = 0; x < 200; ++x)
      if (At(x, y) != 0) return true;
    return false;
  };
  auto columnsInk = [&](int x0) {
    for (int y = 0; y < 100; ++y)
      for (int x = x0; x < 200; ++x)
        if (At(x, y) != 0) return true;
    return false;
  };
  int lines = 0;
  bool prev = false;
  for (int y = 0; y < 100; ++y) {
    bool ink = rowHasInk(y);
    lines += ink && !prev;
    prev = ink;
  }
  EXPECT_GE(lines, 2);
  EXPECT_FALSE(columnsInk(62));  // nothing past the element's width
}

TEST_F(DrawDetailsTest, ParticlesLiveTheirLifetimeAndTrailsForget) {
  GameObject* go = CreateObject("fx");
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->emissionRate = 0;
  ps->startLifetime = 0.5f;
  ps->maxParticles = 10;
  ps->Emit(25);
  EXPECT_EQ(ps->particleCount(), 10);  // capped
  eng->RunFor(0.4, 60);
  EXPECT_EQ(ps->particleCount(), 10);
  eng->RunFor(0.2, 60);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->emissionRate = 60;
  eng->RunFor(0.25, 60);
  EXPECT_NEAR(ps->particleCount(), 10, 1);  // capped again at 60/s x 0.25 s
  auto* trail = CreateObject("trail")->AddComponent<TrailRenderer>();
  trail->time = 0.2f;
  for (int i = 0; i < 30; ++i) {
    trail->transform().localPosition = {i * 0.1f, 0, 0};
    eng->Frame(1.0 / 60);
  }
  EXPECT_NEAR(trail->pointCount(), 13, 1);  // 0.2 s of 60 frames a second
  eng->RunFor(0.3, 60);                     // standing still: the old points drop off
  EXPECT_LE(trail->pointCount(), 1);
  Shoot();  // draws without trouble
}

}  // namespace
