#pragma once
// The menu's content boxes: the player-info box, the stage-info box (with the
// pre-match clock and the map-skip button), the room, map and level lists
// built from pooled cards, the searching box (wait/cancel button, chat-invite
// button and four play-with-bot buttons) and the pre-match tower choice (the
// grid of tower buttons, the row of chosen-tower slots, the start button,
// both players' names and ready marks). It also runs the pre-match clock.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/singleton.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "menus/MenuCards.h"

namespace td {

// A grid of cards in two rows that grows sideways: the content's width
// follows the number of cards.
struct CardGrid {
  engine::ui::RectTransform* content = nullptr;
  engine::Vector2 cell{100, 100};
  engine::Vector2 spacing{10, 10};
  float left = 5, right = 5, top = 5;

  // left + (cell + spacing) x ceil(count / 2) + right.
  float Width(int count) const;
  // Places card `index` of `count` (row by row, two rows) and sets the width.
  void Place(engine::GameObject* card, int index, int count) const;
};

// What one tick of the pre-match clock does, by the seconds remaining.
struct PreMatchTick {
  enum class Sound { Normal, Five, Final };
  Sound sound = Sound::Normal;
  bool skipInteractable = false;
  bool fillAndConfirm = false;  // a bot match at zero: random towers, ready
  // After the one-second wait, with the new remaining value.
  enum class Next { Tick, ConnectionCheck, Stop };
  static PreMatchTick Before(int64_t remaining, bool botMatch, bool playerSkipped);
  static Next After(int64_t remaining, bool onlineTower, bool botMatch);
  // The label: the bot clock runs below zero but shows 0 from then on.
  static std::string Label(int64_t remaining);
};

class MenuBoxes : public engine::Behaviour, public engine::Singleton<MenuBoxes> {
 public:
  // Player info.
  engine::GameObject* infoPlayerBox = nullptr;
  engine::ui::Text *rankPathLabel = nullptr, *rankMazeLabel = nullptr, *nutLabel = nullptr, *cookiesLabel = nullptr;
  // Stage info.
  engine::GameObject* stageInfoBox = nullptr;
  engine::ui::Image* stageImage = nullptr;
  engine::ui::Text *stageNameLabel = nullptr, *timeLabel = nullptr, *skipLabel = nullptr;
  engine::ui::Button* skipBt = nullptr;
  // Lists.
  engine::GameObject* roomBox = nullptr;
  CardGrid roomContent;
  std::vector<RoomBt*> roomPooler;
  engine::GameObject* mapBox = nullptr;
  CardGrid mapContent;
  std::vector<MapBt*> mapPooler;
  engine::GameObject* levelBox = nullptr;
  CardGrid levelContent;
  std::vector<LevelBt*> levelPooler;
  // Searching box.
  engine::GameObject* searchingBox = nullptr;
  engine::ui::Button* waitingBt = nullptr;
  engine::ui::Button* discordBt = nullptr;
  engine::GameObject* botBtParent = nullptr;
  std::vector<engine::ui::Button*> botBtList;
  engine::ui::Text *statusLabel = nullptr, *waitingLabel = nullptr, *estimatedTimeLabel = nullptr,
                   *discordLabel = nullptr, *playWithBotsLabel = nullptr;
  // Tower choice.
  engine::GameObject* towerBox = nullptr;
  CardGrid towerContent;
  engine::Transform* towerSlotContent = nullptr;
  engine::ui::Button* startBt = nullptr;
  engine::ui::Text *playerDisplayName = nullptr, *enemyDisplayName = nullptr;
  engine::GameObject *playerReadyLabel = nullptr, *enemyReadyLabel = nullptr;
  std::vector<TowerBt*> towerPooler;
  std::vector<TowerSlot*> towerSlotPooler;
  // The pre-match's length in seconds.
  int32_t timePreMatch = 30;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ShowInfoPlayer();
  void HideInfoPlayer();
  void ShowStageInfoBox(GameMode mode);
  void HideStageInfoBox();
  void ShowRoomBox(GameMode mode);
  void HideRoomBox();
  void ShowMapBox(bool path, bool maze);
  void HideMapBox();
  void ShowLevelBox();
  void HideLevelBox();
  void ShowSearchingBox();
  void HideSearchingBox();
  void ShowTowerBox();
  void HideTowerBox();
  void HideBoxes();
  // Names of the boxes on screen, for the dump.
  std::vector<std::string> VisibleBoxes() const;

  void updateMapInfo();
  void EnableSkip();
  void DisableSkip();
  void ResetEnemyLabels();
  void ClearSelectedTower(int32_t towerId);
  void ClearSelectedTowers();
  void ClearSlots();
  void RedrawSlots();
  int32_t GetNextTowerSlot() const;
  void StartClockPreMatch();
  void UpdateTowerBox();
  // The boxes' own texts in the current language.
  void ApplyTexts();

  // The pooled card at `index`, made from `prefab` under `grid` when the
  // pool is not that long yet.
  template <class Card>
  Card* GetNextSlot(std::vector<Card*>& list, const engine::Prefab& prefab, engine::Transform* grid, size_t index);

 private:
  void FillTowerGrid();
  void FillSlots();
  void StartButton();
  void WaitButton();
  engine::Routine ClockTick();
  engine::Routine ConnectionCheck();
};

}  // namespace td
