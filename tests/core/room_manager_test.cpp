// The chosen room: clone rules, caches, tutorial and bot rooms, random
// towers, ratings, ready flags, bad input and the direct start.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/core/session_fixture.h"

namespace td {
namespace {

using testing::SessionFixture;

// Each test gets a new session fixture, so the room, towers and flags that one test leaves in the
// manager do not reach the next. Within a test they do carry over from case to case.
class RoomManagerTest : public ::testing::Test {
 protected:
  SessionFixture s;
  RoomManager* rooms() { return s.rooms(); }
};

TEST_F(RoomManagerTest, EveryChoiceInstallsAFreshClone) {
  ResourcesManager& res = *s.res;
  kit::MatchFoundMessage message;
  message.matchShortCode = "SC";
  message.matchData = {{"room_id", 3}};
  // level and mapId are what the choice must leave behind. Room 18 brings map 3 by itself but
  // takes 52 when a map is passed. Bot strategy 4 ends up as level 2 of room 8, the strategy less
  // 2.
  struct Case {
    const char* name;
    std::function<bool()> choose;
    int roomId, level, mapId;
    bool fake;
  } cases[] = {
      {"by id", [&] { return rooms()->SetRoom(1, 0); }, 1, 0, 1, false},
      {"by definition", [&] { return rooms()->SetRoom(*res.GetRoom(18), 0); }, 18, 0, 3, false},
      {"by definition and map", [&] { return rooms()->SetRoom(*res.GetRoom(18), 0, 52); }, 18, 0, 52, false},
      {"by message", [&] { return rooms()->SetRoom(message); }, 3, 0, 51, false},
      {"bot room", [&] { return rooms()->SetFakeRoom(4); }, 8, 2, 2, true},
      {"Path tutorial", [&] { return rooms()->StartTutorial(true); }, 7, 0, 1, true},
      {"Maze tutorial", [&] { return rooms()->StartTutorial(false); }, 8, 0, 51, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A change to the previous choice must not survive the next one.
    rooms()->room->gameMode = GameMode::Campaing;
    // Level() belongs to the chosen room, so this marker has to vanish with the old clone.
    rooms()->Level().matchShortCode = "stale";
    // Set to the opposite of the expected value, so a choice that forgot to write the flag would
    // fail.
    rooms()->fakePlayer = !c.fake;
    ASSERT_TRUE(c.choose());
    const ScriptableRoom* stored = res.GetRoom(c.roomId);
    EXPECT_NE(rooms()->room.get(), stored);
    EXPECT_EQ(rooms()->room->prefabID, c.roomId);
    EXPECT_EQ(rooms()->roomLevel, c.level);
    EXPECT_EQ(rooms()->room->mapID, c.mapId);
    EXPECT_EQ(rooms()->GetMapData()->mapID, c.mapId);
    EXPECT_NE(rooms()->room->gameMode, GameMode::Campaing);
    EXPECT_NE(rooms()->Level().matchShortCode, "stale");
    EXPECT_EQ(rooms()->fakePlayer, c.fake);
    // Writing the clone leaves the registry's room alone.
    rooms()->room->mapID = 99;
    // stored points into the registry. If the manager had installed that object itself, the 99
    // would show here and spoil the room for later choices.
    EXPECT_NE(stored->mapID, 99);
  }
  // The Maze tutorial ran last, so its opponent name is the one left.
  EXPECT_EQ(rooms()->enemyDisplayName, "Tutorial");
}

// The expected values are read from the bot after the call, so the checks hold whatever name,
// rating and nuts it was given.
TEST_F(RoomManagerTest, BotRoomCopiesTheBotAndIsFake) {
  ASSERT_TRUE(rooms()->SetFakeRoom(3));
  const FakePlayer* bot = FakePlayer::Instance();
  EXPECT_EQ(rooms()->room->gameMode, GameMode::Fake);
  EXPECT_EQ(rooms()->room->gameNetwork, GameNetwork::Fake);
  EXPECT_EQ(rooms()->enemyDisplayName, bot->fakeName);
  EXPECT_EQ(rooms()->enemyMMRCasualMaze, bot->fakeMmrMaze);
  EXPECT_EQ(rooms()->enemyNut, bot->fakeNuts);
}

TEST_F(RoomManagerTest, MapIdKeepsTheWaveCacheAndANewRoomClearsBoth) {
  ASSERT_TRUE(rooms()->SetRoom(1, 0));
  WaveData* wave = rooms()->GetWaveData();
  ASSERT_NE(wave, nullptr);
  ASSERT_TRUE(rooms()->SetMapId(2));
  // Renumbering the stored wave pack makes a look-up fail, so the same pointer coming back proves
  // that GetWaveData answered from its cache. SetMapId must not have dropped it.
  s.res->waveList.front()->prefabID = 42;  // a fresh look-up would now find nothing
  EXPECT_EQ(rooms()->GetWaveData(), wave);
  EXPECT_EQ(rooms()->GetMapData()->mapID, 2);
  // A copy is handed over, so the registry's room is not the one installed. The new room empties
  // both caches: the wave is looked up again and not found, and the map returns from 2 to the
  // room's own 1.
  rooms()->SetRoomDefinition(s.res->GetRoom(1)->ShallowCopy());
  EXPECT_EQ(rooms()->GetWaveData(), nullptr);
  EXPECT_EQ(rooms()->GetMapData()->mapID, 1);
}

TEST_F(RoomManagerTest, RandomTowersFillsOnlyFreeSlots) {
  ASSERT_TRUE(rooms()->SetRoom(2, 0));  // single-player: no peer, nothing to send
  const auto& list = s.res->towerList;
  rooms()->AddTowerToList(list[0]);
  rooms()->AddTowerToList(list[5]);
  rooms()->RandomTowers(false);
  ASSERT_EQ(rooms()->towers.size(), 4u);
  std::set<int> ids;
  for (const auto& t : rooms()->towers) ids.insert(t->prefabID);
  // Four distinct ids among four towers means no pick was repeated. Ids 1 and 6 are the two towers
  // chosen by hand, which filling must keep.
  EXPECT_EQ(ids.size(), 4u);
  EXPECT_TRUE(ids.count(1) && ids.count(6));
  EXPECT_FALSE(rooms()->PlayerReady().has_value());

  const auto before = rooms()->towers;
  // The argument asks for confirmation as well. With no free slot the towers stay as they are, but
  // the ready flag is still set.
  rooms()->RandomTowers(true);
  EXPECT_EQ(rooms()->towers, before);
  EXPECT_EQ(rooms()->PlayerReady(), true);  // confirmed ready all the same
  // The four slots are taken, so a further tower is refused.
  EXPECT_FALSE(rooms()->AddTowerToList(list[7]));
}

TEST_F(RoomManagerTest, UsingRatingByModeAndMapKind) {
  // Three different ratings, so the result shows which field was used. In Casual only Path maps
  // use the Path rating; Front shares the one for Maze. Other modes listed here use enemyMMR
  // whatever the map kind.
  rooms()->enemyMMR = 1;
  rooms()->enemyMMRCasualPath = 2;
  rooms()->enemyMMRCasualMaze = 3;
  struct Case {
    GameMode mode;
    TDType type;
    int expected;
  } cases[] = {{GameMode::Casual, TDType::Maze, 3}, {GameMode::Casual, TDType::Path, 2},
               {GameMode::Casual, TDType::Front, 3}, {GameMode::Competitive, TDType::Maze, 1},
               {GameMode::Competitive, TDType::Path, 1}, {GameMode::Fake, TDType::Path, 1}};
  for (const Case& c : cases) {
    rooms()->room->gameMode = c.mode;
    rooms()->room->tdType = c.type;
    EXPECT_EQ(rooms()->GetUsingMMR(), c.expected);
  }
}

TEST_F(RoomManagerTest, ReadyLabelsOnlyOutsideAMatch) {
  auto* label = s.eng.scenes().active()->CreateObject("ready");
  MenuManager::Instance()->playerReadyLabel = label;
  label->SetActive(false);
  // While a match is playing the flag is stored but the label stays hidden.
  s.app()->playing = true;
  rooms()->SetPlayerReady(true);
  EXPECT_EQ(rooms()->PlayerReady(), true);
  EXPECT_FALSE(label->activeSelf());
  s.app()->playing = false;
  // The flag is already true, but the call must still refresh the label, or it would stay hidden
  // after the match.
  rooms()->SetPlayerReady(true);
  EXPECT_TRUE(label->activeSelf());
  rooms()->SetPlayerReady(std::nullopt);
  EXPECT_FALSE(label->activeSelf());
}

TEST_F(RoomManagerTest, UnknownIdsAreIgnoredWithOneLogLine) {
  ASSERT_TRUE(rooms()->SetRoom(1, 0));
  const ScriptableRoom* before = rooms()->room.get();
  // noRoom keeps its match data empty, so it has no room_id at all; badRoom names a room that does
  // not exist.
  kit::MatchFoundMessage noRoom, badRoom;
  badRoom.matchData = {{"room_id", 77}};
  struct Case {
    const char* name;
    std::function<bool()> call;
    const char* log;
  } cases[] = {
      {"room id", [&] { return rooms()->SetRoom(77, 0); }, "Unknown room id 77"},
      {"level index", [&] { return rooms()->SetRoom(1, 3); }, "has no level 3"},
      {"negative level", [&] { return rooms()->SetRoom(1, -1); }, "has no level -1"},
      {"bot strategy", [&] { return rooms()->SetFakeRoom(9); }, "has no level 7"},
      {"map id", [&] { return rooms()->SetMapId(4); }, "Unknown map id 4"},
      {"message without room", [&] { return rooms()->SetRoom(noRoom); }, "without a room id"},
      {"message with unknown room", [&] { return rooms()->SetRoom(badRoom); }, "Unknown room id 77"},
      {"direct start", [&] { return rooms()->ChooseRoomForDirectStart(77, 0); }, "Unknown room id 77"},
  };
  // Each bad call has to fail before it changes anything: the same room object, map 1 and level 0
  // must remain. Strategy 9 becomes level 7, which room 8 lacks, hence that text in the log.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    EXPECT_FALSE(c.call());
    EXPECT_EQ(log.Count(c.log), 1);
    // Counts every captured line, so a second message with other wording fails too.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(rooms()->room.get(), before);
    EXPECT_EQ(rooms()->room->mapID, 1);
    EXPECT_EQ(rooms()->roomLevel, 0);
  }
}

TEST_F(RoomManagerTest, DirectStartLeavesWhatTheMenusWould) {
  struct Case {
    int room, level;
    bool fake;
    size_t towers;
  } cases[] = {{2, 0, false, 4}, {8, 1, true, 4}, {7, 0, true, 5}};
  // The cases share one manager. The room without a bot comes first, so its empty opponent name is
  // checked before any bot has set one. The tutorial room brings five towers, one more than the
  // four slots filled in the other two.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    ASSERT_TRUE(rooms()->ChooseRoomForDirectStart(c.room, c.level));
    EXPECT_EQ(rooms()->room->prefabID, c.room);
    EXPECT_EQ(rooms()->roomLevel, c.level);
    EXPECT_NE(rooms()->GetMapData(), nullptr);
    EXPECT_NE(rooms()->GetWaveData(), nullptr);
    EXPECT_EQ(rooms()->fakePlayer, c.fake);
    EXPECT_EQ(rooms()->towers.size(), c.towers);
    EXPECT_EQ(rooms()->PlayerReady(), true);
    EXPECT_EQ(rooms()->EnemyReady(), true);
    EXPECT_EQ(!rooms()->enemyDisplayName.empty(), c.fake);
  }
  // These checks see what the last case left, room 7 with its five towers and strategy 1.
  EXPECT_EQ(FakePlayer::Instance()->strategy, 1);
  const nlohmann::json j = rooms()->Dump();
  EXPECT_EQ(j["room"]["prefabID"], 7);
  EXPECT_EQ(j["towers"].size(), 5u);
  EXPECT_EQ(j["PlayerReady"], true);
  // Choosing a room directly prepares the match but does not start it, so the application still
  // reports the menu state.
  EXPECT_EQ(s.app()->Dump()["gameState"], "Menu");
}

}  // namespace
}  // namespace td
