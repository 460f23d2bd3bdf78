/*
 * Turns plain values into what interface objects show, tolerating missing objects and components
 * by skipping them. FillSkillRow and ShowStatusIcon place a pooled object and pass its picture
 * through SetSprite, which decides whether the image draws at all. ShowStatusIcon also writes the
 * buff or debuff mark that ClearIcons later reads to choose which icons of a shared pool to free.
 * FollowWorldAnchors stands apart: each call re-reads the world objects and moves their panels to
 * match.
 */
#include "match_ui/UIManagerParts.h"

#include <algorithm>

#include "core/ResourcesManager.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "match/MatchLayout.h"
#include "match_ui/BuffImage.h"
#include "match_ui/UIManager.h"

namespace td::uiparts {

engine::ui::Text* ChildText(engine::GameObject* go) {
  return go ? go->GetComponentInChildren<engine::ui::Text>(true) : nullptr;
}

void SetSprite(engine::ui::Image* img, std::string_view path) {
  if (!img) return;
  // No picture draws nothing (an image without a sprite would be a plain
  // rectangle).
  if (path.empty()) {
    img->sprite = nullptr;
    img->SetEnabled(false);
  } else {
    img->SetSprite(path);
    img->SetEnabled(true);
  }
}

const SharedAssets* Assets() {
  ResourcesManager* r = ResourcesManager::InstanceIfAny();
  return r ? &r->assets : nullptr;
}

void SetHeight(engine::GameObject* content, float h) {
  if (!content) return;
  if (auto* rt = content->GetComponent<engine::ui::RectTransform>()) rt->sizeDelta = {0, h};
}

void FillSkillRow(engine::GameObject* row, engine::Vector2 pos, const SkillRow& r) {
  if (!row) return;
  if (auto* rt = row->GetComponent<engine::ui::RectTransform>()) rt->anchoredPosition = pos;
  SetSprite(row->GetComponent<engine::ui::Image>(), r.icon);
  SetChildText(row, r.text);
}

void ClearIcons(std::vector<engine::GameObject*>& pool, bool buffs) {
  for (engine::GameObject* icon : pool) {
    if (!icon || !icon->activeSelf()) continue;
    auto* mark = icon->GetComponent<BuffImage>();
    // Buffs and debuffs can share one pool, so the mark decides which icons go; an icon without a
    // mark stays.
    if (!mark || mark->IsBuff() != buffs) continue;
    if (auto* img = icon->GetComponent<engine::ui::Image>()) img->sprite = nullptr;
    // Being inactive is what makes an icon free to be taken again.
    icon->SetActive(false);
  }
}

void ShowStatusIcon(engine::GameObject* icon, int index, bool buff, std::string_view path, float y) {
  if (!icon) return;
  if (auto* mark = icon->GetComponent<BuffImage>()) buff ? mark->SetBuff() : mark->SetDebuff();
  SetSprite(icon->GetComponent<engine::ui::Image>(), path);
  if (auto* rt = icon->GetComponent<engine::ui::RectTransform>()) {
    // Icons are 20 wide on a step of 22, so index 2 lands at x = 22 * 2 + 5 = 49.
    rt->anchoredPosition = {22.0f * static_cast<float>(index) + 5, y};
    rt->sizeDelta = {20, 20};
  }
}

void FollowWorldAnchors(UIManager& ui) {
  if (ui.worldPanels.empty()) return;
  engine::Camera* cam = ui.mainCamera ? ui.mainCamera : engine::Camera::main();
  engine::ui::Canvas* canvas = ui.canvas0 ? ui.canvas0->GetComponent<engine::ui::Canvas>() : nullptr;
  for (auto& [anchor, panel] : ui.worldPanels) {
    if (!anchor || !panel) continue;
    const bool on = anchor->activeInHierarchy();
    if (panel->activeSelf() != on) panel->SetActive(on);
    if (!on || !cam || !canvas) continue;
    const engine::Vector3 screen = cam->WorldToScreenPoint(anchor->transform().position());
    // The interface scale of the map kind rides on the world object.
    const engine::Vector3 s = anchor->transform().localScale;
    panel->transform().localScale = {s.x, s.y, 1};
    auto* rt = panel->GetComponent<engine::ui::RectTransform>();
    if (!rt) continue;
    // Over the world point, kept on the board: below the band along the top
    // and inside the canvas's sides.
    engine::Vector2 p = canvas->ScreenToCanvas({screen.x, screen.y});
    const engine::Vector2 area = canvas->size();
    // sizeDelta leaves out the scale set above, so the clamping below needs the scaled size.
    const engine::Vector2 size{rt->sizeDelta.x * s.x, rt->sizeDelta.y * s.y};
    const float top = area.y - layout::kTopBand;
    // With pivot 0.5, a scaled width of 100 and a canvas 960 wide, x stays within 50 to 910. The
    // inner max keeps the upper bound from falling below the lower one when the panel is wider
    // than the canvas, since std::clamp requires ordered bounds.
    p.x = std::clamp(p.x, rt->pivot.x * size.x, std::max(rt->pivot.x * size.x, area.x - (1 - rt->pivot.x) * size.x));
    p.y = std::clamp(p.y, rt->pivot.y * size.y, std::max(rt->pivot.y * size.y, top - (1 - rt->pivot.y) * size.y));
    rt->anchoredPosition = p;
  }
}

}  // namespace td::uiparts
