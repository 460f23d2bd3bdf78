#pragma once
// What the match and its interface tell the network: the senders of the
// player's moves, the load and disconnect messages, the latency the match
// watches, the chat keys and the finish screens that received messages open.
// The backend client fills the entries once, at start-up; each filled entry
// does nothing (or reads empty) while no client is up, and an empty entry
// means the game has no backend client.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/HookCalls.h"

namespace td {

// The interface's finish screens that the opponent's messages open.
struct FinishScreens {
  std::function<void(const std::string& text, float seconds)> ShowOpponentAway;
  std::function<void()> HideDisconnectCanvas;
  std::function<void()> EnemyPlayAgain;
  std::function<void()> EnemyDontPlayAgain;
  std::function<void(const std::string& groupId)> StartPlayAgain;
};

struct MatchNetHooks {
  // The session.
  std::function<void(int32_t value)> confirmPlayerLoad;
  std::function<void()> sendDisconnect;
  std::function<void()> sendDisconnectFake;
  std::function<void()> disconnectRealtime;
  // When the last latency reply came (match time); empty without a client.
  std::function<std::optional<float>()> lastTimeLatency;
  std::function<float()> timeSync;  // seconds of slow play after a sync
  // The player's moves.
  // The player's lives, with the opponent's lives as this client sees them.
  std::function<void(int32_t currentLife, int32_t enemyLifeSeen)> sendLifeLost;
  std::function<void(int32_t currentLife, bool alied)> sendLifeLostFake;
  std::function<void(float timeSpaw, int32_t quantity, int32_t creepID, int32_t level)> sendCreep;
  std::function<void(float x, float y, int32_t prefabID)> sendTower;
  std::function<void(int32_t instanceId)> sendUpgrade;
  std::function<void(int32_t instanceId)> sendUpgradeUltimate;
  std::function<void(int32_t instanceId)> sendSell;
  std::function<void(int32_t instanceId)> sendUltimateUse;
  std::function<void(int32_t instanceId, int32_t itemId)> sendEquipItem;
  std::function<void(int32_t instanceId, int32_t itemId)> sendRemoveItem;
  // A friend request to the opponent (the end screen's add-friend button).
  std::function<void(const std::string& playerID, const std::string& message)> sendFriendRequest;
  // The chat box: open; its return key; the allies' chat opened.
  std::function<bool()> chatShowing;
  std::function<void()> sendChatMessage;
  std::function<void()> showAliedChat;
  // Hands the finish screens to the client (false: no client took them);
  // takes them back.
  std::function<bool(const FinishScreens& screens)> attachFinishScreens;
  std::function<void()> detachFinishScreens;
};

inline MatchNetHooks& MatchNet() {
  static MatchNetHooks hooks;
  return hooks;
}

}  // namespace td
