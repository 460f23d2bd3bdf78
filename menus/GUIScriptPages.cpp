// The overlay's bug report, language, about and news pages.
#include "core/ConstantsTD.h"
#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "engine/app.h"
#include "menus/ButtonsMenu.h"
#include "menus/GUIScript.h"
#include "menus/LabelManager.h"
#include "menus/MenuBoxes.h"
#include "menus/MenuManager.h"
#include "menus/TranslateMenu.h"
#include "online/SparkManager.h"

namespace td {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAnchor;

namespace {

// Counted in characters, not bytes: DrawBug cuts the report with CutTo, so a text in a multi-byte
// script may take more than 200 bytes.
constexpr size_t kBugTextMax = 200;

MenuManager* Menu() { return MenuManager::InstanceIfAny(); }

// Cuts a text to its first `max` characters (not bytes).
void CutTo(std::string& text, size_t max) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx and do not start a character, so they are
    // passed over and just the lead bytes raise the count.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // The count is compared before it is raised, so this holds at the lead byte of character max +
    // 1. With max 200 and two-byte characters that is i = 400, and resizing there keeps 200 whole
    // characters without splitting one. A shorter text leaves the loop unchanged.
    if (chars++ == max) {
      text.resize(i);
      return;
    }
  }
}

}  // namespace

// Gives the left edge of a 600-unit page in the middle of the band between the side margins. With
// width 1280, startX2 40 and S(300) equal to 300, the band is 1200 and the result is 40 + 600 -
// 300 = 340.
float GUIScript::CentredPageX() const {
  const float band = static_cast<float>(width) - 2 * startX2;
  return startX2 + band / 2 - S(300);
}

// ------------------------------------------------------------ bug report

void GUIScript::DrawBug() {
  // Three flags decide what stands at the lower right on each pass: a status text while bugWaiting
  // or bugEnviado is set, otherwise the Send button, with a failure line above it when bugFailed
  // is set.
  button_.fontSize = box_.fontSize = field_.fontSize = Font(3, 5);
  label_.fontSize = Font(2, 5);
  label_.alignment = TextAnchor::UpperLeft;
  button_.alignment = TextAnchor::MiddleCenter;
  field_.wordWrap = true;
  field_.alignment = TextAnchor::UpperLeft;
  box_.bold = false;  // the three-line prompt fits the box in the plain face
  const float X = static_cast<float>(width / 2) - S(400);
  const float Y = static_cast<float>(height / 2) - S(200);
  gui::Box({X, Y - 20, S(800), S(400)},
           "Please describe the error or suggestion\nYou can send an email to " + MenuLinks::Get().supportEmail +
               "\n If you want a return write your email",
           box_);
  // The length limit is applied here, after the field has written into bugText, in the passes
  // where the field returns true.
  if (gui::TextField({X + S(20), Y + S(100), S(760), S(185)}, bugText, 0, field_)) CutTo(bugText, kBugTextMax);
  if (gui::Button({X + S(150), Y + S(300), S(150), S(70)}, "Cancel", button_)) {
    BackSound();
    if (MenuManager* m = Menu()) m->PreviusState();
    return;
  }
  const Rect right{X + S(500), Y + S(300), S(150), S(70)};
  // The status text takes the Send button's place and the early return keeps the button from being
  // drawn, so a second report can't go out while one is on its way or after one was accepted.
  if (bugEnviado || bugWaiting) {
    label_.alignment = TextAnchor::UpperCenter;
    label_.fontSize = Font(3, 5);
    gui::Label(right, bugEnviado ? "Thanks" : "Sending...", label_);
    return;
  }
  if (bugFailed) {
    // Works on a copy, so that the red colour does not stay in label_, which the other pages draw
    // with too.
    gui::GUIStyle failed = label_;
    failed.alignment = TextAnchor::UpperCenter;
    failed.textColor = ConstantsTD::RedColor;
    gui::Label({X + S(320), Y + S(290) - S(28), S(460), S(28)}, "Not sent. Please try again.", failed);
  }
  if (gui::Button(right, "Send", button_)) {
    Click();
    SparkManager* spark = SparkManager::InstanceIfAny();
    if (spark && spark->Authenticated()) {
      // The flags are set before the call, so an answer given at once would not be overwritten.
      // The callback captures nothing and writes flags that do not belong to one object, so it
      // does not depend on this page still being open.
      bugWaiting = true;
      bugFailed = false;
      spark->BugReport(bugText, engine::Application::deviceModel(), [](bool accepted) {
        bugWaiting = false;
        bugEnviado = accepted;
        bugFailed = !accepted;
      });
    }
  }
}

// ------------------------------------------------------------ language

void GUIScript::DrawLanguage() {
  PrefsManager* prefs = PrefsManager::InstanceIfAny();
  // The way back is offered once a language has been selected; before that, picking one is the way
  // off this page.
  if (prefs && prefs->LanguageSelected()) {
    button_.fontSize = Font(3, 5);
    if (gui::Button({startX2 + S(2), static_cast<float>(height) - S(80), S(150), S(70)}, T(TextKey::return_), button_)) {
      BackSound();
      if (MenuManager* m = Menu()) m->PreviusState();
      return;
    }
  }
  button_.fontSize = Font(1, 2);
  box_.fontSize = Font(2, 5);
  const float X = CentredPageX();
  const ResourcesManager* res = ResourcesManager::InstanceIfAny();
  const std::string current = res && res->currentLang ? res->currentLang->languageTrans : std::string();
  gui::Box({X, S(10), S(600), static_cast<float>(height) - S(20)}, "Current: " + current, box_);
  const size_t n = langList.size();
  // The height counts n / 3 + 1 rows of 80 units, which covers a last row that is not full: 7
  // languages give 3 rows. A multiple of three gets one spare row.
  BeginList({X, S(40), S(610), static_cast<float>(height) - S(55)}, scrollPos8, S(600),
            S(80) * static_cast<float>(n / 3 + 1));
  for (size_t i = 0; i < n; ++i) {
    const auto& lang = langList[i];
    // An empty entry leaves a gap in the grid, since the place of a button comes from i. Entry 4
    // stands in column 1 of row 1, at S(205), S(80).
    if (!lang) continue;
    const Rect r{S(10 + 195.f * static_cast<float>(i % 3)), S(80.f * static_cast<float>(i / 3)), S(180), S(73)};
    if (gui::Button(r, lang->languageTrans, button_)) {
      // The list is closed before the choice is carried out, because the return skips the EndList
      // after the loop.
      EndList();
      ChooseLanguage(*lang);
      return;
    }
  }
  EndList();
}

// Stores the choice, switches the language and then renews the texts. The order matters:
// ApplyTexts and Refresh read the current language from ResourcesManager, so running them before
// SetLanguage would write the old language's words again.
void GUIScript::ChooseLanguage(const TranslateScript& lang) {
  if (PrefsManager* prefs = PrefsManager::InstanceIfAny()) {
    prefs->SetLanguage(lang.Name);
    prefs->SetLanguageSelected(true);
  }
  if (ResourcesManager* res = ResourcesManager::InstanceIfAny()) res->SetLanguage();
  MenuManager* m = Menu();
  if (m && m->translate) m->translate->Translate();
  if (MenuBoxes* boxes = MenuBoxes::InstanceIfAny()) boxes->ApplyTexts();
  if (LabelManager* labels = LabelManager::InstanceIfAny()) labels->Refresh();
  if (m) {
    m->PreviusState();
    m->CheckTutorial();
  }
}

// ------------------------------------------------------------ about

bool GUIScript::BeginTextPage(std::string_view title, float contentHeight) {
  // Draws the frame shared by the about and news pages. On true a list is open and the caller must
  // close it with EndList; on false the return button was pressed, no list was opened and the
  // caller must draw nothing more.
  button_.fontSize = Font(3, 5);
  if (gui::Button({startX2 + S(10), static_cast<float>(height) - S(80), S(150), S(70)}, T(TextKey::return_), button_)) {
    BackSound();
    if (MenuManager* m = Menu()) m->PreviusState();
    return false;
  }
  button_.fontSize = Font(1, 2);
  box_.fontSize = Font(2, 5);
  const float X = CentredPageX();
  gui::Box({X, S(10), S(600), static_cast<float>(height) - S(20)}, title, box_);
  // The scroll offset is the one DrawLanguage uses as well, so the three pages share it.
  BeginList({X, S(40), S(610), static_cast<float>(height) - S(55)}, scrollPos8, S(600), contentHeight);
  return true;
}

// Positions below are inside the scrolled list. The last label ends at 2700 + 40 = 2740 units,
// just within the 2750 given as content height, so added text needs a larger number there.
void GUIScript::DrawAbout() {
  if (!BeginTextPage("About this game", S(2750))) return;
  label_.wordWrap = false;
  label_.fontSize = Font(4, 5);
  gui::Label({S(15), S(5), S(555), S(40)}, "Quorvin - Orvelle\nA game by the Quorvin team", label_);
  gui::GUIStyle link = button_;
  link.fontSize = Font(3, 10);
  if (gui::Button({S(15), S(90), S(555), S(40)}, MenuLinks::Get().socialPage, link)) {
    engine::Application::OpenURL(MenuLinks::Get().socialPage);
    Click();
  }
  label_.fontSize = Font(3, 5);
  gui::Label({S(15), S(135), S(555), S(40)}, MenuLinks::Get().contactEmail, label_);
  label_.fontSize = Font(4, 5);
  gui::Label({S(15), S(180), S(555), S(160)}, "Testers:\nThe Quorvin team\nFriends and family\nThe first players\n",
             label_);
  label_.fontSize = Font(2, 5);
  label_.alignment = TextAnchor::UpperCenter;
  label_.wordWrap = true;
  gui::Label({S(15), S(450), S(555), S(2400)}, graphicsText + "\n\n\n" + soundsText, label_);
  label_.fontSize = Font(4, 5);
  gui::Label({S(15), S(2700), S(555), S(40)}, "Thanks for play this game =)", label_);
  // Wrapping is switched off again because label_ is shared and DrawNews, for one, draws with it
  // without setting wordWrap.
  label_.wordWrap = false;
  EndList();
}

// ------------------------------------------------------------ news

void GUIScript::DrawNews() {
  if (!BeginTextPage("Changelog", S(450))) return;
  label_.fontSize = Font(3, 10);
  label_.alignment = TextAnchor::UpperCenter;
  gui::Label({S(15), 0, S(570), S(1800)}, newsText, label_);
  EndList();
}

// Fills the texts that DrawAbout and DrawNews show, so it has to run before those pages are drawn.
void GUIScript::SetAboutText() {
  graphicsText =
      "Graphics used:\n\n"
      "Map tiles, towers, monsters and interface pictures: drawn for this game by its own picture generators.\n\n"
      "Text font: DejaVu Sans, by the DejaVu fonts team.";
  soundsText =
      "Sounds used:\n\n"
      "Button clicks, clocks, shots, hits and music: made for this game by its own sound generators.";
  newsText =
      "Game will always be updated now.\n"
      "\n"
      "Path 1.116 - 19/09/2020\n"
      "Reduction in the price of items\n"
      " Option to play against bots while searching for a match\n"
      "Notification, while playing singleplayer, when online match is available\n"
      "\n"
      "Path 1.115 - 08/09/2020\n"
      "Creep skins added\n"
      "Max lifes set to 1000\n"
      "New map sprites added\n"
      "\n"
      "Old Updates:\n"
      "Hero Towers added\n"
      "Itens added\n"
      "\n"
      " Future Changes: \n"
      "Campaign Mode\n"
      "New Challenges\n"
      "Game Store\n"
      "New maps\n"
      "New towers\n"
      "New monsters ";
}

}  // namespace td
