#pragma once
// Interactive canvas widgets: Button and Toggle. Both tint their target
// graphic by state: normal, highlighted (pointer over), pressed, disabled.
#include "engine/behaviour.h"
#include "engine/ui/event.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class Selectable : public Behaviour {
 public:
  bool interactable = true;
  Graphic* targetGraphic = nullptr;  // the object's own Graphic when null
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const;  // its own flag and every parent's
  bool pressed() const { return pressed_; }
  bool hovered() const { return hovered_; }

  // --- pointer events from the event system ---
  virtual void OnPointerDown();
  virtual void OnPointerUp();
  virtual void OnPointerEnter() { hovered_ = true; Refresh(); }
  virtual void OnPointerExit() { hovered_ = false; Refresh(); }
  virtual void OnPointerClick() {}
  // Applies the state tint to the target graphic.
  void Refresh();
  void LateUpdate() override { Refresh(); }

 protected:
  bool pressed_ = false;
  bool hovered_ = false;
};

class Button : public Selectable {
 public:
  Event<> onClick;
  Event<> onPointerDown;  // fires on press over the button, before any click

  void OnPointerDown() override;
  void OnPointerClick() override;
  // Invokes onClick as a press and release would (when interactable).
  void Press();
};

class Toggle : public Selectable {
 public:
  Graphic* graphic = nullptr;  // shown while on (the check mark)
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Sets the value; listeners hear of a change unless `notify` is false.
  void SetIsOn(bool on, bool notify = true);
  void OnPointerClick() override;
  void Start() override;

 private:
  bool isOn_ = false;
};

}  // namespace engine::ui
