#pragma once
// World-space texts and fill bars.
//
// TextMesh: a text drawn at its object's position, `characterSize` world
// units per glyph pixel (times the object's scale), anchored by `anchor`; used
// for floating texts over the board. FillBar: a bar of `size` world units filled
// from the left by `fillAmount`, over a background.
#include <string>

#include "engine/render/renderable.h"
#include "engine/ui/text_layout.h"

namespace engine {

class TextMesh : public Renderable {
 public:
  std::string text;
  Color color = Color::White();
  int fontSize = 24;              // pixels of the rendered glyphs
  float characterSize = 0.01f;    // world units per glyph pixel
  bool bold = false;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  bool richText = true;

  void Draw(const DrawContext& ctx) override;
  ~TextMesh() override;

 private:
  // Two renderings, so that a text seen by two cameras at different scales
  // (main and mini view) keeps both instead of rendering every frame.
  ui::TextCache cache_[2];
  ui::TextKey key_[2];
  int lastSlot_ = 0;
};

class FillBar : public Renderable {
 public:
  float fillAmount = 1;           // 0..1
  Vector2 size{1, 0.12f};         // world units, centred on the object
  Color fillColor = Color::Green();
  Color backgroundColor{0, 0, 0, 0.6f};

  void Draw(const DrawContext& ctx) override;
};

}  // namespace engine
