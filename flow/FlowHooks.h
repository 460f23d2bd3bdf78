#pragma once
// What AppManager and RoomManager, and the match, its interface and the
// backend client below the menus, tell the folders above them: the menus'
// labels, screens, boxes and ads, the backend client, the bot and the match's
// interface. Each of those folders fills its own entries, once, from the file
// of the manager the entries reach (which is linked whenever that manager can
// exist); an empty entry means nobody is there to tell and the call is dropped.
#include <cstdint>
#include <functional>
#include <string>

#include "core/enums.h"

namespace td {

class RoomManager;

struct FlowHooks {
  // LabelManager.
  std::function<void()> labelsWaitingRoom;
  std::function<void()> labelsPlayerLogin;
  std::function<void()> labelsConnectionLost;
  std::function<void()> labelsNoInternet;
  // MenuManager.
  std::function<void()> menuGSAvailable;
  std::function<void()> menuLoadingGSTrying;
  std::function<void()> menuLoadingGSError;
  std::function<void()> menuCheckPendingState;
  std::function<void()> menuPlaySuccess;
  std::function<void(MenuState)> menuChangeState;
  std::function<void(MenuState)> menuSetState;  // the state alone, nothing shown
  std::function<void(float playVersion, float lastVersion)> menuCheckVersion;
  std::function<void(bool ready)> menuPlayerReady;
  std::function<void(bool ready)> menuEnemyReady;
  // ButtonsMenu: presses the settings button; false when there is none.
  std::function<bool()> menuPressSettings;
  // AdManager: one more game finished.
  std::function<void()> adsGameFinished;
  // MenuBoxes: the online map was named (map info shown, pre-match clock at
  // 30 s); the skip button follows the player's skip; the tower slots.
  std::function<void()> boxesMapOnline;
  std::function<void(bool playerSkipped)> boxesSkip;
  std::function<void()> boxesRedrawSlots;
  std::function<void(int32_t prefabID)> boxesTowerRemoved;
  std::function<void()> boxesTowersCleared;
  // SparkManager.
  std::function<void(const std::string& shortCode, TDType type, GameMode mode, int32_t roomId)> sparkFindRoom;
  std::function<void(bool hasFocus)> sparkFocus;  // SendMaximize / SendMinimize
  std::function<void()> sparkReconnect;
  std::function<void()> sparkClearPreMatchTime;
  std::function<void()> sparkCancelRTSession;
  std::function<void()> sparkSendDisconnect;
  std::function<void()> sparkConfirmReady;
  std::function<void(bool again)> sparkPlayAgain;  // the end screen's answer: SendPlayAgain / SendDontPlayAgain
  std::function<void()> sparkReportPlayer;         // the end screen's report of the opponent
  std::function<void()> sparkCheckIfEnemyDisconnect;
  // UIManager.
  std::function<void(const std::string& text)> uiOnlineLabel;
  std::function<void()> uiPendingMatches;
  std::function<void(const std::string& text)> uiDisconnectCanvas;
  // FakePlayer: a fresh bot of `strategy`; the bot of the tutorials; the
  // bot's name, ranks and nuts copied into the session as the opponent.
  std::function<void(int32_t strategy)> botReset;
  std::function<void()> botTutorial;
  std::function<void(RoomManager& rooms)> botCopyOpponent;
  // The bot's strategy (0 without a bot); its pre-match ready count.
  std::function<int32_t()> botStrategy;
  std::function<void()> botStartReadyCounter;
};

inline FlowHooks& Flow() {
  static FlowHooks hooks;
  return hooks;
}

}  // namespace td
