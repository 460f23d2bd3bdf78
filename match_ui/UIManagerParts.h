#pragma once
// Small helpers shared by the match interface's files.
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace td {
class UIManager;
}

namespace td::uiparts {

inline void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

inline void SetText(engine::ui::Text* t, std::string_view s) {
  if (t) t->text = std::string(s);
}

// The first Text on the object or below it (inactive ones included).
engine::ui::Text* ChildText(engine::GameObject* go);
inline void SetChildText(engine::GameObject* go, std::string_view s) { SetText(ChildText(go), s); }

// An image's picture by sprite path; an empty path clears and hides it.
void SetSprite(engine::ui::Image* img, std::string_view path);

// Places every panel of `worldPanels` over its world object on screen and
// shows it exactly while that object is shown.
void FollowWorldAnchors(UIManager& ui);

}  // namespace td::uiparts
