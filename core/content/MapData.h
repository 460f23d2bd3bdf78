#pragma once
// A map: id, kind, board grid, and the layout read from its Tiled file (tile
// layers, the road "Road1", the build platform and the tagged colliders).
//
// Layout coordinates are world units (one tile = one unit) with the map's
// top-left corner at (0, 0), x to the right and y up, so the map extends
// into negative y. Tile rows stay in file order (row 0 at the top).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/content/ContentTypes.h"

namespace td {

// A Tiled tile id without its three flip bits.
constexpr uint32_t kTiledGidMask = 0x1fffffffu;

struct MapTileset {
  int32_t firstgid = 1;
  std::string name;
  std::string image;  // asset path without extension, relative to assets/
  int32_t tileWidth = 32;
  int32_t tileHeight = 32;
  int32_t columns = 0;
  int32_t tileCount = 0;
};

struct MapTileLayer {
  std::string name;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> data;  // Tiled global tile ids (0 = empty, flip bits kept), row-major
  bool visible = true;
};

struct MapCollider {
  std::string tag;  // "Grid", "Path" or "Obstacle"
  RectF rect;
};

struct MapLayout {
  int32_t width = 0;   // in tiles
  int32_t height = 0;
  int32_t tileWidth = 32;   // pixels per unit
  int32_t tileHeight = 32;
  std::string renderOrder = "right-down";  // "left-up": the Tower layer is drawn from the bottom-right
  std::vector<MapTileset> tilesets;
  std::vector<MapTileLayer> tileLayers;  // in drawing order
  std::vector<Vec2f> road1;              // waypoints in order
  RectF platform;
  std::vector<MapCollider> colliders;

  const MapTileLayer* FindLayer(std::string_view name) const;
  // Distance from (x, y) to the line through the road's waypoints (a large
  // number without two waypoints).
  float RoadLineDistance(float x, float y) const;
};

struct MapData {
  bool disabled = false;
  int32_t mapID = 1;
  int32_t gridSize = 1;
  std::string mapName;
  TDType mapType = TDType::Path;
  Vec2i dimension;
  Vec2i firstPos;
  SpriteRef mapIcon;
  bool player = true;
  MapLayout layout;
  std::string assetPath;
};

using MapList = std::vector<std::shared_ptr<MapData>>;

struct MapDB {
  MapList mapList;

  // The stored maps, as stored (no copy).
  static MapList Load();
  static std::shared_ptr<MapDB> LoadDB();
};

}  // namespace td
