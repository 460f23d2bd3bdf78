#pragma once
// The menu scene's manager: the menu state, the pre-match ready labels, the
// pending-matches blink of the online button and the menu's sound cues.
#include <string>

#include "core/content/ContentTypes.h"
#include "core/enums.h"
#include "engine/audio/audio.h"
#include "engine/behaviour.h"
#include "engine/render/animator.h"
#include "engine/singleton.h"

namespace td {

class MenuManager : public engine::Behaviour, public engine::Singleton<MenuManager> {
 public:
  MenuState menuState = MenuState::MainMenu;
  engine::AudioSource* effectsSource = nullptr;
  engine::Animator* onlineBtAnimator = nullptr;
  engine::GameObject* playerReadyLabel = nullptr;
  engine::GameObject* enemyReadyLabel = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Backend status hooks of the menus; they do nothing.
  void SetGSAvailable() {}
  void SetLoadingGSTrying() {}
  void SetLoadingGSError() {}

  void CheckPendingState();
  // Records the menu state; the screens of each state are laid out by the
  // menu scene.
  void ChangeMenuState(MenuState state);
  // The version rule: keeps the latest version in the application and blocks
  // play (state UpdateGame) when the lowest playable version is above this
  // one. Both versions are the version number times 1000.
  void CheckVersion(float playVersion, float lastVersion);
  // The application's version string read as a number, times 1000.01.
  static double AppVersionTimes1000();
  void PlayerReady(bool ready);
  void EnemyReady(bool ready);
  void PlaySuccess();
  void PlayError();
  void PlayClick();
  void PlayPrevius();
  // Back to the parent of a login screen (the account screen, or the main menu).
  void PreviusState();

 private:
  void PlayClip(const SoundRef& clip);
};

}  // namespace td
