/*
 * Loads images and sheet tiles into one process-wide cache and turns their pixels into SDL
 * textures when they are first drawn. LoadSpriteTile gets its sheet through LoadSprite, so the
 * sheet is cached as well. Sprites live on the heap and are not removed from the cache here, so
 * the raw pointers handed out stay valid while it grows. A sprite holds a single texture whichever
 * renderer asks, so ReleaseSpriteTextures must run before that renderer is destroyed.
 */
#include "engine/render/sprite.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstddef>
#include <map>
#include <memory>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/render/render_internal.h"

namespace engine {
namespace {

struct SpriteCache {
  std::map<std::string, std::unique_ptr<Sprite>, std::less<>> byPath;
  std::unique_ptr<Sprite> white;
  bool imgInit = false;
};
SpriteCache& C() {
  static SpriteCache c;
  return c;
}

// The colour is packed as 0xRRGGBBAA: 0xff00ffff gives red 255, green 0, blue 255, alpha 255, the
// magenta of the placeholder. Returns null when SDL cannot make the surface.
SDL_Surface* SolidSurface(int w, int h, Uint32 rgba) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, rgba >> 24, (rgba >> 16) & 255, (rgba >> 8) & 255, rgba & 255));
  return s;
}

}  // namespace

Sprite::~Sprite() {
  if (surface) SDL_FreeSurface(surface);
}

const Sprite* LoadSprite(std::string_view path) {
  auto& c = C();
  // Placeholders are cached too, so a missing file is not searched for again, even if it appears
  // later.
  if (auto it = c.byPath.find(path); it != c.byPath.end()) return it->second.get();
  if (!c.imgInit) {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    c.imgInit = true;
  }
  auto s = std::make_unique<Sprite>();
  s->path = std::string(path);
  auto file = assets::Resolve(path, {".png", ".svg", ".jpg"});
  SDL_Surface* surf = file ? IMG_Load(file->string().c_str()) : nullptr;
  if (file && !surf) LogError("Sprite '" + std::string(path) + "' cannot be read: " + IMG_GetError());
  // A missing file was already reported by Resolve, naming the path.
  if (!surf) {
    s->missing = true;
    surf = SolidSurface(32, 32, 0xff00ffff);
  }
  s->surface = surf;
  // Without even a placeholder surface the size still reads 32x32, and TextureOf returns null.
  s->width = surf ? surf->w : 32;
  s->height = surf ? surf->h : 32;
  Sprite* raw = s.get();
  c.byPath.emplace(raw->path, std::move(s));
  return raw;
}

const Sprite* LoadSpriteTile(std::string_view sheetPath, int index, int tileW, int tileH, int columns) {
  auto& c = C();
  std::string key = std::string(sheetPath) + "#" + std::to_string(index);
  if (auto it = c.byPath.find(key); it != c.byPath.end()) return it->second.get();
  const Sprite* sheet = LoadSprite(sheetPath);
  auto s = std::make_unique<Sprite>();
  s->path = key;
  SDL_Surface* tile = nullptr;
  // The sheet's pixels may already live only in its texture: read the file again then.
  SDL_Surface* loaded = nullptr;
  SDL_Surface* pixels = sheet->surface;
  if (!pixels && !sheet->missing) {
    if (auto file = assets::Resolve(sheetPath, {".png"})) pixels = loaded = IMG_Load(file->string().c_str());
  }
  if (pixels && !sheet->missing && tileW > 0 && tileH > 0 && columns > 0 && index >= 0) {
    // Cells count from the top left: index 7 with 4 columns of 16x16 tiles is column 3, row 1, so
    // the cut starts at pixel (48, 16).
    SDL_Rect src{(index % columns) * tileW, (index / columns) * tileH, tileW, tileH};
    // A cell that reaches past the sheet's edge counts as absent rather than being cut short.
    if (src.x + tileW <= pixels->w && src.y + tileH <= pixels->h) {
      tile = SDL_CreateRGBSurfaceWithFormat(0, tileW, tileH, 32, SDL_PIXELFORMAT_RGBA32);
      // With blending off the blit copies colour and alpha as they are; blending into the empty
      // tile would alter half-transparent pixels.
      SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(pixels, &src, tile, nullptr);
      SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_BLEND);
    }
  }
  if (loaded) SDL_FreeSurface(loaded);
  if (!tile) {
    LogError("Tile " + std::to_string(index) + " of '" + std::string(sheetPath) + "' does not exist");
    s->missing = true;
    tile = SolidSurface(32, 32, 0xff00ffff);
  }
  s->surface = tile;
  s->width = tile->w;
  s->height = tile->h;
  // One tile spans one world unit across, whatever its pixel width.
  s->pixelsPerUnit = static_cast<float>(tileW > 0 ? tileW : 32);
  Sprite* raw = s.get();
  c.byPath.emplace(raw->path, std::move(s));
  return raw;
}

void ConfigureSprite(std::string_view path, float pixelsPerUnit, Vector2 pivot) {
  auto* s = const_cast<Sprite*>(LoadSprite(path));
  s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  s->pivot = pivot;
}

// Made on first use; 4 pixels at 4 pixels per unit make it 1x1 in world units.
const Sprite* WhiteSprite() {
  auto& c = C();
  if (!c.white) {
    c.white = std::make_unique<Sprite>();
    c.white->path = "<white>";
    c.white->surface = SolidSurface(4, 4, 0xffffffff);
    c.white->width = c.white->height = 4;
    c.white->pixelsPerUnit = 4;
  }
  return c.white.get();
}

void ReleaseSpriteTextures() {
  auto drop = [](Sprite* s) {
    if (s && s->texture) {
      SDL_DestroyTexture(s->texture);
      s->texture = nullptr;
    }
  };
  for (auto& [k, s] : C().byPath) drop(s.get());
  drop(C().white.get());
}

int LoadedSpriteCount() { return static_cast<int>(C().byPath.size()); }

namespace detail {

namespace {
unsigned g_generation = 0;
}
unsigned RendererGeneration() { return g_generation; }
// Window raises the number right after it destroys a renderer, so a texture made under an older
// number must not be used.
void BumpRendererGeneration() { ++g_generation; }

SDL_Texture* TextureOf(SDL_Renderer* r, const Sprite* cs) {
  auto* s = const_cast<Sprite*>(cs);
  if (!s) return nullptr;
  if (!s->texture && s->surface) {
    s->texture = SDL_CreateTextureFromSurface(r, s->surface);
    if (s->texture) SDL_SetTextureBlendMode(s->texture, SDL_BLENDMODE_BLEND);
    // The surface stays: a later renderer (a new window) can make the texture again.
  }
  return s->texture;
}

void FillRect(SDL_Renderer* r, SDL_FRect rect, Color c) {
  if (c.a <= 0) return;
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
  SDL_RenderFillRectF(r, &rect);
}

void PushQuad(std::vector<Vertex2D>& v, std::vector<int>& idx, SDL_FPoint a, SDL_FPoint b, SDL_FPoint c,
              SDL_FPoint d, SDL_Color ca, SDL_Color cb) {
  // Indices continue from the vertices already queued: with 4 present, the two triangles are 4 5 6
  // and 4 6 7. Corners a and b take ca, c and d take cb, which gives a gradient between those two
  // edges.
  int base = static_cast<int>(v.size());
  v.push_back({a.x, a.y, ca.r, ca.g, ca.b, ca.a, 0, 0});
  v.push_back({b.x, b.y, ca.r, ca.g, ca.b, ca.a, 0, 0});
  v.push_back({c.x, c.y, cb.r, cb.g, cb.b, cb.a, 0, 0});
  v.push_back({d.x, d.y, cb.r, cb.g, cb.b, cb.a, 0, 0});
  int q[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  idx.insert(idx.end(), q, q + 6);
}

// Geometry hands Vertex2D data to SDL by a cast, so the layouts must match; a changed size or a
// moved colour or texture field stops the build here.
static_assert(sizeof(Vertex2D) == sizeof(SDL_Vertex));
static_assert(offsetof(SDL_Vertex, color) == offsetof(Vertex2D, r));
static_assert(offsetof(SDL_Vertex, tex_coord) == offsetof(Vertex2D, u));

void Geometry(SDL_Renderer* r, SDL_Texture* t, const std::vector<Vertex2D>& v, const std::vector<int>& idx) {
  if (v.empty()) return;
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(r, t, reinterpret_cast<const SDL_Vertex*>(v.data()), static_cast<int>(v.size()),
                     idx.empty() ? nullptr : idx.data(), static_cast<int>(idx.size()));
}

}  // namespace detail
}  // namespace engine
