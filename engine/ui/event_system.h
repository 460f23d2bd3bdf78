#pragma once
// The canvas event system: the pointer hit test and the routing of pointer
// events to canvas widgets, once per frame after the input step (run by the
// frame's animation hook, after Update and routines, before animators).
//
// Routing: a press goes to the topmost raycast target under the pointer and
// is handed up its parents to the first Button / Toggle / InputField /
// ScrollRect / EventTrigger; a release over the same widget clicks it. A
// press that starts a drag over a scroll view scrolls it instead of clicking
// once the pointer has moved more than a few pixels.
#include <optional>
#include <string>

#include "engine/math.h"
#include "engine/object.h"

namespace engine::ui {

class InputField;

// The topmost active raycast target under a screen point (bottom-left
// origin), over every canvas; nullptr when none.
GameObject* RaycastTop(Vector2 screen);

// True when the pointer at `screen` is over a canvas element; `tagOut` gets
// the tag of the element hit, or of its nearest ancestor whose tag is not
// "Untagged" ("Untagged" when none).
bool PointerOverCanvas(Vector2 screen, std::string* tagOut = nullptr);

// Screen rectangle (bottom-left origin) of an active canvas element found by
// object name; nullopt when there is none.
std::optional<Rect> FindScreenRect(const std::string& objectName);

// Text typed since the last frame (SDL's text input; tests queue it here).
void QueueTextInput(std::string_view utf8);

// The text typed in this frame (read by the immediate-mode GUI's text fields).
const std::string& TextTypedThisFrame();

// Runs one frame of pointer and key routing (the frame hook calls it).
void ProcessEvents();

// The focused input field's object, or nullptr.
GameObject* focusedObject();
// Gives `field` the focus as a press on it would (any other field loses it).
void Focus(InputField* field);
void ResetEventSystem();

}  // namespace engine::ui
