// Draws the world through every enabled camera: cameras by depth, renderers
// by sorting layer, order, the layer's position rule, then enable order.
#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/render_internal.h"
#include "engine/render/renderable.h"
#include "engine/render/sorting.h"
#include "engine/render/window.h"

namespace engine {
namespace {

// The sort keys of one renderable, copied once per call, so the comparator never calls back into
// components.
struct Item {
  int layer, order;
  float k1, k2;  // position keys of the layer's rule
  uint64_t seq;
  Renderable* r;
};

// Ties on the first axis fall to the second. Point (3, 2) under TopRightFirst gives k1 = -2, k2 =
// -3, so higher points draw first and lower ones cover them.
void Keys(PositionSort rule, Vector2 p, float& k1, float& k2) {
  // Smaller keys draw first.
  switch (rule) {
    case PositionSort::None: k1 = k2 = 0; break;
    case PositionSort::BottomLeftFirst: k1 = p.y; k2 = p.x; break;
    case PositionSort::BottomRightFirst: k1 = p.y; k2 = -p.x; break;
    case PositionSort::TopLeftFirst: k1 = -p.y; k2 = p.x; break;
    case PositionSort::TopRightFirst: k1 = -p.y; k2 = -p.x; break;
  }
}

}  // namespace

void DrawWorld(SDL_Renderer* r, int screenW, int screenH) {
  // Both lists keep their capacity between calls. A Draw must not call DrawWorld again, since that
  // would refill the items being walked.
  static std::vector<Camera*> cams;
  static std::vector<Item> items;
  cams.clear();
  for (Camera* c : Camera::All())
    if (c->isActiveAndEnabled()) cams.push_back(c);
  // Insertion sort: stable, and no scratch buffer for the few cameras there are.
  for (size_t i = 1; i < cams.size(); ++i)
    for (size_t j = i; j > 0 && cams[j]->depth < cams[j - 1]->depth; --j) std::swap(cams[j], cams[j - 1]);

  items.clear();
  for (Renderable* rd : Renderable::All()) {
    if (!rd->enabled() || rd->destroyPending() || !rd->gameObject()->activeInHierarchy()) continue;
    Item it{rd->sortingLayerID, rd->sortingOrder, 0, 0, rd->enableSequence(), rd};
    PositionSort rule = SortingLayers::positionSort(rd->sortingLayerID);
    // Layers without a position rule keep both keys at 0 and skip the position lookup.
    if (rule != PositionSort::None) Keys(rule, rd->SortPosition(), it.k1, it.k2);
    items.push_back(it);
  }
  // std::sort isn't stable. The enable sequence differs for every listed renderable, so equal keys
  // still come out in the same order each frame.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.k1 != b.k1) return a.k1 < b.k1;
    if (a.k2 != b.k2) return a.k2 < b.k2;
    return a.seq < b.seq;
  });

  for (Camera* cam : cams) {
    Rect pr = cam->pixelRect();
    // The camera's rectangle counts y from the bottom, SDL's from the top: with screenH 600, y 100
    // and height 200, the top edge is 300.
    SDL_Rect vp{static_cast<int>(pr.x), static_cast<int>(screenH - pr.y - pr.height), static_cast<int>(pr.width),
                static_cast<int>(pr.height)};
    // SDL takes the clip rectangle relative to the viewport, so the viewport goes back to the
    // whole window first.
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderSetClipRect(r, &vp);
    if (cam->clearBackground) {
      detail::FillRect(r, SDL_FRect{static_cast<float>(vp.x), static_cast<float>(vp.y), static_cast<float>(vp.w),
                                    static_cast<float>(vp.h)},
                       cam->backgroundColor);
    }
    DrawContext ctx;
    ctx.renderer = r;
    ctx.camera = cam;
    ctx.viewport = {static_cast<float>(vp.x), static_cast<float>(vp.y), static_cast<float>(vp.w), static_cast<float>(vp.h)};
    ctx.worldBounds = cam->WorldBounds();
    // orthographicSize is half the visible height: 600 pixels at size 5 give 60 pixels per unit.
    // The floor keeps a zero size from dividing by zero.
    ctx.ppu = pr.height / (2 * std::max(1e-4f, cam->orthographicSize));
    // Pixel x = offX + wx * ppu; pixel y (top-left) = offY - wy * ppu.
    ctx.offX = vp.x - ctx.worldBounds.x * ctx.ppu;
    ctx.offY = vp.y + ctx.worldBounds.yMax() * ctx.ppu;
    for (const Item& it : items) {
      // Masking with 31 keeps the shift within the 32 bits of the mask.
      if (!(cam->cullingMask & (1u << (it.r->gameObject()->layer & 31)))) continue;
      it.r->Draw(ctx);
    }
  }
  // The clip would otherwise stay on the renderer and cut off whatever is drawn next.
  SDL_RenderSetClipRect(r, nullptr);
  (void)screenW;
}

}  // namespace engine
