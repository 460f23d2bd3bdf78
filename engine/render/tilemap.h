#pragma once
// Tilemap: a grid of tile sprites drawn as one renderer. Cell (0, 0) has its
// lower-left corner at the object's position; x grows right, y grows up.
// `sortOrder` picks the corner whose tiles draw first, for tall tiles that
// overlap their neighbours.
#include <vector>

#include "engine/render/renderable.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite.h"

namespace engine {

class Tilemap : public Renderable {
 public:
  Vector2 cellSize{1, 1};
  Color color = Color::White();
  PositionSort sortOrder = PositionSort::BottomLeftFirst;

  void Resize(int width, int height);  // clears every tile
  int width() const { return width_; }
  int height() const { return height_; }
  void SetTile(int x, int y, const Sprite* sprite);  // nullptr clears
  const Sprite* GetTile(int x, int y) const;
  void SetTileColor(int x, int y, Color c);
  void ClearAllTiles();
  // Cell under a world point; false when outside the grid.
  bool WorldToCell(Vector2 world, int& x, int& y) const;
  Vector2 CellToWorld(int x, int y) const;  // lower-left corner of the cell

  void Draw(const DrawContext& ctx) override;

 private:
  struct Tile {
    const Sprite* sprite = nullptr;
    Color color = Color::White();
  };
  int width_ = 0, height_ = 0;
  std::vector<Tile> tiles_;
};

}  // namespace engine
