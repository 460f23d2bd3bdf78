#pragma once
// SpriteRenderer: draws a sprite at its object's transform (position,
// rotation, scale), tinted by `color` (alpha included), optionally mirrored.
#include <string_view>

#include "engine/render/renderable.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer : public Renderable {
 public:
  const Sprite* sprite = nullptr;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  // When set, the sprite is stretched to this size in world units (before the
  // transform's scale) instead of its own size.
  bool useDrawSize = false;
  Vector2 drawSize{1, 1};

  void SetSprite(std::string_view path) { sprite = LoadSprite(path); }
  // World rectangle covered (ignores rotation).
  Rect bounds() const;

  void Draw(const DrawContext& ctx) override;
};

}  // namespace engine
