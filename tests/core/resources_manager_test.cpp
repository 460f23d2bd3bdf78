// The content registry: loading, price order, map ranges, language choice
// and look-ups.
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "core/ConstantsTD.h"
#include "core/ResourcesManager.h"
#include "engine/log.h"

namespace td {
namespace {

// Builds an item with a single level, because the price that decides the order is read from
// levels[0].
std::shared_ptr<ScriptableItem> PricedItem(int id, int64_t price) {
  auto item = std::make_shared<ScriptableItem>();
  item->itemId = id;
  item->levels.emplace_back();
  item->levels[0].gameStorePrice = price;
  return item;
}

std::vector<int> Ids(const ItemList& list) {
  std::vector<int> ids;
  for (const auto& i : list) ids.push_back(i->itemId);
  return ids;
}

// The expected ids record an insertion order that is not stable. For 30, 10, 20, 10 the list grows
// as 1, then 2 1, then 2 3 1; the last 10 equals the front item and goes before it, giving 4 2 3
// 1. For 10, 20, 30, 20 the fourth item meets its equal at the midpoint and goes before it, giving
// 1 4 2 3. Replacing the method with a stable sort would break these rows.
TEST(ResourcesManagerPriceSort, OrderOfEqualAndMixedPrices) {
  struct Case {
    std::vector<int64_t> prices;  // in asset order; item ids are 1, 2, 3 ...
    std::vector<int> expectedIds;
  } cases[] = {
      {{30, 10, 20, 10}, {4, 2, 3, 1}},  // the later 10 goes in front (equal to the first)
      {{10, 10}, {1, 2}},                // equal to the only one goes after it
      {{20, 10}, {2, 1}},
      {{}, {}},
      {{5, 1, 2, 3, 4, 6}, {2, 3, 4, 5, 1, 6}},
      {{10, 20, 30, 30}, {1, 2, 3, 4}},  // equal to the last goes after it
      {{10, 20, 30, 20}, {1, 4, 2, 3}},  // equal to a midpoint goes before it
  };
  for (const Case& c : cases) {
    ItemList items;
    for (size_t i = 0; i < c.prices.size(); ++i) items.push_back(PricedItem(static_cast<int>(i) + 1, c.prices[i]));
    const ItemList sorted = ResourcesManager::SortByPrice(items);
    EXPECT_EQ(Ids(sorted), c.expectedIds) << ::testing::PrintToString(c.prices);
    for (size_t i = 1; i < sorted.size(); ++i) EXPECT_LE(ItemSortPrice(*sorted[i - 1]), ItemSortPrice(*sorted[i]));
  }
}

TEST(ResourcesManagerPriceSort, ManyItemsStaySorted) {
  ItemList items;
  // The remainders visit all 97 values in a scattered order, starting 0, 62, 27. With 200 items
  // each price occurs at least twice, so ties are frequent.
  for (int i = 0; i < 200; ++i) items.push_back(PricedItem(i, (i * 7919) % 97));
  const ItemList sorted = ResourcesManager::SortByPrice(items);
  ASSERT_EQ(sorted.size(), items.size());
  for (size_t i = 1; i < sorted.size(); ++i) EXPECT_LE(ItemSortPrice(*sorted[i - 1]), ItemSortPrice(*sorted[i]));
}

std::shared_ptr<MapData> MapOf(int id, TDType type) {
  auto m = std::make_shared<MapData>();
  m->mapID = id;
  m->mapType = type;
  return m;
}

TEST(ResourcesManagerMaps, RangesOfPathAndMazeMaps) {
  ResourcesManager rm;
  for (int id = 1; id <= 5; ++id) rm.mapList.push_back(MapOf(id, TDType::Path));
  for (int id = 51; id <= 58; ++id) rm.mapList.push_back(MapOf(id, TDType::Maze));
  // A Front map belongs to neither range; its id of 200 must not raise maxMapsPath.
  rm.mapList.push_back(MapOf(200, TDType::Front));
  {
    engine::LogCapture log;
    EXPECT_TRUE(rm.ComputeMapRanges());
    EXPECT_EQ(rm.maxMapsPath, 5);
    EXPECT_EQ(rm.minMapsMaze, 51);
    EXPECT_FALSE(log.Contains("errrrorrrr"));
  }
  // A Maze map with id 3 falls inside the Path range 1 to 5. The call reports the overlap by
  // returning false and logging once, yet still stores both limits.
  rm.mapList.push_back(MapOf(3, TDType::Maze));
  engine::LogCapture log;
  EXPECT_FALSE(rm.ComputeMapRanges());
  EXPECT_EQ(rm.minMapsMaze, 3);
  EXPECT_EQ(rm.maxMapsPath, 5);
  EXPECT_EQ(log.Count("errrrorrrr"), 1);
}

TEST(ResourcesManagerLoad, LoadsFixtureAndAnswersLookUps) {
  testing::ContentFixtureRoot root;
  ResourcesManager rm;
  engine::LogCapture log;
  rm.Load("English");
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(rm.contentErrors.empty()) << rm.contentErrors.front().Text();
  EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
  ASSERT_NE(rm.GetTower(1), nullptr);
  EXPECT_EQ(rm.GetTower(1)->towerName, "Archer");
  EXPECT_EQ(rm.GetTower(2), nullptr);
  ASSERT_NE(rm.GetCreep(1), nullptr);
  EXPECT_EQ(rm.GetItem(7)->displayName, "Ring");
  EXPECT_EQ(rm.GetRoom(1)->gameMode, GameMode::Training);
  EXPECT_EQ(rm.GetWave(1)->waves[0].groups.size(), 2u);
  ASSERT_NE(rm.GetMap(1), nullptr);
  EXPECT_EQ(rm.itemListSortedGold.size(), 1u);
  EXPECT_EQ(rm.maxMapsPath, 1);

  // The prefab path is shared by the towers, but the id must still be known: tower 1 gets the path
  // and 99 an empty string.
  rm.assets.towerPrefab = "Prefabs/Tower";
  EXPECT_EQ(rm.GetTowerPrefab(1), "Prefabs/Tower");
  EXPECT_EQ(rm.GetTowerPrefab(99), "");
  rm.assets.easyImg = "easy";
  // A level outside the enum falls back to the Easy image, and below to the Easy name, instead of
  // failing.
  EXPECT_EQ(rm.GetLevelImage(static_cast<GameLevel>(42)), "easy");
  EXPECT_EQ(rm.GetLevelName(GameLevel::Easy), "Easy");
  EXPECT_EQ(rm.GetLevelName(static_cast<GameLevel>(42)), "Easy");

  // Loaded lists are clones: the registry's tower is not the stored one.
  EXPECT_NE(rm.towerList[0], TowerDB::LoadDB()->towerList[0]);
  // Maps and wave packs are the stored objects.
  EXPECT_EQ(rm.mapList[0], MapDB::LoadDB()->mapList[0]);
}

TEST(ResourcesManagerLoad, TiledMapLayout) {
  testing::ContentFixtureRoot root;
  ResourcesManager rm;
  rm.Load("English");
  const MapData* map = rm.GetMap(1);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->mapName, "Meadow");
  EXPECT_EQ(map->mapType, TDType::Path);
  // One tile is one unit, with the origin at the top left and y negative going down. The 4 by 3
  // map therefore has its platform from y = -3 up to 0, and the "Path" collider from -2 to -1 is
  // the middle row. The road runs along the centre of that row, at -1.5.
  EXPECT_EQ(map->dimension, (Vec2i{4, 3}));
  EXPECT_EQ(map->layout.renderOrder, "left-up");
  ASSERT_EQ(map->layout.road1.size(), 2u);  // ordered by "index", not by file order
  EXPECT_EQ(map->layout.road1[0], (Vec2f{0, -1.5f}));
  EXPECT_EQ(map->layout.road1[1], (Vec2f{4, -1.5f}));
  EXPECT_EQ(map->layout.platform, (RectF{0, -3, 4, 3}));
  ASSERT_EQ(map->layout.colliders.size(), 2u);
  EXPECT_EQ(map->layout.colliders[0].tag, "Path");
  EXPECT_EQ(map->layout.colliders[0].rect, (RectF{0, -2, 4, 1}));
  ASSERT_NE(map->layout.FindLayer("Tower"), nullptr);
  ASSERT_EQ(map->layout.tilesets.size(), 1u);
  EXPECT_EQ(map->layout.tilesets[0].image, "Sprites/icon");
}

TEST(ResourcesManagerLanguage, PreferenceThenEnglishFallback) {
  testing::ContentFixtureRoot root;
  ResourcesManager rm;
  rm.Load("Portuguese");
  ASSERT_NE(rm.currentLang, nullptr);
  EXPECT_EQ(rm.currentLang->Name, "Portuguese");
  EXPECT_EQ(rm.GetLevelName(GameLevel::Easy), "Fácil");
  // The rows run in order on one registry, so the last shows that a fallback to English does not
  // stick. The row "english" cannot tell a match that ignores case from the fallback, as both end
  // at the same table.
  const struct {
    const char* pref;
    const char* expected;
  } cases[] = {{"english", "English"}, {"Klingon", "English"}, {"", "English"}, {"Portuguese", "Portuguese"}};
  for (const auto& c : cases) {
    rm.SetLanguage(c.pref);
    ASSERT_NE(rm.currentLang, nullptr);
    EXPECT_EQ(rm.currentLang->Name, c.expected) << c.pref;
  }
  // No table by that name and no English table: none.
  EXPECT_EQ(ChooseLanguage({rm.langList[1]}, "Klingon"), nullptr);

  rm.SetLanguage("English");
  // Chat texts are numbered from 1, so 0 gives an empty string. Text 7 comes back with a real line
  // break in it.
  EXPECT_EQ(ConstantsTD::ReadChatText(*rm.currentLang, 7), "Good luck\nHave fun");
  EXPECT_EQ(ConstantsTD::ReadChatText(*rm.currentLang, 0), "");
  EXPECT_EQ(ConstantsTD::ReadChatText(*rm.currentLang, 28), "GGWP");
  ASSERT_NE(rm.currentLang->Find("continue_"), nullptr);
  EXPECT_EQ(rm.currentLang->Find("no_such_key"), nullptr);
}

TEST(TextKeys, AllKeysDistinctAndFindable) {
  // Pins the number of keys, so adding or removing one means changing this figure too.
  EXPECT_EQ(kTextKeyCount, 313);
  for (int i = 0; i < kTextKeyCount; ++i) {
    auto k = FindTextKey(kTextKeyNames[static_cast<size_t>(i)]);
    ASSERT_TRUE(k.has_value());
    // Mapping each name back to its own index also proves the names distinct: two equal names
    // would resolve to one index and fail for the other.
    EXPECT_EQ(static_cast<int>(*k), i);
  }
  EXPECT_EQ(TextKeyName(TextKey::your_opponent_is_disconnect), "your_opponent_is_disconnect");
  EXPECT_FALSE(FindTextKey("About").has_value());
}

}  // namespace
}  // namespace td

