// Draws every canvas above the world, in canvas order.
#include <SDL2/SDL.h>

#include <cmath>

#include "engine/render/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_walk.h"
#include "engine/ui/graphic.h"

namespace engine {

void DrawCanvases(SDL_Renderer* r, int screenW, int screenH) {
  SDL_RenderSetViewport(r, nullptr);
  for (ui::Canvas* c : ui::Canvas::Ordered()) {
    float k = c->scaleFactor();
    // With a scale of 1 on a 540-pixel-high screen, a rectangle at y 10 with height 20 lands with
    // its top edge at 540 - 30 = 510.
    auto toScreen = [&](Rect cr) {
      // Canvas units (bottom-left origin) to SDL pixels (top-left origin).
      return Rect{cr.x * k, screenH - (cr.y + cr.height) * k, cr.width * k, cr.height * k};
    };
    // Intersect never gives a negative width, so the first graphic drawn sets the clip; after that
    // it is set again only when it changes.
    Rect lastClip{-1, -1, -1, -1};
    ui::detail::WalkCanvas(*c, [&](GameObject& go, Rect rect, Rect clip) {
      for (const auto& comp : go.components()) {
        if (comp->uiKind() != ui::kUiGraphic) continue;
        auto* g = static_cast<ui::Graphic*>(comp.get());
        if (!g->enabled() || g->destroyPending()) continue;
        if (!(clip == lastClip)) {
          Rect sc = toScreen(clip);
          SDL_Rect cr{static_cast<int>(std::floor(sc.x)), static_cast<int>(std::floor(sc.y)),
                      static_cast<int>(std::ceil(sc.width)), static_cast<int>(std::ceil(sc.height))};
          // A clip covering the whole screen is passed as nullptr, which turns clipping off in
          // SDL.
          bool full = cr.x <= 0 && cr.y <= 0 && cr.w >= screenW && cr.h >= screenH;
          SDL_RenderSetClipRect(r, full ? nullptr : &cr);
          lastClip = clip;
        }
        if (clip.width <= 0 || clip.height <= 0) continue;
        g->DrawUI(r, toScreen(rect), k);
      }
    });
    // Drops the last clip so that it cannot cut off whatever is drawn next.
    SDL_RenderSetClipRect(r, nullptr);
  }
}

}  // namespace engine
