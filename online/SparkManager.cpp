/*
 * Sends a match's moves to the opponent or the server through a backend kit, runs room searches,
 * and acts out the server's part locally when the opponent is a bot. Awake claims the single
 * instance, Start resets the state and registers the kit's handlers, and Update pumps the kit each
 * frame. Real packets funnel through Send, which packs them by the op table; the bot path builds
 * its own packets and hands them to OnPacketReceivedFake. Room, peer and game state live in
 * RoomManager and AppManager, which are looked up and null-checked at each use. A static
 * initialiser at the end gives other code its entry points as Flow hooks.
 */
#include "online/SparkManager.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/HookCalls.h"
#include "flow/AppManager.h"
#include "core/ConstantsTD.h"
#include "core/PrefsManager.h"
#include "core/RandomEvents.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "core/AnalyticsManager.h"
#include "flow/FlowHooks.h"
#include "online/OnlineMatchHooks.h"

namespace td {

void SparkManager::Awake() {
  // When another instance already holds the claim, this object destroys itself and leaves
  // audioSource null. Start and Update repeat the ownership test, so a duplicate registers no
  // handlers and pumps nothing.
  if (!Claim(this)) {
    engine::Destroy(gameObject());
    return;
  }
  // Climbs to the topmost ancestor, because it is the root of the hierarchy that gets marked
  // persistent, not this object alone.
  engine::Transform* t = &transform();
  while (t->parent()) t = t->parent();
  engine::MarkPersistent(t->gameObject());
  audioSource = GetComponent<engine::AudioSource>();
}

// A kit handed to SetKit before this point has only been stored. Setting started_ and then calling
// RegisterHandlers picks it up; a kit that arrives later is registered by SetKit itself.
void SparkManager::Start() {
  if (!HasInstance() || InstanceIfAny() != this) return;
  started_ = true;
  SetInitialState();
  RegisterHandlers();
}

// Zero in a lastTime field means that no request has been sent yet, so the first throttled call
// passes whatever the engine clock shows. The four room keys are created here so that they exist
// before the first count reply.
void SparkManager::SetInitialState() {
  for (const char* key : {"casualPath", "casualMaze", "competitivePath", "competitiveMaze"}) roomOnlinePlayers[key] = 0;
  playersPlaying = 0;
  playersOnline = 0;
  lastTimeFriendsFace = lastTimeInviteFace = lastTimeFindPlayers = lastTimeFriendRequest = lastTimeLadder =
      lastTimeRoomPlayers = 0;
  countFindPlayers = countSendFriendRequest = 0;
  timeMessage = 6;
  lastTimeMessage = 0;
}

void SparkManager::OnDestroy() { Release(this); }

void SparkManager::Update() {
  if (kit_ && HasInstance() && InstanceIfAny() == this) kit_->Pump();
}

// The registered and signing-in flags describe the previous kit, so both are cleared before the
// new one is used. Without the reset, RegisterHandlers would return early and the new kit would
// have no listeners.
void SparkManager::SetKit(std::shared_ptr<kit::ClientKit> k) {
  kit_ = std::move(k);
  registered_ = false;
  signingIn_ = false;
  if (started_) RegisterHandlers();
}

// Runs once per kit: the flag is set before the listeners are added, and a second call from Start
// or SetKit returns at the test.
void SparkManager::RegisterHandlers() {
  if (!kit_ || registered_) return;
  registered_ = true;
  // Each handler that uses this object holds its own Ref and tests it first, because the kit is
  // shared and can outlive the object.
  engine::Ref<SparkManager> self(this);
  kit_->AddMatchNotFoundListener([self](const kit::MatchNotFoundMessage& m) {
    if (self) self->onMatchNotFoundMessage(m);
  });
  kit_->AddMatchFoundListener([self](const kit::MatchFoundMessage& m) {
    if (self) self->OnMatchFound(m);
  });
  kit_->AddMatchUpdatedListener([] { engine::LogInfo("match updated"); });
  kit_->AddScriptMessageListener([self](const kit::ScriptMessage& m) {
    if (self) self->onScriptMessage(m);
  });
  kit_->AddSessionTerminatedListener([self](const kit::SessionTerminatedMessage& m) {
    if (self) self->onSessionTerminateMessage(m);
  });
  // The app hears of every change in availability, even when this object is gone. The automatic
  // sign-in needs the object alive, the backend reachable, autoSignIn set and nobody signed in on
  // the current kit.
  kit_->AddAvailabilityListener([self](bool available) {
    if (AppManager* app = AppManager::Instance()) app->SetGSAvaliable(available);
    if (self && available && self->autoSignIn && self->kit_ && !self->kit_->authenticated()) self->ForceLogin();
  });
  kit_->AddAuthenticatedListener([self](const std::string& playerId) {
    if (self) self->OnAuthenticated(playerId);
  });
}

// --- helpers ---

bool SparkManager::Multiplayer() const {
  // False without a room manager or a chosen room, and for Fake and Singleplayer rooms, so senders
  // that test this stay silent there.
  RoomManager* rooms = RoomManager::Instance();
  return rooms && rooms->room && rooms->room->gameNetwork == GameNetwork::Multiplayer;
}

bool SparkManager::Playing() const {
  AppManager* app = AppManager::Instance();
  return app && app->playing;
}

// Points into AppManager, so it is null without one. The hooks inside may also be empty, which is
// why callers test both the pointer and the hook before a call.
MatchHooks* SparkManager::Match() const {
  AppManager* app = AppManager::Instance();
  return app ? &app->match : nullptr;
}

// Packs the values before looking at the kit, so a call that does not fit the op table is logged
// as an error even when offline. A missing kit or a failed send is an ordinary condition and is
// logged at debug level. Nothing is returned: callers cannot tell whether the packet left.
void SparkManager::Send(int32_t opCode, std::initializer_list<FieldValue> values, int32_t peer) {
  const OpSpec* spec = FindOutbound(opCode);
  std::string why;
  const std::vector<FieldValue> list(values);
  std::optional<kit::RTData> data = spec ? PackOp(*spec, list, &why) : std::nullopt;
  if (!data) {
    engine::LogError("Op " + std::to_string(opCode) + " not sent: " + (spec ? why : "not in the op table"));
    return;
  }
  if (!kit_) {
    engine::LogDebug("Op " + std::to_string(opCode) + " not sent: no backend kit");
    return;
  }
  const kit::SendResult r = kit_->SendRT(opCode, *data, {peer});
  if (r != kit::SendResult::Ok)
    engine::LogDebug("Op " + std::to_string(opCode) + " to peer " + std::to_string(peer) + " failed");
}

// The opponent's peer id is read at the moment of sending, and ids below 1 are taken as no
// opponent. The packet is then dropped with a debug line instead of going to some other peer.
void SparkManager::SendToOpponent(int32_t opCode, std::initializer_list<FieldValue> values) {
  RoomManager* rooms = RoomManager::Instance();
  const int32_t peer = rooms ? rooms->enemyPeerId : kit::kNoPeer;
  if (peer < 1) {
    engine::LogDebug("Op " + std::to_string(opCode) + " not sent: no opponent peer");
    return;
  }
  Send(opCode, values, peer);
}

// --- sound cues ---

void SparkManager::Cue(const SoundRef& clip) {
  // All cues share one audio source, so a new cue replaces the clip set by the previous one. An
  // empty reference or a clip that fails to load leaves the source as it was.
  if (!audioSource || clip.empty()) return;
  const engine::AudioClip* c = engine::LoadAudioClip(clip);
  if (!c) return;
  audioSource->clip = c;
  audioSource->Play();
}

void SparkManager::PlayNotification() {
  if (ResourcesManager* r = ResourcesManager::Instance()) Cue(r->assets.notification);
}
void SparkManager::PlayMatchFound() {
  if (ResourcesManager* r = ResourcesManager::Instance()) Cue(r->assets.success);
}
void SparkManager::PlayError() {
  if (ResourcesManager* r = ResourcesManager::Instance()) Cue(r->assets.error);
}
void SparkManager::PlaySessionConnected() {
  if (ResourcesManager* r = ResourcesManager::Instance()) Cue(r->assets.sessionConnected);
}
void SparkManager::PlayPlayerReady() {
  if (ResourcesManager* r = ResourcesManager::Instance()) Cue(r->assets.playerRead);
}
void SparkManager::PlayStartGame() {
  if (ResourcesManager* r = ResourcesManager::Instance()) Cue(r->assets.startGame);
}

// --- match senders ---

void SparkManager::SendTower(float pos_x, float pos_y, int32_t prefabID) {
  if (!Multiplayer()) return;
  // The position travels as a single vector value, not as two floats, so the op has two values.
  // Their order here is the order in which PackOp receives them.
  SendToOpponent(op::Tower, {kit::RTVector{pos_x, pos_y}, prefabID});
}

void SparkManager::SendUpgrade(int32_t instanceID) {
  if (Multiplayer()) SendToOpponent(op::Upgrade, {instanceID});
}
void SparkManager::SendSell(int32_t instanceID) {
  if (Multiplayer()) SendToOpponent(op::Sell, {instanceID});
}
void SparkManager::SendUpgradeUltimate(int32_t instanceID) {
  if (Multiplayer()) SendToOpponent(op::UpgradeUltimate, {instanceID});
}
void SparkManager::SendUltimateUse(int32_t instanceID) {
  if (Multiplayer()) SendToOpponent(op::UltimateUse, {instanceID});
}
void SparkManager::SendEquipItem(int32_t instanceId, int32_t itemId) {
  if (Multiplayer()) SendToOpponent(op::EquipItem, {instanceId, itemId});
}
void SparkManager::SendRemoveItem(int32_t instanceId, int32_t itemId) {
  if (Multiplayer()) SendToOpponent(op::RemoveItem, {instanceId, itemId});
}

void SparkManager::SendCreep(float timeSpaw, int32_t quantity, int32_t creepID, int32_t level) {
  RoomManager* rooms = RoomManager::Instance();
  if (!rooms || !rooms->room) return;
  const GameNetwork net = rooms->room->gameNetwork;
  if (net == GameNetwork::Singleplayer) return;
  MatchHooks* m = Match();
  // The batch enters the local match first, in Multiplayer and Fake rooms alike, so it does not
  // depend on the kit or on a successful send. A Fake room stops after this step.
  if (m && m->ReceiveCreepAlied) m->ReceiveCreepAlied(timeSpaw, quantity, creepID, level);
  if (net == GameNetwork::Multiplayer) SendToOpponent(op::Creep, {timeSpaw, quantity, creepID, level});
}

void SparkManager::SendLifeLost(int32_t currentLife, std::optional<int32_t> enemyLifeSeen) {
  RoomManager* rooms = RoomManager::Instance();
  if (!rooms || !rooms->room) return;
  if (rooms->room->gameNetwork == GameNetwork::Multiplayer) {
    // The packet holds one value or two: lives of 7 with the enemy seen at 4 go out as 7, 4, and
    // without a sighting as 7 alone. An absent value is left out, not sent as 0.
    if (enemyLifeSeen)
      SendToOpponent(op::LifeLost, {currentLife, *enemyLifeSeen});
    else
      SendToOpponent(op::LifeLost, {currentLife});
  } else if (rooms->room->gameNetwork == GameNetwork::Fake) {
    // The loopback ignores the number passed here and reads the current lives from the match
    // hooks.
    SendLifeLostFake(currentLife, true);
  }
}

void SparkManager::ConfirmPlayerLoad(int32_t value) {
  // The wait for the enemy starts before the send, so it runs even if the packet cannot go out.
  if (AppManager* app = AppManager::Instance()) app->StartCountWaitingEnemyLoadScene();
  Send(op::PlayerLoad, {value}, kit::kServerPeer);
}

void SparkManager::SendDisconnect() {
  RoomManager* rooms = RoomManager::Instance();
  // The notice is for an opponent in a running match; before the match is in play, or with no
  // known peer, there is nobody to tell. The next test also requires an open real-time session.
  if (!Multiplayer() || !Playing() || !rooms || rooms->enemyPeerId == kit::kNoPeer) return;
  if (!kit_ || !kit_->realtimeReady()) return;
  SendToOpponent(op::Disconnect, {});
}

void SparkManager::CancelRTSession() {
  // The notice must go out before the session is closed, since SendDisconnect sends nothing once
  // real-time is not ready.
  SendDisconnect();
  if (kit_) kit_->DisconnectRealtime();
}

void SparkManager::SendMaximize() {
  AppManager* app = AppManager::Instance();
  if (!Multiplayer() || !app || !app->playing) return;
  const GameState s = app->gameState();
  // Focus can change in any game state, but the server is told just in these three. SendMinimize
  // applies the same test, so the two messages are accepted in the same states.
  if (s != GameState::Playing && s != GameState::Paused && s != GameState::Disconnected) return;
  engine::LogInfo("Send89");
  Send(op::Maximize, {}, kit::kServerPeer);
}

void SparkManager::SendMinimize() {
  AppManager* app = AppManager::Instance();
  if (!Multiplayer() || !app || !app->playing) return;
  const GameState s = app->gameState();
  if (s != GameState::Playing && s != GameState::Paused && s != GameState::Disconnected) return;
  engine::LogInfo("Send88");
  Send(op::Minimize, {}, kit::kServerPeer);
}

void SparkManager::ConfirmReady() {
  RoomManager* rooms = RoomManager::Instance();
  if (!rooms) return;
  // In a bot session the loopback sets the ready flag and checks whether both sides are ready.
  // Otherwise the own flag is set here first, and it stays set even if the opponent has no peer to
  // receive the packet.
  if (rooms->fakePlayer) {
    ConfirmReadyFake(false);
    return;
  }
  rooms->SetPlayerReady(true);
  SendToOpponent(op::Ready, {});
}

void SparkManager::SendSkip() {
  RoomManager* rooms = RoomManager::Instance();
  if (!rooms) return;
  if (rooms->fakePlayer) {
    SendSkipFake(false);
    return;
  }
  if (!Multiplayer()) return;
  // Marks the player's skip locally and asks the server, not the opponent. In a bot session
  // SendSkipFake sets the same flag and draws the new map itself.
  rooms->playerSkip = true;
  Send(op::Skip, {}, kit::kServerPeer);
}

void SparkManager::SendRTSessionConnect() { Send(op::SessionConnect, {}, kit::kServerPeer); }
void SparkManager::SendRTSessionError() { SendToOpponent(op::SessionError, {}); }

void SparkManager::SendPlayAgain() {
  MatchHooks* m = Match();
  // The answer goes out just when the match reports itself over; an unset gameOver hook counts as
  // not over.
  if (Multiplayer() && m && m->gameOver && m->gameOver()) SendToOpponent(op::PlayAgain, {});
}

void SparkManager::SendDontPlayAgain() {
  MatchHooks* m = Match();
  if (Multiplayer() && m && m->gameOver && m->gameOver()) SendToOpponent(op::DontPlayAgain, {});
}

void SparkManager::SendReportPlayer(const std::string& reported_id) {
  Send(op::Report, {reported_id}, kit::kServerPeer);
}

void SparkManager::CheckIfEnemyDisconnect() {
  AppManager* app = AppManager::Instance();
  if (!Multiplayer() || !Playing() || !app || app->gameState() == GameState::Finish) return;
  Send(op::CheckOpponent, {}, kit::kServerPeer);
}

bool SparkManager::SendChatCustom(const std::string& message) {
  // This test also restarts the chat clock when it passes, so it must run once per message. After
  // it, true means that the interval allowed the message, not that a packet was sent: outside a
  // running multiplayer match nothing goes out.
  if (!ChatIntervalPassed()) return false;
  if (Multiplayer() && Playing()) SendToOpponent(op::Chat, {message});
  return true;
}


namespace {

// The reply to a search, success and error alike: the search runs.
void SearchReplied(const engine::Ref<SparkManager>& self) {
  // The app state and the menu are updated even if the SparkManager has gone by the time the reply
  // comes; only unlocking the buttons needs it.
  if (AppManager* app = AppManager::Instance()) {
    app->SetGameState(GameState::FindingMatch);
    app->searchingGame = true;
  }
  if (self && self->screens.LockSearchButtons) self->screens.LockSearchButtons(false);
  CallHook(Flow().menuChangeState, MenuState::Online_SearchingBox);
}

}  // namespace

void SparkManager::FindRoom(std::string matchShortCode, TDType type, GameMode mode, int32_t room_id,
                            std::string group_id) {
  RoomManager* rooms = RoomManager::Instance();
  // SetRoom has to succeed first, because the lines below write the short code, type and mode into
  // the room it selects.
  if (!rooms || !rooms->SetRoom(room_id, 0)) return;
  rooms->Level().matchShortCode = matchShortCode;
  rooms->room->tdType = type;
  rooms->room->gameMode = mode;
  CallHook(Flow().menuChangeState, MenuState::Online_SearchingBox);
  if (screens.LockSearchButtons) screens.LockSearchButtons(true);
  AnalyticsManager::SearchRoom(mode, type);
  const bool casual = mode == GameMode::Casual;
  const bool path = type == TDType::Path;
  // The event carries type and mode as one number: casual Path 1, casual Maze 2, other modes 3 for
  // Path and 4 for Maze. A competitive Maze search therefore sends 4. Any type but Path takes the
  // Maze number.
  const int tdType = casual ? (path ? 1 : 2) : (path ? 3 : 4);
  // The buttons are normally unlocked by the reply. With no kit no reply will come, so they are
  // unlocked here.
  if (!kit_) {
    if (screens.LockSearchButtons) screens.LockSearchButtons(false);
    return;
  }
  engine::Ref<SparkManager> self(this);
  kit_->SendEvent("Match_FindRoom",
                  {{"short_code", matchShortCode},
                   {"match_group", group_id},
                   {"room_id", room_id},
                   {"td_type", tdType}},
                  [self](const kit::EventReply&) { SearchReplied(self); });
}

// Unlike FindRoom, this leaves the room's type and mode as SetRoom left them, sends no td_type and
// uses the default match group. The reply is handled the same way.
void SparkManager::FindRoomGeneral(std::string matchShortCode, int32_t room_id) {
  RoomManager* rooms = RoomManager::Instance();
  if (!rooms || !rooms->SetRoom(room_id, 0)) return;
  rooms->Level().matchShortCode = matchShortCode;
  CallHook(Flow().menuChangeState, MenuState::Online_SearchingBox);
  if (screens.LockSearchButtons) screens.LockSearchButtons(true);
  AnalyticsManager::LogEventName("SearchGeneralMatch");
  if (screens.ClearEstimatedTime) screens.ClearEstimatedTime();
  if (!kit_) {
    if (screens.LockSearchButtons) screens.LockSearchButtons(false);
    return;
  }
  engine::Ref<SparkManager> self(this);
  kit_->SendEvent("Match_FindRoomGeneral",
                  {{"short_code", matchShortCode},
                   {"match_group", std::to_string(ConstantsTD::match_group)},
                   {"room_id", room_id}},
                  [self](const kit::EventReply&) { SearchReplied(self); });
}

void SparkManager::CancelFindRoom(const std::string& matchShortCode) {
  AppManager* app = AppManager::Instance();
  if (app) app->SetGameState(GameState::Menu);
  CallHook(Flow().menuChangeState, MenuState::MainMenu);
  AnalyticsManager::LogEventName("CancelSearch");
  if (!kit_) {
    // With no kit there is no reply to wait for, so the search flag is cleared at once. Otherwise
    // it stays set until the cancel reply arrives, although the game state and menu have already
    // changed.
    if (app) app->searchingGame = false;
    return;
  }
  kit_->MatchmakingCancel(matchShortCode, std::to_string(ConstantsTD::match_group), [](const kit::EventReply& r) {
    engine::LogInfo("Search cancelled: " + r.scriptData.dump());
    if (AppManager* a = AppManager::Instance()) a->searchingGame = false;
  });
}

void SparkManager::onMatchNotFoundMessage(const kit::MatchNotFoundMessage&) {
  engine::LogWarning("match not found");
  // The state counts the try and sends the search again.
  if (AppManager* app = AppManager::Instance()) app->SetGameState(GameState::MatchNotFound);
}

void SparkManager::CreateFriendRoom(const std::string& matchShortCode, const std::string& friendId, int32_t room_id) {
  AnalyticsManager::LogEventName("SearchMatchFriend");
  if (!kit_) return;
  kit_->SendEvent("MatchFriend_CreateRoom", {{"short_code", matchShortCode}, {"friendId", friendId}, {"room_id", room_id}},
                  [friendId](const kit::EventReply&) {
                    // The invited friend is remembered when the reply arrives, not when the event
                    // is sent. CancelFriendRoom reads this id to know whose invitation to
                    // withdraw.
                    if (RoomManager* rooms = RoomManager::Instance()) rooms->friendId = friendId;
                  });
}

void SparkManager::JoinFriendRoom(const std::string& short_code, const std::string& groupId,
                                  const std::string& friendId) {
  AnalyticsManager::LogEventName("JoinMatchFriend");
  if (kit_)
    kit_->SendEvent("MatchFriend_JoinRoom", {{"short_code", short_code}, {"friendId", friendId}, {"groupId", groupId}},
                    nullptr);
}

void SparkManager::DeclineFriendRoom(const std::string& friendId) {
  AnalyticsManager::LogEventName("DeclineMatchFriend");
  if (kit_) kit_->SendEvent("MatchFriend_RejectRoom", {{"friendId", friendId}}, nullptr);
}

void SparkManager::CancelFriendRoom(const std::string& friendId) {
  RoomManager* rooms = RoomManager::Instance();
  const std::string shortCode = rooms && rooms->room && rooms->LevelValid() ? rooms->Level().matchShortCode : "";
  // The stored id is copied before it is cleared, because the cancel event below still needs it.
  // The clearing happens even with no kit.
  const std::string invited = rooms ? rooms->friendId : std::string();
  if (rooms) rooms->friendId.clear();
  AnalyticsManager::LogEventName("CancelMatchFriend");
  if (!kit_) return;
  kit_->SendEvent("MatchFriend_CancelRoom", {{"friendId", invited}}, nullptr);
  PrefsManager* prefs = PrefsManager::Instance();
  // A friend room's matchmaking group is the own user id followed by the friend's: "u1" and "f2"
  // give "u1f2". This differs from the shared group used by the open searches.
  kit_->MatchmakingCancel(shortCode, (prefs ? prefs->UserId() : std::string()) + friendId,
                          [](const kit::EventReply& r) { engine::LogInfo("Friend room cancelled: " + r.scriptData.dump()); });
}

void SparkManager::GetRoomPlayers() {
  const float now = engine::Time::time();
  // Zero means no request yet. With the 600 second window, a request at 100 blocks further ones up
  // to and including 700. The time is stored before the kit is tested, so a call without a kit
  // also starts a window.
  if (lastTimeRoomPlayers != 0 && now - lastTimeRoomPlayers <= timeFriends) return;
  lastTimeRoomPlayers = now;
  if (!kit_) return;
  engine::Ref<SparkManager> self(this);
  kit_->SendEvent("Player_GetPlayersOnline", nlohmann::json::object(), [self](const kit::EventReply& r) {
    if (!self) return;
    if (r.hasErrors) {
      engine::LogError("Error Saving Player Data...");
      return;
    }
    // A missing count stops the reading there, the counts before it kept.
    self->roomOnlinePlayers.clear();
    // Reset because the loop below adds each room's count to it; otherwise every reply would add
    // to the previous total.
    self->playersPlaying = 0;
    try {
      for (const auto& [key, field] : {std::pair{"casualPath", "casualPathCount"}, {"casualMaze", "casualMazeCount"},
                                       {"competitivePath", "competitivePathCount"},
                                       {"competitiveMaze", "competitiveMazeCount"}}) {
        // at() throws on a missing key and get() on a value of the wrong type, and the catch below
        // ends the reading. With casualPath 3, casualMaze 2 and no competitivePath, the map keeps
        // those two entries, playersPlaying is 5 and playersOnline keeps its earlier value.
        const int64_t n = r.scriptData.at(field).get<int64_t>();
        self->roomOnlinePlayers[key] = n;
        self->playersPlaying += n;
      }
      self->playersOnline = r.scriptData.at("total").get<int64_t>();
    } catch (const nlohmann::json::exception& e) {
      engine::LogWarning(std::string("Room counts read in part: ") + e.what());
    }
  });
}

// --- bot loopback ---

void SparkManager::onMatchFoundMessageFakePlayer(int32_t strategy, int32_t mapId) {
  PlayMatchFound();
  AppManager* app = AppManager::Instance();
  if (app) {
    app->SetGameState(GameState::MatchFound);
    app->fakeStarted = true;
  }
  CallHook(Flow().menuSetState, MenuState::Online_WaitingEnemy);
  RoomManager* rooms = RoomManager::Instance();
  // The fake room must exist before the session packet is played, because that step sets the map
  // on the room. If it cannot be made, neither the packet nor the loading countdown starts.
  if (!rooms || !rooms->SetFakeRoom(strategy)) return;
  SendRTSessionConnectFake(mapId);
  if (app) app->StartCountLoadingSessionReady();
}

void SparkManager::SendRTSessionConnectFake(int32_t mapId) {
  ResourcesManager* res = ResourcesManager::Instance();
  RoomManager* rooms = RoomManager::Instance();
  if (!res || !rooms) return;
  const int32_t r = RandomEvents::Range(0, 100);
  // A map id of 0 asks for a random Path map; any other id is kept. The draw is scaled to the
  // number of maps and shifted to start at 1: with 5 maps and a draw of 37, 1.85 is floored to 1
  // and gives map 2.
  if (mapId == 0) mapId = static_cast<int32_t>(std::floor(r / 100.0 * res->maxMapsPath)) + 1;
  rooms->SetMapId(mapId);
  kit::RTData data;
  data.SetInt(1, mapId);
  // The map sits in field 1, where the dispatcher reads it. Going through the dispatcher gives the
  // bot's packet the same kind of table check before it acts. The bot's ready counter starts after
  // the session step has run.
  OnPacketReceivedFake(op::SessionConnect, data);
  CallHook(Flow().botStartReadyCounter);
}

// Checks the packet against the inbound table before the switch, so the cases can rely on the
// fields the table demands. An op that is in the table but has no case here is ignored without a
// log line.
void SparkManager::OnPacketReceivedFake(int32_t opCode, const kit::RTData& data) {
  const OpSpec* spec = FindInbound(opCode);
  std::string why;
  if (!spec || !CheckPayload(*spec, data, &why)) {
    engine::LogWarning("Bot packet op " + std::to_string(opCode) + " dropped: " + (spec ? why : "unknown op"));
    return;
  }
  MatchHooks* m = Match();
  switch (opCode) {
    case op::SessionConnect: SessionConnected(data.GetInt(1)); break;
    case op::Skip: {
      // Dereferenced without a test, relying on CheckPayload having refused a Skip packet that
      // lacks its map.
      const int32_t map = *data.GetInt(1);
      engine::LogInfo("SKIP mapID = " + std::to_string(map));
      if (AppManager* app = AppManager::Instance()) app->SetMapOnline(map);
      CallHook(Flow().botStartReadyCounter);
      break;
    }
    case op::LoadMatch: LoadMatch(); break;
    case op::Win:
      if (m && m->PlayerWinMultiplayer) m->PlayerWinMultiplayer();
      break;
    case op::Lose:
      if (m && m->PlayerLoseMultiplayer) m->PlayerLoseMultiplayer();
      break;
    case op::PlayerLoad:
      if (m && m->StartGame) m->StartGame();
      break;
    default: break;
  }
}

void SparkManager::ConfirmReadyFake(bool enemy) {
  RoomManager* rooms = RoomManager::Instance();
  if (!rooms) return;
  if (enemy) {
    rooms->SetEnemyReady(true);
    PlayPlayerReady();
  } else {
    rooms->SetPlayerReady(true);
  }
  // Whichever side becomes ready second triggers the load, so player and bot may confirm in either
  // order.
  if (rooms->PlayerReady() == true && rooms->EnemyReady() == true) OnPacketReceivedFake(op::LoadMatch, {});
}

void SparkManager::SendSkipFake(bool enemy) {
  RoomManager* rooms = RoomManager::Instance();
  ResourcesManager* res = ResourcesManager::Instance();
  if (!rooms || !res || !rooms->room) return;
  if (!enemy) rooms->playerSkip = true;
  // Guards the loop below: with a single map every draw gives map 1, and if that is the current
  // one the loop would not end. The player's skip mark has already been set by then.
  if (res->maxMapsPath < 2) {
    engine::LogWarning("Map skip: no other Path map to draw");
    return;
  }
  int32_t map = rooms->room->mapID;
  // Draws again until the map differs from the current one. With 2 maps, draws of 0 to 49 give map
  // 1 and 50 to 99 give map 2, so on map 1 a draw of 20 is repeated and 70 is taken.
  while (map == rooms->room->mapID) {
    const int32_t r = RandomEvents::Range(0, 100);
    map = static_cast<int32_t>(std::floor(r / 100.0 * res->maxMapsPath)) + 1;
  }
  kit::RTData data;
  data.SetInt(1, map);
  OnPacketReceivedFake(op::Skip, data);
}

void SparkManager::SetFakeResultFields() {
  RoomManager* rooms = RoomManager::Instance();
  const int32_t strategy = ReadHook(Flow().botStrategy, 0);
  PrefsManager* prefs = PrefsManager::Instance();
  if (!rooms) return;
  // Derived from the bot's strategy value, with 0 as the fallback: a strategy of 3 gives 6. The
  // enemy's own figures are set to 0.
  rooms->delta_Competitive_MMR = 2 * strategy;
  rooms->enemyMMR = 0;
  rooms->playerNut = prefs ? prefs->Nut() : 0;
  rooms->enemyNut = 0;
}

void SparkManager::SendLifeLostFake(int32_t, bool alied) {
  RoomManager* rooms = RoomManager::Instance();
  MatchHooks* m = Match();
  if (!rooms || !rooms->room || rooms->room->gameNetwork != GameNetwork::Fake) return;
  // Once the match is over further life losses do nothing, so the result is not sent twice.
  // Tutorials do not end here, and an unset gameOver hook also stops the check.
  if (!m || !m->gameOver || m->gameOver() || rooms->room->gameMode == GameMode::Tutorial) return;
  // True looks at the player's own lives, false at the bot's. The match goes on while the chosen
  // side has more than 0 left.
  const auto& lives = alied ? m->life : m->enemyLife;
  if (!lives || lives() > 0) return;
  const int32_t strategy = ReadHook(Flow().botStrategy, 0);
  // The result fields are filled before the win or lose hook runs, so that whatever the hook shows
  // can read them.
  SetFakeResultFields();
  if (alied) {
    AnalyticsManager::FinishFakeWin(strategy);
    // The reported delta is the strategy value, negative when the player's lives ran out. With a
    // strategy of 4, the player's defeat sends -4 and the bot's defeat sends 4.
    FinishFakeMatch(-strategy);
    if (m->PlayerLoseSingleplayer) m->PlayerLoseSingleplayer();
  } else {
    AnalyticsManager::FinishFakeLose(strategy);
    FinishFakeMatch(strategy);
    if (m->PlayerWinSingleplayer) m->PlayerWinSingleplayer();
  }
}

// Leaving a bot match counts as a defeat whatever the lives are: the strategy value is sent as a
// negative delta and the lose hook runs after the result fields are set.
void SparkManager::SendDisconnectFake() {
  const int32_t strategy = ReadHook(Flow().botStrategy, 0);
  SetFakeResultFields();
  FinishFakeMatch(-strategy);
  MatchHooks* m = Match();
  if (m && m->PlayerLoseMultiplayer) m->PlayerLoseMultiplayer();
}

void SparkManager::FinishFakeMatch(int32_t z) {
  // No reply handler is given, so the result is sent once and the match ends the same way whether
  // or not the backend takes it.
  if (kit_) kit_->SendEvent("MatchPlayer_UpdateStatisticsFake", {{"delta", z}}, nullptr);
}

nlohmann::json SparkManager::Dump() const {
  // A snapshot for inspection: the friend and request lists appear as their sizes, and
  // realtimeReady is false when there is no kit.
  return {{"latency", latency},         {"roundTrip", roundTrip},         {"checkLatency", checkLatency},
          {"pingCount", pingCount},     {"pingSum", pingSum},             {"lastTimeLatency", lastTimeLatency},
          {"timeSync", timeSync},       {"timePreMatch", timePreMatch},   {"kit", kit_ != nullptr},
          {"realtimeReady", kit_ && kit_->realtimeReady()},
          {"firstTry", firstTry},       {"friends", friendList.size()},   {"onlineFriends", onlineFriendList.size()},
          {"pendingFriends", pendingFriendList.size()},                  {"matchRequests", matchRequestList.size()},
          {"roomOnlinePlayers", roomOnlinePlayers},
          {"opponentOps", opponentOps}};
}

// The session managers' ways to the backend client.
[[maybe_unused]] const bool kFlowHooksFilled = [] {
  // Runs while the program's static objects are initialised, before a SparkManager has been
  // created by a scene. For that reason the hooks below capture nothing and look up the instance
  // on each call, doing nothing when there is none.
  InstallOnlineMatchHooks();
  FlowHooks& f = Flow();
  f.sparkFindRoom = [](const std::string& shortCode, TDType type, GameMode mode, int32_t roomId) {
    // No group is passed, so searches started through this hook use FindRoom's default match
    // group.
    if (SparkManager* spark = SparkManager::Instance()) spark->FindRoom(shortCode, type, mode, roomId);
  };
  f.sparkFocus = [](bool hasFocus) {
    SparkManager* spark = SparkManager::Instance();
    if (!spark) return;
    if (hasFocus)
      spark->SendMaximize();
    else
      spark->SendMinimize();
  };
  f.sparkReconnect = [] {
    // Both the instance and its kit are tested, since the manager can exist before a kit has been
    // set.
    if (SparkManager* spark = SparkManager::Instance(); spark && spark->kit()) spark->kit()->Reconnect();
  };
  f.sparkClearPreMatchTime = [] {
    if (SparkManager* spark = SparkManager::Instance()) spark->timePreMatch = 0;
  };
  f.sparkCancelRTSession = [] {
    if (SparkManager* spark = SparkManager::Instance()) spark->CancelRTSession();
  };
  f.sparkSendDisconnect = [] {
    if (SparkManager* spark = SparkManager::Instance()) spark->SendDisconnect();
  };
  f.sparkConfirmReady = [] {
    if (SparkManager* spark = SparkManager::Instance()) spark->ConfirmReady();
  };
  f.sparkPlayAgain = [](bool again) {
    SparkManager* spark = SparkManager::Instance();
    if (!spark) return;
    if (again)
      spark->SendPlayAgain();
    else
      spark->SendDontPlayAgain();
  };
  f.sparkReportPlayer = [] {
    SparkManager* spark = SparkManager::Instance();
    RoomManager* rooms = RoomManager::Instance();
    // The opponent's id is read when the hook is called, so the report names whoever the room
    // manager holds at that moment.
    if (spark && rooms) spark->SendReportPlayer(rooms->enemyId);
  };
  f.sparkCheckIfEnemyDisconnect = [] {
    if (SparkManager* spark = SparkManager::Instance()) spark->CheckIfEnemyDisconnect();
  };
  // The value carries no information; it lets the lambda initialise the constant, which is what
  // makes the code above run.
  return true;
}();

}  // namespace td
