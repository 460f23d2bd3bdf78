#pragma once
// The scripted first match: created by the match controller from the match
// interface's tutorial template when the room's game mode is Tutorial. Its
// pages and gates drive the match through MatchManager, the build panel, the
// item panels and the selection; they join it with the tutorial's screens.
#include <string>

#include "engine/behaviour.h"

namespace td {

class TutorialPath : public engine::Behaviour {
 public:
  // Stores the chosen nickname and marks the tutorial done.
  static void CompleteTutorial(const std::string& nickname);
};

}  // namespace td
