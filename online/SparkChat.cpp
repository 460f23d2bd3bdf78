// The chat senders' shared interval and the preset messages: a phrase or an
// emoji picture, sent to the opponent in a multiplayer match and shown in the
// player's own bubble in every mode.
#include "online/ChatManagerPrefab.h"
#include "online/SparkManager.h"
#include "online/SparkThrottle.h"

namespace td {

bool SparkManager::ChatIntervalPassed() { return OncePerWindow(lastTimeMessage, timeMessage); }

bool SparkManager::SendTextMsg(int32_t packID) {
  if (!ChatIntervalPassed()) return false;
  if (Multiplayer() && Playing()) SendToOpponent(op::ChatText, {packID});
  if (ChatManagerPrefab* chat = ChatManagerPrefab::InstanceIfAny()) chat->ShowAliedChat(ChatType::Text, packID);
  return true;
}

bool SparkManager::SendEmojiMsg(int32_t packID) {
  if (!ChatIntervalPassed()) return false;
  if (Multiplayer() && Playing()) SendToOpponent(op::ChatEmoji, {packID});
  if (ChatManagerPrefab* chat = ChatManagerPrefab::InstanceIfAny()) chat->ShowAliedChat(ChatType::Emoji, packID);
  return true;
}

}  // namespace td
