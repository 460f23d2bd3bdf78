// Opening the match scene directly in every shipped room, as the menus would
// leave it: the chosen room, level and map reach the match.
#include <gtest/gtest.h>

#include "core/ResourcesManager.h"
#include "tests/support/headless_game.h"

using td::testing::HeadlessGame;

namespace {

TEST(DirectMatch, EveryShippedRoomOpensItsMatch) {
  std::vector<std::pair<int, int>> rooms;  // id, levels
  {
    HeadlessGame probe;
    ASSERT_TRUE(probe.Start({1}));
    for (const auto& r : td::ResourcesManager::Instance()->roomList)
      rooms.emplace_back(r->prefabID, static_cast<int>(r->levels.size()));
  }
  ASSERT_FALSE(rooms.empty());
  for (auto [id, levels] : rooms) {
    HeadlessGame game;
    int level = levels - 1;
    ASSERT_TRUE(game.Start({2, id, level})) << "room " << id;
    game.Run("wait 0.5");
    auto d = game.Dump();
    EXPECT_EQ(d["scene"], 2) << "room " << id;
    EXPECT_EQ(d["match"]["room"], id);
    EXPECT_EQ(d["room"]["roomLevel"], level) << d["room"].dump();
    EXPECT_GT(d["match"]["maxLifes"].get<int>(), 0) << "room " << id;
  }
}

TEST(DirectMatch, AnUnknownRoomOrLevelIsRefused) {
  {
    HeadlessGame game;
    EXPECT_FALSE(game.Start({2, 9999, 0}));
  }
  HeadlessGame game;
  EXPECT_FALSE(game.Start({2, 5, 42}));
}

}  // namespace
