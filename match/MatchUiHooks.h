#pragma once
// What the match asks of its interface: the boxes, canvases and buttons over
// the map (UIManager, ButtonsManager). The interface fills the entries once,
// at start-up, and each filled entry does nothing (or reads empty) while no
// interface is up; an empty entry means the game has no interface at all.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/HookCalls.h"
#include "core/enums.h"
#include "engine/math.h"

namespace engine {
class GameObject;
}

namespace td {

class MatchManager;
class TowerData;
class TowerRuntime;
struct ScriptableTower;

struct MatchUiHooks {
  // The match's boxes.
  std::function<void()> init;
  std::function<void()> startTime;
  std::function<void()> showUpgradeText;
  std::function<void(GameMode mode, std::optional<bool> winner)> showFinishCanvas;
  // The players' names, the info canvases and the camera buttons for the
  // match's room.
  std::function<void(const MatchManager& match)> initLabels;
  std::function<engine::GameObject*()> canvas0;
  std::function<engine::GameObject*()> healthBar;
  std::function<void(bool on)> showMiniCanvas;
  std::function<void(bool on)> showSkillScroll;
  std::function<void(bool on)> showCreepList;
  std::function<void(engine::Vector3 position, float range, engine::GameObject* selected)> showRangeIndicator;
  std::function<void()> hideRangeIndicator;
  // What the interface calls when its placement box opens or closes (empty: nothing).
  std::function<void(std::function<void(bool)> setShowingPlace)> setShowingPlace;
  std::function<void(engine::Vector3 position, engine::Vector2 size)> showConfirmPlaceTower;
  std::function<void()> hideConfirmPlaceTower;
  std::function<void(TowerData* tower)> showTowerInfo;
  std::function<void()> hideTowerInfo;
  std::function<void(const ScriptableTower* tower)> showTowerInfoBuild;
  std::function<void(engine::Vector3 position, TowerData* tower)> showTowerSellUpgradeInMap;
  std::function<void()> hideTowerSellUpgradeInMap;
  std::function<void(int32_t level)> fillUpgradeMark;
  std::function<void(engine::GameObject* creep)> showCreepInfo;
  std::function<void()> hideCreepInfo;
  // The tutorial's object, made from the interface's template.
  std::function<engine::GameObject*()> createTutorial;
  // The tower whose information box is open, or nullptr.
  std::function<TowerRuntime*()> towerRuntimeSelected;

  // The match's buttons.
  std::function<void()> playClick;
  std::function<void()> playPrevious;
  std::function<void()> pressSettings;
  std::function<void(bool returnText)> setSpyCaption;  // "return" or "spy"
  std::function<void(const std::string& text)> setGeneratorText;
  std::function<void()> enemyMiniCamButton;
  std::function<void()> spyButton;
  std::function<void()> nextAttackPriority;
  std::function<void()> previousAttackPriority;
};

inline MatchUiHooks& MatchUi() {
  static MatchUiHooks hooks;
  return hooks;
}

}  // namespace td
