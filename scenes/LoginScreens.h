#pragma once
// The menu scene's account screens: the account button, the panels of the
// login states, their fields and buttons, wired to MenuLogin and ButtonsLogin.
namespace engine {
class Scene;
}

namespace td::scenes {

void BuildLoginScreens(engine::Scene& s);

}  // namespace td::scenes
