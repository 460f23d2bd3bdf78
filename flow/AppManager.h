#pragma once
// The application object: created in the start scene and kept for the whole
// run. It keeps the game running in the background with the screen awake,
// holds the application state that matchmaking, the menus and the match move
// through, runs the three real-time time-outs of a match set-up, tells the
// server when the app loses or regains focus in an online match, follows the
// backend's availability and sign-in, and works out the device kind and the
// pillar-box of wide screens.
//
// Online road of the state (transitions made by the backend client, the bot
// loopback, the menus and the match):
//
//   Menu -> FindingMatch -> (MatchNotFound -> search again) -> MatchFound
//        -> MatchFoundWaitEnemy -> PreMatch -> WaitingLoad -> Playing <-> Paused
//        -> Finish | Disconnected -> (ResetSingletons) -> Menu
//
// The time-outs each cancel a set-up stuck in the state they guard.
#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "core/MatchHooks.h"
#include "core/TriState.h"
#include "core/enums.h"
#include "engine/behaviour.h"
#include "engine/singleton.h"
#include "kit/ClientKit.h"

namespace td {

class AppManager : public engine::Behaviour, public engine::Singleton<AppManager> {
 public:
  bool playing = false;
  bool desktop = false;
  bool aspectError = false;
  float cameraDeslX = 0;
  float cameraRectWidth = 1;
  float lastVersion = 0;
  float maxTimeforLoad = 20;
  float timeWaitEnemySession = 15;
  float timeWaitEnemyLoadScene = 15;
  int32_t creepAddon = 0;
  bool searchingGame = false;
  bool forceMatchOnline = false;
  std::optional<kit::MatchFoundMessage> matchFoundMessage;
  bool fakeStarted = false;
  bool forceMatch = false;
  int32_t tryFindRoom = 0;

  // The match scene's entry points (filled by the match controller).
  MatchHooks match;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool hasFocus) override;

  GameState gameState() const { return gameState_; }
  // Stores the state; FindingMatch..PreMatch refresh the waiting-room labels,
  // and MatchNotFound also counts the try and searches again.
  void SetGameState(GameState value);

  TriState GSAvaliable() const { return gsAvaliable_; }
  void SetGSAvaliable(TriState value);
  TriState GSAuth() const { return gsAuth_; }
  void SetGSAuth(TriState value);

  int32_t pendingMatches() const { return pendingMatches_; }
  void SetPendingMatches(int32_t value);

  bool CheckInternetConnection();
  void CheckAspect();
  // The server names the map of an online match; ignored while playing.
  void SetMapOnline(int32_t mapID);
  // Returns the session to the menu and cancels pending time-outs.
  void ResetSingletons();

  void StartCountLoadingSessionReady();
  void StartCountWaitingEnemySessionReady();
  void StartCountWaitingEnemyLoadScene();

  nlohmann::json Dump() const;

 private:
  void UpdatePendingState();
  engine::Routine CountLoadingSessionReady();
  engine::Routine CountWaitingEnemySessionReady();
  engine::Routine CountWaitingEnemyLoadScene();

  TriState gsAvaliable_;
  TriState gsAuth_;
  int32_t pendingMatches_ = 0;
  GameState gameState_ = GameState::Menu;
};

}  // namespace td
