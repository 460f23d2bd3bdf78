#pragma once
// The menu lists' cards (created, cleared and filled by MenuBoxes): a room of
// the challenge list, a map of the training and bot lists, a difficulty level
// with the player's stars and grade, a tower the player can choose before a
// match, and one chosen-tower slot. A card shows its item and, when clicked,
// tells the chosen-room service what the player picked and moves the menus on.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/content/MapData.h"
#include "core/content/RoomDefinition.h"
#include "core/content/TowerDefinition.h"
#include "core/enums.h"
#include "engine/behaviour.h"
#include "engine/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace td {

// What every card holds: its button and its picture.
class MenuCard : public engine::Behaviour {
 public:
  engine::ui::Button* button = nullptr;
  engine::ui::Text* buttonLabel = nullptr;

 protected:
  // Replaces the button's click listeners by `action` (none when empty).
  void OnClick(std::function<void()> action);
};

class RoomBt : public MenuCard {
 public:
  int32_t roomID = 0;
  std::shared_ptr<ScriptableRoom> scriptableRoom;
  int32_t currentLevel = 0;
  engine::ui::RectTransform* roomBG = nullptr;
  engine::ui::Image* roomImage = nullptr;
  engine::ui::Text* onlineTextLabel = nullptr;
  engine::ui::Text* roomNameLabel = nullptr;
  int64_t whoIsOnline = 0;
  std::string onlineName;

  void SetRoom(const ScriptableRoom& room);
  void Clear();
  static engine::Prefab Template();
};

class MapBt : public MenuCard {
 public:
  int32_t mapID = 0;
  engine::ui::Image* mapImage = nullptr;
  engine::ui::Text* mapNameLabel = nullptr;

  void SetMap(const MapData& mapData);
  void Clear();
  static engine::Prefab Template();
};

class LevelBt : public MenuCard {
 public:
  int32_t currentLevel = 0;
  engine::ui::Image* levelImage = nullptr;
  std::vector<engine::GameObject*> stars;
  engine::ui::Text* gradeLabel = nullptr;

  // `save` is the room's record: the best share of lives kept per level, in
  // whole percent, indexed by the level's number.
  void SetLevel(GameLevel gameLevel, const std::vector<int32_t>& save);
  void Clear();
  int32_t shownStars() const;
  static engine::Prefab Template();
};

class TowerBt : public MenuCard {
 public:
  int32_t towerID = 0;
  engine::ui::Image* towerImage = nullptr;
  std::shared_ptr<ScriptableTower> towerPrefab;
  bool marked = false;

  void SetTower(const std::shared_ptr<ScriptableTower>& tower);
  void SetMarked();
  void SetUnmarked();
  void Clear();
  static engine::Prefab Template();
};

class TowerSlot : public MenuCard {
 public:
  bool filled = false;
  engine::ui::Image* towerImage = nullptr;
  std::shared_ptr<ScriptableTower> tower;
  int32_t towerId = 0;

  void SetSlot(const std::shared_ptr<ScriptableTower>& t);
  void Clear();
  static engine::Prefab Template();
};

}  // namespace td
