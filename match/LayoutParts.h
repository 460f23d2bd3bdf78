#pragma once
// Small builders shared by the match interface's layouts: canvas elements
// placed by an anchor point, pictures, labels, buttons, and framed panels
// whose rounded corners keep their shape at any size.
#include <string>

#include "engine/math.h"
#include "engine/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace td::layout {

// An element whose pivot and anchors sit at `anchor` of its parent, `pos`
// away from that point, `size` big.
engine::GameObject* Element(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                            engine::Vector2 pos, engine::Vector2 size);
// As Element, but centred on `pos` (pivot in the middle).
engine::GameObject* Centred(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                            engine::Vector2 pos, engine::Vector2 size);
// A centred picture; `sprite` may be null (a plain rectangle of its colour).
engine::ui::Image* Picture(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                           engine::Vector2 pos, engine::Vector2 size, const char* sprite, bool raycast = false);
// A centred single-line bold label.
engine::ui::Text* Label(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                        engine::Vector2 pos, engine::Vector2 size, int fontSize,
                        engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
// A centred button drawn with `sprite`, with an optional caption.
engine::ui::Button* MakeButton(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                               engine::Vector2 pos, engine::Vector2 size, const char* sprite,
                               const char* caption = nullptr, int fontSize = 12);

// The caption label of a button made by MakeButton (nullptr without one).
engine::ui::Text* Caption(engine::ui::Button* bt);
// A MakeButton whose caption is drawn in `captionColor`.
engine::ui::Button* CaptionButton(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                                  engine::Vector2 pos, engine::Vector2 size, const char* sprite, const char* caption,
                                  int fontSize, engine::Color captionColor);

// Fills `target` with `sprite` cut in three by three (a panel picture of
// 96 x 96 pixels gives corners of 32): the corners keep `corner` units square,
// the edges and the middle stretch. The nine pieces are added as children
// of `target`, so call this before adding its content.
void Frame(engine::GameObject* target, const char* sprite, float corner = 10.0f, engine::Color tint = {1, 1, 1, 1});

}  // namespace td::layout
