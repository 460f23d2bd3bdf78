/*
 * Holds what the overlay's pages share: start-up values, screen metrics, the look, page dispatch,
 * list scrolling, sounds and the friend dialogs' flags. Start and OnEnable measure the screen;
 * each OnGUI call then copies fresh styles and draws the page named by currentUi, whose drawing
 * code builds on the size, text and list helpers. The static functions at the end set flags, texts
 * and the page, so a dialog can be chosen without an instance and the next OnGUI call shows it.
 */
#include "menus/GUIScript.h"

#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "engine/app.h"
#include "engine/input.h"
#include "flow/AppManager.h"
#include "menus/CountryTable.h"
#include "menus/MenuManager.h"
#include "online/SparkManager.h"

namespace td {

using EColor = engine::Color;
using engine::gui::GUIStyle;

const char* GUIStateName(GUIState s) {
  switch (s) {
    case GUIState::Friend: return "Friend";
    case GUIState::SearchFriend: return "SearchFriend";
    case GUIState::Ladder: return "Ladder";
    case GUIState::Facebook: return "Facebook";
    case GUIState::Bug: return "Bug";
    case GUIState::Language: return "Language";
    case GUIState::About: return "About";
    case GUIState::News: return "News";
  }
  return "Friend";
}

void GUIScript::Awake() {
  // The game's own look: wooden boxes with dark titles, blue buttons with
  // white captions, cream text fields.
  skinLabel_.textColor = EColor::Black();
  skinButton_.alignment = engine::TextAnchor::MiddleCenter;
  skinButton_.background = EColor::From8(52, 98, 196, 245);
  skinButton_.hoverBackground = EColor::From8(76, 126, 222, 250);
  skinButton_.textColor = EColor::White();
  skinButton_.bold = true;
  skinButton_.border = EColor::From8(24, 48, 110);
  skinBox_.alignment = engine::TextAnchor::UpperCenter;
  skinBox_.background = EColor::From8(186, 138, 100, 248);
  skinBox_.bold = true;
  skinBox_.border = EColor::From8(104, 66, 40);
  skinField_.alignment = engine::TextAnchor::MiddleLeft;
  skinField_.background = EColor::From8(248, 236, 196, 255);
  skinField_.textColor = EColor::Black();
  skinField_.border = EColor::From8(104, 66, 40);
  skinField_.paddingLeft = 6;
}

void GUIScript::Start() {
  Metrics();
  // The metrics are taken on each call, while started_ keeps the language list, the stored country
  // and the ladder defaults from being set up twice.
  if (started_) return;
  started_ = true;
  langList = LangDB::Load();
  // The search country starts as the stored one.
  if (PrefsManager* prefs = PrefsManager::InstanceIfAny()) {
    searchCountryCode = prefs->Country();
    // The table's "All" entry has an empty code, so the second test keeps it from being filled in
    // as a country name. A code missing from the table is kept but leaves the three texts as they
    // were.
    if (const Country* c = FindCountry(searchCountryCode); c && !searchCountryCode.empty()) {
      searchCountryCode = std::string(c->code);
      searchCountryName = searchCountryText = lastCountryText = std::string(c->name);
    }
  }
  currentLadderRegion = LadderRegion::Global;
  currentLadderType = LadderType::PathCompetitive;
  SetAboutText();
}

void GUIScript::OnEnable() {
  if (started_) Metrics();
}

void GUIScript::Metrics() {
  width = engine::Application::screenWidth();
  height = engine::Application::screenHeight();
  const AppManager* app = AppManager::InstanceIfAny();
  startX2 = (app ? app->cameraDeslX : 0.f) * static_cast<float>(width);
  sf = static_cast<float>(width) / 960.f;
  hf = static_cast<float>(height) / 540.f;
  // Multiplying before the integer division keeps the precision: a width of 1280 gives 61440 / 960
  // = 64, where 48 / 960 first would give 0.
  textSize = width * 48 / 960;
}

const std::string& GUIScript::T(TextKey key) const {
  // T returns a reference, so the text for a missing language must outlive the call.
  static const std::string none;
  const ResourcesManager* res = ResourcesManager::InstanceIfAny();
  return res && res->currentLang ? res->currentLang->Get(key) : none;
}

// The working styles are copied anew for each OnGUI call, so a page may change label_ or button_
// freely and nothing carries over to the next call. With textSize 48, Font(3, 5) is 144 / 5 = 28
// and Font(2, 5) is 96 / 5 = 19.
void GUIScript::InstallSkin() {
  label_ = skinLabel_;
  button_ = skinButton_;
  box_ = skinBox_;
  field_ = skinField_;
  button_.fontSize = Font(3, 5);
  label_.fontSize = Font(2, 5);
  box_.fontSize = Font(3, 5);
  field_.fontSize = Font(3, 5);
  box_.textColor = EColor::Black();
  button_.textColor = EColor::White();
}

void GUIScript::OnGUI() {
  InstallSkin();
  switch (currentUi) {
    case GUIState::SearchFriend: DrawSearchFriend(); break;
    case GUIState::Ladder: DrawLadder(); break;
    case GUIState::Facebook:
      if (MenuManager* m = MenuManager::InstanceIfAny()) m->PreviusState();
      break;
    case GUIState::Bug: DrawBug(); break;
    case GUIState::Language: DrawLanguage(); break;
    case GUIState::About: DrawAbout(); break;
    case GUIState::News: DrawNews(); break;
    default: DrawFriend(); break;
  }
}

// ------------------------------------------------------------ lists

engine::Vector2 GUIScript::MoveScroolBar(engine::Vector3 pointer) const {
  // The pointer's y grows upwards, so dragging up moves further down the list, at 1.5 times the
  // pointer's travel divided by hf. At hf 2, a drag up of 100 pixels from position 40 gives 40 +
  // 150 / 2 = 115.
  return {0, initialDragPos + 1.5f * (pointer.y - initialMousePos.y) / hf};
}

engine::Vector2 GUIScript::DragScroll(engine::Rect view, float currentY) {
  using engine::Input;
  const engine::Vector2 m = Input::mousePosition();
  const engine::Vector3 pointer{m.x, m.y, 0};
  // Mouse y counts from the bottom while the view counts from the top: at height 540, y 500 is 40
  // from the top.
  const float fromTop = static_cast<float>(engine::Application::screenHeight()) - m.y;
  if (Input::GetMouseButtonDown(0) && !isDragging) {
    // A drag begins with a press strictly inside the view. Pointer and list position are kept from
    // that moment, so later moves are measured from the start and do not add up frame by frame.
    if (m.x > view.x && m.x < view.xMax() && fromTop > view.y && fromTop < view.yMax()) {
      isDragging = true;
      initialMousePos = pointer;
      initialDragPos = currentY;
    }
    return {0, 0};
  }
  if (Input::GetMouseButton(0) && isDragging) return MoveScroolBar(pointer);
  if (Input::GetMouseButtonUp(0) && isDragging) isDragging = false;
  return {0, 0};
}

void GUIScript::BeginList(engine::Rect view, engine::Vector2& scroll, float contentWidth, float contentHeight,
                          float scrollbarWidth) {
  engine::gui::SetScrollbarWidth(S(scrollbarWidth));
  engine::gui::BeginScrollView(view, scroll, {0, 0, contentWidth, contentHeight});
  // BeginScrollView has already laid out this pass, so a dragged position shows from the next one.
  const engine::Vector2 dragged = DragScroll(view, scroll.y);
  if (!(dragged == engine::Vector2{0, 0})) scroll = dragged;
}

void GUIScript::EndList() { engine::gui::EndScrollView(); }

void GUIScript::Click() {
  if (MenuManager* m = MenuManager::InstanceIfAny()) m->PlayClick();
}
void GUIScript::BackSound() {
  if (MenuManager* m = MenuManager::InstanceIfAny()) m->PlayPrevius();
}
void GUIScript::ErrorSound() {
  if (MenuManager* m = MenuManager::InstanceIfAny()) m->PlayError();
}
void GUIScript::SuccessSound() {
  if (MenuManager* m = MenuManager::InstanceIfAny()) m->PlaySuccess();
}

// ------------------------------------------------------------ friend-screen flags

void GUIScript::FriendsReset() {
  showFriendList = true;
  showRequestList = showMessageRequest = showFriendMatchRequest = showWaitingFriendMatch = showPendingMatches = false;
}

void GUIScript::ShowPendingMatches() {
  // Resetting first closes the other dialogs. DrawFriend clears the pending flag again once no
  // invitation is left.
  FriendsReset();
  showFriendList = false;
  showPendingMatches = true;
  currentUi = GUIState::Friend;
}

// The waiting dialog with `text`, in place of every other dialog.
void GUIScript::ShowWaitingMessage(const std::string& text) {
  FriendsReset();
  showFriendList = false;
  showWaitingFriendMatch = true;
  messageStatus = text;
  currentUi = GUIState::Friend;
}

void GUIScript::ShowAcceptMessage() {
  const ResourcesManager* res = ResourcesManager::InstanceIfAny();
  const TranslateScript* lang = res ? res->currentLang : nullptr;
  // Without a language the dialog still opens, with empty text.
  ShowWaitingMessage(lang ? lang->Get(TextKey::your_friend_accept) + " " + lang->Get(TextKey::loading_session) : "");
}

void GUIScript::ShowDeclineMessage() {
  const ResourcesManager* res = ResourcesManager::InstanceIfAny();
  const TranslateScript* lang = res ? res->currentLang : nullptr;
  ShowWaitingMessage(lang ? lang->Get(TextKey::your_friend_decline) : "");
}

void GUIScript::BugReset() {
  bugEnviado = false;
  bugWaiting = false;
  bugFailed = false;
  bugText.clear();
}

}  // namespace td
