#pragma once
// Scene 1: the menus. The menu map behind everything with its camera and
// drag input, and the menu canvas: the background pieces, the button groups
// of the main menu, the player info and status labels, the content boxes
// (lists, searching box, stage info, tower choice), the settings, skin and
// vote panels, the account, update, rate and news boxes, and the overlay
// pages; with the curtain.
#include "engine/scene.h"

namespace td::scenes {

void BuildMenuScene(engine::Scene& scene);

}  // namespace td::scenes
