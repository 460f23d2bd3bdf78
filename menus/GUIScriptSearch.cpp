// The overlay's player search (by display name, city and country, with a
// friend request to a found player) and the leaderboards page.
#include "menus/CountryTable.h"
#include "menus/GUIScript.h"
#include "menus/MenuManager.h"
#include "online/SparkManager.h"

namespace td {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAnchor;

// Filters, country picker and buttons are drawn on each pass. What follows depends on three flags:
// showPlayerList for the results, showMessageBox for writing to a chosen player and
// showConfirmationInvite for the closing notice. A press moves the page on by changing these
// flags.
void GUIScript::DrawSearchFriend() {
  SparkManager* spark = SparkManager::InstanceIfAny();
  const float L = startX2, H = static_cast<float>(height);

  // 1-2. Styles and the filters' box.
  label_.fontSize = Font(3, 10);
  label_.alignment = TextAnchor::MiddleRight;
  label_.textColor = engine::Color::Black();
  button_.fontSize = box_.fontSize = Font(3, 5);
  button_.alignment = TextAnchor::MiddleCenter;
  field_.fontSize = Font(1, 2);
  field_.alignment = TextAnchor::MiddleLeft;
  gui::Box({L, 0, S(350), H}, T(TextKey::search_player), box_);

  // 3. Filters.
  gui::Label({L, S(40), S(150), S(40)}, T(TextKey::display_name) + ":", label_);
  gui::TextField({L + S(155), S(40), S(170), S(40)}, searchDisplayName, 0, field_);
  gui::Label({L, S(80), S(150), S(40)}, T(TextKey::city) + ":", label_);
  gui::TextField({L + S(155), S(80), S(170), S(40)}, searchCity, 0, field_);
  gui::Label({L, S(120), S(150), S(40)}, T(TextKey::country) + ":", label_);
  lastCountryText = searchCountryText;
  gui::TextField({L + S(155), S(120), S(170), S(40)}, searchCountryText, 0, field_);

  // 4. The country picker: typing only filters it; a press picks.
  gui::GUIStyle pick = button_;
  pick.alignment = TextAnchor::MiddleLeft;
  pick.fontSize = Font(3, 10);
  pick.paddingLeft = 15;
  // Holds indexes into CountryTable, worked out anew from the typed text on each pass.
  const std::vector<size_t> matches = CountryMatches(searchCountryText);
  const size_t m = matches.size();
  // Two countries share a row of 50 units, and the extra 60 make room for a last row with one. For
  // 5 matches the height is 2 * 50 + 60 = 160 units, while the third row ends at 148.
  BeginList({L, S(180), S(340), H - S(280)}, scrollPos1, S(330), S(50.f * static_cast<float>(m / 2) + 60));
  for (size_t k = 0; k < m; ++k) {
    const Country& c = CountryTable()[matches[k]];
    // Match 3 goes to column 1 of row 1, so to x = 10 + S(170) and y = S(50). The leading 10 is in
    // pixels and does not scale.
    const Rect r{10 + S(170.f * static_cast<float>(k % 2)), S(50.f * static_cast<float>(k / 2)), S(160), S(48)};
    if (gui::Button(r, c.name, pick)) {
      // The code is what the search sends. The field takes the full name as well, which narrows
      // the picker from the next pass on; the matches of this pass are already fixed, so the loop
      // is not disturbed.
      searchCountryCode = std::string(c.code);
      searchCountryName = searchCountryText = std::string(c.name);
    }
  }
  EndList();

  // 5-6. Return and search.
  if (gui::Button({L + S(10), H - S(80), S(130), S(70)}, T(TextKey::return_), button_)) {
    BackSound();
    // Goes to the friend page by setting the state directly instead of calling PreviusState. There
    // is no return here, so the rest of this pass is still drawn.
    currentUi = GUIState::Friend;
  }
  if (gui::Button({L + S(150), H - S(80), S(190), S(70)}, T(TextKey::search), button_)) {
    Click();
    // The flag alone shows nothing: the results also need playerSearchList to have entries, which
    // may come later than this press.
    showPlayerList = true;
    // searchEmail has no field on this page and is passed as it stands. The country goes out as
    // the code set by a press in the picker, not as the typed text.
    if (spark) spark->FindPlayers(searchEmail, searchDisplayName, searchCountryCode, searchCity);
  }

  // 7. Results.
  if (spark && !spark->playerSearchList.empty() && showPlayerList) {
    // A copy for this pass, so the row references stay valid whatever happens to the manager's
    // list meanwhile.
    const auto results = spark->playerSearchList;
    box_.fontSize = Font(1, 2);
    gui::Box({L + S(360), S(10), S(300), H - S(25)}, T(TextKey::display_name), box_);
    gui::Box({L + S(660), S(10), S(60), H - S(25)}, "", box_);
    gui::Box({L + S(720), S(10), S(160), H - S(25)}, "", box_);
    label_.fontSize = Font(2, 5);
    label_.alignment = TextAnchor::MiddleCenter;
    gui::GUIStyle add = button_;
    add.fontSize = Font(3, 10);
    add.wordWrap = false;
    // Each result takes 35 units, with 10 more at the end: 4 results give 150 units, and the last
    // row spans 105 to 135.
    BeginList({L + S(360), S(45), S(520), H - S(75)}, scrollPos2, S(510),
              S(35.f * static_cast<float>(results.size()) + 10), 15);
    for (size_t i = 0; i < results.size(); ++i) {
      const FriendPlayer& p = results[i];
      const float y = S(35.f * static_cast<float>(i));
      gui::Label({0, y, S(300), S(30)}, p.displayName, label_);
      gui::Label({S(300), y, S(60), S(30)}, p.countryCode, label_);
      if (gui::Button({S(365), y, S(150), S(30)}, T(TextKey::add_friend), add)) {
        Click();
        // The id and the name are copied out of the row because the message box needs them in
        // later passes, when the results are no longer drawn.
        friendID = p.playerID;
        friendDisplayName = p.displayName;
        showMessageBox = true;
      }
    }
    EndList();
  }

  // 8. The message of a friend request.
  if (showMessageBox) {
    // Hides the results from the next pass on. It must stand before the buttons, because Cancel
    // sets the flag to true again and the last write counts.
    showPlayerList = false;
    // The smaller button font needs no undoing, since step 1 sets the shared styles again on each
    // pass.
    label_.fontSize = button_.fontSize = Font(2, 5);
    label_.alignment = TextAnchor::MiddleCenter;
    gui::Box({S(400), S(100), S(500), S(200)}, T(TextKey::add_friend), box_);
    gui::Label({S(400), S(150), S(500), S(40)}, T(TextKey::write_a_message_to) + " " + friendDisplayName, label_);
    gui::TextField({S(450), S(200), S(400), S(30)}, friendMessage, 0, field_);
    if (gui::Button({S(500), S(240), S(140), S(40)}, T(TextKey::cancel), button_)) {
      BackSound();
      showMessageBox = false;
      showPlayerList = true;
    } else if (gui::Button({S(660), S(240), S(140), S(40)}, T(TextKey::add), button_)) {
      Click();
      if (spark) spark->FriendRequest(friendID, friendMessage);
      // Step 9 tests this flag further down, so the notice already appears in the pass of the
      // press. The results stay hidden until its Ok button is pressed.
      showConfirmationInvite = true;
      showMessageBox = false;
    }
  }

  // 9. The request went out.
  if (showConfirmationInvite) {
    label_.fontSize = Font(2, 5);
    label_.alignment = TextAnchor::MiddleCenter;
    // As in the message box, this comes before the button so that Ok can bring the results back.
    showPlayerList = false;
    gui::Box({S(400), S(100), S(500), S(200)}, T(TextKey::request_sent_successfully), box_);
    gui::Label({S(400), S(160), S(500), S(50)}, T(TextKey::wait_for_your_friend_to_accept), label_);
    if (gui::Button({S(600), S(240), S(100), S(40)}, "Ok", button_)) {
      SuccessSound();
      showPlayerList = true;
      showConfirmationInvite = false;
    }
  }
}

// Draws the choice of board on the left and one table on the right. Ladder type and region are
// chosen apart from each other and together name one of four boards.
void GUIScript::DrawLadder() {
  SparkManager* spark = SparkManager::InstanceIfAny();
  const float L = startX2, W = static_cast<float>(width), H = static_cast<float>(height);

  // 1-2. The board's choice.
  label_.fontSize = Font(2, 5);
  label_.alignment = TextAnchor::UpperLeft;
  label_.textColor = engine::Color::Black();
  box_.fontSize = field_.fontSize = Font(3, 5);
  button_.alignment = TextAnchor::MiddleCenter;
  gui::Box({L, 0, S(250), H}, "Ladder Type", box_);
  button_.fontSize = Font(2, 5);
  // One row of the choice buttons. The flag type tells which enum the number in value belongs to:
  // true for LadderType, false for LadderRegion.
  struct Choice {
    float y;
    std::string text;
    bool type;
    int value;
  };
  const Choice choices[] = {{50, "Path Competitive", true, static_cast<int>(LadderType::PathCompetitive)},
                            {110, "Maze Competitive", true, static_cast<int>(LadderType::MazeCompetitive)},
                            {260, T(TextKey::global), false, static_cast<int>(LadderRegion::Global)},
                            {320, T(TextKey::regional), false, static_cast<int>(LadderRegion::Regional)}};
  for (const Choice& c : choices) {
    if (gui::Button({L + S(25), S(c.y), S(200), S(50)}, c.text, button_)) {
      Click();
      if (c.type) currentLadderType = static_cast<LadderType>(c.value);
      else currentLadderRegion = static_cast<LadderRegion>(c.value);
    }
  }

  // 3. Return: 25 px and 25 units from the band's edge.
  button_.fontSize = Font(3, 5);
  if (gui::Button({L + S(25) + 25, H - S(80), S(150), S(70)}, T(TextKey::return_), button_)) {
    BackSound();
    if (MenuManager* m = MenuManager::InstanceIfAny()) m->PreviusState();
    return;
  }

  // 4-5. The table, centred in the right-hand area, and its headers.
  label_.fontSize = Font(2, 5);
  label_.alignment = TextAnchor::MiddleCenter;
  // E is the left edge of the area beside the choice box and R its width. With W 1280, L 40 and
  // S(n) equal to n, E is 290, R is 950 and the 550-unit table starts at 290 + 200 = 490.
  const float E = L + S(250), R = W - S(250) - 2 * L;
  const float Tx = E + (R - S(550)) / 2;
  gui::Box({Tx, S(40), S(50), H - S(50)}, "", box_);
  gui::Box({Tx + S(50), S(40), S(50), H - S(50)}, "", box_);
  gui::Box({Tx + S(100), S(40), S(350), H - S(50)}, T(TextKey::display_name), box_);
  gui::Box({Tx + S(450), S(40), S(100), H - S(50)}, "MMR", box_);

  // 6. The chosen board.
  if (!spark) return;
  const std::vector<PlayerLadder>* list = nullptr;
  engine::Vector2* scroll = nullptr;
  const char* title = nullptr;
  // Every ladder type other than PathCompetitive is shown as the maze board.
  const bool path = currentLadderType == LadderType::PathCompetitive;
  if (currentLadderRegion == LadderRegion::Global) {
    title = path ? "Leaderboard Global Path Competitive" : "Leaderboard Global Maze Competitive";
    list = path ? &spark->gcPathLadder : &spark->gcMazeLadder;
    // Each board has a scroll offset of its own, so switching boards does not move the others.
    scroll = path ? &scrollPos4 : &scrollPos6;
  } else if (currentLadderRegion == LadderRegion::Regional) {
    title = path ? "Leaderboard Regional Path Competitive" : "Leaderboard Regional Maze Competitive";
    list = path ? &spark->rcPathLadder : &spark->rcMazeLadder;
    scroll = path ? &scrollPos5 : &scrollPos7;
  }
  // Stays null for a region that is neither global nor regional, and then no title is drawn
  // either. An empty board still gets its title.
  if (!list) return;
  label_.fontSize = Font(3, 5);
  gui::Label({E, S(5), R, S(40)}, title, label_);
  if (list->empty()) return;
  label_.fontSize = Font(3, 10);
  const std::vector<PlayerLadder> rows = *list;
  // A row takes 17 units, 15 for the text and 2 as a gap, so 100 rows give S(1700).
  BeginList({Tx, S(80), S(560), H - S(90)}, *scroll, S(550), S(17.f * static_cast<float>(rows.size())));
  for (size_t i = 0; i < rows.size(); ++i) {
    const PlayerLadder& p = rows[i];
    const float y = S(17.f * static_cast<float>(i));
    // The columns start at 0, 50, 100 and 450 units, the same offsets as the header boxes; change
    // both together.
    gui::Label({0, y, S(50), S(15)}, std::to_string(p.rank), label_);
    gui::Label({S(50), y, S(50), S(15)}, p.country, label_);
    gui::Label({S(100), y, S(350), S(15)}, p.displayName, label_);
    gui::Label({S(450), y, S(100), S(15)}, p.score, label_);
  }
  EndList();
}

}  // namespace td
