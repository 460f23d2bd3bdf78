#pragma once
// Text shaping shared by canvas texts, world texts and the immediate-mode GUI:
// fonts (DejaVu Sans, regular and bold, from the system), rich-text colour
// tags, word wrap, alignment, and UTF-8 aware upper-casing.
//
// Rich text: "<color=#ff0000>red</color>", "<color=#ff000080>" with alpha,
// "<b>..</b>" for bold; an unknown or unclosed tag is shown as written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

struct SDL_Texture;
struct SDL_Renderer;
typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

namespace ui {

// Upper-cases UTF-8 text, Latin-1, Latin Extended-A, Greek and Cyrillic
// letters included ("ção" -> "ÇÃO").
std::string ToUpper(std::string_view utf8);
std::string ToLower(std::string_view utf8);
// Number of code points.
size_t Utf8Length(std::string_view utf8);
// The first `n` code points.
std::string_view Utf8Prefix(std::string_view utf8, size_t n);
// Removes the last code point (for backspace).
void Utf8PopBack(std::string& s);
// Where each word of a text ends: the code-point index of its last
// character, words being runs of characters between spaces, tabs and line
// breaks, in order.
std::vector<size_t> WordEnds(std::string_view utf8);
// Text without its rich-text tags.
std::string StripTags(std::string_view text);

// The system font at a pixel size (cached; nullptr when fonts cannot load).
TTF_Font* GetFont(int pixelSize, bool bold);
void CloseFonts();

// What a rendered text depends on.
struct TextKey {
  std::string text;
  int fontSize = 14;
  bool bold = false;
  bool richText = true;
  int wrapWidth = 0;  // pixels; 0 = no wrap
  TextAnchor alignment = TextAnchor::UpperLeft;
  uint32_t rgb = 0xffffff;  // base colour without alpha (alpha is applied at draw)
  bool operator==(const TextKey&) const = default;
};

// A text rendered once into a texture and reused until its key changes.
class TextCache {
 public:
  TextCache() = default;
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;
  ~TextCache();
  // Renders when `key` differs from the cached one; returns the texture
  // (nullptr for an empty text).
  SDL_Texture* Get(SDL_Renderer* r, const TextKey& key);
  int width() const { return w_; }
  int height() const { return h_; }
  int renderCount() const { return renders_; }  // times it had to render
  void Release();

 private:
  TextKey key_;
  bool valid_ = false;
  SDL_Texture* tex_ = nullptr;
  int w_ = 0, h_ = 0;
  int renders_ = 0;
  unsigned generation_ = 0;
};

// Places a block of w x h inside `area` (top-left origin) by `alignment`.
Rect AlignIn(Rect area, float w, float h, TextAnchor alignment);

}  // namespace ui
}  // namespace engine
