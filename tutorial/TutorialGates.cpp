// The guided match's gates: each waits, while armed, for one action of the
// player and then moves the tutorial on. They are polled on every fixed step
// in a fixed order; a gate that advances does its other steps at once and
// moves to the next state as soon as no text is being revealed.
#include "battle/SpawCreep.h"
#include "battle/TowerData.h"
#include "core/AnalyticsManager.h"
#include "core/PrefsManager.h"
#include "core/TranslateScript.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "flow/AppManager.h"
#include "match/CameraManager.h"
#include "match/MatchManager.h"
#include "match/MenuGenerator.h"
#include "match/MenuItems.h"
#include "match/SelectManager.h"
#include "match_ui/ButtonsManager.h"
#include "match_ui/Learn.h"
#include "match_ui/UIManager.h"
#include "tutorial/TutorialPath.h"

namespace td {
namespace {

void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

void SetAnchored(engine::GameObject* go, engine::Vector2 p) {
  if (auto* rt = go ? go->GetComponent<engine::ui::RectTransform>() : nullptr) rt->anchoredPosition = p;
}

// The player's fifth tower, when there are five.
TowerData* FifthTower(MatchManager* match) {
  return match && match->aliedTowers.size() >= 5 ? match->aliedTowers[4] : nullptr;
}

// Keeps the fifth tower's information box on show.
void KeepFifthTowerInfo(MatchManager* match) {
  // Gates 62 to 64 call this on each step while they wait, so a player who closes the box gets it
  // back on the next one. With fewer than five towers it does nothing.
  UIManager* ui = UIManager::Instance();
  TowerData* fifth = FifthTower(match);
  if (ui && fifth && !(ui->towerInfoBox && ui->towerInfoBox->activeSelf())) ui->ShowTowerInfo(fifth);
}

}  // namespace

// Only notes the wish to move on; FixedUpdate carries it out. Two calls before that make one move,
// with the click choice of the later call.
void TutorialPath::Advance(bool click) {
  advancePending_ = true;
  advanceClick_ = click;
}

// The gates are polled first, so a move asked for in this step can happen in it. While text is
// being revealed the request stays pending. The state is raised before ChangeState, which
// therefore sees the new one.
void TutorialPath::FixedUpdate() {
  CheckGates();
  if (advancePending_ && !creatingText) {
    advancePending_ = false;
    currentState += 1;
    ChangeState();
    if (advanceClick_) PlayClick();
  }
}

// Each gate is its own `if`, not an else branch, and clears its flag when it fires, so it fires
// once per arming. A gate armed by an earlier one is tested in the same pass: once 61 arms 62, an
// upgrade already made lets 62 through on that step.
void TutorialPath::CheckGates() {
  MatchManager* match = MatchManager::InstanceIfAny();
  UIManager* ui = UIManager::Instance();
  MenuItems* items = MenuItems::InstanceIfAny();
  CameraManager* cam = CameraManager::InstanceIfAny();
  const size_t towers = match ? match->aliedTowers.size() : 0;
  using K = TextKey;
  auto dot = [this](K key) { return T(key) + "."; };
  auto reveal = [this](const std::string& text, Text* element) {
    if (element) StartRoutine(RevealWords(text, element, 0.04f, true), "RevealWords");
  };

  if (checkTutorial5 && towers >= 5) {
    checkTutorial5 = false;
    Advance(true);
  }
  if (checkTutorial61) {
    SelectManager* sel = SelectManager::InstanceIfAny();
    if (sel && sel->selectedType == SelectType::Tower) {
      checkTutorial61 = false;
      if (ui) ui->HideTowerSellUpgradeInMap();
      Show(seta62, true);
      Show(seta61, false);
      checkTutorial62 = true;
      reveal(dot(K::compl62), textAuxTutorial);
      PlayClick();
    }
  }
  if (checkTutorial62) {
    // Only towers from the fifth on count, so upgrading one of the first four leaves the gate
    // waiting. If fewer than five towers remain, neither branch below runs and the gate stays
    // armed.
    bool upgraded = false;
    if (match)
      for (size_t i = 4; i < towers; ++i)
        if (match->aliedTowers[i] && match->aliedTowers[i]->currentLevelIndex() >= 1) upgraded = true;
    if (towers >= 5 && upgraded) {
      checkTutorial62 = false;
      if (ui) ui->HideTowerSellUpgradeInMap();
      checkTutorial63 = true;
      Show(seta62, false);
      Show(seta63, true);
      reveal(dot(K::tutorial63), textProfTutorial);
      reveal(dot(K::compl63), textAuxTutorial);
    } else if (towers >= 5) {
      KeepFifthTowerInfo(match);
    }
  }
  if (checkTutorial63) {
    if (items && items->itemStoreActive) {
      checkTutorial63 = false;
      checkTutorial64 = true;
      Show(seta63, false);
      Show(seta64, true);
      // The bubble is left off for gates 64 and 65; gate 65 turns it on again when it fires.
      if (profBubble) profBubble->SetEnabled(false);
      if (textProfTutorial) textProfTutorial->text.clear();
      reveal(dot(K::compl64), textAuxTutorial);
    } else {
      KeepFifthTowerInfo(match);
    }
  }
  if (checkTutorial64) {
    if (items && items->itemInfoActive) {
      checkTutorial64 = false;
      checkTutorial65 = true;
      Show(seta64, false);
      Show(seta65, true);
      reveal(dot(K::compl65), textAuxTutorial);
    } else {
      KeepFifthTowerInfo(match);
      if (items && !items->itemStoreActive) items->ShowStoreBox();
    }
  }
  if (checkTutorial65 && match && match->itemsCounter > 0) {
    checkTutorial65 = false;
    if (items) {
      items->HideItemInfoBox();
      items->HideStoreBox();
    }
    if (profBubble) profBubble->SetEnabled(true);
    Show(seta65, false);
    Advance(false);
  }
  if (checkTutorial71) {
    MenuGenerator* gen = MenuGenerator::InstanceIfAny();
    if (gen && !gen->showingTowers) {
      checkTutorial71 = false;
      checkTutorial72 = true;
      Show(seta71, false);
      Show(seta72, true);
      reveal(dot(K::compl72), textAuxTutorial);
    }
  }
  if (checkTutorial72) {
    SpawCreep* spawner = SpawCreep::InstanceIfAny();
    // The count is read but not reset here, so a creep counted before the gate was armed also lets
    // it through.
    if (spawner && spawner->creepSentCreated > 0) {
      checkTutorial72 = false;
      Show(seta72, false);
      Advance(false);
    }
  }
  // Gates 81 to 83 follow a round trip: enemy mini camera on, enemy camera on, enemy camera off
  // again. If both are on already, 81 and 82 fire in one step and 83 waits for the way back.
  if (checkTutorial81 && cam && cam->areEnemyMiniCamOn) {
    checkTutorial81 = false;
    Show(seta81, false);
    checkTutorial82 = true;
    Show(seta82, true);
    reveal(dot(K::compl82), textAuxTutorial);
  }
  if (checkTutorial82 && cam && cam->areEnemyCamOn) {
    checkTutorial82 = false;
    Show(seta82, false);
    checkTutorial83 = true;
    Show(seta83, true);
    reveal(dot(K::compl83), textAuxTutorial);
  }
  if (checkTutorial83 && cam && !cam->areEnemyCamOn) {
    checkTutorial83 = false;
    Show(seta83, false);
    Advance(false);
  }
  if (checkTutorial91 && ui && ui->settingsCanvas && ui->settingsCanvas->activeSelf()) {
    checkTutorial91 = false;
    if (ButtonsManager* bm = ButtonsManager::InstanceIfAny())
      for (Button* bt : {bm->exitBt, bm->continueBt, bm->restartBt})
        if (bt) bt->interactable = false;
    checkTutorial92 = true;
    Show(seta91, false);
    Show(seta92, true);
    Show(textAuxCanvas, false);
    reveal(dot(K::compl92), textAuxTutorial);
  }
  Learn* help = Learn::InstanceIfAny();
  if (checkTutorial92 && help && help->state != LearnState::Disabled) {
    checkTutorial92 = false;
    help->ShowTricks();
    checkTutorial93 = true;
    Show(seta91, false);
    Show(seta92, false);
    Show(help->tutorialArrows, true);
    Show(textAuxCanvas, false);
    Show(profTutorial, false);
    // The spawner and the towers are halted while the help is open; gate 93 starts both again when
    // it closes, so the two gates must be changed together.
    if (SpawCreep* spawner = SpawCreep::InstanceIfAny()) spawner->running = false;
    if (match) match->DisableAllTowers();
    AnalyticsManager::LogEventName("FinishTutorial");
    // The tutorial counts as completed once the help opens, though gate 93 must still fire for the
    // move to the next state.
    finish = true;
    if (PrefsManager* prefs = PrefsManager::InstanceIfAny()) prefs->SetTutorialCompleted(true);
  }
  if (checkTutorial93 && help && help->state == LearnState::Disabled) {
    checkTutorial93 = false;
    if (ui) ui->HideTowerInfo();
    if (SpawCreep* spawner = SpawCreep::InstanceIfAny()) spawner->running = true;
    Show(help->tutorialArrows, false);
    if (match) match->EnableAllTowers();
    if (ButtonsManager* bm = ButtonsManager::InstanceIfAny()) bm->EnemyMiniCamBt();
    Advance(false);
  }
}

// Sets both arrows at the mini camera's view: x is the middle of its rectangle times 960, y the
// rectangle's y times 540. A rectangle at x 0.75, y 0.5 with width 0.25 gives 840 and 270.
void TutorialPath::PlaceEnemyCamArrows() {
  CameraManager* cam = CameraManager::InstanceIfAny();
  if (!cam || !cam->miniCamera) return;
  const engine::Rect r = cam->miniCamera->rect;
  float x = (r.x + r.width / 2) * 960;
  float y = r.y * 540;
  const AppManager* app = AppManager::InstanceIfAny();
  // One axis is corrected, not both. With a factor of 1.25, 840 and 270 become 1050 and 270 under
  // an aspect error, otherwise 840 and 216. The zero test keeps y from being divided by 0.
  if (app && app->aspectError) x *= cam->realResizeFactor;
  else if (cam->realResizeFactor != 0) y /= cam->realResizeFactor;
  SetAnchored(seta82, {x, y});
  SetAnchored(seta83, {x, y});
}

}  // namespace td
