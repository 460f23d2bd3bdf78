/*
 * Turns pointer events into a pressed or hovered state, a tint on the target graphic and callbacks
 * for buttons and toggles.
 */
#include "engine/ui/selectable.h"

namespace engine::ui {

bool Selectable::IsInteractable() const { return interactable && isActiveAndEnabled(); }

void Selectable::OnPointerDown() {
  pressed_ = true;
  Refresh();
}

void Selectable::OnPointerUp() {
  pressed_ = false;
  Refresh();
}

void Selectable::Refresh() {
  Graphic* g = targetGraphic ? targetGraphic : GetComponent<Graphic>();
  if (!g) return;
  // The order is the priority: disabled beats pressed, and pressed beats hovered.
  if (!interactable) g->stateTint = disabledColor;
  else if (pressed_) g->stateTint = pressedColor;
  else if (hovered_) g->stateTint = highlightedColor;
  else g->stateTint = normalColor;
}

void Button::OnPointerDown() {
  Selectable::OnPointerDown();
  if (IsInteractable()) onPointerDown.Invoke();
}

void Button::OnPointerClick() { Press(); }

void Button::Press() {
  if (IsInteractable()) onClick.Invoke();
}

void Toggle::Start() {
  if (graphic) graphic->SetEnabled(isOn_);
}

void Toggle::SetIsOn(bool on, bool notify) {
  bool changed = on != isOn_;
  // The value and the graphic are updated before the event fires, so listeners already read the
  // new state.
  isOn_ = on;
  if (graphic) graphic->SetEnabled(on);
  if (changed && notify) onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick() {
  if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace engine::ui
