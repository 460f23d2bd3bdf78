/*
 * Turns the frame's mouse and keyboard state into calls on canvas widgets. ProcessEvents finds the
 * element under the pointer with RaycastTop, then handles hover, press, drag, release, wheel and
 * typing in that order, looking up the parents of the element for the widget that takes each
 * event. What must last from one frame to the next, such as the press target, the scroll drag, the
 * focus and the queued text, sits in the single EventState behind S(). Text has to be queued
 * before ProcessEvents runs to reach the focused field in that frame.
 */
#include "engine/ui/event_system.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_walk.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"

namespace engine::ui {
namespace {

constexpr float kDragThreshold = 8;  // screen pixels before a press becomes a scroll drag

// State carried between frames. Each get() on these references is tested for null before use.
struct EventState {
  Ref<GameObject> pressed;      // raycast hit of the press
  Ref<Selectable> pressedSel;
  Ref<ScrollRect> scroll;
  Ref<GameObject> hovered;
  Ref<InputField> focused;
  Vector2 pressPos, lastPos;
  bool dragging = false;
  std::string text, typedThisFrame;
};
EventState& S() {
  static EventState s;
  return s;
}

// Starts at `go` itself and climbs to the root. A disabled component does not stop the search, so
// a parent's widget can still answer. A null `go` gives nullptr.
template <class T>
T* InParents(GameObject* go) {
  for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    if (T* c = t->gameObject()->GetComponent<T>(); c && c->isActiveAndEnabled()) return c;
  return nullptr;
}

// Only the nearest active EventTrigger hears the event, even if it has no callback of this type;
// nothing is passed on to those above it.
void Fire(GameObject* go, EventTriggerType type) {
  if (auto* et = InParents<EventTrigger>(go)) et->Fire(type);
}

}  // namespace

// Canvases are tried in reverse draw order, so the first one with a hit is the topmost. Within a
// canvas the walk goes on to the end and the last hit stays.
GameObject* RaycastTop(Vector2 screen) {
  const auto& canvases = Canvas::Ordered();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas& c = **it;
    Vector2 p = c.ScreenToCanvas(screen);
    GameObject* hit = nullptr;
    auto test = [&](GameObject& go, Rect r, Rect clip) {
      if (!r.Contains(p) || !clip.Contains(p)) return;
      for (const auto& comp : go.components()) {
        if (comp->uiKind() != kUiGraphic) continue;
        auto* g = static_cast<Graphic*>(comp.get());
        if (g->raycastTarget && g->enabled() && !g->destroyPending()) {
          hit = &go;  // later in draw order wins: it is drawn on top
          return;
        }
      }
    };
    detail::WalkCanvas(c, test, &p);
    if (hit) return hit;
  }
  return nullptr;
}

// With no hit, `tagOut` is left as it was.
bool PointerOverCanvas(Vector2 screen, std::string* tagOut) {
  GameObject* hit = RaycastTop(screen);
  if (!hit) return false;
  if (tagOut) {
    *tagOut = "Untagged";
    for (Transform* t = &hit->transform(); t; t = t->parent())
      if (t->gameObject()->tag != "Untagged") {
        *tagOut = t->gameObject()->tag;
        break;
      }
  }
  return true;
}

// When several elements share the name, the first in draw order is returned, from the canvas drawn
// lowest.
std::optional<Rect> FindScreenRect(const std::string& name) {
  for (Canvas* c : Canvas::Ordered()) {
    std::optional<Rect> found;
    detail::WalkCanvas(*c, [&](GameObject& go, Rect r, Rect) {
      if (!found && go.name == name && go.activeInHierarchy()) found = c->ToScreen(r);
    });
    if (found) return found;
  }
  return std::nullopt;
}

void QueueTextInput(std::string_view utf8) { S().text.append(utf8); }
const std::string& TextTypedThisFrame() { return S().typedThisFrame; }

// The old field ends its edit, and its onEndEdit listeners run, before the new one becomes active.
// Focusing the same field again does not end its edit; nullptr just takes the focus away.
void Focus(InputField* field) {
  auto& s = S();
  if (InputField* f = s.focused.get(); f && f != field) f->DeactivateInputField();
  s.focused = field;
  if (field) field->ActivateInputField();
}

// The isFocused test matters because `focused` can still refer to a field that ended its edit on
// return, or that was not interactable when pressed.
GameObject* focusedObject() {
  InputField* f = S().focused.get();
  return f && f->isFocused() ? f->gameObject() : nullptr;
}

// Forgets everything silently: no PointerExit, no onEndEdit, and queued text is lost.
void ResetEventSystem() {
  auto& s = S();
  s = EventState{};
}

void ProcessEvents() {
  auto& s = S();
  Vector2 pos = Input::mousePosition();

  // Hover: enter / exit on the element under the pointer (none before the
  // pointer has come: a headless game or a touch screen never touched).
  GameObject* over = Input::mousePresent() ? RaycastTop(pos) : nullptr;
  // Exit goes to the old element before enter goes to the new one. Both fire only when the element
  // changes, not on each frame of hovering.
  if (s.hovered.get() != over) {
    if (GameObject* old = s.hovered.get()) {
      Fire(old, EventTriggerType::PointerExit);
      if (auto* sel = InParents<Selectable>(old)) sel->OnPointerExit();
    }
    s.hovered = over;
    if (over) {
      Fire(over, EventTriggerType::PointerEnter);
      if (auto* sel = InParents<Selectable>(over)) sel->OnPointerEnter();
    }
  }

  if (Input::GetMouseButtonDown(0)) {
    s.pressed = over;
    s.pressPos = s.lastPos = pos;
    s.dragging = false;
    // The scroll view is remembered at the press, so a drag keeps scrolling it after the pointer
    // has left it.
    s.scroll = over ? InParents<ScrollRect>(over) : nullptr;
    Selectable* sel = over ? InParents<Selectable>(over) : nullptr;
    s.pressedSel = sel;
    if (over) Fire(over, EventTriggerType::PointerDown);
    if (sel) sel->OnPointerDown();
    // Focus follows the press: into the field pressed, out of any other.
    InputField* field = over ? InParents<InputField>(over) : nullptr;
    if (InputField* f = s.focused.get(); f && f != field) f->DeactivateInputField();
    s.focused = field;
    if (field) field->ActivateInputField();
  }

  // The release frame counts too, so the last stretch of movement is not lost.
  if (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)) {
    if (ScrollRect* sr = s.scroll.get()) {
      // Movement before the threshold is not made up for: pressed at x 100, then at 106 and 110,
      // the drag starts at 110 and scrolls by 4 pixels, since lastPos follows the pointer all
      // along.
      if (!s.dragging && (pos - s.pressPos).Magnitude() > kDragThreshold) s.dragging = true;
      if (s.dragging) {
        Canvas* c = sr->GetComponent<RectTransform>() ? sr->GetComponent<RectTransform>()->canvas() : nullptr;
        // Pointer movement is in pixels and is divided by the canvas scale: 30 pixels at scale 2
        // scroll by 15 units.
        float k = c ? c->scaleFactor() : 1.f;
        sr->ScrollBy((pos - s.lastPos) / k);
      }
    }
    s.lastPos = pos;
  }

  if (Input::GetMouseButtonUp(0)) {
    GameObject* pressed = s.pressed.get();
    Selectable* sel = s.pressedSel.get();
    // The pressed widget gets its release wherever the pointer is now, so it can leave its pressed
    // look.
    if (sel) sel->OnPointerUp();
    if (pressed) {
      Fire(pressed, EventTriggerType::PointerUp);
      // A click needs the release over the element pressed, and no scroll drag.
      bool sameTarget = false;
      for (Transform* t = over ? &over->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == pressed) sameTarget = true;
      if (over == pressed) sameTarget = true;
      // Pressing a button's background and releasing over its label still clicks, as both lead up
      // to the same Selectable.
      if (sel && over && InParents<Selectable>(over) == sel) sameTarget = true;
      if (sameTarget && !s.dragging) {
        Fire(pressed, EventTriggerType::PointerClick);
        // Checked again because the trigger callbacks just fired may have disabled the widget.
        if (sel && sel->isActiveAndEnabled()) sel->OnPointerClick();
      }
    }
    s.pressed.reset();
    s.pressedSel.reset();
    s.scroll.reset();
    s.dragging = false;
  }

  // Mouse wheel scrolls the scroll view under the pointer.
  if (float wheel = Input::mouseScrollDelta(); wheel != 0 && over) {
    // A positive wheel step gives a negative y, the same sign as dragging downwards.
    if (auto* sr = InParents<ScrollRect>(over)) sr->ScrollBy({0, -wheel * sr->scrollSensitivity});
  }

  // Typing into the focused field.
  if (InputField* f = s.focused.get(); f && f->isFocused()) {
    // Text goes in before return is looked at, so characters typed in the same frame are part of
    // the finished edit.
    if (!s.text.empty()) f->AppendText(s.text);
    if (Input::GetKeyDown("backspace")) f->Backspace();
    if (Input::GetKeyDown("return") || Input::GetKeyDown("keypad enter")) f->DeactivateInputField();
  }
  // Publishes this frame's text and empties the queue even when no field is focused, so old typing
  // never reaches a field focused later.
  s.typedThisFrame.swap(s.text);
  s.text.clear();
}

}  // namespace engine::ui
