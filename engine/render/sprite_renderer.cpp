/*
 * Places a sprite by its pivot and scale, skips it when it cannot show, and otherwise copies its
 * texture to the screen, with the plain SDL call when there is neither rotation nor mirroring.
 */
#include "engine/render/sprite_renderer.h"

#include <cmath>

#include "engine/render/render_internal.h"

namespace engine {

Rect SpriteRenderer::bounds() const {
  if (!sprite) return {};
  Vector2 sz = useDrawSize ? drawSize : sprite->worldSize();
  Vector3 sc = transform().lossyScale();
  float w = sz.x * std::fabs(sc.x), h = sz.y * std::fabs(sc.y);
  Vector3 p = transform().position();
  return {p.x - sprite->pivot.x * w, p.y - sprite->pivot.y * h, w, h};
}

void SpriteRenderer::Draw(const DrawContext& ctx) {
  if (!sprite || color.a <= 0) return;
  Rect b = bounds();
  float rot = transform().rotation();
  // bounds ignores rotation, so a rotated sprite is not culled: its turned corners could reach
  // into view.
  if (rot == 0 && !ctx.Visible(b)) return;
  SDL_Texture* tex = detail::TextureOf(ctx.renderer, sprite);
  if (!tex) return;
  detail::Tint(tex, color);
  Vector2 tl = ctx.ToPixels({b.x, b.yMax()});
  SDL_FRect dst{tl.x, tl.y, b.width * ctx.ppu, b.height * ctx.ppu};
  Vector3 sc = transform().lossyScale();
  int flip = SDL_FLIP_NONE;
  // A negative scale mirrors as well, so together with a set flip the two cancel out.
  if (flipX != (sc.x < 0)) flip |= SDL_FLIP_HORIZONTAL;
  if (flipY != (sc.y < 0)) flip |= SDL_FLIP_VERTICAL;
  if (rot == 0 && flip == SDL_FLIP_NONE) {
    SDL_RenderCopyF(ctx.renderer, tex, nullptr, &dst);
    return;
  }
  // SDL measures y down from the top, so a pivot y of 0 turns about the bottom edge. The angle is
  // negated because SDL turns clockwise.
  SDL_FPoint center{sprite->pivot.x * dst.w, (1 - sprite->pivot.y) * dst.h};
  SDL_RenderCopyExF(ctx.renderer, tex, nullptr, &dst, -rot, &center, static_cast<SDL_RendererFlip>(flip));
}

}  // namespace engine
