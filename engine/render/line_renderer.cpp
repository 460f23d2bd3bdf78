/*
 * Turns a list of points into one batch of untextured quads, one per segment. Draw first converts
 * the points to pixels, then widens each segment sideways, so width and joints are worked out in
 * screen space.
 */
#include "engine/render/line_renderer.h"

#include <cmath>

#include "engine/render/render_internal.h"

namespace engine {

void LineRenderer::SetPosition(int index, Vector3 p) {
  if (index >= 0 && index < static_cast<int>(points.size())) points[index] = p;
}

void LineRenderer::Draw(const DrawContext& ctx) {
  size_t n = points.size();
  if (n < 2 || color.a <= 0) return;
  verts_.clear();
  indices_.clear();
  xy_.clear();
  for (const Vector3& p : points) {
    Vector3 w = useWorldSpace ? p : transform().TransformPoint(p);
    Vector2 px = ctx.ToPixels(w.xy());
    xy_.push_back(px.x);
    xy_.push_back(px.y);
  }
  // At least half a pixel to each side, so a thin or far line stays visible.
  float half = std::max(0.5f, width * ctx.ppu * 0.5f);
  SDL_Color c = detail::ToSdl(color);
  // A loop adds the segment from the last point back to the first, which the modulo below wraps
  // to.
  size_t segs = loop ? n : n - 1;
  for (size_t i = 0; i < segs; ++i) {
    size_t j = (i + 1) % n;
    float ax = xy_[2 * i], ay = xy_[2 * i + 1], bx = xy_[2 * j], by = xy_[2 * j + 1];
    float dx = bx - ax, dy = by - ay, len = std::sqrt(dx * dx + dy * dy);
    // Coinciding points have no direction, and dividing by their length would fail.
    if (len < 1e-4f) continue;
    // Segments overlap by half the width at the joints, so corners stay closed.
    float ux = dx / len * half, uy = dy / len * half, nx = -uy, ny = ux;
    float ex = (i > 0 || loop) ? ux : 0, ey = (i > 0 || loop) ? uy : 0;
    detail::PushQuad(verts_, indices_, {ax - ex + nx, ay - ey + ny}, {bx + nx, by + ny}, {bx - nx, by - ny},
                     {ax - ex - nx, ay - ey - ny}, c, c);
  }
  detail::Geometry(ctx.renderer, nullptr, verts_, indices_);
}

}  // namespace engine
