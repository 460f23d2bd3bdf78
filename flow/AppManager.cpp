/*
 * Holds the app-wide session state and turns its changes into hook calls for the menu, the labels,
 * the match UI and the network side. The setters for game state, connection, sign-in and pending
 * matches store the value first and call hooks after, so a hook that reads it back sees the new
 * one. `playing` decides whether the menu or the match UI is told. Three countdown routines watch
 * the steps of joining a match, and each acts only if the state it guards still holds when its
 * time runs out.
 */
#include "flow/AppManager.h"

#include <string>

#include <nlohmann/json.hpp>

#include "core/AnalyticsManager.h"
#include "core/Guarded.h"
#include "core/HookCalls.h"
#include "core/Loading.h"
#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "flow/FlowHooks.h"
#include "flow/RoomManager.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/render/camera.h"

namespace td {

namespace {

engine::GameObject* RootOf(engine::GameObject* go) {
  engine::Transform* t = &go->transform();
  while (t->parent()) t = t->parent();
  return t->gameObject();
}

}  // namespace

void AppManager::Awake() {
  // A copy whose claim fails removes itself before it touches the application settings or
  // persistence.
  if (!Claim(this)) {
    engine::Destroy(this);
    return;
  }
  engine::Application::SetRunInBackground(true);
  engine::Application::SetKeepScreenAwake(true);
  // The topmost ancestor is marked, not this object, which may be nested under others.
  engine::MarkPersistent(RootOf(gameObject()));
}

void AppManager::Start() {
  if (PrefsManager* prefs = PrefsManager::Instance()) creepAddon = prefs->CreepAddon();
}

void AppManager::OnDestroy() { Release(this); }

void AppManager::SetGameState(GameState value) {
  gameState_ = value;
  const auto v = static_cast<int32_t>(value);
  // A range test on the enum's numeric order: a state inserted between FindingMatch and PreMatch
  // would call this hook too.
  if (v >= static_cast<int32_t>(GameState::FindingMatch) && v <= static_cast<int32_t>(GameState::PreMatch)) {
    CallHook(Flow().labelsWaitingRoom);
  }
  if (value == GameState::MatchNotFound) {
    // Counted even when there is no valid room to search with.
    ++tryFindRoom;
    RoomManager* rooms = RoomManager::Instance();
    if (rooms && rooms->room && rooms->LevelValid()) {
      const auto& room = *rooms->room;
      CallHook(Flow().sparkFindRoom, rooms->Level().matchShortCode, room.tdType, room.gameMode, room.prefabID);
    }
  }
}

void AppManager::SetGSAvaliable(TriState value) {
  engine::LogInfo(std::string("GS Available: ") + TriStateText(value));
  gsAvaliable_ = value;
  Guarded("GS availability", [&] {
    // The value has three states: `== true` matches only a held true, `!value` matches the unknown
    // (empty) one, and the last branch is a held false.
    if (value == true) {
      CallHook(Flow().labelsPlayerLogin);
      if (!playing) CallHook(Flow().menuGSAvailable);
    } else if (!value) {
      if (!playing) CallHook(Flow().menuLoadingGSTrying);
    } else {
      CallHook(Flow().labelsConnectionLost);
      if (!playing) {
        CallHook(Flow().menuLoadingGSTrying);
      } else if (searchingGame) {
        searchingGame = false;
        CallHook(Flow().uiOnlineLabel, CurrentText(TextKey::connection_lost));
      }
      CallHook(Flow().sparkReconnect);
      // This check has a side effect: when offline it can also start loading a scene, before the
      // two hooks below run.
      if (!CheckInternetConnection()) {
        CallHook(Flow().labelsNoInternet);
        CallHook(Flow().menuLoadingGSError);
      }
    }
  });
}

void AppManager::SetGSAuth(TriState value) {
  engine::LogInfo(std::string("GSAuth: ") + TriStateText(value));
  gsAuth_ = value;
  Guarded("GS sign-in", [&] {
    CallHook(Flow().labelsPlayerLogin);
  });
}

void AppManager::SetPendingMatches(int32_t value) {
  pendingMatches_ = value;
  UpdatePendingState();
}

void AppManager::UpdatePendingState() {
  if (playing) {
    CallHook(Flow().uiPendingMatches);
  } else {
    CallHook(Flow().menuCheckPendingState);
  }
}

bool AppManager::CheckInternetConnection() {
  if (engine::Application::internetReachability() != engine::NetworkReachability::NotReachable) return true;
  engine::LogInfo("Error. Check internet connection!");
  if (Loading* loading = Loading::Instance()) loading->LoadScene(1, 1);
  return false;
}

void AppManager::CheckAspect() {
  engine::Camera* cam = engine::Camera::main();
  // Back to the full screen first, so the ratio read below is not that of a narrowed view.
  if (cam) cam->rect = engine::Rect{0, 0, 1, 1};
  // The desktop build always runs windowed and has no on-screen keyboard,
  // so only the device kind is recorded here.
  desktop = engine::Application::deviceType() == engine::DeviceType::Desktop;
  const float a = cam ? cam->aspect() : engine::Application::aspect();
  // The limit lies just above 16:9 (about 1.778). On a 64:27 screen c = 16 / (2.370 * 9) = 0.75,
  // which leaves 0.125 on each side. The results are only stored here; the camera keeps its full
  // rectangle.
  if (a >= 1.779f) {
    aspectError = true;
    const float c = 16.0f / (a * 9.0f);
    cameraDeslX = (1 - c) * 0.5f;
    cameraRectWidth = c;
  } else {
    cameraDeslX = 0;
    cameraRectWidth = 1;
    aspectError = false;
  }
}

void AppManager::OnApplicationFocus(bool hasFocus) {
  // CheckAspect sets `desktop`, so it has to run before this test can tell the device kind.
  if (desktop) return;
  RoomManager* rooms = RoomManager::Instance();
  if (!rooms || !rooms->room || rooms->room->gameNetwork != GameNetwork::Multiplayer) return;
  if (gameState_ != GameState::Playing && gameState_ != GameState::Paused) return;
  CallHook(Flow().sparkFocus, hasFocus);
}

void AppManager::SetMapOnline(int32_t mapID) {
  if (playing) return;
  RoomManager* rooms = RoomManager::Instance();
  if (!rooms) return;
  ResourcesManager* res = ResourcesManager::Instance();
  // Checked before anything changes, so an unknown id leaves the room as it was.
  if (!res || !res->GetMap(mapID)) {
    engine::LogWarning("SetMapOnline: unknown map id " + std::to_string(mapID) + " ignored");
    return;
  }
  rooms->SetEnemyReady(false);
  rooms->SetPlayerReady(false);
  rooms->SetMapId(mapID);
  rooms->UpdateGeneralMapType(mapID);
  CallHook(Flow().boxesMapOnline);
  CallHook(Flow().sparkClearPreMatchTime);
  rooms->RemoveTowersFromList();
  CallHook(Flow().boxesSkip, rooms->playerSkip);
  CallHook(Flow().menuPlaySuccess);
}

void AppManager::ResetSingletons() {
  if (RoomManager* rooms = RoomManager::Instance()) {
    // Ready flags go back to unknown here, while SetMapOnline sets them to false for a new map.
    rooms->SetEnemyReady(std::nullopt);
    rooms->SetPlayerReady(std::nullopt);
    rooms->fakePlayer = false;
    rooms->enemyDisplayName.clear();
    rooms->towers = {};
  }
  playing = false;
  fakeStarted = false;
  // Written directly rather than through SetGameState, so no hooks run.
  gameState_ = GameState::Menu;
  StopAllRoutines();
}

void AppManager::StartCountLoadingSessionReady() { StartRoutine(CountLoadingSessionReady(), "Coroutine1"); }
void AppManager::StartCountWaitingEnemySessionReady() {
  StartRoutine(CountWaitingEnemySessionReady(), "Coroutine2");
}
void AppManager::StartCountWaitingEnemyLoadScene() { StartRoutine(CountWaitingEnemyLoadScene(), "Coroutine3"); }

engine::Routine AppManager::CountLoadingSessionReady() {
  co_await engine::WaitForSecondsRealtime(maxTimeforLoad);
  engine::LogInfo("Coroutine1");
  // SetGameState does not stop this routine, so the test after the wait is what makes an outdated
  // timeout do nothing.
  if (gameState_ != GameState::MatchFound) co_return;
  AnalyticsManager::PlayerLoadSessionExpire();
  CallHook(Flow().sparkCancelRTSession);
  CallHook(Flow().menuChangeState, MenuState::MainMenu);
}

engine::Routine AppManager::CountWaitingEnemySessionReady() {
  co_await engine::WaitForSecondsRealtime(timeWaitEnemySession);
  engine::LogInfo("Coroutine2");
  if (gameState_ != GameState::MatchFoundWaitEnemy) co_return;
  AnalyticsManager::EnemyLoadSessionExpire();
  CallHook(Flow().sparkSendDisconnect);
  CallHook(Flow().menuChangeState, MenuState::MainMenu);
}

engine::Routine AppManager::CountWaitingEnemyLoadScene() {
  co_await engine::WaitForSecondsRealtime(timeWaitEnemyLoadScene);
  engine::LogInfo("Coroutine3");
  if (gameState_ != GameState::WaitingLoad) co_return;
  AnalyticsManager::EnemyLoadMapExpire();
  CallHook(Flow().sparkSendDisconnect);
  // The match starts although the wait for the opponent ran out; the disconnect goes out before it
  // and the notice is shown after it.
  CallHook(match.StartGame);
  CallHook(Flow().uiDisconnectCanvas, CurrentText(TextKey::the_opponent_had_a_connection));
}

nlohmann::json AppManager::Dump() const {
  nlohmann::json j;
  // An unknown value is written as null, which keeps it apart from false.
  auto tri = [](TriState v) -> nlohmann::json { return v ? nlohmann::json(*v) : nlohmann::json(nullptr); };
  j["gameState"] = std::string(EnumName(gameState_));
  j["playing"] = playing;
  j["desktop"] = desktop;
  j["aspectError"] = aspectError;
  j["cameraDeslX"] = cameraDeslX;
  j["cameraRectWidth"] = cameraRectWidth;
  j["lastVersion"] = lastVersion;
  j["maxTimeforLoad"] = maxTimeforLoad;
  j["timeWaitEnemySession"] = timeWaitEnemySession;
  j["timeWaitEnemyLoadScene"] = timeWaitEnemyLoadScene;
  j["creepAddon"] = creepAddon;
  j["searchingGame"] = searchingGame;
  j["forceMatchOnline"] = forceMatchOnline;
  // Only whether a message is held is written, not its content.
  j["matchFoundMessage"] = matchFoundMessage.has_value();
  j["fakeStarted"] = fakeStarted;
  j["GSAvaliable"] = tri(gsAvaliable_);
  j["GSAuth"] = tri(gsAuth_);
  j["pendingMatches"] = pendingMatches_;
  j["forceMatch"] = forceMatch;
  j["tryFindRoom"] = tryFindRoom;
  return j;
}

}  // namespace td
