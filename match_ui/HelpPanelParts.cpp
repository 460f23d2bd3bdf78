/*
 * Gives the sheets one place to show rows, write texts, tint buttons and size lists on the objects
 * that the layout has bound. Apart from Count, which needs a real button, the helpers do nothing
 * or return null when the object or component is missing, so callers can pass unbound fields and
 * chain the lookups.
 */
#include "match_ui/HelpPanelParts.h"

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "match_ui/Learn.h"

namespace td::learn {

void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

void SetText(engine::ui::Text* t, const std::string& text) {
  if (t) t->text = text;
}

engine::ui::Text* RowText(engine::GameObject* row) {
  if (!row) return nullptr;
  if (auto* t = row->GetComponent<engine::ui::Text>()) return t;
  // The true argument includes inactive objects, which matters because rows get their text while
  // still hidden.
  return row->GetComponentInChildren<engine::ui::Text>(true);
}

void Tint(engine::ui::Button* bt, engine::Color c) {
  if (!bt) return;
  // A button without a target graphic is tinted through the graphic on its own object.
  engine::ui::Graphic* g = bt->targetGraphic ? bt->targetGraphic : bt->GetComponent<engine::ui::Graphic>();
  if (g) g->color = c;
}

BtCount* Count(engine::ui::Button* bt) {
  BtCount* c = bt->GetComponent<BtCount>();
  return c ? c : bt->gameObject()->AddComponent<BtCount>();
}

engine::ui::Image* ChildImage(engine::ui::Button* bt, const char* name) {
  if (!bt) return nullptr;
  engine::Transform* child = bt->transform().Find(name);
  return child ? child->gameObject()->GetComponent<engine::ui::Image>() : nullptr;
}

void SizeStrip(engine::GameObject* content, size_t buttons) {
  auto* rt = content ? content->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (rt) rt->sizeDelta = {90.f * static_cast<float>(buttons) - 10.f, 100.f};
}

void Place(engine::GameObject* row, float x, float y) {
  auto* rt = row ? row->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (rt) rt->anchoredPosition = {x, y};
}

void SizeContent(engine::GameObject* content, float height) {
  auto* rt = content ? content->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (rt) rt->sizeDelta = {0, height};
}

}  // namespace td::learn
