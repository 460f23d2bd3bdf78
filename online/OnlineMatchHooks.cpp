/*
 * Fills the match's table of network callbacks with small functions that pass each call on to the
 * backend client or the typed chat. None of them keeps a manager: each looks it up when called, so
 * the table can be filled before those objects exist and stays usable after they go. With no
 * client or chat present, sends do nothing and queries return a neutral answer. The finish screens
 * go the other way, as the match hands over callbacks that the client calls when packets arrive.
 */
#include "online/OnlineMatchHooks.h"

#include "match/MatchNetHooks.h"
#include "online/ChatManagerFullText.h"
#include "online/SparkManager.h"
#include "kit/ClientKit.h"

namespace td {
namespace {

// Runs `f` on the backend client when there is one.
template <class F>
void OnSpark(F&& f) {
  if (SparkManager* s = SparkManager::InstanceIfAny()) f(*s);
}

// Runs `f` on the typed chat when there is one.
template <class F>
void OnChat(F&& f) {
  if (ChatManagerFullText* chat = ChatManagerFullText::InstanceIfAny()) f(*chat);
}

}  // namespace

void InstallOnlineMatchHooks() {
  // Plain assignment to the table's slots, so a repeated call puts equivalent functions in place.
  MatchNetHooks& h = MatchNet();
  // The session.
  h.confirmPlayerLoad = [](int32_t value) {
    if (SparkManager* s = SparkManager::Instance()) s->ConfirmPlayerLoad(value);
  };
  h.sendDisconnect = [] { OnSpark([](SparkManager& s) { s.SendDisconnect(); }); };
  h.sendDisconnectFake = [] { OnSpark([](SparkManager& s) { s.SendDisconnectFake(); }); };
  h.disconnectRealtime = [] {
    OnSpark([](SparkManager& s) {
      // A client can exist without a kit, so both are tested.
      if (s.kit()) s.kit()->DisconnectRealtime();
    });
  };
  h.lastTimeLatency = []() -> std::optional<float> {
    SparkManager* s = SparkManager::InstanceIfAny();
    // An empty result means there is no client, which a caller can tell from a recorded time of 0.
    return s ? std::optional<float>(s->lastTimeLatency) : std::nullopt;
  };
  h.timeSync = [] {
    SparkManager* s = SparkManager::InstanceIfAny();
    // Zero stands for no clock offset when there is no client.
    return s ? s->timeSync : 0.f;
  };
  // The player's moves.
  h.sendLifeLost = [](int32_t life, int32_t seen) {
    OnSpark([life, seen](SparkManager& s) { s.SendLifeLost(life, seen); });
  };
  h.sendLifeLostFake = [](int32_t life, bool alied) {
    // Capturing by reference is fine here because OnSpark runs the function before it returns,
    // while the arguments still live.
    OnSpark([&](SparkManager& s) { s.SendLifeLostFake(life, alied); });
  };
  h.sendCreep = [](float timeSpaw, int32_t quantity, int32_t creepID, int32_t level) {
    OnSpark([&](SparkManager& s) { s.SendCreep(timeSpaw, quantity, creepID, level); });
  };
  h.sendTower = [](float x, float y, int32_t prefabID) {
    OnSpark([&](SparkManager& s) { s.SendTower(x, y, prefabID); });
  };
  h.sendUpgrade = [](int32_t n) { OnSpark([n](SparkManager& s) { s.SendUpgrade(n); }); };
  h.sendUpgradeUltimate = [](int32_t n) { OnSpark([n](SparkManager& s) { s.SendUpgradeUltimate(n); }); };
  h.sendSell = [](int32_t n) { OnSpark([n](SparkManager& s) { s.SendSell(n); }); };
  h.sendUltimateUse = [](int32_t n) { OnSpark([n](SparkManager& s) { s.SendUltimateUse(n); }); };
  h.sendFriendRequest = [](const std::string& playerID, const std::string& message) {
    OnSpark([&](SparkManager& s) { s.FriendRequest(playerID, message); });
  };
  h.sendEquipItem = [](int32_t instanceId, int32_t itemId) {
    OnSpark([&](SparkManager& s) { s.SendEquipItem(instanceId, itemId); });
  };
  h.sendRemoveItem = [](int32_t instanceId, int32_t itemId) {
    OnSpark([&](SparkManager& s) { s.SendRemoveItem(instanceId, itemId); });
  };
  // The chat box.
  h.chatShowing = [] {
    ChatManagerFullText* chat = ChatManagerFullText::InstanceIfAny();
    // No chat object counts as a closed chat.
    return chat && chat->showingChat;
  };
  h.sendChatMessage = [] { OnChat([](ChatManagerFullText& chat) { chat.SendChatMessage(); }); };
  h.showAliedChat = [] { OnChat([](ChatManagerFullText& chat) { chat.ShowAliedChat(); }); };
  // The finish screens.
  h.attachFinishScreens = [](const FinishScreens& f) {
    SparkManager* spark = SparkManager::InstanceIfAny();
    // False tells the caller that there was no client and nothing was attached.
    if (!spark) return false;
    auto& s = spark->screens;
    // Copies these five callbacks one by one, so the client's other screen callbacks, such as the
    // chat ones, are left alone.
    s.ShowOpponentAway = f.ShowOpponentAway;
    s.HideDisconnectCanvas = f.HideDisconnectCanvas;
    s.EnemyPlayAgain = f.EnemyPlayAgain;
    s.EnemyDontPlayAgain = f.EnemyDontPlayAgain;
    s.StartPlayAgain = f.StartPlayAgain;
    return true;
  };
  h.detachFinishScreens = [] {
    OnSpark([](SparkManager& spark) {
      auto& s = spark.screens;
      // Clears the same five that attach sets. The packet dispatcher tests each before calling, so
      // packets that arrive after this are harmless to closed finish screens.
      s.ShowOpponentAway = nullptr;
      s.HideDisconnectCanvas = nullptr;
      s.EnemyPlayAgain = nullptr;
      s.EnemyDontPlayAgain = nullptr;
      s.StartPlayAgain = nullptr;
    });
  };
}

}  // namespace td
