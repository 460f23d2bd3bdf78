#include "match_ui/UIManager.h"

#include <cmath>
#include <cstdio>

#include "core/AppManager.h"
#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "core/RoomManager.h"

namespace td {

namespace {

void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

void UIManager::Awake() { instance_ = this; }

void UIManager::OnDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void UIManager::Init() {
  onlineBtAnimator_ = onlineBt ? onlineBt->GetComponent<engine::Animator>() : nullptr;
  SetPendingMatches();
}

void UIManager::SetSingleplayerCamera() {
  Show(aliedMiniCamera, false);
  Show(enemyCamera, false);
  Show(enemyMiniCamera, false);
}

void UIManager::SetMultiplayerCamera() {
  SetSingleplayerCamera();
  Show(spyBt, true);
  Show(enemyMiniCamBt, true);
}

void UIManager::StartTime() { StartRoutine(ClockRoutine(), "ClockRoutine"); }

engine::Routine UIManager::ClockRoutine() {
  while (true) {
    AppManager* app = AppManager::Instance();
    const float t = app && app->match.TotalTime ? app->match.TotalTime() : 0.0f;
    const int total = static_cast<int>(std::floor(t));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", total / 60, total % 60);
    if (clockLabel) clockLabel->text = buf;
    co_await engine::WaitForSeconds(1);
  }
}

void UIManager::HideTowerInfo() {
  StopRoutine("HideTowerInfo");
  Show(towerInfoBox, false);
  towerRuntimeSelected = nullptr;
}

void UIManager::EnsureRangeIndicator() {
  if (rangeIndicator || !rangeIndicatorPrefab) return;
  rangeIndicator = engine::Instantiate(rangeIndicatorPrefab, {}, &transform());
}

void UIManager::ShowRangeIndicator(engine::Vector3 position, float range, engine::GameObject* selected) {
  EnsureRangeIndicator();
  if (!rangeIndicator) return;
  engine::Transform& t = rangeIndicator->transform();
  t.localScale = {2 * range, 2 * range, t.localScale.z};
  t.SetPosition(position);
  t.SetParent(selected ? &selected->transform() : &transform(), true);
  rangeIndicator->SetActive(true);
}

void UIManager::HideRangeIndicator() {
  EnsureRangeIndicator();
  if (!rangeIndicator) return;
  rangeIndicator->transform().SetParent(&transform(), true);
  rangeIndicator->SetActive(false);
}

void UIManager::FillUpdagradeMark(int32_t level) {
  for (engine::GameObject* m : upgradeMarks) Show(m, false);
  for (int32_t i = 0; i <= level && static_cast<size_t>(i) < upgradeMarks.size(); ++i) Show(upgradeMarks[i], true);
  if (level == 5 && upgradeMarks.size() > 4) Show(upgradeMarks[4], false);
}

void UIManager::ShowCreepList() { Show(creepListView, true); }
void UIManager::HideCreepList() { Show(creepListView, false); }

void UIManager::ShowUpgradeText() {
  PrefsManager* prefs = PrefsManager::Instance();
  if (!prefs || prefs->UpgradeText() > 4) return;
  Show(upgradeTextBox, true);
  prefs->SetUpgradeText(prefs->UpgradeText() + 1);
  StartRoutine(HideUpgradeText(), "HideUpgradeText");
}

engine::Routine UIManager::HideUpgradeText() {
  co_await engine::WaitForSeconds(15);
  Show(upgradeTextBox, false);
}

void UIManager::SetPendingMatches() {
  AppManager* app = AppManager::Instance();
  if (!app) return;
  bool on;
  if (app->searchingGame) {
    ResourcesManager* res = ResourcesManager::Instance();
    if (onlineBtLabel && res && res->currentLang) onlineBtLabel->text = res->currentLang->Get(TextKey::searching);
    on = true;
  } else {
    RoomManager* rooms = RoomManager::Instance();
    const bool multiplayer = rooms && rooms->room && rooms->room->gameNetwork == GameNetwork::Multiplayer;
    on = app->pendingMatches() != 0 && !multiplayer;
  }
  Show(onlineBt, on);
  if (onlineBtAnimator_) onlineBtAnimator_->SetBool("Pisca", on);
}

void UIManager::ShowDisconnectCanvas(const std::string& textS) {
  if (disconnectLabel) disconnectLabel->text = textS;
  Show(disconnectCanvas, true);
}

}  // namespace td
