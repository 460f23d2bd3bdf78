/*
 * Ties the running match to its on-screen interface. Awake claims the single instance and
 * subscribes to economy changes, which redraw the matching label or bar. Init then prepares labels
 * and canvases and installs the callbacks through which creeps, towers and the spawner refresh
 * their boxes. FixedUpdate follows the selected tower and creep after checking that they still
 * exist, and LateUpdate keeps the range circle from being destroyed with its carrier. The flow
 * hooks at the end let session code reach whichever manager is current.
 */
#include "match_ui/UIManager.h"

#include <cmath>
#include <cstdio>

#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "battle/SpawCreep.h"
#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "flow/AppManager.h"
#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "engine/render/camera.h"
#include "engine/render/renderable.h"
#include "engine/ui/rect_transform.h"
#include "match/CameraManager.h"
#include "match/CreepSlotManager.h"
#include "match/DragPlaceTower.h"
#include "match/MatchManager.h"
#include "match/MenuItems.h"
#include "match_ui/ButtonsManager.h"
#include "match_ui/TranslateGame.h"
#include "match_ui/UIManagerParts.h"
#include "match_ui/UiMatchHooks.h"
#include "flow/FlowHooks.h"

namespace td {

using uiparts::Show;

namespace {

// A scene may leave labels unset, so a null one is skipped and callers need no check of their own.
void SetLabel(engine::ui::Text* label, const std::string& text) {
  if (label) label->text = text;
}

// Redraws the economy value the match has just stored.
void ShowEconomy(UIManager& ui, const MatchManager& m, MatchManager::Economy which) {
  using Economy = MatchManager::Economy;
  switch (which) {
    case Economy::Income:
      SetLabel(ui.incomeLabel, std::to_string(m.Income()));
      break;
    case Economy::Gold:
      // Gold is the one value whose change also refreshes the upgrade buttons.
      SetLabel(ui.goldLabel, std::to_string(m.Gold()));
      ui.UpdateUpgradeButtons();
      break;
    case Economy::Food:
      SetLabel(ui.foodLabel, std::to_string(m.Food()));
      break;
    case Economy::Wood:
      SetLabel(ui.woodLabel, std::to_string(m.Wood()));
      break;
    case Economy::Life:
      // Label and bar are drawn from the same value, and both sides are measured against maxLifes:
      // 15 of 20 reads "15/20".
      SetLabel(ui.lifeLabel, std::to_string(m.Life()) + "/" + std::to_string(m.maxLifes));
      m.SizeHealthBar(ui.healthBar, m.Life());
      break;
    case Economy::EnemyLife:
      SetLabel(ui.enemyLifeLabel, std::to_string(m.EnemyLife()) + "/" + std::to_string(m.maxLifes));
      m.SizeHealthBar(ui.enemyHealthBar, m.EnemyLife());
      break;
    case Economy::Wave:
      // WaveNumber counts from zero, so 0 with a maxWaves of 30 reads "Wave 1/30".
      SetLabel(ui.waveLabel, "Wave " + std::to_string(m.WaveNumber() + 1) + "/" + std::to_string(m.maxWaves));
      break;
    case Economy::StageName:
      SetLabel(ui.levelNameLabel, m.StageName());
      break;
  }
}

}  // namespace

// ---------------------------------------------------------------- creation

void UIManager::Awake() {
  // The first manager wins; one destroyed with an earlier scene counts as none.
  if (!Claim(this)) {
    // A losing copy returns before claimed_ is set, so its OnDestroy stops at once and cannot
    // release the winner's claim or clear its hooks.
    engine::Destroy(gameObject());
    return;
  }
  claimed_ = true;
  // The callback holds `this`, so the subscription has to end in OnDestroy. Otherwise the next
  // economy change would call into a destroyed manager.
  economySubscription_ = MatchManager::EconomyChanged.Subscribe(
      [this](const MatchManager& m, MatchManager::Economy which) { ShowEconomy(*this, m, which); });
  if (healthBarInfoCreep)
    if (auto* rt = healthBarInfoCreep->GetComponent<engine::ui::RectTransform>()) originalScale = rt->sizeDelta.x;
  towerSkillPooler.clear();
  towerBuffPooler.clear();
  creepSkillPooler.clear();
  creepBuffPooler.clear();
  nutCasualWin = 5;
  nutCasualLost = 1;
}

void UIManager::Start() {
  if (handOverButtons) handOverButtons();
}

void UIManager::OnDestroy() {
  // Only the manager that won the claim has anything to undo.
  if (!claimed_) return;
  claimed_ = false;
  Release(this);
  MatchManager::EconomyChanged.Unsubscribe(economySubscription_);
  // InstallBattleHooks sets these four together, so testing one is enough. The spawner's and
  // towers' callbacks stay in place and rely on their own null check of Instance().
  if (MoveCreep::uiHooks.checkCreepState) {
    MoveCreep::uiHooks.checkCreepState = nullptr;
    MoveCreep::uiHooks.checkCreepBuffs = nullptr;
    MoveCreep::uiHooks.checkCreepDebuffs = nullptr;
    MoveCreep::uiHooks.creepPanelIdle = nullptr;
  }
}

// ---------------------------------------------------------------- set-up

void UIManager::Init() {
  ButtonsManager* buttons = ButtonsManager::InstanceIfAny();
  // The button held by ButtonsManager is preferred, with onlineBt as the fallback.
  // SetPendingMatches makes the same choice, so the animator found here belongs to the button
  // shown there.
  engine::GameObject* online = buttons && buttons->playOnlineBt ? buttons->playOnlineBt->gameObject() : onlineBt;
  // The animator has to be found before SetPendingMatches runs, as that call sets its "Pisca" flag
  // and skips a null one.
  playOnlineBtAnimator = online ? online->GetComponentInChildren<engine::Animator>(true) : nullptr;
  SetPendingMatches();
  if (translateGame) translateGame->Translate();
  MatchManager* match = MatchManager::InstanceIfAny();
  // Without a match the two canvases keep a plain scale of 1.
  const float general = match ? match->generalSize : 1.0f;
  for (engine::GameObject* go : {towerSellUpgradeCanvas, confirmPlaceTowerCanvas})
    if (go) go->transform().localScale = {general, general, 1};
  mainCamera = engine::Camera::main();
  if (engine::GameObject* circle = RangeCircle())
    if (auto* r = circle->GetComponentInChildren<engine::Renderable>(true)) r->SetSortingLayer("Range");

  RoomManager* rooms = RoomManager::InstanceIfAny();
  CameraManager* cam = CameraManager::InstanceIfAny();
  if (rooms && rooms->room && cam) {
    // The opening mini-camera is shown only against an opponent, real or Fake, outside the
    // tutorial, and when neither enemy view is already on.
    const GameNetwork net = rooms->room->gameNetwork;
    if ((net == GameNetwork::Multiplayer || net == GameNetwork::Fake) && !cam->areEnemyCamOn &&
        !cam->areEnemyMiniCamOn && rooms->room->gameMode != GameMode::Tutorial)
      StartRoutine(cam->ShowStartMiniCam(), "ShowStartMiniCam");
  }
  if (MenuItems* items = MenuItems::InstanceIfAny()) items->Init();
  InstallBattleHooks();
}

// The battle reports to the boxes through its hooks; the interface fills the
// ones that name it.
void UIManager::InstallBattleHooks() {
  // These callbacks capture nothing and look the manager up at each call, so they reach the
  // current one and do nothing when there is none.
  MoveCreep::uiHooks.checkCreepState = [](bool stunned, bool slowed, bool poisoned, CreepData& data) {
    if (UIManager* ui = Instance()) ui->CheckCreepState(stunned, slowed, poisoned, data);
  };
  MoveCreep::uiHooks.checkCreepBuffs = [](CreepData&) {
    if (UIManager* ui = Instance()) ui->CheckCreepBuffs();
  };
  MoveCreep::uiHooks.checkCreepDebuffs = [](CreepData&) {
    if (UIManager* ui = Instance()) ui->CheckCreepDebuffs();
  };
  // CheckCreepBuffs / CheckCreepDebuffs return at once, changing nothing,
  // when nothing is selected.
  MoveCreep::uiHooks.creepPanelIdle = [] {
    // Having no manager counts as idle. Otherwise all three fields must be empty, since a
    // selection may be held through just one of them.
    const UIManager* ui = Instance();
    return !ui || (!ui->creepSelected && !ui->creepDataSelected && !ui->moveCreepSelected);
  };
  // Spawner and tower callbacks are filled only if their owners exist at this moment, so Init has
  // to run after those are in place.
  if (SpawCreep* spawner = SpawCreep::InstanceIfAny()) {
    spawner->match.updateCreepList = [] {
      if (UIManager* ui = Instance()) ui->UpdateCreepList();
    };
    spawner->match.changeQuantityCreepList = [](int quantity) {
      if (UIManager* ui = Instance()) ui->ChangeQuantityCreepList(quantity);
    };
  }
  if (DragPlaceTower* place = DragPlaceTower::InstanceIfAny(); place && place->runtimeHooks) {
    TowerRuntimeHooks& h = *place->runtimeHooks;
    h.refreshTowerInfo = [](TowerRuntime& t) {
      if (UIManager* ui = Instance()) ui->RefreshTowerInfo(&t);
    };
    h.refreshTowerBuffs = [](TowerRuntime&) {
      if (UIManager* ui = Instance()) ui->CheckTowerBuffs();
    };
    h.refreshTowerDebuffs = [](TowerRuntime&) {
      if (UIManager* ui = Instance()) ui->CheckTowerDebuffs();
    };
  }
  // Draws the list once by hand, because queue changes made before the callbacks were installed
  // were not reported to it.
  UpdateCreepList();
}

// ---------------------------------------------------------------- every step

bool UIManager::TowerSelectionAlive() {
  // Any one of the three fields is enough to count as a selection. The object to watch is taken
  // from the first that is set.
  if (!towerSelected && !towerDataSelected && !towerRuntimeSelected) return false;
  // A selection written straight into the fields (not through the tower box)
  // is watched from the first look at it.
  engine::GameObject* obj = towerSelected     ? towerSelected
                            : towerRuntimeSelected ? towerRuntimeSelected->gameObject()
                                                   : towerDataSelected->gameObject();
  // towerWatched_ tells a new selection from the one already watched. towerLife_ is assigned only
  // for a new one and tests false once that object is gone.
  if (obj != towerWatched_) {
    towerWatched_ = obj;
    towerLife_ = obj;
  }
  if (towerLife_) return true;
  // The selected tower went without a deselection: drop it.
  towerSelected = nullptr;
  // The three fields are cleared together, as one left set would count as a selection at the next
  // look.
  towerDataSelected = nullptr;
  towerRuntimeSelected = nullptr;
  return false;
}

// Does for the creep what TowerSelectionAlive does for the tower, with its own watch and life
// fields.
bool UIManager::CreepSelectionAlive() {
  if (!creepSelected && !creepDataSelected && !moveCreepSelected) return false;
  engine::GameObject* obj = creepSelected       ? creepSelected
                            : moveCreepSelected ? moveCreepSelected->gameObject()
                                                : creepDataSelected->gameObject();
  if (obj != creepWatched_) {
    creepWatched_ = obj;
    creepLife_ = obj;
  }
  if (creepLife_) return true;
  creepSelected = nullptr;
  creepDataSelected = nullptr;
  moveCreepSelected = nullptr;
  return false;
}

void UIManager::FixedUpdate() {
  // The life check comes first, so the conditions after it never read through the pointers of a
  // tower that has gone.
  if (TowerSelectionAlive() && towerDataSelected && towerRuntimeSelected &&
      towerDataSelected->currentLevelIndex() == 5 && towerDataSelected->ultimateSkill &&
      !towerDataSelected->ultimateSkill->loaded && ultimateInfoCount) {
    if (auto* img = ultimateInfoCount->GetComponent<engine::ui::Image>()) {
      MatchManager* match = MatchManager::InstanceIfAny();
      const float t = match ? match->TotalTime() : 0.0f;
      // The fill runs from full to empty over the cooldown: with a cooldown of 20 and a last use
      // at 100, time 105 gives 1 - 5 / 20 = 0.75 and time 120 gives 0. A zero cooldown leaves the
      // fill alone, which avoids dividing by zero.
      const float cd = towerDataSelected->ultimateSkill->cooldown;
      // Unclamped as the fill takes it; the image draws 0..1.
      if (cd != 0) img->fillAmount = 1 - (t - towerRuntimeSelected->lastTimeUlt) / cd;
    }
  }
  // The bar is updated only after the check has dropped a creep that is gone.
  if (CreepSelectionAlive()) UpdateHealthBarInfoCreep();
  if (MenuItems* items = MenuItems::InstanceIfAny()) items->UpdateStore();
}

void UIManager::LateUpdate() {
  // A circle riding on an object that is being destroyed comes back under
  // the interface first, so it is not destroyed with it.
  if (engine::GameObject* circle = rangeIndicator.get()) {
    engine::Transform* p = circle->transform().parent();
    // The whole chain of parents is walked, because destroying a grandparent would take the circle
    // with it just as destroying its direct parent would.
    for (engine::Transform* t = p; t; t = t->parent())
      if (t->gameObject()->destroyPending()) {
        // The circle is hidden as well as moved, since the object it marked is going away.
        circle->transform().SetParent(&transform(), true);
        circle->SetActive(false);
        break;
      }
  }
  uiparts::FollowWorldAnchors(*this);
}

// ---------------------------------------------------------------- clock

void UIManager::StartTime() { StartRoutine(ClockRoutine(), "ClockRoutine"); }

engine::Routine UIManager::ClockRoutine() {
  while (true) {
    MatchManager* match = MatchManager::InstanceIfAny();
    AppManager* app = AppManager::InstanceIfAny();
    double t = 0;
    if (match)
      t = match->TotalTime();
    else if (app && app->match.TotalTime)
      t = app->match.TotalTime();
    // This is the next whole second: t = 12.3 gives floor(13.3) = 13 and a wait of 0.7 s. Time is
    // read afresh on each pass, so late wake-ups do not add up.
    const double next = std::floor((t / 10 + 0.1) * 10);
    // timeLabel is used when set, and clockLabel otherwise.
    if (engine::ui::Text* label = timeLabel ? timeLabel : clockLabel) label->text = SecToMin(t);
    co_await engine::WaitForSeconds(static_cast<float>(next - t));
  }
}

// Both parts are rounded down and padded to two digits, so 125.7 reads "02:05". Minutes are not
// carried into hours: 3725 reads "62:05".
std::string UIManager::SecToMin(double secs) {
  const float s = static_cast<float>(secs);
  const long long m = static_cast<long long>(std::floor(s / 60.0f));
  const long long r = static_cast<long long>(std::floor(s - 60.0f * static_cast<float>(m)));
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld", m, r);
  return buf;
}

// ---------------------------------------------------------------- hint

void UIManager::ShowUpgradeText() {
  PrefsManager* prefs = PrefsManager::Instance();
  // The stored counter rises by one at each showing, so starting from 0 the hint appears five
  // times, at counts 0 to 4, and then no more.
  if (!prefs || prefs->UpgradeText() > 4) return;
  Show(upgradeTextLearnBox, true);
  StartRoutine(HideUpgradeText(), "HideUpgradeText");
  prefs->SetUpgradeText(prefs->UpgradeText() + 1);
}

engine::Routine UIManager::HideUpgradeText() {
  co_await engine::WaitForSeconds(15);
  Show(upgradeTextLearnBox, false);
}

// ---------------------------------------------------------------- play-online button

void UIManager::SetPendingMatches() {
  AppManager* app = AppManager::InstanceIfAny();
  if (!app) return;
  bool on;
  // A running search keeps the button on whatever else is pending. Otherwise it is on only if
  // matches are pending and the current room is not already a multiplayer one.
  if (app->searchingGame) {
    ResourcesManager* res = ResourcesManager::InstanceIfAny();
    // The label is rewritten only during a search; afterwards it keeps this word until something
    // else sets it, such as the uiOnlineLabel hook below.
    if (onlineBtLabel && res && res->currentLang) onlineBtLabel->text = res->currentLang->Get(TextKey::searching);
    on = true;
  } else {
    RoomManager* rooms = RoomManager::InstanceIfAny();
    const bool multiplayer = rooms && rooms->room && rooms->room->gameNetwork == GameNetwork::Multiplayer;
    on = app->pendingMatches() != 0 && !multiplayer;
  }
  ButtonsManager* buttons = ButtonsManager::InstanceIfAny();
  Show(buttons && buttons->playOnlineBt ? buttons->playOnlineBt->gameObject() : onlineBt, on);
  // The animator stays null until Init has looked for it, so an earlier call only shows or hides
  // the button.
  if (playOnlineBtAnimator) playOnlineBtAnimator->SetBool("Pisca", on);
}

// ---------------------------------------------------------------- cameras

void UIManager::SetSingleplayerCamera() {
  if (CameraManager* cam = CameraManager::InstanceIfAny()) {
    cam->HideAlliedMiniCamera();
    cam->HideEnemyCamera();
    cam->HideEnemyMiniCamera();
  }
  Show(aliedMiniCamera, false);
  Show(enemyCamera, false);
  Show(enemyMiniCamera, false);
}

void UIManager::SetMultiplayerCamera() {
  // Starts from the single-player state, with the camera views hidden, and then shows just the spy
  // and enemy mini-camera buttons.
  SetSingleplayerCamera();
  if (ButtonsManager* buttons = ButtonsManager::InstanceIfAny()) {
    if (buttons->spyBt) Show(buttons->spyBt->gameObject(), true);
    if (buttons->enemyMiniCamBt) Show(buttons->enemyMiniCamBt->gameObject(), true);
  }
  Show(spyBt, true);
  Show(enemyMiniCamBt, true);
}

// ---------------------------------------------------------------- send-queue list

void UIManager::ShowCreepList() { Show(creepListView, true); }
void UIManager::HideCreepList() { Show(creepListView, false); }

void UIManager::UpdateCreepList() {
  SpawCreep* spawner = SpawCreep::InstanceIfAny();
  if (!spawner) return;
  const std::vector<CreepTransaction>& queue = spawner->creepSpawListAlied;
  // A queue longer than the list shows the rows it has.
  const size_t shown = std::min(queue.size(), creepList.size());
  for (size_t i = 0; i < shown; ++i) {
    CreepListSend* row = creepList[i];
    if (!row) continue;
    row->SetCreep(queue[i].creepId, queue[i].creepLevel);
    row->SetQuantity(queue[i].quantity);
    Show(row->gameObject(), true);
  }
  // The bound is an int so that an empty row list gives -1 and the loop below does not run. An
  // unsigned bound would wrap round.
  const int last = std::min(spawner->maxCreepsList, static_cast<int>(creepList.size())) - 1;
  // Hides the rows past the queue. With 3 queued, a maxCreepsList of 8 and 10 rows, rows 0 to 2
  // are filled, rows 7 down to 3 are hidden, and rows 8 and 9 are not touched.
  for (int i = last; i >= static_cast<int>(queue.size()); --i)
    if (creepList[static_cast<size_t>(i)]) Show(creepList[static_cast<size_t>(i)]->gameObject(), false);
}

void UIManager::ChangeQuantityCreepList(int32_t quantity) {
  // Only the front row changes, the one UpdateCreepList fills from the head of the queue. A list
  // with fewer than two rows is left alone.
  if (creepList.size() >= 2 && creepList[0]) creepList[0]->SetQuantity(quantity);
}

// ---------------------------------------------------------------- disconnect notice

void UIManager::ShowDisconnectCanvas(const std::string& textS) {
  if (disconnectLabel) disconnectLabel->text = textS;
  Show(disconnectCanvas, true);
}

}  // namespace td

namespace td {

// Returns each visible text with its path, built from the box down. A Text "label" under "row" in
// a box named "info" becomes "info/row/label".
std::vector<std::pair<std::string, std::string>> UIManager::VisibleLabels() const {
  std::vector<std::pair<std::string, std::string>> out;
  std::vector<engine::GameObject*> boxes{towerInfoBox, creepInfoBox, creepListView, upgradeTextLearnBox};
  for (const auto& wp : worldPanels) boxes.push_back(wp.second);
  for (engine::GameObject* box : boxes) {
    if (!box || !box->activeInHierarchy()) continue;
    std::vector<engine::ui::Text*> texts;
    box->GetComponentsInChildren(texts, false);
    for (engine::ui::Text* t : texts) {
      std::string name = t->gameObject()->name;
      for (engine::Transform* p = t->transform().parent(); p && p != &box->transform(); p = p->parent())
        name = p->gameObject()->name + "/" + name;
      name = box->name + "/" + name;
      // Pooled rows share their names: number the repeats.
      int repeat = 0;
      // Counts earlier entries with this path, bare or numbered, so three equal rows end as "row",
      // "row#1" and "row#2". The "#" in the prefix keeps "row" from matching "row2".
      for (const auto& [n, v] : out)
        if (n == name || n.rfind(name + "#", 0) == 0) ++repeat;
      if (repeat) name += "#" + std::to_string(repeat);
      out.emplace_back(std::move(name), t->text);
    }
  }
  return out;
}

// The session managers' ways to the match's interface.
[[maybe_unused]] const bool kFlowHooksFilled = [] {
  // Runs while the program's static objects are set up, before any manager is needed: the hooks
  // look one up only when they are called. The constant exists for this side effect alone.
  InstallUiMatchHooks();
  FlowHooks& f = Flow();
  f.uiOnlineLabel = [](const std::string& text) {
    if (UIManager* ui = UIManager::Instance(); ui && ui->onlineBtLabel) ui->onlineBtLabel->text = text;
  };
  f.uiPendingMatches = [] {
    if (UIManager* ui = UIManager::Instance()) ui->SetPendingMatches();
  };
  f.uiDisconnectCanvas = [](const std::string& text) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowDisconnectCanvas(text);
  };
  return true;
}();

}  // namespace td
