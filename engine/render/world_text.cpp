/*
 * Draws text and two-colour bars placed in the world. TextMesh renders its glyphs at screen size
 * through a small cache, then copies the finished texture so that its anchor lies on the object's
 * position. FillBar is two rectangles, the fill over the background.
 */
#include "engine/render/world_text.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "engine/render/render_internal.h"

namespace engine {

TextMesh::~TextMesh() = default;

void TextMesh::Draw(const DrawContext& ctx) {
  if (text.empty() || color.a <= 0) return;
  Vector3 sc = transform().lossyScale();
  float unitsPerPixel = characterSize * std::fabs(sc.y);
  Vector2 at = transform().position().xy();
  // Cull by a generous box: the text's own size is known only once rendered.
  float reach = fontSize * unitsPerPixel * (1 + 0.6f * static_cast<float>(text.size()));
  if (!ctx.Visible({at.x - reach, at.y - reach, 2 * reach, 2 * reach})) return;
  // Glyphs are rendered at the size they show on screen, so they stay sharp.
  int px = std::max(4, static_cast<int>(std::lround(fontSize * unitsPerPixel * ctx.ppu)));
  uint32_t rgb = (static_cast<uint32_t>(detail::ToByte(color.r)) << 16) |
                 (static_cast<uint32_t>(detail::ToByte(color.g)) << 8) | detail::ToByte(color.b);
  // Two slots hold two sizes, so views at two zooms do not rebuild each other's texture in turn. A
  // new size replaces the slot not used last.
  int slot = key_[0].fontSize == px ? 0 : key_[1].fontSize == px ? 1 : 1 - lastSlot_;
  lastSlot_ = slot;
  ui::TextKey& key = key_[slot];
  if (key.text != text) key.text = text;
  key.fontSize = px;
  key.bold = bold;
  key.richText = richText;
  key.alignment = anchor;
  key.rgb = rgb;
  ui::TextCache& cache = cache_[slot];
  SDL_Texture* tex = cache.Get(ctx.renderer, key);
  if (!tex) return;
  // The RGB colour is already in the key, hence the white colour mod. Alpha is applied at copy
  // time instead, so fading text keeps its key.
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, detail::ToByte(color.a));
  Vector2 p = ctx.ToPixels(at);
  float w = static_cast<float>(cache.width()), h = static_cast<float>(cache.height());
  int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
  // Anchor 4 is column 1, row 1 and centres the text; anchor 8 puts its lower right corner on the
  // point.
  SDL_FRect dst{p.x - w * col * 0.5f, p.y - h * row * 0.5f, w, h};
  SDL_RenderCopyF(ctx.renderer, tex, nullptr, &dst);
}

void FillBar::Draw(const DrawContext& ctx) {
  Vector3 sc = transform().lossyScale();
  Vector3 c = transform().position();
  float w = size.x * sc.x, h = size.y * sc.y;
  Vector2 tl = ctx.ToPixels({c.x - w / 2, c.y + h / 2});
  SDL_FRect bg{tl.x, tl.y, w * ctx.ppu, h * ctx.ppu};
  detail::FillRect(ctx.renderer, bg, backgroundColor);
  SDL_FRect fg = bg;
  // The left edge stays put: 0.25 of an 80 pixel bar fills its first 20 pixels.
  fg.w *= std::clamp(fillAmount, 0.f, 1.f);
  detail::FillRect(ctx.renderer, fg, fillColor);
}

}  // namespace engine
