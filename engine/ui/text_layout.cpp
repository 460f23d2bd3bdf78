/*
 * Decodes UTF-8, parses rich-text tags and renders laid-out text into a cached texture.
 * TextCache::Get drives the main path: ParseRuns turns the source into tag-free text plus style
 * runs, these are cut into pieces placed on lines, and the pieces are drawn on one surface that
 * becomes the texture. Fonts come from a process-wide table that GetFont fills. Case mapping,
 * counting, prefixes and word ends step through text with Decode, so they agree on what one code
 * point is.
 */
#include "engine/ui/text_layout.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cmath>
#include <map>

#include "engine/log.h"
#include "engine/render/render_internal.h"

namespace engine::ui {
namespace {

// ------------------------------------------------------------- UTF-8

// Decodes one code point at `i` (advancing it); invalid bytes pass as themselves.
uint32_t Decode(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // n is the number of continuation bytes the lead byte announces; -1 marks a byte that cannot
  // start a sequence.
  int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  // A lone byte, or a sequence cut short by the end of the text, passes as itself.
  if (n <= 0 || i + static_cast<size_t>(n) >= s.size()) {
    ++i;
    return c;
  }
  // Drops the length marker and keeps the payload bits. For the bytes C3 A9, C3 gives 3, and (3 <<
  // 6) | 0x29 is 0xE9, the letter é.
  uint32_t cp = c & (n == 1 ? 0x1f : n == 2 ? 0x0f : 0x07);
  for (int k = 1; k <= n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
  i += n + 1;
  return cp;
}

void Encode(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

uint32_t UpperOf(uint32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0x80) return c;
  // Latin-1 letters pair up 0x20 apart; 0xf7 is the division sign, which has no case.
  if ((c >= 0xe0 && c <= 0xfe && c != 0xf7)) return c - 0x20;
  if (c == 0xff) return 0x178;
  if (c == 0x131) return 'I';
  // In these ranges the even code is the capital and the odd one its small letter; in the next
  // line's ranges it is the other way round.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14a && c <= 0x177)) return (c & 1) ? c - 1 : c;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17e)) return (c & 1) ? c : c - 1;
  // Both small sigmas, 0x3c2 and 0x3c3, become 0x3a3, so lower-casing afterwards does not bring
  // back the word-final form.
  if (c >= 0x3b1 && c <= 0x3c9) return c == 0x3c2 ? 0x3a3 : c - 0x20;
  if (c == 0x3ac) return 0x386;
  if (c >= 0x3ad && c <= 0x3af) return c - 0x25;
  if (c == 0x3cc) return 0x38c;
  if (c == 0x3cd || c == 0x3ce) return c - 0x3f;
  if (c >= 0x430 && c <= 0x44f) return c - 0x20;
  if (c >= 0x450 && c <= 0x45f) return c - 0x50;
  // 0x482 is a sign and 0x483 to 0x489 are combining marks, so they stay as they are, as do 0x4c0
  // to 0x4cf, which the inner test leaves out.
  if (c >= 0x460 && c <= 0x4ff && c != 0x482 && !(c >= 0x483 && c <= 0x489)) {
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48a && c <= 0x4bf) || (c >= 0x4d0 && c <= 0x4ff)) return (c & 1) ? c - 1 : c;
  }
  return c;
}

uint32_t LowerOf(uint32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0x80) return c;
  if (c >= 0xc0 && c <= 0xde && c != 0xd7) return c + 0x20;
  if (c == 0x178) return 0xff;
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14a && c <= 0x177)) return (c & 1) ? c : c + 1;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17e)) return (c & 1) ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3a9 && c != 0x3a2) return c + 0x20;
  if (c == 0x386) return 0x3ac;
  if (c >= 0x388 && c <= 0x38a) return c + 0x25;
  if (c == 0x38c) return 0x3cc;
  if (c == 0x38e || c == 0x38f) return c + 0x3f;
  if (c >= 0x410 && c <= 0x42f) return c + 0x20;
  if (c >= 0x400 && c <= 0x40f) return c + 0x50;
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48a && c <= 0x4bf) || (c >= 0x4d0 && c <= 0x4ff)) return (c & 1) ? c : c + 1;
  return c;
}

template <class F>
std::string MapCase(std::string_view s, F f) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t start = i;
    uint32_t cp = Decode(s, i);
    // A step of one byte from a high byte means Decode returned it raw. Encoding that value would
    // turn the one byte into two.
    if (i == start + 1 && static_cast<unsigned char>(s[start]) >= 0x80) out += s[start];  // invalid byte: kept as is
    else Encode(f(cp), out);
  }
  return out;
}

// ------------------------------------------------------------- rich text

struct Run {
  // Both offsets index the tag-free string that ParseRuns fills, and `end` is one past the last
  // byte.
  size_t begin, end;  // byte range in the source text
  SDL_Color color;
  bool bold;
};

bool ParseHex(std::string_view h, SDL_Color& out) {
  if (h.size() != 6 && h.size() != 8) return false;
  uint32_t v = 0;
  for (char c : h) {
    int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (d < 0) return false;
    v = v * 16 + d;
  }
  // Six digits get full alpha: ff0000 becomes 0xff0000ff, which unpacks to 255, 0, 0, 255.
  if (h.size() == 6) v = (v << 8) | 0xff;
  out = {static_cast<Uint8>(v >> 24), static_cast<Uint8>(v >> 16), static_cast<Uint8>(v >> 8), static_cast<Uint8>(v)};
  return true;
}

bool NamedColor(std::string_view n, SDL_Color& out) {
  static const std::map<std::string, SDL_Color, std::less<>> names = {
      {"red", {255, 0, 0, 255}},   {"green", {0, 128, 0, 255}},  {"blue", {0, 0, 255, 255}},
      {"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}}, {"yellow", {255, 255, 0, 255}},
      {"orange", {255, 165, 0, 255}}, {"grey", {128, 128, 128, 255}}, {"cyan", {0, 255, 255, 255}}};
  auto it = names.find(n);
  if (it == names.end()) return false;
  out = it->second;
  return true;
}

// Splits `text` into runs of one colour and weight. Tags are recognised only
// when they close, so a stray "<" shows as written.
void ParseRuns(std::string_view text, bool rich, SDL_Color base, bool bold, std::vector<Run>& runs,
               std::string& plain) {
  runs.clear();
  plain.clear();
  // The base colour stays at the bottom of the stack, since a closing tag pops only when more than
  // one entry is there.
  std::vector<SDL_Color> colors{base};
  int boldDepth = bold ? 1 : 0;
  auto push = [&](std::string_view piece) {
    if (piece.empty()) return;
    size_t b = plain.size();
    plain.append(piece);
    bool bb = boldDepth > 0;
    SDL_Color c = colors.back();
    // Text in the same style as the run before it extends that run, so equal neighbours do not
    // split a word into separate pieces.
    if (!runs.empty() && runs.back().end == b && runs.back().bold == bb && runs.back().color.r == c.r &&
        runs.back().color.g == c.g && runs.back().color.b == c.b && runs.back().color.a == c.a)
      runs.back().end = plain.size();
    else
      runs.push_back({b, plain.size(), c, bb});
  };
  size_t i = 0, start = 0;
  while (rich && i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    size_t close = text.find('>', i);
    if (close == std::string_view::npos) break;
    std::string_view tag = text.substr(i + 1, close - i - 1);
    bool known = true;
    SDL_Color c;
    if (tag.rfind("color=", 0) == 0) {
      std::string_view v = tag.substr(6);
      if (!v.empty() && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() >= 2 ? v.size() - 2 : 0);
      if (!v.empty() && v.front() == '#' && ParseHex(v.substr(1), c)) colors.push_back(c);
      else if (NamedColor(v, c)) colors.push_back(c);
      else known = false;
    } else if (tag == "/color") {
      if (colors.size() > 1) colors.pop_back();
    } else if (tag == "b") {
      ++boldDepth;
    } else if (tag == "/b") {
      if (boldDepth > (bold ? 1 : 0)) --boldDepth;
    } else {
      known = false;
    }
    if (!known) {
      // Only the scan moves past the '<'; `start` stays, so the unknown tag is pushed later with
      // the text around it.
      ++i;
      continue;
    }
    push(text.substr(start, i - start));
    i = start = close + 1;
  }
  push(text.substr(start));
}

struct Piece {
  size_t run;
  size_t begin, end;  // bytes in the plain text
  int x, line;
};

struct FontSet {
  std::map<std::pair<int, bool>, TTF_Font*> fonts;
  bool init = false, failed = false;
  // The process is ending: the open fonts close with their cache.
  ~FontSet() {
    for (auto& [k, font] : fonts) TTF_CloseFont(font);
  }
};
FontSet& Fonts() {
  static FontSet f;
  return f;
}

const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace

std::string ToUpper(std::string_view s) { return MapCase(s, UpperOf); }
std::string ToLower(std::string_view s) { return MapCase(s, LowerOf); }

size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    Decode(s, i);
    ++n;
  }
  return n;
}

std::vector<size_t> WordEnds(std::string_view s) {
  std::vector<size_t> ends;
  bool inWord = false;
  size_t index = 0;
  for (size_t i = 0; i < s.size(); ++index) {
    const uint32_t c = Decode(s, i);
    const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    // The last entry moves on while its word lasts: "ab cd" gives 1 and 4.
    if (!space && inWord) ends.back() = index;
    if (!space && !inWord) ends.push_back(index);
    inWord = !space;
  }
  return ends;
}

std::string_view Utf8Prefix(std::string_view s, size_t n) {
  size_t i = 0;
  for (size_t k = 0; k < n && i < s.size(); ++k) Decode(s, i);
  return s.substr(0, i);
}

void Utf8PopBack(std::string& s) {
  if (s.empty()) return;
  // Steps back over continuation bytes (10xxxxxx) to the lead byte, so a multi-byte character goes
  // as a whole.
  size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xc0) == 0x80) --i;
  s.erase(i);
}

std::string StripTags(std::string_view text) {
  std::vector<Run> runs;
  std::string plain;
  ParseRuns(text, true, {255, 255, 255, 255}, false, runs, plain);
  return plain;
}

TTF_Font* GetFont(int px, bool bold) {
  auto& f = Fonts();
  if (f.failed) return nullptr;
  if (!f.init) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
      LogError(std::string("Fonts cannot start: ") + TTF_GetError());
      f.failed = true;
      return nullptr;
    }
    f.init = true;
  }
  // Clamped before the key is made, so sizes out of range share the entry of the nearest limit.
  px = std::clamp(px, 4, 400);
  auto key = std::make_pair(px, bold);
  if (auto it = f.fonts.find(key); it != f.fonts.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(bold ? kBold : kRegular, px);
  if (!font) {
    LogError(std::string("Missing font ") + (bold ? kBold : kRegular) + ": " + TTF_GetError());
    // One failed open turns fonts off for the rest of the process: later calls return null at the
    // top, even for sizes already cached, and the error is not logged again.
    f.failed = true;
    return nullptr;
  }
  f.fonts[key] = font;
  return font;
}

void CloseFonts() {
  auto& f = Fonts();
  for (auto& [k, font] : f.fonts) TTF_CloseFont(font);
  f.fonts.clear();
}

Rect AlignIn(Rect a, float w, float h, TextAnchor al) {
  // The enum is a 3 x 3 table in row order: MiddleCenter is 4, so column 1 and row 1, and the free
  // space is halved both ways.
  int col = static_cast<int>(al) % 3, row = static_cast<int>(al) / 3;
  float x = a.x + (a.width - w) * (col * 0.5f);
  float y = a.y + (a.height - h) * (row * 0.5f);
  return {x, y, w, h};
}

// ------------------------------------------------------------- TextCache

TextCache::~TextCache() { Release(); }

void TextCache::Release() {
  // A texture dies with its renderer, so it is destroyed here only while the generation that made
  // it is still current.
  if (tex_ && generation_ == engine::detail::RendererGeneration()) SDL_DestroyTexture(tex_);
  tex_ = nullptr;
  valid_ = false;
}

SDL_Texture* TextCache::Get(SDL_Renderer* r, const TextKey& key) {
  if (valid_ && generation_ != engine::detail::RendererGeneration()) {
    tex_ = nullptr;  // died with an earlier renderer
    valid_ = false;
  }
  if (valid_ && key == key_) return tex_;
  Release();
  key_ = key;
  valid_ = true;
  w_ = h_ = 0;
  if (key.text.empty() || !r) return nullptr;
  ++renders_;
  // Scratch buffers shared by all caches, kept to reuse their memory. Their contents count only
  // within one call, and two threads must not render at once.
  static std::vector<Run> runs;
  static std::string plain;
  static std::vector<Piece> pieces;
  static std::vector<int> lineWidths;
  SDL_Color base{static_cast<Uint8>(key.rgb >> 16), static_cast<Uint8>(key.rgb >> 8), static_cast<Uint8>(key.rgb), 255};
  ParseRuns(key.text, key.richText, base, key.bold, runs, plain);
  TTF_Font* regular = GetFont(key.fontSize, false);
  TTF_Font* boldFont = GetFont(key.fontSize, true);
  if (!regular || !boldFont) return nullptr;
  int lineSkip = TTF_FontLineSkip(regular);
  pieces.clear();
  lineWidths.assign(1, 0);
  std::string word;
  int line = 0, x = 0;
  // Words (with their trailing space) are placed greedily; a word wider than
  // the line goes on a line of its own.
  for (size_t ri = 0; ri < runs.size(); ++ri) {
    const Run& run = runs[ri];
    TTF_Font* font = run.bold ? boldFont : regular;
    size_t i = run.begin;
    while (i < run.end) {
      if (plain[i] == '\n') {
        lineWidths[line] = x;
        ++line;
        lineWidths.push_back(0);
        x = 0;
        ++i;
        continue;
      }
      size_t j = i;
      while (j < run.end && plain[j] != ' ' && plain[j] != '\n') ++j;
      while (j < run.end && plain[j] == ' ') ++j;
      word.assign(plain, i, j - i);
      int ww = 0, wh = 0;
      TTF_SizeUTF8(font, word.c_str(), &ww, &wh);
      // `x > 0` keeps a too-wide word at the start of a line from leaving an empty line above it.
      // With a wrap width of 100, pieces of 60 and 50 make 110, so the second starts the next line
      // at x 0.
      if (key.wrapWidth > 0 && x > 0 && x + ww > key.wrapWidth) {
        // Trailing spaces of the line do not count for its width.
        lineWidths[line] = x;
        ++line;
        lineWidths.push_back(0);
        x = 0;
      }
      pieces.push_back({ri, i, j, x, line});
      x += ww;
      i = j;
    }
  }
  lineWidths[line] = x;
  // At least 1 pixel wide, so text made only of line breaks still yields a surface with some area.
  int maxW = 1;
  for (int w : lineWidths) maxW = std::max(maxW, w);
  w_ = maxW;
  h_ = lineSkip * static_cast<int>(lineWidths.size());
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surf) return nullptr;
  SDL_FillRect(surf, nullptr, 0);
  int col = static_cast<int>(key.alignment) % 3;
  for (const Piece& p : pieces) {
    const Run& run = runs[p.run];
    word.assign(plain, p.begin, p.end - p.begin);
    while (!word.empty() && word.back() == ' ') word.pop_back();
    if (word.empty()) continue;
    SDL_Surface* g = TTF_RenderUTF8_Blended(run.bold ? boldFont : regular, word.c_str(), run.color);
    if (!g) continue;
    // Glyph pixels are copied with their alpha as they are; blending them onto the clear surface
    // would darken their soft edges.
    SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_NONE);
    int lineOff = (maxW - lineWidths[p.line]) * col / 2;
    SDL_Rect dst{p.x + lineOff, p.line * lineSkip, g->w, g->h};
    SDL_BlitSurface(g, nullptr, surf, &dst);
    SDL_FreeSurface(g);
  }
  tex_ = SDL_CreateTextureFromSurface(r, surf);
  // Noted with the texture so that Get and Release can tell whether the renderer that owns it is
  // still the current one.
  generation_ = engine::detail::RendererGeneration();
  SDL_FreeSurface(surf);
  if (tex_) SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_BLEND);
  return tex_;
}

}  // namespace engine::ui
