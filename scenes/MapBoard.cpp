#include "scenes/MapBoard.h"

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

}  // namespace

void InstallSortingLayers() {
  engine::SortingLayers::Set({"Default", "Ground", "Range", "TowerStatus", "Tower", "Creep", "Bullet", "Effects", "UI", "GUI"});
  engine::SortingLayers::SetPositionSort("Tower", engine::PositionSort::BottomRightFirst);
}

MapBoard BuildMapBoard(engine::Scene& s, const MapData& map, engine::Transform* parent, bool player) {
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
  (void)player;
  return board;
}

}  // namespace td::scenes
