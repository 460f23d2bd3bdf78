#pragma once
// The path-finder test scene: the visualiser grid with its panel, and the
// line-drawing prototype (off until the panel's draw button turns it on).
#include "engine/scene.h"

namespace td::scenes {

inline constexpr int kPathTestScene = 3;

void BuildPathTestScene(engine::Scene& s);

}  // namespace td::scenes
