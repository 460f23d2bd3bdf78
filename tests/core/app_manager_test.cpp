// Application state: setter effects, real-time time-outs, reset, online map,
// aspect figures, backend availability and the persistent objects.
#include <gtest/gtest.h>

#include <memory>

#include "core/AnalyticsManager.h"
#include "kit/LoopbackKit.h"
#include "tests/core/session_fixture.h"

namespace td {
namespace {

using testing::SessionFixture;

// Runs AppManager inside a complete session with a loopback kit as its backend, and checks what
// its methods leave in the rooms, message boxes, labels and menu. SetUp routes the names of
// analytics events into events and hands the kit to SparkManager, whose requests then show up in
// hub.events. Time-outs are tested by advancing the engine with RunFor while a LogCapture counts
// the lines they log.
class AppManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AnalyticsManager::SetSink([this](const AnalyticsEvent& e) { events.push_back(e.name); });
    kit = std::make_shared<kit::LoopbackKit>(hub, "me");
    s.spark()->SetKit(kit);
  }
  // The sink is set through a static call and captures this fixture, so it has to be cleared
  // before events is destroyed.
  void TearDown() override { AnalyticsManager::SetSink({}); }
  int Count(const std::string& name) const { return static_cast<int>(std::count(events.begin(), events.end(), name)); }

  // Declared first because members are destroyed in reverse order: the session and the kit, which
  // both send through the hub, go before it.
  kit::LoopbackHub hub;
  SessionFixture s;
  std::shared_ptr<kit::LoopbackKit> kit;
  std::vector<std::string> events;
};

TEST_F(AppManagerTest, StateSetterEffectsByValue) {
  ASSERT_TRUE(s.rooms()->SetRoom(1, 0));
  // The room and its short code must be in place before the loop, since the search sent on
  // MatchNotFound carries them as attributes.
  s.rooms()->Level().matchShortCode = "CODE";
  struct Case {
    GameState state;
    const char* waiting;  // nullptr: label untouched
    bool botsShown;
    int searches;
  } cases[] = {
      {GameState::Menu, nullptr, true, 0},
      {GameState::FindingMatch, "cancel", true, 0},
      {GameState::MatchNotFound, "try_again", true, 1},
      {GameState::MatchFound, "loading...", false, 0},
      {GameState::MatchFoundWaitEnemy, "waiting_enemy...", false, 0},
      {GameState::PreMatch, nullptr, false, 0},
      {GameState::WaitingLoad, nullptr, true, 0},
      {GameState::Playing, nullptr, true, 0},
      {GameState::Paused, nullptr, true, 0},
      {GameState::Disconnected, nullptr, true, 0},
      {GameState::Finish, nullptr, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumName(c.state)));
    // The dash is a marker no state writes, so a row with nullptr proves that the label was left
    // alone. Together with showing the bot button again, it keeps a row from depending on the
    // state before it.
    s.boxes()->waitingLabel->text = "-";
    s.boxes()->botBtParent->SetActive(true);
    // Both counters keep growing over the rows, so the checks compare differences: MatchNotFound
    // adds one try and one sent event, the other states add none.
    const int tries = s.app()->tryFindRoom;
    const size_t sent = hub.events.size();
    s.app()->SetGameState(c.state);
    EXPECT_EQ(s.app()->gameState(), c.state);
    EXPECT_EQ(s.boxes()->waitingLabel->text, c.waiting ? c.waiting : "-");
    EXPECT_EQ(s.boxes()->botBtParent->activeSelf(), c.botsShown);
    EXPECT_EQ(s.app()->tryFindRoom - tries, c.searches);
    // An assertion that stops the test, because back() below must not be read from an empty list.
    ASSERT_EQ(hub.events.size() - sent, static_cast<size_t>(c.searches));
    if (c.searches) {
      const auto& e = hub.events.back();
      EXPECT_EQ(e.eventKey, "Match_FindRoom");
      EXPECT_EQ(e.attributes["short_code"], "CODE");
      EXPECT_EQ(e.attributes["room_id"], 1);
      EXPECT_EQ(e.attributes["match_group"], "1115");  // sent as text, as the quick search does
      EXPECT_EQ(e.attributes["td_type"], 3);  // competitive Path
    }
  }
  // The pre-match shows both names.
  s.rooms()->enemyDisplayName = "Rival";
  // The rival's name is shown on entering PreMatch, so it has to be in the room before the state
  // is set.
  s.app()->SetGameState(GameState::PreMatch);
  EXPECT_EQ(s.boxes()->enemyDisplayName->text, "Rival");
}

TEST_F(AppManagerTest, TimeOutsActOnlyInTheirStateAndAlwaysLog) {
  struct Case {
    void (AppManager::*start)();
    // The state in which the expiry has an effect. In another state the routine still wakes and
    // logs, but does nothing more.
    GameState guarded;
    double wait;
    const char* log;
    const char* event;
  } cases[] = {
      {&AppManager::StartCountLoadingSessionReady, GameState::MatchFound, 20, "Coroutine1", "PlayerLoadSessionExpire"},
      {&AppManager::StartCountWaitingEnemySessionReady, GameState::MatchFoundWaitEnemy, 15, "Coroutine2",
       "EnemyLoadSessionExpire"},
      {&AppManager::StartCountWaitingEnemyLoadScene, GameState::WaitingLoad, 15, "Coroutine3", "EnemyLoadMapExpire"},
  };
  int started = 0;
  // Of the six runs only one should reach this hook: the third time-out, still stuck in
  // WaitingLoad.
  s.app()->match.StartGame = [&] { ++started; };
  for (const Case& c : cases) {
    for (bool movedOn : {false, true}) {
      SCOPED_TRACE(std::string(c.log) + (movedOn ? " moved on" : " stuck"));
      events.clear();
      started = 0;
      // Starting from Settings makes both outcomes visible: a return to the main menu changes it,
      // and a time-out that leaves the menu alone does not.
      MenuManager::Instance()->menuState = MenuState::Settings;
      s.app()->SetGameState(c.guarded);
      engine::Time::SetTimeScale(0);  // real time runs on
      (s.app()->*c.start)();
      // The state changes after the count has begun. This does not cancel the routine, so its log
      // line is still expected, but without the event.
      if (movedOn) s.app()->SetGameState(GameState::PreMatch);
      engine::LogCapture log;
      // Brackets the end of the wait: for 20 s nothing is logged at 19.9 s, and exactly one line
      // is there at 20.1 s.
      s.eng.RunFor(c.wait - 0.1);
      EXPECT_EQ(log.Count(c.log), 0);
      s.eng.RunFor(0.2);
      EXPECT_EQ(log.Count(c.log), 1);
      EXPECT_EQ(Count(c.event), movedOn ? 0 : 1);
      // Two of the time-outs send the player back to the main menu; the one for WaitingLoad starts
      // the game instead and leaves the menu as it was.
      const bool menuBack = !movedOn && c.guarded != GameState::WaitingLoad;
      EXPECT_EQ(MenuManager::Instance()->menuState, menuBack ? MenuState::MainMenu : MenuState::Settings);
      EXPECT_EQ(started, !movedOn && c.guarded == GameState::WaitingLoad ? 1 : 0);
      // The time scale is global, so it is put back before the next run.
      engine::Time::SetTimeScale(1);
    }
  }
}

TEST_F(AppManagerTest, ResetSingletonsCancelsPendingTimeOutsAndSkipsTheSetter) {
  AppManager* app = s.app();
  RoomManager* rooms = s.rooms();
  ASSERT_TRUE(rooms->SetRoom(1, 0));
  rooms->RandomTowers(false);
  // One flag is set to true and the other to false, because the reset must bring both back to
  // holding no value, which differs from false.
  rooms->SetPlayerReady(true);
  rooms->SetEnemyReady(false);
  rooms->fakePlayer = true;
  rooms->enemyDisplayName = "Rival";
  app->playing = true;
  app->fakeStarted = true;
  app->SetGameState(GameState::MatchFound);
  app->StartCountLoadingSessionReady();
  app->StartCountWaitingEnemySessionReady();
  app->StartCountWaitingEnemyLoadScene();
  s.boxes()->waitingLabel->text = "-";

  app->ResetSingletons();
  EXPECT_EQ(app->gameState(), GameState::Menu);
  EXPECT_EQ(s.boxes()->waitingLabel->text, "-");
  EXPECT_FALSE(rooms->PlayerReady().has_value());
  EXPECT_FALSE(rooms->EnemyReady().has_value());
  EXPECT_FALSE(rooms->fakePlayer);
  EXPECT_TRUE(rooms->enemyDisplayName.empty());
  EXPECT_TRUE(rooms->towers.empty());
  EXPECT_FALSE(app->playing);
  EXPECT_FALSE(app->fakeStarted);

  // Back in a guarded state, the cancelled time-outs never fire.
  app->SetGameState(GameState::MatchFound);
  engine::LogCapture log;
  // Longer than the waits of 15 and 20 s, so all three routines would have ended by now.
  s.eng.RunFor(21);
  // The shared prefix covers Coroutine1 to Coroutine3. As these are logged in any state, a count
  // of 0 shows that the routines were cancelled and not merely held back by their state check.
  EXPECT_EQ(log.Count("Coroutine"), 0);
  EXPECT_EQ(Count("PlayerLoadSessionExpire"), 0);
}

TEST_F(AppManagerTest, SetMapOnlineIgnoredWhilePlayingOrForUnknownMaps) {
  AppManager* app = s.app();
  RoomManager* rooms = s.rooms();
  ASSERT_TRUE(rooms->SetRoom(1, 0));
  rooms->RandomTowers(false);
  ASSERT_EQ(rooms->towers.size(), 4u);

  // Map 52 is accepted further down, so here the refusal comes from the playing flag alone.
  app->playing = true;
  app->SetMapOnline(52);
  EXPECT_EQ(rooms->room->mapID, 1);
  EXPECT_EQ(rooms->towers.size(), 4u);

  app->playing = false;
  {
    engine::LogCapture log;
    // An unknown id must leave everything as it was, so the map has to be looked up before the
    // towers are cleared.
    app->SetMapOnline(99);
    EXPECT_EQ(log.Count("unknown map id 99"), 1);
    EXPECT_EQ(rooms->room->mapID, 1);
    EXPECT_EQ(rooms->towers.size(), 4u);
  }
  // Ready and the pre-match time of 12 are set to values the map change must overwrite; otherwise
  // the checks below could pass without any reset.
  rooms->SetPlayerReady(true);
  s.spark()->timePreMatch = 12;
  app->SetMapOnline(52);
  EXPECT_EQ(rooms->room->mapID, 52);
  EXPECT_EQ(rooms->GetMapData()->mapID, 52);
  EXPECT_EQ(rooms->room->tdType, TDType::Maze);
  EXPECT_TRUE(rooms->towers.empty());
  // The optional must hold false here, not be empty as it is after ResetSingletons.
  EXPECT_EQ(rooms->PlayerReady(), false);
  EXPECT_EQ(rooms->EnemyReady(), false);
  EXPECT_EQ(s.boxes()->timePreMatch, 30);
  EXPECT_EQ(s.spark()->timePreMatch, 0);
}

TEST_F(AppManagerTest, AspectFigures) {
  struct Case {
    int w, h;
    bool error;
    // The expected width is 16 over the screen's width in ninths of its height, and deslX is half
    // of what remains, which centres the picture. 2400 x 1080 gives 2400 / 1080 * 9 = 20, so 16 /
    // 20 = 0.8 and (1 - 0.8) / 2 = 0.1. A screen narrower than 16:9, such as 1024 x 768, keeps the
    // full width and no offset.
    float width, deslX;
  } cases[] = {{1920, 1080, false, 1, 0}, {2160, 1080, true, 16.0f / 18.0f, (1 - 16.0f / 18.0f) / 2},
               {1024, 768, false, 1, 0}, {2400, 1080, true, 16.0f / (2400.0f / 1080 * 9), 0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    engine::Application::SetScreenSize(c.w, c.h);
    s.app()->CheckAspect();
    EXPECT_EQ(s.app()->aspectError, c.error);
    EXPECT_NEAR(s.app()->cameraRectWidth, c.width, 1e-4);
    EXPECT_NEAR(s.app()->cameraDeslX, c.deslX, 1e-4);
    EXPECT_TRUE(s.app()->desktop);
  }
  EXPECT_NEAR(s.app()->cameraDeslX, (1 - 16.0f / (2400.0f / 1080 * 9)) / 2, 1e-4);
}

TEST_F(AppManagerTest, BackendLostWhileSearchingInAMatch) {
  AppManager* app = s.app();
  app->playing = true;
  app->searchingGame = true;
  engine::LogCapture log;
  app->SetGSAvaliable(false);
  EXPECT_TRUE(log.Contains("GS Available: False"));
  EXPECT_FALSE(app->searchingGame);
  EXPECT_EQ(LabelManager::Instance()->displayNameGeneralLabel->text, "trying_to_connect");
  EXPECT_EQ(app->GSAvaliable(), false);
  // Without internet the general label asks to check the connection.
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  // The value is already false, yet the call must still log and change the label: the setter may
  // not return early on an unchanged value.
  app->SetGSAvaliable(false);
  EXPECT_TRUE(log.Contains("Error. Check internet connection!"));
  EXPECT_EQ(LabelManager::Instance()->displayNameGeneralLabel->text, "check_your_connection");
  app->SetGSAvaliable(std::nullopt);
  EXPECT_TRUE(log.Contains("GS Available: "));
  EXPECT_FALSE(app->GSAvaliable().has_value());
}

TEST_F(AppManagerTest, ExactlyFourObjectsSurviveSceneChanges) {
  AppManager* app = s.app();
  RoomManager* rooms = s.rooms();
  SparkManager* spark = s.spark();
  s.eng.scenes().LoadScene(2);
  s.eng.Frame(0);
  s.eng.Frame(0);
  std::vector<std::string> roots, children;
  for (const auto& go : s.eng.scenes().persistent().objects()) {
    // Objects already marked for destruction may still be listed, so they are left out of the
    // comparison.
    if (go->destroyPending()) continue;
    engine::Transform* parent = go->transform().parent();
    (parent ? children : roots).push_back(parent ? parent->gameObject()->name + "/" + go->name : go->name.str());
  }
  EXPECT_EQ(roots, (std::vector<std::string>{"App", "Spark", "Ads", "Learn"}));
  // The children are sorted because their order is not part of the rule, while the roots above are
  // compared in the order they are listed.
  std::sort(children.begin(), children.end());
  EXPECT_EQ(children, (std::vector<std::string>{"App/Bot", "App/Prefs", "App/Resources", "App/Rooms"}));
  // The first instances stay; the new scene's copies went.
  EXPECT_EQ(AppManager::Instance(), app);
  EXPECT_EQ(RoomManager::Instance(), rooms);
  EXPECT_EQ(SparkManager::Instance(), spark);
  // Instance() could be right while a second copy lives on, so the components themselves are
  // counted too.
  EXPECT_EQ(engine::FindObjectsOfType<AppManager>(true).size(), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<RoomManager>(true).size(), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<SparkManager>(true).size(), 1u);
}

}  // namespace
}  // namespace td
