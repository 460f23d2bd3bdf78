#pragma once
// The menus' developer tools, built only when the run offers them
// (devtools::DevToolsEnabled): the debug button and the test screen it shows.
#include "engine/scene.h"

namespace td {
class ButtonsMenu;
}

namespace td::scenes {

void BuildDevToolsMenu(ButtonsMenu* bm, engine::Transform* canvasRoot);

}  // namespace td::scenes
