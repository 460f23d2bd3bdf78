/*
 * Attaches the main menu's button handlers and carries the quick online match from press to room
 * search. Start wires each button that exists; a handler typically changes the menu state or opens
 * an overlay page, then plays a sound through small helpers that do nothing while their manager is
 * missing. Actions that need an account test SignedIn first, and the room, account and online
 * buttons lead a signed-out player to a forced login. The online button also retries itself, so
 * one press can carry on from sign-in to the search.
 */
#include "menus/ButtonsMenu.h"

#include "bot/FakePlayer.h"
#include "flow/AppManager.h"
#include "core/Loading.h"
#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "match_ui/Learn.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "core/AnalyticsManager.h"
#include "menus/MenuManager.h"
#include "online/SparkManager.h"
#include "menus/MenuOverlay.h"

namespace td {

MenuLinks& MenuLinks::Get() {
  static MenuLinks links;
  return links;
}

namespace {

MenuManager* Menu() { return MenuManager::InstanceIfAny(); }

void Click() {
  if (MenuManager* m = Menu()) m->PlayClick();
}
void Error() {
  if (MenuManager* m = Menu()) m->PlayError();
}
// The backend client's reachable and signed-in flags.
bool Reachable() {
  SparkManager* spark = SparkManager::InstanceIfAny();
  return spark && spark->Available();
}
bool SignedIn() {
  SparkManager* spark = SparkManager::InstanceIfAny();
  return spark && spark->Authenticated();
}
void State(MenuState s) {
  if (MenuManager* m = Menu()) m->ChangeMenuState(s);
}
void Open(const std::string& url) { engine::Application::OpenURL(url); }

// Old listeners are dropped first, so wiring a button again leaves one handler and one press does
// not run its action twice. A null button is skipped, which lets a scene leave out buttons.
void Wire(engine::ui::Button* bt, std::function<void()> action) {
  if (!bt) return;
  bt->onClick.RemoveAllListeners();
  bt->onClick.AddListener(std::move(action));
}

// The page is set after the state change, so this choice stands even if the change itself touches
// currentUi.
void Gui(GUIState page) {
  State(MenuState::GUI);
  MenuOverlay::currentUi = page;
}

}  // namespace

void ButtonsMenu::Awake() {
  if (!Claim(this)) engine::Destroy(this);
}

void ButtonsMenu::OnDestroy() { Release(this); }

void ButtonsMenu::Start() {
  // A duplicate that lost the claim in Awake must not replace the handlers of the instance that
  // holds it.
  if (InstanceIfAny() != this) return;
  if (facebookLoginBt) facebookLoginBt->interactable = false;
  // Handlers that need this component hold this reference and test it on each press, so a press
  // after the component is gone does nothing with it.
  engine::Ref<ButtonsMenu> self(this);
  Wire(onlineBt, [self] {
    if (self) self->OnlineButton();
  });
  // Builds the handler for one room button; the two differ only in the state they open. Signed in,
  // it asks for the room players before the state changes; signed out, it leaves the state to
  // Login, which decides between an error and a forced login.
  auto roomButton = [self](MenuState state) {
    return [self, state] {
      if (!self) return;
      if (SignedIn()) {
        if (SparkManager* spark = SparkManager::InstanceIfAny()) spark->GetRoomPlayers();
        State(state);
        Click();
      } else {
        self->Login();
        Error();
      }
    };
  };
  Wire(casualBt, roomButton(MenuState::Online_CasualRoom));
  Wire(competitiveBt, roomButton(MenuState::Online_CompetitiveRoom));
  Wire(offlineBt, [] {
    State(MenuState::Offline_Main);
    Click();
  });
  Wire(tutorialBt, [self] {
    if (self) self->StartPathTutorial();
    Click();
  });
  Wire(trainingBt, [] {
    if (RoomManager* rooms = RoomManager::InstanceIfAny()) rooms->SetRoom(5, 0);
    State(MenuState::Offline_Training_Stage);
    Click();
  });
  Wire(challengeBt, [] {
    State(MenuState::Offline_Challenge_Select);
    Click();
  });
  Wire(botBt, [] {
    if (RoomManager* rooms = RoomManager::InstanceIfAny()) rooms->SetRoom(RoomManager::kBotRoom, 0);
    State(MenuState::Offline_BOT_Stage);
    Click();
  });
  Wire(skinBt, [] {
    State(MenuState::Skin);
    Click();
  });
  Wire(voteBt, [] {
    State(MenuState::Vote);
    Click();
  });
  Wire(settingsBt, [] {
    State(MenuState::Settings);
    Click();
  });
  Wire(newsBt, [] {
    Gui(GUIState::News);
    Click();
  });
  // The help panel has no content yet.
  Wire(encyclopediaBt, [] {
    if (Learn* help = Learn::InstanceIfAny()) help->Init();
    Click();
  });
  Wire(friendBt, [] {
    // The account test comes before the page change, so a signed-out press leaves the current
    // screen in place.
    if (!SignedIn()) return Error();
    Gui(GUIState::Friend);
    AnalyticsManager::LogEventName("FriendsBt");
    Click();
  });
  Wire(ladderBt, [] {
    if (!SignedIn()) return Error();
    Gui(GUIState::Ladder);
    AnalyticsManager::LogEventName("LadderBt");
    Click();
  });
  Wire(bugBt, [] {
    if (!SignedIn()) return Error();
    Gui(GUIState::Bug);
    Click();
  });
  Wire(manageAccBt, [self] {
    if (self) self->Login();
  });
  Wire(shopBt, [] {
    AnalyticsManager::LogEventName("ShopBt");
    Click();
  });
  Wire(shareBt, [self] {
    if (self) self->shareText("Play this game with me!", MenuLinks::Get().storeWebPage);
    AnalyticsManager::LogEventName("ShareBt");
    Click();
  });
  Wire(rateBt, [] {
    Open(MenuLinks::Get().storePage);
    AnalyticsManager::LogEventName("LikeBt");
    Click();
  });
  Wire(updateBt, [] {
    Click();
    Open(MenuLinks::Get().storePage);
  });
  for (engine::ui::Button* bt : {orvelle2Bt, campaignBt})
    Wire(bt, [] {
      Open(MenuLinks::Get().sequelStorePage);
      Click();
    });
  Wire(faceBt, [] {
    Open(MenuLinks::Get().socialPage);
    Click();
  });
  Wire(itchBt, [] {
    Open(MenuLinks::Get().webGameStore);
    Click();
  });
  Wire(gPlayBt, [] {
    Open(MenuLinks::Get().storeWebPage);
    Click();
  });
  Wire(discBt, [] { Open(MenuLinks::Get().chatInvite); });
  Wire(previusMenuBt, [] {
    AppManager* app = AppManager::InstanceIfAny();
    // Going back is refused once a match has been found, including while the enemy is awaited.
    // Without an AppManager the press goes through.
    if (app && (app->gameState() == GameState::MatchFound || app->gameState() == GameState::MatchFoundWaitEnemy))
      return Error();
    if (MenuManager* m = Menu()) {
      m->PreviusState();
      m->PlayPrevius();
    }
  });
  Wire(guiButton, [self] {
    if (!self) return;
    if (self->gui) {
      State(MenuState::MainMenu);
      self->gui = false;
      if (self->guiTest) self->guiTest->SetActive(false);
    } else {
      State(MenuState::GuiTest);
      self->gui = true;
      if (self->guiTest) self->guiTest->SetActive(true);
    }
    Click();
  });
  Wire(rateGameBt, [] {
    Open(MenuLinks::Get().storePage);
    PrefsManager* prefs = PrefsManager::InstanceIfAny();
    AnalyticsManager::LogEventName(prefs && prefs->LikeGame() ? "ForceLike2" : "ForceLike1");
    if (MenuManager* m = Menu()) m->HideRateGameBox(true);
    Click();
  });
  for (engine::ui::Button* bt : {dislikeRateBt, exitRateGameBt})
    Wire(bt, [] {
      if (MenuManager* m = Menu()) m->HideRateGameBox(false);
      Click();
    });
}

void ButtonsMenu::OnlineButton() {
  if (!Reachable()) {
    Error();
    if (MenuManager* m = Menu()) m->SetLoadingGSError();
    return;
  }
  if (!SignedIn()) {
    if (SparkManager* spark = SparkManager::InstanceIfAny()) spark->ForceLogin();
    Click();
    if (onlineBt) onlineBt->interactable = false;
    // Stopping the earlier wait first keeps one retry pending at a time, however often the login
    // is asked for.
    StopRoutine("RetryOnline");
    StartRoutine(RetryOnline(), "RetryOnline");
    return;
  }
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  const ScriptableRoom* room = res ? res->GetRoom(RoomManager::kCompetitiveRoom) : nullptr;
  // The search uses levels[0], so a room without levels is refused before it is indexed.
  if (!room || room->levels.empty()) {
    engine::LogWarning("The quick online room is missing");
    return Error();
  }
  if (AppManager* app = AppManager::InstanceIfAny()) app->tryFindRoom = 0;
  if (MenuManager* m = Menu(); m && m->menuLabel && res->currentLang)
    m->menuLabel->text = res->currentLang->Get(TextKey::competitive_match);
  const std::string code = room->levels[0].matchShortCode;
  if (SparkManager* spark = SparkManager::InstanceIfAny()) spark->FindRoomGeneral(code, RoomManager::kCompetitiveRoom);
  if (RoomManager* rooms = RoomManager::InstanceIfAny()) {
    // SetRoom comes first, so the code that was searched for is written to the level just chosen.
    rooms->SetRoom(*room, 0);
    rooms->Level().matchShortCode = code;
  }
  Click();
  if (onlineBt) onlineBt->interactable = true;
}

// Runs the button's own listeners again after one second, which leads back into OnlineButton. If
// sign-in is still not done, that call asks for login again and starts another wait, so the
// attempts go on about once a second until the player is signed in or the backend is unreachable.
engine::Routine ButtonsMenu::RetryOnline() {
  co_await engine::WaitForSecondsRealtime(1.0f);
  if (onlineBt) onlineBt->onClick.Invoke();
}

void ButtonsMenu::InvokeOnlineButton() { OnlineButton(); }

void ButtonsMenu::Login() {
  if (!Reachable()) {
    Error();
    if (MenuManager* m = Menu()) m->SetLoadingGSError();
  } else if (!SignedIn()) {
    if (SparkManager* spark = SparkManager::InstanceIfAny()) spark->ForceLogin();
    Click();
  } else {
    State(MenuState::Login_ManageAccount);
    Click();
  }
}

// Only the listed buttons are switched off; others, such as settings, back and bot matches, keep
// their state.
void ButtonsMenu::DisableAllBt() {
  for (Button* bt : {campaignBt, onlineBt, offlineBt, casualBt, competitiveBt, tutorialBt, trainingBt, challengeBt,
                     friendBt, shopBt})
    if (bt) bt->interactable = false;
}

void ButtonsMenu::shareText(const std::string& subject, const std::string& body) {
  engine::LogInfo("Share Via: " + subject + " " + body);
}

void ButtonsMenu::StartBotMatch(int32_t strategy, int32_t mapId) {
  if (FakePlayer* bot = FakePlayer::InstanceIfAny()) bot->StartFakePlayer(strategy, mapId);
}

void ButtonsMenu::StartPathTutorial() {
  AnalyticsManager::LogEventName("StartTutorial");
  RoomManager* rooms = RoomManager::InstanceIfAny();
  if (!rooms) return;
  // The list is emptied first, so the tutorial starts with its own towers and none left from an
  // earlier choice.
  rooms->towers.clear();
  rooms->AddTutorialTowers();
  // A refused start ends here, before the start sound and the scene load.
  if (!rooms->StartTutorial(true)) return;
  if (MenuManager* m = Menu()) {
    m->PlayClick();
    m->PlayStartGame();
  }
  if (Loading* loading = Loading::InstanceIfAny()) loading->LoadScene(2, 1);
}

}  // namespace td
