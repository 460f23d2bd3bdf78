#pragma once
// The match scene's buttons and settings toggles: the one place where each
// of them gets its behaviour. The scene lays the buttons out and hands them
// over in the fields below; the handlers are attached in code when this
// object starts, so the scene binds nothing itself.
//
// Besides the handlers it owns the three confirmation flags of the in-map
// sell and upgrade buttons, the click, back and error sounds that other match
// code plays, the music and effects switches of the match, and ExitGame, the
// one routine that leaves a match for the menu scene.
//
//   speed buttons:  scale f = floor(time scale); f == N or f == 0 -> 1, else N
//   pause:          time scale 0
//   in-map sell / upgrade / ultimate: first press arms (check mark), second acts
#include <array>
#include <functional>
#include <optional>

#include "core/content/ContentTypes.h"
#include "core/enums.h"
#include "engine/behaviour.h"
#include "engine/singleton.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace td {

struct ItemPanelButtons;
class TowerData;

class ButtonsManager : public engine::Behaviour, public engine::Singleton<ButtonsManager> {
 public:
  using Button = engine::ui::Button;

  // ---- match buttons (any may be missing in a layout) ----
  Button* playOnlineBt = nullptr;
  Button* playAgainBt = nullptr;
  Button* addFriendBt = nullptr;
  Button* reportPlayerBt = nullptr;
  Button* create40Tower = nullptr;
  Button* create80Tower = nullptr;
  Button* confirmPlaceBt = nullptr;
  Button* confirmPlace2Bt = nullptr;
  Button* cancelPlaceBt = nullptr;
  Button* cancelPlace2Bt = nullptr;
  Button* finishExitBt = nullptr;
  Button* enemyMiniCamBt = nullptr;
  Button* spyBt = nullptr;
  Button* settingsBt = nullptr;
  Button* continueBt = nullptr;
  Button* restartBt = nullptr;
  Button* helpBt = nullptr;
  Button* exitDisconnectBt = nullptr;
  Button* exitBt = nullptr;
  Button* URBt = nullptr;
  Button* ULBt = nullptr;
  Button* DLBt = nullptr;
  Button* DRBt = nullptr;
  Button* MiddleBt = nullptr;
  Button* pauseBt = nullptr;
  Button* speedUpBt = nullptr;
  Button* speed6xBt = nullptr;
  Button* speed12xBt = nullptr;
  Button* sellBt1 = nullptr;
  Button* upgradeBt1 = nullptr;
  Button* upgradeUltimateBt1 = nullptr;
  Button* sellBt = nullptr;
  Button* upgradeBt = nullptr;
  Button* upgradeUltimateBt = nullptr;
  Button* nextAttackModeBt = nullptr;
  Button* previusAttackModeBt = nullptr;
  Button* ultimateBt = nullptr;
  Button* effectsBt = nullptr;
  Button* scaleBt = nullptr;
  Button* backBt = nullptr;
  Button* musicBt = nullptr;
  Button* playAgain2Bt = nullptr;
  Button* helpInfoBt = nullptr;  // referenced, never given a handler

  // ---- item shop buttons ----
  Button* autoEquipBt = nullptr;
  Button* storeBackBt = nullptr;
  Button* towerInfoBackBt = nullptr;
  Button* exitInfoBt = nullptr;
  Button* buyItemBt = nullptr;
  Button* sellItemBt = nullptr;
  Button* removeItemBt = nullptr;
  Button* equipItemBt = nullptr;
  Button* inventoryBt = nullptr;
  Button* storeBt = nullptr;
  Button* exitStoreBt = nullptr;
  Button* amuletBt = nullptr;
  Button* helmetBt = nullptr;
  Button* weaponBt = nullptr;
  Button* armorBt = nullptr;
  Button* ringBt = nullptr;
  Button* shieldBt = nullptr;

  // ---- settings toggles ----
  engine::ui::Toggle* zoomSelectToggle = nullptr;
  engine::ui::Toggle* confirmPlaceToggle = nullptr;
  engine::ui::Toggle* autoHideInfoToggle = nullptr;
  engine::ui::Toggle* upgradeInBoxToggle = nullptr;
  engine::ui::Toggle* showFPSToggle = nullptr;

  engine::ui::Image* musicImg = nullptr;
  engine::ui::Image* effectImg = nullptr;
  engine::ui::Text* modeLabel = nullptr;
  engine::ui::Text* generatorText = nullptr;  // written by the build/send panel
  engine::GameObject* anchorMouse = nullptr;  // active exactly on non-desktop devices

  // The target priority of the selected tower; unset, they read and write
  // the tower of UIManager's selection. Tests set them.
  std::function<std::optional<TargetPriority>()> selectedTowerPriority;
  std::function<void(TargetPriority)> setSelectedTowerPriority;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

  // ---- in-map confirmation flags (setting one swaps its button picture) ----
  bool ConfirmSell() const { return confirmSell_; }
  void SetConfirmSell(bool v);
  bool ConfirmUpgrade() const { return confirmUpgrade_; }
  void SetConfirmUpgrade(bool v);
  bool ConfirmUpgradeUltimate() const { return confirmUpgradeUltimate_; }
  void SetConfirmUpgradeUltimate(bool v);

  // The item panels' buttons, handed over by whoever lays the panels out
  // (before or after this object starts; the first set given is wired).
  void SetItemButtons(const ItemPanelButtons& buttons);

  // ---- sounds ----
  void PlayClick();
  void PlayPrevius();
  void PlayError();
  void PlaySuccess();

  // ---- operations used elsewhere ----
  void EnemyMiniCamBt();
  void SpyBt();
  void NextAttackPriority();
  void PreviusAttackPriority();
  // Counts the game and reloads the match scene.
  void RestartGame();
  // Counts the game, resets the bot and the session, and loads the menus.
  void ExitGame();

  // ---- handlers that are also reached directly ----
  void PauseGame();
  void UnPauseGame();
  void SpeedButton(int factor);
  void SettingsButton();
  void HideSettings();
  void MusicButton();
  void EffectsButton();
  void MusicOn();
  void MusicOff();
  void EffectsOn();
  void EffectsOff();
  void CheckMusicEffects();
  void CheckMusicEffectsSprite();
  void SetInputMode(InputMode mode);
  void SetAnchor();
  void ChangeVolume() {}
  void CheckButtonUpgrade(const TowerData& tower);

  // The time scale after a speed button with factor `factor` at `scale`.
  static float SpeedAfter(float scale, int factor);
  // `p` stepped by `step` (+1 or -1) through the eight values with wrap-around.
  static TargetPriority StepPriority(TargetPriority p, int step);

 private:
  void Play(const SoundRef& clip);
  void StepSelected(int step);
  void WireMatchButtons();
  void WireItemButtons();
  void WireToggles();
  void ClearAllAnchor();
  void Confirmed(bool& flag, void (ButtonsManager::*set)(bool), int action);
  void FitCamera();

  bool confirmSell_ = false;
  bool confirmUpgrade_ = false;
  bool confirmUpgradeUltimate_ = false;
  bool wired_ = false;
  bool itemsWired_ = false;
};

}  // namespace td
