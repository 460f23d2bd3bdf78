// The real-time session of SparkManager: opening it for a found match, its
// ready callback, and the dispatcher of received packets with the latency
// and clock replies.
#include <chrono>
#include <cmath>

#include "core/Guarded.h"
#include "core/HookCalls.h"
#include "flow/FlowHooks.h"
#include "match_ui/ButtonsManager.h"
#include "flow/AppManager.h"
#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "engine/log.h"
#include "engine/time.h"
#include "match_ui/UIManager.h"
#include "core/AnalyticsManager.h"
#include "online/SparkManager.h"

namespace td {

namespace {

// Milliseconds of the system clock. SendTime stamps its packet with this and CalculateLatency
// subtracts the echoed stamp from it, so both must use the same clock.
int64_t WallClockMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Empty when no resources or no language are loaded.
std::string LangText(TextKey key) {
  ResourcesManager* res = ResourcesManager::Instance();
  return res && res->currentLang ? res->currentLang->Get(key) : std::string();
}

// The definition asset's name ("Archer" for "DB/Towers/Archer").
std::string AssetName(const ScriptableTower& t) {
  // A definition without an asset path falls back to its tower name; a path without a slash is
  // used whole.
  if (t.assetPath.empty()) return t.towerName;
  const auto slash = t.assetPath.find_last_of('/');
  return slash == std::string::npos ? t.assetPath : t.assetPath.substr(slash + 1);
}

}  // namespace

// --- session ---

void SparkManager::OnMatchFound(const kit::MatchFoundMessage& message) {
  // Three cases follow: a match is being played, a bot match is being set up, or the player is
  // free. The last two go on to record the room and the opponent and to open the real-time
  // session.
  engine::LogInfo("MatchFound");
  PlayMatchFound();
  RoomManager* rooms = RoomManager::Instance();
  PrefsManager* prefs = PrefsManager::Instance();
  AppManager* app = AppManager::Instance();
  if (!rooms || !app) return;
  if (app->playing) {
    // A bot or other local match gives way: it is left for the menus, which
    // hand the kept message back here when they open. An online match in
    // play ignores the message.
    if (rooms->room && rooms->room->gameNetwork != GameNetwork::Multiplayer) {
      // The flag and the message are stored before ExitGame, so they are in place for whatever the
      // exit sets off.
      app->forceMatchOnline = true;
      app->matchFoundMessage = message;
      AnalyticsManager::LogEventName("PlayOnlineWhileBot");
      if (ButtonsManager* buttons = ButtonsManager::InstanceIfAny()) buttons->ExitGame();
    }
    return;
  }
  // A bot match being set up from the menus is dropped.
  if (app->fakeStarted) {
    CallHook(Flow().botReset, 1);
    // Clears the state of the dropped bot match before the online one writes its own.
    app->ResetSingletons();
  }
  app->searchingGame = false;
  CallHook(Flow().menuChangeState, MenuState::Online_SearchingBox);
  app->SetGameState(GameState::MatchFound);
  CallHook(Flow().menuSetState, MenuState::Online_WaitingEnemy);
  // A message without a room, a port or a participant's peer id opens no
  // session; what was done before the missing part stands.
  if (!rooms->SetRoom(message)) return;
  if (message.port <= 0) {
    engine::LogError("Match-found message without a port");
    return;
  }
  // The player's id splits the participants below: the matching entry gives the player's own peer
  // id, another entry gives the opponent.
  const std::string ownId = prefs ? prefs->UserId() : std::string();
  // The last match's opponent is not this one's.
  rooms->enemyId.clear();
  rooms->enemyDisplayName.clear();
  rooms->enemyPeerId = kit::kNoPeer;
  for (const auto& p : message.participants) {
    if (p.peerId == kit::kNoPeer) {
      engine::LogError("Match-found participant without a peer id");
      return;
    }
    if (p.id == ownId) {
      if (prefs) prefs->peerId = p.peerId;
    } else {
      rooms->enemyId = p.id;
      rooms->enemyDisplayName = p.displayName;
      rooms->enemyPeerId = p.peerId;
    }
  }
  if (rooms->enemyPeerId < 1) {
    // Peer 0 is the server's session script, never the opponent.
    engine::LogError("Match-found message without a valid opponent peer");
    rooms->enemyPeerId = kit::kNoPeer;
    return;
  }
  // The loading countdown starts only if a session was requested, which StartNewRTSession refuses
  // when there is no kit.
  if (StartNewRTSession(message)) app->StartCountLoadingSessionReady();
}

// True means the session was requested, not that it is ready: the outcome comes later through
// OnRTReady. The listener's callbacks hold a tested reference, as they may run after this object
// is gone.
bool SparkManager::StartNewRTSession(const kit::MatchFoundMessage& message) {
  if (!kit_) return false;
  kit::RTSessionInfo info{message.host, message.port, message.accessToken, message.matchId};
  engine::Ref<SparkManager> self(this);
  kit::RTListener listener;
  listener.onReady = [self](bool ready) {
    if (self) self->OnRTReady(ready);
  };
  listener.onPacket = [self](const kit::RTPacket& p) {
    if (self) self->OnPacketReceived(p);
  };
  listener.onPlayerConnect = [](int32_t peer) { engine::LogInfo("Player connected: " + std::to_string(peer)); };
  listener.onPlayerDisconnect = [self](int32_t peer) {
    if (!self) return;
    // An opponent who drops out after the game is over can no longer accept a rematch, so the
    // finish screen is told the same as for a refusal.
    MatchHooks* m = self->Match();
    if (self->Playing() && m && m->gameOver && m->gameOver() && self->screens.EnemyDontPlayAgain)
      self->screens.EnemyDontPlayAgain();
    engine::LogInfo("Player disconnected: " + std::to_string(peer));
  };
  // One session at a time: the last match's is left first.
  kit_->DisconnectRealtime();
  // The counts of packets from the opponent belong to one session.
  opponentOps.clear();
  kit_->StartRealtimeSession(info, std::move(listener));
  return true;
}

// A session that fails to open is reported and goes no further; one that opens moves the game on
// to waiting for the opponent.
void SparkManager::OnRTReady(bool isReady) {
  if (!isReady) {
    engine::LogWarning("Real-time session not ready");
    SendRTSessionError();
    return;
  }
  engine::LogInfo("Real-time session ready");
  // The state and the countdown are set before the connect message goes out, so the client is
  // already waiting when an answer comes.
  if (AppManager* app = AppManager::Instance()) {
    app->SetGameState(GameState::MatchFoundWaitEnemy);
    app->StartCountWaitingEnemySessionReady();
  }
  SendRTSessionConnect();
}

// --- shared steps ---

bool SparkManager::KnownMap(int32_t mapId) const {
  // With no resources loaded every map counts as unknown.
  ResourcesManager* res = ResourcesManager::Instance();
  return res && res->GetMap(mapId);
}

// Opens the tower choice and resets the pre-match state. Without a map id those steps stand, but
// no map is set and the pre-match clock does not start.
void SparkManager::SessionConnected(std::optional<int32_t> mapId) {
  PlaySessionConnected();
  if (screens.FriendsReset) screens.FriendsReset();
  if (screens.ShowChooseTowerOnline) screens.ShowChooseTowerOnline();
  timePreMatch = 0;
  if (RoomManager* rooms = RoomManager::Instance()) rooms->playerSkip = false;
  if (!mapId) {
    engine::LogError("Packet op 61 abandoned: field 1 (map id) missing");
    return;
  }
  if (AppManager* app = AppManager::Instance()) app->SetMapOnline(*mapId);
  if (screens.StartClockPreMatch) screens.StartClockPreMatch();
}

void SparkManager::LoadMatch() {
  PlayStartGame();
  if (screens.HideTowerBox) screens.HideTowerBox();
  if (RoomManager* rooms = RoomManager::Instance()) rooms->StartOnlineGame();
}

void SparkManager::Result(int32_t opCode, const kit::RTData& data) {
  // Stores the ratings and related numbers from the packet, reports the analytics, then ends the
  // match through its hooks. The same steps serve a win and a loss, apart from the reason field
  // and the final call.
  RoomManager* rooms = RoomManager::Instance();
  if (!rooms) return;
  // Read in order; an absent field leaves the rest undone (the match then
  // does not end here).
  auto read = [&](int index, int32_t& into) {
    const std::optional<int32_t> v = data.GetInt(index);
    if (!v) {
      engine::LogError("Packet op " + std::to_string(opCode) + " abandoned: field " + std::to_string(index) +
                       " missing");
      return false;
    }
    into = *v;
    return true;
  };
  // The || chain stops at the first missing field: without field 4 the first two values are
  // already replaced, while playerNut and enemyNut keep their old ones.
  if (!read(1, rooms->delta_Competitive_MMR) || !read(3, rooms->enemyMMR) || !read(4, rooms->playerNut) ||
      !read(5, rooms->enemyNut))
    return;
  const bool win = opCode == op::Win;
  // Only a win carries a reason, and it is needed: without field 6 the win hook below is not
  // reached.
  if (win) {
    int32_t reason = 0;
    if (!read(6, reason)) return;
    switch (reason) {
      case 1: AnalyticsManager::FinishNormalWin(); break;
      case 2: AnalyticsManager::FinishLeave(); break;
      case 3: AnalyticsManager::FinishHighPingDisconnect(); break;
      case 4: AnalyticsManager::FinishLagTime(); break;
      // An unlisted reason sends no finish event, but the match still ends.
      default: break;
    }
  }
  MatchHooks* m = Match();
  for (const auto& t : rooms->towers) {
    if (!t) continue;
    // Counted before the win or lose hook runs, while the match's towers can still be asked for; 0
    // when there is no count hook.
    const int32_t quant = m && m->BuiltTowerCount ? m->BuiltTowerCount(t->prefabID) : 0;
    // A won match with the tower asset \"Archer\" reports under \"TW_Archer\", a lost one under
    // \"TL_Archer\".
    AnalyticsManager::CustomAnalytics((win ? "TW_" : "TL_") + AssetName(*t), "quant", quant);
  }
  // The analytics above go out even with no match hooks; only the ending needs them.
  if (!m) return;
  if (win && m->PlayerWinMultiplayer) m->PlayerWinMultiplayer();
  if (!win && m->PlayerLoseMultiplayer) m->PlayerLoseMultiplayer();
}

// --- dispatcher ---

void SparkManager::OnPacketReceived(const kit::RTPacket& packet) {
  // A packet passes through the same stages in order: a known op, fields of the right kind and
  // range, the needed fields present, ids known to the loaded content, and only then the action.
  const OpSpec* spec = FindInbound(packet.opCode);
  if (!spec) return;  // not a client's op: ignored
  // Kinds and ranges are checked up front. An absent field is found where
  // the steps read it: the steps before it stand, the rest are left, with an
  // error in the log (ops 40, 90 and 98 without one).
  OpSpec present = *spec;
  // Works on a copy, so the shared table keeps its required flags and the check below rejects only
  // wrong fields, not absent ones.
  for (FieldSpec& f : present.fields) f.required = false;
  std::string why;
  const kit::RTData& d = packet.data;
  if (!CheckPayload(present, d, &why)) {
    engine::LogWarning("Packet op " + std::to_string(packet.opCode) + " dropped: " + why);
    return;
  }
  // Counted once the payload check has passed, so a packet dropped later for an unknown id is
  // still included.
  if (packet.sender != kit::kServerPeer) ++opponentOps[spec->name];
  // Returns true at the first missing field, after logging its number and its name from the table.
  // The cases rely on this before they dereference an optional field.
  auto absent = [&](std::initializer_list<int> indexes) {
    for (int index : indexes) {
      if (d.Has(index)) continue;
      std::string name;
      for (const FieldSpec& f : spec->Fields())
        if (f.index == index) name = f.name;
      engine::LogError("Packet op " + std::to_string(packet.opCode) + " abandoned: field " + std::to_string(index) +
                       " (" + name + ") missing");
      return true;
    }
    return false;
  };
  // These may be null, so the cases test them before use.
  AppManager* app = AppManager::Instance();
  RoomManager* rooms = RoomManager::Instance();
  ResourcesManager* res = ResourcesManager::Instance();
  MatchHooks* m = Match();
  // Logs the reason only; a case leaves through `return drop(...)`.
  auto drop = [&](const std::string& what) {
    engine::LogWarning("Packet op " + std::to_string(packet.opCode) + " dropped: " + what);
  };

  switch (packet.opCode) {
    // Match set-up.
    case op::SessionError:
      // The other side or the server gave up on the session: back to the main menu, with the match
      // state reset and the connection closed.
      PlayError();
      CallHook(Flow().menuChangeState, MenuState::MainMenu);
      if (app) app->ResetSingletons();
      if (kit_) kit_->DisconnectRealtime();
      break;
    case op::SessionConnect:
      // A missing map id is let through, because SessionConnected runs its first steps without
      // one; an id that is present but unknown drops the whole packet.
      if (d.Has(1) && !KnownMap(*d.GetInt(1))) return drop("unknown map " + std::to_string(*d.GetInt(1)));
      SessionConnected(d.GetInt(1));
      break;
    case op::Skip:
      if (absent({1})) break;
      // Checked before SetMapOnline, so an unknown id leaves the present map in place.
      if (!KnownMap(*d.GetInt(1))) return drop("unknown map " + std::to_string(*d.GetInt(1)));
      if (app) app->SetMapOnline(*d.GetInt(1));
      break;
    case op::Ready:
      PlayPlayerReady();
      if (rooms) rooms->SetEnemyReady(true);
      break;
    case op::LoadMatch: LoadMatch(); break;
    case op::PreMatchClock:
      // Milliseconds to whole seconds by integer division: 15500 gives 15.
      if (!absent({1})) timePreMatch = *d.GetLong(1) / 1000;
      break;
    case op::PreMatchEnd:
      // Once the match is being played the chosen towers are left alone.
      if (!Playing() && rooms) rooms->RandomTowers(true);
      break;
    // Loading and start.
    case op::PlayerLoad:
      // The ping average starts afresh with the match, free of samples from the loading time.
      pingCount = 0;
      pingSum = 0;
      Guarded("packet", [&] {
        if (m && m->StartGame) m->StartGame();
      });
      break;
    case op::StartAnalytics:
      AnalyticsManager::StartGeneralMatch();
      if (rooms && rooms->room) AnalyticsManager::StartRoom(rooms->room->gameMode, rooms->room->tdType);
      break;
    // Play.
    case op::Tower: {
      if (absent({1, 2})) break;
      const int32_t kind = *d.GetInt(2);
      // Checked against the loaded content before the match hears of it; with no resources loaded
      // each kind is unknown and the packet is dropped.
      if (!res || !res->GetTower(kind)) return drop("unknown tower kind " + std::to_string(kind));
      const kit::RTVector pos = *d.GetVector(1);
      if (m && m->ReceiveTower) m->ReceiveTower(pos.x, pos.y, kind);
      break;
    }
    case op::Upgrade:
      if (absent({1})) break;
      if (m && m->ReceiveUpgrade) m->ReceiveUpgrade(*d.GetInt(1));
      break;
    case op::Sell:
      if (absent({1})) break;
      if (m && m->ReceiveSell) m->ReceiveSell(*d.GetInt(1));
      break;
    case op::UpgradeUltimate:
      if (absent({1})) break;
      if (m && m->ReceiveUpgradeUltimate) m->ReceiveUpgradeUltimate(*d.GetInt(1));
      break;
    case op::UltimateUse:
      if (absent({1})) break;
      if (m && m->UseUltimate) m->UseUltimate(*d.GetInt(1));
      break;
    case op::EquipItem:
    case op::RemoveItem: {
      if (absent({1, 2})) break;
      const int32_t item = *d.GetInt(2);
      if (!res || !res->GetItem(item)) return drop("unknown item " + std::to_string(item));
      if (!m) break;
      // Both item ops share the checks above and differ only in which hook they call.
      const auto& f = packet.opCode == op::EquipItem ? m->SparkReceiveAddItem : m->SparkReceiveRemoveItem;
      if (f) f(*d.GetInt(1), item);
      break;
    }
    case op::Creep: {
      if (absent({1, 2, 3, 4})) break;
      const int32_t kind = *d.GetInt(3), level = *d.GetInt(4);
      ScriptableCreep* creep = res ? res->GetCreep(kind) : nullptr;
      if (!creep) return drop("unknown creep kind " + std::to_string(kind));
      // The cast turns a negative level into a huge number, so it fails the same test. With three
      // levels stored, 3 passes and 4 is dropped.
      if (static_cast<size_t>(level) > creep->levels.size()) return drop("creep level " + std::to_string(level));
      if (m && m->ReceiveCreepEnemy) m->ReceiveCreepEnemy(*d.GetFloat(1), *d.GetInt(2), kind, level);
      break;
    }
    case op::LifeLost:
      if (!d.Has(1)) break;
      Guarded("packet", [&] {
        if (m && m->SetEnemyLife) m->SetEnemyLife(*d.GetInt(1));
      });
      break;
    // Pause and disconnection.
    case op::OpponentGone:
      Guarded("packet", [&] {
        // What follows depends on how far the match has come: still loading, it starts anyway with
        // a notice about the opponent; under way, a disconnect is sent; not yet begun, the earlier
        // screen returns and the session is closed.
        if (Playing()) {
          if (app && app->gameState() == GameState::WaitingLoad) {
            if (m && m->StartGame) m->StartGame();
            if (UIManager* ui = UIManager::Instance())
              ui->ShowDisconnectCanvas(LangText(TextKey::the_opponent_had_a_connection));
          } else {
            SendDisconnect();
          }
        } else {
          if (screens.PreviusState) screens.PreviusState();
          if (kit_) kit_->DisconnectRealtime();
          if (app) app->ResetSingletons();
        }
      });
      break;
    case op::OpponentAway:
    case op::OpponentAway2:
      // Outside a running or paused match there is nothing to pause, and the state must not be
      // forced to Paused.
      if (!app || (app->gameState() != GameState::Playing && app->gameState() != GameState::Paused)) break;
      app->SetGameState(GameState::Paused);
      // Stops match time, and with it the waits that run in scaled time, such as the chat bubbles.
      engine::Time::SetTimeScale(0);
      Guarded("packet", [&] {
        const std::string text = LangText(TextKey::your_opponent_is_disconnect) + " " +
                                 LangText(TextKey::please_wait_few_seconds) + ":";
        // The match is already paused by now, so a packet without field 1 pauses it without
        // showing the box. The time is turned into seconds with its fraction: 12500 gives 12.5.
        if (d.Has(1) && screens.ShowOpponentAway)
          screens.ShowOpponentAway(text, static_cast<float>(*d.GetLong(1)) / 1000.0f);
      });
      break;
    case op::OpponentBack:
    case op::OpponentBack2:
      if (d.GetLong(1)) engine::LogInfo("Opponent back: " + std::to_string(*d.GetLong(1)));
      // Paused is the usual state here, but Playing is accepted too, so a return without an
      // earlier pause does no harm.
      if (!app || (app->gameState() != GameState::Playing && app->gameState() != GameState::Paused)) break;
      app->SetGameState(GameState::Playing);
      Guarded("packet", [&] {
        if (screens.HideDisconnectCanvas) screens.HideDisconnectCanvas();
      });
      // Match time runs again only after the box has been hidden.
      engine::Time::SetTimeScale(1);
      break;
    // End of match and rematch.
    case op::Win:
    case op::Lose: Result(packet.opCode, d); break;
    case op::PlayAgain:
      if (screens.EnemyPlayAgain) screens.EnemyPlayAgain();
      break;
    case op::DontPlayAgain:
      if (screens.EnemyDontPlayAgain) screens.EnemyDontPlayAgain();
      break;
    case op::Rematch:
      if (absent({1})) break;
      if (screens.StartPlayAgain) screens.StartPlayAgain(*d.GetString(1));
      break;
    // Chat.
    case op::Chat:
      if (absent({1})) break;
      if (screens.ShowEnemyText) screens.ShowEnemyText(*d.GetString(1));
      break;
    case op::ChatText:
    case op::ChatEmoji:
      if (absent({1})) break;
      // One callback serves both kinds; the flag tells an emoji id from a phrase id.
      if (screens.ShowEnemyChat) screens.ShowEnemyChat(packet.opCode == op::ChatEmoji, *d.GetInt(1));
      break;
    // Latency and clock.
    case op::Time:
      // Runs before the presence check on purpose of order: even a packet without field 1 records
      // lastTimeLatency, and absent is then called only for its log entry.
      CalculateLatency(d);
      absent({1});
      break;
    case op::TimeProbe: SendTime(); break;
    case op::ClockOffset:
      if (!absent({1})) SyncClock(d);
      break;
    default: break;  // ops 65 and 120: no client acts on them
  }
}

// --- latency and clock ---

void SparkManager::SendTime() { Send(op::Time, {WallClockMillis()}, kit::kServerPeer); }

// Works out the delay from the echoed send time, answers the server, and reports when the delay
// becomes high or recovers.
void SparkManager::CalculateLatency(const kit::RTData& data) {
  MatchHooks* m = Match();
  const float total = m && m->TotalTime ? m->TotalTime() : 0.0f;
  // Recorded before the field is read, so it marks the last time packet to arrive, complete or
  // not.
  lastTimeLatency = total;
  // Looks at the previous reading, as the new one is not computed yet. Readings of 1200, 1200 and
  // 900 thus send HighLatency once, then nothing because the flag is now up, then
  // LatencyRecovered, which lowers it.
  if (latency > 1100) checkLatency = true;
  const std::optional<int64_t> sent = data.GetLong(1);
  if (!sent) return;
  // The casts keep the low 32 bits of the difference, so an echoed time far from the present wraps
  // in a defined way.
  roundTrip = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(WallClockMillis() - *sent)));
  // Takes half the round trip as the one-way delay: 300 ms gives 150.
  latency = roundTrip / 2;
  ++pingCount;
  pingSum += static_cast<float>(latency);
  // After 16 samples the average goes out under the player's country and the count restarts: a sum
  // of 2000 reports 125.
  if (pingCount >= 16) {
    PrefsManager* prefs = PrefsManager::Instance();
    const std::string country = prefs ? prefs->Country() : std::string();
    AnalyticsManager::CustomAnalytics("Ping_" + country, "ping",
                                      static_cast<int32_t>(std::nearbyint(pingSum / static_cast<float>(pingCount))));
    pingCount = 0;
    pingSum = 0;
  }
  // The division is in whole numbers, so the subtracted time is in full seconds: a latency of 500
  // gives 1500 / 1000, or 1, and one of 200 gives 0.
  Send(op::TimeProbe, {total - static_cast<float>(3 * latency / 1000)}, kit::kServerPeer);
  // A reading of exactly 1100 meets neither condition, so it sends nothing and leaves the flag as
  // it is.
  if (latency > 1100 && !checkLatency) {
    Send(op::HighLatency, {static_cast<int64_t>(latency)}, kit::kServerPeer);
  } else if (latency <= 1099 && checkLatency) {
    Send(op::LatencyRecovered, {static_cast<int64_t>(latency)}, kit::kServerPeer);
    checkLatency = false;
  }
}

void SparkManager::SyncClock(const kit::RTData& data) {
  // Turns the offset in field 1 into timeSync and, if it is large enough during play, starts the
  // match's sync routine.
  const std::optional<int64_t> offset = data.GetLong(1);
  if (!offset) return;
  // Whole seconds, cut toward zero: 2500 gives 2 and -1500 gives -1.
  timeSync = static_cast<float>(*offset / 1000);
  AppManager* app = AppManager::Instance();
  // The bounds match that cut: an offset under one second either way gives a timeSync of 0, which
  // leaves nothing to correct.
  if ((*offset <= -1000 || *offset >= 1000) && app && app->gameState() == GameState::Playing) {
    Guarded("packet", [&] {
      if (app->match.StartSyncRoutine) app->match.StartSyncRoutine();
    });
  }
}

}  // namespace td
