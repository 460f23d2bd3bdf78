#pragma once
// The match interface's manager: labels, canvases and panels of the match
// scene that the match flow and the battle write to, the pending-matches
// button, the disconnect notice, the outgoing-queue list view, the level
// marks, the range circle and the pooled slot getter of the panels.
//
// `Instance()` is the object stored when the interface was created: no scene
// search and no log line, so it must exist before any tower or creep does.
#include <cstdint>
#include <string>
#include <vector>

#include "core/MatchHooks.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/render/animator.h"
#include "engine/scene.h"
#include "engine/ui/text.h"

namespace td {

class TowerRuntime;

class UIManager : public engine::Behaviour {
 public:
  static UIManager* Instance() { return instance_; }

  // Lives bars and labels.
  engine::GameObject* healthBar = nullptr;
  engine::GameObject* enemyHealthBar = nullptr;
  engine::ui::Text* goldLabel = nullptr;
  engine::ui::Text* incomeLabel = nullptr;
  engine::ui::Text* foodLabel = nullptr;
  engine::ui::Text* woodLabel = nullptr;
  engine::ui::Text* lifeLabel = nullptr;
  engine::ui::Text* enemyLifeLabel = nullptr;
  engine::ui::Text* waveLabel = nullptr;
  engine::ui::Text* levelNameLabel = nullptr;
  engine::ui::Text* playerNameLabel = nullptr;
  engine::ui::Text* enemyNameLabel = nullptr;
  engine::ui::Text* challengeLabel = nullptr;
  engine::ui::Text* onlineBtLabel = nullptr;
  engine::ui::Text* clockLabel = nullptr;
  // Canvases and panels.
  engine::GameObject* gameInfoCanvas = nullptr;
  engine::GameObject* enemyInfoCanvas = nullptr;
  engine::GameObject* canvas0 = nullptr;
  engine::GameObject* canvasMini = nullptr;
  engine::GameObject* skillScroll = nullptr;
  engine::GameObject* onlineBt = nullptr;
  engine::GameObject* disconnectCanvas = nullptr;
  engine::ui::Text* disconnectLabel = nullptr;
  engine::GameObject* creepListView = nullptr;
  engine::GameObject* towerInfoBox = nullptr;
  engine::GameObject* upgradeTextBox = nullptr;
  std::vector<engine::GameObject*> upgradeMarks;
  // Cameras' switches.
  engine::GameObject* aliedMiniCamera = nullptr;
  engine::GameObject* enemyCamera = nullptr;
  engine::GameObject* enemyMiniCamera = nullptr;
  engine::GameObject* spyBt = nullptr;
  engine::GameObject* enemyMiniCamBt = nullptr;
  // Range circle and its template.
  engine::GameObject* rangeIndicator = nullptr;
  engine::Prefab rangeIndicatorPrefab;
  // The own tower whose information box is open (none: nullptr).
  TowerRuntime* towerRuntimeSelected = nullptr;
  engine::Prefab tutorialPrefab;

  void Awake() override;
  void OnDestroy() override;

  // Takes the online button's animator and updates the pending-matches button.
  void Init();
  void SetSingleplayerCamera();
  void SetMultiplayerCamera();
  // Starts the clock label: match time as minutes and seconds, each second.
  void StartTime();
  void HideTowerInfo();
  void ShowRangeIndicator(engine::Vector3 position, float range, engine::GameObject* selected);
  void HideRangeIndicator();
  void FillUpdagradeMark(int32_t level);
  void ShowCreepList();
  void HideCreepList();
  void ShowUpgradeText();
  void SetPendingMatches();
  void ShowDisconnectCanvas(const std::string& textS);

  // Entry `index` of `pollerList`; when the list is shorter, first a copy of
  // `prefab` under `content` whose T is appended. Not activated here.
  template <class T>
  static T* GetNextSlot(std::vector<T*>& pollerList, const engine::Prefab& prefab, engine::Transform* content,
                        int index) {
    if (index < 0) return nullptr;
    while (static_cast<size_t>(index) >= pollerList.size()) {
      engine::GameObject* go = engine::Instantiate(prefab, {}, content);
      T* slot = go ? go->GetComponent<T>() : nullptr;
      if (!slot) return nullptr;
      pollerList.push_back(slot);
    }
    return pollerList[static_cast<size_t>(index)];
  }

 private:
  engine::Routine ClockRoutine();
  engine::Routine HideUpgradeText();
  void EnsureRangeIndicator();

  static inline UIManager* instance_ = nullptr;
  engine::Animator* onlineBtAnimator_ = nullptr;
};

}  // namespace td
