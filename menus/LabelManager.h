#pragma once
// The menu's status labels: the player's name, ratings and currencies, the
// connection message while the backend is unreachable, and the matchmaking
// box's texts by application state.
#include "engine/behaviour.h"
#include "engine/singleton.h"
#include "engine/ui/text.h"

namespace td {

class LabelManager : public engine::Behaviour, public engine::Singleton<LabelManager> {
 public:
  engine::ui::Text* displayNameGeneralLabel = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // The enabling steps: the name and values, then the sign-in or connection
  // text (also after a language change).
  void Refresh();
  void PlayerLogin();
  void UpdateDisplayName();
  void ConnectionLost();
  void NoInternetConnection();
  void SwitchStateWaitingRoom();
};

}  // namespace td
