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
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/ConstantsTD.h"
#include "core/content/ContentTypes.h"
#include "core/enums.h"
#include "engine/audio/audio.h"
#include "engine/behaviour.h"
#include "engine/singleton.h"
#include "online/FriendPlayer.h"
#include "online/PlayerLadder.h"
#include "kit/OpTable.h"
#include "kit/ClientKit.h"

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
  // The ops the opponent relayed in this session and the client took, by op
  // name (shown in the dump).
  std::map<std::string, int32_t> opponentOps;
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
    std::function<void(bool locked)> LockSearchButtons;  // the back and searching-box buttons during a search
    std::function<void()> ClearEstimatedTime;            // the searching box's estimated-time label
    std::function<void(const std::string& text)> ShowEnemyText;                     // op 101
    std::function<void(bool emoji, int32_t id)> ShowEnemyChat;                      // ops 102, 103
  } screens;

  // --- sign-in and account ---
  bool signed_ = false;   // set while the account details are asked for after a sign-in
  bool firstTry = true;   // stored user-name credentials may be used; cleared by a failed sign-in
  // Signs in by itself whenever the backend becomes reachable while nobody
  // is signed in (set when the game runs against a real backend). This is
  // the one automatic sign-in at start; the menus' start-up check and their
  // buttons call ForceLogin too, which sends nothing while a sign-in is on
  // its way, once signed in, or while the backend is unreachable.
  bool autoSignIn = false;
  // Players per online room kind and in all, from the last room-count reply.
  std::map<std::string, int64_t> roomOnlinePlayers;
  int64_t playersPlaying = 0, playersOnline = 0;
  // A news banner the menus show once; nothing here sets it.
  bool showBanner = false;
  std::string bannerHeader, bannerContent, bannerLink;
  // Throttle window of the social and room-count requests, the engine time
  // each was last sent (or its window began), and the counts in the window.
  float timeFriends = 600;
  float lastTimeFriendsFace = 0, lastTimeInviteFace = 0, lastTimeFindPlayers = 0, lastTimeFriendRequest = 0,
        lastTimeLadder = 0, lastTimeRoomPlayers = 0;
  int32_t countFindPlayers = 0, countSendFriendRequest = 0;
  std::vector<MatchRequest> matchRequestList;

  // What the account replies and pushed messages show; the menus set them.
  struct AccountHooks {
    std::function<void(const std::string& text)> SetLoginError;  // the account screen's error box
    std::function<void()> UpdateDisplayName;                     // the menu's name label
    std::function<void()> ShowPendingMatches;                    // friends screen: invitations
    std::function<void()> ShowAcceptMessage;
    std::function<void()> ShowDeclineMessage;
  } account;

  // The kit's service-reachable and signed-in flags (false with no kit).
  bool Available() const { return kit_ && kit_->available(); }
  bool Authenticated() const { return kit_ && kit_->authenticated(); }
  bool SigningIn() const { return signingIn_; }
  // Sign-in requests sent in this run (device and user name).
  int SignInsSent() const { return signInsSent_; }
  void ForceLogin();
  void SignInDevice();
  void SignInUserName(const std::string& userName, const std::string& password);
  void SignInFacebook(bool changeState) {}
  void UpdateAccountDetails();
  void LinkDeviceUserName(const std::string& userName, const std::string& password);
  void ChangeDisplayName(const std::string& displayName);
  void ChangePassword(const std::string& password, const std::string& oldPass);
  void ChangeUserName(const std::string& userName, const std::string& oldPass);
  void SetEmail(const std::string& email);
  void SetDeviceId(const std::string& deviceId);
  void PlaySuccess();
  // The kit's handlers of sign-in and of pushed messages.
  void OnAuthenticated(const std::string& playerId);
  void ApplyAccountDetails(const kit::EventReply& reply);
  void onScriptMessage(const kit::ScriptMessage& message);
  void onSessionTerminateMessage(const kit::SessionTerminatedMessage& message);


  // ===== friends, player search, leaderboards, bug report, preset chat =====
  // (SparkFriends.cpp, SparkLeaderboards.cpp, SparkChat.cpp)
  //
  // Friend entries are shared objects: the account details' online friends
  // sit in `friendList` and `onlineFriendList` as the same entry, so a change
  // through one list shows in the other; a friend that comes online by a
  // pushed message gets a separate entry in `onlineFriendList`.
  std::vector<std::shared_ptr<FriendPlayer>> friendList, onlineFriendList, pendingFriendList;
  // The last player search's result, in the order received (the search page
  // shows it; it lives as long as this object, across scenes).
  std::vector<FriendPlayer> playerSearchList;
  std::vector<FacebookPlayer> friendsFacebookList, inviteFacebookList;
  // The competitive boards; the friends' boards are never filled.
  std::vector<PlayerLadder> gcPathLadder, rcPathLadder, gcMazeLadder, rcMazeLadder, fcPathLadder, fcMazeLadder;
  // The latest request of each board (by its list): a late reply to an
  // earlier request of the same board adds no second copy of the rows.
  std::map<const void*, uint64_t> ladderRequests;

  // At most 6 searches and 9 friend requests per `timeFriends` window; a
  // throttled call sends nothing and plays nothing.
  void FindPlayers(const std::string& userName, const std::string& displayName, const std::string& country,
                   const std::string& city);
  void FriendRequest(const std::string& playerID, const std::string& message);
  void AcceptFriendRequest(const std::string& requestID, const std::string& displayName, const std::string& playerID);
  void DeclineFriendRequest(const std::string& requestID);
  void ReadFriendList(const nlohmann::json& list);
  void ReadPendingList(const nlohmann::json& list);
  void ReadPlayerSearchList(const nlohmann::json& list);
  // Once per window each; no social network is linked, so nothing is asked.
  void FindFacebookFriends();
  void FindFacebookInvite();
  // The search text as the query sends it: every regular-expression
  // character preceded by a backslash, so that it matches literally.
  static std::string EscapeForPattern(const std::string& text);
  // The "query" attribute of a search: the non-empty arguments only.
  static nlohmann::json PlayerSearchQuery(const std::string& userName, const std::string& displayName,
                                          const std::string& country, const std::string& city);

  // The four boards once per `timeFriends` window (ClearLadderLists opens the
  // window again); each request empties its list at once.
  void GetAllLadder();
  void GetGlobalCompetitivePathLadder();
  void GetGlobalCompetitiveMazeLadder();
  void GetRegionalCompetitiveMazeLadder();
  void GetRegionalCompetitivePathLadder();
  void ClearLadderLists();

  // Sends nothing for a blank message. `done` (may be empty) hears whether
  // the backend took the report: false for an error reply or when nothing
  // could be sent.
  void BugReport(const std::string& message, const std::string& model, std::function<void(bool accepted)> done = {});

  // Ops 102 (phrase) and 103 (emoji) within the chat interval; past it the
  // packet goes out in a multiplayer match and the own bubble shows in every
  // mode. False when refused by the interval.
  bool SendTextMsg(int32_t packID);
  bool SendEmojiMsg(int32_t packID);
  // The chat interval shared by every kind of message: true (and the clock
  // restarted) when `lastTimeMessage` is 0 or more than `timeMessage` old.
  bool ChatIntervalPassed();
  // ===== end of friends, search, leaderboards, bug report, preset chat =====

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
  // Online, `enemyLifeSeen` goes with the lives for the server's check.
  void SendLifeLost(int32_t currentLife, std::optional<int32_t> enemyLifeSeen = std::nullopt);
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
  // End screen: the rematch answer (ops 8, 9) after the match is over, the
  // report of the opponent (op 12), and the question whether the paused-for
  // opponent has left (op 94), asked by the disconnect countdown.
  void SendPlayAgain();
  void SendDontPlayAgain();
  void SendReportPlayer(const std::string& reported_id);
  void CheckIfEnemyDisconnect();
  // The short code is taken by value: it often lives in the room this
  // replaces. The group is "1115" but for a rematch's.
  void FindRoom(std::string matchShortCode, TDType type, GameMode mode, int32_t room_id,
                std::string group_id = std::to_string(ConstantsTD::match_group));
  // The quick search in room `room_id` (the main menu's online button).
  void FindRoomGeneral(std::string matchShortCode, int32_t room_id);
  // Leaves a running search: game state Menu, the main menu, "CancelSearch".
  void CancelFindRoom(const std::string& matchShortCode);
  // The per-room player counts, at most once per `timeFriends` seconds.
  void GetRoomPlayers();
  // The kit's "no match" message: the search is sent again at once.
  void onMatchNotFoundMessage(const kit::MatchNotFoundMessage& message);
  // Friend rooms: the invitation, its answers and the inviter's cancel.
  void CreateFriendRoom(const std::string& matchShortCode, const std::string& friendId, int32_t room_id);
  void JoinFriendRoom(const std::string& short_code, const std::string& groupId, const std::string& friendId);
  void DeclineFriendRoom(const std::string& friendId);
  void CancelFriendRoom(const std::string& friendId);

  // --- real-time session ---
  // Opens the session for a match-found message; false with no kit.
  bool StartNewRTSession(const kit::MatchFoundMessage& message);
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
  void SetInitialState();
  // Ops 61 and 19 and the result fields shared by both dispatchers. Op 61
  // without its map stops before the map is set, its earlier steps done.
  void SessionConnected(std::optional<int32_t> mapId);
  void LoadMatch();
  void Result(int32_t opCode, const kit::RTData& data);
  void SetFakeResultFields();
  bool KnownMap(int32_t mapId) const;

  std::shared_ptr<kit::ClientKit> kit_;
  bool started_ = false;
  bool registered_ = false;
  bool signingIn_ = false;  // a device or user-name sign-in awaits its reply
  int signInsSent_ = 0;
};

}  // namespace td
