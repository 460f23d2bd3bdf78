/*
 * Builds interface elements in layers: a button is a picture, a picture is a centred element, and
 * a centred element is a plain element with its pivot moved, so a change in a lower builder
 * reaches the ones above it. Frame stands apart: it hangs nine image pieces on an object that
 * exists already. Nothing is kept here between calls.
 */
#include "match/LayoutParts.h"

#include "engine/render/sprite.h"
#include "engine/ui/rect_transform.h"

namespace td::layout {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Vector2;

GameObject* Element(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
  GameObject* go = engine::CreateObject(name, parent);
  go->AddComponent<ui::RectTransform>()->SetAnchored(anchor, pos, size);
  return go;
}

GameObject* Centred(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
  GameObject* go = Element(name, parent, anchor, pos, size);
  // Replaces the pivot that Element leaves at the anchor point: an element 40 wide at x = 100 now
  // spans 80 to 120 from the anchor, wherever the anchor is.
  go->GetComponent<ui::RectTransform>()->pivot = {0.5f, 0.5f};
  return go;
}

ui::Image* Picture(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   const char* sprite, bool raycast) {
  auto* img = Centred(name, parent, anchor, pos, size)->AddComponent<ui::Image>();
  if (sprite) img->SetSprite(sprite);
  img->raycastTarget = raycast;
  return img;
}

ui::Text* Label(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                int fontSize, engine::TextAnchor align) {
  auto* t = Centred(name, parent, anchor, pos, size)->AddComponent<ui::Text>();
  t->fontSize = fontSize;
  t->fontStyle = ui::FontStyle::Bold;
  t->alignment = align;
  t->wrap = false;
  // A label takes no pointer hits, so a caption lying over a button does not keep them from the
  // button's own picture.
  t->raycastTarget = false;
  return t;
}

ui::Button* MakeButton(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                       const char* sprite, const char* caption, int fontSize) {
  ui::Image* img = Picture(name, parent, anchor, pos, size, sprite, true);
  auto* bt = img->gameObject()->AddComponent<ui::Button>();
  bt->targetGraphic = img;
  // Caption finds this child by the name "Text", so the two must agree. The label is a little
  // smaller than the button: 60 x 20 gives 56 x 18.
  if (caption) Label("Text", &img->transform(), {0.5f, 0.5f}, {0, 0}, {size.x - 4, size.y - 2}, fontSize)->text = caption;
  return bt;
}

ui::Text* Caption(ui::Button* bt) {
  engine::Transform* t = bt ? bt->transform().Find("Text") : nullptr;
  return t ? t->gameObject()->GetComponent<ui::Text>() : nullptr;
}

ui::Button* CaptionButton(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos,
                          Vector2 size, const char* sprite, const char* caption, int fontSize,
                          engine::Color captionColor) {
  ui::Button* bt = MakeButton(name, parent, anchor, pos, size, sprite, caption, fontSize);
  if (ui::Text* t = Caption(bt)) t->color = captionColor;
  return bt;
}

void Frame(GameObject* target, const char* sprite, float corner, engine::Color tint) {
  if (!target || !sprite) return;
  // The sheet is cut in thirds, whatever its size (a 96-pixel panel gives
  // 32-pixel pieces, a 48-pixel button 16-pixel ones).
  const engine::Sprite* whole = engine::LoadSprite(sprite);
  // Whole division drops the remainder: 50 pixels give tiles of 16. A missing or tiny sheet gives
  // 1, so a tile size is never zero.
  const int tileW = whole && whole->width >= 3 ? whole->width / 3 : 1;
  const int tileH = whole && whole->height >= 3 ? whole->height / 3 : 1;
  const float c = corner;
  // Piece (column, row) of the sheet, row 0 at the top; anchors span the
  // target's rectangle along the axes where the piece stretches.
  auto piece = [&](int col, int row) {
    GameObject* go = engine::CreateObject("Frame", &target->transform());
    auto* rt = go->AddComponent<ui::RectTransform>();
    // Indexed by column and by row: index 0 pins both anchors to the left or top edge, 1 spans the
    // whole side, 2 pins them to the right or bottom edge.
    const float ax[] = {0, 0, 1}, bx[] = {0, 1, 1};
    const float ay[] = {1, 0, 0}, by[] = {1, 1, 0};
    rt->anchorMin = {ax[col], ay[row]};
    rt->anchorMax = {bx[col], by[row]};
    rt->pivot = {col == 0 ? 0.0f : col == 2 ? 1.0f : 0.5f, row == 0 ? 1.0f : row == 2 ? 0.0f : 0.5f};
    rt->anchoredPosition = {0, 0};
    // The stretched pieces reach a little under their neighbours, so that
    // no seam opens where the pieces' edges round to different pixels.
    constexpr float kOverlap = 1.0f;
    // With a corner of 10 on a target 100 wide, the middle column is 100 - 20 + 2 = 82 wide.
    rt->sizeDelta = {col == 1 ? -2 * c + 2 * kOverlap : c, row == 1 ? -2 * c + 2 * kOverlap : c};
    auto* img = go->AddComponent<ui::Image>();
    img->sprite = engine::LoadSpriteTile(sprite, row * 3 + col, tileW, tileH, 3);
    img->color = tint;
    img->raycastTarget = false;
  };
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) piece(col, row);
}

}  // namespace td::layout
