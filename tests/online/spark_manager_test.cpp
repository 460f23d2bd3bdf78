// The backend client over the in-process loopback: a packet from one
// client's senders reaching the other side's dispatcher and the right
// receiver, the senders' network-mode rule, the dispatcher's checks of bad
// input, and the bot match's local set-up.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/AnalyticsManager.h"
#include "kit/LoopbackKit.h"
#include "tests/core/session_fixture.h"

namespace td {
namespace {

using testing::SessionFixture;

struct Calls {
  std::vector<std::string> log;
  void operator()(const std::string& s) { log.push_back(s); }
  int Count(const std::string& s) const { return static_cast<int>(std::count(log.begin(), log.end(), s)); }
};

class SparkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AnalyticsManager::SetSink([this](const AnalyticsEvent& e) { events.push_back(e.name); });
    MatchHooks& m = s.app()->match;
    m.StartGame = [this] { calls("StartGame"); };
    m.StartSyncRoutine = [this] { calls("StartSyncRoutine"); };
    m.PlayerLoseSingleplayer = [this] { calls("PlayerLoseSingleplayer"); };
    m.PlayerWinSingleplayer = [this] { calls("PlayerWinSingleplayer"); };
    m.PlayerWinMultiplayer = [this] { calls("PlayerWinMultiplayer"); };
    m.ReceiveTower = [this](float x, float y, int32_t k) {
      calls("ReceiveTower " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(k));
    };
    m.ReceiveUpgrade = [this](int32_t n) { calls("ReceiveUpgrade " + std::to_string(n)); };
    m.SparkReceiveAddItem = [this](int32_t n, int32_t i) { calls("AddItem " + std::to_string(n) + " " + std::to_string(i)); };
    m.ReceiveCreepEnemy = [this](float t, int32_t q, int32_t c, int32_t l) {
      calls("CreepEnemy " + std::to_string(t) + " " + std::to_string(q) + " " + std::to_string(c) + " " +
            std::to_string(l));
    };
    m.ReceiveCreepAlied = [this](float, int32_t q, int32_t, int32_t) { calls("CreepAlied " + std::to_string(q)); };
    m.SetEnemyLife = [this](int32_t l) { calls("EnemyLife " + std::to_string(l)); };
    m.gameOver = [] { return false; };
    m.life = [this] { return life; };
    m.enemyLife = [this] { return enemyLife; };
    m.TotalTime = [] { return 10.0f; };
  }
  void TearDown() override { AnalyticsManager::SetSink({}); }

  // A Competitive Path match (room 1): alice, this client, is peer 1; bob's
  // session (peer 2) delivers into the same dispatcher, as the other
  // client's would, and records every packet it is given.
  void OpenMatch() {
    PrefsManager::Instance()->SetUserId("alice");
    s.spark()->SetKit(alice);
    matchId = hub.MakeMatch({alice.get(), bob.get()}, {{"room_id", 1}}, "SC");
    kit::RTListener l;
    l.onPacket = [this](const kit::RTPacket& p) {
      bobGot.push_back(p.opCode);
      s.spark()->OnPacketReceived(p);
    };
    bob->StartRealtimeSession({"", 0, "", matchId}, l);
    Pump();
    ASSERT_EQ(s.rooms()->enemyPeerId, 2);
    ASSERT_EQ(s.rooms()->enemyDisplayName, "bob");
    ASSERT_TRUE(alice->realtimeReady());
    ASSERT_EQ(s.app()->gameState(), GameState::MatchFoundWaitEnemy);
    bobGot.clear();
    hub.serverInbox.clear();
  }
  void Pump() {
    for (int i = 0; i < 4; ++i) {
      alice->Pump();
      bob->Pump();
    }
  }
  void Play(int roomId) {
    s.rooms()->SetRoom(roomId, 0);
    s.app()->playing = true;
    s.app()->SetGameState(GameState::Playing);
  }

  kit::LoopbackHub hub;
  SessionFixture s;
  std::shared_ptr<kit::LoopbackKit> alice = std::make_shared<kit::LoopbackKit>(hub, "alice");
  std::shared_ptr<kit::LoopbackKit> bob = std::make_shared<kit::LoopbackKit>(hub, "bob");
  std::string matchId;
  std::vector<int32_t> bobGot;
  std::vector<std::string> events;
  Calls calls;
  int32_t life = 10, enemyLife = 10;
};

TEST_F(SparkTest, PacketsReachTheOpponentsDispatcherAndTheRightReceiver) {
  OpenMatch();
  // The ready session announced itself to the server with op 61 (checked
  // before OpenMatch cleared the inbox) and the match-found step chose room 1.
  EXPECT_EQ(s.rooms()->room->prefabID, 1);
  EXPECT_EQ(s.rooms()->Level().matchShortCode, "SC");
  Play(1);

  s.spark()->SendTower(3.5f, -2.0f, 4);
  s.spark()->SendUpgrade(7);
  s.spark()->SendEquipItem(7, 1);
  s.spark()->SendCreep(0.5f, 3, 1, 2);
  s.spark()->SendLifeLost(12);
  s.spark()->SendLifeLost(11, -3);  // with this client's view of the opponent, which a peer passes over
  EXPECT_EQ(calls.log, std::vector<std::string>{"CreepAlied 3"});  // queued locally at once
  Pump();
  EXPECT_EQ(bobGot, (std::vector<int32_t>{20, 21, 30, 23, 40, 40}));
  EXPECT_EQ(calls.log, (std::vector<std::string>{"CreepAlied 3", "ReceiveTower 3.500000 -2.000000 4",
                                                 "ReceiveUpgrade 7", "AddItem 7 1", "CreepEnemy 0.500000 3 1 2",
                                                 "EnemyLife 12", "EnemyLife 11"}));
  EXPECT_TRUE(hub.serverInbox.empty());
  EXPECT_EQ(alice->pending(), 0u);

  // The server's packets reach this client only.
  s.app()->playing = false;
  ASSERT_EQ(hub.SendFromServer(matchId, 1, op::SessionConnect, kit::RTData().SetInt(1, 52)), kit::SendResult::Ok);
  hub.SendFromServer(matchId, 1, op::PlayerLoad, {});
  bobGot.clear();
  Pump();
  EXPECT_TRUE(bobGot.empty());
  EXPECT_EQ(s.rooms()->room->mapID, 52);
  EXPECT_EQ(s.rooms()->room->tdType, TDType::Maze);
  EXPECT_EQ(calls.Count("StartGame"), 1);
  // Server-bound senders go to peer 0.
  s.spark()->ConfirmPlayerLoad(1);
  ASSERT_EQ(hub.serverInbox.size(), 1u);
  EXPECT_EQ(hub.serverInbox[0].opCode, op::PlayerLoad);
  EXPECT_EQ(hub.serverInbox[0].sender, 1);
  EXPECT_EQ(hub.serverInbox[0].data.GetInt(1), 1);
}

TEST_F(SparkTest, SendersDoNothingOutsideMultiplayerRooms) {
  OpenMatch();
  struct Case {
    const char* name;
    std::function<void()> choose;
    bool queuesCreeps, botEndCheck;
  } cases[] = {
      {"single-player", [&] { s.rooms()->SetRoom(2, 0); }, false, false},
      {"bot", [&] { FakePlayer::Instance()->ResetFakePlayer(3); s.rooms()->SetFakeRoom(3); }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.log.clear();
    c.choose();
    s.app()->playing = true;
    s.app()->SetGameState(GameState::Playing);
    life = 0;
    SparkManager* sp = s.spark();
    sp->SendTower(1, 1, 1);
    sp->SendUpgrade(1);
    sp->SendSell(1);
    sp->SendUpgradeUltimate(1);
    sp->SendUltimateUse(1);
    sp->SendEquipItem(1, 1);
    sp->SendRemoveItem(1, 1);
    sp->SendCreep(1, 2, 1, 1);
    sp->SendLifeLost(0);
    sp->SendDisconnect();
    sp->SendMaximize();
    sp->SendMinimize();
    sp->SendSkip();
    s.app()->OnApplicationFocus(false);
    Pump();
    EXPECT_TRUE(bobGot.empty());
    EXPECT_TRUE(hub.serverInbox.empty());
    EXPECT_EQ(calls.Count("CreepAlied 2"), c.queuesCreeps ? 1 : 0);
    EXPECT_EQ(calls.Count("PlayerLoseSingleplayer"), c.botEndCheck ? 1 : 0);
  }
  EXPECT_EQ(std::count(events.begin(), events.end(), "FinishFakeWin_3"), 1);
  // Outside a bot session ConfirmReady marks the player ready and sends in every mode.
  s.rooms()->SetRoom(2, 0);
  s.spark()->ConfirmReady();
  Pump();
  EXPECT_EQ(bobGot, std::vector<int32_t>{op::Ready});
  EXPECT_EQ(s.rooms()->PlayerReady(), true);
}

TEST_F(SparkTest, FocusAndLeaveReachTheServerOnlyInOnlineMatches) {
  OpenMatch();
  Play(1);
  s.app()->OnApplicationFocus(false);
  s.app()->OnApplicationFocus(true);
  s.spark()->SendDisconnect();
  Pump();
  ASSERT_EQ(hub.serverInbox.size(), 2u);
  EXPECT_EQ(hub.serverInbox[0].opCode, op::Minimize);
  EXPECT_EQ(hub.serverInbox[1].opCode, op::Maximize);
  EXPECT_EQ(bobGot, std::vector<int32_t>{op::Disconnect});
  // Paused counts as in play; the menus do not.
  hub.serverInbox.clear();
  s.app()->SetGameState(GameState::Paused);
  s.app()->OnApplicationFocus(false);
  s.app()->SetGameState(GameState::WaitingLoad);
  s.app()->OnApplicationFocus(false);
  EXPECT_EQ(hub.serverInbox.size(), 1u);
}

TEST_F(SparkTest, BadPacketsAreDroppedWithOneLogLine) {
  OpenMatch();
  Play(1);
  struct Case {
    const char* name;
    int32_t op;
    kit::RTData data;
    const char* log;  // nullptr: dropped without a trace
  } cases[] = {
      {"unknown tower kind", op::Tower, kit::RTData().SetVector(1, {1, 1}).SetInt(2, 99), "unknown tower kind 99"},
      {"tower kind of the wrong kind", op::Tower, kit::RTData().SetVector(1, {1, 1}).SetFloat(2, 1),
       "field 2 (tower kind) of the wrong kind"},
      {"unknown creep", op::Creep, kit::RTData().SetFloat(1, 1).SetInt(2, 1).SetInt(3, 5).SetInt(4, 1),
       "unknown creep kind 5"},
      {"creep level", op::Creep, kit::RTData().SetFloat(1, 1).SetInt(2, 1).SetInt(3, 1).SetInt(4, 4),
       "field 4 (creep level) out of range"},
      {"negative tower number", op::Upgrade, kit::RTData().SetInt(1, -3), "field 1 (tower number) out of range"},
      {"unknown item", op::EquipItem, kit::RTData().SetInt(1, 1).SetInt(2, 9), "unknown item 9"},
      {"lives", op::LifeLost, kit::RTData().SetInt(1, 5000), "field 1 (lives) out of range"},
      {"missing field", op::Upgrade, kit::RTData(), "field 1 (tower number) missing"},
      {"unknown op", 999, kit::RTData().SetInt(1, 1), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.log.clear();
    ASSERT_EQ(bob->SendRT(c.op, c.data, {1}), kit::SendResult::Ok);
    engine::LogCapture log;
    Pump();
    EXPECT_TRUE(calls.log.empty());
    EXPECT_EQ(log.lines.size(), c.log ? 1u : 0u);
    if (c.log) {
      EXPECT_TRUE(log.Contains(c.log));
    }
  }
  // A map the registry does not know, from the server, changes nothing.
  s.app()->playing = false;
  engine::LogCapture log;
  hub.SendFromServer(matchId, 1, op::SessionConnect, kit::RTData().SetInt(1, 77));
  Pump();
  EXPECT_TRUE(log.Contains("unknown map 77"));
  EXPECT_EQ(s.rooms()->room->mapID, 1);
}

TEST_F(SparkTest, OpponentGoneAndClockOffsetsByState) {
  OpenMatch();
  Play(1);
  s.app()->SetGameState(GameState::WaitingLoad);
  hub.SendFromServer(matchId, 1, op::OpponentGone, {});
  Pump();
  EXPECT_EQ(calls.Count("StartGame"), 1);

  s.app()->SetGameState(GameState::Playing);
  struct Case {
    int64_t offset;
    float timeSync;
    int syncs;
  } cases[] = {{1500, 1, 1}, {-2700, -2, 1}, {999, 0, 0}, {-999, 0, 0}, {1000, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    calls.log.clear();
    hub.SendFromServer(matchId, 1, op::ClockOffset, kit::RTData().SetLong(1, c.offset));
    Pump();
    EXPECT_EQ(s.spark()->timeSync, c.timeSync);
    EXPECT_EQ(calls.Count("StartSyncRoutine"), c.syncs);
  }
  // Pauses for an absent opponent only act in play.
  s.app()->SetGameState(GameState::Menu);
  hub.SendFromServer(matchId, 1, op::OpponentAway, kit::RTData().SetLong(1, 3000));
  Pump();
  EXPECT_EQ(s.app()->gameState(), GameState::Menu);
  s.app()->SetGameState(GameState::Playing);
  hub.SendFromServer(matchId, 1, op::OpponentAway, kit::RTData().SetLong(1, 3000));
  Pump();
  EXPECT_EQ(s.app()->gameState(), GameState::Paused);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  hub.SendFromServer(matchId, 1, op::OpponentBack, {});
  Pump();
  EXPECT_EQ(s.app()->gameState(), GameState::Playing);
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(SparkTest, ResultOpFillsTheRoomAndLogsTowerEvents) {
  OpenMatch();
  Play(1);
  s.rooms()->towers = {s.res->towerList[0], s.res->towerList[2]};
  s.app()->match.BuiltTowerCount = [](int32_t id) { return id * 10; };
  hub.SendFromServer(matchId, 1, op::Win,
                     kit::RTData().SetInt(1, 12).SetInt(3, 1500).SetInt(4, 40).SetInt(5, 41).SetInt(6, 7));
  Pump();
  EXPECT_EQ(s.rooms()->delta_Competitive_MMR, 12);
  EXPECT_EQ(s.rooms()->enemyMMR, 1500);
  EXPECT_EQ(s.rooms()->playerNut, 40);
  EXPECT_EQ(s.rooms()->enemyNut, 41);
  EXPECT_EQ(events, (std::vector<std::string>{"TW_Tower1", "TW_Tower3"}));  // reason 7 logs no reason event
  EXPECT_EQ(calls.Count("PlayerWinMultiplayer"), 1);
}

TEST_F(SparkTest, BotMatchSetUpRunsLocally) {
  s.spark()->SetKit(alice);
  FakePlayer* bot = FakePlayer::Instance();
  bot->StartFakePlayer(3, 0);
  RoomManager* rooms = s.rooms();
  // The session's map opens the menus' tower choice, which enters PreMatch.
  EXPECT_EQ(s.app()->gameState(), GameState::PreMatch);
  EXPECT_EQ(MenuManager::Instance()->menuState, MenuState::Online_Tower);
  EXPECT_TRUE(s.app()->fakeStarted);
  EXPECT_TRUE(rooms->fakePlayer);
  EXPECT_EQ(rooms->room->prefabID, 8);
  EXPECT_EQ(rooms->roomLevel, 1);
  EXPECT_GE(rooms->room->mapID, 1);
  EXPECT_LE(rooms->room->mapID, 3);
  EXPECT_EQ(rooms->PlayerReady(), false);  // cleared by the session-connected step
  EXPECT_EQ(bot->towers.size(), 4u);

  // A skip draws another map and restarts the bot's counter.
  const int32_t before = rooms->room->mapID;
  {
    engine::LogCapture log;
    s.spark()->SendSkip();
    EXPECT_TRUE(rooms->playerSkip);
    EXPECT_NE(rooms->room->mapID, before);
    EXPECT_TRUE(log.Contains("SKIP mapID = " + std::to_string(rooms->room->mapID)));
  }
  s.spark()->ConfirmReady();
  EXPECT_EQ(rooms->PlayerReady(), true);
  s.eng.RunFor(1.9);
  EXPECT_EQ(rooms->EnemyReady(), false);
  engine::LogCapture log;
  s.eng.RunFor(1.2);
  EXPECT_EQ(rooms->EnemyReady(), true);
  // Both ready: the match scene is asked for (no curtain in this test scene).
  EXPECT_TRUE(log.Contains("Singleton<Loading> instance has been not found."));
  // The session time-out finds the set-up moved on only if the menus opened
  // the tower choice; the bot set-up itself never sends to the backend.
  EXPECT_TRUE(hub.serverInbox.empty());
}

TEST_F(SparkTest, BotEndCheckBySide) {
  s.spark()->SetKit(alice);
  struct Case {
    bool alied, tutorial;
    int32_t life, enemyLife;
    const char* call;
    const char* event;
  } cases[] = {
      {true, false, 0, 5, "PlayerLoseSingleplayer", "FinishFakeWin_3"},
      {false, false, 5, -1, "PlayerWinSingleplayer", "FinishFakeLose_3"},
      {true, false, 1, 0, nullptr, nullptr},
      {true, true, 0, 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    calls.log.clear();
    events.clear();
    hub.events.clear();
    FakePlayer::Instance()->ResetFakePlayer(3);
    ASSERT_TRUE(s.rooms()->SetFakeRoom(3));
    if (c.tutorial) s.rooms()->room->gameMode = GameMode::Tutorial;
    life = c.life;
    enemyLife = c.enemyLife;
    s.spark()->SendLifeLostFake(123, c.alied);
    EXPECT_EQ(calls.log.size(), c.call ? 1u : 0u);
    if (c.call) {
      EXPECT_EQ(calls.log[0], c.call);
      EXPECT_EQ(events, std::vector<std::string>{c.event});
      EXPECT_EQ(s.rooms()->delta_Competitive_MMR, 6);
      ASSERT_EQ(hub.events.size(), 1u);
      EXPECT_EQ(hub.events[0].eventKey, "MatchPlayer_UpdateStatisticsFake");
      EXPECT_EQ(hub.events[0].attributes["delta"], c.alied ? -3 : 3);
    }
  }
}

TEST_F(SparkTest, MatchFoundWithoutAValidOpponentPeerOpensNoSession) {
  PrefsManager::Instance()->SetUserId("alice");
  s.spark()->SetKit(alice);
  struct Case {
    const char* name;
    std::vector<kit::MatchParticipant> participants;
    nlohmann::json data;
    const char* log;
  } cases[] = {
      {"server peer", {{"alice", "alice", 1}, {"bob", "bob", 0}}, {{"room_id", 1}}, "valid opponent peer"},
      {"no peer", {{"alice", "alice", 1}, {"bob", "bob", -1}}, {{"room_id", 1}}, "without a peer id"},
      {"alone", {{"alice", "alice", 1}}, {{"room_id", 1}}, "valid opponent peer"},
      {"unknown room", {{"alice", "alice", 1}, {"bob", "bob", 2}}, {{"room_id", 55}}, "Unknown room id 55"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::MatchFoundMessage m;
    m.participants = c.participants;
    m.matchData = c.data;
    m.port = 1;
    s.app()->SetGameState(GameState::FindingMatch);
    engine::LogCapture log;
    s.spark()->OnMatchFound(m);
    EXPECT_EQ(log.Count(c.log), 1);
    EXPECT_EQ(s.rooms()->enemyPeerId, kit::kNoPeer);
    // What came before the bad part stands: the match was found, but no
    // session opens and no session time-out runs.
    EXPECT_EQ(s.app()->gameState(), GameState::MatchFound);
    EXPECT_FALSE(s.app()->searchingGame);
    s.eng.RunFor(21);
    EXPECT_EQ(s.app()->gameState(), GameState::MatchFound);
    EXPECT_FALSE(alice->realtimeReady());
  }
}

TEST_F(SparkTest, ChatIntervalRefusesMessagesWithinSixSeconds) {
  OpenMatch();
  Play(1);
  s.eng.RunFor(1);
  SparkManager* sp = s.spark();
  EXPECT_TRUE(sp->SendChatCustom("hello"));
  s.eng.RunFor(5);
  EXPECT_FALSE(sp->SendChatCustom("again"));
  s.eng.RunFor(2);
  EXPECT_TRUE(sp->SendChatCustom("later"));
  Pump();
  EXPECT_EQ(bobGot, (std::vector<int32_t>{op::Chat, op::Chat}));
  // Outside an online match the interval still starts, but nothing is sent.
  s.rooms()->SetRoom(2, 0);
  s.eng.RunFor(7);
  EXPECT_TRUE(sp->SendChatCustom("offline"));
  EXPECT_FALSE(sp->SendChatCustom("offline again"));
  Pump();
  EXPECT_EQ(bobGot.size(), 2u);
}

}  // namespace
}  // namespace td

namespace td {
namespace {

// A packet without a field it needs is left at that field: the steps before
// it stand. Most leave an error; ops 40, 90 and 98 go silently.
TEST_F(SparkTest, AnAbsentFieldAbandonsThePacketWhereItIsRead) {
  OpenMatch();
  Play(1);
  int towerChoices = 0, awayShown = 0;
  s.spark()->screens.ShowChooseTowerOnline = [&] { ++towerChoices; };
  s.spark()->screens.ShowOpponentAway = [&](const std::string&, float) { ++awayShown; };
  s.app()->match.PlayerLoseMultiplayer = [this] { calls("PlayerLoseMultiplayer"); };
  s.rooms()->towers = {};

  // Op 5 without the end reason: the result fields are kept, the match goes on.
  engine::LogCapture log;
  hub.SendFromServer(matchId, 1, op::Win, kit::RTData().SetInt(1, 9).SetInt(3, 1200).SetInt(4, 40).SetInt(5, 30));
  Pump();
  EXPECT_EQ(s.rooms()->delta_Competitive_MMR, 9);
  EXPECT_EQ(s.rooms()->enemyNut, 30);
  EXPECT_EQ(calls.Count("PlayerWinMultiplayer"), 0);
  EXPECT_TRUE(log.Contains("field 6 missing"));
  // Op 6 without field 4: fields 1 and 3 taken, nothing after.
  hub.SendFromServer(matchId, 1, op::Lose, kit::RTData().SetInt(1, -4).SetInt(3, 900).SetInt(5, 1));
  Pump();
  EXPECT_EQ(s.rooms()->delta_Competitive_MMR, -4);
  EXPECT_EQ(s.rooms()->enemyMMR, 900);
  EXPECT_EQ(s.rooms()->enemyNut, 30);
  EXPECT_EQ(calls.Count("PlayerLoseMultiplayer"), 0);

  // Ops 40 and 90 without their field: silent; 90 still pauses.
  log.lines.clear();
  ASSERT_EQ(bob->SendRT(op::LifeLost, {}, {1}), kit::SendResult::Ok);
  hub.SendFromServer(matchId, 1, op::OpponentAway, {});
  Pump();
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(calls.Count("EnemyLife 0"), 0);
  EXPECT_EQ(s.app()->gameState(), GameState::Paused);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_EQ(awayShown, 0);
  // Op 91 needs no field.
  hub.SendFromServer(matchId, 1, op::OpponentBack, {});
  Pump();
  EXPECT_EQ(s.app()->gameState(), GameState::Playing);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);

  // Op 80 without field 1: the echo's time and the high-latency flag are
  // taken, nothing else is (no op 85 back).
  s.spark()->latency = 1500;
  s.spark()->checkLatency = false;
  s.spark()->lastTimeLatency = 0;
  hub.serverInbox.clear();
  hub.SendFromServer(matchId, 1, op::Time, {});
  Pump();
  EXPECT_EQ(s.spark()->lastTimeLatency, 10.0f);
  EXPECT_TRUE(s.spark()->checkLatency);
  EXPECT_EQ(s.spark()->latency, 1500);
  EXPECT_TRUE(hub.serverInbox.empty());

  // Op 61 without its map in the menus: the tower choice opens, the map stays.
  s.app()->playing = false;
  s.app()->SetGameState(GameState::MatchFoundWaitEnemy);
  const int32_t map = s.rooms()->room->mapID;
  log.lines.clear();
  hub.SendFromServer(matchId, 1, op::SessionConnect, {});
  Pump();
  EXPECT_EQ(towerChoices, 1);
  EXPECT_EQ(s.rooms()->room->mapID, map);
  EXPECT_TRUE(log.Contains("field 1 (map id) missing"));
}

// The searches' events, the endless repeat on "no match" as a plain room
// search in the default group, and the cancel through the matchmaking queue.
TEST_F(SparkTest, SearchesRepeatOnNoMatchAndCancelLeavesTheQueue) {
  PrefsManager::Instance()->SetUserId("alice");
  s.spark()->SetKit(alice);
  SparkManager* sp = s.spark();
  sp->FindRoom("casual_maze", TDType::Maze, GameMode::Casual, 2, "group-77");
  Pump();
  ASSERT_EQ(hub.events.size(), 1u);
  EXPECT_EQ(hub.events[0].eventKey, "Match_FindRoom");
  EXPECT_EQ(hub.events[0].attributes["match_group"], "group-77");
  EXPECT_EQ(hub.events[0].attributes["td_type"], 2);
  EXPECT_EQ(s.app()->gameState(), GameState::FindingMatch);
  EXPECT_TRUE(s.app()->searchingGame);
  const int32_t tries = s.app()->tryFindRoom;
  for (int i = 0; i < 3; ++i) {
    hub.PushMatchNotFound(*alice, "casual_maze");
    Pump();
  }
  ASSERT_EQ(hub.events.size(), 4u);
  EXPECT_EQ(s.app()->tryFindRoom - tries, 3);
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(hub.events[i].eventKey, "Match_FindRoom");
    EXPECT_EQ(hub.events[i].attributes["short_code"], "casual_maze");
    EXPECT_EQ(hub.events[i].attributes["match_group"], "1115");
    EXPECT_EQ(hub.events[i].attributes["td_type"], 2);
  }
  EXPECT_EQ(s.app()->gameState(), GameState::FindingMatch);

  sp->CancelFindRoom("casual_maze");
  EXPECT_EQ(s.app()->gameState(), GameState::Menu);
  EXPECT_TRUE(s.app()->searchingGame);  // until the queue answers
  Pump();
  EXPECT_FALSE(s.app()->searchingGame);
  ASSERT_EQ(hub.events.size(), 5u);
  EXPECT_EQ(hub.events[4].eventKey, "MatchmakingCancel");
  EXPECT_EQ(hub.events[4].attributes, (nlohmann::json{{"matchShortCode", "casual_maze"}, {"matchGroup", "1115"}}));

  // The inviter's cancel of a friend room leaves its own group's queue.
  s.rooms()->friendId = "bob";
  sp->CancelFriendRoom("bob");
  Pump();
  ASSERT_EQ(hub.events.size(), 7u);
  EXPECT_EQ(hub.events[5].eventKey, "MatchFriend_CancelRoom");
  EXPECT_EQ(hub.events[5].attributes["friendId"], "bob");
  EXPECT_EQ(hub.events[6].attributes["matchGroup"], "alicebob");
  EXPECT_TRUE(s.rooms()->friendId.empty());
}

// The end screen's senders: the rematch answers only after the match, the
// report always, the opponent check while an online match is on and not
// finished.
TEST_F(SparkTest, EndScreenSendersByGuard) {
  OpenMatch();
  Play(1);
  bool over = false;
  s.app()->match.gameOver = [&] { return over; };
  SparkManager* sp = s.spark();
  struct Case {
    const char* name;
    bool over;
    GameState state;
    std::vector<int32_t> opponent, server;
  } cases[] = {
      {"in play", false, GameState::Playing, {}, {op::Report, op::CheckOpponent}},
      {"paused", false, GameState::Paused, {}, {op::Report, op::CheckOpponent}},
      {"over", true, GameState::Finish, {op::PlayAgain, op::DontPlayAgain}, {op::Report}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    over = c.over;
    s.app()->SetGameState(c.state);
    bobGot.clear();
    hub.serverInbox.clear();
    sp->SendPlayAgain();
    sp->SendDontPlayAgain();
    sp->SendReportPlayer("bob");
    sp->CheckIfEnemyDisconnect();
    Pump();
    EXPECT_EQ(bobGot, c.opponent);
    std::vector<int32_t> server;
    for (const auto& p : hub.serverInbox) server.push_back(p.opCode);
    EXPECT_EQ(server, c.server);
  }
  EXPECT_EQ(hub.serverInbox.front().data.GetString(1), "bob");
}

}  // namespace
}  // namespace td

namespace td {
namespace {

// Preset texts and emojis share the custom text's interval, online or not
// (the player's own bubble is the chat layer's test).
TEST_F(SparkTest, PresetChatSharesTheInterval) {
  OpenMatch();
  Play(1);
  SparkManager* sp = s.spark();
  s.eng.RunFor(1);
  EXPECT_TRUE(sp->SendTextMsg(3));
  s.eng.RunFor(5);
  EXPECT_FALSE(sp->SendEmojiMsg(4));
  EXPECT_FALSE(sp->SendChatCustom("hi"));
  s.eng.RunFor(2);
  EXPECT_TRUE(sp->SendEmojiMsg(5));
  Pump();
  EXPECT_EQ(bobGot, (std::vector<int32_t>{op::ChatText, op::ChatEmoji}));
  s.rooms()->SetRoom(2, 0);  // not an online room: the bubble, no packet
  s.eng.RunFor(7);
  EXPECT_TRUE(sp->SendTextMsg(6));
  Pump();
  EXPECT_EQ(bobGot.size(), 2u);
}

}  // namespace
}  // namespace td
