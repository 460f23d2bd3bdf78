/*
 * Drives the menu as a state machine. ChangeMenuState stores the new state, hides the panels
 * through HideUI and shows those the state needs, while PreviusState maps a state to the one
 * behind it and winds down a search or an online session on the way. Start connects the backend
 * client's callbacks, brings up the main menu and then picks up whatever a finished match or a
 * running search left in AppManager and RoomManager. The rest covers version checks, prompts,
 * sounds and a JSON dump of what is on screen. Code outside the menus gets in through the
 * FlowHooks filled at the end.
 */
#include "menus/MenuManager.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "flow/AppManager.h"
#include "core/FPS.h"
#include "core/Guarded.h"
#include "core/Loading.h"
#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "match_ui/Learn.h"
#include "engine/app.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_layout.h"
#include "menus/AdManager.h"
#include "core/AnalyticsManager.h"
#include "menus/ButtonsMenu.h"
#include "menus/MenuBoxes.h"
#include "engine/gui/gui.h"
#include "menus/GUIScript.h"
#include "menus/MenuPanels.h"
#include "menus/TranslateMenu.h"
#include "online/SparkManager.h"
#include "flow/FlowHooks.h"

namespace td {

namespace {

void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
// Switches the whole game object that holds the component, not the component alone.
void Show(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}

// Gives an empty string until a language is loaded, so callers need no check of their own.
std::string Text(TextKey key) {
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  return res && res->currentLang ? res->currentLang->Get(key) : std::string();
}

}  // namespace

void MenuManager::Awake() {
  // Only this component goes when the claim fails; the game object and its other components stay.
  if (!Claim(this)) engine::Destroy(this);
}

void MenuManager::OnDestroy() {
  // The banner belongs to the menu lists: the match starts without it.
  if (InstanceIfAny() == this)
    if (AdManager* ads = AdManager::InstanceIfAny()) ads->HideBanner();
  // Only the claimed instance clears these, so a duplicate on its way out leaves the live menu's
  // callbacks in place. Release has to stay last, because both checks compare with the claimed
  // instance.
  if (InstanceIfAny() == this)
    if (SparkManager* spark = SparkManager::InstanceIfAny()) {
      spark->screens.ShowChooseTowerOnline = nullptr;
      spark->screens.StartClockPreMatch = nullptr;
      spark->screens.HideTowerBox = nullptr;
      spark->screens.PreviusState = nullptr;
      spark->screens.StartPlayAgain = nullptr;
      spark->screens.LockSearchButtons = nullptr;
      spark->screens.ClearEstimatedTime = nullptr;
    }
  Release(this);
}

void MenuManager::Start() {
  // A duplicate that lost the claim must neither replace the callbacks nor change the state.
  if (InstanceIfAny() != this) return;
  AppManager* app = AppManager::InstanceIfAny();
  PrefsManager* prefs = PrefsManager::InstanceIfAny();
  // 1. Out of any match. A match left while paused would leave the menus'
  // scaled-time routines (and the curtain) frozen: the menus run at scale 1.
  if (app) app->playing = false;
  engine::Time::SetTimeScale(1);

  // The backend client's screens that the menus open.
  if (SparkManager* spark = SparkManager::InstanceIfAny()) {
    // The callbacks are held by the backend client and may be called after this object is gone, so
    // those that need the menu test `self` first.
    engine::Ref<MenuManager> self(this);
    spark->screens.ShowChooseTowerOnline = [self] {
      if (self) self->Show_ChooseTower_Online();
    };
    spark->screens.StartClockPreMatch = [] {
      if (MenuBoxes* b = MenuBoxes::InstanceIfAny()) b->StartClockPreMatch();
    };
    spark->screens.HideTowerBox = [] {
      if (MenuBoxes* b = MenuBoxes::InstanceIfAny()) b->HideTowerBox();
    };
    spark->screens.PreviusState = [self] {
      if (self) self->PreviusState();
    };
    // While locked, the escape key does nothing either, because Update checks the back button's
    // interactable flag.
    spark->screens.LockSearchButtons = [](bool locked) {
      if (ButtonsMenu* bm = ButtonsMenu::InstanceIfAny(); bm && bm->previusMenuBt) bm->previusMenuBt->interactable = !locked;
      if (MenuBoxes* boxes = MenuBoxes::InstanceIfAny(); boxes && boxes->waitingBt) boxes->waitingBt->interactable = !locked;
    };
    spark->screens.ClearEstimatedTime = [] {
      if (MenuBoxes* boxes = MenuBoxes::InstanceIfAny(); boxes && boxes->estimatedTimeLabel)
        boxes->estimatedTimeLabel->text.clear();
    };
    // The overlay's friend dialogs are static: they take the pushed
    // friend-match messages while the overlay is hidden too.
    spark->screens.FriendsReset = &GUIScript::FriendsReset;
    spark->account.ShowPendingMatches = &GUIScript::ShowPendingMatches;
    spark->account.ShowAcceptMessage = &GUIScript::ShowAcceptMessage;
    spark->account.ShowDeclineMessage = &GUIScript::ShowDeclineMessage;
    spark->screens.StartPlayAgain = [self](const std::string& group) {
      // The group and the flag are stored before the menu is asked to act: StartPlayAgain returns
      // at once without the flag. If this menu is already gone, they wait in RoomManager and the
      // next menu's Start finds them in step 6.
      if (RoomManager* rooms = RoomManager::InstanceIfAny()) {
        rooms->groupId = group;
        rooms->playAgain = true;
      }
      if (self) self->StartPlayAgain();
    };
  }

  // 2. Menu set-up.
  for (engine::GameObject* root : {BGBox, MainMenuBox, ButtonsBox, LabelsBox, Boxes}) Show(root, true);
  if (Loading* loading = Loading::InstanceIfAny()) loading->UnloadScene(1, false);
  if (app)
    if (FPS* fps = app->GetComponent<FPS>()) fps->SetEnabled(false);
  HideUI();
  if (translate) translate->Translate();
  // The base screen comes first; the steps below may replace it with the language choice, the
  // searching box or a match.
  ChangeMenuState(MenuState::MainMenu);

  // 3. Sign-in check.
  if (prefs && !prefs->DisplayName().empty() && !prefs->Registred() && !(app && app->GSAuth() == true)) {
    // Reached only by a player who has a display name, is not marked as registered and for whom
    // the app does not report GSAuth.
    if (SparkManager* spark = SparkManager::InstanceIfAny()) spark->ForceLogin();
    engine::LogInfo("Forcing");
  }

  // 4. Version label.
  RefreshVersionLabel();

  // 5. Language check.
  if (prefs && prefs->LanguageSelected()) {
    PlayMusic();
  } else {
    ChangeMenuState(MenuState::GUI);
    // Set after the state change, which only shows the overlay; currentUi selects what the overlay
    // draws.
    GUIScript::currentUi = GUIState::Language;
    PlayClick();
  }

  // 6. Return from a match: the first rule that holds.
  RoomManager* rooms = RoomManager::InstanceIfAny();
  if (app && app->forceMatchOnline) {
    // Cleared before the stored message is handled, so the next time the menus start it is not
    // handled again.
    app->forceMatchOnline = false;
    if (app->matchFoundMessage)
      if (SparkManager* spark = SparkManager::InstanceIfAny()) spark->OnMatchFound(*app->matchFoundMessage);
  } else if (app && app->forceMatch) {
    // Runs the online button's own listeners, so this path does the same as a click on it.
    if (ButtonsMenu* bm = ButtonsMenu::InstanceIfAny(); bm && bm->onlineBt) bm->onlineBt->onClick.Invoke();
    app->forceMatch = false;
  } else if (rooms && rooms->playAgain) {
    StartPlayAgain();
  } else if (app && app->searchingGame) {
    // A search is still on from before the menus were loaded, so its box comes back.
    ChangeMenuState(MenuState::Online_SearchingBox);
  } else {
    AdManager* ads = AdManager::InstanceIfAny();
    // The rating prompt gives way whenever CheckForAds returns true, so the two do not come up
    // together.
    if (!(ads && ads->CheckForAds())) CheckLikeGame();
  }

  // 7. Friend badges and the news banner.
  StartRoutine(FriendsAndBanner(), "FriendsAndBanner");
  // 8. First-run tutorial.
  CheckTutorial();
  // 9. Pending online matches.
  CheckPendingState();
}

engine::Routine MenuManager::FriendsAndBanner() {
  while (true) {
    // The backend client keeps no friend lists yet: both badges stay hidden.
    Show(imageFriendRequest, false);
    Show(imageOnlineFriend, false);
    // The loop has no exit; this wait is what hands control back to the engine between rounds.
    co_await engine::WaitForSeconds(0.5f);
  }
}

void MenuManager::Update() {
  // Escape acts as the back button, except in the main menu, where it opens the settings. It is
  // ignored on desktop and whenever the back button is missing or not interactable.
  if (InstanceIfAny() != this || !engine::Input::GetKeyDown("escape")) return;
  AppManager* app = AppManager::InstanceIfAny();
  if (app && app->desktop) return;
  ButtonsMenu* bm = ButtonsMenu::InstanceIfAny();
  if (!bm || !bm->previusMenuBt || !bm->previusMenuBt->interactable) return;
  if (menuState == MenuState::MainMenu)
    ChangeMenuState(MenuState::Settings);
  else
    bm->previusMenuBt->onClick.Invoke();
  // Reached only when escape was accepted, so an open help panel closes together with the change
  // of screen.
  if (Learn* help = Learn::InstanceIfAny(); help && help->state != LearnState::Disabled) help->HideLearn();
}

// Searches again with the level, type, mode and map of the room that RoomManager still holds, plus
// the group id to be matched with.
void MenuManager::StartPlayAgain() {
  RoomManager* rooms = RoomManager::InstanceIfAny();
  if (!rooms || !rooms->playAgain) return;
  if (SparkManager* spark = SparkManager::InstanceIfAny(); spark && rooms->room)
    spark->FindRoom(rooms->Level().matchShortCode, rooms->room->tdType, rooms->room->gameMode, rooms->room->prefabID,
                    rooms->groupId);
  // Without this reset, step 6 of Start would begin the same search again when the menus next
  // load.
  rooms->playAgain = false;
  AnalyticsManager::LogEventName("PlayAgain");
  ChangeMenuState(MenuState::Online_SearchingBox);
}

// ------------------------------------------------------------ version

float MenuManager::AppVersion(const std::string& version) {
  // Parsed by hand: the C library's number parsing follows the locale's
  // decimal point.
  double whole = 0, frac = 0, scale = 1;
  // `any` tells a version that begins with no digits from a real zero, and `point` lets a second
  // "." end the parse: "1.2.3" reads as 1.2 and "beta" as 0.
  bool point = false, any = false;
  for (char c : version) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      any = true;
      if (point) {
        // The scale shrinks before it is used, so the first decimal counts tenths. In "2.05" the 0
        // adds 0 x 0.1 and the 5 adds 5 x 0.01.
        scale /= 10;
        frac += (c - '0') * scale;
      } else {
        whole = whole * 10 + (c - '0');
      }
    } else {
      break;
    }
  }
  return any ? static_cast<float>(whole + frac) : 0.0f;
}

std::string MenuManager::VersionText(const std::string& version, float lastVersion) {
  const float app = AppVersion(version);
  // lastVersion is in thousandths while `app` is a plain number. The factor is a little over 1000
  // so that float rounding does not make an equal version look newer: for "1.25" the limit is
  // 1250.0125, so 1250 stays quiet and 1300 is reported.
  if (lastVersion > app * 1000.01f) {
    // The latest version in thousandths, written with a "." whatever the locale.
    const auto thousandths = static_cast<long long>(lastVersion + 0.5f);
    // 1300 splits into 1 and 300 and ends as "1.3"; 2000 leaves no rest and ends as "2", without a
    // point.
    std::string latest = std::to_string(thousandths / 1000);
    if (long long rest = thousandths % 1000; rest != 0) {
      char buf[8];
      // The padding keeps the zeros after the point: 1005 leaves 5, written "005", which gives
      // "1.005" where plain digits would give "1.5". The rest is not zero here, so trimming the
      // zeros at the end leaves at least one digit.
      std::snprintf(buf, sizeof buf, "%03lld", rest);
      std::string digits = buf;
      while (!digits.empty() && digits.back() == '0') digits.pop_back();
      latest += "." + digits;
    }
    return "<color=green>Update available (v." + latest + ")</color>\nv." + version;
  }
  return "v." + version;
}

void MenuManager::RefreshVersionLabel() {
  AppManager* app = AppManager::InstanceIfAny();
  // Without an AppManager the last version counts as 0, which is never above the app's own, so the
  // plain label is shown.
  if (versionLabel) versionLabel->text = VersionText(engine::Application::version(), app ? app->lastVersion : 0);
}

void MenuManager::CheckVersion(float playVersion, float lastVersion) {
  AppManager* app = AppManager::InstanceIfAny();
  // Stored before anything else, because RefreshVersionLabel reads it back from AppManager at the
  // end.
  if (app) app->lastVersion = lastVersion;
  const float version = AppVersion(engine::Application::version());
  engine::LogInfo(std::to_string(playVersion) + "   app" + std::to_string(version * 1000.01f) + "  " +
                  std::to_string(version));
  // playVersion is the lowest version that may still play, also in thousandths; lastVersion alone
  // only changes the label.
  if (playVersion > version * 1000.01f) {
    ChangeMenuState(MenuState::MainMenu);
    // Written directly, over the MainMenu state just entered. From here PreviusState only shows
    // versionBox again, so the back button leads nowhere else.
    menuState = MenuState::UpdateGame;
    if (ButtonsMenu* bm = ButtonsMenu::InstanceIfAny()) bm->DisableAllBt();
    HideUI();
    // Has to follow HideUI in meaning only: versionBox is not in that method's list, so later
    // state changes leave it on screen too.
    Show(versionBox, true);
  }
  RefreshVersionLabel();
}

// ------------------------------------------------------------ checks

void MenuManager::CheckTutorial() {
  PrefsManager* prefs = PrefsManager::InstanceIfAny();
  // Until a language is chosen, the overlay is asking for it, and the tutorial has to wait.
  if (!prefs || !prefs->LanguageSelected()) return;
  const std::string& name = prefs->DisplayName();
  // Having completed the tutorial is not enough: an empty display name, or one that contains
  // "_Player_", starts it as well.
  if (!prefs->TutorialCompleted() || name.empty() || name.find("_Player_") != std::string::npos)
    if (ButtonsMenu* bm = ButtonsMenu::InstanceIfAny()) bm->StartPathTutorial();
}

void MenuManager::CheckPendingState() {
  AppManager* app = AppManager::InstanceIfAny();
  // The animator flag follows the pending count both ways, so this has to be called again whenever
  // the count changes.
  if (onlineBtAnimator && app) onlineBtAnimator->SetBool("Pisca", app->pendingMatches() != 0);
}

void MenuManager::CheckLikeGame() {
  PrefsManager* prefs = PrefsManager::InstanceIfAny();
  if (!prefs) return;
  const int32_t games = prefs->TotalGames();
  // There are two rounds, each with its own flag. With the first answered, 12 games show nothing
  // and 31 bring the box back; with neither answered, the sixth game is enough.
  if ((!prefs->LikeGame() && games > 5) || (!prefs->LikeGame2() && games > 30)) Show(rateGameBox, true);
}

void MenuManager::HideRateGameBox(bool liked) {
  Show(rateGameBox, false);
  PrefsManager* prefs = PrefsManager::InstanceIfAny();
  if (!prefs) return;
  // Tested before either flag is written, so one answer closes one round only. The flag is set
  // whether or not the player liked the game; `liked` decides just whether a skip is logged.
  if (prefs->LikeGame()) {
    prefs->SetLikeGame2(true);
    if (!liked) AnalyticsManager::LogEventName("SkipLike2");
  } else {
    prefs->SetLikeGame(true);
    if (!liked) AnalyticsManager::LogEventName("SkipLike1");
  }
}

void MenuManager::ShowBanner(const std::string& header, const std::string& content, const std::string& link) {
  // Kept in a member because the click listener reads it when pressed, so a new banner needs no
  // new listeners.
  linkBanner = link;
  if (bannerHeader) bannerHeader->text = header;
  if (bannerContent) bannerContent->text = content;
  Show(bannerBox, true);
}

void MenuManager::SetButtonsBanner() {
  engine::Ref<MenuManager> self(this);
  if (auto* click = bannerClick ? bannerClick->GetComponent<engine::ui::Button>() : nullptr) {
    // Clearing first keeps a repeated call from stacking listeners, which would open the link more
    // than once per click.
    click->onClick.RemoveAllListeners();
    click->onClick.AddListener([self] {
      if (!self) return;
      Show(self->bannerBox, false);
      engine::Application::OpenURL(self->linkBanner);
    });
  }
  if (auto* exit = bannerExit ? bannerExit->GetComponent<engine::ui::Button>() : nullptr) {
    exit->onClick.RemoveAllListeners();
    exit->onClick.AddListener([self] {
      if (self) Show(self->bannerBox, false);
    });
  }
}

void MenuManager::Show_ChooseTower_Online() {
  AppManager* app = AppManager::InstanceIfAny();
  // A second call during the pre-match is dropped; entering the state again would run TowerChoice
  // and remove the towers already chosen.
  if (app && app->gameState() == GameState::PreMatch) return;
  if (app) app->SetGameState(GameState::PreMatch);
  ChangeMenuState(MenuState::Online_Tower);
}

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

// ------------------------------------------------------------ sounds

void MenuManager::Play(engine::AudioSource* source, const SoundRef& clip) {
  // An absent source or an empty or unloadable clip leaves whatever is playing untouched.
  // Otherwise the new clip cuts off the old one, so sounds that share a source do not overlap.
  if (!source || clip.empty()) return;
  if (const engine::AudioClip* c = engine::LoadAudioClip(clip)) {
    source->Stop();
    source->clip = c;
    source->Play();
  }
}

namespace {
const SharedAssets* Assets() {
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  // Points into the ResourcesManager, so callers use it at once and do not keep it.
  return res ? &res->assets : nullptr;
}
}  // namespace

void MenuManager::PlayClick() {
  if (auto* a = Assets()) Play(effectsSource, a->click);
}
void MenuManager::PlayPrevius() {
  if (auto* a = Assets()) Play(effectsSource, a->previus);
}
void MenuManager::PlayError() {
  if (auto* a = Assets()) Play(effectsSource, a->error);
}
void MenuManager::PlaySuccess() {
  if (auto* a = Assets()) Play(effectsSource, a->success);
}
void MenuManager::PlayPlayerReady() {
  if (auto* a = Assets()) Play(effectsSource, a->playerRead);
}
void MenuManager::PlayStartGame() {
  if (auto* a = Assets()) Play(effectsSource, a->startGame);
}
void MenuManager::PlayNormalClock() {
  // The three clock sounds have a source of their own, so clicks and other effects do not cut them
  // off.
  if (auto* a = Assets()) Play(clockAudio, a->clockNormal);
}
void MenuManager::Play5Clock() {
  if (auto* a = Assets()) Play(clockAudio, a->clock5Seg);
}
void MenuManager::PlayClock() {
  if (auto* a = Assets()) Play(clockAudio, a->clock0Seg);
}
void MenuManager::PlayMusic() {
  // Music that is already playing is left alone, so a repeated call does not restart the track.
  if (!musicSource || musicSource->isPlaying()) return;
  if (auto* a = Assets()) Play(musicSource, a->menu);
}
void MenuManager::StopMusic() {
  if (musicSource) musicSource->Stop();
}
void MenuManager::PlayMatchFound() {
  if (auto* a = Assets()) Play(effectsSource, a->success);
}
void MenuManager::PlaySessionConnected() {
  if (auto* a = Assets()) Play(effectsSource, a->sessionConnected);
}

// ------------------------------------------------------------ states

void MenuManager::HideUI() {
  // The root boxes, versionBox, rateGameBox and bannerBox are left out on purpose of this list's
  // effect: they keep their state through a change of screen.
  for (engine::GameObject* go : {topBg, botBg, leftBg, rightBg, profBg, quadroBg, topStageBg, botTowerBg, mainBtBox,
                                 offlineBtBox, botBtBox, leftBtBox, loginBtBox, onlineBtBox, linksBtBox, previusBtBox,
                                 loginBox, settingsBox, voteBox, skinBox, GUIScriptObject})
    Show(go, false);
  Show(menuLabel, false);
  Show(versionLabel, false);
  if (ButtonsMenu* bm = ButtonsMenu::InstanceIfAny()) {
    // Each change of screen makes this button usable again, since HideUI runs for all of them.
    if (bm->manageAccBt) bm->manageAccBt->interactable = true;
    Show(bm->guiTest, false);
  }
  if (MenuBoxes* boxes = MenuBoxes::InstanceIfAny()) boxes->HideBoxes();
}

void MenuManager::Banner(bool show) {
  if (AdManager* ads = AdManager::InstanceIfAny()) show ? ads->ShowBanner() : ads->HideBanner();
}

void MenuManager::MainView() {
  // The full frame, back button included; callers hide the parts they do not want, as the main
  // menu does with that button.
  for (engine::GameObject* go : {topBg, botBg, rightBg, leftBg, quadroBg, profBg, mainBtBox, botBtBox, leftBtBox,
                                 linksBtBox, previusBtBox})
    Show(go, true);
  Show(versionLabel, true);
  Show(loginBtBox, false);
}

void MenuManager::ListView(TextKey title) {
  Banner(true);
  for (engine::GameObject* go : {topBg, botBg, previusBtBox}) Show(go, true);
  if (menuLabel) menuLabel->text = Text(title);
  Show(menuLabel, true);
  if (MenuBoxes* boxes = MenuBoxes::InstanceIfAny()) boxes->ShowInfoPlayer();
}

void MenuManager::LevelView() {
  Banner(true);
  // Unlike ListView, this uses topStageBg in place of topBg and shows no title.
  for (engine::GameObject* go : {topStageBg, botBg, previusBtBox}) Show(go, true);
  if (MenuBoxes* boxes = MenuBoxes::InstanceIfAny()) {
    boxes->ShowInfoPlayer();
    boxes->ShowLevelBox();
  }
}

void MenuManager::AccountView(bool) {
  // The frame of the account screens: the player info, the account buttons
  // and the back button. MenuLogin shows the state's own panel, and the back
  // panel in every state but the account screen itself.
  Banner(false);
  if (MenuBoxes* boxes = MenuBoxes::InstanceIfAny()) boxes->ShowInfoPlayer();
  for (engine::GameObject* go : {loginBtBox, loginBox, previusBtBox}) Show(go, true);
}

void MenuManager::SidePanelView() {
  MainView();
  Show(loginBtBox, false);
  Show(previusBtBox, true);
  Show(quadroBg, false);
  Show(profBg, false);
}

void MenuManager::TowerChoice() {
  // The towers are picked without the menu music, which leaves the pre-match clock's sounds on
  // their own.
  StopMusic();
  Show(topStageBg, true);
  Show(botTowerBg, true);
  RoomManager* rooms = RoomManager::InstanceIfAny();
  // Has to run before the tower box is shown, so the choice does not begin with towers from an
  // earlier one.
  if (rooms) rooms->RemoveTowersFromList();
  if (MenuBoxes* boxes = MenuBoxes::InstanceIfAny()) {
    // Without a room the stage box falls back to the training mode.
    boxes->ShowStageInfoBox(rooms && rooms->room ? rooms->room->gameMode : GameMode::Training);
    boxes->ShowTowerBox();
  }
  Show(previusBtBox, true);
}

void MenuManager::ChangeMenuState(MenuState state) {
  // The cases below only add to an empty screen, because HideUI clears the previous one first; a
  // new panel therefore has to join HideUI's list, or it stays visible in the next state.
  menuState = state;
  HideUI();
  MenuBoxes* boxes = MenuBoxes::InstanceIfAny();
  switch (state) {
    case MenuState::MainMenu:
    case MenuState::Offline_Main:
      MainView();
      // MainView has just shown the back button, but there is nothing behind this screen.
      Show(previusBtBox, false);
      Show(offlineBtBox, true);
      Show(loginBox, false);
      Banner(false);
      break;
    case MenuState::Settings:
      MainView();
      Show(settingsBox, true);
      Banner(false);
      break;
    case MenuState::Offline_Tutorial:
    case MenuState::Online_WaitingEnemy:
    case MenuState::UpdateGame:
    // These states show nothing here; for UpdateGame, CheckVersion and PreviusState show
    // versionBox themselves.
    case MenuState::Offline_BOT_Tower: break;
    case MenuState::Offline_Training_Stage:
      ListView(TextKey::training);
      // The flags ask for path and maze maps; the bot list further down asks for path maps only.
      if (boxes) boxes->ShowMapBox(true, true);
      break;
    case MenuState::Offline_Training_Tower:
    case MenuState::Offline_Challenge_Tower:
    case MenuState::Online_Tower:
      TowerChoice();
      Banner(false);
      break;
    case MenuState::Offline_Challenge_Select:
      ListView(TextKey::challenge);
      if (boxes) boxes->ShowRoomBox(GameMode::Challenge);
      break;
    case MenuState::Offline_Challenge_Difficulty:
      LevelView();
      if (boxes) boxes->ShowStageInfoBox(GameMode::Challenge);
      break;
    case MenuState::Online_CompetitiveRoom:
    case MenuState::Online_CasualRoom:
      // No content of their own; the back button leads to the main menu.
      Show(previusBtBox, true);
      Banner(true);
      break;
    case MenuState::Online_SearchingBox:
      if (boxes) {
        boxes->ShowInfoPlayer();
        boxes->ShowSearchingBox();
      }
      for (engine::GameObject* go : {previusBtBox, topBg, botBg}) Show(go, true);
      Show(menuLabel, true);
      Banner(true);
      break;
    case MenuState::Login_Loading:
    case MenuState::Login_Error:
    case MenuState::Login_ChangePassword:
    case MenuState::Login_ChangeName:
    case MenuState::Login_LinkUser:
    case MenuState::Login_Email: AccountView(true); break;
    case MenuState::Login_ManageAccount: AccountView(false); break;
    case MenuState::GuiTest: Banner(false); break;
    case MenuState::GUI:
      // PreviusState clears this flag on the way back; the other cases of this switch do not touch
      // it.
      if (ButtonsMenu* bm = ButtonsMenu::InstanceIfAny()) bm->gui = true;
      Show(GUIScriptObject, true);
      Banner(false);
      break;
    case MenuState::Vote:
      SidePanelView();
      Show(voteBox, true);
      // Started after voteBox is shown, and run by this object rather than by the vote component.
      if (ButtonsVote* vote = ButtonsVote::InstanceIfAny()) StartRoutine(vote->DisableGrid(), "DisableGrid");
      Banner(false);
      break;
    case MenuState::Skin:
      SidePanelView();
      Show(skinBox, true);
      break;
    case MenuState::Offline_BOT_Stage:
      ListView(TextKey::MENU_PLAY_WITH_BOTS);
      if (boxes) boxes->ShowMapBox(true, false);
      break;
    case MenuState::Offline_BOT_Difficulty:
      LevelView();
      if (boxes) boxes->ShowStageInfoBox(GameMode::Fake);
      break;
  }
}

void MenuManager::PreviusState() {
  // ChangeMenuState hides everything again, but the branches that do not call it, such as the
  // cancelled search, depend on this call.
  HideUI();
  AppManager* app = AppManager::InstanceIfAny();
  RoomManager* rooms = RoomManager::InstanceIfAny();
  SparkManager* spark = SparkManager::InstanceIfAny();
  switch (menuState) {
    case MenuState::MainMenu:
    case MenuState::Settings:
    case MenuState::Offline_Main:
    case MenuState::Online_CompetitiveRoom:
    case MenuState::Online_CasualRoom:
    case MenuState::Login_ManageAccount:
    case MenuState::Vote:
    case MenuState::Skin: ChangeMenuState(MenuState::MainMenu); break;
    case MenuState::Offline_Tutorial:
    case MenuState::Offline_Training_Stage:
    case MenuState::Offline_Challenge_Select:
    // Offline_Main looks the same as MainMenu; only the stored state differs.
    case MenuState::Offline_BOT_Stage: ChangeMenuState(MenuState::Offline_Main); break;
    case MenuState::Offline_Training_Tower: ChangeMenuState(MenuState::Offline_Training_Stage); break;
    case MenuState::Offline_Challenge_Tower:
    // Going back from the towers skips the difficulty screen and lands on the list of challenges.
    case MenuState::Offline_Challenge_Difficulty: ChangeMenuState(MenuState::Offline_Challenge_Select); break;
    case MenuState::Offline_BOT_Difficulty: ChangeMenuState(MenuState::Offline_BOT_Stage); break;
    case MenuState::Login_Loading:
    case MenuState::Login_Error:
    case MenuState::Login_ChangePassword:
    case MenuState::Login_ChangeName:
    case MenuState::Login_LinkUser:
    case MenuState::Login_Email: ChangeMenuState(MenuState::Login_ManageAccount); break;
    case MenuState::GuiTest:
    case MenuState::GUI:
      if (ButtonsMenu* bm = ButtonsMenu::InstanceIfAny()) bm->gui = false;
      ChangeMenuState(MenuState::MainMenu);
      break;
    case MenuState::Online_SearchingBox:
      // The cancel itself returns the menus to the main menu.
      if (spark)
        spark->CancelFindRoom(rooms ? rooms->Level().matchShortCode : std::string());
      else
        ChangeMenuState(MenuState::MainMenu);
      break;
    case MenuState::Online_WaitingEnemy:
      if (spark) {
        // The disconnect is sent before the realtime connection is closed, and both come before
        // ResetSingletons.
        spark->SendDisconnect();
        if (kit::ClientKit* k = spark->kit()) k->DisconnectRealtime();
      }
      if (app) app->ResetSingletons();
      ChangeMenuState(MenuState::MainMenu);
      break;
    case MenuState::Online_Tower:
      // A match against a fake player has no session to leave, so only a real one is disconnected.
      // Without a RoomManager the match counts as real.
      if (!(rooms && rooms->fakePlayer) && spark) {
        spark->SendDisconnect();
        if (kit::ClientKit* k = spark->kit()) k->DisconnectRealtime();
      }
      if (app && app->searchingGame) {
        // A search can still be on during this choice. If the flag stayed set, step 6 of Start
        // would reopen the searching box the next time the menus load.
        app->searchingGame = false;
        if (spark) spark->CancelFindRoom("online_general");
      }
      if (app) app->ResetSingletons();
      if (MenuBoxes* boxes = MenuBoxes::InstanceIfAny()) boxes->ResetEnemyLabels();
      ChangeMenuState(MenuState::MainMenu);
      break;
    case MenuState::UpdateGame:
      Show(versionBox, true);
      break;
    case MenuState::Offline_BOT_Tower: break;
  }
}

// Describes the screen as the player has it: the state's name, the visible panels and the visible
// texts. The "overlay" key is present only while the overlay is active.
nlohmann::json MenuManager::Dump() const {
  nlohmann::json j;
  j["state"] = std::string(EnumName(menuState));
  nlohmann::json panels = nlohmann::json::array();
  const std::pair<const char*, engine::GameObject*> named[] = {
      {"topBg", topBg},         {"botBg", botBg},           {"leftBg", leftBg},           {"rightBg", rightBg},
      {"profBg", profBg},       {"quadroBg", quadroBg},     {"topStageBg", topStageBg},   {"botTowerBg", botTowerBg},
      {"mainBtBox", mainBtBox}, {"offlineBtBox", offlineBtBox}, {"botBtBox", botBtBox},   {"leftBtBox", leftBtBox},
      {"loginBtBox", loginBtBox}, {"onlineBtBox", onlineBtBox}, {"linksBtBox", linksBtBox},
      {"previusBtBox", previusBtBox}, {"loginBox", loginBox}, {"settingsBox", settingsBox},
      {"versionBox", versionBox}, {"rateGameBox", rateGameBox}, {"bannerBox", bannerBox}, {"voteBox", voteBox},
      {"skinBox", skinBox},     {"GUIScriptObject", GUIScriptObject}};
  for (const auto& [name, go] : named)
    if (go && go->activeInHierarchy()) panels.push_back(name);
  if (MenuBoxes* boxes = MenuBoxes::InstanceIfAny())
    for (const auto& name : boxes->VisibleBoxes()) panels.push_back(name);
  j["panels"] = panels;
  nlohmann::json labels = nlohmann::json::array();
  // Hidden roots are skipped whole, and within the others a text counts only when it is active and
  // not empty.
  for (engine::GameObject* root : {BGBox, MainMenuBox, ButtonsBox, LabelsBox, Boxes, GUIScriptObject}) {
    if (!root || !root->activeInHierarchy()) continue;
    std::vector<engine::ui::Text*> texts;
    root->GetComponentsInChildren<engine::ui::Text>(texts);
    for (engine::ui::Text* t : texts)
      if (t->gameObject()->activeInHierarchy() && !t->text.empty()) labels.push_back(t->upperCase ? engine::ui::ToUpper(t->text) : t->text);
  }
  // The overlay's texts as last drawn.
  if (GUIScriptObject && GUIScriptObject->activeInHierarchy()) {
    j["overlay"] = GUIStateName(GUIScript::currentUi);
    // The overlay's texts are not Text components, so they are taken from the elements drawn in
    // the last frame.
    for (const engine::gui::Element& e : engine::gui::LastFrame())
      if (!e.text.empty()) labels.push_back(e.text);
  }
  j["labels"] = labels;
  return j;
}

// The session managers' ways to the menu screens.
[[maybe_unused]] const bool kFlowHooksFilled = [] {
  // Runs during static initialisation, before there is a menu. That is why each hook looks its
  // target up when called and does nothing if there is none.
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
    // Changes the stored state without touching the panels, unlike menuChangeState; MenuLogin
    // still notices it, as it polls this field.
    if (MenuManager* menu = MenuManager::Instance()) menu->menuState = state;
  };
  f.menuCheckVersion = [](float playVersion, float lastVersion) {
    if (MenuManager* menu = MenuManager::Instance()) menu->CheckVersion(playVersion, lastVersion);
  };
  f.menuPressSettings = [] {
    ButtonsMenu* buttons = ButtonsMenu::InstanceIfAny();
    // The result tells the caller whether there was a settings button to press.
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
  // The value itself is not needed; it gives the constant an initialiser, which is what makes the
  // lambda run.
  return true;
}();

}  // namespace td
