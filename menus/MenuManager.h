#pragma once
// The menu scene's controller: owns the menu state and shows exactly the
// panels of the current state, runs the start-up checks when the menu scene
// opens (sign-in, new version, language, a pending rematch or forced match,
// ads or the rate prompt, friend badges and the news banner, the first-run
// tutorial, pending online matches), handles the device back key, plays the
// menu's sounds and shows the ready marks of the pre-match tower choice.
// Every other menu component moves the menus through ChangeMenuState or
// PreviusState.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/TextKeys.h"
#include "core/content/ContentTypes.h"
#include "core/enums.h"
#include "engine/audio/audio.h"
#include "engine/behaviour.h"
#include "engine/render/animator.h"
#include "engine/singleton.h"
#include "engine/ui/text.h"

namespace td {

class TranslateMenu;

class MenuManager : public engine::Behaviour, public engine::Singleton<MenuManager> {
 public:
  MenuState menuState = MenuState::MainMenu;

  TranslateMenu* translate = nullptr;
  engine::GameObject* GUIScriptObject = nullptr;
  engine::AudioSource* musicSource = nullptr;
  engine::AudioSource* effectsSource = nullptr;
  engine::AudioSource* clockAudio = nullptr;
  // The five root containers: switched on at start, never hidden.
  engine::GameObject* BGBox = nullptr;
  engine::GameObject* MainMenuBox = nullptr;
  engine::GameObject* ButtonsBox = nullptr;
  engine::GameObject* LabelsBox = nullptr;
  engine::GameObject* Boxes = nullptr;
  // Background pieces.
  engine::GameObject *topBg = nullptr, *botBg = nullptr, *leftBg = nullptr, *rightBg = nullptr, *profBg = nullptr,
                     *quadroBg = nullptr, *topStageBg = nullptr, *botTowerBg = nullptr;
  // Button groups.
  engine::GameObject *mainBtBox = nullptr, *offlineBtBox = nullptr, *botBtBox = nullptr, *leftBtBox = nullptr,
                     *loginBtBox = nullptr, *onlineBtBox = nullptr, *linksBtBox = nullptr, *previusBtBox = nullptr;
  engine::Animator* onlineBtAnimator = nullptr;
  engine::ui::Text* menuLabel = nullptr;
  engine::ui::Text* versionLabel = nullptr;
  engine::GameObject *loginBox = nullptr, *settingsBox = nullptr, *versionBox = nullptr, *rateGameBox = nullptr,
                     *bannerBox = nullptr, *voteBox = nullptr, *skinBox = nullptr;
  engine::GameObject* imageFriendRequest = nullptr;
  engine::GameObject* imageOnlineFriend = nullptr;
  engine::ui::Text* statusMenuText = nullptr;
  engine::GameObject* bannerExit = nullptr;
  engine::GameObject* bannerClick = nullptr;
  engine::ui::Text* bannerHeader = nullptr;
  engine::ui::Text* bannerContent = nullptr;
  std::string linkBanner;
  // Ready marks of the tower choice (the menu boxes' labels).
  engine::GameObject* playerReadyLabel = nullptr;
  engine::GameObject* enemyReadyLabel = nullptr;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void ChangeMenuState(MenuState state);
  void PreviusState();
  void Show_ChooseTower_Online();
  // The server's required and latest versions (the app version x 1000).
  void CheckVersion(float playVersion, float lastVersion);
  void PlayerReady(bool ready);
  void EnemyReady(bool ready);
  void CheckTutorial();
  void CheckPendingState();
  void CheckLikeGame();
  void HideRateGameBox(bool liked);
  void ShowBanner(const std::string& header, const std::string& content, const std::string& link);
  void SetButtonsBanner();
  void StartPlayAgain();
  void HideUI();

  // Backend status hooks of the menus; they do nothing.
  void SetGSAvailable() {}
  void SetLoadingGSTrying() {}
  void SetLoadingGSError() {}
  void SetLoadingGSTryingAgain() {}
  void CheckVote() {}
  void CheckServerConnected() {}

  void PlayClick();
  void PlayPrevius();
  void PlayError();
  void PlaySuccess();
  void PlayPlayerReady();
  void PlayStartGame();
  void PlayNormalClock();
  void Play5Clock();
  void PlayClock();
  void PlayMusic();
  void StopMusic();
  void PlayMatchFound();
  void PlaySessionConnected();

  // The version label's text for the stored latest version.
  static std::string VersionText(const std::string& version, float lastVersion);
  // The app version string as a number ("1.23" -> 1.23), whatever the locale.
  static float AppVersion(const std::string& version);

  // State by name, the visible panels and the texts of the visible labels.
  nlohmann::json Dump() const;

 private:
  void RefreshVersionLabel();
  void MainView();
  void ListView(TextKey title);
  void LevelView();
  void AccountView(bool backPanel);
  void SidePanelView();
  void TowerChoice();
  void Banner(bool show);
  engine::Routine FriendsAndBanner();
  static void Play(engine::AudioSource* source, const SoundRef& clip);
};

}  // namespace td
