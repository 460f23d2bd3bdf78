#pragma once
// The three scene layouts: which objects each scene holds, with their
// components and the values an editor would have set on them.
//   0 start: the persistent services, the preloader and its curtain
//   1 menus
//   2 match
#include "engine/scene.h"

namespace td::scenes {

void RegisterScenes(engine::SceneManager& scenes);

// Builds the persistent services (application state, preferences, content,
// audio, chosen room, backend client ...) once; later calls do nothing.
void EnsureServices();

}  // namespace td::scenes
