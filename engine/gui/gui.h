#pragma once
// Immediate-mode GUI for overlay screens, test screens and the frame-time
// overlay, called from behaviours' OnGUI (Engine::CallOnGUI, inside the GUI
// step of the frame).
//
// Rectangles are screen pixels with the origin at the TOP-LEFT corner.
// Layouts written for a 960 x 540 reference screen go through Ref() and
// RefFont(), which scale them to the real screen.
//
// With a renderer (windowed) the calls draw through Dear ImGui. Without one
// (headless) OnGUI still runs: the calls draw nothing, but every element is
// recorded (LastFrame) so tests and screenshots can read it, and a button
// reports a click when the pointer is released over its rectangle, a text
// field takes queued text input while it is the focused one.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/ui/text_layout.h"

namespace engine::gui {

inline constexpr float kRefWidth = 960;
inline constexpr float kRefHeight = 540;

struct GUIStyle {
  int fontSize = 14;  // pixels
  bool bold = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  Color textColor = Color::White();
  Color background = Color::Clear();
  Color hoverBackground = Color::Clear();
  bool wordWrap = false;
  float paddingLeft = 0;  // pixels kept free left of the text
  Color border = Color::Clear();  // a one-pixel outline of boxes, buttons and fields
};

// Named styles: "label", "button", "box", "textfield", "window" exist from
// the start; games add their own.
void SetStyle(const std::string& name, const GUIStyle& style);
const GUIStyle& Style(const std::string& name);

// Scales a rectangle of the 960 x 540 reference layout to the screen.
Rect Ref(float x, float y, float w, float h);
int RefFont(int referenceSize);

void Label(Rect r, std::string_view text, const GUIStyle& style = Style("label"));
void Box(Rect r, std::string_view text, const GUIStyle& style = Style("box"));
bool Button(Rect r, std::string_view text, const GUIStyle& style = Style("button"));
// Edits `text` in place; true when it changed this frame. maxLength 0 = none.
bool TextField(Rect r, std::string& text, int maxLength = 0, const GUIStyle& style = Style("textfield"));
bool PasswordField(Rect r, std::string& password, char mask = '*', int maxLength = 0,
                   const GUIStyle& style = Style("textfield"));
// A titled window; the elements between Begin and End are placed relative to
// its top-left corner.
void BeginWindow(std::string_view id, Rect r, std::string_view title);
void EndWindow();
// A clipped area of `view` showing `content` (relative to the view), scrolled
// by `scroll` (pixels), which the wheel or a drag change.
void BeginScrollView(Rect view, Vector2& scroll, Rect content);
// The width in pixels of the scroll bars of the scroll views that follow.
void SetScrollbarWidth(float pixels);
void EndScrollView();

// What the last GUI pass drew (kept for tests, the dump and headless screenshots).
struct Element {
  enum class Kind { Label, Box, Button, TextField, Window };
  Kind kind;
  Rect rect;  // screen pixels, top-left origin
  std::string text;  // as shown (masked for passwords)
  GUIStyle style;
  Rect clip{0, 0, 1e9f, 1e9f};  // the scroll view it shows through
};
const std::vector<Element>& LastFrame();
// Finds a recorded element whose text contains `text`.
const Element* FindElement(std::string_view text);
// The `nth` (from 1) recorded button whose text is exactly `text`.
const Element* FindButton(std::string_view text, int nth = 1);

// --- run by the frame hook ---
void BeginFrame();  // starts a GUI pass (ImGui frame when drawing)
void EndFrame();    // ends it (renders the ImGui draw data when drawing)
void EnableDrawing(void* sdlWindow, void* sdlRenderer);  // ImGui on that renderer
void DisableDrawing();
bool drawing();
// Handles an SDL event for ImGui; true when ImGui wants it (keyboard focus).
bool ProcessSdlEvent(const void* sdlEvent);
// Draws the last frame's elements with plain shapes and text (headless screenshots).
void DrawRecorded(void* sdlRenderer);
// Draws the last GUI pass again: ImGui's output when drawing, else the records.
void RedrawLastFrame(void* sdlRenderer);

}  // namespace engine::gui
