// The shipped maps mark where creeps come in and where they leave: the board
// cell the road enters by holds the terrain's gate tile, the cell it leaves by
// its portal tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/ResourcesManager.h"
#include "core/content/ContentStore.h"

namespace td {
namespace {

// Tile ids in the terrain set (Sprites/Tiles/terrain).
constexpr uint32_t kGateTile = 8, kPortalTile = 9;

// The board cell nearest a road end that lies just outside the board.
std::pair<int, int> EdgeCell(const MapLayout& m, Vec2f end) {
  const int col = std::clamp(static_cast<int>(std::floor(end.x)), 0, m.width - 1);
  const int row = std::clamp(static_cast<int>(std::floor(-end.y)), 0, m.height - 1);
  return {col, row};
}

TEST(ShippedMaps, RoadsStartAtAGateAndEndAtAPortal) {
  ContentStore::Get().Clear();
  ResourcesManager rm;
  rm.Load("English");
  ASSERT_FALSE(rm.mapList.empty());
  for (const auto& map : rm.mapList) {
    SCOPED_TRACE(map->assetPath);
    const MapLayout& m = map->layout;
    const MapTileLayer* ground = m.FindLayer("Ground");
    ASSERT_NE(ground, nullptr);
    ASSERT_EQ(m.tilesets.size(), 1u);
    ASSERT_GT(m.tilesets[0].tileCount, static_cast<int32_t>(kPortalTile));
    ASSERT_GE(m.road1.size(), 2u);
    auto tileAt = [&](std::pair<int, int> c) {
      return (ground->data[static_cast<size_t>(c.second * ground->width + c.first)] & 0x0fffffffu) -
             static_cast<uint32_t>(m.tilesets[0].firstgid);
    };
    const auto in = EdgeCell(m, m.road1.front()), out = EdgeCell(m, m.road1.back());
    EXPECT_EQ(tileAt(in), kGateTile) << "entry cell " << in.first << "," << in.second;
    EXPECT_EQ(tileAt(out), kPortalTile) << "exit cell " << out.first << "," << out.second;
  }
  ContentStore::Get().Clear();
}

}  // namespace
}  // namespace td
