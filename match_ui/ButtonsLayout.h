#pragma once
// The objects of the match's buttons and screens, built in code under the
// interface canvas: the speed, pause and settings buttons, the enemy-view
// switches and the play-online button, the settings panel with its toggles,
// sound switches and touch anchors, the end canvas (result screen and star
// box) and the disconnect notice. Builds the ButtonsManager that wires them
// and fills the UIManager fields that show them.
#include "engine/scene.h"

namespace td {

class UIManager;

void BuildMatchButtons(engine::Scene& scene, UIManager* uim, engine::Transform* canvas);

}  // namespace td
