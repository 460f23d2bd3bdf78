#include "menus/MenuManager.h"


#include "core/Guarded.h"
#include "flow/AppManager.h"
#include "core/Loading.h"
#include "core/ResourcesManager.h"
#include "engine/scene.h"
#include "flow/FlowHooks.h"
#include "menus/AdManager.h"
#include "menus/ButtonsMenu.h"

namespace td {

void MenuManager::Awake() {
  if (!Claim(this)) engine::Destroy(this);
}

void MenuManager::OnDestroy() { Release(this); }

void MenuManager::Start() {
  if (AppManager* app = AppManager::Instance()) app->playing = false;
  if (Loading* loading = Loading::Instance()) loading->UnloadScene(1, false);
}

void MenuManager::CheckPendingState() {
  AppManager* app = AppManager::Instance();
  if (onlineBtAnimator && app) onlineBtAnimator->SetBool("Pisca", app->pendingMatches() != 0);
}

void MenuManager::ChangeMenuState(MenuState state) { menuState = state; }

void MenuManager::PlayerReady(bool ready) {
  Guarded("player ready mark", [&] {
    if (playerReadyLabel) playerReadyLabel->SetActive(ready);
  });
}

void MenuManager::EnemyReady(bool ready) {
  Guarded("enemy ready mark", [&] {
    if (enemyReadyLabel) enemyReadyLabel->SetActive(ready);
  });
}

void MenuManager::PlayClip(const SoundRef& clip) {
  if (!effectsSource || clip.empty()) return;
  if (const engine::AudioClip* c = engine::LoadAudioClip(clip)) effectsSource->PlayOneShot(c, 1);
}

void MenuManager::PlaySuccess() {
  if (ResourcesManager* res = ResourcesManager::Instance()) PlayClip(res->assets.success);
}

void MenuManager::PlayError() {
  if (ResourcesManager* res = ResourcesManager::Instance()) PlayClip(res->assets.error);
}

// The session managers' ways to the menu screens.
[[maybe_unused]] const bool kFlowHooksFilled = [] {
  FlowHooks& f = Flow();
  f.menuGSAvailable = [] {
    if (MenuManager* menu = MenuManager::Instance()) menu->SetGSAvailable();
  };
  f.menuLoadingGSTrying = [] {
    if (MenuManager* menu = MenuManager::Instance()) menu->SetLoadingGSTrying();
  };
  f.menuLoadingGSError = [] {
    if (MenuManager* menu = MenuManager::Instance()) menu->SetLoadingGSError();
  };
  f.menuCheckPendingState = [] {
    if (MenuManager* menu = MenuManager::Instance()) menu->CheckPendingState();
  };
  f.menuPlaySuccess = [] {
    if (MenuManager* menu = MenuManager::Instance()) menu->PlaySuccess();
  };
  f.menuChangeState = [](MenuState state) {
    if (MenuManager* menu = MenuManager::Instance()) menu->ChangeMenuState(state);
  };
  f.menuSetState = [](MenuState state) {
    if (MenuManager* menu = MenuManager::Instance()) menu->menuState = state;
  };
  f.menuPressSettings = [] {
    ButtonsMenu* buttons = ButtonsMenu::InstanceIfAny();
    if (!buttons || !buttons->settingsBt) return false;
    buttons->settingsBt->Press();
    return true;
  };
  f.adsGameFinished = [] {
    if (AdManager* ads = AdManager::InstanceIfAny()) ads->IncreaseGameAds();
  };
  f.menuPlayerReady = [](bool ready) {
    if (MenuManager* menu = MenuManager::Instance()) menu->PlayerReady(ready);
  };
  f.menuEnemyReady = [](bool ready) {
    if (MenuManager* menu = MenuManager::Instance()) menu->EnemyReady(ready);
  };
  return true;
}();

}  // namespace td
