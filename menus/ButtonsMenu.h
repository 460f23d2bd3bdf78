#pragma once
// The main menu's buttons that start sessions: the tutorial and the
// competitive search's room choice; and the settings button that the back key
// presses on handheld devices.
#include "engine/behaviour.h"
#include "engine/singleton.h"
#include "engine/ui/selectable.h"

namespace td {

class ButtonsMenu : public engine::Behaviour, public engine::Singleton<ButtonsMenu> {
 public:
  engine::ui::Button* settingsBt = nullptr;

  void Awake() override;
  void OnDestroy() override;

  // Chooses the tutorial towers and room and loads the match scene.
  void TutorialBt();
  // Chooses the competitive search room (room 18, level 0).
  void CompetitiveRoomBt();
};

}  // namespace td
