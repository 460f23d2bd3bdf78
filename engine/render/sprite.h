#pragma once
// Sprites: images loaded by asset path without extension ("Sprites/Towers/archer_0"),
// cached by path. A missing image logs an error naming it once and yields a
// magenta placeholder, so that it shows on screen instead of vanishing.
//
// A sprite's texture is made on first draw, so headless runs that never draw
// never upload anything.
#include <string>
#include <string_view>

#include "engine/math.h"

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

struct Sprite {
  Sprite() = default;
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;
  // Frees the pixels; the texture belongs to its renderer, which destroys it
  // (ReleaseSpriteTextures before the renderer goes).
  ~Sprite();

  std::string path;          // asset path it was loaded by
  int width = 0;             // pixels
  int height = 0;
  Vector2 pivot{0.5f, 0.5f}; // normalised, (0,0) bottom-left
  float pixelsPerUnit = 100; // pixels per world unit
  bool missing = false;      // the placeholder stands in for a missing file

  // Size in world units.
  Vector2 worldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }

  // --- drawing side ---
  SDL_Surface* surface = nullptr;  // decoded pixels until the texture exists
  SDL_Texture* texture = nullptr;
};

// The cached sprite for `path` (never null: the placeholder when the file is missing).
const Sprite* LoadSprite(std::string_view path);
// Changes how a loaded sprite maps to world units.
void ConfigureSprite(std::string_view path, float pixelsPerUnit, Vector2 pivot = {0.5f, 0.5f});
// One tile of a sheet: the `index`-th cell (row-major, `columns` a row) of
// `tileW` x `tileH` pixels, cut out once and cached as its own sprite.
const Sprite* LoadSpriteTile(std::string_view sheetPath, int index, int tileW, int tileH, int columns);
// A 1x1 white sprite, for plain rectangles tinted by colour.
const Sprite* WhiteSprite();
// Drops every cached texture (the renderer that made them is going away).
void ReleaseSpriteTextures();
// Number of sprites loaded so far.
int LoadedSpriteCount();

}  // namespace engine
