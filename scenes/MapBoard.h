#pragma once
// One board of a map, built from its Tiled layout: a drawn tile layer per
// layer of the file, and the tagged colliders ("Grid", "Path", "Obstacle")
// that placement and the cell test read. The board's origin is the map's
// top-left corner; the map extends right (x) and down (y).
#include "core/content/MapData.h"
#include "engine/scene.h"

namespace td::scenes {

struct MapBoard {
  engine::GameObject* root = nullptr;
  engine::GameObject* colliders = nullptr;
};

// With `botZones`, the board also carries the bot's build zones: colliders on
// the best and mid build layers, and on a Path map terrain marks over the road
// and the cells off the build ground.
MapBoard BuildMapBoard(engine::Scene& scene, const MapData& map, engine::Transform* parent, bool player,
                       bool botZones = false);

// The sorting layers of the match, bottom to top.
void InstallSortingLayers();

}  // namespace td::scenes
