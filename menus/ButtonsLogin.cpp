/*
 * Wires the login and account buttons to their actions. Start attaches the listeners; on a press,
 * those that need typed input read the fields at that moment, check their lengths and pass the
 * text to SparkManager, while others open a menu state. Input that fails its check goes to
 * ErrorState, which shows a message and plays the error sound. Managers are looked up on each
 * press, and the part that needs an absent one is skipped.
 */
#include "menus/ButtonsLogin.h"

#include "core/ResourcesManager.h"
#include "engine/object.h"
#include "menus/MenuLogin.h"
#include "menus/MenuManager.h"
#include "online/SparkManager.h"
#include "kit/WireFrame.h"

namespace td {

namespace {

// Lengths are in UTF-16 units, so a character outside the basic plane counts as 2. A missing field
// counts as 0 and so fails the minimums below.
long Units(const engine::ui::InputField* f) { return f ? kit::Utf16Length(f->text()) : 0; }
std::string TextOf(const engine::ui::InputField* f) { return f ? f->text() : std::string(); }

bool SignedIn() {
  SparkManager* spark = SparkManager::InstanceIfAny();
  return spark && spark->kit() && spark->kit()->authenticated();
}

void Click() {
  if (MenuManager* m = MenuManager::InstanceIfAny()) m->PlayClick();
}
void ErrorSound() {
  if (MenuManager* m = MenuManager::InstanceIfAny()) m->PlayError();
}
void Go(MenuState s) {
  if (MenuManager* m = MenuManager::InstanceIfAny()) m->ChangeMenuState(s);
}

void On(engine::ui::Button* b, std::function<void()> f) {
  if (b) b->onClick.AddListener(std::move(f));
}

}  // namespace

void ButtonsLogin::Awake() {
  if (!Claim(this)) engine::Destroy(gameObject());
}

void ButtonsLogin::OnDestroy() { Release(this); }

// Without a MenuLogin the text is skipped, but the state change and the sound are still attempted.
void ButtonsLogin::ErrorState(const std::string& text) {
  Go(MenuState::Login_Error);
  if (MenuLogin* m = MenuLogin::InstanceIfAny(); m && m->descriptionError) m->descriptionError->text = text;
  ErrorSound();
}

void ButtonsLogin::Start() {
  auto spark = [] { return SparkManager::InstanceIfAny(); };
  // Builds a listener that opens s only for a signed-in player. The inner lambda copies s, because
  // the parameter is gone by the time the button is pressed.
  auto needsSignIn = [](MenuState s) {
    return [s] {
      if (!SignedIn()) return ErrorSound();
      Go(s);
      Click();
    };
  };
  On(facebookLoginBt, [spark] {
    if (!SignedIn()) return ErrorSound();
    if (SparkManager* sm = spark()) sm->SignInFacebook(true);
    Click();
  });
  On(linkUserCanvasBt, needsSignIn(MenuState::Login_LinkUser));
  On(setEmailCanvasBt, needsSignIn(MenuState::Login_Email));
  On(changeNameCanvasBt, [] {
    Go(MenuState::Login_ChangeName);
    Click();
  });
  On(changePasswordCanvasBt, [] {
    Go(MenuState::Login_ChangePassword);
    Click();
  });
  On(signInBt, [this, spark] {
    // Above 1 means two units or more: "a" is refused and "ab" is passed on.
    if (Units(linkUsernameField) > 1 && Units(linkPasswordField) > 1) {
      Click();
      if (SparkManager* sm = spark()) sm->SignInUserName(TextOf(linkUsernameField), TextOf(linkPasswordField));
    } else {
      ErrorState(CurrentText(TextKey::user_name_or_password));
    }
  });
  On(signUpBt, [this, spark] {
    if (Units(linkUsernameField) > 1 && Units(linkPasswordField) > 1) {
      if (SparkManager* sm = spark()) sm->LinkDeviceUserName(TextOf(linkUsernameField), TextOf(linkPasswordField));
      Click();
    } else {
      ErrorState(CurrentText(TextKey::user_name_or_password));
    }
  });
  On(changeNameBt, [this, spark] {
    if (Units(newNameField) > 1) {
      Click();
      if (SparkManager* sm = spark()) sm->ChangeDisplayName(TextOf(newNameField));
    } else {
      ErrorState(CurrentText(TextKey::display_name_is));
    }
  });
  On(setEmailBt, [this, spark] {
    // Five units are refused and six pass.
    if (Units(newEmailField) > 5) {
      Click();
      if (SparkManager* sm = spark()) sm->SetEmail(TextOf(newEmailField));
    } else {
      ErrorState(CurrentText(TextKey::error));
    }
  });
  On(changePasswordBt, [this] { ChangePasswordClicked(); });
  for (engine::ui::Button* back : {backErrorBt, backPanelBt})
    On(back, [] {
      if (MenuManager* m = MenuManager::InstanceIfAny()) m->PreviusState();
      Click();
    });
  On(signOutBt, [spark] {
    // Ends the signed-in session; the preferences stay as they are. The
    // player signs in again from the account button, not by itself.
    if (SparkManager* sm = spark(); sm && sm->kit()) {
      // Turned off before SignOut, so the setting is already in place when the session ends.
      sm->autoSignIn = false;
      sm->kit()->SignOut();
    }
    Click();
  });
  // The button starts disabled although its listener is attached above.
  if (facebookLoginBt) facebookLoginBt->interactable = false;
}

void ButtonsLogin::ChangePasswordClicked() {
  // Lengths are checked before equality: "a" typed twice reports password_is_not, while "ab" and
  // "ac" with a long enough old password report password_field_are. The call below takes the new
  // password first, then the old one.
  if (Units(newPasswordField) >= 2 && Units(newPasswordField2) >= 2 && Units(oldPasswordField) >= 2) {
    if (TextOf(newPasswordField) == TextOf(newPasswordField2)) {
      if (SparkManager* sm = SparkManager::InstanceIfAny())
        sm->ChangePassword(TextOf(newPasswordField), TextOf(oldPasswordField));
      Click();
    } else {
      ErrorState(CurrentText(TextKey::password_field_are));
    }
  } else {
    ErrorState(CurrentText(TextKey::password_is_not));
  }
}

}  // namespace td
