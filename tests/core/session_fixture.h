/*
 * Brings up an engine with the game's singletons in place, so that a test can drive them through a
 * short script of calls and frames. Constructing a SessionFixture first sets the process-wide data
 * directory, preferences and device, then loads scene 1 through Layout, runs two frames and has
 * FillRegistry overwrite the registry. The destructor resets the time scale, the application
 * settings and the data directory. That state is shared by the whole process, so two live fixtures
 * would overwrite each other's settings.
 */
#pragma once
// Test helper: an engine with the persistent session objects laid out as the
// scenes lay them out (the application object carrying the chosen room,
// preferences and bot; the backend client; advertising; the help panel),
// the menu scene's managers with their labels, and a registry filled with a
// small synthetic content set:
//   rooms 1 (Multiplayer, Competitive, Path), 2 (Singleplayer Training),
//         3 (Multiplayer Casual, Maze), 7 (tutorial, Path), 8 (bot room,
//         4 levels), 18 (competitive search)
//   maps 1, 2, 3 (Path) and 51, 52 (Maze); waves 1 and 2
//   towers 1..13 (1x1 Turrets), creep 1 (3 levels), item 1.
#include <memory>
#include <string>
#include <vector>

#include "bot/FakePlayer.h"
#include "flow/AppManager.h"
#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "engine/app.h"
#include "engine/engine.h"
#include "engine/prefs_store.h"
#include "engine/ui/text.h"
#include "match_ui/Learn.h"
#include "menus/AdManager.h"
#include "menus/LabelManager.h"
#include "menus/MenuBoxes.h"
#include "menus/MenuManager.h"
#include "online/SparkManager.h"
#include "tests/core/content_fixture.h"
#include "tests/support/temp_dir.h"

namespace td::testing {

inline std::shared_ptr<ScriptableRoom> MakeRoom(int id, GameNetwork net, GameMode mode, TDType type, int mapId,
                                               int levels = 1) {
  auto r = std::make_shared<ScriptableRoom>();
  r->prefabID = id;
  r->gameNetwork = net;
  r->gameMode = mode;
  r->tdType = type;
  r->mapID = mapId;
  // The count must not be negative: the cast would turn -1 into a huge size.
  r->levels.assign(static_cast<size_t>(levels), RoomLevel{});
  // Levels alternate between the two waves of the registry: four levels get waves 1, 2, 1, 2. A
  // third value here would need a matching entry in waveList.
  for (int i = 0; i < levels; ++i) r->levels[static_cast<size_t>(i)].waveID = 1 + i % 2;
  return r;
}

// A text table whose every text is its key's name.
inline const TranslateScript* KeyNameTable() {
  // Built once and kept until the program ends, so the pointer stored in currentLang stays valid
  // across fixtures.
  static const TranslateScript table = [] {
    TranslateScript t;
    t.Name = "Keys";
    for (int i = 0; i < kTextKeyCount; ++i)
      t.texts[static_cast<size_t>(i)] = std::string(TextKeyName(static_cast<TextKey>(i)));
    return t;
  }();
  return &table;
}

// Replaces the lists instead of adding to them, so content loaded earlier is dropped and a second
// call leaves the same set.
inline void FillRegistry(ResourcesManager& res) {
  res.currentLang = KeyNameTable();
  res.roomList = {MakeRoom(1, GameNetwork::Multiplayer, GameMode::Competitive, TDType::Path, 1),
                  MakeRoom(2, GameNetwork::Singleplayer, GameMode::Training, TDType::Path, 2),
                  MakeRoom(3, GameNetwork::Multiplayer, GameMode::Casual, TDType::Maze, 51),
                  MakeRoom(7, GameNetwork::Fake, GameMode::Tutorial, TDType::Path, 1),
                  MakeRoom(8, GameNetwork::Fake, GameMode::Fake, TDType::Path, 2, 4),
                  MakeRoom(18, GameNetwork::Multiplayer, GameMode::Competitive, TDType::Path, 3)};
  res.mapList.clear();
  for (int id : {1, 2, 3, 51, 52}) {
    auto m = std::make_shared<MapData>();
    m->mapID = id;
    m->mapType = id > 50 ? TDType::Maze : TDType::Path;
    res.mapList.push_back(m);
  }
  // These bounds repeat the ids listed above: Path maps end at 3, Maze maps start at 51. Change
  // them together with the id list and the `id > 50` test.
  res.maxMapsPath = 3;
  res.minMapsMaze = 51;
  res.waveList.clear();
  for (int id : {1, 2}) {
    auto w = std::make_shared<WaveData>();
    w->prefabID = id;
    res.waveList.push_back(w);
  }
  res.towerList.clear();
  for (int id = 1; id <= 13; ++id) {
    auto t = std::make_shared<ScriptableTower>();
    t->prefabID = id;
    t->towerName = "Tower" + std::to_string(id);
    t->assetPath = "DB/Towers/Tower" + std::to_string(id);
    t->towerType->push_back(TowerType::Turret);
    t->size = {1, 1};
    t->levels.resize(6);
    res.towerList.push_back(t);
  }
  res.creepList.clear();
  auto c = std::make_shared<ScriptableCreep>();
  c->prefabID = 1;
  c->levels.resize(3);
  for (auto& lv : c->levels) {
    lv.waveUnlock = 1;
    lv.timeStock = 1;
    lv.maxStock = 3;
  }
  res.creepList.push_back(c);
  res.itemList.clear();
  auto item = std::make_shared<ScriptableItem>();
  item->itemId = 1;
  res.itemList.push_back(item);
}

class SessionFixture {
 public:
  explicit SessionFixture(engine::DeviceType device = engine::DeviceType::Desktop) {
    // The directory has to be set before the reload, because the preferences store is a singleton
    // that outlives a fixture and must read from this test's own directory.
    engine::SetDataDir(dir.path());
    engine::PrefsStore::Instance().Reload();
    // Device and reachability are set before the scene loads, so components already see them when
    // Layout adds them.
    engine::Application::SetDeviceType(device);
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalArea);
    eng.scenes().Register(1, "Menus", [this](engine::Scene& s) { Layout(s); });
    eng.scenes().Register(2, "Match", [this](engine::Scene& s) { Layout(s); });
    eng.scenes().LoadScene(1);
    // Two frames run before the instance is read and the registry filled; filling comes last so
    // that the synthetic set is what the tests find.
    eng.Frame(0);
    eng.Frame(0);
    res = ResourcesManager::Instance();
    // Without an instance the registry stays unfilled and res stays null, so a test that relies on
    // res should assert it first.
    if (res) FillRegistry(*res);
  }
  ~SessionFixture() {
    // Objects go first, while the settings they ran under still hold. The time scale is global: a
    // test that ended paused would otherwise leave the next one standing still.
    eng.DestroyAll();
    engine::Time::SetTimeScale(1);
    engine::Application::ResetForTests();
    engine::SetDataDir({});
  }

  // Both scenes carry the persistent objects (their duplicates go) and the
  // menu managers.
  void Layout(engine::Scene& s) {
    engine::GameObject* app = s.CreateObject("App");
    app->AddComponent<AppManager>();
    s.CreateObject("Prefs", &app->transform())->AddComponent<PrefsManager>();
    s.CreateObject("Resources", &app->transform())->AddComponent<ResourcesManager>();
    s.CreateObject("Rooms", &app->transform())->AddComponent<RoomManager>();
    s.CreateObject("Bot", &app->transform())->AddComponent<FakePlayer>();
    s.CreateObject("Spark")->AddComponent<SparkManager>();
    s.CreateObject("Ads")->AddComponent<AdManager>();
    s.CreateObject("Learn")->AddComponent<Learn>();
    engine::GameObject* menu = s.CreateObject("Menu");
    menu->AddComponent<MenuManager>();
    auto* boxes = menu->AddComponent<MenuBoxes>();
    auto* labels = menu->AddComponent<LabelManager>();
    // Puts a Text on a new child of Menu and hands back the component, ready to be wired to a
    // manager's field.
    auto label = [&](const char* name) {
      return s.CreateObject(name, &menu->transform())->AddComponent<engine::ui::Text>();
    };
    boxes->waitingLabel = label("waiting");
    boxes->statusLabel = label("status");
    boxes->playerDisplayName = label("player");
    boxes->enemyDisplayName = label("enemy");
    boxes->botBtParent = s.CreateObject("bots", &menu->transform());
    labels->displayNameGeneralLabel = label("general");
  }

  // These look the singleton up at each call instead of caching it as res does, so they follow a
  // change of instance. They return whatever Instance() holds, which may be null.
  AppManager* app() { return AppManager::Instance(); }
  RoomManager* rooms() { return RoomManager::Instance(); }
  SparkManager* spark() { return SparkManager::Instance(); }
  MenuBoxes* boxes() { return MenuBoxes::Instance(); }

  ContentFixtureRoot root;
  TempDir dir;
  ResourcesManager* res = nullptr;
  // Declared last, so it is built after the content root and the temporary directory and destroyed
  // before them.
  engine::Engine eng;
};

}  // namespace td::testing
