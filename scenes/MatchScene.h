#pragma once
// Scene 2: the match. Cameras, the two map parents, the match controller, the
// interface manager with its information bar, the camera manager and the curtain.
#include "engine/scene.h"

namespace td::scenes {

void BuildMatchScene(engine::Scene& scene);

}  // namespace td::scenes
