/*
 * Runs the menu's boxes: the choice of room, map, level and towers, the search box and the stage
 * info with its pre-match clock. The Show methods clear and hide their pooled cards, collect the
 * entries that apply and hand out cards again through GetNextSlot and CardGrid. The chosen towers
 * live in RoomManager; the slots are just a picture of them, which RedrawSlots renews. The clock
 * is a routine that starts itself again each second, with PreMatchTick holding its rules apart
 * from the drawing. Session code reaches the boxes through the FlowHooks entries at the end.
 */
#include "menus/MenuBoxes.h"

#include <cmath>

#include "flow/AppManager.h"
#include "core/Loading.h"
#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/render/sprite.h"
#include "engine/scene.h"
#include "engine/ui/text_layout.h"
#include "core/AnalyticsManager.h"
#include "menus/ButtonsMenu.h"
#include "menus/MenuManager.h"
#include "online/SparkManager.h"
#include "flow/FlowHooks.h"

namespace td {

namespace {

std::string Text(TextKey key) {
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  return res && res->currentLang ? res->currentLang->Get(key) : std::string();
}

void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
// Switches the whole game object that carries the component, not just the component.
void Show(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}

MenuManager* Menu() { return MenuManager::InstanceIfAny(); }

}  // namespace

// ------------------------------------------------------------ grid

float CardGrid::Width(int count) const {
  // The cards stand in two rows, so an odd count is rounded up: 5 cards need 3 columns. Each
  // column, the last included, counts with its spacing.
  const int columns = static_cast<int>(std::ceil(count * 0.5));
  return left + (cell.x + spacing.x) * static_cast<float>(columns) + right;
}

// Fills the upper row first, then the lower one: with 5 cards there are 3 columns, so index 4
// lands in row 1, column 1. Calls for one grid must pass the same count, since it sets both the
// column number and the content width.
void CardGrid::Place(engine::GameObject* card, int index, int count) const {
  auto* rt = card ? card->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (!rt) return;
  // At least one column, because a count of 0 would otherwise lead to a division by zero in the
  // next line.
  const int columns = std::max(1, static_cast<int>(std::ceil(count * 0.5)));
  const int row = index / columns, column = index % columns;
  // Anchor and pivot are the upper left corner, which is why the vertical offset below is negative
  // for going down.
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
  rt->anchoredPosition = {left + (cell.x + spacing.x) * static_cast<float>(column),
                          -(top + (cell.y + spacing.y) * static_cast<float>(row))};
  rt->sizeDelta = cell;
  if (content) {
    // The grid stays centred on its box as it grows.
    content->sizeDelta.x = Width(count);
    content->anchoredPosition.x = -Width(count) / 2;
  }
}

// ------------------------------------------------------------ clock rules

PreMatchTick PreMatchTick::Before(int64_t remaining, bool botMatch, bool playerSkipped) {
  // Decides what a tick does before its one-second wait. From 6 seconds up the normal clock sounds
  // and skipping depends on whether the player has skipped; 5 to 1 use the five-second sound; 0
  // and below are the final step, where a bot match also has its towers filled in.
  PreMatchTick t;
  if (remaining >= 6) {
    t.sound = Sound::Normal;
    t.skipInteractable = !playerSkipped;
  } else if (remaining >= 1) {
    t.sound = Sound::Five;
  } else {
    t.sound = Sound::Final;
    t.fillAndConfirm = botMatch;
  }
  return t;
}

// Decides what follows the wait, and the order of the tests matters. With 3 seconds left on the
// tower page the clock ticks on; at 0 a bot match ticks again, so that Before can reach its final
// step. At 0 on the tower page another match goes to the connection check, and leaving that page
// with time left stops the clock.
PreMatchTick::Next PreMatchTick::After(int64_t remaining, bool onlineTower, bool botMatch) {
  if (remaining >= 1 && onlineTower) return Next::Tick;
  if (remaining <= 0 && botMatch) return Next::Tick;
  if (onlineTower) return Next::ConnectionCheck;
  return Next::Stop;
}

// The count can fall below zero while a bot match ticks on, so the label is held at 0.
std::string PreMatchTick::Label(int64_t remaining) { return remaining > 0 ? std::to_string(remaining) : "0"; }

// ------------------------------------------------------------ set-up

void MenuBoxes::Awake() {
  // A duplicate removes just this component; its game object stays, unlike in LabelManager.
  if (!Claim(this)) engine::Destroy(this);
}

void MenuBoxes::OnDestroy() { Release(this); }

void MenuBoxes::Start() {
  if (InstanceIfAny() != this) return;
  // The listeners test this reference before using it, so a press after the boxes are gone does
  // nothing.
  engine::Ref<MenuBoxes> self(this);
  if (waitingBt)
    waitingBt->onClick.AddListener([self] {
      if (self) self->WaitButton();
    });
  if (discordBt) discordBt->onClick.AddListener([] { engine::Application::OpenURL(MenuLinks::Get().chatInvite); });
  if (skipBt)
    skipBt->onClick.AddListener([] {
      engine::LogInfo("Skip");
      RoomManager* rooms = RoomManager::InstanceIfAny();
      // No further skip is sent once playerSkip is set. The button itself is switched by the
      // boxesSkip hook and the clock, not here.
      if (rooms && !rooms->playerSkip)
        if (SparkManager* spark = SparkManager::InstanceIfAny()) spark->SendSkip();
    });
  if (startBt)
    startBt->onClick.AddListener([self] {
      if (self) self->StartButton();
    });
  for (size_t i = 0; i < botBtList.size(); ++i) {
    if (!botBtList[i]) continue;
    // The index is captured by value, so each button keeps its own number: the first passes 2, the
    // second 3.
    botBtList[i]->onClick.AddListener([i] {
      ButtonsMenu::StartBotMatch(static_cast<int32_t>(i) + 2, 0);
      if (MenuManager* m = Menu()) m->PlayClick();
    });
  }
  ApplyTexts();
}

// Sets the texts that depend on the language alone, at the start and again after
// GUIScript::ChooseLanguage. Titles such as stageNameLabel are written when their box is shown.
void MenuBoxes::ApplyTexts() {
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  // The position in botBtList doubles as the GameLevel for the caption, so the order of the
  // buttons has to follow that enum.
  for (size_t i = 0; i < botBtList.size(); ++i)
    if (auto* caption = botBtList[i] ? botBtList[i]->gameObject()->GetComponentInChildren<engine::ui::Text>(true) : nullptr;
        caption && res)
      caption->text = res->GetLevelName(static_cast<GameLevel>(i));
  if (skipLabel) skipLabel->text = engine::ui::ToUpper(Text(TextKey::skip));
  if (playWithBotsLabel)
    playWithBotsLabel->text = Text(TextKey::MENU_PLAY_WITH_BOTS) + ", " + Text(TextKey::menu_while_searching_game) + ".";
  if (discordLabel) discordLabel->text = Text(TextKey::join_the_discord) + ".";
}

// ------------------------------------------------------------ boxes

void MenuBoxes::ShowInfoPlayer() { Show(infoPlayerBox, true); }
void MenuBoxes::HideInfoPlayer() { Show(infoPlayerBox, false); }
void MenuBoxes::HideStageInfoBox() { Show(stageInfoBox, false); }
void MenuBoxes::HideRoomBox() { Show(roomBox, false); }
void MenuBoxes::HideMapBox() { Show(mapBox, false); }
void MenuBoxes::HideLevelBox() { Show(levelBox, false); }
void MenuBoxes::ShowSearchingBox() { Show(searchingBox, true); }
void MenuBoxes::HideSearchingBox() { Show(searchingBox, false); }
void MenuBoxes::HideTowerBox() { Show(towerBox, false); }

void MenuBoxes::HideBoxes() {
  HideInfoPlayer();
  HideRoomBox();
  HideMapBox();
  HideLevelBox();
  HideSearchingBox();
  HideTowerBox();
  HideStageInfoBox();
}

// Names the boxes that are really on show: one that is switched on under an inactive parent is not
// counted. The names come in the order of the table, not in the order of showing.
std::vector<std::string> MenuBoxes::VisibleBoxes() const {
  std::vector<std::string> out;
  const std::pair<const char*, engine::GameObject*> boxes[] = {
      {"infoPlayerBox", infoPlayerBox}, {"stageInfoBox", stageInfoBox}, {"roomBox", roomBox},
      {"mapBox", mapBox},               {"levelBox", levelBox},         {"searchingBox", searchingBox},
      {"towerBox", towerBox}};
  for (const auto& [name, go] : boxes)
    if (go && go->activeInHierarchy()) out.emplace_back(name);
  return out;
}

// Gives the pooled card at index and creates one when the pool is too short. It adds a single card
// per call, so callers must count up from 0 without gaps. Cards stay in the pool for later use;
// callers clear and hide them before a new round.
template <class Card>
Card* MenuBoxes::GetNextSlot(std::vector<Card*>& list, const engine::Prefab& prefab, engine::Transform* grid,
                             size_t index) {
  if (index >= list.size()) {
    engine::GameObject* go = engine::Instantiate(prefab, {}, grid);
    list.push_back(go->GetComponent<Card>());
  }
  return list[index];
}

void MenuBoxes::ShowStageInfoBox(GameMode mode) {
  // The clock parts are hidden first, so a mode without a clock does not keep those of an earlier
  // match.
  Show(timeLabel, false);
  Show(skipLabel, false);
  Show(skipBt, false);
  updateMapInfo();
  RoomManager* rooms = RoomManager::InstanceIfAny();
  bool clock = false;
  switch (mode) {
    case GameMode::Competitive:
      if (stageNameLabel) stageNameLabel->text = Text(TextKey::competitive_match);
      clock = true;
      break;
    case GameMode::Casual:
      if (stageNameLabel) stageNameLabel->text = Text(TextKey::casual_match);
      clock = true;
      break;
    case GameMode::Fake:
      if (stageNameLabel) stageNameLabel->text = Text(TextKey::MENU_PLAY_WITH_BOTS);
      clock = true;
      break;
    // The tutorial leaves the stage name as it was.
    case GameMode::Tutorial: break;
    default:
      if (stageNameLabel && rooms && rooms->room) stageNameLabel->text = rooms->room->roomDefaultName;
      break;
  }
  if (clock) {
    Show(timeLabel, true);
    Show(skipLabel, true);
    Show(skipBt, true);
  }
  Show(stageInfoBox, true);
}

void MenuBoxes::ShowRoomBox(GameMode mode) {
  // The whole pool is hidden first because the new list may be shorter than the last one; the
  // cards left over then stay out of sight.
  for (RoomBt* card : roomPooler) {
    card->Clear();
    card->gameObject()->SetActive(false);
  }
  // The rooms are collected before a card is placed, since Place needs the final count.
  std::vector<const ScriptableRoom*> rooms;
  if (ResourcesManager* res = ResourcesManager::InstanceIfAny())
    for (const auto& r : res->roomList)
      if (r && !r->disabled && r->gameMode == mode) rooms.push_back(r.get());
  engine::Transform* grid = roomContent.content ? &roomContent.content->transform() : nullptr;
  for (size_t i = 0; i < rooms.size(); ++i) {
    RoomBt* card = GetNextSlot(roomPooler, RoomBt::Template(), grid, i);
    card->gameObject()->SetActive(true);
    card->SetRoom(*rooms[i]);
    roomContent.Place(card->gameObject(), static_cast<int>(i), static_cast<int>(rooms.size()));
  }
  Show(roomBox, true);
}

void MenuBoxes::ShowMapBox(bool path, bool maze) {
  for (MapBt* card : mapPooler) {
    card->Clear();
    card->gameObject()->SetActive(false);
  }
  std::vector<const MapData*> maps;
  if (ResourcesManager* res = ResourcesManager::InstanceIfAny()) {
    // Two passes over the same list put the path maps before the maze maps, whatever their order
    // in mapList.
    for (const auto& m : res->mapList)
      if (path && m && !m->disabled && m->mapType == TDType::Path) maps.push_back(m.get());
    for (const auto& m : res->mapList)
      if (maze && m && !m->disabled && m->mapType == TDType::Maze) maps.push_back(m.get());
  }
  engine::Transform* grid = mapContent.content ? &mapContent.content->transform() : nullptr;
  for (size_t i = 0; i < maps.size(); ++i) {
    MapBt* card = GetNextSlot(mapPooler, MapBt::Template(), grid, i);
    card->gameObject()->SetActive(true);
    card->SetMap(*maps[i]);
    mapContent.Place(card->gameObject(), static_cast<int>(i), static_cast<int>(maps.size()));
  }
  Show(mapBox, true);
}

void MenuBoxes::ShowLevelBox() {
  for (LevelBt* card : levelPooler) {
    card->Clear();
    card->gameObject()->SetActive(false);
  }
  RoomManager* rooms = RoomManager::InstanceIfAny();
  PrefsManager* prefs = PrefsManager::InstanceIfAny();
  if (rooms && rooms->room) {
    // The saved progress is read under the room's prefabID. Without preferences six zeros stand
    // in, so SetLevel gets an array in either case. Without a room the box opens with no levels.
    const std::vector<int32_t> save =
        prefs ? prefs->Get6Array("Ch", std::to_string(rooms->room->prefabID)) : std::vector<int32_t>(6, 0);
    const auto& levels = rooms->room->levels;
    engine::Transform* grid = levelContent.content ? &levelContent.content->transform() : nullptr;
    for (size_t i = 0; i < levels.size(); ++i) {
      LevelBt* card = GetNextSlot(levelPooler, LevelBt::Template(), grid, i);
      card->SetLevel(levels[i].gameLevel, save);
      card->gameObject()->SetActive(true);
      levelContent.Place(card->gameObject(), static_cast<int>(i), static_cast<int>(levels.size()));
    }
  }
  Show(levelBox, true);
}

// ------------------------------------------------------------ tower choice

void MenuBoxes::FillTowerGrid() {
  for (TowerBt* card : towerPooler) {
    card->Clear();
    card->gameObject()->SetActive(false);
  }
  std::vector<std::shared_ptr<ScriptableTower>> towers;
  if (ResourcesManager* res = ResourcesManager::InstanceIfAny())
    for (const auto& t : res->towerList)
      if (t && !t->disabled) towers.push_back(t);
  engine::Transform* grid = towerContent.content ? &towerContent.content->transform() : nullptr;
  for (size_t i = 0; i < towers.size(); ++i) {
    TowerBt* card = GetNextSlot(towerPooler, TowerBt::Template(), grid, i);
    card->gameObject()->SetActive(true);
    card->SetTower(towers[i]);
    towerContent.Place(card->gameObject(), static_cast<int>(i), static_cast<int>(towers.size()));
  }
}

// Prepares as many empty slots as the level allows towers. It does not fill them; RedrawSlots does
// that from the room's tower list.
void MenuBoxes::FillSlots() {
  for (TowerSlot* slot : towerSlotPooler) {
    slot->Clear();
    slot->gameObject()->SetActive(false);
  }
  RoomManager* rooms = RoomManager::InstanceIfAny();
  // Without a RoomManager there are no slots, and the start button moves to the front.
  const int32_t max = rooms ? rooms->Level().maxTowers : 0;
  for (int32_t i = 0; i < max; ++i) {
    TowerSlot* slot = GetNextSlot(towerSlotPooler, TowerSlot::Template(), towerSlotContent, static_cast<size_t>(i));
    slot->gameObject()->name = "Slot_" + std::to_string(i);
    slot->gameObject()->SetActive(true);
    if (auto* rt = slot->gameObject()->GetComponent<engine::ui::RectTransform>()) {
      // Slots hang on the left edge at middle height, 66 units apart, so slot 2 stands at x = 132.
      rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0.5f};
      rt->anchoredPosition = {static_cast<float>(i) * 66.0f, 0};
    }
  }
  // The start button stands behind the slots.
  if (startBt) {
    // The last place among the siblings also lies behind hidden slots left over from a level with
    // more towers.
    if (towerSlotContent) startBt->transform().SetSiblingIndex(towerSlotContent->childCount() - 1);
    if (auto* rt = startBt->gameObject()->GetComponent<engine::ui::RectTransform>())
      rt->anchoredPosition = {static_cast<float>(max) * 66.0f + 56.0f, 0};
  }
}

void MenuBoxes::ShowTowerBox() {
  FillTowerGrid();
  FillSlots();
  Show(towerBox, true);
}

// Rebuilds the content like ShowTowerBox but leaves the box shown or hidden as it is.
void MenuBoxes::UpdateTowerBox() {
  FillTowerGrid();
  FillSlots();
}

void MenuBoxes::ClearSelectedTower(int32_t towerId) {
  for (TowerBt* b : towerPooler)
    if (b && b->towerID == towerId) {
      b->SetUnmarked();
      return;
    }
}

void MenuBoxes::ClearSelectedTowers() {
  for (TowerBt* b : towerPooler)
    if (b) b->SetUnmarked();
}

void MenuBoxes::ClearSlots() {
  for (TowerSlot* s : towerSlotPooler)
    if (s) s->Clear();
}

// Finds the first free slot, or -1 when none is left. The search is held to the level's limit
// because the pool may keep more slots from an earlier level, and to the pool's size because
// FillSlots may not have run yet.
int32_t MenuBoxes::GetNextTowerSlot() const {
  RoomManager* rooms = RoomManager::InstanceIfAny();
  const int32_t max = rooms ? rooms->Level().maxTowers : 0;
  for (int32_t i = 0; i < max && static_cast<size_t>(i) < towerSlotPooler.size(); ++i)
    if (!towerSlotPooler[static_cast<size_t>(i)]->filled) return i;
  return -1;
}

void MenuBoxes::RedrawSlots() {
  // The slots have to be emptied first: GetNextTowerSlot looks for unfilled ones and would
  // otherwise put the towers behind the old entries.
  ClearSlots();
  RoomManager* rooms = RoomManager::InstanceIfAny();
  if (!rooms) return;
  for (const auto& t : rooms->towers) {
    const int32_t i = GetNextTowerSlot();
    // Towers beyond the last free slot are passed over without a message.
    if (i < 0) continue;
    towerSlotPooler[static_cast<size_t>(i)]->SetSlot(t);
  }
}

void MenuBoxes::StartButton() {
  RoomManager* rooms = RoomManager::InstanceIfAny();
  MenuManager* m = Menu();
  // The number of towers must match the level's limit exactly; with fewer the error sounds and
  // nothing starts.
  if (!rooms || static_cast<int32_t>(rooms->towers.size()) != rooms->Level().maxTowers) {
    if (m) m->PlayError();
    return;
  }
  if (m) m->PlayClick();
  const GameMode mode = rooms->room ? rooms->room->gameMode : GameMode::Training;
  // Relies on the order of the GameMode values. Modes after Fake start here by loading a scene,
  // while Fake and those before it confirm readiness through the session manager. A new mode has
  // to be put on the right side of Fake.
  if (mode > GameMode::Fake) {
    HideTowerBox();
    AnalyticsManager::StartGame(mode);
    if (m) m->PlayStartGame();
    if (Loading* loading = Loading::InstanceIfAny()) loading->LoadScene(2, 1);
  } else {
    if (SparkManager* spark = SparkManager::InstanceIfAny()) spark->ConfirmReady();
    if (m) m->PlayPlayerReady();
  }
}

// One button with two uses: it leaves the search while a match is being looked for and starts a
// new search after none was found. In other states a press does nothing.
void MenuBoxes::WaitButton() {
  AppManager* app = AppManager::InstanceIfAny();
  if (!app) return;
  if (app->gameState() == GameState::FindingMatch) {
    if (MenuManager* m = Menu()) {
      m->PreviusState();
      m->PlayClick();
    }
  } else if (app->gameState() == GameState::MatchNotFound) {
    app->tryFindRoom = 0;
    RoomManager* rooms = RoomManager::InstanceIfAny();
    if (SparkManager* spark = SparkManager::InstanceIfAny(); spark && rooms && rooms->room)
      spark->FindRoom(rooms->Level().matchShortCode, rooms->room->tdType, rooms->room->gameMode, rooms->room->prefabID);
    if (MenuManager* m = Menu()) m->PlayClick();
  }
}

// ------------------------------------------------------------ stage info

void MenuBoxes::updateMapInfo() {
  RoomManager* rooms = RoomManager::InstanceIfAny();
  MapData* map = rooms ? rooms->GetMapData() : nullptr;
  // Without a map the former picture stays; a map with no icon clears it.
  if (stageImage && map) stageImage->sprite = map->mapIcon.empty() ? nullptr : engine::LoadSprite(map->mapIcon);
}

void MenuBoxes::DisableSkip() {
  if (skipBt) skipBt->interactable = false;
}

void MenuBoxes::EnableSkip() {
  if (skipBt) skipBt->interactable = true;
}

void MenuBoxes::ResetEnemyLabels() {
  if (enemyDisplayName) enemyDisplayName->text.clear();
  Show(enemyReadyLabel, false);
}

// ------------------------------------------------------------ clock

void MenuBoxes::StartClockPreMatch() {
  // Ends a clock or connection check that is still running. Two clocks side by side would each add
  // a second and count down twice as fast.
  StopAllRoutines();
  StartRoutine(ClockTick(), "ClockTick");
}

// One run is one second: show the time, act, wait, then decide whether to start a new run. The
// elapsed time is kept in SparkManager, so it carries over from run to run.
engine::Routine MenuBoxes::ClockTick() {
  SparkManager* spark = SparkManager::InstanceIfAny();
  RoomManager* rooms = RoomManager::InstanceIfAny();
  MenuManager* m = Menu();
  // Total minus elapsed seconds, so 30 - 25 gives 5. It is a function because the elapsed time
  // changes during the wait and has to be read again afterwards.
  const auto remaining = [&] { return static_cast<int64_t>(timePreMatch) - (spark ? spark->timePreMatch : 0); };
  const bool bot = rooms && rooms->room && rooms->room->gameNetwork == GameNetwork::Fake;
  if (timeLabel) timeLabel->text = PreMatchTick::Label(remaining());
  const PreMatchTick tick = PreMatchTick::Before(remaining(), bot, rooms && rooms->playerSkip);
  switch (tick.sound) {
    case PreMatchTick::Sound::Normal:
      if (skipBt) skipBt->interactable = tick.skipInteractable;
      if (m) m->PlayNormalClock();
      break;
    case PreMatchTick::Sound::Five:
      if (m) m->Play5Clock();
      if (skipBt) skipBt->interactable = false;
      break;
    case PreMatchTick::Sound::Final:
      if (m) m->PlayClock();
      // Reached in a bot match alone, when the time is up.
      if (tick.fillAndConfirm && rooms) rooms->RandomTowers(true);
      break;
  }
  co_await engine::WaitForSecondsRealtime(1.0f);
  // Counted before After is asked, so a run that showed 1 decides with 0.
  if (spark) spark->timePreMatch += 1;
  // Read after the wait, to notice that the player left the tower page in the meantime.
  const bool onlineTower = m && m->menuState == MenuState::Online_Tower;
  switch (PreMatchTick::After(remaining(), onlineTower, bot)) {
    case PreMatchTick::Next::Tick: StartRoutine(ClockTick(), "ClockTick"); break;
    case PreMatchTick::Next::ConnectionCheck:
      StartRoutine(ConnectionCheck(), "ConnectionCheck");
      if (timeLabel) timeLabel->text = "0";
      break;
    case PreMatchTick::Next::Stop: break;
  }
}

// Gives the match 6 more seconds once the clock has run out. If the game is still in PreMatch by
// then, the menu goes back; any other state means things have moved on and nothing is done.
engine::Routine MenuBoxes::ConnectionCheck() {
  co_await engine::WaitForSecondsRealtime(6.0f);
  AppManager* app = AppManager::InstanceIfAny();
  if (app && app->gameState() == GameState::PreMatch)
    if (MenuManager* m = Menu()) m->PreviusState();
}

// The session managers' ways to the boxes.
[[maybe_unused]] const bool kFlowHooksFilled = [] {
  FlowHooks& f = Flow();
  f.boxesMapOnline = [] {
    if (MenuBoxes* boxes = MenuBoxes::Instance()) {
      boxes->updateMapInfo();
      // Sets the length of the countdown. The elapsed seconds are kept in SparkManager and are not
      // reset here.
      boxes->timePreMatch = 30;
    }
  };
  f.boxesSkip = [](bool playerSkipped) {
    MenuBoxes* boxes = MenuBoxes::InstanceIfAny();
    if (!boxes) return;
    if (playerSkipped)
      boxes->DisableSkip();
    else
      boxes->EnableSkip();
  };
  f.boxesRedrawSlots = [] {
    if (MenuBoxes* boxes = MenuBoxes::InstanceIfAny()) boxes->RedrawSlots();
  };
  f.boxesTowerRemoved = [](int32_t prefabID) {
    if (MenuBoxes* boxes = MenuBoxes::InstanceIfAny()) {
      // RedrawSlots reads the room's tower list, so the tower must already be gone from it when
      // this hook is called; otherwise its slot is filled again.
      boxes->ClearSelectedTower(prefabID);
      boxes->RedrawSlots();
    }
  };
  f.boxesTowersCleared = [] {
    if (MenuBoxes* boxes = MenuBoxes::InstanceIfAny()) {
      // Empties cards and slots without looking at the room's list, so it works before or after
      // that list is cleared.
      boxes->ClearSelectedTowers();
      boxes->ClearSlots();
    }
  };
  return true;
}();

}  // namespace td
