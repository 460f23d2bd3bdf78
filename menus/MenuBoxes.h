#pragma once
// The menu's content boxes: the matchmaking box's labels, the pre-match tower
// choice (tower buttons and deck slots), the stage picture, the map-skip
// button and the pre-match clock.
#include <cstdint>
#include <vector>

#include "engine/behaviour.h"
#include "engine/singleton.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "menus/TowerBt.h"

namespace td {

class MenuBoxes : public engine::Behaviour, public engine::Singleton<MenuBoxes> {
 public:
  // Matchmaking and name labels (written by LabelManager).
  engine::ui::Text* playerDisplayName = nullptr;
  engine::ui::Text* enemyDisplayName = nullptr;
  engine::ui::Text* rankMazeLabel = nullptr;
  engine::ui::Text* rankPathLabel = nullptr;
  engine::ui::Text* nutLabel = nullptr;
  engine::ui::Text* cookiesLabel = nullptr;
  engine::ui::Text* statusLabel = nullptr;
  engine::ui::Text* waitingLabel = nullptr;
  engine::GameObject* botBtParent = nullptr;
  engine::ui::Text* playWithBotsLabel = nullptr;

  // Pre-match tower choice.
  std::vector<TowerBt*> towerButtons;
  std::vector<TowerSlot*> slots;
  engine::ui::Image* stageImage = nullptr;
  engine::GameObject* skipBt = nullptr;
  int32_t timePreMatch = 0;

  void Awake() override;
  void OnDestroy() override;

  void ClearSelectedTowers();
  void ClearSlots();
  void ClearSelectedTower(int32_t towerId);
  void RedrawSlots();
  void updateMapInfo();
  void DisableSkip();
  void EnableSkip();
};

}  // namespace td
