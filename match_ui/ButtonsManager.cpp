/*
 * Turns clicks on the match's buttons into calls on the tower, item, camera, audio and scene
 * managers. Start wires the match buttons once; the item buttons are wired there too or, if they
 * arrive later, by SetItemButtons, with a flag for each group against double wiring. Handlers look
 * the managers up at the moment of the click and skip what is missing. The sell and upgrade
 * buttons need a first click to arm them and a second to act, while their box versions act at
 * once. Toggles, sound and touch anchor live in the preferences, and the pictures are redrawn from
 * there.
 */
#include "match_ui/ButtonsManager.h"

#include <array>
#include <cmath>
#include <utility>

#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "battle/Ultimates.h"
#include "core/HookCalls.h"
#include "flow/AppManager.h"
#include "core/AudioManager.h"
#include "core/ConstantsTD.h"
#include "core/FPS.h"
#include "core/Loading.h"
#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "flow/FlowHooks.h"
#include "flow/RoomManager.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/time.h"
#include "engine/ui/rect_transform.h"
#include "match/CameraManager.h"
#include "match/DragPlaceTower.h"
#include "match/InputManager.h"
#include "match/ItemManager.h"
#include "match/MatchManager.h"
#include "match/MatchNetHooks.h"
#include "match/MenuItems.h"
#include "match_ui/Learn.h"
#include "match_ui/UIManager.h"
#include "core/AnalyticsManager.h"

namespace td {
namespace {

using engine::ui::Button;

// A missing button is skipped, so a layout need not supply each one. Listeners are added and not
// replaced: wiring the same button twice would run its action twice per click, which is what the
// wired flags prevent.
void OnClick(Button* bt, std::function<void()> fn) {
  if (bt) bt->onClick.AddListener(std::move(fn));
}

void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// Without a room manager or a room the match counts as single player, so the exit paths leave
// directly and send nothing to an opponent.
GameNetwork RoomNetwork() {
  RoomManager* rooms = RoomManager::InstanceIfAny();
  return rooms && rooms->room ? rooms->room->gameNetwork : GameNetwork::Singleplayer;
}

void Tint(Button* bt, engine::Color c) {
  if (!bt) return;
  if (auto* img = bt->GetComponent<engine::ui::Image>()) img->color = c;
}

// The selected own tower of the interface, or nullptr.
TowerData* SelectedTower() {
  // The towerSelected flag is asked first, so pointers left over from an earlier selection are
  // ignored. The tower's data is preferred, and the runtime's data serves when only that was set.
  UIManager* ui = UIManager::Instance();
  if (!ui || !ui->towerSelected) return nullptr;
  if (ui->towerDataSelected) return ui->towerDataSelected;
  return ui->towerRuntimeSelected ? ui->towerRuntimeSelected->towerData() : nullptr;
}

// An empty sprite reference keeps the current picture instead of blanking the button.
void SetPicture(engine::ui::Image* img, const SpriteRef& sprite) {
  if (img && !sprite.empty()) img->SetSprite(sprite);
}

void DisconnectSession() { CallHook(MatchNet().disconnectRealtime); }

// A floating text at a canvas element's place in the world, with the income sound.
void FloatingAt(Button* bt, const std::string& text, engine::Color color) {
  // Places the text at the centre of the button's screen rectangle, converted to world space: a
  // rectangle at x = 100 with width 40 gives x = 120 on the screen. If the button, the camera or
  // the rectangle is missing, the position stays at the world origin. Without an income sound the
  // text is still requested, with a null clip; without an audio manager nothing happens.
  AudioManager* audio = AudioManager::InstanceIfAny();
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  if (!audio) return;
  engine::Vector3 position{};
  engine::Camera* cam = engine::Camera::main();
  if (bt && cam)
    if (auto r = engine::ScreenRectOf(bt->gameObject()))
      position = cam->ScreenToWorldPoint({r->x + r->width * 0.5f, r->y + r->height * 0.5f, 0.f});
  const engine::AudioClip* clip = res && !res->assets.incomeSound.empty()
                                      ? engine::LoadAudioClip(res->assets.incomeSound)
                                      : nullptr;
  audio->PlaySoundAnimation(clip, text, 1, position, color, 1);
}

}  // namespace

void ButtonsManager::Awake() {
  // If another instance already holds the place, this one removes itself, so two managers do not
  // answer the same clicks. OnDestroy gives the place back.
  if (!Claim(this)) engine::Destroy(this);
}

void ButtonsManager::OnDestroy() { Release(this); }

void ButtonsManager::Start() {
  AppManager* app = AppManager::InstanceIfAny();
  // The touch anchor has no use with a mouse. If there is no AppManager, the device counts as not
  // being a desktop and the anchor is shown.
  Show(anchorMouse, !(app && app->desktop));
  if (DragPlaceTower* place = DragPlaceTower::InstanceIfAny()) place->grid = true;
  // Guards the listeners: a second pass would add each of them again.
  if (wired_) return;
  wired_ = true;
  WireMatchButtons();
  WireItemButtons();
  if (app)
    if (FPS* fps = app->GetComponent<FPS>()) {
      PrefsManager* prefs = PrefsManager::InstanceIfAny();
      // Without preferences the display is switched off.
      fps->SetEnabled(prefs && prefs->ShowFPS());
    }
}

void ButtonsManager::OnEnable() { CheckMusicEffectsSprite(); }

// ------------------------------------------------------------------ sounds

void ButtonsManager::Play(const SoundRef& clip) {
  if (clip.empty()) return;
  if (AudioManager* audio = AudioManager::InstanceIfAny()) audio->PlaySound(engine::LoadAudioClip(clip), 1);
}

void ButtonsManager::PlayClick() {
  if (ResourcesManager* res = ResourcesManager::InstanceIfAny()) Play(res->assets.click2);
}

void ButtonsManager::PlayPrevius() {
  if (ResourcesManager* res = ResourcesManager::InstanceIfAny()) Play(res->assets.previus);
}

void ButtonsManager::PlayError() {
  if (ResourcesManager* res = ResourcesManager::InstanceIfAny()) Play(res->assets.error);
}

void ButtonsManager::PlaySuccess() {
  if (ResourcesManager* res = ResourcesManager::InstanceIfAny()) Play(res->assets.success);
}

// ------------------------------------------------------ confirmation flags

void ButtonsManager::SetConfirmSell(bool v) {
  // Flag and picture change together: a check mark tells the player that the next click sells. Go
  // through this setter rather than writing the field, or the button shows the wrong state. The
  // two setters below follow the same rule.
  confirmSell_ = v;
  UIManager* ui = UIManager::Instance();
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  if (ui && res) SetPicture(ui->sellImage, v ? res->assets.buttonCheckmark : res->assets.buttonSell);
}

void ButtonsManager::SetConfirmUpgrade(bool v) {
  confirmUpgrade_ = v;
  UIManager* ui = UIManager::Instance();
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  if (ui && res) SetPicture(ui->upgradeImage, v ? res->assets.buttonCheckmark : res->assets.buttonUpgrade);
}

void ButtonsManager::SetConfirmUpgradeUltimate(bool v) {
  confirmUpgradeUltimate_ = v;
  UIManager* ui = UIManager::Instance();
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  // The idle picture is the same as that of the normal upgrade; there is no separate one for the
  // ultimate.
  if (ui && res) SetPicture(ui->upgradeUltimateImage, v ? res->assets.buttonCheckmark : res->assets.buttonUpgrade);
}

// action: 0 sell, 1 upgrade, 2 ultimate upgrade.
void ButtonsManager::Confirmed(bool& flag, void (ButtonsManager::*set)(bool), int action) {
  // The two-click rule for sell and upgrade. The first click finds the flag false, arms it through
  // the setter, which also swaps the picture, and returns; the next click finds it true and acts.
  // With no tower selected a click does nothing and does not arm either. The flag is not cleared
  // here: it stays armed until a setter is called with false, so code that changes the selection
  // has to do that.
  TowerData* tower = SelectedTower();
  if (!tower) return;
  if (!flag) {
    (this->*set)(true);
    PlayClick();
    return;
  }
  switch (action) {
    case 0: tower->SellTower(true); break;
    case 1: tower->UpgradeTower(true); break;
    default: tower->UpgradeUltimate(true); break;
  }
  PlayClick();
}

// ----------------------------------------------------------- time scale

float ButtonsManager::SpeedAfter(float scale, int factor) {
  // Pressing the current speed again goes back to normal, and while paused any speed button
  // resumes at normal speed first. From 6, factor 6 gives 1; from 3, factor 12 gives 12; from 0,
  // factor 12 gives 1. The floor makes a scale below 1, such as 0.5, count as paused.
  const int f = static_cast<int>(std::floor(scale));
  return (f == factor || f == 0) ? 1.f : static_cast<float>(factor);
}

void ButtonsManager::SpeedButton(int factor) {
  PlayClick();
  engine::Time::SetTimeScale(SpeedAfter(engine::Time::timeScale(), factor));
}

// The running speed is not remembered: a pause at 6 followed by UnPauseGame continues at 1.
void ButtonsManager::PauseGame() { engine::Time::SetTimeScale(0); }
void ButtonsManager::UnPauseGame() { engine::Time::SetTimeScale(1); }

// -------------------------------------------------------------- settings

void ButtonsManager::HideSettings() {
  if (UIManager* ui = UIManager::Instance()) Show(ui->settingsCanvas, false);
}

void ButtonsManager::SettingsButton() {
  UIManager* ui = UIManager::Instance();
  // One button opens and closes. Only opening loads the stored values into the controls, so a
  // preference changed elsewhere shows the next time the panel opens.
  engine::GameObject* canvas = ui ? ui->settingsCanvas : nullptr;
  if (canvas && canvas->activeSelf()) {
    canvas->SetActive(false);
  } else {
    Show(canvas, true);
    if (PrefsManager* prefs = PrefsManager::InstanceIfAny()) {
      // Should setting a toggle raise its change event, the listener writes back the value that
      // was just read, so filling the controls does not alter a preference.
      if (zoomSelectToggle) zoomSelectToggle->SetIsOn(prefs->ZoomSelect());
      if (confirmPlaceToggle) confirmPlaceToggle->SetIsOn(prefs->ConfirmPlace());
      if (autoHideInfoToggle) autoHideInfoToggle->SetIsOn(prefs->AutoHideInfo());
      if (showFPSToggle) showFPSToggle->SetIsOn(prefs->ShowFPS());
      if (upgradeInBoxToggle) upgradeInBoxToggle->SetIsOn(prefs->UpgradeInMap());
    }
    SetAnchor();
    CameraManager* cam = CameraManager::InstanceIfAny();
    // Opening the settings closes the enemy mini view, and closing them does not bring it back.
    if (cam && cam->areEnemyMiniCamOn) cam->HideEnemyMiniCamera();
  }
  PlayClick();
}

void ButtonsManager::WireToggles() {
  // Ties a toggle to one setter of the preferences. The lambda keeps the member pointer by value
  // and looks the preferences up at each change, so it holds no pointer to them.
  auto bind = [](engine::ui::Toggle* t, void (PrefsManager::*set)(bool)) {
    if (!t) return;
    t->onValueChanged.AddListener([set](bool on) {
      if (PrefsManager* prefs = PrefsManager::InstanceIfAny()) (prefs->*set)(on);
    });
  };
  bind(zoomSelectToggle, &PrefsManager::SetZoomSelect);
  bind(confirmPlaceToggle, &PrefsManager::SetConfirmPlace);
  bind(autoHideInfoToggle, &PrefsManager::SetAutoHideInfo);
  bind(upgradeInBoxToggle, &PrefsManager::SetUpgradeInMap);
  bind(showFPSToggle, &PrefsManager::SetShowFPS);
  // A second listener on the same toggle: the one bound above stores the choice, this one applies
  // it to the running display.
  if (showFPSToggle)
    showFPSToggle->onValueChanged.AddListener([](bool on) {
      AppManager* app = AppManager::InstanceIfAny();
      if (FPS* fps = app ? app->GetComponent<FPS>() : nullptr) fps->SetEnabled(on);
    });
}

// ---------------------------------------------------------------- sound

namespace {

// Fades to a named snapshot over 0.4. The mixer comes from the source's own output group if that
// whole chain exists, otherwise the fallback is used. If the mixer has no snapshot of that name,
// the sound stays as it is.
void Transition(engine::AudioSource* source, engine::AudioMixer& fallback, const char* snapshot) {
  engine::AudioMixer* mixer = &fallback;
  if (source && source->outputAudioMixerGroup && source->outputAudioMixerGroup->audioMixer)
    mixer = source->outputAudioMixerGroup->audioMixer;
  if (auto* s = mixer->FindSnapshot(snapshot)) s->TransitionTo(0.4f);
}

engine::AudioSource* MusicSource() {
  UIManager* ui = UIManager::Instance();
  return ui ? ui->musicSource : nullptr;
}

engine::AudioSource* EffectsSource() {
  UIManager* ui = UIManager::Instance();
  return ui ? ui->effectsSource : nullptr;
}

}  // namespace

// Switching music or effects has two halves, the fade that is heard and the preference that lasts.
// The four methods here do both, whereas CheckMusicEffects does the first half alone.
void ButtonsManager::MusicOff() {
  Transition(MusicSource(), engine::audio::MusicMixer(), "Off");
  if (PrefsManager* p = PrefsManager::InstanceIfAny()) p->SetAreMusicOn(false);
}

void ButtonsManager::MusicOn() {
  Transition(MusicSource(), engine::audio::MusicMixer(), "On");
  if (PrefsManager* p = PrefsManager::InstanceIfAny()) p->SetAreMusicOn(true);
}

void ButtonsManager::EffectsOff() {
  Transition(EffectsSource(), engine::audio::EffectsMixer(), "Off");
  if (PrefsManager* p = PrefsManager::InstanceIfAny()) p->SetAreEffectsOn(false);
}

void ButtonsManager::EffectsOn() {
  Transition(EffectsSource(), engine::audio::EffectsMixer(), "On");
  if (PrefsManager* p = PrefsManager::InstanceIfAny()) p->SetAreEffectsOn(true);
}

void ButtonsManager::MusicButton() {
  PrefsManager* prefs = PrefsManager::InstanceIfAny();
  // The stored preference is the state that gets flipped. Without preferences the music counts as
  // off here, so the click asks for it to be on.
  const bool on = prefs && prefs->AreMusicOn();
  PlayClick();
  if (on)
    MusicOff();
  else
    MusicOn();
  // Has to follow the switch, since the icon's colour is read from the preference that was just
  // written.
  CheckMusicEffectsSprite();
}

void ButtonsManager::EffectsButton() {
  PrefsManager* prefs = PrefsManager::InstanceIfAny();
  const bool on = prefs && prefs->AreEffectsOn();
  // Played before the switch, so that the click still starts while the effects are on when the
  // player is turning them off.
  PlayClick();
  if (on)
    EffectsOff();
  else
    EffectsOn();
  CheckMusicEffectsSprite();
}

// Brings the mixers in line with the stored choice without writing anything. Missing preferences
// count as on here.
void ButtonsManager::CheckMusicEffects() {
  PrefsManager* prefs = PrefsManager::InstanceIfAny();
  const bool effects = !prefs || prefs->AreEffectsOn();
  const bool music = !prefs || prefs->AreMusicOn();
  Transition(EffectsSource(), engine::audio::EffectsMixer(), effects ? "On" : "Off");
  Transition(MusicSource(), engine::audio::MusicMixer(), music ? "On" : "Off");
  engine::LogInfo(music ? "MusicOn" : "MusicOff");
}

void ButtonsManager::CheckMusicEffectsSprite() {
  PrefsManager* prefs = PrefsManager::InstanceIfAny();
  const bool effects = !prefs || prefs->AreEffectsOn();
  const bool music = !prefs || prefs->AreMusicOn();
  // White shows the icon in its own colours, the darker tint marks the sound as off. Either
  // picture may be absent.
  if (effectImg) effectImg->color = effects ? ConstantsTD::WhiteColor : ConstantsTD::SemiBlackColor;
  if (musicImg) musicImg->color = music ? ConstantsTD::WhiteColor : ConstantsTD::SemiBlackColor;
}

// ------------------------------------------------------------ input mode

void ButtonsManager::SetInputMode(InputMode mode) {
  // The mode goes both to the running placement and into the preferences. It must be stored before
  // SetAnchor, which reads it back to pick the button to highlight.
  if (DragPlaceTower* place = DragPlaceTower::InstanceIfAny()) place->inputMode = mode;
  if (PrefsManager* prefs = PrefsManager::InstanceIfAny()) prefs->SetInputMode(mode);
  SetAnchor();
  PlayClick();
}

void ButtonsManager::ClearAllAnchor() {
  for (Button* bt : {MiddleBt, URBt, ULBt, DRBt, DLBt}) Tint(bt, ConstantsTD::WhiteColor);
}

void ButtonsManager::SetAnchor() {
  // All five are reset to white first, so at most one is gold afterwards. Without preferences, or
  // with a mode not listed below, none is.
  ClearAllAnchor();
  PrefsManager* prefs = PrefsManager::InstanceIfAny();
  if (!prefs) return;
  switch (prefs->InputMode()) {
    case InputMode::Mouse: Tint(MiddleBt, ConstantsTD::GoldColor); break;
    case InputMode::TouchUR: Tint(URBt, ConstantsTD::GoldColor); break;
    case InputMode::TouchUL: Tint(ULBt, ConstantsTD::GoldColor); break;
    case InputMode::TouchDR: Tint(DRBt, ConstantsTD::GoldColor); break;
    case InputMode::TouchDL: Tint(DLBt, ConstantsTD::GoldColor); break;
    default: break;
  }
}

// ------------------------------------------------------ target priority

TargetPriority ButtonsManager::StepPriority(TargetPriority p, int step) {
  // Steps around the list in both directions. The remainder in C++ keeps the sign, so n is added
  // and the remainder taken again: with n = 4, one step back from 0 gives -1, then 3. This relies
  // on the priorities being numbered from 0 without gaps.
  constexpr int n = EnumCount<TargetPriority>();
  const int v = ((static_cast<int>(p) + step) % n + n) % n;
  return static_cast<TargetPriority>(v);
}

void ButtonsManager::StepSelected(int step) {
  // The priority comes from the selectedTowerPriority hook if it is set, otherwise from the
  // selected tower's runtime. If neither gives a value, nothing changes, the label included.
  std::optional<TargetPriority> current;
  TowerRuntime* runtime = nullptr;
  if (selectedTowerPriority) {
    current = selectedTowerPriority();
  } else if (TowerData* tower = SelectedTower()) {
    runtime = tower->GetComponent<TowerRuntime>();
    if (runtime) current = runtime->targetPriority();
  }
  if (!current) return;
  const TargetPriority next = StepPriority(*current, step);
  // The hooks belong together: reading through the first leaves runtime null, so the new value can
  // only be written through the second.
  if (setSelectedTowerPriority)
    setSelectedTowerPriority(next);
  else if (runtime)
    runtime->targetPriority(next);
  if (modeLabel) modeLabel->text = std::string(EnumName(next));
}

void ButtonsManager::NextAttackPriority() { StepSelected(+1); }
void ButtonsManager::PreviusAttackPriority() { StepSelected(-1); }

void ButtonsManager::CheckButtonUpgrade(const TowerData& tower) {
  if (upgradeBt1) upgradeBt1->interactable = tower.CanUpgradeTower();
}

// ---------------------------------------------------------- enemy views

void ButtonsManager::EnemyMiniCamBt() {
  CameraManager* cam = CameraManager::InstanceIfAny();
  // Ignored while the full enemy view is on; SpyBt is the way out of that one.
  if (!cam || cam->areEnemyCamOn) return;
  if (!cam->areEnemyMiniCamOn)
    cam->ShowEnemyMiniCamera();
  else
    cam->HideEnemyMiniCamera();
}

void ButtonsManager::FitCamera() {
  if (CameraManager* cam = CameraManager::InstanceIfAny()) {
    // The aspect check runs before the camera is set up again. The scale button uses this
    // directly, and SpyBt uses it on the way back to the own board.
    cam->CheckAspectInGame();
    cam->Init();
  }
}

void ButtonsManager::SpyBt() {
  CameraManager* cam = CameraManager::InstanceIfAny();
  if (!cam) return;
  // The full view switches back in steps: the own camera is fitted, the allied mini view and the
  // enemy camera are hidden, and the enemy mini view is shown. Leaving therefore ends with the
  // mini view open, even if it was closed before.
  if (cam->areEnemyCamOn) {
    FitCamera();
    cam->HideAlliedMiniCamera();
    cam->HideEnemyCamera();
    cam->ShowEnemyMiniCamera();
  } else {
    cam->ShowEnemyCamera();
  }
}

// ---------------------------------------------------------- leaving

void ButtonsManager::RestartGame() {
  // Loads scene 2, the one the restart and star box buttons load as well, while ExitGame loads
  // scene 1.
  CallHook(Flow().adsGameFinished);
  if (Loading* loading = Loading::Instance()) loading->LoadScene(2, 1);
}

void ButtonsManager::ExitGame() {
  // The order matters: the end of the game is reported and the bot and the singletons are reset
  // before the load is requested, so the next scene is not entered with this match's state.
  CallHook(Flow().adsGameFinished);
  CallHook(Flow().botReset, 1);
  if (AppManager* app = AppManager::InstanceIfAny()) app->ResetSingletons();
  if (Loading* loading = Loading::Instance()) loading->LoadScene(1, 1);
}

// --------------------------------------------------------------- wiring

void ButtonsManager::WireMatchButtons() {
  // The handlers below capture this and the buttons keep them, so the manager has to live as long
  // as its buttons can be clicked.
  OnClick(playOnlineBt, [this] {
    AppManager* app = AppManager::InstanceIfAny();
    // Refused during a real online match and while a search is already running; neither case plays
    // a click.
    if (RoomNetwork() == GameNetwork::Multiplayer || !app || app->searchingGame) return;
    // The wish for a match is left on the AppManager before ExitGame takes the player out of this
    // scene.
    app->forceMatch = true;
    AnalyticsManager::LogEventName("PlayOnlineByMessage");
    PlayClick();
    ExitGame();
  });
  OnClick(playAgainBt, [this] {
    if (UIManager* ui = UIManager::Instance()) ui->PlayerPlayAgain();
    PlayClick();
  });
  OnClick(addFriendBt, [this] {
    // A request to the opponent with no message; the button is spent either way.
    if (RoomManager* rooms = RoomManager::Instance()) CallHook(MatchNet().sendFriendRequest, rooms->enemyId, "");
    if (addFriendBt) addFriendBt->interactable = false;
    PlayClick();
  });
  OnClick(reportPlayerBt, [this] {
    CallHook(Flow().sparkReportPlayer);
    // Disabled after the first click, so one press sends one report.
    if (reportPlayerBt) reportPlayerBt->interactable = false;
    PlayClick();
  });
  OnClick(create40Tower, [] {
    if (InputManager* input = InputManager::InstanceIfAny()) input->StartRoutine(input->Create40Towers(), "Create40Towers");
  });
  OnClick(create80Tower, [] {
    if (InputManager* input = InputManager::InstanceIfAny()) input->StartRoutine(input->Create80Towers(), "Create80Towers");
  });
  for (Button* bt : {confirmPlaceBt, confirmPlace2Bt})
    OnClick(bt, [] {
      if (InputManager* input = InputManager::InstanceIfAny()) input->PlaceTower();
    });
  for (Button* bt : {cancelPlaceBt, cancelPlace2Bt})
    OnClick(bt, [] {
      if (InputManager* input = InputManager::InstanceIfAny()) input->CancelPlaceTower();
    });
  OnClick(finishExitBt, [this] {
    // Only a real online match has a session to drop here.
    if (RoomNetwork() == GameNetwork::Multiplayer) DisconnectSession();
    PlayClick();
    // The time scale belongs to the engine and not to the scene: without this, a paused or
    // twelvefold speed would carry over into the next one.
    engine::Time::SetTimeScale(1);
    ExitGame();
  });
  OnClick(enemyMiniCamBt, [this] {
    EnemyMiniCamBt();
    PlayClick();
  });
  OnClick(spyBt, [this] {
    SpyBt();
    PlayClick();
  });
  OnClick(settingsBt, [this] { SettingsButton(); });
  for (Button* bt : {continueBt, backBt})
    OnClick(bt, [this] {
      HideSettings();
      PlayClick();
    });
  OnClick(helpBt, [this] {
    HideSettings();
    if (Learn* help = Learn::InstanceIfAny()) help->Init();
    PlayClick();
  });
  OnClick(restartBt, [this] {
    CallHook(Flow().adsGameFinished);
    if (Loading* loading = Loading::Instance()) loading->LoadScene(2, 1);
    PlayClick();
  });
  OnClick(exitDisconnectBt, [this] {
    PlayClick();
    // Covers the fake opponent as well as a real one. The rematch is declined before the session
    // is dropped.
    if (RoomNetwork() != GameNetwork::Singleplayer) {
      if (UIManager* ui = UIManager::Instance()) ui->PlayerDontPlayAgain();
      DisconnectSession();
    }
    engine::Time::SetTimeScale(1);
    ExitGame();
  });
  OnClick(exitBt, [this] {
    // Only single player leaves at once. The other two cases send a disconnect through their hook
    // and load nothing here, so leaving the match depends on what follows from that message.
    switch (RoomNetwork()) {
      case GameNetwork::Singleplayer: ExitGame(); break;
      case GameNetwork::Fake:
        CallHook(MatchNet().sendDisconnectFake);
        break;
      case GameNetwork::Multiplayer:
        CallHook(MatchNet().sendDisconnect);
        break;
    }
    PlayClick();
  });
  OnClick(URBt, [this] { SetInputMode(InputMode::TouchUR); });
  OnClick(ULBt, [this] { SetInputMode(InputMode::TouchUL); });
  OnClick(DLBt, [this] { SetInputMode(InputMode::TouchDL); });
  OnClick(DRBt, [this] { SetInputMode(InputMode::TouchDR); });
  // The middle anchor has no touch mode of its own; it selects the mode used for the mouse.
  OnClick(MiddleBt, [this] { SetInputMode(InputMode::Mouse); });
  OnClick(pauseBt, [this] {
    PauseGame();
    PlayClick();
  });
  OnClick(speedUpBt, [this] { SpeedButton(3); });
  OnClick(speed6xBt, [this] { SpeedButton(6); });
  OnClick(speed12xBt, [this] { SpeedButton(12); });
  // The box buttons act at once on the selected tower.
  using TowerAction = bool (TowerData::*)(bool);
  // The three actions share the signature bool(bool), so a table of member pointers lets one
  // handler serve them. Their result is not used: the click sounds whenever a tower is selected.
  const std::array<std::pair<Button*, TowerAction>, 3> towerActions{{{sellBt1, &TowerData::SellTower},
                                                                      {upgradeBt1, &TowerData::UpgradeTower},
                                                                      {upgradeUltimateBt1, &TowerData::UpgradeUltimate}}};
  // The lambda copies the table entry, because the array is local and gone by the time of a click.
  // The renaming capture is used since structured bindings cannot be captured by plain name before
  // C++20.
  for (const auto& [bt, action] : towerActions)
    OnClick(bt, [this, action = action] {
      if (TowerData* t = SelectedTower()) {
        (t->*action)(true);
        PlayClick();
      }
    });
  OnClick(sellBt, [this] { Confirmed(confirmSell_, &ButtonsManager::SetConfirmSell, 0); });
  OnClick(upgradeBt, [this] { Confirmed(confirmUpgrade_, &ButtonsManager::SetConfirmUpgrade, 1); });
  OnClick(upgradeUltimateBt,
          [this] { Confirmed(confirmUpgradeUltimate_, &ButtonsManager::SetConfirmUpgradeUltimate, 2); });
  OnClick(nextAttackModeBt, [this] {
    PlayClick();
    NextAttackPriority();
  });
  OnClick(previusAttackModeBt, [this] {
    PlayClick();
    PreviusAttackPriority();
  });
  OnClick(ultimateBt, [] {
    TowerData* t = SelectedTower();
    TowerRuntime* runtime = t ? t->GetComponent<TowerRuntime>() : nullptr;
    // Works at level index 5 alone; at another level the click does nothing and stays silent.
    if (runtime && t->currentLevelIndex() == 5) Ultimates::ActiveUltimate(*runtime);
  });
  OnClick(effectsBt, [this] { EffectsButton(); });
  OnClick(scaleBt, [this] { FitCamera(); });
  OnClick(musicBt, [this] { MusicButton(); });
  OnClick(playAgain2Bt, [] {
    CallHook(Flow().adsGameFinished);
    if (Loading* loading = Loading::Instance()) loading->LoadScene(2, 1);
  });
  WireToggles();
}

void ButtonsManager::SetItemButtons(const ItemPanelButtons& b) {
  // Once item buttons are wired, a later set is ignored. If this is called before Start, the
  // fields are merely filled and Start does the wiring.
  if (itemsWired_) return;
  autoEquipBt = b.autoEquipBt;
  storeBackBt = b.storeBackBt;
  exitInfoBt = b.exitInfoBt;
  buyItemBt = b.buyItemBt;
  sellItemBt = b.sellItemBt;
  removeItemBt = b.removeItemBt;
  equipItemBt = b.equipItemBt;
  inventoryBt = b.inventoryBt;
  storeBt = b.storeBt;
  exitStoreBt = b.exitStoreBt;
  // The category buttons are picked by enum value, so the caller has to fill the array in the
  // order of ItemCategory.
  amuletBt = b.categoryBts[static_cast<size_t>(ItemCategory::Amulet)];
  helmetBt = b.categoryBts[static_cast<size_t>(ItemCategory::Helmet)];
  weaponBt = b.categoryBts[static_cast<size_t>(ItemCategory::Weapon)];
  armorBt = b.categoryBts[static_cast<size_t>(ItemCategory::Armor)];
  ringBt = b.categoryBts[static_cast<size_t>(ItemCategory::Ring)];
  shieldBt = b.categoryBts[static_cast<size_t>(ItemCategory::Shield)];
  // Handed over after start: wire them now.
  if (wired_) WireItemButtons();
}

void ButtonsManager::WireItemButtons() {
  if (itemsWired_) return;
  // The flag is raised only if at least one button exists. With none, Start leaves it down and
  // SetItemButtons can still deliver them. One button is enough to raise it, so the set should be
  // handed over as a whole.
  for (Button* bt : {autoEquipBt, storeBackBt, towerInfoBackBt, exitInfoBt, buyItemBt, sellItemBt, removeItemBt,
                     equipItemBt, inventoryBt, storeBt, exitStoreBt, amuletBt, helmetBt, weaponBt, armorBt, ringBt,
                     shieldBt})
    itemsWired_ |= bt != nullptr;
  // Functions rather than pointers, so each click finds the manager that exists at that moment.
  auto items = [] { return MenuItems::InstanceIfAny(); };
  auto shop = [] { return ItemManager::InstanceIfAny(); };
  OnClick(autoEquipBt, [this, shop] {
    UIManager* ui = UIManager::Instance();
    if (ItemManager* im = shop(); im && ui) im->AutoEquip(ui->towerRuntimeSelected);
    PlayClick();
  });
  for (Button* bt : {storeBackBt, exitInfoBt})
    OnClick(bt, [this, items] {
      if (MenuItems* mi = items()) mi->HideItemInfoBox();
      PlayClick();
    });
  OnClick(towerInfoBackBt, [this, items] {
    if (MenuItems* mi = items()) {
      mi->HideItemInfoBox();
      mi->HideStoreBox();
    }
    PlayClick();
  });
  OnClick(buyItemBt, [this, items, shop] {
    MenuItems* mi = items();
    ItemManager* im = shop();
    // With nothing selected the click is silent; the error sound is kept for a purchase that was
    // refused.
    if (!mi || !im || !mi->selectedItemInfo) return;
    const Item& item = *mi->selectedItemInfo;
    // Copied before the purchase: item refers into the menu's selection, which the calls below may
    // change.
    const int64_t price = item.gameStorePrice;
    if (!im->BuyItem(item)) {
      PlayError();
      return;
    }
    FloatingAt(buyItemBt, "- $" + std::to_string(price), ConstantsTD::RedColor);
    // Counted after a successful purchase only. The information box stays open here, unlike after
    // a sale, so the same item can be bought again.
    if (MatchManager* match = MatchManager::InstanceIfAny()) match->itemsCounter += 1;
    PlayClick();
  });
  OnClick(sellItemBt, [this, items, shop] {
    MenuItems* mi = items();
    ItemManager* im = shop();
    if (!mi || !im || !mi->selectedItemInfo) return;
    const Item& item = *mi->selectedItemInfo;
    const int64_t price = item.gameStorePrice;
    if (!im->SellItem(item, mi->selectedSlotType, mi->selectedIventoryIndex)) {
      PlayError();
      return;
    }
    // Worked out here for the floating text alone, so it has to follow the same rule as the gold
    // paid for a sale. The floor drops fractions: if the factor were 0.5, a price of 75 would show
    // 37.
    const auto refund = static_cast<int64_t>(std::floor(ConstantsTD::FactorItemRefundGold * static_cast<float>(price)));
    FloatingAt(sellItemBt, "+ $" + std::to_string(refund), ConstantsTD::GoldColor);
    mi->HideItemInfoBox();
    PlayClick();
  });
  OnClick(removeItemBt, [this, items, shop] {
    MenuItems* mi = items();
    ItemManager* im = shop();
    if (!mi || !im || !mi->selectedItemInfo) return;
    if (!im->RemoveEquipmentToInventory(*mi->selectedItemInfo)) {
      PlayError();
      return;
    }
    // The item has left the slot the box was describing, so the box closes. On a refusal it stays
    // open and the error sounds.
    mi->HideItemInfoBox();
    PlayClick();
  });
  OnClick(equipItemBt, [this, items, shop] {
    MenuItems* mi = items();
    ItemManager* im = shop();
    if (!mi || !im || !mi->selectedItemInfo) return;
    if (!im->SwapInventoryEquipment(*mi->selectedItemInfo, mi->selectedIventoryIndex)) {
      PlayError();
      return;
    }
    PlayClick();
    mi->HideItemInfoBox();
  });
  OnClick(inventoryBt, [this, items] {
    if (MenuItems* mi = items()) mi->SwitchInventoryBox();
    PlayClick();
  });
  OnClick(storeBt, [this, items] {
    if (MenuItems* mi = items()) {
      mi->ShowStoreBox();
      mi->HideItemInfoBox();
    }
    PlayClick();
  });
  OnClick(exitStoreBt, [this, items] {
    if (MenuItems* mi = items()) mi->HideStoreBox();
    PlayClick();
  });
  const std::array<std::pair<Button*, ItemCategory>, 6> categories{{{amuletBt, ItemCategory::Amulet},
                                                                     {helmetBt, ItemCategory::Helmet},
                                                                     {weaponBt, ItemCategory::Weapon},
                                                                     {armorBt, ItemCategory::Armor},
                                                                     {ringBt, ItemCategory::Ring},
                                                                     {shieldBt, ItemCategory::Shield}}};
  // As with the tower actions, button and category are copied into the handler because the table
  // does not outlive this method. The menu receives the category and the clicked button as a pair,
  // so a new category needs its entry here and in SetItemButtons.
  for (const auto& [bt, category] : categories) {
    OnClick(bt, [this, items, bt = bt, category = category] {
      if (MenuItems* mi = items()) {
        mi->SetStoreCategory(category);
        mi->SetStoreBt(bt);
      }
      PlayClick();
    });
  }
}

}  // namespace td
