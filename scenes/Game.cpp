/*
 * Takes the program from launch to a running scene and gives the script driver its view of the
 * game. The constructor opens the window and registers the scenes; Start then prepares services,
 * checks content, connects the backend if a server is given, and loads a scene directly or through
 * StartBotMatch. RunWindowed drives frames until the application is asked to quit, while
 * CheckContent reports on the assets without loading a scene. AttachDriver registers callbacks
 * that read the managers' state and find click targets by name.
 */
#include "scenes/Game.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <nlohmann/json.hpp>

#include "bot/FakePlayer.h"
#include "core/Loading.h"
#include "core/PrefsManager.h"
#include "flow/AppManager.h"
#include "core/ResourcesManager.h"
#include "core/content/ContentCoverage.h"
#include "flow/RoomManager.h"
#include "match/MatchManager.h"
#include "match/InputManager.h"
#include "match_ui/Learn.h"
#include "match_ui/UIManagerDump.h"
#include "online/SparkManager.h"
#include "menus/AdManager.h"
#include "core/AnalyticsManager.h"
#include "menus/MenuManager.h"
#include "engine/app.h"
#include "engine/audio/audio.h"
#include "engine/gui/gui.h"
#include "engine/log.h"
#include "engine/render/window.h"
#include "engine/ui/rect_transform.h"
#include "scenes/SceneSounds.h"
#include "online/DeviceCredential.h"
#include "online/SparkManager.h"
#include "kit/NetKit.h"
#include "scenes/Scenes.h"

namespace td {

Game::Game(engine::Engine& engine) : engine_(engine) {
  engine::WindowConfig cfg;
  cfg.windowed = !engine.config().headless;
  cfg.width = engine.config().width;
  cfg.height = engine.config().height;
  window_ = std::make_unique<engine::Window>(engine, cfg);
  scenes::RegisterScenes(engine.scenes());
}

// The objects are destroyed first, while the window still exists; the members' own destruction
// would come too late for that order.
Game::~Game() {
  engine_.DestroyAll();
  window_.reset();
}

// Returns false as soon as a step fails. The order matters: the managers used further down come
// from EnsureServices, and the backend is connected before any scene is loaded.
bool Game::Start(const StartRequest& request) {
  scenes::EnsureServices();
  // A broken asset stops start-up; each error was logged once, naming it.
  ResourcesManager* res = ResourcesManager::Instance();
  if (!res || !res->contentErrors.empty()) {
    engine::LogError("The game cannot start: its content has errors (see above)");
    return false;
  }
  if (!request.server.empty() && !ConnectBackend(request.server, request.serverCert)) return false;
  if (request.scene != 0 || request.bot) {
    // The start scene, skipped here, is what sets the mixers from the stored
    // music and effects switches.
    PrefsManager* prefs = PrefsManager::Instance();
    // Without a PrefsManager both mixers are set to On.
    engine::audio::MusicMixer().TransitionTo(prefs && !prefs->AreMusicOn() ? "Off" : "On", 0);
    engine::audio::EffectsMixer().TransitionTo(prefs && !prefs->AreEffectsOn() ? "Off" : "On", 0);
  }
  // A bot request takes precedence, so request.scene is then ignored.
  if (request.bot) return StartBotMatch(request);
  if (request.scene == 2) {
    // The match scene, entered directly, needs its room chosen before it loads; a request without
    // a room uses 0.
    RoomManager* rooms = RoomManager::Instance();
    if (!rooms || !rooms->ChooseRoomForDirectStart(request.room.value_or(0), request.level, request.towers)) return false;
  }
  engine_.scenes().LoadScene(request.scene);
  engine_.Frame(0);
  return true;
}

// Relies on Start having checked that ResourcesManager exists and request.bot is set. Map and
// tower ids are checked before the scene is loaded, so an unknown id fails with no scene change.
// Map 0 skips the check and is passed on to the bot as it is.
bool Game::StartBotMatch(const StartRequest& request) {
  ResourcesManager* res = ResourcesManager::Instance();
  if (request.map != 0 && !res->GetMap(request.map)) {
    engine::LogError("Unknown map id " + std::to_string(request.map) + "; bot match not started");
    return false;
  }
  std::vector<std::shared_ptr<ScriptableTower>> chosen;
  for (int id : request.towers) {
    std::shared_ptr<ScriptableTower> tower;
    // Null entries are skipped, and the loop runs to the end, so of two towers with the same
    // prefabID the later one is taken.
    for (const auto& t : res->towerList)
      if (t && t->prefabID == id) tower = t;
    if (!tower) {
      engine::LogError("Unknown tower id " + std::to_string(id) + "; bot match not started");
      return false;
    }
    chosen.push_back(std::move(tower));
  }
  engine_.scenes().LoadScene(1);
  // A frame of zero length lets the scene change take effect without advancing time, before the
  // bot is looked up and started.
  engine_.Frame(0);
  FakePlayer* bot = FakePlayer::Instance();
  RoomManager* rooms = RoomManager::Instance();
  SparkManager* spark = SparkManager::Instance();
  if (!bot || !rooms || !spark || !bot->StartFakePlayer(*request.bot, request.map)) return false;
  // Requested towers are added once the bot has started; with none requested, the room draws
  // random ones.
  for (const auto& tower : chosen) rooms->AddTowerToList(tower);
  if (chosen.empty()) rooms->RandomTowers(false);
  // The player is ready at once; the match scene loads when the bot is.
  spark->ConfirmReady();
  return true;
}

bool Game::ConnectBackend(const std::string& address, const std::string& certFile) {
  kit::NetKitConfig config;
  if (!kit::ParseServerAddress(address, config.host, config.port)) {
    engine::LogError("--server takes HOST:PORT, not '" + address + "'");
    return false;
  }
  config.caFile = certFile;
  config.device = LoadOrCreateDeviceCredential();
  auto k = std::make_shared<kit::NetKit>(std::move(config));
  // netKit_ is a weak reference, read through lock(), so it does not keep the kit alive. Ownership
  // passes to SparkManager below; if there is none, the kit is released on return.
  netKit_ = k;
  SparkManager* spark = SparkManager::Instance();
  if (!spark) return false;
  // Set before SetKit so that the flag is already in place when the manager receives the kit.
  spark->autoSignIn = true;
  spark->SetKit(std::move(k));
  return true;
}

// The result serves as an exit code: 0 when the content has no errors, 1 when it has some or there
// is no ResourcesManager. The coverage table is printed even when errors were found.
int Game::CheckContent(std::ostream& out) {
  scenes::EnsureServices();
  ResourcesManager* res = ResourcesManager::Instance();
  if (!res) return 1;
  for (const auto& e : res->contentErrors) out << e.Text() << "\n";
  out << FormatCoverageTable(ContentCoverage(*res));
  return res->contentErrors.empty() ? 0 : 1;
}

int Game::RunWindowed() {
  uint64_t last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  while (!engine::Application::quitRequested()) {
    uint64_t now = SDL_GetPerformanceCounter();
    // Ticks are subtracted as integers and then divided by the ticks per second: 166,667 ticks at
    // 10,000,000 per second give about 0.0167 s. Since last takes the value read before the frame,
    // the time spent in it counts towards the next one.
    engine_.Frame(static_cast<double>(now - last) / freq);
    last = now;
  }
  return 0;
}

namespace {

// A button of the overlay screens by its text as last drawn: a blank may be
// written "_", and "TEXT#N" names the N-th button with that text.
std::optional<engine::Rect> OverlayButtonRect(std::string name) {
  int nth = 1;
  // "PLAY#2" becomes the name "PLAY" and the number 2. A "#" at the very end is left as part of
  // the name.
  if (size_t hash = name.rfind('#'); hash != std::string::npos && hash + 1 < name.size()) {
    nth = std::atoi(name.c_str() + hash + 1);
    name.resize(hash);
  }
  // The name is tried as written first, so a button whose text really contains "_" can be found;
  // only then is each "_" read as a blank.
  const engine::gui::Element* e = engine::gui::FindButton(name, nth);
  if (!e) {
    std::replace(name.begin(), name.end(), '_', ' ');
    e = engine::gui::FindButton(name, nth);
  }
  if (!e) return std::nullopt;
  // The GUI's rectangles run down from the top; the screen's up from the bottom.
  const float h = static_cast<float>(engine::Application::screenHeight());
  // On a screen 540 high, a button at y = 100 with height 40 has yMax 140, so its bottom edge lies
  // at 400 counted from below.
  return engine::Rect{e->rect.x, h - e->rect.yMax(), e->rect.width, e->rect.height};
}

}  // namespace

// Each section looks its manager up when the dump is taken, not now, so managers that come and go
// with scenes are handled; most sections give null while theirs is absent.
void Game::AttachDriver(engine::ScriptDriver& driver) {
  driver.AddDumpSection("prefs", [] {
    PrefsManager* p = PrefsManager::InstanceIfAny();
    return p ? p->Dump() : nlohmann::json(nullptr);
  });
  driver.AddDumpSection("app", [] {
    AppManager* a = AppManager::InstanceIfAny();
    return a ? a->Dump() : nlohmann::json(nullptr);
  });
  driver.AddDumpSection("room", [] {
    RoomManager* r = RoomManager::InstanceIfAny();
    return r ? r->Dump() : nlohmann::json(nullptr);
  });
  driver.AddDumpSection("match", [] {
    MatchManager* m = MatchManager::InstanceIfAny();
    return m ? m->Dump() : nlohmann::json(nullptr);
  });
  driver.AddDumpSection("input", [] {
    InputManager* i = InputManager::InstanceIfAny();
    return i ? i->Dump() : nlohmann::json(nullptr);
  });
  driver.AddDumpSection("ui", [] { return DumpInfoBoxes(); });
  driver.AddDumpSection("sound", [] { return scenes::DumpSound(); });
  driver.AddDumpSection("bot", [] {
    FakePlayer* b = FakePlayer::InstanceIfAny();
    return b ? b->Dump() : nlohmann::json(nullptr);
  });
  driver.AddDumpSection("menu", [] {
    MenuManager* m = MenuManager::InstanceIfAny();
    return m ? m->Dump() : nlohmann::json(nullptr);
  });
  driver.AddDumpSection("ads", [] {
    AdManager* a = AdManager::InstanceIfAny();
    return a ? a->Dump() : nlohmann::json(nullptr);
  });
  driver.AddDumpSection("analytics", [] { return AnalyticsManager::Dump(); });
  // The callback captures this, so the Game must outlive the driver's use of it. The kit is locked
  // for the length of the dump; once it is gone the state reads "offline" and peerId is -1.
  driver.AddDumpSection("online", [this] {
    auto k = netKit_.lock();
    SparkManager* spark = SparkManager::InstanceIfAny();
    nlohmann::json j = {{"state", k ? k->state() : "offline"},
                        {"playerId", k ? k->playerId() : ""},
                        {"displayName", ""},
                        {"lastRequest", k ? k->lastRequest() : ""},
                        {"lastReply", k ? k->lastReply() : ""},
                        {"realtimeReady", k && k->realtimeReady()},
                        {"peerId", k ? k->ownPeerId() : -1}};
    // The name is filled in only once the kit has a player id; until then it stays empty.
    if (PrefsManager* p = PrefsManager::InstanceIfAny(); p && k && !k->playerId().empty()) j["displayName"] = p->DisplayName();
    Learn* learn = Learn::InstanceIfAny();
    // Read from the overlay that SparkManager::onSessionTerminateMessage switches on, not from the
    // kit.
    j["sessionEnded"] = learn && learn->disconnectedCanvas && learn->disconnectedCanvas->activeInHierarchy();
    // Without a SparkManager these keys are left out rather than set to null.
    if (spark) {
      j["friends"] = spark->friendList.size();
      j["signingIn"] = spark->SigningIn();
      j["signIns"] = spark->SignInsSent();
      j["opponentOps"] = spark->opponentOps;
    }
    return j;
  });
  driver.AddDumpSection("loading", [] {
    Loading* l = Loading::InstanceIfAny();
    return l ? l->Dump() : nlohmann::json(nullptr);
  });
  // Scene objects are searched first, so one with the same name hides an overlay button.
  driver.SetFindClickTarget([](const std::string& name) -> std::optional<engine::Rect> {
    if (std::optional<engine::Rect> r = engine::ui::ScreenRectOf(engine::FindObject(name))) return r;
    return OverlayButtonRect(name);
  });
  driver.SetScreenshot([](const std::string& path) { return engine::SaveScreenshot(path); });
}

}  // namespace td
