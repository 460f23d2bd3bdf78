#pragma once
// The loading curtain every scene carries: a canvas with two animated halves,
// the "Loading..." text, the percentage, the progress bar and the waiting text.
#include "core/Loading.h"
#include "engine/scene.h"

namespace td::scenes {

// Builds the curtain into `scene`; it starts closed (`closed`) or open.
Loading* BuildCurtain(engine::Scene& scene, bool closed);

}  // namespace td::scenes
