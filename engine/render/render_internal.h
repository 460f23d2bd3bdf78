#pragma once
// Helpers shared by the drawing code (not part of the engine's interface).
#include <SDL2/SDL.h>

#include "engine/math.h"
#include <vector>

#include "engine/render/renderable.h"
#include "engine/render/sprite.h"

namespace engine::detail {

// Counts renderers torn down: a texture made under an older count died with
// its renderer and must not be destroyed again.
unsigned RendererGeneration();
void BumpRendererGeneration();

// The sprite's texture on `r`, made on first use.
SDL_Texture* TextureOf(SDL_Renderer* r, const Sprite* s);

inline Uint8 ToByte(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
inline SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

inline void Tint(SDL_Texture* t, Color c) {
  SDL_SetTextureColorMod(t, ToByte(c.r), ToByte(c.g), ToByte(c.b));
  SDL_SetTextureAlphaMod(t, ToByte(c.a));
}

// Fills a rectangle (pixels, top-left origin) with a colour, blended.
void FillRect(SDL_Renderer* r, SDL_FRect rect, Color c);

// Appends a quad (two triangles) to a vertex/index list.
void PushQuad(std::vector<Vertex2D>& v, std::vector<int>& idx, SDL_FPoint a, SDL_FPoint b, SDL_FPoint c,
              SDL_FPoint d, SDL_Color ca, SDL_Color cb);
// Draws triangles from Vertex2D lists.
void Geometry(SDL_Renderer* r, SDL_Texture* t, const std::vector<Vertex2D>& v, const std::vector<int>& idx);

}  // namespace engine::detail
