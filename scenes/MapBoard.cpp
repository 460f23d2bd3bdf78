#include "scenes/MapBoard.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/ConstantsTD.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/tilemap.h"

namespace td::scenes {
namespace {

const engine::Sprite* TileSprite(const MapLayout& layout, uint32_t gid) {
  gid &= kTiledGidMask;
  if (gid == 0) return nullptr;
  const MapTileset* set = nullptr;
  for (const MapTileset& ts : layout.tilesets)
    if (static_cast<uint32_t>(ts.firstgid) <= gid) set = &ts;
  if (!set || set->columns <= 0) return nullptr;
  return engine::LoadSpriteTile(set->image, static_cast<int>(gid) - set->firstgid, set->tileWidth, set->tileHeight,
                                set->columns);
}

bool Inside(const RectF& r, float x, float y) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; }

// The bot's build zones on the opponent's board, in runs of cells along each
// row: on a Path map cells beside the road (touching a road cell, corners
// included) are on the best build layer, those one cell further on the mid
// layer; on a Maze map, the cells near the line through the waypoints. On a Path
// map the road and the cells off the build ground are marked as terrain, so
// the bot never counts them as free; the platform there is not walkable, so
// the marks change no route. On a Maze map the floor stays unmarked.
void AddBotBuildZones(engine::Scene& s, const MapData& map, engine::Transform& parent) {
  const MapLayout& layout = map.layout;
  const int w = map.dimension.x, h = map.dimension.y;
  if (w <= 0 || h <= 0 || w > 1000 || h > 1000) return;
  enum Kind : int8_t { kNone, kBest, kMid, kBlocked };
  // Cell (x, row): lower-left corner (x, -row - 1), row 0 at the top.
  std::vector<int8_t> road(static_cast<size_t>(w * h), 0), ground(static_cast<size_t>(w * h), 0);
  std::vector<int8_t> obstacle(static_cast<size_t>(w * h), 0);
  for (int row = 0; row < h; ++row)
    for (int x = 0; x < w; ++x) {
      const float cx = static_cast<float>(x) + 0.5f, cy = -static_cast<float>(row) - 0.5f;
      for (const MapCollider& c : layout.colliders) {
        if (!Inside(c.rect, cx, cy)) continue;
        if (c.tag == "Path") road[static_cast<size_t>(row * w + x)] = 1;
        if (c.tag == "Grid") ground[static_cast<size_t>(row * w + x)] = 1;
        if (c.tag == "Obstacle") obstacle[static_cast<size_t>(row * w + x)] = 1;
      }
    }
  auto roadNear = [&](int x, int row, int reach) {
    for (int j = std::max(0, row - reach); j <= std::min(h - 1, row + reach); ++j)
      for (int i = std::max(0, x - reach); i <= std::min(w - 1, x + reach); ++i)
        if (road[static_cast<size_t>(j * w + i)]) return true;
    return false;
  };
  const bool path = map.mapType == TDType::Path;
  auto kindOf = [&](int x, int row) -> Kind {
    const size_t i = static_cast<size_t>(row * w + x);
    if (road[i] || !ground[i]) return path ? kBlocked : kNone;
    if (obstacle[i]) return kNone;  // on the terrain layer already
    if (!path) {
      // The creeps find their way across the floor near the line through
      // the road's waypoints: cells up to 2 units from it are best, up to 4 mid.
      const float d = layout.RoadLineDistance(static_cast<float>(x) + 0.5f, -static_cast<float>(row) - 0.5f);
      return d <= 2 ? kBest : d <= 4 ? kMid : kNone;
    }
    if (roadNear(x, row, 1)) return kBest;
    if (roadNear(x, row, 2)) return kMid;
    return kNone;
  };
  engine::GameObject* zones = s.CreateObject("BotBuildZones", &parent);
  for (int row = 0; row < h; ++row)
    for (int x = 0; x < w;) {
      const Kind k = kindOf(x, row);
      int end = x + 1;
      while (end < w && kindOf(end, row) == k) ++end;
      if (k != kNone) {
        engine::GameObject* go = s.CreateObject(k == kBest ? "BotBuildBest" : k == kMid ? "BotBuildMid" : "BotNoBuild",
                                                &zones->transform());
        go->layer = k == kBest ? ConstantsTD::layerEnemyBuild
                    : k == kMid ? ConstantsTD::layerEnemyMidBuild
                                : ConstantsTD::layerTerrain;
        const float len = static_cast<float>(end - x);
        go->transform().localPosition = {static_cast<float>(x) + len / 2, -static_cast<float>(row) - 0.5f, 0};
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->SetSize({len, 1});
        box->SetIsTrigger(true);
      }
      x = end;
    }
}

}  // namespace

void InstallSortingLayers() {
  engine::SortingLayers::Set({"Default", "Ground", "Range", "TowerStatus", "Tower", "Creep", "Bullet", "Effects", "UI", "GUI"});
  engine::SortingLayers::SetPositionSort("Tower", engine::PositionSort::BottomRightFirst);
}

MapBoard BuildMapBoard(engine::Scene& s, const MapData& map, engine::Transform* parent, bool player, bool botZones) {
  MapBoard board;
  const MapLayout& layout = map.layout;
  board.root = s.CreateObject("Map" + std::to_string(map.mapID), parent);
  board.root->transform().localPosition = {0, -static_cast<float>(map.firstPos.y), 0};
  // A backing the size of the board under its tiles: where the edges of two
  // neighbouring tiles round to different pixels, it shows through instead
  // of the camera's background, in the colour of the tiles' joints.
  {
    const float w = static_cast<float>(map.dimension.x), h = static_cast<float>(map.dimension.y);
    engine::GameObject* back = s.CreateObject("Backing", &board.root->transform());
    back->transform().localPosition = {w / 2, -h / 2, 0};
    auto* sr = back->AddComponent<engine::SpriteRenderer>();
    sr->sprite = engine::WhiteSprite();
    sr->useDrawSize = true;
    sr->drawSize = {w, h};
    sr->color = engine::Color::From8(94, 100, 114);
    sr->SetSortingLayer("Ground");
    sr->sortingOrder = -1;
  }
  int order = 0;
  for (const MapTileLayer& layer : layout.tileLayers) {
    if (!layer.visible || layer.width <= 0 || layer.height <= 0) continue;
    engine::GameObject* go = s.CreateObject(layer.name, &board.root->transform());
    go->layer = ConstantsTD::layerTerrain;
    // Cell (0, 0) of a tile map is its lower-left corner; the file's row 0 is the top.
    go->transform().localPosition = {0, -static_cast<float>(layer.height), 0};
    auto* tiles = go->AddComponent<engine::Tilemap>();
    bool towerLayer = layer.name == "Tower";
    tiles->SetSortingLayer(towerLayer ? "Tower" : "Ground");
    tiles->sortingOrder = towerLayer ? 0 : order++;
    if (towerLayer && layout.renderOrder == "left-up") tiles->sortOrder = engine::PositionSort::BottomRightFirst;
    tiles->Resize(layer.width, layer.height);
    for (int row = 0; row < layer.height; ++row)
      for (int x = 0; x < layer.width; ++x) {
        uint32_t gid = layer.data[static_cast<size_t>(row * layer.width + x)];
        if (const engine::Sprite* sp = TileSprite(layout, gid)) tiles->SetTile(x, layer.height - 1 - row, sp);
      }
  }
  board.colliders = s.CreateObject("Colliders", &board.root->transform());
  for (const MapCollider& c : layout.colliders) {
    engine::GameObject* go = s.CreateObject(c.tag, &board.colliders->transform());
    go->tag = c.tag;
    // Obstacles block the maze's nodes (the node grid tests the terrain
    // layer); the build grid and the road are found by their tags.
    go->layer = c.tag == "Obstacle" ? ConstantsTD::layerTerrain : 0;
    go->transform().localPosition = {c.rect.x + c.rect.width / 2, c.rect.y + c.rect.height / 2, 0};
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize({c.rect.width, c.rect.height});
    box->SetIsTrigger(true);
  }
  if (botZones) AddBotBuildZones(s, map, board.colliders->transform());
  (void)player;
  return board;
}

}  // namespace td::scenes
