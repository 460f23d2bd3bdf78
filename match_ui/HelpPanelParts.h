#pragma once
// Small helpers of the help panel's code: showing objects, setting texts,
// tinting list buttons and reading their index.
#include <cstddef>
#include <string>

#include "engine/math.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace td {
class BtCount;
}

namespace td::learn {

void Show(engine::GameObject* go, bool on);
void SetText(engine::ui::Text* t, const std::string& text);
// The text component of a row object (its own or a child's).
engine::ui::Text* RowText(engine::GameObject* row);
// Tints the button's picture.
void Tint(engine::ui::Button* bt, engine::Color c);
// The button's index component (added when missing).
BtCount* Count(engine::ui::Button* bt);
// The image of the button's child `name` ("TowerSprite", "CreepSprite").
engine::ui::Image* ChildImage(engine::ui::Button* bt, const char* name);
// Sizes a selection strip's content for `buttons` buttons of 90 units.
void SizeStrip(engine::GameObject* content, size_t buttons);
// Places a row at anchored position (x, y).
void Place(engine::GameObject* row, float x, float y);
// Sets the height of a list's content (its width to 0).
void SizeContent(engine::GameObject* content, float height);

}  // namespace td::learn
