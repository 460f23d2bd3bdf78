/*
 * Stores tiles row by row in one flat list, cell (x, y) at y * width + x, and draws those in view
 * straight to the renderer. The object's position moves the grid; its scale and rotation are not
 * applied. Resize must come before SetTile, since writes outside the grid are ignored and a resize
 * empties it.
 */
#include "engine/render/tilemap.h"

#include <cmath>

#include "engine/render/render_internal.h"

namespace engine {

void Tilemap::Resize(int w, int h) {
  width_ = std::max(0, w);
  height_ = std::max(0, h);
  tiles_.assign(static_cast<size_t>(width_) * height_, Tile{});
}

void Tilemap::SetTile(int x, int y, const Sprite* s) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  tiles_[static_cast<size_t>(y) * width_ + x].sprite = s;
}

const Sprite* Tilemap::GetTile(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
  return tiles_[static_cast<size_t>(y) * width_ + x].sprite;
}

// The colour stays with the cell when SetTile changes or clears its sprite; ClearAllTiles and
// Resize reset it to white.
void Tilemap::SetTileColor(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  tiles_[static_cast<size_t>(y) * width_ + x].color = c;
}

void Tilemap::ClearAllTiles() {
  for (auto& t : tiles_) t = Tile{};
}

Vector2 Tilemap::CellToWorld(int x, int y) const {
  Vector3 o = transform().position();
  return {o.x + x * cellSize.x, o.y + y * cellSize.y};
}

bool Tilemap::WorldToCell(Vector2 w, int& x, int& y) const {
  Vector3 o = transform().position();
  // floor keeps points left of or below the grid outside: -0.5 becomes -1, where a plain cast
  // would give cell 0. x and y are written even when the result is false.
  x = static_cast<int>(std::floor((w.x - o.x) / cellSize.x));
  y = static_cast<int>(std::floor((w.y - o.y) / cellSize.y));
  return x >= 0 && y >= 0 && x < width_ && y < height_;
}

void Tilemap::Draw(const DrawContext& ctx) {
  if (width_ == 0 || height_ == 0) return;
  // Rows and columns in the order the sort rule asks for.
  bool bottomFirst = sortOrder != PositionSort::TopLeftFirst && sortOrder != PositionSort::TopRightFirst;
  bool rightFirst = sortOrder == PositionSort::BottomRightFirst || sortOrder == PositionSort::TopRightFirst;
  Vector3 o = transform().position();
  for (int r = 0; r < height_; ++r) {
    int y = bottomFirst ? r : height_ - 1 - r;
    float wy = o.y + y * cellSize.y;
    // Twice the cell height leaves room for tall tiles that rise into the row above.
    if (wy > ctx.worldBounds.yMax() || wy + cellSize.y * 2 < ctx.worldBounds.y) continue;
    for (int c = 0; c < width_; ++c) {
      int x = rightFirst ? width_ - 1 - c : c;
      const Tile& t = tiles_[static_cast<size_t>(y) * width_ + x];
      if (!t.sprite) continue;
      // A tile fills its cell across and keeps its aspect upwards (tall tiles overlap the row above).
      float w = cellSize.x;
      // A 32x48 image in a cell 1 unit wide is drawn 1.5 units high.
      float h = t.sprite->width > 0 ? cellSize.x * t.sprite->height / t.sprite->width : cellSize.y;
      float wx = o.x + x * cellSize.x;
      if (wx > ctx.worldBounds.xMax() || wx + w < ctx.worldBounds.x) continue;
      SDL_Texture* tex = detail::TextureOf(ctx.renderer, t.sprite);
      if (!tex) continue;
      detail::Tint(tex, color * t.color);
      Vector2 tl = ctx.ToPixels({wx, wy + h});
      Vector2 br = ctx.ToPixels({wx + w, wy});
      SDL_FRect dst{tl.x, tl.y, br.x - tl.x, br.y - tl.y};
      SDL_RenderCopyF(ctx.renderer, tex, nullptr, &dst);
    }
  }
}

}  // namespace engine
