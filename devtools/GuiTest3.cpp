/*
 * Draws a set of immediate-mode test pages and acts on their buttons in the same call that draws
 * them. OnGUI builds the styles, publishes them through a file-level pointer and calls the page
 * that currentUi selects. A page first sets GridCols and GridRows, because CalcGrid reads both for
 * the controls that follow. A button that changes currentUi takes effect on the next OnGUI call,
 * since the switch has already been taken. The page code checks for a missing backend, kit or
 * advertising manager, so the pages still draw without them.
 */
#include "devtools/GuiTest3.h"

#include <cstdlib>

#include "core/PrefsManager.h"
#include "engine/app.h"
#include "engine/engine.h"
#include "engine/gui/gui.h"
#include "engine/scene.h"
#include "menus/AdManager.h"
#include "menus/MenuManager.h"
#include "online/SparkManager.h"
#include "kit/NetKit.h"

namespace td::devtools {

namespace gui = engine::gui;

GuiTest3* GuiTest3::Instance = nullptr;

namespace {

// The screen's own skin: the "button" and "label" styles at its text size.
struct Skin {
  gui::GUIStyle button, label, textfield, reward, rewardText;
  explicit Skin(int textSize) : button(gui::Style("button")), label(gui::Style("label")), textfield(gui::Style("textfield")) {
    // Whole-number scaling: a textSize of 40 gives a font size of 16. It must come before the copy
    // into reward, which takes over the label's other settings and then replaces size, colour and
    // alignment. The text field style keeps the font size it came with.
    button.fontSize = label.fontSize = textSize * 2 / 5;
    reward = label;
    reward.textColor = engine::Color{0, 0, 0, 1};
    reward.fontSize = 30;
    reward.alignment = engine::TextAnchor::MiddleCenter;
    rewardText = reward;
    rewardText.fontSize = 15;
  }
};

// Points at a local of OnGUI, so a page function may run only inside that call; anywhere else it
// would dereference null.
const Skin* skin = nullptr;  // set while a page is drawn

// Yields null when there is no manager, and callers test the result before using it.
kit::ClientKit* Kit(SparkManager* spark) { return spark ? spark->kit() : nullptr; }

bool Authenticated(SparkManager* spark) {
  kit::ClientKit* k = Kit(spark);
  return k && k->authenticated();
}

// Takes the getter as a member pointer so that one null check serves every stored value. The
// result is a reference, so the empty fallback is static: a local string would be gone by the time
// the caller read it.
const std::string& Prefs(const std::string& (PrefsManager::*get)() const) {
  static const std::string none;
  PrefsManager* p = PrefsManager::InstanceIfAny();
  return p ? (p->*get)() : none;
}

// The player id the kit's connection reports (the stored one for other kits).
std::string KitPlayerId(SparkManager* spark) {
  // The cast gives null both for another kind of kit and for no kit, so both cases fall through to
  // the stored id.
  if (auto* net = dynamic_cast<kit::NetKit*>(Kit(spark))) return net->playerId();
  return Prefs(&PrefsManager::UserId);
}

}  // namespace

// Keeps the first instance and destroys the game object of a later one, along with whatever else
// sits on it.
void GuiTest3::Awake() {
  if (Instance && Instance != this) {
    engine::Destroy(gameObject());
    return;
  }
  Instance = this;
}

void GuiTest3::OnDestroy() {
  // The check matters when a duplicate is destroyed: it must not clear the pointer to the instance
  // that stays.
  if (Instance == this) Instance = nullptr;
}

void GuiTest3::Start() {
  spark = SparkManager::InstanceIfAny();
  currentUi = Ui::Login;
  // Multiplies before dividing so that the whole-number division keeps its precision: 960 pixels
  // give 40, 1920 give 80. It is computed once here, while CalcGrid asks for the screen size on
  // each call, so after a resize the cells follow but the text does not.
  textSize = engine::Application::screenWidth() * 40 / 960;
}

engine::Rect GridRect(int screenW, int screenH, int cols, int rows, int col, int row, int colcount, int rowcount) {
  constexpr int spacing = GuiTest3::Spacing, margin = GuiTest3::Margin;
  // There is one gap fewer than there are columns, hence the spacing added back. For 960 pixels
  // and 4 columns: (960 - 16 - 16 + 4) / 4 = 233. Column 3 then starts at 8 + 3 * 237 = 719 and
  // ends at 952, which leaves the margin of 8. A division remainder stays as extra room at the
  // right or bottom edge. cols and rows must not be zero.
  const int w = (screenW - spacing * cols - margin * 2 + spacing) / cols;
  const int h = (screenH - spacing * rows - margin * 2 + spacing) / rows;
  return engine::Rect{static_cast<float>(margin + col * (w + spacing)), static_cast<float>(margin + row * (h + spacing)),
                      static_cast<float>(w + (w + spacing) * (colcount - 1)), static_cast<float>(h + (h + spacing) * (rowcount - 1))};
}

engine::Rect GuiTest3::CalcGrid(int col, int row, int colcount, int rowcount) const {
  return GridRect(engine::Application::screenWidth(), engine::Application::screenHeight(), GridCols, GridRows, col, row,
                  colcount, rowcount);
}

void GuiTest3::OnGUI() {
  // Keeps a duplicate from drawing a second set of controls while it waits to be destroyed.
  if (Instance != this) return;
  const Skin s(textSize);
  skin = &s;
  switch (currentUi) {
    case Ui::Login: LoginPage(); break;
    case Ui::Main: MainPage(); break;
    case Ui::PlayerInfo: PlayerInfoPage(); break;
    case Ui::FindingMatch: FindingMatchPage(); break;
    case Ui::Room: RoomPage(); break;
    // Play draws nothing, so it has no button to leave by; another caller has to change the page.
    case Ui::Play: break;
    case Ui::Canceled: EndPage("Canceled"); break;
    case Ui::Faulted: EndPage("Faulted"); break;
  }
  skin = nullptr;
}

// The top row shows the state of the live connection, with placeholder words while signed out. The
// row below shows the stored id and name whether signed in or not, so the two can be compared.
void GuiTest3::LoginPage() {
  GridCols = 4;
  GridRows = 4;
  kit::ClientKit* k = Kit(spark);
  const bool signedIn = Authenticated(spark);
  gui::Label(CalcGrid(0, 0), k && k->available() ? "AVAILABLE" : "NOT AVAILABLE", skin->label);
  gui::Label(CalcGrid(1, 0), signedIn ? "AUTHENTICATED" : "NOT AUTHENTICATED", skin->label);
  gui::Label(CalcGrid(2, 0), signedIn ? KitPlayerId(spark) : std::string("userId"), skin->label);
  gui::Label(CalcGrid(3, 0), signedIn ? Prefs(&PrefsManager::DisplayName) : std::string("displayName"), skin->label);
  gui::Label(CalcGrid(0, 1), Prefs(&PrefsManager::UserId), skin->label);
  gui::Label(CalcGrid(1, 1), Prefs(&PrefsManager::DisplayName), skin->label);
  // The field edits the member string in place, which is how the text survives from one draw to
  // the next and reaches SignInUserName below.
  gui::TextField(CalcGrid(2, 1), userNameLogin, 0, skin->textfield);
  gui::PasswordField(CalcGrid(3, 1), passwordLogin, '*', 0, skin->textfield);
  // The button call stands first in the condition on purpose. With the pointer test in front,
  // short-circuiting would skip the call and the button would vanish when there is no kit; this
  // way it is drawn and a click does nothing. The other pages keep the same order.
  if (gui::Button(CalcGrid(0, 2), "ConnectGS", skin->button) && k) k->Reconnect();
  if (gui::Button(CalcGrid(1, 2), "SignIn", skin->button) && spark) spark->SignInUserName(userNameLogin, passwordLogin);
  if (gui::Button(CalcGrid(2, 2), "LoginDevice", skin->button) && spark) spark->SignInDevice();
  if (gui::Button(CalcGrid(3, 2), "Facebook", skin->button) && spark) spark->SignInFacebook(false);
  // Our kit has one reset of the connection, which also ends the sign-in.
  if (gui::Button(CalcGrid(0, 3), "Logout", skin->button) && k) k->SignOut();
  if (gui::Button(CalcGrid(1, 3), "Disconnect", skin->button) && k) k->SignOut();
  if (gui::Button(CalcGrid(2, 3), "Next", skin->button)) currentUi = Ui::Main;
  if (gui::Button(CalcGrid(3, 3), "Back", skin->button))
    if (MenuManager* m = MenuManager::InstanceIfAny()) m->PreviusState();
}

void GuiTest3::MainPage() {
  GridCols = 3;
  GridRows = 5;
  // Looked up again on each draw, so a manager that appears or goes away later is noticed. Without
  // one the reward reads 0 and its text is empty.
  AdManager* ads = AdManager::InstanceIfAny();
  gui::Label(CalcGrid(0, 0), Authenticated(spark) ? "AUTHENTICATED" : "NOT AUTHENTICATED", skin->label);
  gui::Label(CalcGrid(1, 0), Prefs(&PrefsManager::DisplayName), skin->label);
  if (gui::Button(CalcGrid(0, 1), "Static", skin->button) && ads) ads->ShowStaticFunction();
  if (gui::Button(CalcGrid(1, 1), "SkipVideo", skin->button) && ads) ads->ShowSkipVideoFunction();
  if (gui::Button(CalcGrid(2, 1), "Rewarded", skin->button) && ads) ads->ShowRewardedFunction();
  if (gui::Button(CalcGrid(0, 2), "Banner", skin->button) && ads) ads->ShowBanner();
  if (gui::Button(CalcGrid(1, 2), "HideBanner", skin->button) && ads) ads->HideBanner();
  if (gui::Button(CalcGrid(2, 2), "FullVideo", skin->button) && ads) ads->ShowFullVideoFunction();
  gui::Label(CalcGrid(1, 3), std::to_string(ads ? ads->reward : 0), skin->reward);
  gui::Label(CalcGrid(1, 4), ads ? ads->rewardText : std::string(), skin->rewardText);
  if (gui::Button(CalcGrid(2, 3), "Back", skin->button)) currentUi = Ui::Login;
}

// None of the page buttons leads here, to the match search or to the room; SetUI or a write to
// currentUi brings them up. Their Back buttons go to the main page.
void GuiTest3::PlayerInfoPage() {
  GridCols = 4;
  GridRows = 5;
  gui::Label(CalcGrid(0, 0), "DisplayName:", skin->label);
  gui::TextField(CalcGrid(0, 1), newDisplayName, 0, skin->textfield);
  gui::Label(CalcGrid(1, 0), "newUserName:", skin->label);
  gui::TextField(CalcGrid(1, 1), newUserName, 0, skin->textfield);
  gui::Label(CalcGrid(2, 0), "newPass:", skin->label);
  gui::PasswordField(CalcGrid(2, 1), newPassword, '*', 0, skin->textfield);
  gui::Label(CalcGrid(3, 0), "newEmail:", skin->label);
  gui::TextField(CalcGrid(3, 1), newEmail, 0, skin->textfield);
  if (gui::Button(CalcGrid(0, 2), "UpDisplay", skin->button) && spark) spark->ChangeDisplayName(newDisplayName);
  // The old-password fields below are drawn but not read: the changes go
  // with an empty old password, which the backend refuses for an account
  // that has one.
  if (gui::Button(CalcGrid(1, 2), "UpUserName", skin->button) && spark) spark->ChangeUserName(newUserName, "");
  if (gui::Button(CalcGrid(2, 2), "UpPass", skin->button) && spark) spark->ChangePassword(newPassword, "");
  gui::Button(CalcGrid(3, 2), "UpEmail", skin->button);
  if (gui::Button(CalcGrid(0, 3), "LinkFacebook", skin->button) && spark) spark->SignInFacebook(false);
  if (gui::Button(CalcGrid(1, 3), "LinkEmail", skin->button) && spark) spark->SignInUserName(newEmail, newPassword);
  gui::TextField(CalcGrid(2, 3), oldUserName, 0, skin->textfield);
  gui::PasswordField(CalcGrid(3, 3), oldPassword, '*', 0, skin->textfield);
  if (gui::Button(CalcGrid(3, 4), "Back", skin->button)) currentUi = Ui::Main;
}

void GuiTest3::FindingMatchPage() {
  GridCols = 2;
  GridRows = 2;
  gui::Label(CalcGrid(0, 0), "Finding a match...", skin->label);
  if (gui::Button(CalcGrid(1, 1), "Back", skin->button)) currentUi = Ui::Main;
}

void GuiTest3::RoomPage() {
  GridCols = 3;
  GridRows = 4;
  // The text is rebuilt from v1 on each draw, so an entry that is refused below reverts to the
  // last accepted number.
  std::string number = std::to_string(v1);
  if (gui::TextField(CalcGrid(1, 1), number, 0, skin->textfield)) {
    char* end = nullptr;
    const long v = std::strtol(number.c_str(), &end, 10);
    // Accepts the text only when all of it is a number. "12a" stops at the a and is refused. The
    // empty test is needed because strtol gives 0 for an empty string with the end pointer on the
    // terminator, which would pass as a number. The range test precedes the cast because long may
    // be wider than int.
    if (!number.empty() && *end == '\0' && v >= INT32_MIN && v <= INT32_MAX) v1 = static_cast<int>(v);
  }
  gui::Button(CalcGrid(1, 2), "SendData", skin->button);
  if (gui::Button(CalcGrid(2, 3), "Back", skin->button)) currentUi = Ui::Main;
}

// Shared by the canceled and faulted states, which differ only in the label. Back returns to the
// login page, not to the main page.
void GuiTest3::EndPage(const char* label) {
  GridCols = 3;
  GridRows = 3;
  gui::Label(CalcGrid(0, 1), label, skin->label);
  if (gui::Button(CalcGrid(0, 2), "Back", skin->button)) currentUi = Ui::Login;
}

void GUITest::OnGUI() {
  gui::GUIStyle button = gui::Style("button"), label = gui::Style("label");
  // Uses this class's own textSize, which is not scaled to the screen: the default of 20 gives a
  // button font of 12.
  button.fontSize = textSize * 3 / 5;
  label.fontSize = textSize;
  (void)label;  // the window holds no label
  gui::BeginWindow("0", engine::Rect{10, 10, 200, 300}, "Test");
  if (gui::Button(engine::Rect{0, 30, 200, 37}, "Load", button))
    if (engine::Engine* e = engine::Engine::Current()) e->scenes().LoadScene(0);
  // Must close the window on every path, so the button handling above has no early return.
  gui::EndWindow();
}

}  // namespace td::devtools
