#pragma once
// The backend client: the one persistent object through which the game talks
// to the game backend and to the real-time session of a match. It registers
// the kit's handlers, sends the match's packets and dispatches the received
// ones into the match, and plays the bot match's set-up locally in place of
// the server and the opponent (the members ending in "Fake").
//
// Senders' rule: match code calls the senders without looking at the network
// mode. Each does nothing unless the chosen room's network is Multiplayer,
// except: SendCreep also queues the batch locally in Fake rooms; SendLifeLost
// runs the bot's end check in Fake rooms; SendSkip and ConfirmReady hand over
// to the bot loopback in a bot session, and ConfirmReady otherwise sends in
// every mode; ConfirmPlayerLoad, the session senders and the latency replies
// test nothing.
//
// Every outgoing payload is packed through the op table and every received
// packet is checked against it before its handler runs; a packet that fails
// the check (or names an unknown tower, creep, item or map) is dropped with
// one log line.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/content/ContentTypes.h"
#include "core/enums.h"
#include "engine/audio/audio.h"
#include "engine/behaviour.h"
#include "engine/singleton.h"
#include "online/OpTable.h"
#include "online/kit/ClientKit.h"

namespace td {

struct MatchHooks;

class SparkManager : public engine::Behaviour, public engine::Singleton<SparkManager> {
 public:

  engine::AudioSource* audioSource = nullptr;
  int32_t latency = 0;
  int32_t roundTrip = 0;
  bool checkLatency = false;
  int32_t pingCount = 0;
  float pingSum = 0;
  float lastTimeLatency = 0;
  float timeSync = 0;
  int64_t timePreMatch = 0;
  float timeMessage = 6;
  float lastTimeMessage = 0;

  // Menu and match-interface screens that received ops open; the menus and
  // the match interface set them (empty: nothing shown).
  struct ScreenHooks {
    std::function<void()> ShowChooseTowerOnline;  // op 61: the online tower choice
    std::function<void()> StartClockPreMatch;     // op 61: the pre-match clock
    std::function<void()> FriendsReset;           // op 61: friend screens' boxes closed
    std::function<void()> HideTowerBox;           // op 63
    std::function<void()> PreviusState;           // op 7 in the menus
    std::function<void(const std::string& text, float seconds)> ShowOpponentAway;  // ops 90, 98
    std::function<void()> HideDisconnectCanvas;                                     // ops 91, 99
    std::function<void()> EnemyPlayAgain;                                           // op 8
    std::function<void()> EnemyDontPlayAgain;                                       // op 9
    std::function<void(const std::string& groupId)> StartPlayAgain;                 // op 11
    std::function<void(const std::string& text)> ShowEnemyText;                     // op 101
    std::function<void(bool emoji, int32_t id)> ShowEnemyChat;                      // ops 102, 103
  } screens;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;

  // The kit in use (not owned by this object's callers). Handlers are
  // registered once the object has started.
  void SetKit(std::shared_ptr<kit::ClientKit> k);
  kit::ClientKit* kit() const { return kit_.get(); }

  // --- sound cues ---
  void PlayNotification();
  void PlayMatchFound();
  void PlayError();
  void PlaySessionConnected();
  void PlayPlayerReady();
  void PlayStartGame();

  // --- match senders ---
  void SendTower(float pos_x, float pos_y, int32_t prefabID);
  void SendUpgrade(int32_t instanceID);
  void SendSell(int32_t instanceID);
  void SendUpgradeUltimate(int32_t instanceID);
  void SendUltimateUse(int32_t instanceID);
  void SendEquipItem(int32_t instanceId, int32_t itemId);
  void SendRemoveItem(int32_t instanceId, int32_t itemId);
  void SendCreep(float timeSpaw, int32_t quantity, int32_t creepID, int32_t level);
  void SendLifeLost(int32_t currentLife);
  void ConfirmPlayerLoad(int32_t value);
  void SendDisconnect();
  void CancelRTSession();
  void SendMaximize();
  void SendMinimize();
  void ConfirmReady();
  void SendSkip();
  void SendRTSessionConnect();
  void SendRTSessionError();
  void SendTime();
  // Op 101 within the chat interval; false when refused by the interval.
  bool SendChatCustom(const std::string& message);
  // The short code is taken by value: it often lives in the room this replaces.
  void FindRoom(std::string matchShortCode, TDType type, GameMode mode, int32_t room_id);

  // --- real-time session ---
  // Opens the session for a match-found message.
  void StartNewRTSession(const kit::MatchFoundMessage& message);
  void OnRTReady(bool isReady);
  // The dispatcher: checks the packet against the op table, then acts.
  void OnPacketReceived(const kit::RTPacket& packet);
  void CalculateLatency(const kit::RTData& data);
  void SyncClock(const kit::RTData& data);
  // The kit's match-found message: room, peers, opponent, time-out, session.
  void OnMatchFound(const kit::MatchFoundMessage& message);

  // --- bot loopback ---
  void onMatchFoundMessageFakePlayer(int32_t strategy, int32_t mapId);
  void SendRTSessionConnectFake(int32_t mapId);
  // The local dispatcher of the bot match's set-up (ops 61, 19, 63) and of
  // its replayed results and start (ops 5, 6, 64).
  void OnPacketReceivedFake(int32_t opCode, const kit::RTData& data);
  void ConfirmReadyFake(bool enemy);
  void SendSkipFake(bool enemy);
  void SendLifeLostFake(int32_t currentLife, bool alied);
  void SendDisconnectFake();
  void FinishFakeMatch(int32_t z);

  nlohmann::json Dump() const;

 private:
  bool Multiplayer() const;
  bool Playing() const;
  MatchHooks* Match() const;
  // Packs through the op table and sends reliably to one peer.
  void Send(int32_t opCode, std::initializer_list<FieldValue> values, int32_t peer);
  void SendToOpponent(int32_t opCode, std::initializer_list<FieldValue> values);
  void Cue(const SoundRef& clip);
  void RegisterHandlers();
  // Ops 61 and 19 and the result fields shared by both dispatchers.
  void SessionConnected(int32_t mapId);
  void LoadMatch();
  void Result(int32_t opCode, const kit::RTData& data);
  void SetFakeResultFields();
  bool KnownMap(int32_t mapId) const;

  std::shared_ptr<kit::ClientKit> kit_;
  bool started_ = false;
  bool registered_ = false;
};

}  // namespace td
