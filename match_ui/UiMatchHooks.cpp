/*
 * Connects the match code to the interface by filling the callback table returned by MatchUi(), so
 * the match can drive canvases, labels and buttons through plain functions. A call from the match
 * goes to one entry, which looks up UIManager or ButtonsManager at that moment and forwards the
 * arguments. When the manager is absent, a command does nothing and a query returns null. The
 * label setup for each game mode and the wording of the spy button are worked out here instead of
 * being forwarded.
 */
#include "match_ui/UiMatchHooks.h"

#include <string>

#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "engine/ui/text.h"
#include "flow/RoomManager.h"
#include "match/MatchManager.h"
#include "match/MatchUiHooks.h"
#include "match_ui/ButtonsManager.h"
#include "match_ui/UIManager.h"

namespace td {
namespace {

void SetLabel(engine::ui::Text* label, const std::string& text) {
  if (label) label->text = text;
}

void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// Runs `f` on the interface when there is one.
template <class F>
void OnUi(F&& f) {
  // f runs before OnUi returns and is not kept, which is why the hooks below may capture their own
  // parameters by reference.
  if (UIManager* ui = UIManager::Instance()) f(*ui);
}

template <class F>
void OnButtons(F&& f) {
  if (ButtonsManager* b = ButtonsManager::InstanceIfAny()) f(*b);
}

// Puts the labels and the camera into a common single-player state first, then lets the game mode
// change what differs, so leftovers from an earlier match, such as a visible challenge label, do
// not survive. match.room is read without a check, so the room must be set before the match calls
// initLabels.
void InitLabels(UIManager& ui, const MatchManager& match) {
  if (ui.gameInfoCanvas) ui.gameInfoCanvas->SetActive(true);
  if (ui.enemyInfoCanvas) ui.enemyInfoCanvas->SetActive(true);
  if (PrefsManager* p = PrefsManager::Instance()) SetLabel(ui.playerNameLabel, p->DisplayName());
  if (ui.challengeLabel) ui.challengeLabel->gameObject()->SetActive(false);
  if (ui.enemyMiniCamBt) ui.enemyMiniCamBt->SetActive(false);
  ui.SetSingleplayerCamera();
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  // Without a resources manager or a current language this gives an empty string, so the training
  // and tutorial labels are then blanked, not left with their old text.
  auto text = [res](TextKey key) -> std::string { return res && res->currentLang ? res->currentLang->Get(key) : ""; };
  switch (match.room->gameMode) {
    case GameMode::Competitive:
    case GameMode::Casual:
    case GameMode::Fake:
      // These modes take the opponent's name from RoomManager, and SetMultiplayerCamera replaces
      // the single-player setting made above.
      if (ui.enemyMiniCamBt) ui.enemyMiniCamBt->SetActive(true);
      if (RoomManager* rm = RoomManager::Instance()) SetLabel(ui.enemyNameLabel, rm->enemyDisplayName);
      ui.SetMultiplayerCamera();
      break;
    case GameMode::Challenge:
      if (ui.challengeLabel) {
        ui.challengeLabel->text = match.room->roomDefaultName;
        ui.challengeLabel->gameObject()->SetActive(true);
      }
      // Switched on above for all modes and off again here, so a challenge shows no enemy panel.
      if (ui.enemyInfoCanvas) ui.enemyInfoCanvas->SetActive(false);
      break;
    case GameMode::Training: SetLabel(ui.enemyNameLabel, text(TextKey::training)); break;
    case GameMode::Tutorial:
      SetLabel(ui.enemyNameLabel, text(TextKey::tutorial));
      // The tutorial gets the mini camera button but keeps the single-player camera.
      if (ui.enemyMiniCamBt) ui.enemyMiniCamBt->SetActive(true);
      break;
    // Keeps the defaults from above; enemyNameLabel is not written, so it holds whatever text it
    // had.
    case GameMode::Campaing: break;
  }
}

// Unlike the labels in InitLabels, the caption keeps its old text when there is no language,
// because the function returns before it writes.
void SetSpyCaption(ButtonsManager& buttons, bool returnText) {
  if (!buttons.spyBt) return;
  engine::ui::Text* caption = buttons.spyBt->GetComponentInChildren<engine::ui::Text>(true);
  ResourcesManager* res = ResourcesManager::Instance();
  if (!caption || !res || !res->currentLang) return;
  caption->text = res->currentLang->Get(returnText ? TextKey::return_ : TextKey::spy);
}

}  // namespace

// The lambdas find their manager on each call and store none, so they can be installed before a
// UIManager or ButtonsManager exists.
void InstallUiMatchHooks() {
  MatchUiHooks& h = MatchUi();
  // The boxes.
  h.init = [] { OnUi([](UIManager& ui) { ui.Init(); }); };
  h.startTime = [] { OnUi([](UIManager& ui) { ui.StartTime(); }); };
  h.showUpgradeText = [] { OnUi([](UIManager& ui) { ui.ShowUpgradeText(); }); };
  h.showFinishCanvas = [](GameMode mode, std::optional<bool> winner) {
    OnUi([&](UIManager& ui) { ui.ShowFinishCanvas(mode, winner); });
  };
  h.initLabels = [](const MatchManager& match) { OnUi([&](UIManager& ui) { InitLabels(ui, match); }); };
  h.canvas0 = []() -> engine::GameObject* {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->canvas0 : nullptr;
  };
  h.healthBar = []() -> engine::GameObject* {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->healthBar : nullptr;
  };
  h.showMiniCanvas = [](bool on) { OnUi([on](UIManager& ui) { SetActive(ui.canvasMini, on); }); };
  h.showSkillScroll = [](bool on) { OnUi([on](UIManager& ui) { SetActive(ui.skillScroll, on); }); };
  h.showCreepList = [](bool on) {
    OnUi([on](UIManager& ui) {
      if (on)
        ui.ShowCreepList();
      else
        ui.HideCreepList();
    });
  };
  h.showRangeIndicator = [](engine::Vector3 position, float range, engine::GameObject* selected) {
    OnUi([&](UIManager& ui) { ui.ShowRangeIndicator(position, range, selected); });
  };
  h.hideRangeIndicator = [] { OnUi([](UIManager& ui) { ui.HideRangeIndicator(); }); };
  // set is this hook's own copy, so it can be moved into the manager, where it replaces the
  // callback stored before. Without an interface it is discarded.
  h.setShowingPlace = [](std::function<void(bool)> set) {
    OnUi([&](UIManager& ui) { ui.setShowingPlace = std::move(set); });
  };
  h.showConfirmPlaceTower = [](engine::Vector3 position, engine::Vector2 size) {
    OnUi([&](UIManager& ui) { ui.ShowConfirmPlaceTower(position, size); });
  };
  h.hideConfirmPlaceTower = [] { OnUi([](UIManager& ui) { ui.HideConfirmPlaceTower(); }); };
  h.showTowerInfo = [](TowerData* tower) { OnUi([tower](UIManager& ui) { ui.ShowTowerInfo(tower); }); };
  h.hideTowerInfo = [] { OnUi([](UIManager& ui) { ui.HideTowerInfo(); }); };
  h.createTutorial = []() -> engine::GameObject* {
    UIManager* ui = UIManager::Instance();
    return ui && ui->tutorialPrefab ? engine::Instantiate(ui->tutorialPrefab) : nullptr;
  };
  h.showTowerInfoBuild = [](const ScriptableTower* tower) {
    OnUi([tower](UIManager& ui) { ui.ShowTowerInfoBuild(tower); });
  };
  h.showTowerSellUpgradeInMap = [](engine::Vector3 position, TowerData* tower) {
    OnUi([&](UIManager& ui) { ui.ShowTowerSellUpgradeInMap(position, tower); });
  };
  h.hideTowerSellUpgradeInMap = [] { OnUi([](UIManager& ui) { ui.HideTowerSellUpgradeInMap(); }); };
  h.fillUpgradeMark = [](int32_t level) { OnUi([level](UIManager& ui) { ui.FillUpdagradeMark(level); }); };
  h.showCreepInfo = [](engine::GameObject* creep) { OnUi([creep](UIManager& ui) { ui.ShowCreepInfo(creep); }); };
  h.hideCreepInfo = [] { OnUi([](UIManager& ui) { ui.HideCreepInfo(); }); };
  // Null covers two cases the caller cannot tell apart: no interface, and an interface whose
  // towerRuntimeSelected is null.
  h.towerRuntimeSelected = []() -> TowerRuntime* {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->towerRuntimeSelected : nullptr;
  };

  // The buttons.
  h.playClick = [] { OnButtons([](ButtonsManager& b) { b.PlayClick(); }); };
  h.playPrevious = [] { OnButtons([](ButtonsManager& b) { b.PlayPrevius(); }); };
  h.pressSettings = [] {
    OnButtons([](ButtonsManager& b) {
      if (b.settingsBt) b.settingsBt->Press();
    });
  };
  h.setSpyCaption = [](bool returnText) { OnButtons([returnText](ButtonsManager& b) { SetSpyCaption(b, returnText); }); };
  h.setGeneratorText = [](const std::string& text) {
    OnButtons([&](ButtonsManager& b) {
      if (b.generatorText) b.generatorText->text = text;
    });
  };
  h.enemyMiniCamButton = [] { OnButtons([](ButtonsManager& b) { b.EnemyMiniCamBt(); }); };
  h.spyButton = [] { OnButtons([](ButtonsManager& b) { b.SpyBt(); }); };
  h.nextAttackPriority = [] { OnButtons([](ButtonsManager& b) { b.NextAttackPriority(); }); };
  h.previousAttackPriority = [] { OnButtons([](ButtonsManager& b) { b.PreviusAttackPriority(); }); };
}

}  // namespace td
