#pragma once
// The match interface's manager: every panel, label and icon list of the
// match scene, the current selection (one tower or one creep), and the timed
// routines that refresh or hide parts of the interface.
//
//   UIManager.cpp          creation, set-up, fixed-step refresh, clock, hint,
//                          play-online button, cameras, send-queue list
//   UIManagerTower.cpp     tower information, upgrade, ultimate and sell
//                          boxes, level marks, range circle, in-map buttons,
//                          placement confirmation
//   UIManagerCreep.cpp     creep information box
//   UIManagerLayout.cpp    the boxes' objects (BuildInfoBoxes)
//
// `Instance()` is the object stored when the interface was created: no scene
// search and no log line, so it must exist before any tower or creep does.
// Selection fields are plain pointers for the neighbours that read them; the
// manager keeps weak handles beside them and drops a selection whose object
// has gone.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/MatchHooks.h"
#include "core/content/CreepDefinition.h"
#include "core/content/Skills.h"
#include "core/content/TowerDefinition.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/render/animator.h"
#include "engine/scene.h"
#include "engine/singleton.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "match/PooledSlots.h"

namespace engine {
class Camera;
class AudioSource;
}  // namespace engine

namespace td {

class TowerData;
class TowerRuntime;
class CreepData;
class MoveCreep;
class CreepListSend;
class BuffImage;
class TranslateGame;

class UIManager : public engine::Behaviour, public engine::Singleton<UIManager> {
 public:
  // The registered interface, without a scene search or a log line.
  static UIManager* Instance() { return HasInstance() ? InstanceIfAny() : nullptr; }

  // ---- scene ----
  engine::Camera* mainCamera = nullptr;  // taken at set-up
  TranslateGame* translateGame = nullptr;
  engine::AudioSource* musicSource = nullptr;
  engine::AudioSource* effectsSource = nullptr;
  engine::GameObject* canvas0 = nullptr;
  engine::GameObject* canvasMini = nullptr;
  engine::GameObject* settingsCanvas = nullptr;
  engine::Prefab tutorialPrefab;
  engine::Animator* playOnlineBtAnimator = nullptr;  // taken at set-up
  engine::ui::Text* onlineBtLabel = nullptr;
  engine::GameObject* upgradeTextLearnBox = nullptr;

  // ---- information bar (written by the match) ----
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
  engine::GameObject* gameInfoCanvas = nullptr;
  engine::GameObject* enemyInfoCanvas = nullptr;
  engine::ui::Text* timeLabel = nullptr;   // the match clock
  engine::ui::Text* clockLabel = nullptr;  // older name of the clock label; used when timeLabel is unset

  // ---- tower information box ----
  engine::GameObject* towerInfoBox = nullptr;
  engine::ui::Image* towerIcon = nullptr;
  engine::ui::Image* towerAttackIcon = nullptr;
  engine::ui::Image* weaponTypeIcon = nullptr;
  engine::ui::Text* towerNameLabel = nullptr;
  engine::ui::Text* towerDamageLabel = nullptr;
  engine::ui::Text* rangeLabel = nullptr;
  engine::ui::Text* cooldownLabel = nullptr;
  engine::ui::Text* attackPriorityLabel = nullptr;
  engine::ui::Text* damageAmplificationLabel = nullptr;
  engine::ui::Text* rangeAmplificationLabel = nullptr;
  engine::ui::Text* cooldownAmplificationLabel = nullptr;
  engine::GameObject* ultimateInfoCount = nullptr;  // carries a filled Image
  engine::GameObject* skillScroll = nullptr;
  std::vector<engine::GameObject*> levelMark;

  // ---- upgrade, ultimate and sell boxes (values in a child Text) ----
  engine::GameObject* upgradeSellCanvas = nullptr;
  engine::GameObject* upgradeInfoCanvas = nullptr;
  engine::ui::Image* newAttackIcon = nullptr;
  engine::GameObject* goldUpgradeLabel = nullptr;
  engine::GameObject* newDamageLabel = nullptr;
  engine::GameObject* newRangeLabel = nullptr;
  engine::GameObject* newCooldownLabel = nullptr;
  engine::GameObject* ultimateUpgradeCanvas = nullptr;
  engine::ui::Image* ultimateNewAttackIcon = nullptr;
  engine::GameObject* ultimateGoldLabel = nullptr;
  engine::GameObject* ultimateNewDamageLabel = nullptr;
  engine::GameObject* ultimateNewRangeLabel = nullptr;
  engine::GameObject* ultimateNewCooldownLabel = nullptr;
  engine::GameObject* goldSell = nullptr;
  engine::ui::Text* sellText = nullptr;

  // ---- in-map sell and upgrade buttons (world space, beside the tower) ----
  engine::GameObject* towerSellUpgradeCanvas = nullptr;
  engine::GameObject* upgradeCanvas = nullptr;
  engine::GameObject* upgradeUltimate = nullptr;
  engine::ui::Text* upgradeInMapLabel = nullptr;
  engine::ui::Text* sellInMapLabel = nullptr;
  engine::ui::Text* upgradeUltimateInMapLabel = nullptr;
  engine::ui::Image* upgradeImage = nullptr;
  engine::ui::Image* sellImage = nullptr;
  engine::ui::Image* upgradeUltimateImage = nullptr;
  engine::RoutineHandle showSellUpgrade;  // the running in-map routine

  // ---- range circle and placement confirmation ----
  engine::Prefab rangeIndicatorPrefab;
  engine::Ref<engine::GameObject> rangeIndicator;
  engine::GameObject* confirmPlaceTowerCanvas = nullptr;

  // ---- creep information box ----
  engine::GameObject* creepInfoBox = nullptr;
  engine::ui::Image* creepIcon = nullptr;
  engine::Ref<engine::GameObject> animPrefab;  // the animated preview, made in code
  engine::ui::Text* creepNameLabel = nullptr;
  engine::ui::Text* speedLabel = nullptr;
  engine::ui::Text* speedAmplificationLabel = nullptr;
  engine::ui::Text* rewardLabel = nullptr;
  engine::GameObject* healthBarInfoCreep = nullptr;  // carries a RectTransform
  engine::ui::Text* healthInfoCreepLabel = nullptr;
  float originalScale = 0;  // width of healthBarInfoCreep at creation

  // ---- send-queue list ----
  engine::GameObject* creepListView = nullptr;
  std::vector<CreepListSend*> creepList;

  // ---- row templates, parents and pools ----
  engine::Prefab skillPrefab;      // an Image with a child Text
  engine::Prefab buffImagePrefab;  // an Image carrying a BuffImage
  engine::GameObject* towerSkillContent = nullptr;
  engine::GameObject* towerBuffContent = nullptr;
  engine::GameObject* creepSkillContent = nullptr;
  engine::GameObject* creepBuffContent = nullptr;
  std::vector<engine::GameObject*> towerSkillPooler;
  std::vector<engine::GameObject*> towerBuffPooler;
  std::vector<engine::GameObject*> creepSkillPooler;
  std::vector<engine::GameObject*> creepBuffPooler;

  // ---- selection (set by the show operations, cleared by the hide ones) ----
  engine::GameObject* towerSelected = nullptr;
  TowerData* towerDataSelected = nullptr;
  TowerRuntime* towerRuntimeSelected = nullptr;
  engine::GameObject* creepSelected = nullptr;
  CreepData* creepDataSelected = nullptr;
  MoveCreep* moveCreepSelected = nullptr;

  // ---- end-of-match screen rewards ----
  int32_t nutCasualWin = 5;
  int32_t nutCasualLost = 1;
  int32_t nutCompetitiveWin = 2;
  int32_t nutCompetitiveLost = 0;

  // ---- older switches still bound by the scene and the camera tests ----
  engine::GameObject* onlineBt = nullptr;  // the play-online button when the buttons manager has none
  engine::GameObject* disconnectCanvas = nullptr;
  engine::ui::Text* disconnectLabel = nullptr;
  engine::GameObject* aliedMiniCamera = nullptr;
  engine::GameObject* enemyCamera = nullptr;
  engine::GameObject* enemyMiniCamera = nullptr;
  engine::GameObject* spyBt = nullptr;
  engine::GameObject* enemyMiniCamBt = nullptr;

  // World objects and the canvas panels that follow them on screen: the
  // in-map buttons and the placement confirmation are placed on the board,
  // their buttons drawn on the canvas over that spot (set by the layout).
  std::vector<std::pair<engine::GameObject*, engine::GameObject*>> worldPanels;

  // Gives the boxes' buttons to the buttons manager (set by the layout; run
  // at creation and again when the manager starts).
  std::function<void()> handOverButtons;

  // InputManager.showingPlace: the pointer input sets this to hear about the
  // placement confirmation (unset: nothing is told).
  std::function<void(bool)> setShowingPlace;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  // ---- set-up, clock, hint, play-online button, cameras ----
  void Init();
  void StartTime();
  static std::string SecToMin(double secs);
  void ShowUpgradeText();
  void SetPendingMatches();
  void SetSingleplayerCamera();
  void SetMultiplayerCamera();

  // ---- tower boxes ----
  void ShowTowerInfo(TowerData* tower);
  void HideTowerInfo();
  void RefreshTowerInfo(TowerRuntime* tower);
  void ShowTowerInfoBuild(const ScriptableTower* tower);
  void ShowRangeIndicator(engine::Vector3 position, float range, engine::GameObject* selected);
  void HideRangeIndicator();
  void FillUpdagradeMark(int32_t level);
  void ShowTowerSellUpgradeInMap(engine::Vector3 position, TowerData* towerData);
  void HideTowerSellUpgradeInMap();
  void UpdateUpgradeButtons();
  void CheckTowerBuffs();
  void CheckTowerDebuffs();
  void ShowConfirmPlaceTower(engine::Vector3 position, engine::Vector2 size);
  void HideConfirmPlaceTower();
  void ShowTowerUpgradeInfoBox();
  void ShowTowerUpgradeUltimate();
  void ShowTowerSellInfoBox();
  void ShowTowerBuildInfoBox(const TowerLevel& level0);
  void ShowTowerUpgradeBuildInfoBox();
  void UpdateSpriteAttack(const TowerLevel& level);
  void UpdateSpriteAttack(TowerData& towerData, bool build);
  void UpdateLabelAmplification();
  void EnableSkills(TowerData& towerData, float y0, bool build);
  void EnableSkills(const TowerLevel& level, float y0);  // rows of a level, no ultimate button change
  void DisableTowerSkill();
  engine::GameObject* GetNextSKillSlot();
  std::pair<engine::GameObject*, int> GetNewTowerBuffPooler();
  void DisableTowerBuffs();
  void DisableTowerDebuffs();

  // ---- creep box ----
  void ShowCreepInfo(engine::GameObject* creep);
  void HideCreepInfo();
  void CheckCreepState(bool stunned, bool slowed, bool poisoned, const CreepData& data);
  void CheckCreepBuffs();
  void CheckCreepDebuffs();
  void UpdateHealthBarInfoCreep();
  void SetCreepImage(CreepData& creep);
  void DisableCreepSkill();
  engine::GameObject* GetNextSKillCreepSlot();
  std::pair<engine::GameObject*, int> GetNewCreepBuffPooler();
  void DisableCreepBuffs();
  void DisableCreepDebuffs();
  int GetBuffIndex(const std::string& spriteName) const;
  void SetCreepState(const std::string& sprite, bool debuff);

  // ---- send-queue list ----
  void ShowCreepList();
  void HideCreepList();
  void UpdateCreepList();
  void ChangeQuantityCreepList(int32_t quantity);

  // The pooled rows of the boxes (see NextPooledSlot).
  template <class T>
  static T* GetNextSlot(std::vector<T*>& pollerList, const engine::Prefab& prefab, engine::Transform* content,
                        int index) {
    return NextPooledSlot(pollerList, prefab, content, index);
  }

  // The visible labels of the open boxes, name -> text (driver dump).
  std::vector<std::pair<std::string, std::string>> VisibleLabels() const;

  void ShowDisconnectCanvas(const std::string& textS);

  // ---- End of match and disconnect screens (match_ui/UIManagerFinish.cpp) ----
  // The end canvas: a result screen (competitive, casual and bot matches) or
  // a star box with a grade (the other modes), and the disconnect notice.
  engine::GameObject* gameFinishCanvas = nullptr;
  engine::GameObject* buttonsBox = nullptr;
  engine::GameObject* starBox = nullptr;
  engine::ui::Image* star1 = nullptr;
  engine::ui::Image* star2 = nullptr;
  engine::ui::Image* star3 = nullptr;
  engine::ui::Text* gradeText = nullptr;
  engine::GameObject* resultLabel = nullptr;  // carries a Text
  engine::GameObject* finishPlayerInfoCanvas = nullptr;
  engine::GameObject* finishEnemyInfoCanvas = nullptr;
  engine::ui::Image* fPlayerResultBar = nullptr;
  engine::ui::Image* fEnemyResultBar = nullptr;
  engine::ui::Text* fPlayerNameLabel = nullptr;
  engine::ui::Text* fEnemyNameLabel = nullptr;
  engine::GameObject* fPlayerRankLabel = nullptr;  // carries a Text
  engine::GameObject* fEnemyRankLabel = nullptr;   // carries a Text
  engine::ui::Text* fPlayerNutLabel = nullptr;
  engine::ui::Text* fEnemyNutLabel = nullptr;
  engine::ui::Text* fWaveLabel = nullptr;
  engine::ui::Text* fTimeLabel = nullptr;
  engine::ui::Text* fPlayerPlayAgain = nullptr;
  engine::ui::Text* fEnemyPlayAgain = nullptr;
  bool clockDisconnectRoutine = false;  // a disconnect countdown is running
  bool finishCanvasShown = false;       // the end canvas has opened in this scene

  // Closes the running panels and opens the end canvas for the room's mode
  // and the result (none: no result, rewards or preference change). Once.
  void ShowFinishCanvas(GameMode gameMode, std::optional<bool> winner);
  void HideBox(GameMode gameMode);
  void ShowFinishBox(GameMode gameMode, std::optional<bool> winner);
  void SetPlayAgain();
  void FillFinishCanvasWinnerChallenge();
  void FillFinishCanvasLoserChallenge();
  void SetStarts(float lifeRate);
  void SetGrade(float lifeRate);
  // Result screen of competitive, casual and bot matches: labels and the
  // immediate preference writes at once, the rest 0.2 s later.
  engine::Routine FillFinishCanvasWinnerMulti();
  engine::Routine FillFinishCanvasLoserMulti();
  // Rematch answers.
  void PlayerPlayAgain();
  void PlayerDontPlayAgain();
  void EnemyPlayAgain();
  void EnemyDontPlayAgain();
  void StartPlayAgain(const std::string& groupID);
  // The disconnect notice with the opponent-away countdown; `time` is the
  // seconds already waited.
  void ShowDisconnectCanvas(const std::string& textS, float time);
  void HideDisconnectCanvas();
  engine::Routine ClockDisconnectRoutine(std::string textS);
  // ---- end of the end-of-match section ----

 private:
  engine::Routine ClockRoutine();
  engine::Routine HideUpgradeText();
  engine::Routine HideInfoBuild();
  engine::Routine ShowSellUpgrade(TowerData* towerData);
  engine::Routine UpdateLabelCreepAmplification();
  engine::Routine SetAnimPrefab(engine::Ref<engine::GameObject> preview);
  engine::GameObject* RangeCircle();
  void InstallBattleHooks();
  bool TowerSelectionAlive();
  bool CreepSelectionAlive();

  bool claimed_ = false;  // this one is the registered interface
  int economySubscription_ = 0;  // to MatchManager::EconomyChanged
  engine::Ref<engine::GameObject> towerLife_;
  engine::Ref<engine::GameObject> creepLife_;
  // The objects the two handles above were taken for.
  engine::GameObject* towerWatched_ = nullptr;
  engine::GameObject* creepWatched_ = nullptr;
};

}  // namespace td
