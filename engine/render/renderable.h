#pragma once
// Renderable: the base of every world drawing component (sprites, tile maps,
// lines, particles, trails, world texts, fill bars). An enabled renderable of
// an active object is drawn by every camera whose culling mask has its
// object's layer, in sorting-layer order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"

struct SDL_Renderer;

namespace engine {

class Camera;

// A vertex as SDL_RenderGeometry takes it (position, colour, texture point).
struct Vertex2D {
  float x = 0, y = 0;
  uint8_t r = 255, g = 255, b = 255, a = 255;
  float u = 0, v = 0;
};

// What a renderable needs to draw through one camera.
struct DrawContext {
  SDL_Renderer* renderer = nullptr;
  const Camera* camera = nullptr;
  Rect viewport;      // pixels, top-left origin (SDL's)
  Rect worldBounds;   // what the camera sees, for culling
  float ppu = 1;      // window pixels per world unit
  float offX = 0, offY = 0;
  // World point to pixel inside the window (top-left origin).
  Vector2 ToPixels(Vector2 world) const { return {offX + world.x * ppu, offY - world.y * ppu}; }
  bool Visible(Rect worldRect) const {
    return worldRect.xMax() >= worldBounds.x && worldRect.x <= worldBounds.xMax() &&
           worldRect.yMax() >= worldBounds.y && worldRect.y <= worldBounds.yMax();
  }
};

class Renderable : public Behaviour {
 public:
  // Sorting layer by name and order within it.
  void SetSortingLayer(std::string_view name);
  const std::string& sortingLayerName() const;
  int sortingLayerID = 0;
  int sortingOrder = 0;

  ~Renderable() override;
  void OnEnable() override;
  void OnDisable() override;

  // Draws through `ctx`; only called for enabled renderables of active objects.
  virtual void Draw(const DrawContext& ctx) = 0;
  // World position used by the layer's position sort.
  virtual Vector2 SortPosition() const;

  // The enabled renderables, in no set order: the draw sorts them, and
  // enableSequence() tells the order they were enabled in. (A disable swaps
  // the last one into the leaving one's place: pooled objects switch their
  // renderables off every frame.)
  static const std::vector<Renderable*>& All();
  uint64_t enableSequence() const { return enableSeq_; }

 private:
  void Unlist();
  uint64_t enableSeq_ = 0;
  std::uint32_t listIndex_ = 0;  // its place in All() while listed
  bool listed_ = false;
};

}  // namespace engine
