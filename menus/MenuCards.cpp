/*
 * Builds and fills the menu's cards for rooms, maps, levels, towers and chosen-tower slots. A
 * Template makes the bare object with its pictures and labels; the matching Set method first
 * clears the card, then fills it from game data and installs the click action. Clicks hand the
 * choice to RoomManager first and then, where the game mode has a next step, change the menu state
 * or start a bot match. Cards can be filled again and again, so what one filling sets has to be
 * reset or overwritten by the next.
 */
#include "menus/MenuCards.h"

#include "core/ConstantsTD.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "engine/render/sprite.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_layout.h"
#include "match/LayoutParts.h"
#include "menus/ButtonsMenu.h"
#include "menus/MenuManager.h"

namespace td {

namespace {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;

constexpr engine::Color kCaption = engine::Color::From8(255, 236, 179);

MenuManager* Menu() { return MenuManager::InstanceIfAny(); }
void Click() {
  if (MenuManager* m = Menu()) m->PlayClick();
}

// Gives an empty string while there is no resources manager or no language loaded, so labels go
// blank rather than fail.
std::string Text(TextKey key) {
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  return res && res->currentLang ? res->currentLang->Get(key) : std::string();
}

void SetImage(ui::Image* img, const std::string& path) {
  if (!img) return;
  // An empty path removes the sprite, which keeps a reused card from showing its former picture.
  img->sprite = path.empty() ? nullptr : engine::LoadSprite(path);
}

// A card: a framed button of `size` with a picture and labels added by the caller.
template <class Card>
Card* CardBase(GameObject& root, Vector2 size, const char* frame) {
  auto* rt = root.AddComponent<ui::RectTransform>();
  rt->SetAnchored({0, 1}, {0, 0}, size);
  auto* bg = root.AddComponent<ui::Image>();
  // Invisible, yet a raycast target, so the card takes the pointer over its whole area and not
  // just on its picture or labels.
  bg->color = engine::Color::Clear();
  bg->raycastTarget = true;
  layout::Frame(&root, frame, 10);
  auto* card = root.AddComponent<Card>();
  card->button = root.AddComponent<ui::Button>();
  card->button->targetGraphic = bg;
  return card;
}

}  // namespace

// Replaces the action instead of adding one: a card filled twice would otherwise run both clicks.
// A null action leaves the button with no listener.
void MenuCard::OnClick(std::function<void()> action) {
  if (!button) return;
  button->onClick.RemoveAllListeners();
  if (action) button->onClick.AddListener(std::move(action));
}

// ------------------------------------------------------------ rooms

void RoomBt::Clear() {
  // currentLevel has to be 0 before SetRoom goes on, as it picks the level whose short code is
  // read there.
  currentLevel = 0;
  roomID = 0;
  if (roomImage) {
    roomImage->sprite = nullptr;
    roomImage->gameObject()->SetActive(false);
  }
  if (onlineTextLabel) onlineTextLabel->text.clear();
  if (roomNameLabel) roomNameLabel->text = "Room";
  if (roomBG) roomBG->sizeDelta = {80, 80};
  whoIsOnline = 0;
  onlineName.clear();
  OnClick(nullptr);
}

void RoomBt::SetRoom(const ScriptableRoom& room) {
  Clear();
  roomID = room.prefabID;
  // The card keeps its own copy of the room, and the click handler later reads the game mode from
  // it.
  scriptableRoom = room.ShallowCopy();
  gameObject()->name = "Room_" + std::to_string(roomID);
  if (roomNameLabel) roomNameLabel->text = room.roomDefaultName;
  // Clear has just set currentLevel to 0, so this takes the first level's code; a room with no
  // levels keeps the empty name.
  if (static_cast<size_t>(currentLevel) < room.levels.size())
    onlineName = room.levels[static_cast<size_t>(currentLevel)].matchShortCode;
  if (buttonLabel) buttonLabel->text = Text(TextKey::join_room);
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  // A challenge room shows its map's icon on a wide 148 by 82 plate, other rooms their own sprite
  // on an 82 by 82 one. If the map isn't found, the picture is left empty.
  if (room.gameMode == GameMode::Challenge) {
    if (roomBG) roomBG->sizeDelta = {148, 82};
    const MapData* map = res ? res->GetMap(room.mapID) : nullptr;
    SetImage(roomImage, map ? map->mapIcon : std::string());
  } else {
    if (roomBG) roomBG->sizeDelta = {82, 82};
    SetImage(roomImage, room.roomSprite);
  }
  if (roomImage) roomImage->gameObject()->SetActive(true);
  // The handler holds a Ref and tests it at click time, so it does nothing once the card is gone.
  engine::Ref<RoomBt> self(this);
  OnClick([self] {
    if (!self) return;
    // The room is stored before the menu state changes, so the next screen can already read the
    // choice.
    if (RoomManager* rooms = RoomManager::InstanceIfAny()) rooms->SetRoom(self->roomID, self->currentLevel);
    Click();
    // Challenge rooms lead on to the difficulty choice; for other modes this handler stops at
    // storing the room.
    if (self->scriptableRoom && self->scriptableRoom->gameMode == GameMode::Challenge) {
      if (MenuManager* m = Menu()) m->ChangeMenuState(MenuState::Offline_Challenge_Difficulty);
      Click();
    }
  });
}

engine::Prefab RoomBt::Template() {
  return {"RoomBt", [](GameObject& root) {
            auto* card = CardBase<RoomBt>(root, {164, 124}, "Sprites/UI/panelLight");
            Transform* t = &root.transform();
            // This is the wide challenge size; SetRoom resizes the plate to suit the room's mode.
            GameObject* bg = layout::Centred("RoomBG", t, {0.5f, 1}, {0, -50}, {148, 82});
            card->roomBG = bg->GetComponent<ui::RectTransform>();
            auto* back = bg->AddComponent<ui::Image>();
            back->color = engine::Color::From8(40, 32, 50);
            back->raycastTarget = false;
            card->roomImage = layout::Picture("RoomImage", &bg->transform(), {0.5f, 0.5f}, {0, 0}, {144, 78}, nullptr);
            // Keeps a square icon at 78 by 78 inside the 144 by 78 area, so it also fits the
            // narrower 82 by 82 plate.
            card->roomImage->preserveAspect = true;
            card->roomNameLabel = layout::Label("RoomName", t, {0.5f, 0}, {0, 28}, {156, 18}, 13);
            card->roomNameLabel->color = kCaption;
            card->onlineTextLabel = layout::Label("OnlineText", t, {0.5f, 0}, {0, 44}, {156, 14}, 10);
            card->buttonLabel = layout::Label("Caption", t, {0.5f, 0}, {0, 11}, {156, 16}, 11);
            card->buttonLabel->upperCase = true;
          }};
}

// ------------------------------------------------------------ maps

void MapBt::Clear() {
  // The picture isn't touched here, because SetMap sets or empties it on every call.
  mapID = 0;
  if (mapNameLabel) mapNameLabel->text = "Map";
  OnClick(nullptr);
}

void MapBt::SetMap(const MapData& mapData) {
  Clear();
  mapID = mapData.mapID;
  gameObject()->name = "Map_" + std::to_string(mapID);
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  // The icon comes from the resources manager's entry for this id, while the name comes from the
  // data passed in. An unknown id gives a named card without a picture.
  const MapData* loaded = res ? res->GetMap(mapID) : nullptr;
  SetImage(mapImage, loaded ? loaded->mapIcon : std::string());
  if (mapNameLabel) mapNameLabel->text = mapData.mapName;
  if (buttonLabel) buttonLabel->text = Text(TextKey::join_room);
  engine::Ref<MapBt> self(this);
  OnClick([self] {
    if (!self) return;
    RoomManager* rooms = RoomManager::InstanceIfAny();
    if (!rooms) return;
    // Stored first, since the mode and map type read below decide where the click leads.
    rooms->SetMapId(self->mapID);
    Click();
    // With no room chosen yet, the click is treated as training.
    const GameMode mode = rooms->room ? rooms->room->gameMode : GameMode::Training;
    MenuManager* m = Menu();
    if (mode == GameMode::Training) {
      MapData* map = rooms->GetMapData();
      if (map && map->mapType == TDType::Maze) {
        // Training on a maze map switches to room 6 at level 0. The map id is then set again, so
        // the clicked map stays the choice whatever SetRoom does to it.
        rooms->SetRoom(6, 0);
        rooms->SetMapId(self->mapID);
      }
      if (m) m->ChangeMenuState(MenuState::Offline_Training_Tower);
      Click();
    } else if (mode == GameMode::Fake) {
      if (m) m->ChangeMenuState(MenuState::Offline_BOT_Difficulty);
      Click();
    }
  });
}

engine::Prefab MapBt::Template() {
  return {"MapBt", [](GameObject& root) {
            auto* card = CardBase<MapBt>(root, {122, 118}, "Sprites/UI/panelLight");
            Transform* t = &root.transform();
            card->mapImage = layout::Picture("MapImage", t, {0.5f, 1}, {0, -40}, {110, 62}, nullptr);
            card->mapImage->preserveAspect = true;
            card->mapNameLabel = layout::Label("MapName", t, {0.5f, 0}, {0, 32}, {116, 18}, 12);
            card->mapNameLabel->color = kCaption;
            card->buttonLabel = layout::Label("Caption", t, {0.5f, 0}, {0, 13}, {116, 16}, 10);
            card->buttonLabel->upperCase = true;
          }};
}

// ------------------------------------------------------------ levels

void LevelBt::Clear() {
  currentLevel = 0;
  if (levelImage) levelImage->sprite = nullptr;
  if (gradeLabel) gradeLabel->text.clear();
  // A default caption, which SetLevel replaces with the level's name when there is a resources
  // manager.
  if (buttonLabel) buttonLabel->text = Text(TextKey::join_room);
  for (GameObject* s : stars)
    if (s) s->SetActive(false);
  OnClick(nullptr);
}

// Counts from the star objects themselves, so the result can't drift from what SetLevel switched
// on.
int32_t LevelBt::shownStars() const {
  int32_t n = 0;
  for (GameObject* s : stars)
    if (s && s->activeSelf()) ++n;
  return n;
}

void LevelBt::SetLevel(GameLevel gameLevel, const std::vector<int32_t>& save) {
  Clear();
  // This number is used twice: as the index into save for the score, and as the roomLevel stored
  // on click.
  currentLevel = ConstantsTD::GetLevelNumber(static_cast<int32_t>(gameLevel));
  gameObject()->name = "Level_" + std::string(EnumName(gameLevel));
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  if (res) {
    std::string icon = res->GetLevelImage(gameLevel);
    // Falls back to a sprite named after the enum value in lower case when no image is listed for
    // the level.
    if (icon.empty()) icon = "Sprites/UI/" + engine::ui::ToLower(std::string(EnumName(gameLevel)));
    SetImage(levelImage, icon);
    if (buttonLabel) buttonLabel->text = res->GetLevelName(gameLevel);
  }
  const int32_t score =
      currentLevel >= 0 && static_cast<size_t>(currentLevel) < save.size() ? save[static_cast<size_t>(currentLevel)] : 0;
  // A level outside save also scores 0, so it keeps the hidden stars and empty grade that Clear
  // left.
  if (score != 0) {
    // A share of lives as a float ratio: 10 % is not above 0.1, so no star.
    const float rate = static_cast<float>(score) / 100.0f;
    // Scores are percentages: 85 becomes 0.85, and both the stars and the grade are taken from
    // that ratio.
    const int32_t n = ConstantsTD::GetStars(rate);
    // Bounded by the card's own stars as well, so a higher count can't run past the three the
    // template makes.
    for (int32_t i = 0; i < n && static_cast<size_t>(i) < stars.size(); ++i) stars[static_cast<size_t>(i)]->SetActive(true);
    if (gradeLabel) gradeLabel->text = ConstantsTD::GetGrade(rate);
  }
  engine::Ref<LevelBt> self(this);
  OnClick([self] {
    if (!self) return;
    RoomManager* rooms = RoomManager::InstanceIfAny();
    if (!rooms) return;
    // Must come before SetRoomDefinition, which works from the level stored here.
    rooms->roomLevel = self->currentLevel;
    rooms->SetRoomDefinition(rooms->room);  // the level's wave pack is looked up anew
    Click();
    const GameMode mode = rooms->room ? rooms->room->gameMode : GameMode::Training;
    if (mode == GameMode::Challenge) {
      if (MenuManager* m = Menu()) m->ChangeMenuState(MenuState::Offline_Challenge_Tower);
      Click();
    } else if (mode == GameMode::Fake) {
      // The level number is passed on raised by two, so level 0 gives 2 and level 1 gives 3. A
      // missing room counts as training above, so a room is set whenever this branch runs.
      ButtonsMenu::StartBotMatch(self->currentLevel + 2, rooms->room ? rooms->room->mapID : 0);
      Click();
    }
  });
}

engine::Prefab LevelBt::Template() {
  return {"LevelBt", [](GameObject& root) {
            auto* card = CardBase<LevelBt>(root, {124, 124}, "Sprites/UI/panelLight");
            Transform* t = &root.transform();
            card->levelImage = layout::Picture("LevelImage", t, {0.5f, 1}, {0, -34}, {44, 44}, nullptr);
            card->levelImage->preserveAspect = true;
            card->buttonLabel = layout::Label("Caption", t, {0.5f, 1}, {0, -66}, {116, 18}, 13);
            card->buttonLabel->color = kCaption;
            card->buttonLabel->upperCase = true;
            for (int i = 0; i < 3; ++i) {
              // The offsets come out as -26, 0 and 26, which centres the row on the card.
              auto* star = layout::Picture("Star" + std::to_string(i), t, {0.5f, 0}, {-26.0f + 26.0f * i, 32}, {24, 24},
                                           "Sprites/UI/star");
              star->gameObject()->SetActive(false);
              card->stars.push_back(star->gameObject());
            }
            card->gradeLabel = layout::Label("Grade", t, {0.5f, 0}, {0, 12}, {116, 16}, 12);
            card->gradeLabel->color = ConstantsTD::GoldColor;
          }};
}

// ------------------------------------------------------------ towers

void TowerBt::Clear() {
  towerID = 0;
  if (towerImage) {
    towerImage->sprite = nullptr;
    towerImage->gameObject()->SetActive(false);
  }
  marked = false;
  towerPrefab.reset();
  // A card that was marked in its former use becomes selectable again.
  if (button) button->interactable = true;
}

void TowerBt::SetTower(const std::shared_ptr<ScriptableTower>& tower) {
  Clear();
  // Without a tower the card stays cleared, with id 0 and its picture object hidden.
  if (!tower) return;
  towerID = tower->prefabID;
  gameObject()->name = "Tower_" + std::to_string(towerID);
  SetImage(towerImage, tower->icon);
  towerPrefab = tower;
  // Character-rig towers show their icon too: the menu canvas draws no rig.
  if (towerImage) towerImage->gameObject()->SetActive(true);
  engine::Ref<TowerBt> self(this);
  OnClick([self] {
    if (!self) return;
    RoomManager* rooms = RoomManager::InstanceIfAny();
    // RoomManager decides whether the tower may be added. On refusal the error sound plays and the
    // card stays unmarked, so it can be tried again.
    if (!rooms || !rooms->AddTowerToList(self->towerPrefab)) {
      if (MenuManager* m = Menu()) m->PlayError();
      return;
    }
    self->SetMarked();
    Click();
  });
}

// The flag and the button change together here and in SetUnmarked; a marked card takes no clicks,
// so the same card can't add its tower twice.
void TowerBt::SetMarked() {
  marked = true;
  if (button) button->interactable = false;
}

void TowerBt::SetUnmarked() {
  marked = false;
  if (button) button->interactable = true;
}

engine::Prefab TowerBt::Template() {
  return {"TowerBt", [](GameObject& root) {
            auto* card = CardBase<TowerBt>(root, {60, 60}, "Sprites/UI/button");
            card->button->disabledColor = {0.35f, 0.35f, 0.35f, 1};
            card->towerImage = layout::Picture("TowerImage", &root.transform(), {0.5f, 0.5f}, {0, 0}, {48, 48}, nullptr);
            card->towerImage->preserveAspect = true;
            // A chosen tower's button is greyed with its picture.
            card->button->targetGraphic = card->towerImage;
          }};
}

void TowerSlot::Clear() {
  filled = false;
  tower.reset();
  towerId = 0;
  if (towerImage) {
    towerImage->sprite = nullptr;
    // An empty slot keeps its picture object active and changes just the sprite and colour, where
    // TowerBt hides the object.
    towerImage->color = ConstantsTD::FullAlpha;
  }
  OnClick(nullptr);
}

// Pass a pointer held outside this slot: Clear resets the slot's own tower first, so handing in
// that member would leave the slot empty.
void TowerSlot::SetSlot(const std::shared_ptr<ScriptableTower>& t) {
  Clear();
  if (!t) return;
  towerId = t->prefabID;
  SetImage(towerImage, t->icon);
  if (towerImage) towerImage->color = ConstantsTD::WhiteColor;
  filled = true;
  tower = t;
  engine::Ref<TowerSlot> self(this);
  OnClick([self] {
    if (!self) return;
    // Takes the tower off RoomManager's list; the handler itself neither empties this slot nor
    // unmarks the tower's card in the grid.
    if (RoomManager* rooms = RoomManager::InstanceIfAny()) rooms->RemoveTowerFromList(self->tower);
    Click();
  });
}

engine::Prefab TowerSlot::Template() {
  return {"TowerSlot", [](GameObject& root) {
            auto* card = CardBase<TowerSlot>(root, {60, 60}, "Sprites/UI/panelDark");
            card->towerImage = layout::Picture("SlotImage", &root.transform(), {0.5f, 0.5f}, {0, 0}, {48, 48}, nullptr);
            card->towerImage->preserveAspect = true;
            // The same colour that Clear sets, so a newly made slot matches an emptied one.
            card->towerImage->color = ConstantsTD::FullAlpha;
          }};
}

}  // namespace td
