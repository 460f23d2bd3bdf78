// The help panel's frame: its singleton, the first-opening build, the tabs,
// the sounds, its texts and the tricks pages.
#include <string>

#include "core/ConstantsTD.h"
#include "core/ResourcesManager.h"
#include "core/TranslateScript.h"
#include "engine/audio/audio.h"
#include "engine/scene.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "match_ui/HelpPanelParts.h"
#include "match_ui/Learn.h"

namespace td {

using learn::Show;

void Learn::Awake() {
  // Only one panel holds the singleton; a further copy destroys its object and skips the setup
  // below.
  if (!Claim(this)) {
    engine::Destroy(gameObject());
    return;
  }
  init = false;
  thisAudioSource = GetComponent<engine::AudioSource>();
  state = LearnState::Disabled;
  // Climbs to the topmost parent, so the whole hierarchy around the panel is kept across scene
  // loads and not just this object.
  engine::Transform* t = &transform();
  while (t->parent()) t = t->parent();
  engine::MarkPersistent(t->gameObject());
}

void Learn::OnDestroy() { Release(this); }

// Runs at each opening, but builds only at the first, since repeating the wiring would add every
// listener again. TranslateLearn has to precede StartTricks, because selecting the first trick
// reads currentLang for its text. Each opening ends on the towers page, whatever page was left.
void Learn::Init() {
  if (!init) {
    init = true;
    TranslateLearn();
    WireFrame();
    StartTowers();
    StartCreeps();
    StartTricks();
  }
  Show(tutorialArrows, false);
  Show(learnContent, true);
  ShowTowers();
}

// Hides the content only; init stays set, so the next Init reuses the wired buttons.
void Learn::HideLearn() {
  state = LearnState::Disabled;
  Show(learnContent, false);
}

void Learn::TranslateLearn() {
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  // Cached for SelectTrick too: while it is null, the labels keep their text and a trick page
  // appears without its text being set.
  currentLang = res ? res->currentLang : nullptr;
  if (!currentLang) return;
  learn::SetText(tower, (*currentLang)[TextKey::towers]);
  learn::SetText(creep, (*currentLang)[TextKey::monsters]);
  learn::SetText(shortcuts, (*currentLang)[TextKey::shortcuts]);
  learn::SetText(back, (*currentLang)[TextKey::return_]);
  learn::SetText(tricks, (*currentLang)[TextKey::tricks]);
}

void Learn::WireFrame() {
  // Skips missing buttons; the listener plays the click before it opens the page given as a member
  // pointer.
  auto wire = [this](Button* bt, void (Learn::*open)()) {
    if (!bt) return;
    bt->onClick.AddListener([this, open] {
      PlayClick();
      (this->*open)();
    });
  };
  wire(towerLearnBt, &Learn::ShowTowers);
  wire(creepLearnBt, &Learn::ShowCreeps);
  wire(shortcutsBt, &Learn::ShowShortcuts);
  wire(tricksBt, &Learn::ShowTricks);
  if (backBt) backBt->onClick.AddListener([this] {
      PlayPrevius();
      HideLearn();
    });
}

// Each page opener calls this first and then shows its own objects, which keeps the pages mutually
// exclusive. An object of a new page has to join this list.
void Learn::HideAllPages() {
  for (GameObject* go : {shortCut, scrollTower, scrollCreep, scrollTricks, towerLearn, creepLearn, tricksCanvas})
    Show(go, false);
}

// One scroll view serves the tower, creep and trick strips, so opening a page swaps its content
// and resets the position, or the offset of the previous strip would carry over.
void Learn::SetStrip(GameObject* content) {
  if (!scrollSelect) return;
  scrollSelect->content = content ? content->GetComponent<engine::ui::RectTransform>() : nullptr;
  scrollSelect->SetNormalizedPosition({0, 1});
}

void Learn::ShowTowers() {
  HideAllPages();
  state = LearnState::Tower;
  Show(towerLearn, true);
  Show(scrollTower, true);
  SetStrip(scrollTower);
}

void Learn::ShowCreeps() {
  HideAllPages();
  state = LearnState::Creep;
  Show(creepLearn, true);
  Show(scrollCreep, true);
  SetStrip(scrollCreep);
}

// This page has no selection strip, so the scroll view keeps the content it had.
void Learn::ShowShortcuts() {
  HideAllPages();
  state = LearnState::Shortchuts;
  Show(shortCut, true);
}

void Learn::ShowTricks() {
  HideAllPages();
  state = LearnState::Tricks;
  Show(tricksCanvas, true);
  Show(scrollTricks, true);
  SetStrip(scrollTricks);
}

// ------------------------------------------------------------------ sounds

void Learn::PlayClip(const std::string& clip) {
  if (!thisAudioSource || clip.empty()) return;
  // There is a single source, so a new sound cuts off the one still playing.
  thisAudioSource->Stop();
  thisAudioSource->clip = engine::LoadAudioClip(clip);
  thisAudioSource->Play();
}

void Learn::PlayClick() {
  if (ResourcesManager* res = ResourcesManager::InstanceIfAny()) PlayClip(res->assets.click);
}

void Learn::PlayPrevius() {
  if (ResourcesManager* res = ResourcesManager::InstanceIfAny()) PlayClip(res->assets.previus);
}

// ------------------------------------------------------------------ tricks

void Learn::StartTricks() {
  for (size_t i = 0; i < trickSelectButtons.size(); ++i) {
    Button* bt = trickSelectButtons[i];
    if (!bt) continue;
    BtCount* count = learn::Count(bt);
    // Ids count from 1, as SelectTrick expects: the button at index 0 gets id 1. The listener
    // reads the id at the time of the click.
    count->id = static_cast<int32_t>(i) + 1;
    bt->onClick.AddListener([this, count] {
      PlayClick();
      SelectTrick(count->id);
    });
  }
  // No click sound is added here because NextTrick and PreviusTrick play it themselves.
  if (nextBt) nextBt->onClick.AddListener([this] { NextTrick(); });
  if (previusBt) previusBt->onClick.AddListener([this] { PreviusTrick(); });
  trickSelected = 1;
  SelectTrick(1);
  learn::SizeStrip(scrollTricks, trickSelectButtons.size());
}

// Takes a trick number counted from 1. For n = 12 the strip jumps to its far end, the button and
// the page at index 11 are picked, and the text is trick12.
void Learn::SelectTrick(int32_t n) {
  trickSelected = n;
  for (Button* bt : trickSelectButtons) learn::Tint(bt, ConstantsTD::SemiBlackColor);
  if (scrollSelect) scrollSelect->SetNormalizedPosition({n < 11 ? 0.f : 1.f, 1});
  // Tested apart from the page range below, since the number of buttons may differ from
  // kTrickPages.
  if (n >= 1 && n <= static_cast<int32_t>(trickSelectButtons.size()))
    learn::Tint(trickSelectButtons[static_cast<size_t>(n - 1)], ConstantsTD::BronzeColor);
  for (GameObject* page : trickPages) Show(page, false);
  // A number outside the pages leaves all of them hidden and the text unchanged.
  if (n < 1 || n > kTrickPages) return;
  Show(trickPages[static_cast<size_t>(n - 1)], true);
  if (!currentLang) return;
  // Indexed by n - 1, so the order must follow trickPages. The second entry is trick21 because
  // that page joins two texts: trick21, then ". " and trick22.
  static constexpr TextKey kPage[kTrickPages] = {
      TextKey::trick1,  TextKey::trick21, TextKey::trick3,  TextKey::trick4,  TextKey::trick5,  TextKey::trick6,
      TextKey::trick7,  TextKey::trick8,  TextKey::trick9,  TextKey::trick10, TextKey::trick11, TextKey::trick12,
      TextKey::trick13, TextKey::trick14, TextKey::trick15, TextKey::trick16};
  std::string text = (*currentLang)[kPage[n - 1]];
  if (n == 2) text += ". " + (*currentLang)[TextKey::trick22];
  learn::SetText(infoText, text);
}

void Learn::NextTrick() {
  // Wraps around: after page kTrickPages comes page 1.
  SelectTrick(trickSelected + 1 > kTrickPages ? 1 : trickSelected + 1);
  PlayClick();
}

void Learn::PreviusTrick() {
  // Wraps the other way: from page 1 the step gives 0, which is below 1, so the last page is
  // chosen.
  SelectTrick(trickSelected - 1 < 1 ? kTrickPages : trickSelected - 1);
  PlayClick();
}

}  // namespace td
