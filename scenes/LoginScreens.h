#pragma once
// The menu scene's account screens: the panels of the login states, their
// fields and buttons, wired to MenuLogin and ButtonsLogin. The main menu's
// account button (manageAccBt) opens them through the menu states.
namespace engine {
class Scene;
}

namespace td::scenes {

void BuildLoginScreens(engine::Scene& s);

}  // namespace td::scenes
