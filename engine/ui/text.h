#pragma once
// Text: a canvas label. It renders to a texture only when its text, size,
// style, wrap width, alignment or colour (red, green, blue) change; alpha
// changes only re-tint the cached texture.
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {

enum class FontStyle { Normal, Bold };

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 14;  // canvas units
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;        // wrap at the element's width
  bool richText = true;
  bool upperCase = false;  // shown upper-cased (UTF-8 aware)
  // Shows only the first this many code points (a typewriter reveal); -1
  // shows the whole text.
  int maxVisibleCharacters = -1;

  ~Text() override;
  void DrawUI(SDL_Renderer* r, Rect screen, float pixelsPerUnit) override;
  int renderCount() const { return cache_.renderCount(); }

 private:
  TextCache cache_;
  TextKey key_;
  std::string upper_, upperSource_;
  std::string visible_;
};

}  // namespace engine::ui
