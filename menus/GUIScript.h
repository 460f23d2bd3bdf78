#pragma once
// The menus' overlay screens, drawn with the immediate-mode GUI while the
// menu state is GUI: friends and friend-match invitations, player search,
// leaderboards, bug report, language, about and news. `currentUi` picks the
// page. Every page is laid out against a 960 x 540 reference: a reference
// number n stands for n x `sf` pixels, horizontally and vertically alike,
// and left-anchored content stands in the centred 16:9 band that starts at
// `startX2`.
//
// The friend-screen flags, the page, the bug report and the last search's
// results are static: they outlive the menu scene. The typed search texts,
// the scroll positions and the drag state are the instance's and start
// afresh with each menu scene.
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/gui/gui.h"
#include "engine/math.h"
#include "core/TranslateScript.h"
#include "online/FriendPlayer.h"

namespace td {

enum class GUIState { Friend = 0, SearchFriend = 1, Ladder = 2, Facebook = 3, Bug = 4, Language = 5, About = 6, News = 7 };
enum class LadderType { MazeCompetitive = 0, PathCompetitive = 1 };
enum class LadderRegion { Global = 0, Regional = 1, Friends = 2 };

const char* GUIStateName(GUIState s);

class GUIScript : public engine::Behaviour {
 public:
  // --- state shared across menu scenes ---
  static inline bool showRequestList = false, showMessageRequest = false, showFriendList = false,
                     showFriendMatchRequest = false, showWaitingFriendMatch = false, showPendingMatches = false;
  static inline std::string friendIdMatch, friendDisplayNameMatch, messageStatus;
  static inline std::string bugText;
  static inline bool bugEnviado = false;
  // The report handed over is waiting for the backend's answer; a refused
  // one shows `bugFailed` and keeps the text for another try.
  static inline bool bugWaiting = false, bugFailed = false;
  static inline GUIState currentUi = GUIState::Friend;
  static inline LadderType currentLadderType = LadderType::PathCompetitive;
  static inline LadderRegion currentLadderRegion = LadderRegion::Global;

  // --- metrics ---
  int textSize = 48;
  float sf = 1, hf = 1;
  int width = 960, height = 540;
  float startX2 = 0;
  engine::Vector2 scrollPos1, scrollPos2, scrollPos3, scrollPos4, scrollPos5, scrollPos6, scrollPos7, scrollPos8;

  // --- drag-to-scroll, one gesture shared by every list of the page ---
  bool isDragging = false;
  engine::Vector3 initialMousePos;
  float initialDragPos = 0;

  // --- the friend request being viewed ---
  std::string requestID, messageRequest, displayNameRequest, playerIDRequest;

  // --- player search ---
  std::string searchEmail, searchDisplayName, searchCountryCode, searchCountryName, searchCountryText,
      lastCountryText, searchCity;
  bool showCountry = false, showMessageBox = false, showPlayerList = false, showConfirmationInvite = false;
  std::string friendID, friendDisplayName, friendMessage;

  // --- about and news ---
  std::string graphicsText, soundsText, newsText;
  LangList langList;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnGUI() override;

  static void SetGUI(GUIState state) { currentUi = state; }
  static void FriendsReset();
  static void ShowPendingMatches();
  static void ShowAcceptMessage();
  static void ShowDeclineMessage();
  static void ShowWaitingMessage(const std::string& text);
  static void BugReset();
  void DeclineAnotherMatchRequest();
  void SetAboutText();
  void ResetSearchFriend() {}
  // The drag rule's position for a pointer while a drag is held.
  engine::Vector2 MoveScroolBar(engine::Vector3 pointer) const;

  // The drag rule for one list: its view rectangle (pixels, top-left origin)
  // and its current vertical position; (0, 0) means "leave it".
  engine::Vector2 DragScroll(engine::Rect view, float currentY);

 private:
  void Metrics();
  void InstallSkin();
  // A scroll view with the drag rule applied once it has returned; its
  // scroll bars `scrollbarWidth` reference units wide.
  void BeginList(engine::Rect view, engine::Vector2& scroll, float contentWidth, float contentHeight,
                 float scrollbarWidth = 5);
  static void EndList();
  float S(float n) const { return n * sf; }
  int Font(int num, int den) const { return textSize * num / den; }
  const std::string& T(TextKey key) const;

  // The menu's sounds for the pages' controls.
  static void Click();
  static void BackSound();
  static void ErrorSound();
  static void SuccessSound();
  // The return button, the titled box and the scroll view of the about and
  // news pages; false when the return button was pressed.
  bool BeginTextPage(std::string_view title, float contentHeight);

  void DrawFriend();
  void DrawSearchFriend();
  void DrawLadder();
  void DrawBug();
  void DrawLanguage();
  void DrawAbout();
  void DrawNews();
  // The language page's choice: stored, applied to the menu texts, then back.
  void ChooseLanguage(const TranslateScript& lang);
  // The box of the language, about and news pages and its scroll view.
  float CentredPageX() const;
  void StartFriendRoom(const char* shortCode, int roomId);

  engine::gui::GUIStyle skinLabel_, skinButton_, skinBox_, skinField_;
  engine::gui::GUIStyle label_, button_, box_, field_;
  bool started_ = false;
};

}  // namespace td
