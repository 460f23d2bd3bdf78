#pragma once
// The match scene's buttons: the click, back and error sounds other match
// code plays, the target-priority stepping of the selected tower, and the
// restart and exit of a match.
#include <functional>
#include <optional>

#include "core/content/ContentTypes.h"
#include "core/enums.h"
#include "engine/behaviour.h"
#include "engine/singleton.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace td {

class ButtonsManager : public engine::Behaviour, public engine::Singleton<ButtonsManager> {
 public:
  engine::ui::Text* modeLabel = nullptr;
  engine::ui::Text* generatorText = nullptr;
  engine::ui::Button* restartBt = nullptr;
  engine::ui::Button* enemyMiniCamBt = nullptr;
  engine::ui::Button* settingsBt = nullptr;
  engine::ui::Button* spyBt = nullptr;

  // The target priority of the tower shown in the information box: the
  // battle code reads it (none without a selected tower) and sets it.
  std::function<std::optional<TargetPriority>()> selectedTowerPriority;
  std::function<void(TargetPriority)> setSelectedTowerPriority;

  void Awake() override;
  void OnDestroy() override;

  void PlayClick();
  void PlayPrevius();
  void PlayError();
  void NextAttackPriority();
  void PreviusAttackPriority();
  // Counts the game and reloads the match scene.
  void RestartGame();
  // Counts the game, resets the bot and the session, and loads the menus.
  void ExitGame();

  // `p` stepped by `step` (+1 or -1) through the eight values with wrap-around.
  static TargetPriority StepPriority(TargetPriority p, int step);

 private:
  void Play(const SoundRef& clip);
  void StepSelected(int step);
};

}  // namespace td
