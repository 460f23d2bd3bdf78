/*
 * Wires the buttons of three side panels and carries out their choices: sound switches, creep look
 * and vote. Each panel claims its singleton slot in Awake, and Start wires nothing on an instance
 * that does not hold it. Choices are written to the stored preferences, and the settings and skin
 * panels then redraw their buttons from those stored values. Panels close through the menu
 * controller's PreviusState, after a 0.3 s wait once a look or a vote is chosen.
 */
#include "menus/MenuPanels.h"

#include <algorithm>

#include "flow/AppManager.h"
#include "core/ConstantsTD.h"
#include "core/PrefsManager.h"
#include "engine/app.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/scene.h"
#include "engine/ui/text.h"
#include "core/AnalyticsManager.h"
#include "menus/MenuManager.h"
#include "menus/GUIScript.h"

namespace td {

namespace {

MenuManager* Menu() { return MenuManager::InstanceIfAny(); }
void Click() {
  if (MenuManager* m = Menu()) m->PlayClick();
}
void Back() {
  if (MenuManager* m = Menu()) m->PlayPrevius();
}
// Replaces the button's listeners, so wiring it again does not make one click act twice. A null
// button is skipped, which lets a panel lack some of its buttons.
void Wire(engine::ui::Button* bt, std::function<void()> action) {
  if (!bt) return;
  bt->onClick.RemoveAllListeners();
  bt->onClick.AddListener(std::move(action));
}

// Moves the mixer that `source` plays into (the given one when the source
// has none) to `snapshot` over 0.4 s.
void Transition(engine::AudioSource* source, engine::AudioMixer& fallback, const char* snapshot) {
  engine::AudioMixer* mixer = &fallback;
  if (source && source->outputAudioMixerGroup && source->outputAudioMixerGroup->audioMixer)
    mixer = source->outputAudioMixerGroup->audioMixer;
  // A mixer without a snapshot of this name stays as it is.
  if (auto* s = mixer->FindSnapshot(snapshot)) s->TransitionTo(0.4f);
}

}  // namespace

// ------------------------------------------------------------ settings

void ButtonsSettings::Awake() {
  if (!Claim(this)) engine::Destroy(this);
}
void ButtonsSettings::OnDestroy() { Release(this); }

void ButtonsSettings::Start() {
  // A duplicate that failed the claim in Awake must not take over the buttons, and wired_ keeps a
  // repeated Start from wiring them again.
  if (InstanceIfAny() != this || wired_) return;
  wired_ = true;
  Wire(aboutBt, [] {
    if (MenuManager* m = Menu()) m->ChangeMenuState(MenuState::GUI);
    GUIScript::currentUi = GUIState::About;
    Click();
  });
  Wire(languageBt, [] {
    if (MenuManager* m = Menu()) m->ChangeMenuState(MenuState::GUI);
    GUIScript::currentUi = GUIState::Language;
    Click();
  });
  engine::Ref<ButtonsSettings> self(this);
  Wire(effectsBt, [self] {
    if (!self) return;
    PrefsManager* prefs = PrefsManager::InstanceIfAny();
    // Read before the switch, because EffectsOn and EffectsOff overwrite the preference. Missing
    // preferences count as off, so the click then switches the effects on. The click sound is
    // started ahead of the 0.4 s mixer transition.
    const bool wasOn = prefs && prefs->AreEffectsOn();
    Click();
    wasOn ? self->EffectsOff() : self->EffectsOn();
    self->CheckMusicEffectsSprite();
  });
  Wire(musicBt, [self] {
    if (!self) return;
    PrefsManager* prefs = PrefsManager::InstanceIfAny();
    // Same order as for the effects: read the old value, click, switch, then recolor the icons
    // from what is now stored.
    const bool wasOn = prefs && prefs->AreMusicOn();
    Click();
    wasOn ? self->MusicOff() : self->MusicOn();
    self->CheckMusicEffectsSprite();
  });
  Wire(exitGameBt, [] {
    Click();
    engine::Application::Quit();
  });
  for (engine::ui::Button* bt : {backSettings, continueBt})
    Wire(bt, [] {
      Back();
      if (MenuManager* m = Menu()) m->PreviusState();
    });
  CheckMusicEffectsSprite();
}

// The icons are reread at each opening, so they also follow changes made while the panel was
// closed.
void ButtonsSettings::OnEnable() { CheckMusicEffectsSprite(); }

// Without a menu controller or a music source the shared music mixer is moved instead. The
// preference is stored whether or not a snapshot was found. The other three switches work the same
// way.
void ButtonsSettings::MusicOn() {
  MenuManager* m = Menu();
  Transition(m ? m->musicSource : nullptr, engine::audio::MusicMixer(), "On");
  if (PrefsManager* prefs = PrefsManager::InstanceIfAny()) prefs->SetAreMusicOn(true);
}
void ButtonsSettings::MusicOff() {
  MenuManager* m = Menu();
  Transition(m ? m->musicSource : nullptr, engine::audio::MusicMixer(), "Off");
  if (PrefsManager* prefs = PrefsManager::InstanceIfAny()) prefs->SetAreMusicOn(false);
}
void ButtonsSettings::EffectsOn() {
  MenuManager* m = Menu();
  Transition(m ? m->effectsSource : nullptr, engine::audio::EffectsMixer(), "On");
  if (PrefsManager* prefs = PrefsManager::InstanceIfAny()) prefs->SetAreEffectsOn(true);
}
void ButtonsSettings::EffectsOff() {
  MenuManager* m = Menu();
  Transition(m ? m->effectsSource : nullptr, engine::audio::EffectsMixer(), "Off");
  if (PrefsManager* prefs = PrefsManager::InstanceIfAny()) prefs->SetAreEffectsOn(false);
}

// White marks a setting that is on, the half-black tint one that is off. Without preferences the
// colors stay unchanged.
void ButtonsSettings::CheckMusicEffectsSprite() {
  PrefsManager* prefs = PrefsManager::InstanceIfAny();
  if (!prefs) return;
  if (effectImg) effectImg->color = prefs->AreEffectsOn() ? ConstantsTD::WhiteColor : ConstantsTD::SemiBlackColor;
  if (musicImg) musicImg->color = prefs->AreMusicOn() ? ConstantsTD::WhiteColor : ConstantsTD::SemiBlackColor;
}

// Brings the mixers in line with the stored settings. The On and Off methods write back the value
// just read, so the preferences end up the same.
void ButtonsSettings::CheckMusicEffects() {
  PrefsManager* prefs = PrefsManager::InstanceIfAny();
  if (!prefs) return;
  prefs->AreEffectsOn() ? EffectsOn() : EffectsOff();
  if (prefs->AreMusicOn()) {
    MusicOn();
    engine::LogInfo("MusicOn");
  } else {
    MusicOff();
    engine::LogInfo("MusicOff");
  }
}

// ------------------------------------------------------------ skins

void ButtonsSkin::Awake() {
  if (!Claim(this)) engine::Destroy(this);
}
void ButtonsSkin::OnDestroy() { Release(this); }

void ButtonsSkin::Start() {
  if (InstanceIfAny() != this) return;
  engine::Ref<ButtonsSkin> self(this);
  Wire(fantasyBt, [self] {
    if (self) self->Choose(static_cast<int32_t>(CreepAddons::Fantasy));
  });
  Wire(defaultBt, [self] {
    if (self) self->Choose(static_cast<int32_t>(CreepAddons::Default));
  });
  Wire(backBt, [] {
    Back();
    if (MenuManager* m = Menu()) m->PreviusState();
  });
  SetInteractable();
}

void ButtonsSkin::Choose(int32_t look) {
  // The preference and the app's own copy are set together so that they agree. SetInteractable
  // reads the preference and therefore has to come after this write.
  if (PrefsManager* prefs = PrefsManager::InstanceIfAny()) prefs->SetCreepAddon(look);
  if (AppManager* app = AppManager::InstanceIfAny()) app->creepAddon = look;
  SetInteractable();
  StartRoutine(CloseBox(), "CloseBox");
  Click();
}

// Disables the button of the look in use, so only the other one can be picked. A stored value that
// is neither look leaves both buttons as they were.
void ButtonsSkin::SetInteractable() {
  PrefsManager* prefs = PrefsManager::InstanceIfAny();
  if (!prefs || !fantasyBt || !defaultBt) return;
  if (prefs->CreepAddon() == static_cast<int32_t>(CreepAddons::Fantasy)) {
    fantasyBt->interactable = false;
    defaultBt->interactable = true;
  } else if (prefs->CreepAddon() == static_cast<int32_t>(CreepAddons::Default)) {
    fantasyBt->interactable = true;
    defaultBt->interactable = false;
  }
}

engine::Routine ButtonsSkin::CloseBox() {
  // The changed buttons stay on screen for this time. The menu controller is looked up after the
  // wait, since it may be gone by then.
  co_await engine::WaitForSeconds(0.3f);
  if (MenuManager* m = Menu()) m->PreviusState();
}

// ------------------------------------------------------------ vote

void ButtonsVote::Awake() {
  if (!Claim(this)) {
    engine::Destroy(this);
    return;
  }
  voteNumber = ConstantsTD::vote_version;
}
void ButtonsVote::OnDestroy() { Release(this); }

void ButtonsVote::Start() {
  if (InstanceIfAny() != this) return;
  btLabels = {"Campaign Mode", "New Maps Challenge"};
  // StartList has to run first: it collects the options and hides them, and SetButtons then shows
  // as many as there are labels.
  StartList();
  SetButtons();
}

// Rebuilds both lists from the options switched on in the panels, then hides those options.
// Options already hidden are left out, so a second call finds only the ones shown again in
// between.
void ButtonsVote::StartList() {
  btList.clear();
  imgList.clear();
  if (btPanel) {
    std::vector<engine::ui::Button*> all;
    btPanel->GetComponentsInChildren<engine::ui::Button>(all, true);
    for (engine::ui::Button* b : all) {
      // The search includes inactive objects, hence this filter. activeSelf tests the object's own
      // switch, so options still count while a parent panel is closed.
      if (!b->gameObject()->activeSelf()) continue;
      btList.push_back(b);
      b->gameObject()->SetActive(false);
    }
  }
  if (imgPanel) {
    std::vector<engine::ui::Image*> all;
    imgPanel->GetComponentsInChildren<engine::ui::Image>(all, true);
    for (engine::ui::Image* i : all) {
      if (!i->gameObject()->activeSelf()) continue;
      imgList.push_back(i);
      i->gameObject()->SetActive(false);
    }
  }
}

void ButtonsVote::SetButtons() {
  // Labels, images and buttons are paired by index. With two labels and four buttons, buttons 0
  // and 1 are shown and the other two stay hidden; a label without a button is not shown.
  for (size_t i = 0; i < btLabels.size(); ++i) {
    if (i < imgList.size()) {
      imgList[i]->gameObject()->SetActive(true);
      if (imgList[i]->sprite) imgList[i]->color = ConstantsTD::WhiteColor;
    }
    if (i < btList.size()) {
      engine::ui::Button* bt = btList[i];
      bt->gameObject()->SetActive(true);
      if (auto* t = bt->gameObject()->GetComponentInChildren<engine::ui::Text>(true)) t->text = btLabels[i];
      engine::Ref<ButtonsVote> self(this);
      Wire(bt, [self, i] {
        if (self) self->Vote(i);
      });
    }
  }
  Wire(backBt, [] {
    Back();
    if (MenuManager* m = Menu()) m->PreviusState();
  });
}

void ButtonsVote::Vote(size_t index) {
  // The index must be within btLabels, as it is for the listeners wired in SetButtons. Spaces are
  // dropped for the event name: "Campaign Mode" with voteNumber 3 gives "Vote_CampaignModev_3".
  std::string option = btLabels[index];
  option.erase(std::remove(option.begin(), option.end(), ' '), option.end());
  const std::string event = "Vote_" + option + "v_" + std::to_string(voteNumber);
  AnalyticsManager::LogEventName(event);
  engine::LogInfo(event);
  // The key holds the vote number and not the option, so each vote has its own mark.
  engine::PrefsStore::Instance().SetInt("Vote_" + std::to_string(voteNumber), 1);
  // The chosen option stays visible but can't be clicked again during the wait before closing,
  // while DisableButtons hides the others.
  if (index < btList.size()) btList[index]->interactable = false;
  DisableButtons(index);
  Back();
  StartRoutine(CloseBox(), "CloseBox");
}

void ButtonsVote::DisableButtons(size_t index) {
  for (size_t i = 0; i < btList.size(); ++i)
    if (i != index) btList[i]->gameObject()->SetActive(false);
  for (size_t i = 0; i < imgList.size(); ++i)
    if (i != index) imgList[i]->gameObject()->SetActive(false);
}

engine::Routine ButtonsVote::DisableGrid() {
  // The options are placed once and keep their places: nothing to freeze
  // after the wait.
  co_await engine::WaitForSeconds(0.2f);
}

engine::Routine ButtonsVote::CloseBox() {
  co_await engine::WaitForSeconds(0.3f);
  if (MenuManager* m = Menu()) m->PreviusState();
}

}  // namespace td
