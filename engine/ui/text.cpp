/*
 * Draws a label by choosing the string to show, filling a cache key with what shapes its pixels,
 * and copying the cached texture to the screen. Upper-casing comes before the visible-character
 * cut, and the key is filled before the cache is asked for a texture.
 */
#include "engine/ui/text.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "engine/render/render_internal.h"

namespace engine::ui {

Text::~Text() = default;

void Text::DrawUI(SDL_Renderer* r, Rect screen, float pixelsPerUnit) {
  Color c = drawColor();
  if (c.a <= 0 || text.empty()) return;
  // The key is refreshed in place: no allocation unless the text changed.
  if (upperCase && upperSource_ != text) {
    upperSource_ = text;
    upper_ = ToUpper(text);
  }
  const std::string* shown = upperCase ? &upper_ : &text;
  if (maxVisibleCharacters >= 0) {
    std::string_view cut = Utf8Prefix(*shown, static_cast<size_t>(maxVisibleCharacters));
    if (cut.size() != visible_.size() || visible_ != cut) visible_.assign(cut);
    shown = &visible_;
    if (shown->empty()) return;
  }
  if (key_.text != *shown) key_.text = *shown;
  // The font is sized in real pixels: 14 units at 1.5 pixels per unit ask for 21.
  key_.fontSize = std::max(1, static_cast<int>(std::lround(fontSize * pixelsPerUnit)));
  key_.bold = fontStyle == FontStyle::Bold;
  key_.richText = richText;
  key_.wrapWidth = wrap ? std::max(1, static_cast<int>(screen.width)) : 0;
  key_.alignment = alignment;
  key_.rgb = (static_cast<uint32_t>(engine::detail::ToByte(c.r)) << 16) |
             (static_cast<uint32_t>(engine::detail::ToByte(c.g)) << 8) | engine::detail::ToByte(c.b);
  SDL_Texture* tex = cache_.Get(r, key_);
  if (!tex) return;
  // Colours are already baked into the texture, so only alpha is modulated at draw time.
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, engine::detail::ToByte(c.a));
  Rect at = AlignIn(screen, static_cast<float>(cache_.width()), static_cast<float>(cache_.height()), alignment);
  SDL_FRect dst{std::round(at.x), std::round(at.y), at.width, at.height};
  SDL_RenderCopyF(r, tex, nullptr, &dst);
}

}  // namespace engine::ui
