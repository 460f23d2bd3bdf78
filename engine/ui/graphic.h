#pragma once
// Graphic: the base of visible canvas elements (Image, Text), with a colour,
// a raycast-target flag for the pointer hit test, and a tint that a Button or
// Toggle sets for its pressed or disabled look.
#include <string_view>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/render/renderable.h"
#include "engine/render/sprite.h"
#include "engine/ui/rect_transform.h"

struct SDL_Renderer;

namespace engine::ui {

class Canvas;

class Graphic : public Behaviour {
 public:
  Graphic() { uiKind_ = kUiGraphic; }
  Color color = Color::White();
  bool raycastTarget = true;
  Color stateTint = Color::White();  // set by a Selectable

  RectTransform* rectTransform() const;
  Color drawColor() const { return color * stateTint; }

  // Draws into `screen` (pixels, top-left origin) with the canvas's scale.
  virtual void DrawUI(SDL_Renderer* r, Rect screen, float pixelsPerUnit) = 0;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: Left 0, Right 1. Vertical: Bottom 0, Top 1.
// Radial360: Bottom 0, Right 1, Top 2, Left 3.
class Image : public Graphic {
 public:
  const Sprite* sprite = nullptr;  // nullptr: a plain rectangle of `color`
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;

  void SetSprite(std::string_view path) { sprite = LoadSprite(path); }
  void DrawUI(SDL_Renderer* r, Rect screen, float pixelsPerUnit) override;

 private:
  std::vector<Vertex2D> verts_;  // radial fill scratch
};

}  // namespace engine::ui
