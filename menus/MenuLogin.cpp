/*
 * Keeps the account panels in step with the menu state by polling it. When the state changes,
 * Update has ShowFor hide the whole set, refresh the buttons and, for the account screen, the
 * statistics, and then show the one panel that matches. The menu, the preferences, the buttons and
 * the backend client are separate singletons, looked up on use and tolerated when absent. Error
 * text arrives from the backend client through a callback that Start installs and OnDestroy
 * removes.
 */
#include "menus/MenuLogin.h"

#include <cmath>

#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "engine/object.h"
#include "menus/ButtonsLogin.h"
#include "menus/MenuManager.h"
#include "online/SparkManager.h"

namespace td {

namespace {

// Relies on the enum keeping the account states together, with Login_Loading first and Login_Email
// last.
bool IsLoginState(MenuState s) { return s >= MenuState::Login_Loading && s <= MenuState::Login_Email; }

// Changes ASCII letters only; the bytes of accented UTF-8 letters pass through as they are.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Looks at direct children only and stops at the first one with this name, even when it has no
// Text and the result is null.
engine::ui::Text* Child(engine::GameObject* box, const char* name) {
  if (!box) return nullptr;
  for (engine::Transform* t : box->transform().children())
    if (t->gameObject()->name == name) return t->gameObject()->GetComponent<engine::ui::Text>();
  return nullptr;
}

// A null `text` leaves the label as it is; otherwise the Text of every direct child is
// overwritten.
void SetButton(engine::ui::Button* b, bool interactable, const std::string* text = nullptr) {
  if (!b) return;
  b->interactable = interactable;
  if (text)
    for (engine::Transform* t : b->transform().children())
      if (auto* label = t->gameObject()->GetComponent<engine::ui::Text>()) label->text = *text;
}

}  // namespace

void MenuLogin::Awake() {
  if (!Claim(this)) engine::Destroy(gameObject());
}

void MenuLogin::Start() {
  Translate();
  if (SparkManager* spark = SparkManager::InstanceIfAny())
    spark->account.SetLoginError = [](const std::string& text) {
      // The instance is looked up on each call, so a message that comes while there is no
      // MenuLogin is dropped.
      if (MenuLogin* m = MenuLogin::InstanceIfAny(); m && m->descriptionError) m->descriptionError->text = text;
    };
  // shown_ starts as MainMenu, so Update does nothing while the menu is in that state; the panels
  // have to be hidden here.
  HideBoxes();
}

void MenuLogin::OnDestroy() {
  if (SparkManager* spark = SparkManager::InstanceIfAny()) spark->account.SetLoginError = nullptr;
  Release(this);
}

void MenuLogin::Update() {
  MenuManager* menu = MenuManager::InstanceIfAny();
  MenuState state = menu ? menu->menuState : MenuState::MainMenu;
  // The account button signs in first; the account screen follows.
  if (state == MenuState::Login_Loading) {
    SparkManager* spark = SparkManager::InstanceIfAny();
    if (menu && spark && spark->kit() && spark->kit()->authenticated()) {
      menu->ChangeMenuState(MenuState::Login_ManageAccount);
      // Read again so that this same frame shows the account panel and not the loading one.
      state = menu->menuState;
    }
  }
  if (state == shown_) return;
  shown_ = state;
  ShowFor(state);
}

void MenuLogin::ShowFor(MenuState state) {
  HideBoxes();
  if (!IsLoginState(state)) return;
  CheckButtonsLogin();
  if (state == MenuState::Login_ManageAccount) UpdatePlayerStatistics();
  engine::GameObject* panel = nullptr;
  switch (state) {
    case MenuState::Login_Loading: panel = loadingCanvas; break;
    case MenuState::Login_Error: panel = errorCanvas; break;
    case MenuState::Login_ManageAccount: panel = manageAccountCanvas; break;
    case MenuState::Login_ChangePassword: panel = changePasswordCanvas; break;
    case MenuState::Login_ChangeName: panel = changeNameCanvas; break;
    case MenuState::Login_LinkUser: panel = linkUserCanvas; break;
    case MenuState::Login_Email: panel = setEmailBox; break;
    default: break;
  }
  // The account screen itself goes back with the menu's own back button.
  if (backPanel) backPanel->SetActive(state != MenuState::Login_ManageAccount);
  if (panel) panel->SetActive(true);
}

void MenuLogin::HideBoxes() {
  for (engine::GameObject* p : {manageAccountCanvas, errorCanvas, setEmailBox, changeNameCanvas, changePasswordCanvas,
                                linkUserCanvas, loadingCanvas, backPanel})
    if (p) p->SetActive(false);
}

void MenuLogin::Translate() {
  for (const Label& l : labels)
    if (l.text) l.text->text = l.upper ? Upper(CurrentText(l.key)) : CurrentText(l.key);
}

std::string MenuLogin::Percentage(int32_t wins, int32_t matches) {
  if (wins == 0 || matches == 0) return "0%";
  // 1 win in 3 gives 33.33 and "33%"; 1 in 8 gives 12.5 and "12%", while 3 in 8 gives 37.5 and
  // "38%".
  const float ratio = static_cast<float>(wins) * 100.0f / static_cast<float>(matches);
  return std::to_string(static_cast<int64_t>(std::nearbyint(ratio))) + "%";
}

void MenuLogin::UpdatePlayerStatistics() {
  PrefsManager* p = PrefsManager::InstanceIfAny();
  if (!p) return;
  struct Box {
    engine::GameObject* box;
    int32_t wins, matches;
  };
  for (const Box& b : {Box{mazeCompetitiveScore, p->mCoW(), p->mCoM()}, Box{mazeCasualScore, p->mCaW(), p->mCaM()},
                       Box{pathCompetitiveScore, p->pCoW(), p->pCoM()}, Box{pathCasualScore, p->pCaW(), p->pCaM()}}) {
    if (auto* t = Child(b.box, "Wins")) t->text = std::to_string(b.wins);
    if (auto* t = Child(b.box, "Matches")) t->text = std::to_string(b.matches);
    if (auto* t = Child(b.box, "Percentage")) t->text = Percentage(b.wins, b.matches);
  }
}

void MenuLogin::CheckButtonsLogin() {
  ButtonsLogin* b = ButtonsLogin::InstanceIfAny();
  PrefsManager* p = PrefsManager::InstanceIfAny();
  if (!b || !p) return;
  // These are the defaults; the blocks below overwrite them in turn, so the last login kind that
  // applies wins. With both Facebook and a user name, changePasswordCanvasBt is first disabled and
  // then enabled again.
  SetButton(b->facebookLoginBt, false);
  SetButton(b->linkUserCanvasBt, true);
  const std::string connected = CurrentText(TextKey::you_are_connected) + " ";
  if (p->DeviceAuth()) {
    SetButton(b->facebookLoginBt, false, &CurrentText(TextKey::connect));
    SetButton(b->linkUserCanvasBt, true, &CurrentText(TextKey::link_user));
    SetButton(b->changePasswordCanvasBt, false);
    if (connectedText) connectedText->text = connected + CurrentText(TextKey::as_anonymous);
  }
  if (p->FacebookAuth()) {
    SetButton(b->facebookLoginBt, false, &CurrentText(TextKey::linked));
    SetButton(b->changePasswordCanvasBt, false);
    if (connectedText) connectedText->text = connected + CurrentText(TextKey::to_facebook);
  }
  if (p->UserNameAuth()) {
    SetButton(b->linkUserCanvasBt, true, &CurrentText(TextKey::linked));
    SetButton(b->signUpBt, false);
    SetButton(b->changePasswordCanvasBt, true);
    if (connectedText) connectedText->text = connected + CurrentText(TextKey::by_email);
  }
  // Has to come last, because the user-name block has just replaced the Facebook wording with its
  // own.
  if (p->UserNameAuth() && p->FacebookAuth() && connectedText)
    connectedText->text = connected + CurrentText(TextKey::to_facebook) + " | " + CurrentText(TextKey::by_email);
}

}  // namespace td
