#include "menus/MenuManager.h"

#include <cstdlib>
#include <exception>

#include "core/AppManager.h"
#include "core/Loading.h"
#include "core/ResourcesManager.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/scene.h"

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

double MenuManager::AppVersionTimes1000() {
  return std::strtod(engine::Application::version().c_str(), nullptr) * 1000.01;
}

void MenuManager::CheckVersion(float playVersion, float lastVersion) {
  if (AppManager* app = AppManager::Instance()) app->lastVersion = lastVersion;
  const double app = AppVersionTimes1000();
  engine::LogInfo(std::to_string(playVersion) + "   app" + std::to_string(app) + "  " + engine::Application::version());
  if (playVersion > app) {
    ChangeMenuState(MenuState::MainMenu);
    menuState = MenuState::UpdateGame;
  }
}

void MenuManager::PlayerReady(bool ready) {
  try {
    if (playerReadyLabel) playerReadyLabel->SetActive(ready);
  } catch (const std::exception&) {
  }
}

void MenuManager::EnemyReady(bool ready) {
  try {
    if (enemyReadyLabel) enemyReadyLabel->SetActive(ready);
  } catch (const std::exception&) {
  }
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

void MenuManager::PlayClick() {
  if (ResourcesManager* res = ResourcesManager::Instance()) PlayClip(res->assets.click);
}

void MenuManager::PlayPrevius() {
  if (ResourcesManager* res = ResourcesManager::Instance()) PlayClip(res->assets.previus);
}

void MenuManager::PreviusState() {
  switch (menuState) {
    case MenuState::Login_Error:
    case MenuState::Login_ChangePassword:
    case MenuState::Login_ChangeName:
    case MenuState::Login_LinkUser:
    case MenuState::Login_Email: ChangeMenuState(MenuState::Login_ManageAccount); break;
    default: ChangeMenuState(MenuState::MainMenu); break;
  }
}

}  // namespace td
