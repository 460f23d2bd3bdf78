#pragma once
// Small helpers shared by the match interface's files.
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace td {
struct SharedAssets;
class UIManager;
}  // namespace td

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
// As above; no sprite clears and hides it.
inline void SetSprite(engine::ui::Image* img, const std::string* sprite) {
  SetSprite(img, sprite ? std::string_view(*sprite) : std::string_view());
}

// The shared pictures, while the resources are loaded.
const SharedAssets* Assets();

// Sets the height of a list's content rectangle (its width follows the view).
void SetHeight(engine::GameObject* content, float h);
// The height of an information box's skill list for `rows` rows.
inline float SkillListHeight(size_t rows) { return rows >= 2 ? 27.0f * static_cast<float>(rows) + 21 : 85; }

// Text and icon of one skill row.
struct SkillRow {
  std::string text;
  const std::string* icon = nullptr;
};
// Moves a skill row to `pos` and shows its icon and text.
void FillSkillRow(engine::GameObject* row, engine::Vector2 pos, const SkillRow& r);

// Clears and hides the active buff icons of `pool` (`buffs`) or its debuff
// icons (!`buffs`).
void ClearIcons(std::vector<engine::GameObject*>& pool, bool buffs);
// Shows a status icon, number `index` of its row at height `y`, marked as
// a buff or a debuff, with the picture at `path`.
void ShowStatusIcon(engine::GameObject* icon, int index, bool buff, std::string_view path, float y);

// One status icon per entry of `skills`, taken with `take` (which hands out
// an icon and its index, or no icon once the pool is spent); `spriteOf`
// gives an entry's picture (null: none).
template <class List, class Take, class SpriteOf>
void FillStatusIcons(const List& skills, bool buffs, float y, Take&& take, SpriteOf&& spriteOf) {
  for (const auto& s : skills) {
    auto [icon, i] = take();
    if (!icon) break;
    const std::string* sprite = spriteOf(s);
    ShowStatusIcon(icon, i, buffs, sprite ? std::string_view(*sprite) : std::string_view(), y);
  }
}

// Places every panel of `worldPanels` over its world object on screen and
// shows it exactly while that object is shown.
void FollowWorldAnchors(UIManager& ui);

}  // namespace td::uiparts
