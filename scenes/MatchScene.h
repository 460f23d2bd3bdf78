#pragma once
// Scene 2: the match. The main and mini cameras with the camera manager, the
// two map parents, the match controller, the interface manager with the match
// canvas (information bar, names, mini-view frame, opponent-board marker), the
// build and send panel, the item panels and shop, and the curtain.
#include "engine/scene.h"

namespace td::scenes {

void BuildMatchScene(engine::Scene& scene);

}  // namespace td::scenes
