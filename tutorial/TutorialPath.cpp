/*
 * Runs the scripted tutorial as a state machine on currentState: 0 asks for a nickname, 1 to 8 are
 * story pages and 9 to 20 are steps played over the running match. Awake loads the language and
 * the name pool, then Start fills the labels, picks the first state and connects the buttons. Next
 * raises the state by one and ChangeState sets up the screen for the new number, usually ending in
 * a Reveal that uncovers the text bit by bit. The creatingText flag is shared between the two: a
 * running reveal sets it, and Next does nothing until it is cleared.
 */
#include "tutorial/TutorialPath.h"

#include <random>

#include "battle/TowerData.h"
#include "bot/FakePlayer.h"
#include "core/AnalyticsManager.h"
#include "core/AudioManager.h"
#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "core/TranslateScript.h"
#include "engine/audio/audio.h"
#include "engine/object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "match/CameraManager.h"
#include "match/MatchManager.h"
#include "match/MenuGenerator.h"
#include "match_ui/ButtonsManager.h"
#include "online/SparkManager.h"
#include "tutorial/NamePool.h"
#include "tutorial/TextReveal.h"

namespace td {
namespace {

// Like the three helpers after it, this accepts null, so a template that leaves out a widget loses
// just that widget and the state code needs no checks of its own.
void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void ShowBt(engine::ui::Button* bt, bool on) {
  if (bt) bt->gameObject()->SetActive(on);
}
void Interactable(engine::ui::Button* bt, bool on) {
  if (bt) bt->interactable = on;
}
void Label(engine::ui::Text* t, const std::string& s) {
  if (t) t->text = s;
}

// Puts a canvas element (anchored at the canvas's lower-left corner) over a
// point of the board, as the main camera shows it.
void PlaceOverWorld(engine::GameObject* go, engine::Vector3 world) {
  // The caller must pass a non-null element. The search for a canvas starts at the parent, so a
  // canvas on the element itself is not considered, and the nearest one above it does the
  // conversion. Without a camera, rect or canvas the element stays where it was.
  engine::Camera* cam = engine::Camera::main();
  auto* rt = go->GetComponent<engine::ui::RectTransform>();
  engine::Transform* t = go->transform().parent();
  engine::ui::Canvas* canvas = nullptr;
  for (; t && !canvas; t = t->parent()) canvas = t->gameObject()->GetComponent<engine::ui::Canvas>();
  if (!cam || !rt || !canvas) return;
  const engine::Vector3 screen = cam->WorldToScreenPoint(world);
  rt->anchoredPosition = canvas->ScreenToCanvas({screen.x, screen.y});
}

// Cuts blanks from both ends; text made only of blanks gives an empty string. For "  Ana " the
// first kept index is 2 and the last is 4, so 4 - 2 + 1 = 3 characters are copied.
std::string Trim(const std::string& s) {
  const char* ws = " \t\r\n";
  const size_t a = s.find_first_not_of(ws);
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

}  // namespace

// ----------------------------------------------------------------- set-up

void TutorialPath::Awake() {
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  // May stay null when there is no resources manager; T then returns empty text for each key.
  currentLang = res ? res->currentLang : nullptr;
  LoadNames();
}

void TutorialPath::Start() {
  // A second run would add every button listener again and restart the story, so the flag lets the
  // set-up happen once.
  if (started_) return;
  started_ = true;
  // The match's settings stay shut until the step that opens the help panel.
  if (ButtonsManager* bm = ButtonsManager::InstanceIfAny()) Interactable(bm->settingsBt, false);
  Translate();
  Show(tutorialCanvas, false);
  Show(historyCanvas, true);
  ShowBt(exitTutorialBt, false);
  CloseAllHistory();
  InitHistory();
  SetButtons();
}

const std::string& TutorialPath::T(TextKey key) const {
  // The result is a reference, so the empty fallback has to be static to outlive the call.
  static const std::string kNone;
  return currentLang ? (*currentLang)[key] : kNone;
}

// Depends on currentState already holding the new step, which is why Next raises it before calling
// ChangeState.
std::string TutorialPath::Line(TextKey key) const { return currentState >= 9 ? T(key) + "." : T(key); }

void TutorialPath::Translate() {
  Label(exitTutorialText, T(TextKey::skip));
  Label(confirmText, T(TextKey::confirm));
  Label(randomText, T(TextKey::random));
  Label(whats_nickname_label, T(TextKey::HISTORY_WHATS_YOUR_NICKNAME));
  Label(display_name, T(TextKey::display_name));
  Label(nextHistory, T(TextKey::next));
  Label(nextTutorial, T(TextKey::next));
  Label(previusHistory, T(TextKey::return_));
  Label(skipBtText, T(TextKey::skip));
}

void TutorialPath::InitHistory() {
  const PrefsManager* prefs = PrefsManager::InstanceIfAny();
  const std::string name = prefs ? prefs->DisplayName() : std::string();
  // Starts one below the wanted state because Next adds one. A missing name, or one containing
  // "_Player_" such as "x_Player_7", gives -1 and opens the nickname box (0); any other name gives
  // 0 and opens the first story page (1).
  currentState = name.empty() || name.find("_Player_") != std::string::npos ? -1 : 0;
  Next(true);
}

void TutorialPath::SetButtons() {
  if (displayNameInput) displayNameInput->characterLimit = 20;
  if (confirmNameBt) confirmNameBt->onClick.AddListener([this] { ConfirmName(); });
  if (randomNameBt)
    randomNameBt->onClick.AddListener([this] {
      if (displayNameInput) displayNameInput->SetText(GetRandomName());
    });
  if (nextBtHistory) nextBtHistory->onClick.AddListener([this] { Next(true); });
  if (nextTutorialBt) nextTutorialBt->onClick.AddListener([this] { Next(true); });
  if (previusBtHistory) previusBtHistory->onClick.AddListener([this] { PreviusHistory(); });
  if (skipBt) skipBt->onClick.AddListener([this] { SkipTutorial(); });
  if (exitTutorialBt) exitTutorialBt->onClick.AddListener([this] { SkipTutorial(); });
}

// ---------------------------------------------------------------- buttons

void TutorialPath::ConfirmName() {
  if (!displayNameInput) return;
  // Blank input is replaced in the field itself, and the name is then read back from the field, so
  // what is saved matches what the player sees.
  if (Trim(displayNameInput->text()).empty()) displayNameInput->SetText(GetRandomName());
  const std::string name = Trim(displayNameInput->text());
  PrefsManager* prefs = PrefsManager::InstanceIfAny();
  if (prefs) prefs->SetDisplayName(name);
  if (SparkManager* spark = SparkManager::InstanceIfAny(); spark && spark->Authenticated())
    spark->ChangeDisplayName(name);
  // A player who has already completed the tutorial came only to set a name, so the match is left
  // here instead of going on to the story.
  if (prefs && prefs->TutorialCompleted()) {
    ExitTutorial();
    return;
  }
  Next(true);
}

void TutorialPath::SkipTutorial() {
  if (!finish) AnalyticsManager::LogEventName("SkipTutorial");
  // Completion is stored before leaving, so skipping counts as having done the tutorial. The
  // analytics event is left out once finish is set.
  if (PrefsManager* prefs = PrefsManager::InstanceIfAny()) prefs->SetTutorialCompleted(true);
  ExitTutorial();
}

void TutorialPath::PreviusHistory() {
  // Page 5 goes to 4, while pages 2 and 1 both end at 1, so going back can't reopen the nickname
  // box. There is no creatingText test here; the button is disabled during a reveal instead.
  currentState = std::max(currentState - 1, 1);
  ChangeState();
}

void TutorialPath::ExitTutorial() {
  if (CameraManager* cam = CameraManager::InstanceIfAny()) cam->HideEnemyMiniCamera();
  if (FakePlayer* bot = FakePlayer::InstanceIfAny()) bot->ResetFakePlayer(1);
  if (ButtonsManager* bm = ButtonsManager::InstanceIfAny()) bm->ExitGame();
}

void TutorialPath::Next(bool sound) {
  // Drops the press while a text is still being revealed, so a state can't be passed before its
  // text is out. The click sound is dropped with it.
  if (creatingText) return;
  currentState += 1;
  ChangeState();
  if (sound) PlayClick();
}

void TutorialPath::PlayClick() {
  if (ButtonsManager* bm = ButtonsManager::InstanceIfAny()) bm->PlayClick();
}

void TutorialPath::CloseAllHistory() {
  Show(displayNameBox, false);
  for (GameObject* page : history) Show(page, false);
}

void TutorialPath::CloseAllTutorial() {
  for (GameObject* panel : tutorial) Show(panel, false);
}

void TutorialPath::InitGame() {
  // The match must be started once even if state 9 is entered again.
  if (tutorialStarted) return;
  tutorialStarted = true;
  if (MatchManager* match = MatchManager::InstanceIfAny()) match->StartTutorial();
  PlaceEnemyCamArrows();
}

// ----------------------------------------------------------------- states

void TutorialPath::Reveal(const std::string& text, Text* element, float time, bool sound) {
  // A null element starts no routine, so the buttons are not locked for a text that can't be
  // shown.
  if (element) StartRoutine(RevealWords(text, element, time, sound), "RevealWords");
}

// A guided step: the step panels closed, the instruction box or the next
// box shown, and step panel `panel` (1-based).
void TutorialPath::Guided(int panel, bool instruction) {
  // All panels close first so that a single step panel is visible. The instruction box and the
  // next box exclude each other: a step that waits for an action offers no next button. Panel 0 is
  // outside the range and shows none, as the closing states 18 and 19 need.
  CloseAllTutorial();
  Show(textAuxCanvas, instruction);
  Show(nextCanvas, !instruction);
  if (panel >= 1 && panel <= static_cast<int>(tutorial.size())) Show(tutorial[static_cast<size_t>(panel - 1)], true);
}

// Sets up the screen for currentState without changing it. Numbers outside 0 to 20 fall through to
// the default case and do nothing.
void TutorialPath::ChangeState() {
  using K = TextKey;
  const int s = currentState;
  if (s == 0) {
    CloseAllHistory();
    ShowBt(nextBtHistory, false);
    ShowBt(previusBtHistory, false);
    Show(displayNameBox, true);
    Reveal(T(K::HISTORY_HELLO_FELLOW) + ".\n" + T(K::HISTORY_WHATS_YOUR_NICKNAME) + "?", historyText, 0.04f, true);
    return;
  }
  if (s >= 1 && s <= 8) {
    static constexpr K kPages[8] = {K::history1, K::history2, K::history3, K::history4,
                                    K::history5, K::history61, K::history7, K::history8};
    CloseAllHistory();
    // Button visibility changes only on pages 1 and 2; pages 3 to 8 keep what page 2 set.
    // Returning from 2 to 1 hides the back button again.
    if (s == 1) {
      ShowBt(nextBtHistory, true);
      ShowBt(previusBtHistory, false);
      const PrefsManager* prefs = PrefsManager::InstanceIfAny();
      if (prefs && prefs->TutorialCompleted()) ShowBt(exitTutorialBt, true);
    } else if (s == 2) {
      ShowBt(nextBtHistory, true);
      ShowBt(previusBtHistory, true);
    }
    Show(history[static_cast<size_t>(s - 1)], true);
    // Page 6 is built from two keys joined by "...", so its entry in kPages is not used for the
    // text.
    const std::string text = s == 6 ? T(K::history61) + "... " + T(K::history62) + "." : T(kPages[s - 1]) + ".";
    Reveal(text, historyText, 0.02f, true);
    return;
  }
  MenuGenerator* gen = MenuGenerator::InstanceIfAny();
  ButtonsManager* bm = ButtonsManager::InstanceIfAny();
  MatchManager* match = MatchManager::InstanceIfAny();
  switch (s) {
    case 9:
      CloseAllHistory();
      CloseAllTutorial();
      InitGame();
      Show(historyCanvas, false);
      Show(tutorialCanvas, true);
      Guided(1, false);
      ShowBt(skipBt, false);
      Reveal(Line(K::tutorial1), textProfTutorial, 0.04f, true);
      break;
    case 10:
    case 11:
    case 12:
      // Maps states 10, 11 and 12 to step panels 2, 3 and 4.
      Guided(s - 8, false);
      if (s == 11 && match) match->holdTowerTutorial = false;
      Reveal(Line(s == 10 ? K::tutorial2 : s == 11 ? K::tutorial3 : K::tutorial4), textProfTutorial, 0.04f, true);
      break;
    case 13:
      Guided(5, true);
      if (match) match->holdTowerTutorial = false;
      if (gen) gen->ShowBuildTower();
      Reveal(Line(K::tutorial5), textProfTutorial, 0.04f, true);
      Reveal(Line(K::compl51), textAuxTutorial, 0.04f, false);
      checkTutorial5 = true;
      break;
    case 14: {
      Guided(6, true);
      // Index 4 exists only with at least five towers. With fewer, the arrow is hidden rather than
      // left at an old position.
      TowerData* fifth = match && match->aliedTowers.size() > 4 ? match->aliedTowers[4] : nullptr;
      if (fifth && seta61) {
        PlaceOverWorld(seta61, fifth->GetCenterPos() + engine::Vector3{0, 1, 0});
        Show(seta61, true);
      } else {
        Show(seta61, false);
      }
      Show(seta62, false);
      Reveal(Line(K::tutorial6), textProfTutorial, 0.04f, true);
      Reveal(Line(K::compl61), textAuxTutorial, 0.04f, false);
      checkTutorial61 = true;
      break;
    }
    case 15:
      Guided(7, true);
      Show(seta72, false);
      if (gen) Interactable(gen->generatorBt, true);
      Reveal(Line(K::tutorial7), textProfTutorial, 0.04f, true);
      Reveal(Line(K::compl71), textAuxTutorial, 0.04f, false);
      checkTutorial71 = true;
      break;
    case 16:
      Guided(8, true);
      Show(seta81, true);
      Show(seta82, false);
      Show(seta83, false);
      Reveal(Line(K::tutorial8), textProfTutorial, 0.04f, true);
      Reveal(Line(K::compl81), textAuxTutorial, 0.04f, false);
      checkTutorial81 = true;
      break;
    case 17:
      Guided(9, true);
      Show(seta91, true);
      Show(seta92, false);
      // Undoes the lock set in Start, now that the step needs this button.
      if (bm) Interactable(bm->settingsBt, true);
      Reveal(Line(K::tutorial9), textProfTutorial, 0.04f, true);
      Reveal(Line(K::compl91), textAuxTutorial, 0.04f, false);
      checkTutorial91 = true;
      break;
    case 18:
    case 19:
      Guided(0, false);
      Show(profTutorial, true);
      if (s == 18 && bm) {
        Interactable(bm->exitBt, true);
        Interactable(bm->continueBt, true);
      }
      Reveal(Line(s == 18 ? K::tutorialFinish : K::tutorialFinish2), textProfTutorial, 0.04f, true);
      break;
    case 20:
      CloseAllTutorial();
      // The tutorial canvas itself stays active because the skip button shown next lives on it.
      for (GameObject* go : {textAuxCanvas, nextCanvas, profTutorial, falaTutorial}) Show(go, false);
      ShowBt(skipBt, true);
      if (FakePlayer* bot = FakePlayer::InstanceIfAny()) bot->SendCreepToPlayer(1.0f, 400, 3, 2);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- reveals

void TutorialPath::SetCreatingText() {
  // Locks both the flag and the buttons that move between states. Each call needs a matching
  // SetTextComplete, or the tutorial can't advance.
  creatingText = true;
  Interactable(nextBtHistory, false);
  Interactable(nextTutorialBt, false);
  Interactable(previusBtHistory, false);
}

void TutorialPath::SetTextComplete() {
  creatingText = false;
  Interactable(nextBtHistory, true);
  Interactable(nextTutorialBt, true);
  Interactable(previusBtHistory, true);
}

void TutorialPath::PlayTyping() {
  if (AudioManager* audio = AudioManager::InstanceIfAny()) audio->PlaySound(engine::LoadAudioClip(typingSound), 0.5f);
}

// The text is taken by value because the routine keeps running after Reveal's caller has dropped
// its temporary string.
engine::Routine TutorialPath::RevealWords(std::string text, Text* element, float time, bool sound) {
  SetCreatingText();
  // The whole text is assigned at once and only the visible count grows. That count is in
  // characters, not bytes, so the length comes from Utf8Length: "é" is two bytes but counts as
  // one.
  element->text = text;
  const std::vector<size_t> words = engine::ui::WordEnds(text);
  const int chars = static_cast<int>(engine::ui::Utf8Length(text));
  for (int k = 0;; ++k) {
    const RevealStep step = WordRevealStep(k, words, chars);
    if (step.done) break;
    element->maxVisibleCharacters = step.visible;
    if (step.sound && sound) PlayTyping();
    co_await engine::WaitForSeconds(time);
  }
  SetTextComplete();
}

// Same locking and pacing as RevealWords, but the steps come from the character count alone,
// without word ends.
engine::Routine TutorialPath::RevealCharacters(std::string text, Text* element, float time, bool sound) {
  SetCreatingText();
  element->text = text;
  const int chars = static_cast<int>(engine::ui::Utf8Length(text));
  for (int k = 0;; ++k) {
    const RevealStep step = CharRevealStep(k, chars);
    if (step.done) break;
    element->maxVisibleCharacters = step.visible;
    if (step.sound && sound) PlayTyping();
    co_await engine::WaitForSeconds(time);
  }
  SetTextComplete();
}

// Takes sound before time, the reverse of Reveal, so the arguments are swapped here.
void TutorialPath::SetText(const std::string& text, Text* element, bool sound, float time) {
  Reveal(text, element, time, sound);
}

void TutorialPath::LoadNames() {
  // The two iterators come from separate calls, so NamePool has to return the same container each
  // time and not a fresh copy.
  randomNameList.assign(NamePool().begin(), NamePool().end());
}

std::string TutorialPath::GetRandomName() const {
  // Without this check, size() - 1 would wrap to a huge number on an empty list. The generator
  // below is static, so it is seeded once and later calls continue its sequence.
  if (randomNameList.empty()) return {};
  static std::mt19937 rng{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, randomNameList.size() - 1);
  return randomNameList[pick(rng)];
}

}  // namespace td
