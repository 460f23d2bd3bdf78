/*
 * Builds the account screens of the menu in code, on one canvas of their own. A single holder
 * object carries both MenuLogin, which receives the panels, the score boxes and the texts that
 * change, and ButtonsLogin, which receives the buttons and input fields. Everything is made
 * through Builder, which also enters each text that has a key in login->labels, so both components
 * must exist before the first widget is made. No click handler is attached and no panel is hidden
 * here; the pointers stored in the two components are what this code hands over.
 */
#include "scenes/LoginScreens.h"

#include <string>

#include "core/ResourcesManager.h"
#include "core/TextKeys.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "menus/ButtonsLogin.h"
#include "menus/MenuLogin.h"

namespace td::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
namespace ui = engine::ui;

const Color kPanel{0.13f, 0.16f, 0.22f, 0.97f};
const Color kButton{0.27f, 0.45f, 0.70f, 1};
const Color kField{0.92f, 0.93f, 0.95f, 1};
const Color kTextLight{0.95f, 0.95f, 0.95f, 1};
const Color kTextDark{0.10f, 0.10f, 0.12f, 1};

// Builds the objects and keeps the translated labels for MenuLogin.
struct Builder {
  // Borrowed for the length of one BuildLoginScreens call. Translated writes through login, so it
  // must be set before any button, field or panel is made.
  engine::Scene& s;
  MenuLogin* login;

  // Without an anchor argument the object hangs from its parent's centre, so positions count right
  // and up from there and stay valid when the parent moves.
  GameObject* Rect(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Vector2 anchor = {0.5f, 0.5f}) {
    GameObject* go = s.CreateObject(name, parent);
    go->AddComponent<ui::RectTransform>()->SetAnchored(anchor, pos, size);
    return go;
  }
  ui::Image* Fill(GameObject* go, Color c) {
    auto* img = go->AddComponent<ui::Image>();
    img->color = c;
    return img;
  }
  // The text itself is left for the caller. It takes no raycasts, so a click on a caption reaches
  // the button or field under it.
  ui::Text* Label(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, int fontSize,
                  Color color = kTextLight) {
    auto* t = Rect(name, parent, pos, size)->AddComponent<ui::Text>();
    t->fontSize = fontSize;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->color = color;
    t->raycastTarget = false;
    return t;
  }
  // Sets no text: it records the label with its key and upper-case flag in login->labels. A label
  // made with Label alone is not in that list, so its text has to be set directly.
  ui::Text* Translated(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, int fontSize, TextKey key,
                       bool upper = false) {
    ui::Text* t = Label(name, parent, pos, size, fontSize);
    login->labels.push_back({t, key, upper});
    return t;
  }
  ui::Button* Button(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, TextKey key,
                     bool upper = false) {
    GameObject* go = Rect(name, parent, pos, size);
    Fill(go, kButton);
    auto* b = go->AddComponent<ui::Button>();
    // The caption is a child with the button's own size, so it stays centred and moves along with
    // it.
    Translated(name + "Text", &go->transform(), {0, 0}, size, 18, key, upper);
    return b;
  }
  // Text and placeholder share one 300 by 32 box inside the 320 by 36 field, leaving 10 units at
  // each side and 2 above and below, so the typed text starts where the hint did.
  ui::InputField* Field(const std::string& name, Transform* parent, Vector2 pos, TextKey placeholder, bool password) {
    const Vector2 size{320, 36};
    GameObject* go = Rect(name, parent, pos, size);
    Fill(go, kField);
    auto* f = go->AddComponent<ui::InputField>();
    f->contentType = password ? ui::ContentType::Password : ui::ContentType::Standard;
    f->characterLimit = 64;
    f->textComponent = Label(name + "Text", &go->transform(), {0, 0}, {300, 32}, 18, kTextDark);
    f->textComponent->alignment = engine::TextAnchor::MiddleLeft;
    ui::Text* hint = Translated(name + "Placeholder", &go->transform(), {0, 0}, {300, 32}, 16, placeholder);
    // Translated gives light, centred text, which would hardly show on the pale field and would
    // not line up with the typed text, so both settings are replaced.
    hint->color = Color{0.45f, 0.45f, 0.5f, 1};
    hint->alignment = engine::TextAnchor::MiddleLeft;
    f->placeholder = hint;
    return f;
  }
  // The title's centre lies 30 below the top edge. For a height of 420 that is y = 180, so its
  // 40-high box runs from 160 to 200, under the edge at 210.
  GameObject* Panel(const std::string& name, Transform* parent, Vector2 size, TextKey title) {
    GameObject* p = Rect(name, parent, {0, 0}, size);
    Fill(p, kPanel);
    Translated(name + "Title", &p->transform(), {0, size.y / 2 - 30}, {size.x - 40, 40}, 26, title);
    return p;
  }
};

}  // namespace

void BuildLoginScreens(engine::Scene& s) {
  GameObject* canvasGo = s.CreateObject("LoginCanvas");
  auto* canvas = canvasGo->AddComponent<ui::Canvas>();
  canvas->sortingOrder = 100;
  // The sizes and positions below are in units of this 960 by 540 layout.
  canvas->referenceResolution = {960, 540};
  canvas->matchWidthOrHeight = 0.5f;
  canvasGo->tag = "Canvas";
  Transform* root = &canvasGo->transform();

  GameObject* holder = s.CreateObject("MenuLogin", root);
  auto* login = holder->AddComponent<MenuLogin>();
  auto* buttons = holder->AddComponent<ButtonsLogin>();
  Builder b{s, login};

  // A dim layer behind the panels, with the back button.
  GameObject* back = b.Rect("backPanel", root, {0, 0}, {960, 540});
  auto* backRt = back->GetComponent<ui::RectTransform>();
  // Anchors in opposite corners with a zero sizeDelta make the layer follow its parent's size, so
  // it also covers a canvas that is not exactly 960 by 540.
  backRt->anchorMin = {0, 0};
  backRt->anchorMax = {1, 1};
  backRt->sizeDelta = {0, 0};
  b.Fill(back, Color{0, 0, 0, 0.6f});
  login->backPanel = back;
  // The place and size given here are provisional, since SetAnchored below replaces both; the
  // caption child keeps its 120 by 40 box.
  buttons->backPanelBt = b.Button("backPanelBt", &back->transform(), {0, 0}, {120, 40}, TextKey::back, true);
  // Over the menu's own back button, which does the same.
  buttons->backPanelBt->GetComponent<ui::RectTransform>()->SetAnchored({0, 1}, {8, -11}, {108, 42});

  // The account screen: how the player is connected, the statistics, the actions.
  GameObject* manage = b.Panel("manageAccountCanvas", root, {640, 420}, TextKey::player_info);
  Transform* m = &manage->transform();
  login->manageAccountCanvas = manage;
  // A plain label without a key, because its text depends on the state of the connection.
  login->connectedText = b.Label("connectedText", m, {0, 140}, {600, 30}, 18);
  // Column centres shared by the headings and the score rows. The row boxes are centred at x = 0
  // of the panel, so the same offsets line up in both.
  const float cols[] = {-200, -40, 80, 200};
  b.Translated("mode", m, {cols[0], 100}, {180, 26}, 16, TextKey::mode, true);
  b.Translated("wins", m, {cols[1], 100}, {120, 26}, 16, TextKey::wins, true);
  b.Translated("matches", m, {cols[2], 100}, {120, 26}, 16, TextKey::matches, true);
  b.Translated("win_rate", m, {cols[3], 100}, {120, 26}, 16, TextKey::win_rate, true);
  // The last member points at the MenuLogin field that is to receive the row's box, which lets one
  // loop fill four different fields.
  struct Row {
    const char* name;
    const char* kind;
    TextKey mode;
    GameObject** box;
  };
  const Row rows[] = {{"mazeCompetitiveScore", "Maze", TextKey::competitive, &login->mazeCompetitiveScore},
                      {"mazeCasualScore", "Maze", TextKey::casual, &login->mazeCasualScore},
                      {"pathCompetitiveScore", "Path", TextKey::competitive, &login->pathCompetitiveScore},
                      {"pathCasualScore", "Path", TextKey::casual, &login->pathCasualScore}};
  // Rows fall at 70, 40, 10 and -20. At 28 high they leave gaps of 2, and the last ends at -34,
  // well above the buttons, which begin at -70.
  float y = 70;
  for (const Row& r : rows) {
    GameObject* box = b.Rect(r.name, m, {0, y}, {600, 28});
    *r.box = box;
    ui::Text* mode = b.Label(std::string(r.name) + "Mode", &box->transform(), {cols[0], 0}, {180, 26}, 16);
    // Joined here from a fixed word and the current translation, since an entry in login->labels
    // holds just one key.
    mode->text = std::string(r.kind) + " " + CurrentText(r.mode);
    // These three names repeat in each row, so a search by name has to start from the row's own
    // box.
    b.Label("Wins", &box->transform(), {cols[1], 0}, {120, 26}, 16)->text = "0";
    b.Label("Matches", &box->transform(), {cols[2], 0}, {120, 26}, 16)->text = "0";
    b.Label("Percentage", &box->transform(), {cols[3], 0}, {120, 26}, 16)->text = "0%";
    y -= 30;
  }
  // Two columns, 260 wide and centred at -150 and 150, cover -280 to -20 and 20 to 280. The lowest
  // pair ends at -203, just inside the panel's edge at -210.
  buttons->linkUserCanvasBt = b.Button("linkUserCanvasBt", m, {-150, -90}, {260, 40}, TextKey::link_user);
  buttons->changeNameCanvasBt = b.Button("changeNameCanvasBt", m, {150, -90}, {260, 40}, TextKey::change_name);
  buttons->changePasswordCanvasBt =
      b.Button("changePasswordCanvasBt", m, {-150, -140}, {260, 40}, TextKey::change_password);
  buttons->setEmailCanvasBt = b.Button("setEmailCanvasBt", m, {150, -140}, {260, 40}, TextKey::email);
  buttons->signOutBt = b.Button("signOutBt", m, {-150, -185}, {260, 36}, TextKey::exit, true);
  buttons->facebookLoginBt = b.Button("facebookLoginBt", m, {150, -185}, {260, 36}, TextKey::connect);

  // Sign in or sign up with a user name and password.
  GameObject* link = b.Panel("linkUserCanvas", root, {560, 340}, TextKey::login_to_your);
  login->linkUserCanvas = link;
  Transform* l = &link->transform();
  b.Translated("description", l, {0, 90}, {520, 40}, 15, TextKey::here_you_can_link);
  buttons->linkUsernameField = b.Field("linkUsernameField", l, {0, 40}, TextKey::login, false);
  buttons->linkPasswordField = b.Field("linkPasswordField", l, {0, -10}, TextKey::change_password, true);
  buttons->signInBt = b.Button("signInBt", l, {-90, -90}, {160, 44}, TextKey::signin, true);
  buttons->signUpBt = b.Button("signUpBt", l, {90, -90}, {160, 44}, TextKey::signup, true);

  GameObject* name = b.Panel("changeNameCanvas", root, {560, 280}, TextKey::change_your_display);
  login->changeNameCanvas = name;
  buttons->newNameField = b.Field("newNameField", &name->transform(), {0, 20}, TextKey::display_name, false);
  buttons->changeNameBt = b.Button("changeNameBt", &name->transform(), {0, -70}, {180, 44}, TextKey::change, true);

  GameObject* pass = b.Panel("changePasswordCanvas", root, {560, 340}, TextKey::change_password);
  login->changePasswordCanvas = pass;
  Transform* p = &pass->transform();
  // All three fields mask their input. They stand 50 apart and are 36 high, which leaves 14
  // between them.
  buttons->oldPasswordField = b.Field("oldPasswordField", p, {0, 70}, TextKey::change_password, true);
  buttons->newPasswordField = b.Field("newPasswordField", p, {0, 20}, TextKey::change_password, true);
  buttons->newPasswordField2 = b.Field("newPasswordField2", p, {0, -30}, TextKey::change_password, true);
  buttons->changePasswordBt = b.Button("changePasswordBt", p, {0, -110}, {180, 44}, TextKey::change, true);

  GameObject* email = b.Panel("setEmailBox", root, {560, 280}, TextKey::email);
  login->setEmailBox = email;
  buttons->newEmailField = b.Field("newEmailField", &email->transform(), {0, 20}, TextKey::email, false);
  buttons->setEmailBt = b.Button("setEmailBt", &email->transform(), {0, -70}, {180, 44}, TextKey::change, true);

  GameObject* error = b.Panel("errorCanvas", root, {560, 260}, TextKey::error);
  login->errorCanvas = error;
  // Has no key, so MenuLogin can put any message here without an entry in login->labels competing
  // for the text.
  login->descriptionError = b.Label("descriptionError", &error->transform(), {0, 10}, {520, 80}, 18);
  buttons->backErrorBt = b.Button("backErrorBt", &error->transform(), {0, -80}, {160, 44}, TextKey::ok);

  GameObject* loading = b.Panel("loadingCanvas", root, {400, 160}, TextKey::loading);
  login->loadingCanvas = loading;
  // Reachable in two ways: through login->labels for its translation, and through loadingText for
  // direct changes.
  login->loadingText = b.Translated("loadingText", &loading->transform(), {0, -20}, {360, 30}, 18,
                                    TextKey::please_wait_few_seconds);
}

}  // namespace td::scenes
