/*
 * Implements an immediate-mode GUI: widget calls made between BeginFrame and EndFrame turn their
 * rectangles into screen coordinates, record an Element, and report clicks or edits at once. With
 * drawing enabled, ImGui paints the widgets and decides the interaction; otherwise the same calls
 * work out their results from Input and paint nothing. Both ways share the one GuiState behind
 * G(), whose offset and clip stacks follow the open windows and scroll views. EndFrame copies the
 * pass into `last`, which the Find functions search and DrawRecorded paints with plain SDL calls.
 */
#include "engine/gui/gui.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <map>
#include <memory>

#include "engine/app.h"
#include "engine/input.h"
#include "engine/render/render_internal.h"
#include "engine/ui/event_system.h"

namespace engine::gui {
namespace {

constexpr float kBaseFont = 32;  // pixels of the loaded ImGui fonts; others scale from it

struct GuiState {
  std::map<std::string, GUIStyle, std::less<>> styles;
  // `elements` is a pool of which only the first `used` entries belong to the current pass; `last`
  // holds the finished pass.
  std::vector<Element> elements, last;
  size_t used = 0;
  // Origins of the open windows and scroll views in screen coordinates. The bottom entry is never
  // popped, so back() always exists.
  std::vector<Vector2> offsets{{0, 0}};
  // Screen rectangles of the open scroll views, outermost first.
  std::vector<Rect> clips;
  bool drawing = false;
  bool inFrame = false;
  ImFont* regular = nullptr;
  ImFont* bold = nullptr;
  SDL_Renderer* renderer = nullptr;
  int focusedField = -1;  // headless: index of the focused text field this pass
  int fieldIndex = 0;
  int idCounter = 0;
  float scrollbarWidth = 14;
  std::vector<std::unique_ptr<ui::TextCache>> recordCaches;
};

// Built on first use, so the default styles exist whichever GUI function is called first.
GuiState& G() {
  static GuiState g = [] {
    GuiState s;
    GUIStyle label;
    GUIStyle button;
    button.alignment = TextAnchor::MiddleCenter;
    button.background = {0.25f, 0.25f, 0.3f, 0.9f};
    button.hoverBackground = {0.35f, 0.35f, 0.42f, 0.95f};
    GUIStyle box;
    box.alignment = TextAnchor::UpperCenter;
    box.background = {0, 0, 0, 0.6f};
    GUIStyle field;
    field.alignment = TextAnchor::MiddleLeft;
    field.background = {0.1f, 0.1f, 0.12f, 0.9f};
    // Copied from box, so titles keep the upper-center alignment and only the background differs.
    GUIStyle window = box;
    window.background = {0.08f, 0.08f, 0.1f, 0.92f};
    s.styles["label"] = label;
    s.styles["button"] = button;
    s.styles["box"] = box;
    s.styles["textfield"] = field;
    s.styles["window"] = window;
    return s;
  }();
  return g;
}

// The innermost offset is enough, because the Begin functions push origins that already include
// the outer ones.
Rect Place(Rect r) {
  Vector2 o = G().offsets.back();
  return {r.x + o.x, r.y + o.y, r.width, r.height};
}

// Reuses a pool entry, whose string keeps its capacity from earlier passes. The returned reference
// holds only until a later Record grows the pool.
Element& Record(Element::Kind kind, Rect r, std::string_view text, const GUIStyle& style) {
  auto& g = G();
  if (g.used == g.elements.size()) g.elements.emplace_back();
  Element& e = g.elements[g.used++];
  e.kind = kind;
  e.rect = r;
  e.text.assign(text.data(), text.size());
  e.style = style;
  // Starts practically unbounded and is then cut by each open clip: x ranges 0..100 and 50..200
  // leave x = 50, width 50. DrawRecorded takes a width of 1e8 or more as unclipped.
  e.clip = Rect{0, 0, 1e9f, 1e9f};
  for (const Rect& c : g.clips) {
    float x0 = std::max(e.clip.x, c.x), y0 = std::max(e.clip.y, c.y);
    float x1 = std::min(e.clip.xMax(), c.xMax()), y1 = std::min(e.clip.yMax(), c.yMax());
    // Clips that don't overlap give a zero size instead of a negative one.
    e.clip = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  }
  return e;
}

// A point must lie inside all open scroll views to count as visible, so a widget scrolled out of
// view can't be clicked in the headless path.
bool Clipped(Vector2 p) {
  for (const Rect& c : G().clips)
    if (!c.Contains(p)) return true;
  return false;
}

// Pointer in GUI coordinates (top-left origin).
Vector2 Pointer() {
  Vector2 m = Input::mousePosition();
  // Input measures y from the bottom: on a 720 pixel high screen, y = 700 becomes 20.
  return {m.x, Application::screenHeight() - m.y};
}

ImU32 Col(Color c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

void DrawText(Rect r, std::string_view text, const GUIStyle& st) {
  auto& g = G();
  ImFont* font = st.bold && g.bold ? g.bold : g.regular;
  if (!font || text.empty()) return;
  float size = static_cast<float>(st.fontSize);
  r = {r.x + st.paddingLeft, r.y, std::max(0.f, r.width - st.paddingLeft), r.height};
  float wrap = st.wordWrap ? r.width : 0.f;
  // The end of the text is passed explicitly, since a string_view need not be null-terminated. A
  // wrap width of 0 turns wrapping off.
  ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, wrap, text.data(), text.data() + text.size());
  Rect at = ui::AlignIn(r, ts.x, ts.y, st.alignment);
  ImGui::GetWindowDrawList()->AddText(font, size, ImVec2(at.x, at.y), Col(st.textColor), text.data(),
                                      text.data() + text.size(), wrap);
}

void DrawBack(Rect r, Color c, Color border) {
  auto* list = ImGui::GetWindowDrawList();
  if (c.a > 0) list->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.xMax(), r.yMax()), Col(c), 3.f);
  if (border.a > 0) list->AddRect(ImVec2(r.x, r.y), ImVec2(r.xMax(), r.yMax()), Col(border), 3.f);
}

// Shared body of TextField and PasswordField; returns true when this call changed `text`.
// Headless, it keeps its own focus and appends the typed characters; when drawing, ImGui edits a
// copy that is written back afterwards.
bool Field(Rect r, std::string& text, int maxLength, const GUIStyle& st, bool password, char mask) {
  auto& g = G();
  Rect p = Place(r);
  // A field is known by its call order within the pass, so a field added ahead of the focused one
  // shifts the headless focus to another field.
  int index = g.fieldIndex++;
  // One mask character per character rather than per byte, so the record never holds the password
  // itself.
  std::string shown = password ? std::string(ui::Utf8Length(text), mask) : text;
  Record(Element::Kind::TextField, p, shown, st);
  if (!g.drawing) {
    bool changed = false;
    if (Input::GetMouseButtonDown(0)) {
      Vector2 m = Pointer();
      // A click elsewhere clears the focus only if this field holds it. With the focus on field 1
      // and a click on field 0, field 0 takes it first and field 1 then leaves it alone.
      if (p.Contains(m) && !Clipped(m)) g.focusedField = index;
      else if (g.focusedField == index) g.focusedField = -1;
    }
    if (g.focusedField == index) {
      const std::string& typed = ui::TextTypedThisFrame();
      for (size_t i = 0; i < typed.size();) {
        size_t start = i;
        unsigned char c = static_cast<unsigned char>(typed[i]);
        // The lead byte gives the length of the UTF-8 sequence: 0xC3 >> 5 is 6, so two bytes; 0xE2
        // >> 4 is 14, so three. Whole characters are appended, never single bytes of one.
        i += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        if (c < 0x20) continue;
        if (maxLength > 0 && ui::Utf8Length(text) >= static_cast<size_t>(maxLength)) break;
        // The min keeps a sequence cut off at the end of the input from reaching past it.
        text.append(typed, start, std::min(i, typed.size()) - start);
        changed = true;
      }
      if (Input::GetKeyDown("backspace") && !text.empty()) {
        ui::Utf8PopBack(text);
        changed = true;
      }
    }
    return changed;
  }
  // Refilled from `text` on every call, so one buffer can serve all fields.
  static char buf[512];
  size_t n = std::min(text.size(), sizeof(buf) - 1);
  std::copy_n(text.data(), n, buf);
  buf[n] = 0;
  ImGui::SetCursorScreenPos(ImVec2(p.x, p.y));
  // Buttons and scroll views take their IDs from idCounter, which starts at 0; the large offset
  // keeps field IDs apart from them.
  ImGui::PushID(index + 100000);
  // InputText draws with the current window font, so the style's size is reached by scaling: size
  // 16 gives 0.5. It is set back to 1 below for the widgets that follow.
  ImGui::SetWindowFontScale(st.fontSize / kBaseFont);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(st.background.r, st.background.g, st.background.b, st.background.a));
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(st.textColor.r, st.textColor.g, st.textColor.b, st.textColor.a));
  ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(st.border.r, st.border.g, st.border.b, st.border.a));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, st.border.a > 0 ? 1.f : 0.f);
  ImGui::SetNextItemWidth(p.width);
  // Room for maxLength characters of up to four bytes and the terminator: 20 gives 81, while 128
  // would give 513 and is held to 512.
  int cap = maxLength > 0 ? std::min<int>(sizeof(buf), maxLength * 4 + 1) : sizeof(buf);
  bool changed = ImGui::InputText("##f", buf, cap, password ? ImGuiInputTextFlags_Password : 0);
  ImGui::PopStyleVar();
  ImGui::PopStyleColor(3);
  ImGui::SetWindowFontScale(1);
  ImGui::PopID();
  if (changed) {
    std::string v(buf);
    // The byte limit alone would let 80 ASCII characters into a field of 20, so the result is cut
    // by characters here.
    if (maxLength > 0) v = std::string(ui::Utf8Prefix(v, static_cast<size_t>(maxLength)));
    // An edit that the cut undoes is not reported as a change.
    changed = v != text;
    text = std::move(v);
  }
  return changed;
}

}  // namespace

// Adds or replaces a style. Map entries stay in place, so references handed out by Style remain
// valid and see the new values.
void SetStyle(const std::string& name, const GUIStyle& style) { G().styles[name] = style; }

// Unknown names fall back to "label", which G() puts in and nothing here removes.
const GUIStyle& Style(const std::string& name) {
  auto& s = G().styles;
  auto it = s.find(name);
  return it != s.end() ? it->second : s.find("label")->second;
}

// Scales each axis on its own, so shapes stretch when the screen's aspect ratio differs from the
// reference.
Rect Ref(float x, float y, float w, float h) {
  float sx = Application::screenWidth() / kRefWidth, sy = Application::screenHeight() / kRefHeight;
  return {x * sx, y * sy, w * sx, h * sy};
}

// Follows the height only. Adding 0.5 before the cast rounds to nearest, so a scaled 7.5 becomes
// 8; the result is at least 1.
int RefFont(int size) {
  return std::max(1, static_cast<int>(size * (Application::screenHeight() / kRefHeight) + 0.5f));
}

void Label(Rect r, std::string_view text, const GUIStyle& style) {
  Rect p = Place(r);
  Record(Element::Kind::Label, p, text, style);
  if (G().drawing) DrawText(p, text, style);
}

void Box(Rect r, std::string_view text, const GUIStyle& style) {
  Rect p = Place(r);
  Record(Element::Kind::Box, p, text, style);
  if (!G().drawing) return;
  DrawBack(p, style.background, style.border);
  DrawText(p, text, style);
}

bool Button(Rect r, std::string_view text, const GUIStyle& style) {
  auto& g = G();
  Rect p = Place(r);
  Record(Element::Kind::Button, p, text, style);
  if (!g.drawing) {
    Vector2 m = Pointer();
    // Headless, a release over the visible part of the button is a click, wherever the press
    // began.
    return Input::GetMouseButtonUp(0) && p.Contains(m) && !Clipped(m);
  }
  ImGui::SetCursorScreenPos(ImVec2(p.x, p.y));
  // IDs go by call order, so buttons with equal text don't clash.
  ImGui::PushID(g.idCounter++);
  // ImGui asserts on an item of zero size, hence the minimum of 1. The button goes in before the
  // background because the color depends on the hover state.
  bool clicked = ImGui::InvisibleButton("##b", ImVec2(std::max(1.f, p.width), std::max(1.f, p.height)));
  bool hovered = ImGui::IsItemHovered();
  ImGui::PopID();
  DrawBack(p, hovered && style.hoverBackground.a > 0 ? style.hoverBackground : style.background, style.border);
  DrawText(p, text, style);
  return clicked;
}

bool TextField(Rect r, std::string& text, int maxLength, const GUIStyle& style) {
  return Field(r, text, maxLength, style, false, '*');
}

// `mask` shows only in the recorded text; when drawing, ImGui's password flag picks the character
// on screen.
bool PasswordField(Rect r, std::string& password, char mask, int maxLength, const GUIStyle& style) {
  return Field(r, password, maxLength, style, true, mask);
}

// Opens no ImGui window: it paints a panel and moves the origin, so the contents are placed
// relative to the panel but not clipped to it. Each call needs an EndWindow.
void BeginWindow(std::string_view id, Rect r, std::string_view title) {
  auto& g = G();
  Rect p = Place(r);
  const GUIStyle& st = Style("window");
  Record(Element::Kind::Window, p, title, st);
  if (g.drawing) {
    DrawBack(p, st.background, st.border);
    DrawText({p.x, p.y + 4, p.width, static_cast<float>(st.fontSize) + 8}, title, st);
  }
  (void)id;
  g.offsets.push_back({p.x, p.y});
}

void EndWindow() {
  auto& g = G();
  if (g.offsets.size() > 1) g.offsets.pop_back();
}

// Limits `scroll` to what the content exceeds the view by: content 1000 high in a view of 300
// scrolls from 0 to 700, and smaller content not at all. The caller owns `scroll` and passes it in
// again every frame. Needs a matching EndScrollView.
void BeginScrollView(Rect view, Vector2& scroll, Rect content) {
  auto& g = G();
  Rect p = Place(view);
  float maxX = std::max(0.f, content.width - view.width), maxY = std::max(0.f, content.height - view.height);
  if (!g.drawing) {
    Vector2 m = Pointer();
    if (p.Contains(m) && !Clipped(m)) scroll.y -= Input::mouseScrollDelta() * 30;
    scroll.x = std::clamp(scroll.x, 0.f, maxX);
    scroll.y = std::clamp(scroll.y, 0.f, maxY);
  } else {
    ImGui::SetCursorScreenPos(ImVec2(p.x, p.y));
    ImGui::PushID(g.idCounter++);
    // The child takes its scrollbar size when it begins, so the style can be popped right after.
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, g.scrollbarWidth);
    ImGui::BeginChild("##sv", ImVec2(p.width, p.height), false, ImGuiWindowFlags_NoBackground);
    ImGui::PopStyleVar();
    ImGui::SetCursorPos(ImVec2(content.x + content.width, content.y + content.height));
    ImGui::Dummy(ImVec2(0, 0));  // gives the child its content size
    // The wheel drives ImGui's scroll; a caller's change of `scroll` moves it.
    static std::map<ImGuiID, Vector2> lastSet;
    ImGuiID id = ImGui::GetID("##pos");
    Vector2& last = lastSet[id];
    // A value other than the one left here last time means the caller moved it. ImGui applies
    // SetScroll when the child next begins, so this frame keeps the caller's value and later ones
    // read ImGui's position back.
    if (!(last == scroll)) {
      ImGui::SetScrollX(scroll.x);
      ImGui::SetScrollY(scroll.y);
    } else {
      scroll = {ImGui::GetScrollX(), ImGui::GetScrollY()};
    }
    scroll.x = std::clamp(scroll.x, 0.f, maxX);
    scroll.y = std::clamp(scroll.y, 0.f, maxY);
    last = scroll;
  }
  g.clips.push_back(p);
  // With the view at y = 100 and scroll.y = 40, the origin becomes 60, and a widget at content y
  // 60 lands on screen at 120.
  g.offsets.push_back({p.x + content.x - scroll.x, p.y + content.y - scroll.y});
}

void SetScrollbarWidth(float pixels) { G().scrollbarWidth = std::max(1.f, pixels); }

void EndScrollView() {
  auto& g = G();
  if (g.offsets.size() > 1) g.offsets.pop_back();
  if (!g.clips.empty()) g.clips.pop_back();
  if (g.drawing) {
    // The ID was pushed in the parent window, so the child must end before it is popped.
    ImGui::EndChild();
    ImGui::PopID();
  }
}

const std::vector<Element>& LastFrame() { return G().last; }

// First element containing `text`, in call order. The pointer is good until the next EndFrame
// rewrites the list.
const Element* FindElement(std::string_view text) {
  for (const Element& e : G().last)
    if (e.text.find(text) != std::string::npos) return &e;
  return nullptr;
}

// Needs the exact text. `nth` counts from 1 and drops only on a match, as the tests before it
// short-circuit.
const Element* FindButton(std::string_view text, int nth) {
  for (const Element& e : G().last)
    if (e.kind == Element::Kind::Button && e.text == text && --nth == 0) return &e;
  return nullptr;
}

// Resets the per-pass state, which also drops offsets and clips left by an unclosed Begin call.
// The headless focus is kept, so it lasts across frames.
void BeginFrame() {
  auto& g = G();
  g.used = 0;
  g.offsets.assign(1, {0, 0});
  g.clips.clear();
  g.fieldIndex = 0;
  g.idCounter = 0;
  g.inFrame = true;
  if (!g.drawing) return;
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  // One undecorated window without padding covers the screen and hosts all widgets, so its draw
  // list and GUI coordinates agree.
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(static_cast<float>(Application::screenWidth()), static_cast<float>(Application::screenHeight())));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::Begin("##gui", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoFocusOnAppearing);
}

// Does nothing without a BeginFrame before it. Drawing must not be switched on or off between the
// two, since each tests the flag for its half of the ImGui frame.
void EndFrame() {
  auto& g = G();
  if (!g.inFrame) return;
  g.inFrame = false;
  // Keep the records of this pass; the vectors' strings keep their capacity.
  g.last.resize(g.used);
  for (size_t i = 0; i < g.used; ++i) {
    Element& d = g.last[i];
    const Element& s = g.elements[i];
    d.kind = s.kind;
    d.rect = s.rect;
    d.text.assign(s.text);
    d.style = s.style;
    d.clip = s.clip;
  }
  if (!g.drawing) return;
  ImGui::End();
  // Matches the window padding pushed in BeginFrame.
  ImGui::PopStyleVar();
  ImGui::Render();
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

void EnableDrawing(void* sdlWindow, void* sdlRenderer) {
  auto& g = G();
  if (g.drawing) return;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // Keeps ImGui from writing its settings file.
  io.IniFilename = nullptr;
  // Added first, which makes it ImGui's default font, the one text fields use. A missing bold font
  // is tolerated, as DrawText then takes the regular one.
  g.regular = io.Fonts->AddFontFromFileTTF("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", kBaseFont);
  g.bold = io.Fonts->AddFontFromFileTTF("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", kBaseFont);
  if (!g.regular) g.regular = io.Fonts->AddFontDefault();
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForSDLRenderer(static_cast<SDL_Window*>(sdlWindow));
  ImGui_ImplSDLRenderer_Init(static_cast<SDL_Renderer*>(sdlRenderer));
  g.renderer = static_cast<SDL_Renderer*>(sdlRenderer);
  g.drawing = true;
}

void DisableDrawing() {
  auto& g = G();
  if (!g.drawing) return;
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  g.drawing = false;
  // The fonts belonged to the destroyed context, so the pointers must not outlive it.
  g.regular = g.bold = nullptr;
}

bool drawing() { return G().drawing; }

bool ProcessSdlEvent(const void* ev) {
  if (!G().drawing) return false;
  ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(ev));
  // Tells whether ImGui wants the keyboard, whatever kind of event came in; ImGui updates this
  // flag in NewFrame.
  return ImGui::GetIO().WantCaptureKeyboard;
}

// Paints the last finished pass without ImGui. Text cache i serves element i, and the list of
// caches only grows.
void DrawRecorded(void* sdlRenderer) {
  auto* r = static_cast<SDL_Renderer*>(sdlRenderer);
  auto& g = G();
  while (g.recordCaches.size() < g.last.size()) g.recordCaches.push_back(std::make_unique<ui::TextCache>());
  for (size_t i = 0; i < g.last.size(); ++i) {
    const Element& e = g.last[i];
    bool clipped = e.clip.width < 1e8f;
    SDL_Rect cr{static_cast<int>(e.clip.x), static_cast<int>(e.clip.y), static_cast<int>(e.clip.width),
                static_cast<int>(e.clip.height)};
    SDL_RenderSetClipRect(r, clipped ? &cr : nullptr);
    if (e.kind != Element::Kind::Label) {
      engine::detail::FillRect(r, {e.rect.x, e.rect.y, e.rect.width, e.rect.height}, e.style.background);
      if (e.style.border.a > 0) {
        const Color& b = e.style.border;
        SDL_SetRenderDrawColor(r, engine::detail::ToByte(b.r), engine::detail::ToByte(b.g), engine::detail::ToByte(b.b),
                               engine::detail::ToByte(b.a));
        const SDL_FRect outline{e.rect.x, e.rect.y, e.rect.width, e.rect.height};
        SDL_RenderDrawRectF(r, &outline);
      }
    }
    if (e.text.empty()) continue;
    ui::TextKey key;
    key.text = e.text;
    key.fontSize = e.style.fontSize;
    key.bold = e.style.bold;
    key.richText = false;
    key.wrapWidth = e.style.wordWrap ? static_cast<int>(e.rect.width - e.style.paddingLeft) : 0;
    key.alignment = e.style.alignment;
    // Packed as 0xRRGGBB, so 255, 128, 0 gives 0xFF8000; the alpha is left out.
    key.rgb = (static_cast<uint32_t>(engine::detail::ToByte(e.style.textColor.r)) << 16) |
              (static_cast<uint32_t>(engine::detail::ToByte(e.style.textColor.g)) << 8) |
              engine::detail::ToByte(e.style.textColor.b);
    SDL_Texture* t = g.recordCaches[i]->Get(r, key);
    if (!t) continue;
    const Rect inner{e.rect.x + e.style.paddingLeft, e.rect.y, std::max(0.f, e.rect.width - e.style.paddingLeft),
                     e.rect.height};
    Rect at = ui::AlignIn(inner, static_cast<float>(g.recordCaches[i]->width()),
                          static_cast<float>(g.recordCaches[i]->height()), e.style.alignment);
    SDL_FRect dst{at.x, at.y, at.width, at.height};
    SDL_RenderCopyF(r, t, nullptr, &dst);
  }
  // SDL keeps the clip rectangle until it is changed, so it would cut whatever is drawn next.
  SDL_RenderSetClipRect(r, nullptr);
}

void RedrawLastFrame(void* sdlRenderer) {
  if (G().drawing) {
    // ImGui's draw data stays valid from Render until the next NewFrame; outside that span the
    // recorded elements are painted instead.
    if (ImDrawData* d = ImGui::GetDrawData(); d && d->Valid) {
      ImGui_ImplSDLRenderer_RenderDrawData(d);
      return;
    }
  }
  DrawRecorded(sdlRenderer);
}

}  // namespace engine::gui
