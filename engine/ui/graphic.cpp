/*
 * Draws an Image into its screen rectangle, whole or filled in part. Simple and completely filled
 * images are one textured copy; horizontal and vertical fills copy a matching slice of the
 * texture; a radial fill builds a triangle fan whose border points come from OnBorder.
 */
#include "engine/ui/graphic.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "engine/render/render_internal.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

namespace {
// Point where a ray from the centre of `r` at angle `a` (radians, y up) leaves it.
Vector2 OnBorder(Rect r, float a) {
  float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  float dx = std::cos(a), dy = std::sin(a);
  // The ray leaves through whichever side it meets first, hence the smaller distance. A direction
  // almost parallel to an axis gets a huge distance instead of a division by nearly zero: straight
  // down in the unit square gives 1e9 and 0.5, so the point is (0.5, 0).
  float tx = std::fabs(dx) > 1e-6f ? (r.width / 2) / std::fabs(dx) : 1e9f;
  float ty = std::fabs(dy) > 1e-6f ? (r.height / 2) / std::fabs(dy) : 1e9f;
  float t = std::min(tx, ty);
  return {cx + dx * t, cy + dy * t};
}
}  // namespace

void Image::DrawUI(SDL_Renderer* r, Rect screen, float) {
  Color c = drawColor();
  if (c.a <= 0 || screen.width <= 0 || screen.height <= 0) return;
  const Sprite* sp = sprite ? sprite : WhiteSprite();
  SDL_Texture* tex = engine::detail::TextureOf(r, sp);
  if (!tex) return;
  engine::detail::Tint(tex, c);
  // Fits the sprite inside the rectangle and centres it: a 50x50 sprite in 200x100 gets k = min(4,
  // 2) = 2, so it is drawn 100x100, moved 50 pixels right.
  if (preserveAspect && sp->width > 0 && sp->height > 0) {
    float k = std::min(screen.width / sp->width, screen.height / sp->height);
    float w = sp->width * k, h = sp->height * k;
    screen = {screen.x + (screen.width - w) / 2, screen.y + (screen.height - h) / 2, w, h};
  }
  float amount = std::clamp(fillAmount, 0.f, 1.f);
  if (type == ImageType::Simple || amount >= 1) {
    SDL_FRect dst{screen.x, screen.y, screen.width, screen.height};
    SDL_RenderCopyF(r, tex, nullptr, &dst);
    return;
  }
  if (amount <= 0) return;
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    bool horiz = fillMethod == FillMethod::Horizontal;
    int tw = sp->width, th = sp->height;
    SDL_Rect src{0, 0, tw, th};
    SDL_FRect dst{screen.x, screen.y, screen.width, screen.height};
    if (horiz) {
      // The source is in whole texels and at least one, while the target keeps its fraction: 64
      // texels at 0.3 copy 19 texels into 30% of the width.
      src.w = std::max(1, static_cast<int>(std::lround(tw * amount)));
      dst.w = screen.width * amount;
      if (fillOrigin == 1) {
        // Source and target shift together, so the picture is uncovered from the right edge rather
        // than squeezed.
        src.x = tw - src.w;
        dst.x = screen.x + screen.width - dst.w;
      }
    } else {
      src.h = std::max(1, static_cast<int>(std::lround(th * amount)));
      dst.h = screen.height * amount;
      if (fillOrigin != 1) {  // from the bottom (top-left origin on screen)
        src.y = th - src.h;
        dst.y = screen.y + screen.height - dst.h;
      }
    }
    SDL_RenderCopyF(r, tex, &src, &dst);
    return;
  }
  // Radial: a fan around the centre, in a y-up frame, then flipped to the screen.
  static const float kStart[4] = {-mathf::kPi / 2, 0, mathf::kPi / 2, mathf::kPi};
  float start = kStart[std::clamp(fillOrigin, 0, 3)];
  // Angles grow counter-clockwise with y up, so a clockwise fill sweeps negatively: from the top,
  // a quarter runs from pi/2 down to 0 and covers the top right.
  float sweep = 2 * mathf::kPi * amount * (fillClockwise ? -1.f : 1.f);
  Rect up{0, 0, 1, 1};  // unit square, y up
  SDL_Color col = engine::detail::ToSdl(Color::White());
  verts_.clear();
  static std::vector<int> idx;
  idx.clear();
  auto push = [&](Vector2 p) {
    float sx = screen.x + p.x * screen.width, sy = screen.y + (1 - p.y) * screen.height;
    verts_.push_back({sx, sy, col.r, col.g, col.b, col.a, p.x, 1 - p.y});
  };
  push({0.5f, 0.5f});
  // A full turn would be 72 steps of 5 degrees. A quarter takes 18 steps: the centre, 19 border
  // points and 18 triangles.
  int steps = std::max(2, static_cast<int>(std::ceil(amount * 72)));
  for (int i = 0; i <= steps; ++i) push(OnBorder(up, start + sweep * i / steps));
  for (int i = 1; i <= steps; ++i) {
    idx.push_back(0);
    idx.push_back(i);
    idx.push_back(i + 1);
  }
  engine::detail::Geometry(r, tex, verts_, idx);
}

}  // namespace engine::ui
