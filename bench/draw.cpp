// Drawing benchmark: two boards of 20x20 tiles, 600 sprites, 100 world texts
// and a canvas of 60 labelled buttons, seen through a main and a mini camera,
// drawn offscreen at 1280x720 for 600 frames. The same picture is also drawn
// directly with SDL's renderer from precomputed rectangles (the floor), the
// two taking turns frame by frame.
// Prints mean and 99th-percentile frame times, their ratio, the engine's own
// cost per frame (its frame less the floor's), and the heap allocations per
// warm frame of the engine's path.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/tilemap.h"
#include "engine/render/window.h"
#include "engine/render/world_text.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "bench/alloc_counter.h"

// Heap allocations are counted to show that warm work makes none.

using namespace engine;
using Clk = std::chrono::steady_clock;

namespace {

constexpr int kW = 1280, kH = 720, kFrames = 600, kWarm = 30;

void MakeSprites(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir / "Bench");
  const Uint32 colours[] = {0xff4040ff, 0x40ff40ff, 0x4040ffff, 0xffff40ff, 0xc0c0c0ff};
  for (int i = 0; i < 5; ++i) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    Uint32 c = colours[i];
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c >> 24, (c >> 16) & 255, (c >> 8) & 255, 255));
    SDL_Rect inner{8, 8, 48, 48};
    SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, (c >> 24) / 2, ((c >> 16) & 255) / 2, ((c >> 8) & 255) / 2, 200));
    IMG_SavePNG(s, (dir / "Bench" / ("s" + std::to_string(i) + ".png")).string().c_str());
    SDL_FreeSurface(s);
  }
}

struct Stats {
  double mean, median, p99;
};
Stats Measure(std::vector<double>& t) {
  double sum = 0;
  for (double v : t) sum += v;
  std::sort(t.begin(), t.end());
  return {sum / t.size(), t[t.size() / 2], t[static_cast<size_t>(t.size() * 0.99)]};
}

// One draw of the floor: what the engine drew, as plain SDL calls.
struct Blit {
  SDL_Texture* tex;
  SDL_FRect dst;
  SDL_Color tint;
  int clip;  // index of the camera viewport, -1 none
};

}  // namespace

int main() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  auto root = std::filesystem::temp_directory_path() / "td_bench_draw";
  MakeSprites(root);
  assets::SetAssetRoot(root);

  Engine eng({true, kW, kH});
  eng.scenes().Register(0, "Bench", [](Scene&) {});
  eng.scenes().LoadScene(0);
  Window win(eng, {.windowed = false, .width = kW, .height = kH, .audio = false});
  eng.Frame(1.0 / 60);

  const Sprite* sprites[5];
  for (int i = 0; i < 5; ++i) sprites[i] = LoadSprite("Bench/s" + std::to_string(i));
  for (auto* s : sprites) ConfigureSprite(s->path, 64);

  // Cameras: the player's board fills the view; the mini view shows the other.
  GameObject* mainGo = CreateObject("Main Camera");
  mainGo->tag = "MainCamera";
  mainGo->transform().localPosition = {10, -10, -10};
  auto* mainCam = mainGo->AddComponent<Camera>();
  mainCam->orthographicSize = 10.5f;
  GameObject* miniGo = CreateObject("Mini Camera");
  miniGo->transform().localPosition = {110, 90, -10};
  auto* mini = miniGo->AddComponent<Camera>();
  mini->orthographicSize = 10.5f;
  mini->rect = {0.73f, 0.55f, 0.27f, 0.27f * 16 / 9.f};
  mini->depth = 1;

  uint32_t seed = 7;
  auto rnd = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (int b = 0; b < 2; ++b) {
    Vector3 origin = b == 0 ? Vector3{0, -20, 0} : Vector3{100, 80, 0};
    GameObject* mapGo = CreateObject("map");
    mapGo->transform().localPosition = origin;
    auto* map = mapGo->AddComponent<Tilemap>();
    map->Resize(20, 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) map->SetTile(x, y, sprites[(x + y) % 2 ? 4 : 1]);
    for (int i = 0; i < 300; ++i) {
      GameObject* g = CreateObject("sprite");
      g->transform().localPosition = {origin.x + (rnd() % 2000) / 100.f, origin.y + (rnd() % 2000) / 100.f, 0};
      auto* sr = g->AddComponent<SpriteRenderer>();
      sr->sprite = sprites[rnd() % 4];
      sr->color = {1, 1, 1, 0.9f};
      sr->sortingOrder = static_cast<int>(rnd() % 3);
    }
    for (int i = 0; i < 50; ++i) {
      GameObject* g = CreateObject("text");
      g->transform().localPosition = {origin.x + (rnd() % 2000) / 100.f, origin.y + (rnd() % 2000) / 100.f, 0};
      auto* t = g->AddComponent<TextMesh>();
      t->text = "HP " + std::to_string(100 + i);
      t->sortingOrder = 5;
    }
  }
  auto* canvas = CreateObject("canvas")->AddComponent<ui::Canvas>();
  for (int i = 0; i < 60; ++i) {
    GameObject* b = CreateObject("button" + std::to_string(i), &canvas->transform());
    b->AddComponent<ui::RectTransform>()->SetAnchored({0, 0}, {10.f + (i % 15) * 62, 10.f + (i / 15) * 30}, {58, 26});
    b->AddComponent<ui::Image>()->color = {0.2f, 0.2f, 0.3f, 0.9f};
    b->AddComponent<ui::Button>();
    GameObject* l = CreateObject("label", &b->transform());
    l->AddComponent<ui::RectTransform>()->StretchToParent();
    auto* t = l->AddComponent<ui::Text>();
    t->text = "Btn " + std::to_string(i);
    t->alignment = TextAnchor::MiddleCenter;
    t->fontSize = 12;
  }
  eng.Frame(1.0 / 60);
  SDL_Renderer* r = win.renderer();

  // --- the engine's path: one frame, drawn and timed ---
  long allocsWarm = 0;
  auto engineFrame = [&](bool counted) {
    eng.Frame(1.0 / 60);  // headless: the frame itself draws nothing
    long a0 = td::bench::HeapAllocations();
    auto t0 = Clk::now();
    win.RenderWorldAndCanvas();
    SDL_RenderFlush(r);
    auto t1 = Clk::now();
    if (counted) allocsWarm += td::bench::HeapAllocations() - a0;
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
  };
  for (int f = 0; f < kWarm; ++f) engineFrame(false);
  win.SaveScreenshot((root / "draw.png").string());

  // --- the floor: the same picture from precomputed rectangles ---
  std::vector<Blit> blits;
  std::vector<SDL_Rect> clips;
  Camera* cams[2] = {mainCam, mini};
  for (int ci = 0; ci < 2; ++ci) {
    Rect pr = cams[ci]->pixelRect();
    clips.push_back({static_cast<int>(pr.x), static_cast<int>(kH - pr.y - pr.height), static_cast<int>(pr.width),
                     static_cast<int>(pr.height)});
    Rect wb = cams[ci]->WorldBounds();
    float ppu = pr.height / (2 * cams[ci]->orthographicSize);
    auto toPx = [&](float wx, float wy) {
      return SDL_FPoint{clips[ci].x + (wx - wb.x) * ppu, clips[ci].y + (wb.yMax() - wy) * ppu};
    };
    for (auto* map : FindObjectsOfType<Tilemap>()) {
      Vector3 o = map->transform().position();
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
          SDL_FPoint tl = toPx(o.x + x, o.y + y + 1);
          if (o.x + x > wb.xMax() || o.x + x + 1 < wb.x || o.y + y > wb.yMax() || o.y + y + 1 < wb.y) continue;
          blits.push_back({sprites[(x + y) % 2 ? 4 : 1]->texture, {tl.x, tl.y, ppu, ppu}, {255, 255, 255, 255}, ci});
        }
    }
    for (auto* sr : FindObjectsOfType<SpriteRenderer>()) {
      Rect b = sr->bounds();
      if (b.xMax() < wb.x || b.x > wb.xMax() || b.yMax() < wb.y || b.y > wb.yMax()) continue;
      SDL_FPoint tl = toPx(b.x, b.yMax());
      blits.push_back({sr->sprite->texture, {tl.x, tl.y, b.width * ppu, b.height * ppu}, {255, 255, 255, 230}, ci});
    }
  }
  // Texts and buttons as textures of the same sizes, made once.
  std::vector<SDL_Texture*> owned;
  for (int ci = 0; ci < 2; ++ci) {
    Rect wb = cams[ci]->WorldBounds();
    Rect pr = cams[ci]->pixelRect();
    float ppu = pr.height / (2 * cams[ci]->orthographicSize);
    for (auto* t : FindObjectsOfType<TextMesh>()) {
      Vector3 p = t->transform().position();
      if (!wb.Contains(p.xy())) continue;
      ui::TextCache cache;
      ui::TextKey key;
      key.text = t->text;
      key.fontSize = std::max(4, static_cast<int>(t->fontSize * t->characterSize * ppu + 0.5f));
      SDL_Texture* tex = cache.Get(r, key);
      SDL_Surface* dummy = nullptr;
      (void)dummy;
      // Copy into a texture the floor owns (the cache frees its own).
      SDL_Texture* copy = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, cache.width(), cache.height());
      SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
      SDL_SetRenderTarget(r, copy);
      SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
      SDL_RenderClear(r);
      SDL_RenderCopy(r, tex, nullptr, nullptr);
      SDL_SetRenderTarget(r, nullptr);
      owned.push_back(copy);
      Vector3 sp = cams[ci]->WorldToScreenPoint(p);
      blits.push_back({copy, {sp.x - cache.width() / 2.f, kH - sp.y - cache.height() / 2.f, static_cast<float>(cache.width()),
                              static_cast<float>(cache.height())}, {255, 255, 255, 255}, ci});
    }
  }
  float k = canvas->scaleFactor();
  SDL_Texture* white = WhiteSprite()->texture;
  for (int i = 0; i < 60; ++i) {
    SDL_FRect d{(10.f + (i % 15) * 62) * k, kH - (10.f + (i / 15) * 30 + 26) * k, 58 * k, 26 * k};
    blits.push_back({white, d, {51, 51, 77, 230}, -1});
    ui::TextCache cache;
    ui::TextKey key;
    key.text = "Btn " + std::to_string(i);
    key.fontSize = static_cast<int>(12 * k + 0.5f);
    SDL_Texture* tex = cache.Get(r, key);
    SDL_Texture* copy = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, cache.width(), cache.height());
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(r, copy);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_RenderCopy(r, tex, nullptr, nullptr);
    SDL_SetRenderTarget(r, nullptr);
    owned.push_back(copy);
    blits.push_back({copy, {d.x + (d.w - cache.width()) / 2, d.y + (d.h - cache.height()) / 2, static_cast<float>(cache.width()),
                            static_cast<float>(cache.height())}, {255, 255, 255, 255}, -1});
  }
  auto floorFrame = [&] {
    auto t0 = Clk::now();
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    int clip = -2;
    for (int ci = 0; ci < 2; ++ci) {
      SDL_RenderSetClipRect(r, &clips[ci]);
      SDL_SetRenderDrawColor(r, 26, 26, 31, 255);
      SDL_RenderFillRect(r, &clips[ci]);
    }
    for (const Blit& b : blits) {
      if (b.clip != clip) {
        SDL_RenderSetClipRect(r, b.clip >= 0 ? &clips[b.clip] : nullptr);
        clip = b.clip;
      }
      SDL_SetTextureColorMod(b.tex, b.tint.r, b.tint.g, b.tint.b);
      SDL_SetTextureAlphaMod(b.tex, b.tint.a);
      SDL_RenderCopyF(r, b.tex, nullptr, &b.dst);
    }
    SDL_RenderFlush(r);
    auto t1 = Clk::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
  };
  // The two paths take turns, frame by frame, so that a change in the shared
  // machine's speed reaches both alike and the difference of a pair is the
  // engine's own cost.
  for (int f = 0; f < kWarm; ++f) floorFrame();
  std::vector<double> engTimes, floorTimes, ownTimes;
  for (int f = 0; f < kFrames; ++f) {
    const double e = engineFrame(true);
    const double fl = floorFrame();
    engTimes.push_back(e);
    floorTimes.push_back(fl);
    ownTimes.push_back(e - fl);
  }
  Stats eng_s = Measure(engTimes);
  Stats floor_s = Measure(floorTimes);
  Stats own_s = Measure(ownTimes);
  for (SDL_Texture* t : owned) SDL_DestroyTexture(t);

  std::printf("draw 1280x720 offscreen, %d frames: %zu floor blits\n", kFrames, blits.size());
  std::printf("engine: mean %.3f ms  p99 %.3f ms\n", eng_s.mean, eng_s.p99);
  std::printf("floor : mean %.3f ms  p99 %.3f ms\n", floor_s.mean, floor_s.p99);
  std::printf("ratio : mean %.2fx  p99 %.2fx (goal <= 1.5x)\n", eng_s.mean / floor_s.mean, eng_s.p99 / floor_s.p99);
  // SDL's software drawing dominates both paths; the difference is what the
  // engine itself adds to a frame of this picture.
  std::printf("engine's own cost per frame (engine - floor, frame by frame): mean %.3f ms  median %.3f ms\n",
              own_s.mean, own_s.median);
  std::printf("allocations per warm frame (engine draw): %.2f\n", static_cast<double>(allocsWarm) / kFrames);
  eng.DestroyAll();
  return 0;
}
